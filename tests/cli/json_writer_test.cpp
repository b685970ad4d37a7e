#include "cli/json_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/unicode_text.h"
#include "support/same_bytes.h"

namespace cantrel {
namespace {

constexpr auto kReplace = nlohmann::json::error_handler_t::replace;

// An object's members, held both ways: as the tree nlohmann would dump, and
// as the calls the writer takes.
struct Song {
    std::string name;
    std::int64_t lines;
    nlohmann::json percent;
    std::u16string text;
    std::vector<std::string> outputs;  // UTF-8, or bytes that are not
    std::vector<std::u16string> items;
};

std::string Written(const Song& song, int indent, std::size_t* pieces = nullptr) {
    std::string out;
    JsonObjectWriter json(
        [&](std::string_view piece) {
            out += piece;
            if (pieces != nullptr) {
                ++*pieces;
            }
            return true;
        },
        indent);
    json.Member("lines", song.lines);
    json.Member("name", song.name);
    json.BeginArray("outputs");
    for (const std::string& output : song.outputs) {
        json.ArrayString(output);
    }
    json.EndArray();
    json.Member("percent", song.percent);
    json.TextMember("text", song.text);
    json.BeginArray("unmatched");
    for (const std::u16string& item : song.items) {
        json.ArrayText(item);
    }
    json.EndArray();
    EXPECT_TRUE(json.Finish());
    return out;
}

std::string Dumped(const Song& song, int indent) {
    nlohmann::json items = nlohmann::json::array();
    for (const std::u16string& item : song.items) {
        items.push_back(ToUtf8(item));
    }
    nlohmann::json object = {{"name", song.name},         {"lines", song.lines},
                             {"outputs", song.outputs},   {"percent", song.percent},
                             {"text", ToUtf8(song.text)}, {"unmatched", items}};
    return object.dump(indent, ' ', false, kReplace);
}

std::u16string Repeated(std::u16string_view piece, std::size_t times) {
    std::u16string text;
    for (std::size_t k = 0; k < times; ++k) {
        text += piece;
    }
    return text;
}

TEST(JsonObjectWriterTest, WritesWhatADumpOfTheWholeObjectWrites) {
    const Song songs[] = {
        {"demo.KAS", 20, 95.0, u"[00:12.40]Morning\r\n", {"demo.lrc"}, {u"[00:44.00]Hm"}},
        {"", 0, nullptr, u"", {}, {}},
        // Quotes, backslashes, control characters and bytes that are not
        // UTF-8 (replaced) in strings; a tab and lone surrogates in texts.
        {"a \"quoted\" \\ name\x01\x1f\x7f",
         -3,
         33.333333333333336,
         u"tab\there \"\\\" \xD800 alone\r\n",
         {"\xFF\xFE", "caf\xC3\xA9", "cut \xE2\x82", "", "say \"hi\"", "C:\\lyrics"},
         {u"[00:01.00]\"\\", u"[00:02.00]\t\x7F", u"[00:03.00]\u00E9\xDC00", u"[00:04.00] ~",
          u"[00:05.00]\"", u"[00:06.00]\\"}},
        {"\xC3\xA9t\xC3\xA9",
         1LL << 40,
         100.0,
         u"\u00E9\U0001F600\r\n",
         {"\x1b"},
         {u"", u"\U0001F600"}},
    };
    for (const Song& song : songs) {
        for (int indent : {2, -1}) {
            EXPECT_TRUE(testing::SameBytes(Written(song, indent), Dumped(song, indent)))
                << song.name << " " << indent;
        }
    }
}

// The text goes out a piece at a time; a character that takes two UTF-16
// units is never cut in two where one piece ends, whatever the length.
TEST(JsonObjectWriterTest, ALongTextGoesOutInPiecesThatJoinUp) {
    for (std::size_t lead : {0u, 1u, 2u, 3u}) {
        Song song{"long", 1, nullptr, std::u16string(lead, u'a'), {}, {}};
        song.text += Repeated(u"\U0001F600\"\n\u00E9", 40000);
        song.items.assign(20000, u"[00:01.00]Zz");
        std::size_t pieces = 0;
        EXPECT_TRUE(testing::SameBytes(Written(song, 2, &pieces), Dumped(song, 2))) << lead;
        EXPECT_GT(pieces, 4u);
    }
}

TEST(JsonObjectWriterTest, AFailedPieceFailsTheObject) {
    std::size_t calls = 0;
    JsonObjectWriter json(
        [&calls](std::string_view) {
            ++calls;
            return false;
        },
        2);
    json.TextMember("text", std::u16string(300000, u'x'));
    json.Member("verdict", "High Match");
    EXPECT_FALSE(json.Finish());
    EXPECT_EQ(calls, 1u);  // nothing more is offered once a piece failed
}

}  // namespace
}  // namespace cantrel
