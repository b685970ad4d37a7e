#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cantrel {

// A timed lyric line starts with the ten characters "[mm:ss.xx]".
inline constexpr std::size_t kTimeTagLength = 10;

// The tag for a time in seconds. Negative (and not-a-number) times show as
// "[00:00.00]"; a seconds part that rounds up to 60.00 carries into the
// minutes; times of 100 minutes or more show as "[99:59.99]", so a tag is
// always exactly ten characters.
std::u16string FormatTimeTag(double seconds);
// The same into a fixed buffer, for the matcher's inner loop.
void FormatTimeTagInto(double seconds, char16_t (&tag)[kTimeTagLength]);

// The time of a line that starts with a tag: minutes, seconds and hundredths
// are each read leniently from their two characters, so a damaged tag such as
// "[ab:cd.ef]" reads as 0 rather than failing.
double ReadTimeTag(std::u16string_view line);

// A well-formed tag's time, field by field as written. Each field is two
// digits, so the seconds may read up to 99: "[00:75.00]" is well formed, and
// spells the same time as "[01:15.00]" without being the same tag.
struct TagTime {
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;

    // The time in seconds, exactly as ReadTimeTag reads the same tag.
    double Seconds() const;
    // Equal fields make equal tags.
    friend auto operator<=>(const TagTime&, const TagTime&) = default;
};

// The one strict reading of a tag. Where ReadTimeTag makes the best of
// whatever a line starts with, this accepts only "[dd:dd.dd]" at the start of
// `line`: an opening bracket, two digits, ":", two digits, ".", two digits
// and a closing bracket. Anything else is none. What follows the tag does not
// matter.
std::optional<TagTime> ReadWellFormedTag(std::u16string_view line);

// A time tag as music players read one from an LRC file: "[", the minutes as
// one or more digits, ":", two digits of seconds, ".", two or three digits,
// "]". A third decimal is dropped, not rounded: players that show hundredths
// read "[00:04.009]" as 4.00 seconds.
struct PlayerTag {
    std::uint64_t minutes = 0;  // stops growing at kMostPlayerTagMinutes
    int seconds = 0;            // as written, so up to 99
    int hundredths = 0;
    std::size_t length = 0;  // characters, "[" to "]"
};
inline constexpr std::uint64_t kMostPlayerTagMinutes = 1'000'000'000;

// The tag `text` starts with, if it starts with one.
std::optional<PlayerTag> ReadPlayerTag(std::u16string_view text);

// Two places decide differently whether a line carries a tag, and each keeps
// its own rule: the matcher only strips a tag that has words after it, and
// the clean-up trusts the opening bracket alone.
bool IsTaggedForMatching(std::u16string_view line);
bool IsTaggedForCleanUp(std::u16string_view line);

}  // namespace cantrel
