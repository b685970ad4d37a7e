#include "ui/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/path_text.h"

namespace cantrel {

namespace {

QString CaseInsensitivePattern(const QString& pattern) {
#ifdef _WIN32
    // Windows' own dialog matches names without regard to case, and shows
    // the description, not the pattern. The pattern is lower-cased because
    // Wine's save dialog adds the pattern's extension to any name whose
    // extension differs from it in case, and the names the window proposes
    // end in ".lrc" and ".snc": accepted as offered, "song.lrc" would be
    // saved as "song.lrc.LRC".
    return pattern.toLower();
#else
    QString result;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper()) {
            result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        } else {
            result += c;
        }
    }
    return result;
#endif
}

std::optional<std::string> Run(const FileDialogRequest& request, bool save) {
    QWidget* owner =
        request.owner != kNoOwner ? QWidget::find(static_cast<WId>(request.owner)) : nullptr;
    QFileDialog dialog(owner);
    ConfigureFileDialog(dialog, request, save);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    // The path as the system writes it (C:\Songs\song.KAS on Windows), as
    // the caption and the messages show it.
    return QDir::toNativeSeparators(files.front()).toStdString();
}

}  // namespace

QString NameFilter(const FileFilter& filter) {
    QStringList patterns;
    for (const QString& pattern :
         QString::fromStdString(filter.pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        patterns << CaseInsensitivePattern(pattern.trimmed());
    }
    return QString::fromStdString(filter.description) + QStringLiteral(" (") +
           patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save) {
#ifndef _WIN32
    // Qt's own dialog, so the case-insensitive patterns behave the same on
    // every desktop; the pattern details stay hidden behind the description.
    // On Windows the system's dialog is the one users know, and it already
    // matches without regard to case.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.promptOverwrite);
    } else {
        dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile
                                                 : QFileDialog::AnyFile);
    }
    if (!request.filter.pattern.empty()) {
        const QString filter = NameFilter(request.filter);
        dialog.setNameFilter(filter);
        dialog.selectNameFilter(filter);
    }
    if (!request.title.empty()) {
        dialog.setWindowTitle(QString::fromStdString(request.title));
    }
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));

    // A file name with a folder opens in that folder; a bare name opens in
    // the initial folder; with neither the toolkit's default folder stays.
    const QString fileName = QString::fromStdString(request.fileName);
    const QFileInfo file(fileName);
    if (LastSeparator(request.fileName) != std::string::npos) {
        dialog.setDirectory(file.absolutePath());
    } else if (!request.initialFolder.empty()) {
        dialog.setDirectory(QString::fromStdString(request.initialFolder));
    }
    if (!file.fileName().isEmpty()) {
        dialog.selectFile(file.fileName());
    }
}

std::optional<std::string> QtFileDialogs::Open(const FileDialogRequest& request) {
    return Run(request, false);
}

std::optional<std::string> QtFileDialogs::Save(const FileDialogRequest& request) {
    return Run(request, true);
}

}  // namespace cantrel
