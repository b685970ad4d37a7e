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
    // Questions are recorded too, and answered with `discardAnswer`.
    bool Confirm(QWidget*, const QString& title, const QString& text) override {
        asked.push_back({title, text, Icon::kInformation});
        return discardAnswer;
    }
    std::vector<Shown> shown;
    std::vector<Shown> asked;
    bool discardAnswer = true;
};

// Stands in for the system's file dialogs: keeps each request it was given
// and answers with the next scripted path, or cancels when there is none.
class ScriptedFileDialogs final : public FileDialogs {
  public:
    std::optional<std::string> Open(const FileDialogRequest& request) override {
        opened.push_back(request);
        return Answer();
    }
    std::optional<std::string> Save(const FileDialogRequest& request) override {
        saved.push_back(request);
        return Answer();
    }

    std::optional<std::string> nextAnswer;
    std::vector<FileDialogRequest> opened;
    std::vector<FileDialogRequest> saved;

  private:
    std::optional<std::string> Answer() {
        std::optional<std::string> answer = std::move(nextAnswer);
        nextAnswer.reset();
        return answer;
    }
};

}  // namespace cantrel::testing
