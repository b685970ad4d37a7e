#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cantrel {

// The Clean Up dialog: one of the two clean-ups with its two numbers, applied
// to the main window's text on Apply. Made afresh each time, so it always
// opens with its defaults.
class FrmCleanUp : public QDialog {
    Q_OBJECT

  public:
    FrmCleanUp(QWidget* owner, std::u16string& lyricsText);

  public slots:
    void Command1_Click();   // Apply
    void cmdCancel_Click();  // Cancel

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void LayOutSentence();

    std::u16string& lyricsText_;
    QRadioButton* opt0_ = nullptr;
    QRadioButton* opt1_ = nullptr;
    QLineEdit* txtSec1_ = nullptr;
    QLineEdit* txtSec2_ = nullptr;
    QLabel* slackWords_ = nullptr;  // the words between the boxes
    QLabel* lastWord_ = nullptr;    // and after the second
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* command1_ = nullptr;
};

}  // namespace cantrel
