#!/usr/bin/env python3
"""Outside-in cross-check of unmatched-timing placement.

This script makes its own noisy karaoke songs with a known truth for every
timing record, runs the built command line program on each of them exactly as
a user would, and scores the placements it suggests.  It deliberately shares
no code with the program or with the C++ benchmarks: the song model below is
written from what real karaoke files look like, so that a blind spot shared by
the program and its own test songs has a chance to show up here.

    python3 bench/placement_crosscheck.py --songs 2000 --seed 1
    python3 bench/placement_crosscheck.py --songs 2000 --seed 1 --heavy
    python3 bench/placement_crosscheck.py --songs 2000 --matrix
    python3 bench/placement_crosscheck.py --show 17          # one song by hand

Headline figures count "sure" placements only:
  precision  sure placements that sit on the line their record times
  recall     unmatched timings of a real line that got a sure placement there
  stray rate unmatched stray records (they time no line) that got placed sure
Standard library only; scratch files go under /tmp/crosscheck/.
"""

import argparse
import collections
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time

DEFAULT_CLI = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                           os.pardir, "build-bench", "bin", "cantrel-cli")
SCRATCH = "/tmp/crosscheck"
MAX_FIFTHS = 12288          # the two time bytes hold 64 * 64 fifths of a second
END_MARK = b";\0\0\0"

# Per-line noise rate of each kind.  Moderate is what a careless but honest
# timing file looks like; heavy doubles every kind to stress the placement.
MODERATE_RATE = 0.02
HEAVY_RATE = 0.04

LINE_KINDS = ("wrong_letter", "one_letter", "later_word", "other_line",
              "missing", "swap_order", "swap_syllables")
ALL_KINDS = ("clean",) + LINE_KINDS + ("stray_random", "stray_copy")

# --------------------------------------------------------------------------
# Lyrics model
# --------------------------------------------------------------------------

# First words of lines, weighted roughly like pop lyrics: "I" and "You" lead by
# far, then the conjunctions and the usual contractions.
STARTERS = [
    ("I", 12), ("You", 8), ("And", 6), ("The", 5), ("I'm", 4), ("But", 4),
    ("So", 4), ("Oh", 4), ("When", 3), ("Don't", 3), ("We", 3), ("My", 3),
    ("It's", 2), ("If", 2), ("All", 2), ("In", 2), ("Baby", 2), ("Now", 2),
    ("Just", 2), ("There's", 1), ("She", 2), ("He", 1), ("They", 1),
    ("Tell", 1), ("Let", 1), ("Come", 1), ("Every", 1), ("No", 1),
    ("What", 1), ("Where", 1), ("Why", 1), ("Love", 1), ("Yeah", 1),
    ("Can't", 1), ("Won't", 1), ("I'll", 2), ("I've", 1), ("You're", 2),
    ("Maybe", 1), ("Hold", 1), ("Take", 1), ("Give", 1), ("Cause", 1),
    ("Is", 1), ("Do", 1), ("Never", 1), ("Tonight", 1), ("Here", 1),
    ("This", 1), ("That", 1), ("Say", 1), ("Look", 1), ("Girl", 1),
]

WORDS = """
love heart night day time world eyes fire rain light dream life way home
baby girl boy sky sun moon star stars road soul mind hand hands door friend
know feel want need see say take make give hold keep break fall run
stay leave go come find lose touch believe remember forget dance sing cry
tonight forever again away alone together inside outside down up over
never always still only just really maybe everything nothing something
you me we us they them your my our their her his it this that these those
the a an and but or so if when then now here there where why how what
can can't won't don't will would could should must gonna wanna gotta
in on at by for from with without into through under over about
little long cold warm bright dark wild free lost young old true blue
better last first same other whole every all some no more
""".split()

PAREN_WORDS = ["Oh", "Yeah", "Hey", "Ooh", "Whoa", "Na", "La", "Baby"]
QUOTE_WORDS = ["Stop", "Stay", "Baby", "Never", "Goodbye", "Darling", "Hello", "Run"]
APOSTROPHE_WORDS = ["'Cause", "'Til", "'Round", "'Bout", "'Em"]
NUMBER_WORDS = ["19", "2", "100", "24", "7", "99", "3", "1999", "45"]
ACCENT_WORDS = ["Élan", "Über", "Ésta", "Ángel", "Éclair", "Ñoño", "Émile",
                "Ünd", "Étoile", "Óscar", "Ça", "Äpfel"]
