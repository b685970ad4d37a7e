/*
 * Builds made-up lyrics and the timing records that go with them, with errors mixed in on purpose,
 * and returns beside them what each record truly stands for. MakePlacementSong makes the lines
 * first, then gives them rising times, then decides the noise of each line, and last writes every
 * record as four bytes, two of time and two of letters. One generator, seeded by the caller, is
 * passed through all the helpers, so a draw added, dropped or moved can change everything made
 * after it. The vocabulary has to stay within Latin-1, because SyllableOf keeps one byte per
 * character and DecodeSyllable widens it back.
 */
#include "placement_songs.h"

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <utility>

namespace cantrel::bench {

namespace {

using Random = std::mt19937;

// The two time bytes run from 64 to 255, each step of the first worth 64
// fifths: 12,288 fifths, about 41 minutes, before a time wraps to zero.
constexpr std::uint32_t kFifthsCount = 64 * 192;

// Enough words that a line's first two letters are not all alike, weighted
// towards the little words lyrics are made of only by their being there.
const char16_t* const kWords[] = {
    u"love",      u"heart",     u"night",     u"day",       u"time",      u"light",   u"dream",
    u"fire",      u"rain",      u"sky",       u"sun",       u"moon",      u"star",    u"road",
    u"home",      u"world",     u"life",      u"soul",      u"eyes",      u"hand",    u"hands",
    u"face",      u"voice",     u"song",      u"words",     u"heartbeat", u"morning", u"evening",
    u"river",     u"ocean",     u"sea",       u"shore",     u"wind",      u"storm",   u"summer",
    u"winter",    u"spring",    u"autumn",    u"city",      u"street",    u"town",    u"window",
    u"door",      u"room",      u"bed",       u"floor",     u"wall",      u"kiss",    u"touch",
    u"smile",     u"tears",     u"fear",      u"hope",      u"truth",     u"lies",    u"secret",
    u"memory",    u"shadow",    u"silence",   u"thunder",   u"lightning", u"rose",    u"garden",
    u"highway",   u"train",     u"car",       u"radio",     u"midnight",  u"sunrise", u"sunset",
    u"daylight",  u"moonlight", u"starlight", u"angel",     u"devil",     u"heaven",  u"mountain",
    u"valley",    u"desert",    u"island",    u"bridge",    u"tower",     u"castle",  u"crown",
    u"king",      u"queen",     u"girl",      u"boy",       u"lover",     u"friend",  u"stranger",
    u"people",    u"children",  u"mother",    u"father",    u"brother",   u"sister",  u"money",
    u"gold",      u"silver",    u"diamond",   u"paper",     u"letter",    u"story",   u"name",
    u"party",     u"music",     u"rhythm",    u"melody",    u"guitar",    u"drum",    u"piano",
    u"chorus",    u"echo",      u"whisper",   u"run",       u"walk",      u"fly",     u"fall",
    u"rise",      u"stand",     u"stay",      u"leave",     u"go",        u"come",    u"take",
    u"give",      u"hold",      u"break",     u"burn",      u"shine",     u"cry",     u"laugh",
    u"sing",      u"dance",     u"feel",      u"know",      u"see",       u"hear",    u"say",
    u"tell",      u"want",      u"need",      u"wait",      u"call",      u"hide",    u"find",
    u"lose",      u"keep",      u"turn",      u"move",      u"change",    u"believe", u"remember",
    u"forget",    u"follow",    u"lead",      u"wonder",    u"wander",    u"breathe", u"live",
    u"die",       u"hate",      u"miss",      u"chase",     u"catch",     u"throw",   u"open",
    u"close",     u"reach",     u"carry",     u"wake",      u"sleep",     u"pray",    u"fight",
    u"save",      u"start",     u"stop",      u"begin",     u"end",       u"try",     u"learn",
    u"beautiful", u"broken",    u"golden",    u"silent",    u"lonely",    u"crazy",   u"wild",
    u"sweet",     u"bitter",    u"cold",      u"warm",      u"hot",       u"young",   u"old",
    u"new",       u"little",    u"big",       u"long",      u"short",     u"high",    u"low",
    u"deep",      u"dark",      u"bright",    u"blue",      u"red",       u"green",   u"black",
    u"white",     u"empty",     u"heavy",     u"free",      u"lost",      u"wrong",   u"right",
    u"true",      u"only",      u"last",      u"first",     u"every",     u"other",   u"same",
    u"strange",   u"gentle",    u"tender",    u"restless",  u"always",    u"never",   u"forever",
    u"tonight",   u"today",     u"tomorrow",  u"yesterday", u"again",     u"away",    u"back",
    u"down",      u"up",        u"over",      u"under",     u"through",   u"around",  u"inside",
    u"outside",   u"together",  u"alone",     u"still",     u"just",      u"maybe",   u"somehow",
    u"somewhere", u"nowhere",   u"the",       u"a",         u"an",        u"and",     u"but",
    u"or",        u"so",        u"if",        u"when",      u"while",     u"because", u"before",
    u"after",     u"until",     u"like",      u"with",      u"without",   u"for",     u"from",
    u"into",      u"onto",      u"upon",      u"about",     u"against",   u"between", u"across",
    u"my",        u"your",      u"our",       u"their",     u"his",       u"her",     u"its",
    u"me",        u"you",       u"we",        u"they",      u"them",      u"us",      u"this",
    u"that",      u"these",     u"those",     u"all",       u"some",      u"any",     u"no",
    u"one",       u"two",       u"three",     u"seven",     u"ten",       u"hundred", u"thousand",
    u"is",        u"are",       u"was",       u"were",      u"be",        u"been",    u"am",
    u"do",        u"does",      u"did",       u"have",      u"has",       u"had",     u"can",
    u"could",     u"will",      u"would",     u"should",    u"must",      u"might",   u"oh",
    u"yeah",      u"hey",       u"baby",      u"honey",     u"darling",   u"ooh",     u"whoa",
    u"I",         u"I'm",       u"I'll",      u"it's",      u"don't",     u"can't",   u"café",
    u"señor",     u"naïve",     u"déjà",      u"vu",        u"mañana",    u"corazón", u"niño",
    u"jalapeño",  u"fiancée",   u"piñata",    u"über",
};

// The words most lines open with, so that neighbouring lines often share
// their first letters as real lyrics do.
const char16_t* const kOpeners[] = {
    u"And",   u"But",   u"You",   u"The",  u"We",   u"When",  u"So",    u"Now",
    u"Just",  u"Don't", u"It's",  u"In",   u"Like", u"Baby",  u"All",   u"Every",
    u"Tell",  u"Take",  u"There", u"This", u"My",   u"Your",  u"She",   u"He",
    u"They",  u"If",    u"Oh",    u"Come", u"Let",  u"Never", u"Maybe", u"What",
    u"Where", u"Why",   u"How",   u"Hold", u"Only", u"Some",  u"Here",  u"No",
    u"Can't", u"Is",    u"Are",   u"Do",   u"Girl", u"Yeah",  u"Hey",   u"Tonight",
};

// The second character of every entry is an apostrophe, which is what ShapeOf looks for when it
// calls a line a contraction.
const char16_t* const kContractions[] = {u"I'm", u"I'll", u"I've", u"I'd"};
// "I" is listed three times, so Pick returns it in three draws of five.
const char16_t* const kShortWords[] = {u"I", u"I", u"I", u"A", u"O"};
// No entry holds a space, so ShapeOf counts each as one word, even with a mark at its end as in
// "Hey!".
const char16_t* const kOneWordLines[] = {u"Oh",   u"I",    u"Yeah", u"Hey!",    u"Ooh",
                                         u"No",   u"Baby", u"Why?", u"Go",      u"Ah",
                                         u"Whoa", u"Stay", u"Love", u"Alright", u"Oh!"};
// The leading apostrophe is the line's first character, so these lines count as punctuation first
// and their syllable is the apostrophe and one letter, "'C" for "'Cause".
const char16_t* const kQuotedWords[] = {u"'Cause", u"'Til", u"'Round", u"'Bout", u"'Cos"};
// Every first letter lies from 0x80 to 0xFF: below that ShapeOf would not see it as accented,
// above it SyllableOf would cut it to a wrong byte.
const char16_t* const kAccentedWords[] = {
    u"Étoile", u"École", u"Été", u"Élan",  u"Él",    u"Ésta",   u"Über",  u"Übermorgen",
    u"Ñandú",  u"Ñoño",  u"Ôde", u"Ô",     u"À",     u"Ça",     u"Ámame", u"Ángel",
    u"Ölig",   u"Äpfel", u"Øre", u"Æther", u"Ídolo", u"Última", u"Ça va"};
const char16_t* const kNumbers[] = {u"99", u"24", u"7",    u"1,",  u"2",   u"100",
                                    u"19", u"3",  u"1000", u"365", u"10,", u"42"};

// N comes from the array's own type, so a table can grow or shrink with no count to keep in step.
// A word listed twice is twice as likely.
template <typename T, std::size_t N>
const T& Pick(Random& random, const T (&items)[N]) {
    return items[random() % N];
}

// True with probability `rate`; the draw is never negative, so a rate of 0 never succeeds. The
// standard fixes the numbers mt19937 gives but not how this distribution turns them into a double,
// so one seed may make different songs under different standard libraries.
bool Chance(Random& random, double rate) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < rate;
}

// Changes the first character only: "é" (0xE9) becomes "É" (0xC9). An empty word, or one that
// opens with a capital, a digit or a mark, comes back as it was.
std::u16string Capitalised(std::u16string word) {
    // In Latin-1, as in ASCII, a small letter's capital lies 32 below it
    // (ÿ and the division sign aside).
    if (!word.empty() && ((word[0] >= u'a' && word[0] <= u'z') ||
                          (word[0] >= 0xE0 && word[0] <= 0xFE && word[0] != 0xF7))) {
        word[0] = static_cast<char16_t>(word[0] - 32);
    }
    return word;
}

// A line of words after its opening: `words` more of them, now and then a
// number among them.
void AppendWords(Random& random, std::u16string& line, int words) {
    for (int k = 0; k < words; ++k) {
        // Each word brings its own space in front, so none is left over at the end of the line,
        // and a count of zero leaves the line untouched.
        line += u' ';
        if (random() % 40 == 0) {
            line += Pick(random, kNumbers);
        } else {
            line += Pick(random, kWords);
        }
    }
}

// How a line begins, read from its text: a plain line may open with any
// word of the vocabulary, "I" and "über" among them.
LineShape ShapeOf(std::u16string_view line) {
    // The order of these tests decides lines that fit several shapes, and each test relies on the
    // ones before it. "99" alone is a number and "Été" alone is accented, though both are also
    // single words.
    if (line.empty()) {
        return LineShape::kBlank;
    }
    const char16_t first = line[0];
    const char16_t second = line.size() > 1 ? line[1] : u' ';
    if (first >= u'0' && first <= u'9') {
        return LineShape::kNumber;
    }
    if (first >= 0x80) {
        return LineShape::kAccented;
    }
    if (!(first >= u'A' && first <= u'Z') && !(first >= u'a' && first <= u'z')) {
        return LineShape::kPunctuation;
    }
    if (line.find(u' ') == std::u16string_view::npos) {
        return LineShape::kOneWord;
    }
    if (first >= u'a') {
        return LineShape::kLowercase;
    }
    if (second == u'\'') {
        return LineShape::kContraction;
    }
    if (second == u' ') {
        return LineShape::kShortWord;
    }
    return LineShape::kPlain;
}

// Text and shape travel together so that a chorus line copied into the song again keeps the shape
// read from it once.
struct MadeLine {
    std::u16string text;
    LineShape shape = LineShape::kPlain;
};

// Makes one line, odd with probability `oddShare` and otherwise an opener or a capitalised word
// with more words after it. The shape is read from the finished text in both cases, not taken from
// the branch that made it.
MadeLine MakeLine(Random& random, double oddShare) {
    MadeLine made;
    // Lines of 2 to 10 words: the opening word and 1 to 9 more.
    const int more = 1 + static_cast<int>(random() % 9);
    if (!Chance(random, oddShare)) {
        made.text = random() % 2 == 0 ? std::u16string(Pick(random, kOpeners))
                                      : Capitalised(Pick(random, kWords));
        AppendWords(random, made.text, more);
        made.shape = ShapeOf(made.text);
        return made;
    }
    // The odd lines, in the proportions they have in the lyrics the program
    // is fed: single-letter first words and one-word lines most, numbers least.
    const unsigned roll = random() % 30;
    // Out of 30 rolls, 5 give a one-word line, 6 a mark in front, 4 an accented opening, 2 a
    // number, 3 a word straight from the vocabulary, 4 a contraction and 6 a one-letter word. The
    // bounds are running totals, so changing one share shifts its neighbour's.
    if (roll < 5) {
        made.text = Pick(random, kOneWordLines);
    } else if (roll < 11) {
        // Five openings, equally likely, put a mark where a letter would stand, and the mark goes
        // into the syllable: "(Love" gives "(L", "...love" gives two dots, and "- Love" gives a
        // dash and a blank. The closing bracket or quote is added after the words so that it ends
        // the line.
        switch (random() % 5) {
            case 0:
                made.text = Pick(random, kQuotedWords);
                AppendWords(random, made.text, more);
                break;
            case 1:
                made.text = u"(" + Capitalised(Pick(random, kWords));
                AppendWords(random, made.text, more);
                made.text += u")";
                break;
            case 2:
                made.text = u"\"" + std::u16string(Pick(random, kOpeners));
                AppendWords(random, made.text, more);
                made.text += u"\"";
                break;
            case 3:
                made.text = u"..." + std::u16string(Pick(random, kWords));
                AppendWords(random, made.text, more);
                break;
            default:
                made.text = u"- " + std::u16string(Pick(random, kOpeners));
                AppendWords(random, made.text, more);
                break;
        }
    } else if (roll < 15) {
        made.text = Pick(random, kAccentedWords);
        AppendWords(random, made.text, more);
    } else if (roll < 17) {
        made.text = Pick(random, kNumbers);
        AppendWords(random, made.text, more);
    } else if (roll < 20) {
        made.text = Pick(random, kWords);
        AppendWords(random, made.text, more);
    } else if (roll < 24) {
        made.text = Pick(random, kContractions);
        AppendWords(random, made.text, more);
    } else {
        made.text = Pick(random, kShortWords);
        AppendWords(random, made.text, more);
    }
    made.shape = ShapeOf(made.text);
    return made;
}

using Syllable = std::array<char, 2>;

// What a singer's file holds for a line: its first two characters, whatever
// they are, and a blank after a line of one character.
Syllable SyllableOf(std::u16string_view line) {
    Syllable syllable = {' ', ' '};
    for (std::size_t k = 0; k < 2 && k < line.size(); ++k) {
        // Every character of the lyrics lies within windows-1252's range
        // shared with Unicode, so a byte is the character itself.
        syllable[k] = static_cast<char>(static_cast<unsigned char>(line[k]));
    }
    return syllable;
}

char RandomLetter(Random& random, bool upper) {
    const char letter = static_cast<char>('a' + random() % 26);
    return upper ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// Bytes above 0x7F are never capitals here, whether plain char is signed or not, so accented
// letters fall through to the caller's other test.
bool IsAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
// Covers ASCII letters and the accented ones of Latin-1; 0xD7 and 0xF7 are left out because they
// are the multiplication and division signs.
bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

// Replaces one of the two characters, chosen evenly, with an ASCII letter that differs by more
// than case. The new letter keeps the case of the old; where the old one is no ASCII letter, the
// first place gets a capital and the second a small letter, so "I" and a blank may become "Ik".
Syllable WrongLetter(Random& random, Syllable syllable) {
    const std::size_t at = random() % 2;
    const char old = syllable[at];
    const bool upper = IsAsciiUpper(old) || (at == 0 && !(old >= 'a' && old <= 'z'));
    char letter = old;
    // Setting bit 0x20 folds ASCII capitals onto small letters, so for an old "L" both "L" and "l"
    // are drawn again. An old blank or accented byte equals no folded letter, and the first draw
    // is kept.
    while ((letter | 0x20) == (old | 0x20)) {
        letter = RandomLetter(random, upper);
    }
    syllable[at] = letter;
    return syllable;
}

// The first two letters of the line's second or third word, as a singer who
// timed the word sung first would type them; none if the line is too short.
std::optional<Syllable> LaterWord(Random& random, std::u16string_view line) {
    // The views point into the caller's line, so they are good only while that line lives, which
    // covers this call.
    std::vector<std::u16string_view> words;
    for (std::size_t start = 0; start < line.size();) {
        std::size_t end = line.find(u' ', start);
        if (end == std::u16string_view::npos) {
            end = line.size();
        }
        // Skips the empty piece between two spaces in a row, so it is not counted as a word.
        if (end > start) {
            words.push_back(line.substr(start, end - start));
        }
        start = end + 1;
    }
    if (words.size() < 2) {
        return std::nullopt;
    }
    // With three words or more, the second or third is taken evenly; with two, the second, and no
    // draw is spent.
    const std::size_t pick = words.size() >= 3 ? 1 + random() % 2 : 1;
    std::u16string letters;
    for (char16_t c : words[pick]) {
        if (IsLetter(c) && letters.size() < 2) {
            letters += c;
        }
    }
    if (letters.empty()) {
        return std::nullopt;
    }
    // Half the time the first letter is made a capital, so the case of the syllable does not tell
    // that the word stood inside the line. A single letter is filled up with a blank by
    // SyllableOf.
    if (random() % 2 == 0) {
        letters = Capitalised(letters);
    }
    return SyllableOf(letters);
}

// A record before it is turned into bytes. `fifths` is the full time since the start and may pass
// kFifthsCount; it is wrapped only when written.
struct Record {
    std::uint32_t fifths = 0;
    Syllable syllable = {' ', ' '};
    RecordTruth truth;
};

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point to a new kind left
// without a name. A value outside the list gives "?".
std::string_view NoiseKindName(NoiseKind kind) {
    switch (kind) {
        case NoiseKind::kClean:
            return "clean";
        case NoiseKind::kWrongLetter:
            return "wrong letter";
        case NoiseKind::kOneLetter:
            return "one letter";
        case NoiseKind::kLaterWord:
            return "later word";
        case NoiseKind::kOtherLine:
            return "other line";
        case NoiseKind::kStray:
            return "stray";
        case NoiseKind::kSwappedRecords:
            return "swapped records";
        case NoiseKind::kSwappedSyllables:
            return "swapped syllables";
    }
    return "?";
}

std::string_view LineShapeName(LineShape shape) {
    switch (shape) {
        case LineShape::kPlain:
            return "plain";
        case LineShape::kContraction:
            return "contraction (I'm)";
        case LineShape::kShortWord:
            return "one-letter word (I know)";
        case LineShape::kPunctuation:
            return "punctuation first";
        case LineShape::kAccented:
            return "accented first";
        case LineShape::kOneWord:
            return "one word";
        case LineShape::kNumber:
            return "number first";
        case LineShape::kLowercase:
            return "lower case first";
        case LineShape::kBlank:
            return "blank";
    }
    return "?";
}

// Makes `lineCount` lines from `seed`. The stages each finish for the whole song before the next
// begins, because the noise of a line needs its neighbours' shapes, and a stray record needs the
// next line's time.
PlacementSong MakePlacementSong(std::size_t lineCount, std::uint32_t seed, const NoiseMix& mix) {
    Random random(seed);

    // The words: verses of new lines, each followed by the chorus, now and
    // then twice; an empty line between stanzas where the mix asks for one.
    std::vector<MadeLine> made;
    std::vector<bool> stanzaStart;
    std::vector<bool> chorus;
    std::vector<MadeLine> chorusLines;
    // Drawn once, before any verse, so every chorus repeats the same four lines and the same
    // syllables recur throughout the song.
    for (int k = 0; k < 4; ++k) {
        chorusLines.push_back(MakeLine(random, mix.oddLineShare));
    }
    // Grows the three lists together, so that one index means the same line in each.
    auto add = [&](MadeLine line, bool starts, bool inChorus) {
        made.push_back(std::move(line));
        stanzaStart.push_back(starts);
        chorus.push_back(inChorus);
    };
    auto startStanza = [&] {
        // No blank line goes before the first stanza. A blank one is not marked as a stanza start;
        // the mark stays on the first line of words, where the pause is added.
        if (!made.empty() && Chance(random, mix.blankLines)) {
            add({u"", LineShape::kBlank}, false, false);
        }
    };
    while (made.size() < lineCount) {
        startStanza();
        const int verse = 4 + static_cast<int>(random() % 5);
        for (int k = 0; k < verse; ++k) {
            add(MakeLine(random, mix.oddLineShare), k == 0, false);
        }
        // When the chorus is sung at all, it comes twice in one case of four. The second draw is
        // made only if the first succeeds.
        const int choruses = !Chance(random, mix.chorus) ? 0 : random() % 4 == 0 ? 2 : 1;
        for (int c = 0; c < choruses; ++c) {
            startStanza();
            for (int k = 0; k < 4; ++k) {
                add(chorusLines[k], k == 0, true);
            }
        }
    }
    // Whole stanzas are added, so the song may run past the count and is cut here, even in
    // mid-stanza. The two flag lists keep their surplus, which is harmless as they are read only
    // below `lineCount`.
    made.resize(lineCount);

    PlacementSong song;
    song.lines.resize(lineCount);
    std::vector<std::uint32_t> fifths(lineCount);
    std::uint32_t now = 10 + static_cast<std::uint32_t>(random() % 31);  // 2 to 8 s
    // Every line ends in CR LF, the last one too. Blank lines also take up time, though they get
    // no record later.
    for (std::size_t k = 0; k < lineCount; ++k) {
        song.text += made[k].text;
        song.text += u"\r\n";
        song.lines[k].shape = made[k].shape;
        song.lines[k].chorus = chorus[k];
        if (k > 0) {
            // 1.6 to 7 seconds a line, and a pause of 5 to 25 seconds before
            // some stanzas, where the band plays alone.
            now += 8 + static_cast<std::uint32_t>(random() % 28);
            if (stanzaStart[k] && random() % 10 < 3) {
                now += 25 + static_cast<std::uint32_t>(random() % 101);
            }
        }
        fifths[k] = now;
    }
    // The test for zero lines comes first because back() on an empty vector is undefined. The
    // margin of 25 covers a stray record after the last line, which lies at most 20 fifths beyond
    // it.
    song.uniqueTimes = lineCount == 0 || fifths.back() + 25 < kFifthsCount;

    // Each line's noise, decided before any record is written, since a swap
    // takes the next line's record along.
    std::vector<NoiseKind> kinds(lineCount, NoiseKind::kClean);
    std::vector<bool> missing(lineCount, false);
    std::vector<bool> taken(lineCount, false);  // the second line of a swap
    for (std::size_t k = 0; k < lineCount; ++k) {
        if (made[k].shape == LineShape::kBlank) {
            missing[k] = true;
            continue;
        }
        // The line before has already set this one's kind, so it makes no roll of its own and
        // cannot start another swap.
        if (taken[k]) {
            continue;
        }
        double roll = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        const std::pair<double, NoiseKind> rates[] = {
            {mix.wrongLetter, NoiseKind::kWrongLetter},
            {mix.oneLetter, NoiseKind::kOneLetter},
            {mix.laterWord, NoiseKind::kLaterWord},
            {mix.otherLine, NoiseKind::kOtherLine},
            {mix.stray, NoiseKind::kStray},
            {mix.swappedRecords, NoiseKind::kSwappedRecords},
            {mix.swappedSyllables, NoiseKind::kSwappedSyllables},
        };
        if (roll < mix.missing) {
            missing[k] = true;
            continue;
        }
        // One roll is measured against the shares laid end to end. With 0.10 missing and 0.05
        // wrong letter, a roll of 0.12 leaves 0.02, which is under 0.05, so the letter is wrong. A
        // roll beyond all the shares stays clean; shares that add up to more than 1 would crowd
        // out the last ones.
        roll -= mix.missing;
        for (const auto& [rate, kind] : rates) {
            if (roll < rate) {
                kinds[k] = kind;
                break;
            }
            roll -= rate;
        }
        const bool swap =
            kinds[k] == NoiseKind::kSwappedRecords || kinds[k] == NoiseKind::kSwappedSyllables;
        if (swap) {
            // A swap needs a line with words right after it; at the end of the song or before a
            // blank line, the line stays clean.
            if (k + 1 < lineCount && made[k + 1].shape != LineShape::kBlank) {
                kinds[k + 1] = kinds[k];
                taken[k + 1] = true;
            } else {
                kinds[k] = NoiseKind::kClean;
            }
        }
    }

    auto lineSyllable = [&](std::size_t k) { return SyllableOf(made[k].text); };
    // A line near `k` whose syllable differs from line k's, if one does.
    auto otherLineSyllable = [&](std::size_t k) {
        const Syllable own = lineSyllable(k);
        Syllable other = own;
        // Tries up to eight times, one to three lines away on either side. A step off the song or
        // onto a blank line uses up a try. If none differs, the line's own syllable is returned,
        // and the caller marks the record clean.
        for (int attempt = 0; attempt < 8 && other == own; ++attempt) {
            const auto distance = static_cast<std::ptrdiff_t>(1 + random() % 3);
            const std::ptrdiff_t to =
                static_cast<std::ptrdiff_t>(k) + (random() % 2 == 0 ? -distance : distance);
            if (to >= 0 && to < static_cast<std::ptrdiff_t>(lineCount) &&
                made[static_cast<std::size_t>(to)].shape != LineShape::kBlank) {
                other = lineSyllable(static_cast<std::size_t>(to));
            }
        }
        return other;
    };
    auto straySyllable = [&](std::size_t k) {
        if (random() % 2 == 0) {
            // Braces evaluate their parts from left to right, so the capital is always drawn
            // first; a plain function call would not promise that order.
            return Syllable{RandomLetter(random, true), RandomLetter(random, false)};
        }
        // Another line's letters: one nearby half the time, any line else.
        for (;;) {
            // This loop ends because only a line with words is given the stray kind, so at least
            // line `k` itself can be found. The draw over the whole song is made on every round,
            // even when a nearby line then replaces it.
            std::size_t to = random() % lineCount;
            if (random() % 2 == 0) {
                const auto distance = static_cast<std::ptrdiff_t>(1 + random() % 5);
                const std::ptrdiff_t near =
                    static_cast<std::ptrdiff_t>(k) + (random() % 2 == 0 ? -distance : distance);
                // Near either end of the song the step is held to the first or last line rather
                // than drawn again.
                to = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
                    near, 0, static_cast<std::ptrdiff_t>(lineCount) - 1));
            }
            if (made[to].shape != LineShape::kBlank) {
                return lineSyllable(to);
            }
        }
    };

