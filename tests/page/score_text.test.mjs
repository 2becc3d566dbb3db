// The page's reader of the program's score text, against the cases the
// program's writer is held to (tests/page/score_text_cases.json).
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";

import { decodeScores, readSeries, ScoreText } from "../../src/page/browser/data.js";

const { cases } = JSON.parse(fs.readFileSync(new URL("./score_text_cases.json", import.meta.url), "utf8"));

test("the shared cases read back exactly", () => {
  for (const c of cases) {
    const got = decodeScores(c.text, c.scores.length);
    assert.ok(got instanceof Float64Array, c.what);
    // Object.is: exactly the double the text names, and 0 is not -0.
    assert.deepEqual([...got].map((v, i) => Object.is(v, Number(c.scores[i]))), c.scores.map(() => true), c.what);
  }
});

const same = (got, want, what) =>
  assert.deepEqual(
    [...got].map((v, i) => Object.is(v, want[i])),
    [...want].map(() => true),
    what,
  );

test("the shared cases read back exactly from each of their marks", () => {
  for (const c of cases.filter((c) => c.marks)) {
    const marks = JSON.parse(c.marks);
    const want = c.scores.map(Number);
    same(decodeScores(c.text, want.length, marks), want, c.what);
    for (let b = 0; b * c.every < want.length; ++b) {
      const from = b * c.every;
      const to = Math.min(want.length, from + c.every) - 1;
      const got = new ScoreText(c.text, want.length, marks).range(from, to);
      same(got.slice(from, to + 1), want.slice(from, to + 1), `${c.what}, from mark ${b}`);
    }
  }
});

// A second writer, plain and slow, for long series: the text and its marks.
function write(scores, every) {
  const code = (k) => String.fromCharCode(0x21 + k + (0x21 + k >= 0x3c ? 1 : 0));
  let text = "";
  const at = [];
  let [guess, sum, count] = [0, 0, 0];
  scores.forEach((v, i) => {
    const whole = Number.isInteger(v) && Math.abs(v) <= 2 ** 40;
    const d = v - guess;
    const beyond = d >= 45 ? 2 * (d - 45) : 2 * (-46 - d) + 1;
    if (whole && d >= -45 && d < 45) text += code(d + 45);
    else if (whole && beyond < 186) text += code(90 + Math.floor(beyond / 93)) + code(beyond % 93);
    else text += `~${v},`;
    if (whole) {
      sum += v;
      if (++count === 8) [guess, sum, count] = [Math.floor(sum / 8), 0, 0];
    }
    if ((i + 1) % every === 0 || i + 1 === scores.length) at.push(text.length, guess, sum, count);
  });
  return { text, marks: { every, at } };
}

// Warming up with scatter and dips, a level that jumps, and now and then a
// fraction or a huge score.
function longSeries(nums) {
  let seed = 5;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
  return Array.from({ length: nums }, (_, i) => {
    const r = next();
    if (r < 0.01) return 1450.25;
    if (r < 0.02) return 3e30;
    const level = (i >> 9) % 2 ? 3300 : 1450 + Math.round(60 * Math.exp(-i / 2000));
    return level + Math.floor(next() * 41) - 20 - (r > 0.99 ? 150 : 0);
  });
}

test("a long series reads the same from each mark as from the start", () => {
  const scores = longSeries(10000);
  for (const every of [1, 8, 100, 4096, 9999, 10000, 20000]) {
    const { text, marks } = write(scores, every);
    const whole = decodeScores(text, scores.length, marks);
    same(whole, scores, `every ${every}`);
    same(decodeScores(text, scores.length), scores, `every ${every}, without the marks`);
    // Stretch by stretch, each from its own mark, last first.
    const reader = new ScoreText(text, scores.length, marks);
    for (let from = Math.floor((scores.length - 1) / every) * every; from >= 0; from -= every) {
      const to = Math.min(scores.length, from + every) - 1;
      const alone = new ScoreText(text, scores.length, marks).range(from, to);
      same(alone.slice(from, to + 1), whole.slice(from, to + 1), `every ${every}, from ${from} alone`);
      reader.range(from, to);
      assert.equal(reader.complete, from === 0, `every ${every}, from ${from}`);
    }
    same(reader.scores, whole, `every ${every}, last first`);
  }
});

