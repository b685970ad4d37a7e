/*
 * Checks how an LRC export's style is chosen and applied, from a song's file name to the bytes
 * written. A pattern is parsed into a NameFormat, StyleForSong reads the song's path with it and
 * joins the fields to the header given for every song, and the byte builders write that header
 * ahead of the lyrics. Header values are held as UTF-8 and lyrics as UTF-16, so both are converted
 * to the target encoding and either can hold a character it lacks. The tests that build bytes use
 * the windows-1252 codec and settings of SongTest; the others need no fixture.
 */
#include <gtest/gtest.h>

#include "document/export_choices.h"
#include "document/export_encoding.h"
#include "document/lrc_export.h"
#include "song_fixture.h"

namespace cantrel {
namespace {

class ExportStyleTest : public testing::SongTest {
  protected:
    // As every front end builds an export: the encoding is the style's choice.
    std::string Lrc(std::u16string_view text, const ExportStyle& style) {
        SongState state;
        state.LyricsText = text;
        std::string bytes;
        std::string error;
        // EXPECT_TRUE, since ASSERT_TRUE returns without a value and does not compile in a
        // function that returns a string.
        EXPECT_TRUE(BuildExportBytes(state, ExportFormat::kLrc, Settings(), bytes, error, style))
            << error;
        return bytes;
    }
};

TEST_F(ExportStyleTest, HeaderLinesMarkAndLineEndsOnlyWhenAsked) {
    const std::u16string text = u"untagged\r\n[00:01.00]caf\u00E9\r\nlone\rCR\r\n";
    ExportStyle style;
    // The default style names no encoding, so the code page of the settings applies and U+00E9
    // becomes the single byte E9. The lone CR passes through like any other character.
    EXPECT_EQ(Lrc(text, style), "untagged\r\n[00:01.00]caf\xE9\r\nlone\rCR\r\n");

    // Header lines in the order players list them, whatever is left empty.
    style.header = {"Art", "", "Alb\u00E9", "Me"};
    // The empty title leaves no [ti:] line at all, rather than an empty one. The album is UTF-8 in
    // the style but comes out as E9, as the same letter does in the lyrics.
    EXPECT_EQ(
        Lrc(text, style),
        "[ar:Art]\r\n[al:Alb\xE9]\r\n[by:Me]\r\nuntagged\r\n[00:01.00]caf\xE9\r\nlone\rCR\r\n");

    // LF ends every line, the header's too; a CR inside a line stays.
    style.header = {"", "T", "", ""};
    style.lineFeedsOnly = true;
    style.encoding = &Utf8Codec();
    style.byteOrderMark = true;
    // The mark comes once, ahead of the header, because a reader looks for it only at the very
    // start of the file.
    EXPECT_EQ(Lrc(text, style), "\xEF\xBB\xBF[ti:T]\nuntagged\n[00:01.00]caf\xC3\xA9\nlone\rCR\n");
}

TEST_F(ExportStyleTest, AHeaderTheEncodingCannotHoldIsRefused) {
    ExportStyle style;
    style.header.title = "\xC5\x91";  // U+0151, not in windows-1252
    std::string bytes;
    std::string error;
    // The text itself can be encoded, so the header is the only reason to refuse. The message
    // names the header's tag, as a line number would point into the lyrics.
    EXPECT_FALSE(BuildLrcBytes(u"[00:01.00]a\r\n", *codec_, style, bytes, error));
    EXPECT_EQ(error,
              "The header line [ti:] holds \"\xC5\x91\" (U+0151), which windows-1252 cannot "
              "represent. Nothing was written.");
    EXPECT_TRUE(bytes.empty());
}

TEST(LrcStartsTimedTest, ATagOrAHeaderFirst) {
    EXPECT_TRUE(LrcStartsTimed(u"[00:01.00]a\r\nb", {}));
    // One minute digit and three decimals still make a time tag.
    EXPECT_TRUE(LrcStartsTimed(u"[1:01.005]a", {}));
    EXPECT_FALSE(LrcStartsTimed(u"Title\r\n[00:01.00]a", {}));
    EXPECT_FALSE(LrcStartsTimed(u"[Chorus]\r\n[00:01.00]a", {}));
    // The header is written before the text, so the file no longer starts with the untimed title.
    // The same kind of text without a header is refused above.
    EXPECT_TRUE(LrcStartsTimed(u"Title\r\n[00:01.00]a", {"", "", "", "Me"}));
}

TEST(NameFormatTest, ReadsTheFieldsOrSaysTheNameDoesNotFit) {
    struct Case {
        const char* pattern;
        const char* name;
        std::optional<LrcHeader> header;
    };
    // A worked split: "%{artist}-%{title}" cuts " A  - B " at the hyphen into " A  " and " B ",
    // which trim to "A" and "B". In the album pattern the hyphen of "X-Y" is ordinary text, since
    // the brackets are what separate the fields there.
    const Case cases[] = {
        {"%{artist} - %{title}", "Sea Shanty - Harbour Wall",
         LrcHeader{"Sea Shanty", "Harbour Wall", "", ""}},
        // The earlier field takes as little as it can; blanks are trimmed.
        {"%{artist} - %{title}", "A - B - C", LrcHeader{"A", "B - C", "", ""}},
        {"%{artist}-%{title}", " A  - B ", LrcHeader{"A", "B", "", ""}},
        {"%{album} (%{artist}) %{title}", "Best (X-Y) Song", LrcHeader{"X-Y", "Song", "Best", ""}},
        {"%{title} [karaoke]", "Song [karaoke]", LrcHeader{"", "Song", "", ""}},
        {"%{title} [karaoke]", "Song", std::nullopt},
        {"%{artist} - %{title}", "No separator", std::nullopt},
        {"%{artist} - %{title}", " - Title", std::nullopt},  // an empty field
        {"%{artist} - %{title}", "Artist - ", std::nullopt},
        {"%{artist} - %{title}",
         "Caf\xC3\xA9 - \xC3\x9C"
         "ber",
         LrcHeader{"Caf\xC3\xA9",
                   "\xC3\x9C"
                   "ber",
                   "", ""}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<NameFormat> format = NameFormat::Parse(c.pattern, error);
        ASSERT_TRUE(format.has_value()) << c.pattern << ": " << error;
        const std::optional<LrcHeader> header = format->Read(c.name);
        // This has to stop the test on a mismatch, because the block below dereferences c.header
        // whenever the name was read.
        ASSERT_EQ(header.has_value(), c.header.has_value()) << c.pattern << " on " << c.name;
        if (header) {
            // The by field is not compared: a pattern has no placeholder that could fill it.
            EXPECT_EQ(header->artist, c.header->artist) << c.name;
            EXPECT_EQ(header->title, c.header->title) << c.name;
            EXPECT_EQ(header->album, c.header->album) << c.name;
        }
    }
}

TEST(NameFormatTest, RefusesPatternsThatCannotBeRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain text", "takes at least one of %{artist}, %{title} and %{album}"},
        {"%{year} - %{title}", "takes %{artist}, %{title} and %{album}, not \"%{year}\""},
        {"%{title", "takes %{artist}, %{title} and %{album}, not \"%{title\""},
        {"%{title} - %{title}", "takes each field once, not %{title} twice"},
        {"%{artist}%{title}",
         "takes some text between two fields, or nothing tells where one ends"},
    };
    // Each message starts at its verb, so whoever shows it supplies the subject. A placeholder
    // that is never closed is quoted up to the end of the pattern.
    for (const auto& [pattern, message] : cases) {
        std::string error;
        EXPECT_FALSE(NameFormat::Parse(pattern, error).has_value()) << pattern;
        EXPECT_EQ(error, message);
    }
}

TEST(StyleForSongTest, NameFieldsJoinTheGivenOnesAndAMisfitGetsNoHeader) {
    ExportChoices choices;
    choices.style.header = {"Given", "", "", "Me"};
    std::string error;
    choices.nameFormat = NameFormat::Parse("%{artist} - %{title}", error);

    // Only "A - B" is read: the folder and the extension are taken off first, or the title would
    // be "B.KAS".
    const SongStyle fits = StyleForSong(choices, "/songs/A - B.KAS");
    EXPECT_FALSE(fits.nameMisfit);
    EXPECT_EQ(fits.style.header.artist, "Given");  // given for every song: it wins
    EXPECT_EQ(fits.style.header.title, "B");
    EXPECT_EQ(fits.style.header.by, "Me");

    // The folder would fit the pattern, but only the file name counts, and "Untitled" has no
    // separator.
    const SongStyle misfit = StyleForSong(choices, "/songs/A - B/Untitled.KAS");
    EXPECT_TRUE(misfit.nameMisfit);
    // A misfit drops the given artist and by as well, so no song gets half a header.
    EXPECT_TRUE(misfit.style.header.Empty());

    // Without a format there is no name to fit, and the given header applies to every song as it
    // is.
    choices.nameFormat.reset();
    const SongStyle plain = StyleForSong(choices, "/songs/Untitled.KAS");
    EXPECT_FALSE(plain.nameMisfit);
    EXPECT_EQ(plain.style.header.artist, "Given");
}

TEST(HeaderBreakerTest, FindsTheFirstCharacterThatCouldEndAHeaderLine) {
    struct Case {
        std::string value;
        char32_t character;  // 0: none
        std::size_t position;
    };
    // The cases sit on both sides of each limit: U+001F is found but the space is not, "~" passes
    // but U+007F does not, U+009F is found but U+00A0 is not, and U+2027 passes just before
    // U+2028. Positions start at 1, so the CR after "X]" is at 3. In the C1 case U+0080 is the
    // fifth character although it starts at the sixth byte.
    const Case cases[] = {
        {"Harbour Wall [Live]", 0, 0},
        {"X]\r\n[00:00.50]INJECTED", 0x0D, 3},
        {"lone\nLF", 0x0A, 5},
        {"\tTab", 0x09, 1},
        {std::string("a\0b", 3), 0x00, 2},
        {"\x1F", 0x1F, 1},
        {" ~", 0, 0},
        {"a\x1B[31m", 0x1B, 2},
        {"\x7F", 0x7F, 1},
        // C1, after a letter of two bytes: places count characters.
        {"caf\xC3\xA9\xC2\x80", 0x80, 5},
        {"\xC2\x9F", 0x9F, 1},
        {"\xC2\xA0no-break space", 0, 0},
        {"\xE2\x80\xA7", 0, 0},
        {"a\xE2\x80\xA8", 0x2028, 2},
        {"\xE2\x80\xA9", 0x2029, 1},
        // A byte that is not UTF-8 is one character.
        {"\xFF\x1B", 0x1B, 2},
    };
    for (const Case& c : cases) {
        const std::optional<HeaderBreaker> found = FindHeaderBreaker(c.value);
        // NUL has the same value as the mark for "none", so the position is needed to tell them
        // apart: the case with a NUL expects character 0 at position 2.
        ASSERT_EQ(found.has_value(), c.character != 0 || c.position != 0) << c.value;
        if (found) {
            EXPECT_EQ(found->character, c.character) << c.value;
            EXPECT_EQ(found->position, c.position) << c.value;
        }
    }
}

TEST(StyleForSongTest, ANameIsReadInTheCodePageUnlessItIsUtf8AndMustHoldNoControls) {
    const std::unique_ptr<TextCodec> western = OpenCodePage("windows-1252").Take();
    const std::unique_ptr<TextCodec> cyrillic = OpenCodePage("cp1251").Take();
    const std::unique_ptr<TextCodec> japanese = OpenCodePage("shift_jis").Take();
    // A code page that failed to open would put a null pointer in the table, where null stands for
    // having no code page.
    ASSERT_TRUE(western && cyrillic && japanese);
    std::string error;
    struct Case {
        const char* path;
        const TextCodec* codePage;
        const char* artist;  // null: the name does not fit
        const char* title;
    };
    // The same bytes read differently by code page: E9 is U+00E9 in windows-1252 but U+0439 in
    // cp1251, written in UTF-8 as C3 A9 and D0 B9. With no code page, a name that is not UTF-8
    // cannot be read and counts as a misfit.
    const Case cases[] = {
        {"/songs/Caf\xE9 - Cr\xE8me.KAS", western.get(), "Caf\xC3\xA9", "Cr\xC3\xA8me"},
        {"/songs/Caf\xE9 - Cr\xE8me.KAS", cyrillic.get(), "Caf\xD0\xB9", "Cr\xD0\xB8me"},
        {"/songs/Caf\xE9 - Cr\xE8me.KAS", nullptr, nullptr, nullptr},
        // Valid UTF-8 is taken as it is, whatever the code page.
        {"/songs/Caf\xC3\xA9 - T.KAS", cyrillic.get(), "Caf\xC3\xA9", "T"},
        {"/songs/Sea Shanty - Harbour Wall [Live].KAS", western.get(), "Sea Shanty",
         "Harbour Wall [Live]"},
        // A name that would write a line of its own, or hold a control.
        {"/songs/A]\n[00:00.50]INJECTED - T.KAS", western.get(), nullptr, nullptr},
        {"/songs/A\tB - T.KAS", western.get(), nullptr, nullptr},
        {"/songs/A - T\xE2\x80\xA8.KAS", western.get(), nullptr, nullptr},
        // Bytes the code page holds no character for: windows-1252 reads
        // 0x81 as the C1 control U+0081, Shift-JIS a lead byte without its
        // trail as U+001A, UTF-8 a stray byte as U+FFFD.
        {"/songs/A\x81 - T.KAS", western.get(), nullptr, nullptr},
        {"/songs/\x82\xA0 - T.KAS", japanese.get(), "\xE3\x81\x82", "T"},
        {"/songs/\x82 - T.KAS", japanese.get(), nullptr, nullptr},
        {"/songs/Caf\xE9 - T.KAS", &Utf8Codec(), nullptr, nullptr},
    };
    ExportChoices choices;
    choices.nameFormat = NameFormat::Parse("%{artist} - %{title}", error);
    for (const Case& c : cases) {
        // The choices hold a plain pointer, so the codecs opened above must outlive each
        // StyleForSong call.
        choices.nameCodePage = c.codePage;
        const SongStyle song = StyleForSong(choices, c.path);
        EXPECT_EQ(song.nameMisfit, c.artist == nullptr) << c.path;
        EXPECT_EQ(song.style.header.artist, c.artist ? c.artist : "") << c.path;
        EXPECT_EQ(song.style.header.title, c.title ? c.title : "") << c.path;
    }
}

}  // namespace
}  // namespace cantrel