    std::vector<Record> records;
    for (std::size_t k = 0; k < lineCount; ++k) {
        if (missing[k]) {
            continue;
        }
        song.lines[k].hasRecord = true;
        Record record;
        record.fifths = fifths[k];
        record.syllable = lineSyllable(k);
        // Lines are counted from 1 in the truth, which leaves 0 free for a record that belongs to
        // no line.
        record.truth.line = static_cast<std::int64_t>(k + 1);
        record.truth.kind = kinds[k];
        switch (kinds[k]) {
            case NoiseKind::kWrongLetter:
                record.syllable = WrongLetter(random, record.syllable);
                break;
            case NoiseKind::kOneLetter:
                record.syllable[1] = ' ';
                break;
            case NoiseKind::kLaterWord:
                if (auto later = LaterWord(random, made[k].text)) {
                    record.syllable = *later;
                } else {
                    // Only the truth is relabelled. `kinds` keeps the planned kind, which below is
                    // asked only about strays and swaps.
                    record.truth.kind = NoiseKind::kClean;
                }
                break;
            case NoiseKind::kOtherLine:
                record.syllable = otherLineSyllable(k);
                if (record.syllable == lineSyllable(k)) {
                    record.truth.kind = NoiseKind::kClean;  // no neighbour differs
                }
                break;
            case NoiseKind::kStray:
                // The line's own record is a good one; the stray is an extra record written after
                // it.
                record.truth.kind = NoiseKind::kClean;
                break;
            default:
                break;
        }
        records.push_back(record);
        if (kinds[k] == NoiseKind::kStray) {
            // A record of no line, somewhere between this line's time and
            // the next one's; the gap is at least eight fifths wide.
            const std::uint32_t next = k + 1 < lineCount ? fifths[k + 1] : fifths[k] + 21;
            Record stray;
            // Strictly between the two times: for lines at 100 and 108 the remainder is 0 to 6 and
            // the stray falls on 101 to 107, sharing neither time. After the last line it falls 1
            // to 20 fifths later.
            stray.fifths =
                fifths[k] + 1 + static_cast<std::uint32_t>(random() % (next - fifths[k] - 1));
            stray.syllable = straySyllable(k);
            stray.truth.line = 0;
            stray.truth.kind = NoiseKind::kStray;
            stray.truth.follows = static_cast<std::int64_t>(k + 1);
            records.push_back(stray);
        }
        // The second line of a swap has just been written: exchange it with
        // the first, whole or by syllable.
        if (taken[k] && records.size() >= 2) {
            // The last two records are the pair: the first line of a swap is never missing, and a
            // swapped line is never followed by a stray.
            Record& first = records[records.size() - 2];
            Record& second = records.back();
            if (kinds[k] == NoiseKind::kSwappedRecords) {
                // The truth moves with its record, so each still names its own line, but the later
                // time now comes first in the file. In the other case times and truth stay put and
                // only the letters change places.
                std::swap(first, second);
            } else {
                std::swap(first.syllable, second.syllable);
            }
        }
    }

    song.records.reserve(records.size());
    song.kas.reserve(4 * records.size() + 4);
    for (Record& record : records) {
        // Times past the range start again from zero. A time of 1,000 fifths is 15 times 64 and 40
        // over, written as bytes 79 and 104; 12,290 wraps to 2 and is written as 64 and 66.
        const std::uint32_t value = record.fifths % kFifthsCount;
        record.truth.fifths = static_cast<std::uint16_t>(value);
        song.kas += static_cast<char>(64 + value / 64);
        song.kas += static_cast<char>(64 + value % 64);
        song.kas += record.syllable[0];
        song.kas += record.syllable[1];
        song.records.push_back(record.truth);
    }
    // The length is given because the text holds zero bytes; without it the string would end after
    // the semicolon.
    song.kas += std::string(";\0\0\0", 4);
    return song;
}

std::u16string DecodeSyllable(std::string_view bytes) {
    std::u16string text;
    for (char byte : bytes) {
        // Going through unsigned char keeps a byte such as 0xC9 at 0xC9; where plain char is
        // signed, a direct cast would give 0xFFC9.
        text += static_cast<char16_t>(static_cast<unsigned char>(byte));
    }
    return text;
}

}  // namespace cantrel::bench
