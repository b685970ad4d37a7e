#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "ui/message_boxes.h"

namespace cantrel::testing {

// Records every message box instead of showing it.
class RecordingMessageBoxes final : public MessageBoxes {
  public:
    struct Shown {
        QString title;
        QString text;
        Icon icon;
    };
    void Show(QWidget*, const QString& title, const QString& text, Icon icon) override {
        shown.push_back({title, text, icon});
    }
    std::vector<Shown> shown;
};

// Stands in for the system's file dialogs: keeps each record it was given and
// answers with the next scripted path, or cancels when there is none.
class ScriptedFileDialogs final : public FileDialogApi {
  public:
    int GetOpenFileName(OpenFileName& record) override {
        opened.push_back(record);
        return Answer(record);
    }
    int GetSaveFileName(OpenFileName& record) override {
        saved.push_back(record);
        return Answer(record);
    }
    std::uint32_t CommDlgExtendedError() override { return 0; }

    std::optional<std::string> nextAnswer;
    std::vector<OpenFileName> opened;
    std::vector<OpenFileName> saved;

  private:
    int Answer(OpenFileName& record) {
        if (!nextAnswer) {
            return 0;
        }
        std::string answer = *nextAnswer;
        nextAnswer.reset();
        record.lpstrFile.assign(record.nMaxFile, '\0');
        record.lpstrFile.replace(0, answer.size(), answer);
        return 1;
    }
};

}  // namespace cantrel::testing
