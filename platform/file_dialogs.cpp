/*
 * Turns the arguments of an open or save question into a request, hands it to the given dialogs
 * and returns the chosen path. Both ways end in the same filter, so an empty path reaches callers
 * as no choice.
 */
#include "platform/file_dialogs.h"

namespace cantrel {

namespace {

// A dialog that closes with an empty name has chosen nothing; the callers
// never have to tell the two apart.
std::optional<std::string> Chosen(std::optional<std::string> answer) {
    if (answer && answer->empty()) {
        return std::nullopt;
    }
    return answer;
}

}  // namespace

std::optional<std::string> ShowOpen(const std::string& FileName, const FileFilter& Filter,
                                    const std::string& InitDir, const std::string& DefaultExt,
                                    WindowHandle Owner, FileDialogs& dialogs) {
    FileDialogRequest request;
    request.owner = Owner;
    request.filter = Filter;
    request.defaultExtension = DefaultExt;
    request.fileName = FileName;
    request.initialFolder = InitDir;
    // The title is not set, which leaves the system's own.
    request.fileMustExist = true;
    return Chosen(dialogs.Open(request));
}

std::optional<std::string> ShowSave(const std::string& FileName, const FileFilter& Filter,
                                    const std::string& Title, const std::string& DefaultExt,
                                    WindowHandle Owner, FileDialogs& dialogs) {
    FileDialogRequest request;
    request.owner = Owner;
    request.title = Title;
    request.filter = Filter;
    request.defaultExtension = DefaultExt;
    request.fileName = FileName;
    // The initial folder stays empty here, so only a folder within FileName decides where the
    // dialog opens; without one it is the system's default.
    request.promptOverwrite = true;
    return Chosen(dialogs.Save(request));
}

}  // namespace cantrel
