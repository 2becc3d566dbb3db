// The page script's pure functions, run directly under node.
import assert from "node:assert/strict";
import { test } from "node:test";

import { fittedAxis, scale } from "../../src/page/browser/axes.js";
import { blockIndex, decimate, extremes, pick } from "../../src/page/browser/decimate.js";
import { csvText } from "../../src/page/browser/export.js";
import { formatDifference, formatNumber } from "../../src/page/browser/format.js";
import { overlaps } from "../../src/page/browser/labels.js";
import { layOut } from "../../src/page/browser/layout.js";
import { edgeText, tipText } from "../../src/page/browser/tooltip.js";
import { clampRange, follow, pinchRange, selectRange, zoomAround } from "../../src/page/browser/zoom.js";
import { chart } from "./chart_settings.mjs";

function series(data) {
  const mean = data.reduce((a, b) => a + b, 0) / (data.length || 1);
  return { data, nums: data.length, mean, chart, all: data.length ? extremes(data, 0, data.length - 1) : null };
}

function around(nums, centre, spread, seed = 1) {
  return Array.from({ length: nums }, (_, i) => centre + Math.round(Math.sin(i * 1.7 + seed) * spread));
}

test("the fitted axis holds the scores with room to spare, and the bound is ignored", () => {
  const cases = [
    { what: "60 around 3300", lo: 3260, hi: 3340 },
    { what: "a drift from 1550 to 1420", lo: 1420, hi: 1550 },
    { what: "one score", lo: 1450, hi: 1450 },
    { what: "near zero", lo: 0, hi: 12 },
  ];
  for (const c of cases) {
    const a = fittedAxis(c.lo, c.hi);
    assert.ok((a.lower < c.lo || a.lower === 0) && a.upper > c.hi, c.what);
    assert.ok(a.lower >= 0, c.what);
    if (c.hi > c.lo) assert.ok((c.hi - c.lo) / (a.upper - a.lower) >= 0.45, `${c.what}: the scores fill ${a.lower}..${a.upper}`);
    assert.ok(a.ticks.length >= 3 && a.ticks.length <= 11, c.what);
    assert.ok(a.ticks.every((t) => t >= a.lower && t <= a.upper), c.what);
  }
  const huge = fittedAxis(-1.7e308, 1.7e308);
  assert.ok(Number.isFinite(huge.lower) && Number.isFinite(huge.upper));
  assert.ok(Number.isFinite(scale(huge, 0, 100)(1e308)));
});

test("the pointer finds the extreme the line shows in a crowded column", () => {
  const data = around(20000, 1500, 10);
  data[12345] = 900;
  data[4321] = 2100;
  const px = (i) => 50 + (i / 19999) * 800;
  const py = (v) => 500 - ((v - 800) / 1400) * 400;
  const runAt = (x) => ((x - 50) / 800) * 19999;
  const cases = [
    { what: "at the dip", x: px(12345), y: py(900), run: 12345 },
    { what: "below the dip's column", x: px(12345) + 1, y: 499, run: 12345 },
    { what: "at the spike", x: px(4321) - 1.5, y: py(2100), run: 4321 },
  ];
  for (const c of cases) assert.equal(pick(data, 0, 19999, px, py, c.x, c.y, 4, runAt), c.run, c.what);
  // Above an ordinary column: its highest run.
  const x = px(8000);
  const i = pick(data, 0, 19999, px, py, x, 0, 4, runAt);
  const near = data.slice(Math.ceil(runAt(x - 4)), Math.floor(runAt(x + 4)) + 1);
  assert.equal(data[i], Math.max(...near));
  // Sparse runs: the nearest.
  assert.equal(pick([1, 2, 3], 0, 2, (k) => k * 100, () => 0, 160, 0, 4, (v) => v / 100), 2);
});

