// The page's reader of the program's score text, against the cases the
// program's writer is held to (tests/report/score_text_cases.json).
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";

import { decodeScores, readSeries } from "../../src/report/page/data.js";

const { cases } = JSON.parse(fs.readFileSync(new URL("../report/score_text_cases.json", import.meta.url), "utf8"));

test("the shared cases read back exactly", () => {
  for (const c of cases) {
    const got = decodeScores(c.text, c.scores.length);
    assert.ok(got instanceof Float64Array, c.what);
    // Object.is: exactly the double the text names, and 0 is not -0.
    assert.deepEqual([...got].map((v, i) => Object.is(v, Number(c.scores[i]))), c.scores.map(() => true), c.what);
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

test("the series reads its scores only when asked", () => {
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