LOWER_WORDS = ["and", "to", "the", "or", "but", "in", "with", "cause", "that"]


def weighted_choice(rng, pairs):
    total = sum(w for _, w in pairs)
    r = rng.uniform(0, total)
    for item, weight in pairs:
        r -= weight
        if r <= 0:
            return item
    return pairs[-1][0]


def body_words(rng, low, high):
    return [rng.choice(WORDS) for _ in range(rng.randint(low, high))]


def odd_start_line(rng):
    """A line whose start is not a plain capitalised word.

    Real lyric files are full of these: backing vocals in parentheses, quoted
    speech, elided words, numbers, foreign names and lines that carry on the
    previous sentence in lowercase.  Each of them puts something other than
    two ASCII letters in a record's syllable.
    """
    form = rng.choice(["paren", "quote", "apostrophe", "ellipsis", "number",
                       "accent", "lower"])
    rest = " ".join(body_words(rng, 2, 6))
    if form == "paren":
        inner = rng.choice(PAREN_WORDS)
        tail = rng.choice(["yeah", "oh", "baby", "no", "hey"])
        if rng.random() < 0.5:
            return "(%s %s)" % (inner, tail)          # a backing line on its own
        return "(%s %s) %s" % (inner, tail, rest)
    if form == "quote":
        return '"%s," %s' % (rng.choice(QUOTE_WORDS), rest)
    if form == "apostrophe":
        return "%s %s" % (rng.choice(APOSTROPHE_WORDS), rest)
    if form == "ellipsis":
        return "...%s %s" % (rng.choice(LOWER_WORDS), rest)
    if form == "number":
        return "%s %s" % (rng.choice(NUMBER_WORDS), rest)
    if form == "accent":
        return "%s %s" % (rng.choice(ACCENT_WORDS), rest)
    return "%s %s" % (rng.choice(LOWER_WORDS), rest)


def ordinary_line(rng):
    words = [weighted_choice(rng, STARTERS)] + body_words(rng, 2, 7)
    line = " ".join(words)
    ending = rng.random()
    if ending < 0.10:
        line += ","
    elif ending < 0.15:
        line += " (yeah)"
    elif ending < 0.19:
        line += "!"
    return line


def new_line(rng, odd_start_rate):
    if rng.random() < odd_start_rate:
        return odd_start_line(rng)
    return ordinary_line(rng)


def new_section(rng, size, odd_start_rate, hook_repeat):
    lines = [new_line(rng, odd_start_rate) for _ in range(size)]
    # Many choruses sing their hook twice inside the section itself.
    if hook_repeat and size >= 4 and rng.random() < 0.4:
        lines[2] = lines[0]
    return lines


def make_lyrics(rng, chorus_repeats, odd_start_rate):
    """A list of sections, each a list of lines, 20 to 120 lines in all.

    The common pop shape: verse and chorus in turn, now and then a bridge, and
    the chorus sung twice at the end.  Long songs simply have more verses, as
    ballads and raps do.  With chorus_repeats the chorus (with its pre-chorus)
    comes back word for word; without it every section is new text, so lines
    are (almost always) unique and only the noise can mislead.
    """
    target = rng.randint(20, 120)
    chorus = new_section(rng, rng.randint(4, 6), odd_start_rate, chorus_repeats)
    pre = new_section(rng, 2, odd_start_rate, False) if rng.random() < 0.5 else []
    chorus_size = len(pre) + len(chorus)

    def chorus_section():
        if chorus_repeats:
            return pre + chorus
        return new_section(rng, chorus_size, odd_start_rate, False)

    sections = []
    count = 0
    while count + 2 * chorus_size < target:
        verse = new_section(rng, rng.randint(4, 8), odd_start_rate, False)
        sections += [verse, chorus_section()]
        if rng.random() < 0.25:
            sections.append(new_section(rng, rng.randint(2, 4), odd_start_rate, False))
        count = sum(len(section) for section in sections)
    sections += [chorus_section(), chorus_section()]
    cut = []
    count = 0
    for section in sections:
        if count >= target:
            break
        cut.append(section[:target - count])
        count += len(cut[-1])
    if count < target:                      # a short tail: one more verse
        cut.append(new_section(rng, target - count, odd_start_rate, False))
    return cut