// Every label's box is clear of the others, of what was there before and,
// where the series leaves room, of the line's points.
test("labels cover neither each other nor the line", () => {
  const cases = [
    { what: "one run", data: [1450] },
    { what: "two runs", data: [1500, 1480] },
    { what: "two equal runs", data: [1500, 1500] },
    { what: "60 around 3300", data: around(60, 3300, 40) },
    { what: "60 around 1480", data: around(60, 1480, 30) },
  ];
  for (const c of cases) {
    for (const mode of ["bound", "fitted"]) {
      for (const width of [360, 390, 1280]) {
        const s = series(c.data);
        const v = layOut(s, { width, height: 320, mode, from: 0, to: c.data.length - 1 });
        const what = `${c.what}, ${mode}, ${width} px`;
        const boxes = [...v.marks.map((m) => m.box), v.mean.box];
        for (const [k, b] of boxes.entries()) {
          for (const other of [...boxes.slice(k + 1), ...v.taken]) assert.ok(!overlaps(b, other), what);
          assert.ok(b.x >= 0 && b.x + b.w <= width && b.y >= 0 && b.y + b.h <= 320, what);
          // Point symbols have a radius of 4 and a stroke of 2.
          const clipped = mode === "bound" && Math.min(...c.data) > 2500;
          if (clipped) continue;
          for (const p of v.line) assert.ok(!overlaps(b, { x: p.x - 5, y: p.y - 5, w: 10, h: 10 }), `${what}: ${JSON.stringify(b)} ${JSON.stringify(p)}`);
        }
      }
    }
  }
});

test("a single run stands clear of the axes, on its only tick", () => {
  const v = layOut(series([1450]), { width: 390, height: 300, mode: "fitted", from: 0, to: 0 });
  assert.deepEqual(v.x.ticks, [0]);
  const [p] = v.line;
  assert.ok(p.x > v.frame.left + 50 && p.x < v.frame.right - 50);
  assert.ok(p.y > v.frame.top + 30 && p.y < v.frame.bottom - 30);
  for (const m of v.marks) assert.ok(m.box.x > v.frame.left && m.box.y + m.box.h <= v.frame.bottom);
});

test("zoomed layouts draw from the full data, down to single runs", () => {
  const data = around(20000, 1500, 10);
  data[15003] = 1000;
  const s = series(data);
  const full = layOut(s, { width: 960, height: 400, mode: "fitted", from: 0, to: 19999 });
  assert.ok(full.line.length <= 4 * 300 && !full.symbols);
  const near = layOut(s, { width: 960, height: 400, mode: "fitted", from: 14998, to: 15007 });
  assert.deepEqual(near.runs, [14998, 14999, 15000, 15001, 15002, 15003, 15004, 15005, 15006, 15007]);
  assert.ok(near.symbols);
  assert.ok(near.x.ticks.every((t) => t >= 14998 && t <= 15007) && near.x.ticks.length >= 2);
  assert.equal(near.marks.map((m) => m.kind).join(), "min");
  // Fractional ends: the line reaches one run past each edge.
  const between = layOut(s, { width: 960, height: 400, mode: "fitted", from: 100.5, to: 110.5 });
  assert.equal(between.runs[0], 100);
  assert.equal(between.runs[between.runs.length - 1], 111);
});