test("a wrong mark is an error", () => {
  const scores = longSeries(1000);
  const { text, marks } = write(scores, 100);
  for (let k = 0; k < 10; ++k) {
    for (let field = 0; field < 4; ++field) {
      for (const by of [-1, 1]) {
        const at = [...marks.at];
        at[4 * k + field] += by;
        const what = `mark ${k}, field ${field}, by ${by}`;
        const reader = () => new ScoreText(text, scores.length, { every: 100, at });
        // Reading the stretch that ends there fails. The one that starts
        // there fails too where the offset is wrong; a wrong state can be
        // lost in a mean that rounds the same, so it shows only once the
        // stretch before is read, as the page soon does.
        assert.throws(() => reader().range(100 * k, 100 * k), /do not read back/, `${what}, before`);
        if (field === 0 && k < 9) {
          assert.throws(() => reader().range(100 * k + 100, 100 * k + 100), /do not read back/, `${what}, after`);
        }
        assert.throws(() => reader().all(), /do not read back/, `${what}, all`);
      }
    }
  }
  const at = marks.at;
  for (const bad of [{ every: 100, at: at.slice(4) }, { every: 0, at }, { every: 100.5, at }, { every: 99, at }]) {
    assert.throws(() => decodeScores(text, scores.length, bad), /do not read back/, JSON.stringify(bad.every));
  }
});

test("a text the program did not write is an error, not wrong scores", () => {
  const cases = [
    { what: "too few scores", text: "OO", nums: 3 },
    { what: "too many", text: "OOO", nums: 2 },
    { what: "a pair cut short", text: "O|", nums: 2 },
    { what: "an unended score text", text: "~1450", nums: 1 },
    { what: "a character outside the code", text: "O<O", nums: 3 },
    { what: "a character outside ASCII", text: "O得", nums: 2 },
  ];
  for (const c of cases) assert.throws(() => decodeScores(c.text, c.nums), /do not read back/, c.what);
});

test("the series reads its scores only when asked, and only where asked", () => {
  let reads = 0;
  const elements = {
    "r15-data": { textContent: '{"nums":3,"mean":1493,"plot":{"width":960}}' },
    "r15-scores": {
      get textContent() {
        reads += 1;
        return "~1501,~1490,~1488,";
      },
    },
  };
  const series = readSeries({ getElementById: (id) => elements[id] });
  assert.equal(series.nums, 3);
  assert.equal(series.loaded, false);
  assert.equal(reads, 0);
  assert.deepEqual([...series.data], [1501, 1490, 1488]);
  assert.deepEqual(series.all, { min: 1488, max: 1501, minIndex: 2, maxIndex: 0 });
  assert.equal(series.index.lo.length, 1);
  assert.equal(series.loaded, true);
  assert.equal(reads, 1);
});

test("a question about a few runs reads only the stretches that hold them", () => {
  const scores = longSeries(1000);
  const { text, marks } = write(scores, 256);
  const elements = {
    "r15-data": { textContent: '{"nums":1000,"mean":1500,"plot":{"width":960}}' },
    "r15-scores": { textContent: text },
    "r15-score-marks": { textContent: JSON.stringify(marks) },
  };
  const series = readSeries({ getElementById: (id) => elements[id] });
  const part = series.range(300, 520);
  same(part.slice(256, 768), scores.slice(256, 768), "the stretches read");
  assert.ok(part.slice(0, 256).every((v) => v === 0) && part.slice(768).every((v) => v === 0), "the others unread");
  assert.equal(series.loaded, false);
  // Then the rest, a stretch at a time.
  let reads = 0;
  while (series.readMore()) reads += 1;
  assert.equal(reads, 2);
  assert.equal(series.loaded, true);
  same(series.data, scores, "all");
  assert.equal(series.readMore(), false);
});
