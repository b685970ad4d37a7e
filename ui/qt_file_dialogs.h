#pragma once

#include <QStringList>
#include <cstdint>

#include "platform/file_dialogs.h"

class QFileDialog;

namespace cantrel {

// The system's open and save dialogs on this platform: Qt's own file dialog,
// set up from the record exactly as the Windows dialog would read it, and its
// answer written back into the record's buffers.
class QtFileDialogs final : public FileDialogApi {
  public:
    int GetOpenFileName(OpenFileName& record) override;
    int GetSaveFileName(OpenFileName& record) override;
    std::uint32_t CommDlgExtendedError() override { return lastError_; }

  private:
    int Run(OpenFileName& record, bool save);
    std::uint32_t lastError_ = 0;
};

// The record's NUL-separated filter pairs as Qt name filters. Patterns match
// without regard to case ("*.KAS" also shows song.kas), as they do on Windows.
QStringList NameFiltersFromRecord(const std::string& filter);

// Which of the filters the dialog's selection names (0 when none does). With
// the pattern details hidden, the dialog reports only a filter's description.
int SelectedFilterIndex(const QStringList& filters, const QString& selected);

// Applies everything the record asks for to a dialog that has not been shown.
void ConfigureFileDialog(QFileDialog& dialog, const OpenFileName& record, bool save);

// Writes the chosen files into the record. False (and the buffer left alone)
// when the answer does not fit the file buffer.
bool WriteDialogAnswer(OpenFileName& record, const QStringList& files, int filterIndex);

}  // namespace cantrel