test("the rolling mean leaves out only points that don't change the line it draws", () => {
  const nums = 20000;
  const level = () => 1500;
  const shapes = [
    { what: "level", mean: level },
    { what: "steps", mean: (i) => 1500 + 40 * Math.floor(i / 3000) },
    { what: "a slow slope", mean: (i) => 1400 + i / 100 },
    { what: "a wave", mean: (i) => 1500 + 30 * Math.sin(i / 700) },
    { what: "gaps", mean: (i) => (i % 5000 < 300 ? NaN : 1500 + (i % 2)) },
  ];
  const tenths = (p) => [Math.round(p.x * 10), Math.round(p.y * 10)];
  for (const { what, mean } of shapes) {
    const s = { ...series(around(nums, 1500, 10)), rolling: Array.from({ length: nums }, (_, i) => mean(i)) };
    const v = layOut(s, { width: 960, height: 400, mode: "fitted", from: 0, to: nums - 1 });
    const pieces = [];
    let piece = null;
    for (const i of v.runs) {
      if (!Number.isFinite(s.rolling[i])) piece = null;
      else {
        if (!piece) pieces.push((piece = []));
        piece.push(tenths({ x: v.px(i), y: v.py(s.rolling[i]) }));
      }
    }
    assert.equal(v.rolling.length, pieces.length, what);
    pieces.forEach((all, k) => {
      const drawn = v.rolling[k].map(tenths);
      assert.deepEqual(drawn[0], all[0], `${what}: first point`);
      assert.deepEqual(drawn[drawn.length - 1], all[all.length - 1], `${what}: last point`);
      for (let j = 1; j < drawn.length; j++) assert.notDeepEqual(drawn[j], drawn[j - 1], `${what}: repeated point`);
      // Each point left out lies on a drawn point or on a level piece of
      // the drawn line.
      for (const [x, y] of all) {
        const j = drawn.findIndex(([dx], n) => n > 0 && dx >= x);
        const on = drawn.some(([dx, dy]) => dx === x && dy === y);
        const level = j > 0 && drawn[j - 1][1] === y && drawn[j][1] === y && drawn[j - 1][0] <= x;
        assert.ok(on || level, `${what}: (${x}, ${y}) is off the line`);
      }
    });
    if (what === "level") assert.equal(v.rolling[0].length, 2, "a level mean is one stroke");
  }
});

test("zoom ranges", () => {
  const cases = [
    { what: "a selection, to whole runs", got: selectRange(10.4, 19.6, 100), want: { from: 10, to: 20 } },
    { what: "a selection of one run widens", got: selectRange(50.2, 50.3, 100), want: { from: 49, to: 51 } },
    { what: "backwards", got: selectRange(30, 20, 100), want: { from: 20, to: 30 } },
    { what: "clamped into the series", got: clampRange(-5, 20, 100), want: { from: 0, to: 25 } },
    { what: "no wider than the series", got: clampRange(-50, 500, 100), want: { from: 0, to: 99 } },
    { what: "two runs", got: clampRange(0, 1, 2), want: { from: 0, to: 1 } },
    { what: "follow to the right", got: follow({ from: 0, to: 10 }, 12, 100), want: { from: 2, to: 12 } },
    { what: "follow to the left", got: follow({ from: 20, to: 30 }, 5, 100), want: { from: 5, to: 15 } },
  ];
  for (const c of cases) assert.deepEqual(c.got, c.want, c.what);
  const plot = { left: 0, width: 100 };
  const start = { range: { from: 0, to: 100 }, fingers: [{ run: 40, x: 40 }, { run: 60, x: 60 }] };
  assert.deepEqual(pinchRange(start, [30, 70], plot, 1001), { from: 25, to: 75 }, "spread: zoom in twice");
  assert.deepEqual(pinchRange(start, [50, 70], plot, 1001), { from: 0, to: 100 }, "both at the left edge");
  const moved = { range: { from: 100, to: 200 }, fingers: [{ run: 140, x: 40 }, { run: 160, x: 60 }] };
  assert.deepEqual(pinchRange(moved, [30, 50], plot, 1001), { from: 110, to: 210 }, "two-finger drag pans");
});

test("+ and - zoom around the focused run, which keeps its place", () => {
  const cases = [
    { what: "in around the middle", range: { from: 0, to: 100 }, run: 50, factor: 0.5, want: { from: 25, to: 75 } },
    { what: "in around a run near the start", range: { from: 0, to: 100 }, run: 10, factor: 0.5, want: { from: 5, to: 55 } },
    { what: "out around a run", range: { from: 25, to: 75 }, run: 30, factor: 2, want: { from: 20, to: 120 } },
    { what: "out, held within the series", range: { from: 0, to: 50 }, run: 10, factor: 2, want: { from: 0, to: 100 } },
    { what: "out from a zoom at the end", range: { from: 900, to: 999 }, run: 990, factor: 2, want: { from: 801, to: 999 } },
    { what: "never narrower than the narrowest", range: { from: 10, to: 13 }, run: 11, factor: 0.5, want: { from: 10, to: 12 } },
  ];
  for (const c of cases) assert.deepEqual(zoomAround(c.range, c.run, c.factor, 1000), c.want, c.what);
});

