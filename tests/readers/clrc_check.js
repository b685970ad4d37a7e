// Reads an LRC file with clrc, an LRC parser for JavaScript players, and
// checks that every line that starts with a time tag came back as a lyric
// with that time and those words. Exit 1 with the first difference.
const fs = require("fs");
const { parse } = require("clrc");

const [, , file] = process.argv;
const text = fs.readFileSync(file, "utf8");
const parsed = parse(text).filter((line) => line.type === "lyric");
const expected = [];
for (const raw of text.split(/\r?\n/)) {
    const m = /^\[(\d+):(\d\d)\.(\d\d)\](.*)$/.exec(raw);
    if (m) {
        const ms = (Number(m[1]) * 60 + Number(m[2])) * 1000 + Number(m[3]) * 10;
        expected.push({ ms, content: m[4] });
    }
}
if (expected.length === 0) {
    console.log(`${file}: no tagged line to compare`);
    process.exit(1);
}
if (parsed.length !== expected.length) {
    console.log(`${file}: clrc read ${parsed.length} timed lines of ${expected.length}`);
    process.exit(1);
}
expected.forEach((want, k) => {
    const got = parsed[k];
    if (got.startMillisecond !== want.ms || got.content !== want.content) {
        console.log(`${file}: line ${k + 1}: clrc read ${got.startMillisecond} ms "${got.content}"`);
        process.exit(1);
    }
});
console.log(`${file}: clrc read all ${expected.length} timed lines`);
