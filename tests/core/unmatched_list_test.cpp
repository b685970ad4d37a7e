/*
 * Checks a list whose items read as a time tag followed by a syllable's text. Records enter
 * through Add, which skips one that reads like the last item, and Prune takes out items whose tag
 * occurs in a given text. ItemsOf turns the list into strings, which are compared with literal
 * results or with PlainList, a simple model fed the same calls. Sizes are chosen to cross chunk
 * boundaries, and lists grow again after pruning, because that is where compact storage could lose
 * or mix up items.
 */
#include "core/unmatched_list.h"

#include <gtest/gtest.h>

#include <random>

#include "core/time_tag.h"
#include "support/unmatched_items.h"

namespace cantrel {
namespace {

using testing::ItemsOf;
using Items = std::vector<std::u16string>;

// Splits a time value so that b0 * 64 + b1 gives it back: 4165 becomes 65 and 5. The value must
// stay below 16384, or b0 no longer fits its byte. Times count fifths of a second from 4160, so
// 4165 reads as [00:01.00] and anything lower as [00:00.00].
KasRecord Record(std::uint16_t timeValue, std::uint8_t first, std::uint8_t second) {
    KasRecord record;
    record.b0 = static_cast<std::uint8_t>(timeValue / 64);
    record.b1 = static_cast<std::uint8_t>(timeValue % 64);
    record.syllable[0] = static_cast<char>(first);
    record.syllable[1] = static_cast<char>(second);
    return record;
}

TEST(UnmatchedListTest, ReadsAsTheTagAndTheSyllable) {
    struct Case {
        std::uint8_t b0, b1;
        std::u16string syllable;
        std::u16string item;
    };
    // b1 may exceed 63 and is still simply added: 0x41 and 0x4A give 65 * 64 + 74 = 4234, which is
    // 74 fifths past 4160, or 14.80 seconds.
    const Case cases[] = {
        {0x41, 0x4A, u"Hi", u"[00:14.80]Hi"},           {0x40, 0x40, u"  ", u"[00:00.00]  "},
        {0x3F, 0x7F, u"Ab", u"[00:00.00]Ab"},          // before the start
        {0x00, 0x00, u"Cd", u"[00:00.00]Cd"},          // the smallest time value
        {0xFF, 0xFF, u"Ab", u"[41:23.00]Ab"},          // the largest
        {0x7F, 0x7F, u"\uFFFD", u"[13:39.00]\uFFFD"},  // a syllable of one character
        {0x50, 0x40, u"\u00DCb", u"[03:24.80]\u00DCb"},
    };
    UnmatchedList list;
    Items expected;
    for (const Case& c : cases) {
        KasRecord record;
        record.b0 = c.b0;
        record.b1 = c.b1;
        record.syllable[0] = 'x';
        // Gives each case its own byte pair, from 'x','a' to 'x','g', so that no two texts are
        // added under the same bytes.
        record.syllable[1] = static_cast<char>('a' + expected.size());
        list.Add(record, c.syllable);
        expected.push_back(c.item);
        EXPECT_EQ(list.Item(list.size() - 1), c.item);
    }
    // Reads the whole list once more, since a later Add must not disturb items that were already
    // checked.
    EXPECT_EQ(ItemsOf(list), expected);
}

TEST(UnmatchedListTest, AddsNothingThatReadsLikeTheLastItem) {
    struct Added {
        std::uint16_t timeValue;
        std::uint8_t first, second;
        std::u16string syllable;
    };
    struct Case {
        const char* what;
        std::vector<Added> added;
        Items items;
    };
    // What counts is the text an item shows, not the record behind it: 100 and 4000 are both below
    // 4160 and so share a tag, and 0x81 and 0x8D share a replacement character.
    const Case cases[] = {
        {"the same record twice",
         {{4165, 'Z', 'z', u"Zz"}, {4165, 'Z', 'z', u"Zz"}},
         {u"[00:01.00]Zz"}},
        {"two times before the start read as 00:00.00",
         {{100, 'Z', 'z', u"Zz"}, {4000, 'Z', 'z', u"Zz"}},
         {u"[00:00.00]Zz"}},
        {"other bytes that read the same",
         {{4165, 0x81, 'a', u"\uFFFDa"}, {4165, 0x8D, 'a', u"\uFFFDa"}},
         {u"[00:01.00]\uFFFDa"}},
        {"the same syllable at another time",
         {{4165, 'Z', 'z', u"Zz"}, {4170, 'Z', 'z', u"Zz"}},
         {u"[00:01.00]Zz", u"[00:02.00]Zz"}},
        {"another syllable at the same time",
         {{4165, 'Z', 'z', u"Zz"}, {4165, 'Q', '1', u"Q1"}},
         {u"[00:01.00]Zz", u"[00:01.00]Q1"}},
        {"only the last item counts",
         {{4165, 'Z', 'z', u"Zz"}, {4170, 'Q', '1', u"Q1"}, {4165, 'Z', 'z', u"Zz"}},
         {u"[00:01.00]Zz", u"[00:02.00]Q1", u"[00:01.00]Zz"}},
    };
    for (const Case& c : cases) {
        UnmatchedList list;
        for (const Added& added : c.added) {
            list.Add(Record(added.timeValue, added.first, added.second), added.syllable);
        }
        EXPECT_EQ(ItemsOf(list), c.items) << c.what;
    }
}

TEST(UnmatchedListTest, PruneDropsEveryItemWhoseTagIsInTheText) {
    UnmatchedList list;
    list.Add(Record(4165, 'A', 'a'), u"Aa");  // [00:01.00]
    list.Add(Record(4170, 'B', 'b'), u"Bb");  // [00:02.00]
    list.Add(Record(4165, 'C', 'c'), u"Cc");  // [00:01.00] again
    list.Add(Record(4100, 'D', 'd'), u"Dd");  // [00:00.00]
    list.Add(Record(4175, 'E', 'e'), u"Ee");  // [00:03.00]
    // A tag counts wherever it stands; a damaged or cut-off one does not.
    list.Prune(u"x[00:01.00]\r\n[00:02.0x]\r\n[00:00.00\r\n[00:03.00]");
    EXPECT_EQ(ItemsOf(list), (Items{u"[00:02.00]Bb", u"[00:00.00]Dd"}));
    // Nine characters are less than one tag, so nothing can match; the empty text below is the
    // other short case.
    list.Prune(u"[00:00.00");
    EXPECT_EQ(list.size(), 2u);
    list.Prune(u"");
    EXPECT_EQ(list.size(), 2u);
    list.Prune(u"[00:02.00][00:00.00]");
    EXPECT_TRUE(list.empty());
}

// The list as it was first written: every item a string of its own.
struct PlainList {
    Items items;
    void Add(std::uint16_t timeValue, const std::u16string& syllable) {
        // Goes through the same SecondsOf and FormatTimeTag as the expected tags elsewhere, so the
        // model differs from the real list in storage, not in how a time reads.
        const std::u16string item = FormatTimeTag(KasRecord::SecondsOf(timeValue)) + syllable;
        if (items.empty() || items.back() != item) {
            items.push_back(item);
        }
    }
    void Prune(const std::u16string& text) {
        // Searches the text afresh for each item, which is slow but plainly right. Taking the
        // first kTimeTagLength characters works because a formatted tag has exactly that length.
        std::erase_if(items, [&](const std::u16string& item) {
            return text.find(item.substr(0, kTimeTagLength)) != std::u16string::npos;
        });
    }
};

// Long and short lists, with few and many syllables, over the chunks'
// boundaries, pruned and then grown again.
TEST(UnmatchedListTest, AgreesWithAPlainListOfStrings) {
    // The fixed seed makes a failing round repeatable. Plain remainders are used instead of the
    // library's distributions, whose results may differ between implementations.
    std::mt19937 random(20261213);
    // Byte pairs whose first byte is odd read as the same text as the pair
    // one below: different bytes, same syllable.
    auto syllableOf = [](std::uint8_t first, std::uint8_t second) {
        // Clearing the lowest bit joins neighbours: 0x42 and 0x43 both become 66, and 66 % 26 = 14
        // gives 'O'. Add must therefore recognise a repeated text even when the bytes differ.
        std::u16string text;
        text += static_cast<char16_t>(u'A' + (first & ~1u) % 26);
        text += static_cast<char16_t>(second);
        return text;
    };
    for (int round = 0; round < 60; ++round) {
        // Two long lists, one with few syllables and one with many, cross the
        // chunks' boundaries; the rest are quick.
        const std::size_t sizes[] = {3, 40, 2000};
        // Round 6 is divisible by 3 and gets the 4 pairs, round 37 is not and gets the 60, so both
        // kinds of syllable range meet a long list.
        const std::size_t adds =
            (round == 6 || round == 37 ? 40000 : sizes[round % 3]) + random() % 100;
        const std::uint32_t pairs = round % 3 == 0 ? 4 : 60;  // few, or more than the few
        // Values from 4100 to 4160 all read as [00:00.00], so small ranges give many repeats in a
        // row and one tag can prune a large share of the list.
        const std::uint32_t times = 1 + random() % 200;
        UnmatchedList list;
        PlainList plain;
        for (int step = 0; step < 3; ++step) {
            for (std::size_t k = 0; k < adds; ++k) {
                const auto timeValue = static_cast<std::uint16_t>(4100 + random() % times);
                // The remainder is taken before the division: 4 pairs leave only 0x41, and 60
                // pairs give 0x41 to 0x4F. With the four second bytes that makes exactly 4 or 60
                // pairs.
                const auto first = static_cast<std::uint8_t>(0x41 + random() % pairs / 4);
                const auto second = static_cast<std::uint8_t>(0x61 + random() % 4);
                list.Add(Record(timeValue, first, second), syllableOf(first, second));
                plain.Add(timeValue, syllableOf(first, second));
            }
            ASSERT_EQ(ItemsOf(list), plain.items) << "round " << round << " step " << step;
            std::u16string text;
            for (int tag = 0; tag < 20; ++tag) {
                const auto timeValue = static_cast<std::uint16_t>(4100 + random() % times);
                // Cuts off the closing bracket about half the time; such a tag must prune nothing
                // in either list.
                text += FormatTimeTag(KasRecord::SecondsOf(timeValue)).substr(0, 9 + random() % 2);
                text += u"words\r\n";
            }
            list.Prune(text);
            plain.Prune(text);
            ASSERT_EQ(ItemsOf(list), plain.items) << "round " << round << " step " << step;
            ASSERT_EQ(list.size(), plain.items.size());
        }
    }
}

// Lists pruned to any length, whole chunks of items or not, grow on as before.
TEST(UnmatchedListTest, GrowsOnAfterPruningToAnyLength) {
    // The lengths sit just below, on and just above 16384, and at its double, with an empty and a
    // one-item list as the small extremes.
    for (std::size_t kept : {0u, 1u, 16383u, 16384u, 16385u, 32768u}) {
        UnmatchedList list;
        PlainList plain;
        auto add = [&](std::uint16_t timeValue, std::size_t k) {
            // Alternating syllables keep neighbours different; otherwise Add would skip the
            // repeats and the list would not reach the wanted length.
            const std::u16string syllable = k % 2 == 0 ? u"Aa" : u"Bb";
            list.Add(Record(timeValue, static_cast<std::uint8_t>(syllable[0]), 'a'), syllable);
            plain.Add(timeValue, syllable);
        };
        for (std::size_t k = 0; k < kept; ++k) {
            add(4165, k);
        }
        // 20000 is more than 16384, so whatever kept is, the items to be pruned run past a
        // multiple of 16384.
        for (std::size_t k = 0; k < 20000; ++k) {
            add(4170, k);
        }
        list.Prune(u"[00:02.00]");
        plain.Prune(u"[00:02.00]");
        ASSERT_EQ(list.size(), kept);
        // Adding after the prune shows whether the end of the list was reset properly, both for
        // new items and for the comparison with the last one.
        for (std::size_t k = 0; k < 5; ++k) {
            add(4175, k);
        }
        ASSERT_EQ(ItemsOf(list), plain.items) << kept;
    }
}

// Every byte pair can be a syllable of its own, and each keeps its text.
TEST(UnmatchedListTest, HoldsEveryBytePairsSyllable) {
    UnmatchedList list;
    Items expected;
    for (std::uint32_t pair = 0; pair < 65536; ++pair) {
        const auto first = static_cast<std::uint8_t>(pair >> 8);
        const auto second = static_cast<std::uint8_t>(pair & 0xFF);
        // Each pair gets a text of its own whose characters differ from the raw bytes, so a mix-up
        // of pairs, or bytes shown instead of the stored text, would be noticed.
        const std::u16string syllable = {static_cast<char16_t>(0x100 + first),
                                         static_cast<char16_t>(0x100 + second)};
        const auto timeValue = static_cast<std::uint16_t>(4160 + pair % 7);
        list.Add(Record(timeValue, first, second), syllable);
        expected.push_back(FormatTimeTag(KasRecord::SecondsOf(timeValue)) + syllable);
    }
    // And again: known syllables are found, not added twice.
    for (std::uint32_t pair = 65536; pair-- > 0;) {
        const auto first = static_cast<std::uint8_t>(pair >> 8);
        const auto second = static_cast<std::uint8_t>(pair & 0xFF);
        const std::u16string syllable = {static_cast<char16_t>(0x100 + first),
                                         static_cast<char16_t>(0x100 + second)};
        list.Add(Record(4170, first, second), syllable);
        expected.push_back(u"[00:02.00]" + syllable);
    }
    EXPECT_EQ(ItemsOf(list), expected);
}

TEST(UnmatchedListTest, ListsAreEqualWhenTheyReadTheSame) {
    UnmatchedList first;
    UnmatchedList second;
    EXPECT_TRUE(first == second);
    first.Add(Record(100, 0x81, 'a'), u"\uFFFDa");
    EXPECT_FALSE(first == second);
    // Time values 100 and 200 both read as [00:00.00], so neither the time nor the syllable bytes
    // match, yet the lists must be equal.
    second.Add(Record(200, 0x8D, 'a'), u"\uFFFDa");  // other bytes, the same reading
    EXPECT_TRUE(first == second);
    second.Add(Record(4165, 'Z', 'z'), u"Zz");
    // The first list is now a mere prefix of the second, so equality has to consider the length
    // too.
    EXPECT_FALSE(first == second);
}

}  // namespace
}  // namespace cantrel
