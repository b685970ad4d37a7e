#!/usr/bin/env python3
"""Writes demo.KAS, the timing list for demo.txt.

A KAS timing record is four bytes: two time bytes holding six bits each,
offset by 64, counting fifths of a second, then two characters of the line
they time. A record starting with ";" ends the list; whatever follows belongs
to the karaoke player and is never read.

The example is deliberately imperfect, as real files are: the record for
"Every sailor knows it's true" is missing (a missed line), and a stray record
"Hm" fits no line at all (an unmatched timing).
"""
from pathlib import Path

HERE = Path(__file__).resolve().parent

# (start time in seconds, syllable). Most syllables are the line's first two
# letters; "se" finds its line through the word "sea".
RECORDS = [
    (12.4, "Mo"), (16.0, "Gu"), (19.6, "Ca"), (23.2, "Ca"),
    (31.0, "La"), (34.6, "Ne"), (38.2, "Ov"), (41.8, "Si"),
    (44.0, "Hm"),
    (49.6, "se"),               (56.8, "Ho"), (60.4, "Iw"),
    (68.2, "Ra"), (71.8, "St"), (75.4, "Wh"), (79.0, "An"),
    (86.8, "Mo"), (90.4, "Gu"), (94.0, "Ca"), (97.6, "Ho"),
]


def record(seconds: float, syllable: str) -> bytes:
    fifths = round(seconds * 5)
    return bytes([64 + fifths // 64, 64 + fifths % 64]) + syllable.encode("cp1252")


def main() -> None:
    data = b"".join(record(t, s) for t, s in RECORDS)
    data += b";\x00\x00\x00" + b"player data after the timing list is never read"
    (HERE / "demo.KAS").write_bytes(data)


if __name__ == "__main__":
    main()
