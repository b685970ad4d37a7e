#include "ui/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace cantrel {

namespace {

std::string UpToFirstNul(const std::string& buffer) {
    return buffer.substr(0, buffer.find('\0'));
}

QString FromRecordText(const std::string& text) {
    return QString::fromStdString(text);
}

QString CaseInsensitivePattern(const QString& pattern) {
    QString result;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper()) {
            result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

QStringList NameFiltersFromRecord(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < filter.size()) {
        std::size_t end = filter.find('\0', start);
        if (end == std::string::npos) {
            end = filter.size();
        }
        if (end == start) {
            break;  // the closing pair of NULs
        }
        parts.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    QStringList filters;
    for (std::size_t k = 0; k + 1 < parts.size(); k += 2) {
        QStringList patterns;
        for (const QString& pattern :
             FromRecordText(parts[k + 1]).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << CaseInsensitivePattern(pattern.trimmed());
        }
        filters << FromRecordText(parts[k]) + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

int SelectedFilterIndex(const QStringList& filters, const QString& selected) {
    for (int k = 0; k < filters.size(); ++k) {
        if (filters[k] == selected || filters[k].startsWith(selected + QStringLiteral(" ("))) {
            return k;
        }
    }
    return 0;
}

void ConfigureFileDialog(QFileDialog& dialog, const OpenFileName& record, bool save) {
    // Qt's own dialog, so the case-insensitive patterns behave the same on
    // every desktop; the pattern details stay hidden behind the descriptions.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         (record.Flags & OFN_OVERWRITEPROMPT) == 0);
    } else if ((record.Flags & OFN_ALLOWMULTISELECT) != 0) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setFileMode((record.Flags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                                   : QFileDialog::AnyFile);
    }

    QStringList filters = NameFiltersFromRecord(record.lpstrFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = static_cast<int>(record.nFilterIndex);
        dialog.selectNameFilter(
            filters.value(index >= 1 && index <= filters.size() ? index - 1 : 0));
    }
    if (!record.lpstrTitle.empty()) {
        dialog.setWindowTitle(FromRecordText(record.lpstrTitle));
    }
    dialog.setDefaultSuffix(FromRecordText(record.lpstrDefExt));

    // A file name with a folder opens in that folder; a bare name opens in
    // the initial folder; with neither the toolkit's default folder stays.
    const QString fileName = FromRecordText(UpToFirstNul(record.lpstrFile));
    const QFileInfo file(fileName);
    const bool hasFolder = fileName.contains(QLatin1Char('/'));
    if (hasFolder) {
        dialog.setDirectory(file.absolutePath());
    } else if (!record.lpstrInitialDir.empty()) {
        dialog.setDirectory(FromRecordText(record.lpstrInitialDir));
    }
    if (!file.fileName().isEmpty()) {
        dialog.selectFile(file.fileName());
    }
}

bool WriteDialogAnswer(OpenFileName& record, const QStringList& files, int filterIndex) {
    if (files.isEmpty()) {
        return false;
    }
    std::string answer;
    std::string title;
    std::size_t nameOffset = 0;
    if (files.size() == 1) {
        answer = files.front().toStdString();
        const std::size_t slash = answer.rfind('/');
        nameOffset = slash == std::string::npos ? 0 : slash + 1;
        title = answer.substr(nameOffset);
    } else {
        // Several files: the folder, then each name, NUL separated.
        answer = QFileInfo(files.front()).absolutePath().toStdString();
        for (const QString& file : files) {
            answer += '\0';
            answer += QFileInfo(file).fileName().toStdString();
        }
        answer += '\0';
        nameOffset = QFileInfo(files.front()).absolutePath().toStdString().size() + 1;
    }
    if (answer.size() + 1 > record.nMaxFile || record.lpstrFile.size() < record.nMaxFile) {
        return false;
    }
    std::fill(record.lpstrFile.begin(), record.lpstrFile.end(), '\0');
    record.lpstrFile.replace(0, answer.size(), answer);
    if (title.size() + 1 <= record.nMaxFileTitle && record.lpstrFileTitle.size() >= title.size()) {
        std::fill(record.lpstrFileTitle.begin(), record.lpstrFileTitle.end(), '\0');
        record.lpstrFileTitle.replace(0, title.size(), title);
    }
    record.nFileOffset = static_cast<std::uint16_t>(nameOffset);
    const std::size_t dot = title.rfind('.');
    record.nFileExtension =
        static_cast<std::uint16_t>(dot == std::string::npos ? 0 : nameOffset + dot + 1);
    record.nFilterIndex = static_cast<std::uint32_t>(filterIndex + 1);
    return true;
}

int QtFileDialogs::GetOpenFileName(OpenFileName& record) {
    return Run(record, false);
}

int QtFileDialogs::GetSaveFileName(OpenFileName& record) {
    return Run(record, true);
}

int QtFileDialogs::Run(OpenFileName& record, bool save) {
    lastError_ = 0;
    QWidget* owner =
        record.hwndOwner != 0 ? QWidget::find(static_cast<WId>(record.hwndOwner)) : nullptr;
    QFileDialog dialog(owner);
    ConfigureFileDialog(dialog, record, save);
    if (dialog.exec() != QDialog::Accepted) {
        return 0;
    }
    const int filterIndex = SelectedFilterIndex(dialog.nameFilters(), dialog.selectedNameFilter());
    if (!WriteDialogAnswer(record, dialog.selectedFiles(), filterIndex)) {
        lastError_ = FNERR_BUFFERTOOSMALL;
        return 0;
    }
    return 1;
}

}  // namespace cantrel
