// The page's script against tests/page/chart_cases.json: the numbers of the
// data object and the rules it shares with the program (also read by the
// C++ tests), and its own layout rules.
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";

import { boundAxis, niceStep, runAxis } from "../../src/page/browser/axes.js";
import { decimate, extremes } from "../../src/page/browser/decimate.js";
import { csvText } from "../../src/page/browser/export.js";
import { decimals, formatAlike, formatFixed, formatNumber, groupDigits, textWidth } from "../../src/page/browser/format.js";
import { placeLabels } from "../../src/page/browser/labels.js";
import { layOut } from "../../src/page/browser/layout.js";
import { chart } from "./chart_settings.mjs";

const cases = JSON.parse(fs.readFileSync(new URL("./chart_cases.json", import.meta.url), "utf8"));
const box = ([x, y, w, h]) => ({ x, y, w, h });

// The data object's numbers read back as the values the program wrote, and
// a score's digits in the CSV are the listing's.
test("numbers of the data object", () => {
  for (const c of cases.numbers) {
    assert.ok(Object.is(JSON.parse(c.text), c.value + 0), c.what);
    if (c.listed === undefined) continue;
    const [, row] = csvText(Float64Array.from([JSON.parse(c.text)])).split("\r\n");
    assert.equal(row, `1,${c.listed},`, c.what);
  }
});

test("nice steps", () => {
  for (const c of cases.niceStep) assert.equal(niceStep(c.span, c.count), c.step, JSON.stringify(c));
});

test("run axis", () => {
  for (const c of cases.runAxis) {
    assert.deepEqual(runAxis(c.nums), { lower: c.lower, upper: c.upper, ticks: c.ticks }, `nums ${c.nums}`);
  }
});

test("score axis of the first view", () => {
  for (const c of cases.boundAxis) {
    const a = boundAxis(c.data.length ? Math.min(...c.data) : undefined, 2500);
    assert.deepEqual(a, { lower: c.lower, upper: 2500, ticks: c.ticks }, c.what);
  }
});

test("decimation", () => {
  for (const c of cases.decimate) {
    assert.deepEqual(decimate(c.data, 0, c.data.length - 1, c.columns), c.kept, c.what);
  }
});

test("digit groups", () => {
  for (const c of cases.groupDigits) assert.equal(groupDigits(c.text, c.from), c.grouped, c.text);
  for (const c of cases.formatAlike) assert.deepEqual(formatAlike(c.values), c.texts, c.what);
});

test("numbers as shown", () => {
  for (const c of cases.formatNumber) assert.equal(formatNumber(c.value ?? NaN, c.digits), c.text, String(c.value));
  for (const c of cases.formatFixed) assert.equal(formatFixed(c.value ?? NaN, c.digits), c.text, c.what);
  assert.deepEqual(decimals, cases.decimals);
});

test("text widths", () => {
  for (const c of cases.textWidth) assert.ok(Math.abs(textWidth(c.text, c.size) - c.width) <= 1e-9, c.text);
});

test("label placement", () => {
  for (const c of cases.labels) {
    const [x0, y0, x1, y1] = c.bounds;
    const boxes = placeLabels({
      width: c.width,
      height: c.height,
      bounds: { x0, y0, x1, y1 },
      points: c.points.map(([x, y]) => ({ x, y })),
      taken: c.taken.map(box),
      labels: c.labels.map((l) => ({ ...l, spare: l.spare && box(l.spare) })),
    });
    assert.deepEqual(boxes, c.boxes.map(box), c.what);
  }
});

// The fitted view leaves the outliers out of its axis and draws them at
// its edges, in all runs and in a zoom, with or without one in range.
test("fitted axis without the outliers", () => {
  for (const c of cases.fittedAxis) {
    const data = Float64Array.from(c.data);
    const mean = c.data.reduce((a, v) => a + v / data.length, 0);
    const all = extremes(data, 0, data.length - 1);
    const series = { data, nums: data.length, mean, chart, all, fences: { low: c.low, high: c.high } };
    const v = layOut(series, { width: 800, height: 320, mode: "fitted", from: c.from, to: c.to });
    assert.deepEqual([v.y.lower, v.y.upper], [c.lower, c.upper], c.what);
    assert.deepEqual([v.clipped.length, v.below.length], [c.above, c.below], `${c.what}: marks at the edges`);
    assert.equal(v.legend.notes.length, c.above + c.below > 0 ? 1 : 0, `${c.what}: the legend's note`);
    for (const p of v.line) assert.ok(p.y >= v.frame.top && p.y <= v.frame.bottom, `${c.what}: within the plot`);
  }
});
