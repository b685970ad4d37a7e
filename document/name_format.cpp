/*
 * Turns a file-name pattern into a list of pieces and uses it to cut names into artist, title and
 * album. Each piece pairs literal text with the field after it, and a last piece without a field
 * holds the text that closes the name. Parse refuses patterns that would break this layout, and
 * Read relies on it as it walks the name from left to right.
 */
#include "document/name_format.h"

namespace cantrel {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::optional<NameFormat> NameFormat::Parse(std::string_view pattern, std::string& error) {
    static constexpr std::pair<std::string_view, Field> kFields[] = {
        {"artist", Field::kArtist}, {"title", Field::kTitle}, {"album", Field::kAlbum}};
    NameFormat format;
    std::string literal;
    bool seen[3] = {};
    bool any = false;
    for (std::size_t k = 0; k < pattern.size();) {
        if (pattern.substr(k, 2) != "%{") {
            literal += pattern[k++];
            continue;
        }
        const std::size_t close = pattern.find('}', k);
        // Without a closing brace the name keeps its "%{", so it can match no known field and the
        // check below refuses it.
        const std::string_view name = close == std::string_view::npos
                                          ? pattern.substr(k)
                                          : pattern.substr(k + 2, close - k - 2);
        std::optional<Field> field;
        for (const auto& [known, value] : kFields) {
            if (name == known) {
                field = value;
            }
        }
        if (close == std::string_view::npos || !field) {
            error =
                "takes %{artist}, %{title} and %{album}, not \"" +
                std::string(close == std::string_view::npos ? pattern.substr(k)
                                                            : pattern.substr(k, close - k + 1)) +
                "\"";
            return std::nullopt;
        }
        if (seen[static_cast<int>(*field)]) {
            error = "takes each field once, not %{" + std::string(name) + "} twice";
            return std::nullopt;
        }
        // The first field may open the pattern; later ones need text before them, because Read
        // would find an empty separator at once and cut the field to one character.
        if (any && literal.empty()) {
            error = "takes some text between two fields, or nothing tells where one ends";
            return std::nullopt;
        }
        seen[static_cast<int>(*field)] = true;
        any = true;
        format.pieces_.push_back({std::move(literal), field});
        literal.clear();
        k = close + 1;
    }
    if (!any) {
        error = "takes at least one of %{artist}, %{title} and %{album}";
        return std::nullopt;
    }
    // Added even when empty: Read takes the piece after each field as its end.
    format.pieces_.push_back({std::move(literal), std::nullopt});
    return format;
}

std::optional<LrcHeader> NameFormat::Read(std::string_view name) const {
    // The text before the first field must open the name, the text after the
    // last must end it; each field in between ends at the first place its
    // following text is found, at least one character on.
    if (!name.starts_with(pieces_.front().literal)) {
        return std::nullopt;
    }
    std::size_t at = pieces_.front().literal.size();
    LrcHeader header;
    for (std::size_t k = 0; k + 1 < pieces_.size(); ++k) {
        const std::string& next = pieces_[k + 1].literal;
        const bool last = k + 2 == pieces_.size();
        std::size_t end;
        if (last) {
            // The length check keeps the closing text from overlapping what was already used: with
            // "x%{title}x", the name "x" starts and ends right but has 1 character where 3 are
            // needed.
            if (name.size() < at + 1 + next.size() || !name.ends_with(next)) {
                return std::nullopt;
            }
            end = name.size() - next.size();
        } else {
            // With "%{artist} - %{title}" and "A - B - C", the search from 1 finds the separator
            // at 1, so the artist is "A" and the title starts at 4.
            end = name.find(next, at + 1);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
        }
        const std::string_view value = Trimmed(name.substr(at, end - at));
        // A field of blanks alone fails the whole name; no later separator is tried.
        if (value.empty()) {
            return std::nullopt;
        }
        switch (*pieces_[k].field) {
            case Field::kArtist:
                header.artist = value;
                break;
            case Field::kTitle:
                header.title = value;
                break;
            case Field::kAlbum:
                header.album = value;
                break;
        }
        at = end + next.size();
    }
    return header;
}

}  // namespace cantrel
