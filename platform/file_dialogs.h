#pragma once

#include <cstdint>
#include <string>

namespace cantrel {

// Flags of the open and save dialogs, with the values the Windows dialogs use,
// so a record filled here means the same to either implementation.
inline constexpr std::uint32_t OFN_READONLY = 0x1;
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x4;
inline constexpr std::uint32_t OFN_ENABLEHOOK = 0x20;
inline constexpr std::uint32_t OFN_ENABLETEMPLATE = 0x40;
inline constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr std::uint32_t OFN_EXPLORER = 0x80000;

// The dialog's error when the chosen name does not fit the file buffer.
inline constexpr std::uint32_t FNERR_BUFFERTOOSMALL = 0x3003;

// An owner window: the toolkit's native window id; -1 for none.
using WindowHandle = std::int64_t;
inline constexpr WindowHandle kNoOwner = -1;

// Everything a file dialog is told and answers, in the shape of the Windows
// OPENFILENAME record (its ANSI form). Texts are in the encoding of file
// names (UTF-8 here). The two buffers hold a fixed number of characters, NUL
// filled; the dialog writes its answer into them.
struct OpenFileName {
    std::uint32_t lStructSize = 76;
    WindowHandle hwndOwner = 0;
    std::string lpstrFilter;  // description NUL pattern NUL ... NUL NUL
    std::uint32_t nFilterIndex = 0;
    std::string lpstrFile;  // nMaxFile characters
    std::uint32_t nMaxFile = 0;
    std::string lpstrFileTitle;  // nMaxFileTitle characters
    std::uint32_t nMaxFileTitle = 0;
    std::string lpstrInitialDir;
    std::string lpstrTitle;
    std::uint32_t Flags = 0;
    std::uint16_t nFileOffset = 0;
    std::uint16_t nFileExtension = 0;
    std::string lpstrDefExt;
};

// The system's open and save dialogs: they show the dialog the record
// describes, block until it closes, and return 1 when the user confirmed a
// file (written into the record), 0 when cancelled or failed.
class FileDialogApi {
  public:
    virtual ~FileDialogApi() = default;
    virtual int GetOpenFileName(OpenFileName& record) = 0;
    virtual int GetSaveFileName(OpenFileName& record) = 0;
    virtual std::uint32_t CommDlgExtendedError() = 0;
};

// Shows the open dialog. FileName is offered first (it may be a full path)
// and receives the chosen path, or the empty text when the user cancels or
// the dialog fails. Filter is "description|pattern|..." ; FilterIndex counts
// from 1. ReadOnly, Filter, FilterIndex and Flags receive the dialog's final
// choices. Returns true when a file was chosen.
bool ShowOpen(std::string& FileName, std::string& FileTitle, bool FileMustExist, bool MultiSelect,
              bool& ReadOnly, bool HideReadOnly, std::string& Filter, std::int32_t& FilterIndex,
              const std::string& InitDir, const std::string& Title, const std::string& DefaultExt,
              WindowHandle Owner, std::int32_t& Flags, FileDialogApi& dialogs);

// Shows the save dialog; the arguments mean what they mean for ShowOpen.
bool ShowSave(std::string& FileName, std::string& FileTitle, bool OverwritePrompt,
              std::string& Filter, std::int32_t& FilterIndex, const std::string& InitDir,
              const std::string& Title, const std::string& DefaultExt, WindowHandle Owner,
              std::int32_t& Flags, FileDialogApi& dialogs);

}  // namespace cantrel
