#pragma once

#include <QString>

#include "platform/file_dialogs.h"

class QFileDialog;

namespace cantrel {

// The system's open and save dialogs on this platform: Qt's own file dialog,
// set up from the request; its answer is the whole chosen path.
class QtFileDialogs final : public FileDialogs {
  public:
    std::optional<std::string> Open(const FileDialogRequest& request) override;
    std::optional<std::string> Save(const FileDialogRequest& request) override;
};

// The filter as a Qt name filter. The patterns match without regard to case
// ("*.KAS" also shows song.kas), as they do on Windows.
QString NameFilter(const FileFilter& filter);

// Applies everything the request asks for to a dialog that has not been shown.
void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save);

}  // namespace cantrel