# --------------------------------------------------------------------------
# Timing model and noise
# --------------------------------------------------------------------------

def tag_of(fifths):
    hundredths = fifths * 20
    minutes, rest = divmod(hundredths, 6000)
    return "[%02d:%02d.%02d]" % (minutes, rest // 100, rest % 100)


def syllable_as_written(text):
    """The two characters a clean record carries: the line's start as it stands,
    blank and punctuation included ("I " for "I know", "(O" for "(Oh yeah)")."""
    return (text + "  ")[:2]


def syllable_letters(text):
    """The other habit of timing files: the first two letters or digits of the
    line, skipping blanks and punctuation ("Ik" for "I know", "Oh" for "(Oh")."""
    chars = [c for c in text if c.isalnum()][:2]
    return ("".join(chars) + "  ")[:2]


SYLLABLE_STYLES = {"as-written": syllable_as_written, "letters": syllable_letters}


def other_letter(rng, ch):
    letters = "abcdefghijklmnopqrstuvwxyz"
    pool = letters.upper() if ch.isupper() else letters
    return rng.choice([c for c in pool if c != ch])


def line_times(rng, sections):
    """Rising start times in fifths: 1.5 to 7 s per line, pauses between parts."""
    times = []
    t = rng.randint(25, 125)                  # 5 to 25 s of intro
    for s_index, section in enumerate(sections):
        if s_index > 0 and rng.random() < 0.45:
            t += rng.randint(40, 150)         # 8 to 30 s instrumental break
        for _ in section:
            times.append(t)
            t += rng.randint(8, 35)
    return times


class Record:
    __slots__ = ("time", "syl", "truth", "kind")

    def __init__(self, time_, syl, truth, kind="clean"):
        self.time = time_
        self.syl = syl
        self.truth = truth          # 1-based line the record times, None = stray
        self.kind = kind

    def key(self):
        return tag_of(self.time) + self.syl


def add_line_noise(rng, lines, records, rate, syllable_of, enabled):
    """At most one kind of noise per line; a swap also claims the next line.

    A record keeps the line its time belongs to as its truth whatever letters it
    ends up carrying: the tag is what a user keeps, so the right answer for a
    placement is the line sung at that moment.  Noise that leaves the record
    byte for byte unchanged (another line starting the same way, a one-letter
    word already followed by a blank) is not counted as noise.
    """
    n = len(records)
    taken = [False] * n
    drop = set()
    for i in range(n):
        if taken[i]:
            continue
        roll = rng.random()
        kind = None
        for k_index, name in enumerate(LINE_KINDS):
            if roll < rate * (k_index + 1):
                kind = name
                break
        # A switched-off kind still takes its slot of the roll, so the other
        # kinds keep their rates and the songs stay comparable.
        if kind is None or kind not in enabled:
            continue
        rec = records[i]
        text = lines[i]
        if kind == "wrong_letter":
            pos = rng.randrange(2)
            chars = list(rec.syl)
            chars[pos] = other_letter(rng, chars[pos])
            new = "".join(chars)
        elif kind == "one_letter":
            new = rec.syl[0] + " "
        elif kind == "later_word":
            words = text.split()
            if len(words) < 2:
                continue
            new = syllable_of(words[rng.randint(1, min(3, len(words) - 1))])
        elif kind == "other_line":
            choices = [j for d in (1, 2, 3) for j in (i - d, i + d) if 0 <= j < n]
            new = syllable_of(lines[rng.choice(choices)])
        elif kind == "missing":
            drop.add(i)
            taken[i] = True
            continue
        elif kind in ("swap_order", "swap_syllables"):
            if i + 1 >= n or taken[i + 1] or records[i + 1].syl == rec.syl:
                continue
            nxt = records[i + 1]
            if kind == "swap_syllables":
                rec.syl, nxt.syl = nxt.syl, rec.syl
            rec.kind = nxt.kind = kind
            taken[i] = taken[i + 1] = True
            continue
        if new == rec.syl:
            continue
        rec.syl = new
        rec.kind = kind
        taken[i] = True

    # Swapped order: the two records change places in the file, each keeping
    # its own time, so the file's times run backwards once.
    ordered = []
    i = 0
    while i < n:
        if records[i].kind == "swap_order" and i + 1 < n and records[i + 1].kind == "swap_order":
            ordered.extend([records[i + 1], records[i]])
            i += 2
            continue
        ordered.append(records[i])
        i += 1
    return [r for r in ordered if (r.truth - 1) not in drop], len(drop)


def add_strays(rng, lines, records, rate, syllable_of):
    """Extra records of no line, between two neighbouring records.

    Half carry random letters (a slip of the keyboard), half a nearby line's
    letters (a line timed twice, or timed early), which is the harder case.
    """
    out = []
    for i, rec in enumerate(records):
        out.append(rec)
        if i + 1 >= len(records) or rng.random() >= rate:
            continue
        low, high = sorted((rec.time, records[i + 1].time))
        if high - low < 2:
            continue
        t = rng.randint(low + 1, high - 1)
        if rng.random() < 0.5:
            syl = rng.choice("ABCDEFGHIJKLMNOPRSTUWY") + rng.choice("aeiouhrlnt")
            kind = "stray_random"
        else:
            near = (rec.truth or 1) - 1 + rng.randint(-2, 3)
            near = min(max(near, 0), len(lines) - 1)
            syl = syllable_of(lines[near])
            kind = "stray_copy"
        out.append(Record(t, syl, None, kind))
    return out


def make_unique(records):
    """No two records may share time and syllable, or an unmatched timing
    could not be traced back to one record.  Nudge later ones by a fifth."""
    seen = set()
    for rec in records:
        while (rec.time, rec.syl) in seen:
            rec.time += 1
        seen.add((rec.time, rec.syl))


class Song:
    def __init__(self, sections, blank_lines, records, missing):
        self.sections = sections
        self.lines = [line for section in sections for line in section]
        self.blank_lines = blank_lines
        self.records = records
        self.missing = missing

    def text_bytes(self):
        out = []
        for s_index, section in enumerate(self.sections):
            if s_index > 0 and self.blank_lines:
                out.append("")
            out.extend(section)
        return "".join(line + "\r\n" for line in out).encode("cp1252")

    def kas_bytes(self):
        chunks = []
        for rec in self.records:
            assert 0 <= rec.time < MAX_FIFTHS
            chunks.append(bytes([64 + rec.time // 64, 64 + rec.time % 64]))
            chunks.append(rec.syl.encode("cp1252"))
        chunks.append(END_MARK)
        return b"".join(chunks)

    def truth_json(self):
        return {"lines": self.lines,
                "records": [{"tag": tag_of(r.time), "fifths": r.time, "syllable": r.syl,
                             "line": r.truth, "kind": r.kind} for r in self.records]}


def make_song(seed, index, opts):
    # Lyrics and noise come from separate streams so that the same seed gives
    # the same lyrics whatever the noise rate.
    lyric_rng = random.Random("%s:%d:lyrics:%s" % (seed, index, opts.chorus))
    noise_rng = random.Random("%s:%d:noise:%s:%s" % (seed, index, opts.chorus, opts.rate))
    odd_start_rate = 0.0 if opts.plain_starts else 0.10
    sections = make_lyrics(lyric_rng, opts.chorus, odd_start_rate)
    blank_lines = opts.blank_lines and lyric_rng.random() < 0.5
    lines = [line for section in sections for line in section]
    times = line_times(lyric_rng, sections)
    syllable_of = SYLLABLE_STYLES[opts.syllables]
    records = [Record(t, syllable_of(text), i + 1) for i, (t, text) in enumerate(zip(times, lines))]
    missing = 0
    if opts.rate > 0:
        enabled = set(ALL_KINDS) - opts.without
        records, missing = add_line_noise(noise_rng, lines, records, opts.rate, syllable_of, enabled)
        if "stray" not in opts.without:
            records = add_strays(noise_rng, lines, records, opts.rate, syllable_of)
    make_unique(records)
    return Song(sections, blank_lines, records, missing)


# --------------------------------------------------------------------------
# Running the program and scoring
# --------------------------------------------------------------------------

def song_paths(work_dir, index):
    base = os.path.join(work_dir, "song%05d" % index)
    return base + ".KAS", base + ".txt", base + ".truth.json"


def write_song(song, work_dir, index):
    kas, txt, truth = song_paths(work_dir, index)
    with open(txt, "wb") as f:
        f.write(song.text_bytes())
    with open(kas, "wb") as f:
        f.write(song.kas_bytes())
    with open(truth, "w", encoding="utf-8") as f:
        json.dump(song.truth_json(), f, ensure_ascii=False, indent=1)
    return kas


def run_cli(cli, kas):
    cmd = [cli, "tag", "--json", "--place-unmatched=maybe", kas]
    try:
        proc = subprocess.run(cmd, capture_output=True, timeout=60)
    except subprocess.TimeoutExpired:
        return None, "timed out after 60 s"
    if proc.returncode != 0:
        return None, "exit code %d: %s" % (proc.returncode,
                                           proc.stderr.decode("utf-8", "replace").strip()[:300])
    try:
        return json.loads(proc.stdout.decode("utf-8")), None
    except (UnicodeDecodeError, ValueError) as err:
        return None, "malformed JSON: %s" % err


def empty_tally():
    return collections.Counter()


def score_song(song, data):
    """Counts for one song, plus a list of oddities in the program's output."""
    tally = empty_tally()
    by_kind = collections.defaultdict(collections.Counter)
    odd = []
    by_key = {r.key(): r for r in song.records}
    n_lines = len(song.lines)

    tally["songs"] += 1
    tally["lines"] += n_lines
    tally["records"] += len(song.records)
    tally["stray_records"] += sum(1 for r in song.records if r.truth is None)
    tally["missing_records"] += song.missing
    for r in song.records:
        by_kind[r.kind]["records"] += 1

    if data.get("lines") != n_lines:
        odd.append("JSON lines=%r but the lyrics have %d lines" % (data.get("lines"), n_lines))

    unmatched = set()
    for entry in data.get("unmatched", []):
        if not isinstance(entry, str) or len(entry) < 11:
            odd.append("unreadable unmatched entry %r" % (entry,))
            continue
        if entry not in by_key:
            odd.append("unmatched %r is no record of the file" % entry)
            continue
        unmatched.add(entry)

    placed = {}
    for p in data.get("placed", []):
        try:
            key = p["tag"] + p["syllable"]
            line = p["line"]
            conf = p["confidence"]
        except (KeyError, TypeError):
            odd.append("malformed placement %r" % (p,))
            continue
        if conf not in ("sure", "maybe"):
            odd.append("placement with confidence %r" % conf)
            continue
        if not isinstance(line, int) or not 1 <= line <= n_lines:
            odd.append("placement %s on line %r, outside 1..%d" % (key, line, n_lines))
            continue
        if key not in unmatched:
            odd.append("placement %s is for no unmatched timing" % key)
            continue
        if key in placed and placed[key] != (line, conf):
            odd.append("timing %s placed twice: %r and %r" % (key, placed[key], (line, conf)))
            continue
        placed[key] = (line, conf)

    for key in unmatched:
        rec = by_key[key]
        kind = by_kind[rec.kind]
        tally["unmatched"] += 1
        kind["unmatched"] += 1
        line, conf = placed.get(key, (None, None))
        right = line is not None and line == rec.truth
        if rec.truth is None:
            tally["unmatched_stray"] += 1
            if conf == "sure":
                tally["stray_sure"] += 1
            elif conf == "maybe":
                tally["stray_maybe"] += 1
        else:
            tally["unmatched_lined"] += 1
            if conf == "sure" and right:
                tally["lined_sure_right"] += 1
        if conf == "sure":
            tally["sure"] += 1
            tally["sure_right"] += right
            kind["sure_right" if right else "sure_wrong"] += 1
        elif conf == "maybe":
            tally["maybe"] += 1
            tally["maybe_right"] += right
            kind["maybe_right" if right else "maybe_wrong"] += 1
    check_matched_tags(song, data, unmatched, by_key, tally, by_kind, odd)
    tally["oddities"] += len(odd)
    return tally, by_kind, odd


TAG_RUN = re.compile(r"^((?:\[\d\d:\d\d\.\d\d\])+)")


def tagged_lines(text):
    """{tag: [1-based lines carrying it]} from the program's tagged text."""
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    where = collections.defaultdict(list)
    for number, line in enumerate(lines, 1):
        head = TAG_RUN.match(line)
        if head:
            for i in range(0, len(head.group(1)), 10):
                where[head.group(1)[i:i + 10]].append(number)
    return len(lines), where


def check_matched_tags(song, data, unmatched, by_key, tally, by_kind, odd):
    """Placement starts from what the matcher already did, so a wrong match
    upstream can drag a placement along.  Count records the matcher took and
    whether their tag sits on the line they time (tags shared by two records
    are left out: the text alone cannot tell them apart)."""
    text = data.get("text")
    if not isinstance(text, str):
        odd.append("no tagged text in the JSON")
        return
    count, where = tagged_lines(text)
    if count != len(song.lines):
        odd.append("tagged text has %d lines, lyrics have %d" % (count, len(song.lines)))
    owners = collections.Counter(tag_of(r.time) for r in song.records)
    for key, rec in by_key.items():
        if key in unmatched:
            continue
        tag = tag_of(rec.time)
        tally["matched"] += 1
        by_kind[rec.kind]["matched"] += 1
        if owners[tag] > 1:
            continue
        lines = where.get(tag, [])
        if rec.truth is None or any(n != rec.truth for n in lines) or not lines:
            tally["matched_wrong"] += 1
            by_kind[rec.kind]["matched_wrong"] += 1


def keep_oddity(work_dir, index, label, odd):
    dest = os.path.join(SCRATCH, "oddities")
    os.makedirs(dest, exist_ok=True)
    stem = "%s-song%05d" % (label, index)
    for src, ext in zip(song_paths(work_dir, index), (".KAS", ".txt", ".truth.json")):
        shutil.copyfile(src, os.path.join(dest, stem + ext))
    with open(os.path.join(dest, stem + ".oddities.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(odd) + "\n")
    return os.path.join(dest, stem + ".KAS")


def run_one(index, opts, work_dir, label):
    song = make_song(opts.seed, index, opts)
    kas = write_song(song, work_dir, index)
    data, error = run_cli(opts.cli, kas)
    if error:
        tally = empty_tally()
        tally["songs"] += 1
        tally["failed"] += 1
        tally["oddities"] += 1
        odd, by_kind = [error], {}
    else:
        tally, by_kind, odd = score_song(song, data)
    kept = keep_oddity(work_dir, index, label, odd) if odd else None
    if not opts.keep:
        for path in song_paths(work_dir, index):
            os.remove(path)
    return tally, by_kind, odd, kept


def run_setting(opts, label):
    work_dir = os.path.join(SCRATCH, label)
    os.makedirs(work_dir, exist_ok=True)
    total = empty_tally()
    kinds = collections.defaultdict(collections.Counter)
    oddities = []
    started = time.time()
    with concurrent.futures.ThreadPoolExecutor(max_workers=opts.jobs) as pool:
        results = pool.map(lambda i: run_one(i, opts, work_dir, label), range(opts.songs))
        for index, (tally, by_kind, odd, kept) in enumerate(results):
            total.update(tally)
            for kind, counts in by_kind.items():
                kinds[kind].update(counts)
            for line in odd:
                oddities.append((index, kept, line))
    total["seconds"] = time.time() - started
    return total, kinds, oddities


def pct(num, den):
    return "%6.2f%%" % (100.0 * num / den) if den else "    n/a"


def print_table(rows):
    width = max([len("setting")] + [len(label) for label, _ in rows])
    print()
    print("%-*s %6s %6s %7s %6s %6s | %6s %8s %6s %8s %6s %8s | %6s %8s | %4s" % (
        width, "setting", "songs", "lines", "records", "strays", "unmtch",
        "sure", "precis.", "lined", "recall", "strayU", "strayS",
        "maybe", "precis.", "odd"))
    for label, t in rows:
        print("%-*s %6d %6d %7d %6d %6d | %6d %8s %6d %8s %6d %8s | %6d %8s | %4d" % (
            width, label, t["songs"], t["lines"], t["records"], t["stray_records"], t["unmatched"],
            t["sure"], pct(t["sure_right"], t["sure"]),
            t["unmatched_lined"], pct(t["lined_sure_right"], t["unmatched_lined"]),
            t["unmatched_stray"], pct(t["stray_sure"], t["unmatched_stray"]),
            t["maybe"], pct(t["maybe_right"], t["maybe"]), t["oddities"]))
    print("goals: sure precision >= 98%, recall >= 80%, stray placed sure <= 1%")
    print("(recall: of 'lined' = unmatched timings of a real line; strayU = unmatched strays,"
          " strayS = share of them placed sure)")
    for label, t in rows:
        verdict = []
        verdict.append("precision %s" % ("ok" if t["sure"] and t["sure_right"] >= 0.98 * t["sure"] else "MISSED"))
        verdict.append("recall %s" % ("ok" if t["unmatched_lined"] and
                                       t["lined_sure_right"] >= 0.80 * t["unmatched_lined"] else "MISSED"))
        verdict.append("stray %s" % ("n/a" if not t["unmatched_stray"] else
                                      "ok" if t["stray_sure"] <= 0.01 * t["unmatched_stray"] else "MISSED"))
        print("  %-*s %s   (%.1f s, %d missing records, %d failed runs;"
              " matcher put %d of %d matched records on a line they do not time)" % (
                  width, label, ", ".join(verdict), t["seconds"], t["missing_records"], t["failed"],
                  t["matched_wrong"], t["matched"]))


def print_kinds(label, kinds):
    print()
    print("by noise kind, %s (unmatched = distinct unmatched timings of that kind)" % label)
    print("  %-15s %8s %8s %9s | %9s %9s %9s %9s %9s" % (
        "kind", "records", "matched", "match bad", "unmatched", "sure ok", "sure bad",
        "maybe ok", "maybe bad"))
    for kind in ALL_KINDS:
        c = kinds.get(kind)
        if not c:
            continue
        print("  %-15s %8d %8d %9d | %9d %9d %9d %9d %9d" % (
            kind, c["records"], c["matched"], c["matched_wrong"], c["unmatched"],
            c["sure_right"], c["sure_wrong"], c["maybe_right"], c["maybe_wrong"]))


def setting_label(opts):
    name = "noise-off" if opts.rate == 0 else ("heavy" if opts.heavy else "moderate")
    if opts.rate not in (0, MODERATE_RATE, HEAVY_RATE):
        name = "rate%g" % opts.rate
    name = "%s-%s" % (name, "chorus" if opts.chorus else "nochorus")
    if opts.syllables != "as-written":
        name += "-" + opts.syllables
    if opts.without and opts.rate:
        name += "-without-" + "+".join(sorted(opts.without))
    return name


def show_song(opts):
    """Print one song, its records with their truth, and what the program said,
    so a placement counted right can be checked against the lyrics by eye."""
    work_dir = os.path.join(SCRATCH, "show")
    os.makedirs(work_dir, exist_ok=True)
    song = make_song(opts.seed, opts.show, opts)
    kas = write_song(song, work_dir, opts.show)
    print("files: %s (+ .txt, .truth.json)" % kas)
    print("lines (numbered as the program counts them, blank lines left out):")
    for n, line in enumerate(song.lines, 1):
        print("  %3d  %s" % (n, line))
    print("records in file order:")
    for r in song.records:
        print("  %s %-4r line %-5s %s" % (tag_of(r.time), r.syl,
                                          r.truth if r.truth else "stray", r.kind))
    data, error = run_cli(opts.cli, kas)
    if error:
        print("program failed:", error)
        return
    by_key = {r.key(): r for r in song.records}
    print("unmatched:", data["unmatched"])
    print("placed:")
    for p in data["placed"]:
        rec = by_key.get(p["tag"] + p["syllable"])
        truth = rec.truth if rec else "?"
        verdict = "right" if rec and rec.truth == p["line"] else "WRONG"
        print("  %s%-3r -> line %3d %-5s (truth %s, %s) %s | %s" % (
            p["tag"], p["syllable"], p["line"], p["confidence"], truth,
            rec.kind if rec else "?", verdict, song.lines[p["line"] - 1]))
    print("tagged text:")
    for n, line in enumerate(data["text"].split("\r\n")[:-1], 1):
        print("  %3d  %s" % (n, line))
    _, _, odd = score_song(song, data)
    for line in odd:
        print("ODDITY:", line)


def parse_args(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--songs", type=int, default=500)
    ap.add_argument("--seed", default="1")
    ap.add_argument("--heavy", action="store_true", help="double every noise rate")
    ap.add_argument("--rate", type=float, default=None,
                    help="per-line rate of each noise kind (default %g, %g with --heavy)"
                    % (MODERATE_RATE, HEAVY_RATE))
    ap.add_argument("--without", default="", metavar="KIND,...",
                    help="switch off these noise kinds: " + ",".join(LINE_KINDS + ("stray",)))
    ap.add_argument("--noise-off", action="store_true", help="clean songs, to check the scorer")
    ap.add_argument("--chorus", dest="chorus", action="store_true", default=True,
                    help="choruses repeat word for word (default)")
    ap.add_argument("--no-chorus", dest="chorus", action="store_false")
    ap.add_argument("--plain-starts", action="store_true",
                    help="no lines starting with quotes, digits, accents, lowercase")
    ap.add_argument("--syllables", choices=sorted(SYLLABLE_STYLES), default="as-written",
                    help="how a clean record spells its line's start (default as-written)")
    ap.add_argument("--no-blank-lines", dest="blank_lines", action="store_false", default=True,
                    help="never put blank lines between sections")
    ap.add_argument("--matrix", action="store_true",
                    help="run moderate and heavy, each with and without chorus repeats")
    ap.add_argument("--keep", action="store_true", help="keep every song under /tmp/crosscheck/")
    ap.add_argument("--show", type=int, default=None, metavar="INDEX",
                    help="print one song, its records and the program's placements")
    ap.add_argument("--jobs", type=int, default=2 * (os.cpu_count() or 2))
    ap.add_argument("--cli", default=os.path.normpath(DEFAULT_CLI))
    opts = ap.parse_args(argv)
    if opts.rate is None:
        opts.rate = HEAVY_RATE if opts.heavy else MODERATE_RATE
    if opts.noise_off:
        opts.rate = 0.0
    opts.without = set(k for k in opts.without.split(",") if k)
    unknown = opts.without - set(LINE_KINDS + ("stray",))
    if unknown:
        ap.error("unknown noise kind(s): " + ", ".join(sorted(unknown)))
    return opts


def main(argv):
    opts = parse_args(argv)
    if not os.access(opts.cli, os.X_OK):
        sys.exit("cannot run %s" % opts.cli)
    if opts.show is not None:
        show_song(opts)
        return 0
    if opts.matrix:
        levels = (False,) if opts.noise_off else (False, True)
        settings = [(heavy, chorus) for heavy in levels for chorus in (True, False)]
    else:
        settings = [(opts.heavy, opts.chorus)]
    rows, details, all_odd = [], [], []
    for heavy, chorus in settings:
        if opts.matrix:
            opts.heavy, opts.chorus = heavy, chorus
            if not opts.noise_off:
                opts.rate = HEAVY_RATE if heavy else MODERATE_RATE
        label = setting_label(opts)
        print("running %s: %d songs, seed %s, rate %g per kind ..." % (
            label, opts.songs, opts.seed, opts.rate), flush=True)
        total, kinds, odd = run_setting(opts, label)
        rows.append((label, total))
        details.append((label, kinds))
        all_odd.extend((label,) + o for o in odd)
    print_table(rows)
    for label, kinds in details:
        print_kinds(label, kinds)
    if all_odd:
        print()
        print("oddities (%d; songs kept under %s/oddities):" % (len(all_odd), SCRATCH))
        for label, index, kept, line in all_odd[:40]:
            print("  %s song %d: %s  [%s]" % (label, index, line, kept))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
