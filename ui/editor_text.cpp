#include "ui/editor_text.h"

namespace cantrel {

namespace {

constexpr char16_t kNulSymbol = u'\u2400';
constexpr char16_t kLineFeedSymbol = u'\u240A';
constexpr char16_t kCarriageReturnSymbol = u'\u240D';

}  // namespace

QString ToEditorText(const std::u16string& text) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t k = 0; k < text.size(); ++k) {
        char16_t c = text[k];
        if (c == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n') {
            shown.append(QChar(u'\n'));
            ++k;
        } else if (c == u'\r') {
            shown.append(QChar(kCarriageReturnSymbol));
        } else if (c == u'\n') {
            shown.append(QChar(kLineFeedSymbol));
        } else if (c == u'\0') {
            shown.append(QChar(kNulSymbol));
        } else {
            shown.append(QChar(c));
        }
    }
    return shown;
}

std::u16string FromEditorText(const QString& shown) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(shown.size()) +
                 static_cast<std::size_t>(shown.size()) / 16);
    for (QChar qc : shown) {
        char16_t c = qc.unicode();
        switch (c) {
            case u'\n':
            case u'\u2029':  // the editor's own paragraph separator
                text.append(u"\r\n");
                break;
            case kCarriageReturnSymbol:
                text.push_back(u'\r');
                break;
            case kLineFeedSymbol:
                text.push_back(u'\n');
                break;
            case kNulSymbol:
                text.push_back(u'\0');
                break;
            default:
                text.push_back(c);
        }
    }
    return text;
}

}  // namespace cantrel
