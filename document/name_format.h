#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/export_style.h"

namespace cantrel {

// A pattern that reads the artist, title and album from a song's file name,
// such as "%{artist} - %{title}". Each field takes at least one character;
// the text between fields must be there as written. Where a name could be cut
// more than one way, the earlier fields take as little as they can: with
// "%{artist} - %{title}", "A - B - C" is artist "A", title "B - C".
class NameFormat {
  public:
    // None, with the rest of a sentence that starts with the option's name
    // ("takes each field once, ..."), for a pattern that names no field,
    // names one twice or an unknown one, or puts two fields side by side
    // (nothing would tell where one ends).
    static std::optional<NameFormat> Parse(std::string_view pattern, std::string& error);

    // The fields read from `name` (a file name without its folder and
    // extension), blanks around each trimmed; none when the name does not
    // fit the pattern.
    std::optional<LrcHeader> Read(std::string_view name) const;

  private:
    enum class Field { kArtist, kTitle, kAlbum };
    struct Piece {
        std::string literal;  // text that must be there, before the field
        std::optional<Field> field;
    };
    std::vector<Piece> pieces_;
};

}  // namespace cantrel
