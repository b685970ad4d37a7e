#include "platform/file_dialogs.h"

namespace cantrel {

namespace {

constexpr std::uint32_t kFileBufferSize = 260;
constexpr std::uint32_t kMultiSelectBufferSize = 8192;

// Description and pattern pairs separated by "|": the dialog wants them
// separated by NULs and closed by two. A ":" separates too.
std::string DialogFilter(const std::string& filter) {
    std::string result = filter;
    for (char& c : result) {
        if (c == '|' || c == ':') {
            c = '\0';
        }
    }
    result.append(2, '\0');
    return result;
}

// A text followed by NULs up to `size` characters. A text that does not fit
// leaves the buffer empty: the dialog then starts without a name rather than
// with a cut one.
std::string Buffer(const std::string& text, std::uint32_t size) {
    std::string buffer(size, '\0');
    if (text.size() < size) {
        buffer.replace(0, text.size(), text);
    }
    return buffer;
}

std::string UpToFirstNul(const std::string& buffer) {
    return buffer.substr(0, buffer.find('\0'));
}

// With several files chosen the buffer holds the folder and the names
// separated by single NULs, ended by two.
std::string UpToDoubleNul(const std::string& buffer) {
    std::size_t end = buffer.find(std::string(2, '\0'));
    return buffer.substr(0, end);
}

void FillCommon(OpenFileName& record, std::uint32_t flags, const std::string& filter,
                std::int32_t filterIndex, const std::string& fileName, const std::string& fileTitle,
                std::uint32_t bufferSize, const std::string& initDir, const std::string& title,
                const std::string& defaultExt, WindowHandle owner) {
    record.lStructSize = 76;
    record.Flags = flags;
    if (owner != kNoOwner) {
        record.hwndOwner = owner;
    }
    record.lpstrFilter = DialogFilter(filter);
    record.nFilterIndex = static_cast<std::uint32_t>(filterIndex);
    record.lpstrInitialDir = initDir;
    record.lpstrTitle = title;
    record.lpstrDefExt = defaultExt;
    record.lpstrFile = Buffer(fileName, bufferSize);
    record.nMaxFile = bufferSize;
    record.lpstrFileTitle = Buffer(fileTitle, bufferSize);
    record.nMaxFileTitle = bufferSize;
}

std::uint32_t CallerFlags(std::int32_t flags) {
    // Hooks and templates are Windows resources this program never supplies.
    return static_cast<std::uint32_t>(flags) & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
}

}  // namespace

bool ShowOpen(std::string& FileName, std::string& FileTitle, bool FileMustExist, bool MultiSelect,
              bool& ReadOnly, bool HideReadOnly, std::string& Filter, std::int32_t& FilterIndex,
              const std::string& InitDir, const std::string& Title, const std::string& DefaultExt,
              WindowHandle Owner, std::int32_t& Flags, FileDialogApi& dialogs) {
    std::uint32_t flags = OFN_EXPLORER | CallerFlags(Flags);
    if (FileMustExist) {
        flags |= OFN_FILEMUSTEXIST;
    }
    if (MultiSelect) {
        flags |= OFN_ALLOWMULTISELECT;
    }
    if (ReadOnly) {
        flags |= OFN_READONLY;
    }
    if (HideReadOnly) {
        flags |= OFN_HIDEREADONLY;
    }
    const std::uint32_t bufferSize =
        (flags & OFN_ALLOWMULTISELECT) != 0 ? kMultiSelectBufferSize : kFileBufferSize;
    OpenFileName record;
    FillCommon(record, flags, Filter, FilterIndex, FileName, FileTitle, bufferSize, InitDir, Title,
               DefaultExt, Owner);

    if (dialogs.GetOpenFileName(record) != 1) {
        FileName.clear();
        return false;
    }
    FileName = (record.Flags & OFN_ALLOWMULTISELECT) != 0 ? UpToDoubleNul(record.lpstrFile)
                                                          : UpToFirstNul(record.lpstrFile);
    FileTitle = UpToFirstNul(record.lpstrFileTitle);
    FilterIndex = static_cast<std::int32_t>(record.nFilterIndex);
    ReadOnly = (record.Flags & OFN_READONLY) != 0;
    Flags = static_cast<std::int32_t>(record.Flags);
    return true;
}

bool ShowSave(std::string& FileName, std::string& FileTitle, bool OverwritePrompt,
              std::string& Filter, std::int32_t& FilterIndex, const std::string& InitDir,
              const std::string& Title, const std::string& DefaultExt, WindowHandle Owner,
              std::int32_t& Flags, FileDialogApi& dialogs) {
    (void)Filter;  // the dialog has no way to change the filter itself
    std::uint32_t flags = OFN_HIDEREADONLY | CallerFlags(Flags);
    if (OverwritePrompt) {
        flags |= OFN_OVERWRITEPROMPT;
    }
    OpenFileName record;
    FillCommon(record, flags, Filter, FilterIndex, FileName, FileTitle, kFileBufferSize, InitDir,
               Title, DefaultExt, Owner);

    if (dialogs.GetSaveFileName(record) != 1) {
        FileName.clear();
        return false;
    }
    FileName = UpToFirstNul(record.lpstrFile);
    FileTitle = UpToFirstNul(record.lpstrFileTitle);
    FilterIndex = static_cast<std::int32_t>(record.nFilterIndex);
    Flags = static_cast<std::int32_t>(record.Flags);
    return true;
}

}  // namespace cantrel