test("numbers are grouped for reading, in the tooltip too", () => {
  const cases = [
    [formatNumber(1503), "1503"],
    [formatNumber(20000), "20,000"],
    [formatNumber(3305.2166, 2), "3305.22"],
    [formatNumber(-1.7e308), "−1.7e+308"],
    [formatDifference(1.7e308, -1.7e308 / 3), "+2.267e+308"],
    [tipText(19999, 1432, 1500, chart), "第 20,000 次得分：1432\n循环次数：19,999\n与中位数之差：−68.0"],
    [tipText(2, 3100, 1500, chart, edgeText("bound", 3100, chart)), "第 3 次得分：3100\n循环次数：2\n与中位数之差：+1600.0\n超出 2500，图中截于顶边"],
    [tipText(2, 3100, 1500, chart, edgeText("fitted", 3100, chart, { lower: 1000, upper: 3200 })), "第 3 次得分：3100\n循环次数：2\n与中位数之差：+1600.0"],
    [tipText(20, 1e300, 1498, chart, edgeText("fitted", 1e300, chart, { lower: 1494, upper: 1502 })), "第 21 次得分：1e+300\n循环次数：20\n与中位数之差：+1e+300\n离群值，图中画在边上"],
    [edgeText("fitted", 412, chart, { lower: 1494, upper: 1502 }), "离群值，图中画在边上"],
  ];
  for (const [got, want] of cases) assert.equal(got, want);
});

test("the block index changes no decimation, only its speed", () => {
  const r = (() => {
    let seed = 9;
    return () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  })();
  const data = Array.from({ length: 30011 }, () => 1400 + Math.floor(r() * 50));
  data[777] = 1000; // ties and a lone extreme across block edges
  data[778] = 1000;
  data[20000] = 2000;
  const index = blockIndex(data);
  for (const [from, to, columns] of [[0, 30010, 250], [63, 20001, 97], [5000, 5200, 40], [1, 30009, 1]]) {
    assert.deepEqual(decimate(data, from, to, columns, index), decimate(data, from, to, columns), `${from}..${to}`);
  }
});

test("the CSV lists every score in full digits, numbered as the console does", () => {
  const data = Float64Array.from([1485, -7, 0, -0, 2 ** 53 + 2, 1e300]);
  const rows = csvText(data).split("\r\n");
  assert.equal(rows.shift(), "\uFEFF次数,得分,平均频率(MHz)");
  assert.equal(rows.pop(), "");
  assert.deepEqual(rows, [
    "1,1485,",
    "2,-7,",
    "3,0,",
    "4,0,",
    "5,9007199254740994,",
    // The double nearest 1e300, digit for digit.
    "6,1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160,",
  ]);
});

test("the CSV gives each run's mean clock after its score, empty where unknown, never 0", () => {
  const clocks = { mean: [4213, null, 3620], low: [4100, null, 3500] };
  assert.equal(csvText(Float64Array.from([1485, 1470, 1440]), clocks), "\uFEFF次数,得分,平均频率(MHz)\r\n1,1485,4213\r\n2,1470,\r\n3,1440,3620\r\n");
});

test("the tooltip's clock line: the mean and lowest clock, 未知 where unknown, nothing without clocks", () => {
  const clocks = { mean: [4213, null], low: [4050, null] };
  const cases = [
    [0, clocks, "\n平均频率：4.21 GHz（最低 4.05 GHz）"],
    [1, clocks, "\n平均频率：未知"],
    [0, null, ""],
  ];
  for (const [run, c, line] of cases) {
    const text = tipText(run, 1480, 1470, chart, "", c);
    assert.equal(text, tipText(run, 1480, 1470, chart, "") + line, `${run}`);
  }
});
