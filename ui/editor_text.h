#pragma once

#include <QString>
#include <string>

namespace cantrel {

// The text box shows the lyrics one line a row and gives back what the user
// typed with CR LF line ends, so the matching pass, the clean-up and the
// exports see an edited text exactly as they would see a loaded one. A lone CR
// or LF inside a line, and a NUL, are no line ends: they show as the visible
// symbols ␍, ␊ and ␀ and come back as what they were.
QString ToEditorText(const std::u16string& text);
std::u16string FromEditorText(const QString& shown);

}  // namespace cantrel
