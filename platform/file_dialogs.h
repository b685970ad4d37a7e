#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cantrel {

// An owner window: the toolkit's native window id; kNoOwner for none.
using WindowHandle = std::int64_t;
inline constexpr WindowHandle kNoOwner = 0;

// One filter of a file dialog: the description the user reads and the
// pattern it stands for ("*.KAS"). Patterns match without regard to case.
struct FileFilter {
    std::string description;
    std::string pattern;
};

// Everything a file dialog is told. Texts and paths are in the encoding of
// file names (UTF-8 here), and paths are as long as the file system allows.
struct FileDialogRequest {
    WindowHandle owner = kNoOwner;
    std::string title;  // empty: the system's own
    FileFilter filter;
    // Added to a name the user types without an extension.
    std::string defaultExtension;
    // Offered first. With a folder in it, the dialog opens in that folder;
    // otherwise in `initialFolder`, and with neither in the system's default.
    std::string fileName;
    std::string initialFolder;
    bool fileMustExist = false;    // open: only an existing file is taken
    bool promptOverwrite = false;  // save: ask before replacing a file
};

// The system's open and save dialogs: each shows the dialog the request
// describes, blocks until it closes, and answers the chosen path, or nothing
// when the user cancels.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    virtual std::optional<std::string> Open(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> Save(const FileDialogRequest& request) = 0;
};

// Asks for an existing file to open. FileName (it may be a full path) is
// offered first; the dialog starts in its folder, else in InitDir. The
// dialog has the system's own title. Nothing when the user cancels.
std::optional<std::string> ShowOpen(const std::string& FileName, const FileFilter& Filter,
                                    const std::string& InitDir, const std::string& DefaultExt,
                                    WindowHandle Owner, FileDialogs& dialogs);

// Asks where to save, offering FileName (a full path opens in its folder with
// its name filled in) and asking before an existing file is replaced.
// Nothing when the user cancels.
std::optional<std::string> ShowSave(const std::string& FileName, const FileFilter& Filter,
                                    const std::string& Title, const std::string& DefaultExt,
                                    WindowHandle Owner, FileDialogs& dialogs);

}  // namespace cantrel
