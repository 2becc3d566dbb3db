// The chart page in a real browser: Debian's chromium, offline, driven by
// playwright-core. The pages come from the built r15loop itself, run in
// prepared-log mode in a temporary folder with a stub opener.
//
// Environment: R15LOOP (the built program), FAKE_R15 (the stand-in
// benchmark, for a run-mode series), R15_ARTIFACTS (where the screenshots
// go).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";

import { chromium } from "playwright-core";

const PAGE = "R15曲线图.html";
const artifacts = process.env.R15_ARTIFACTS ?? path.resolve("browser-artifacts");
const program = process.env.R15LOOP;

function chromiumOnPath() {
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error("!!! chromium not found on PATH: install Debian's chromium (script/bootstrap does) !!!");
}

// Deterministic scores, so screenshots compare from run to run.
function random(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// A machine that warms up: the score sinks towards a plateau, with scatter
// and a rare dip when something else wakes up.
function warmingSeries(nums, seed) {
  const r = random(seed);
  return Array.from({ length: nums }, (_, i) => {
    const drift = 1455 + 55 * Math.exp(-i / (nums / 6));
    const dip = r() < 0.01 ? 60 + 80 * r() : 0;
    return Math.trunc(drift + (r() - 0.5) * 22 - dip);
  });
}

// The folders the pages were made in, removed once every test has ended.
const folders = [];

function makeFolder(prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  folders.push(dir);
  return dir;
}

// `before`: series read in the same folder first, the oldest first, each
// kept there for the page to compare with; `edit(folder)` runs after them.
function makePage(scores, fraction = ".42", { before = [], edit = null } = {}) {
  const dir = makeFolder("r15 chart ");
  const bin = path.join(dir, "bin");
  const folder = path.join(dir, "跑分");
  fs.mkdirSync(bin);
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(bin, "xdg-open"), `#!/bin/sh\necho "$1" >> '${dir}/opened'\n`, { mode: 0o755 });
  let done;
  for (const series of [...before, scores]) {
    if (series === scores) edit?.(folder);
    fs.writeFileSync(
      path.join(folder, "pyR15.txt"),
      series.map((s) => `Rendering (Multiple CPU):  ${s}${fraction} pts\n`).join(""),
    );
    done = spawnSync(program, [], {
      cwd: folder,
      input: "n\n\n",
      maxBuffer: 1 << 28, // the listing of a long series
      env: { ...process.env, PATH: bin + path.delimiter + process.env.PATH },
    });
    assert.equal(done.status, 0, `r15loop failed: ${done.stderr}`);
  }
  assert.equal(fs.readFileSync(path.join(dir, "opened"), "utf8"), `${PAGE}\n`.repeat(before.length + 1));
  const page = path.join(folder, PAGE);
  listings.set(page, [...String(done.stdout).matchAll(/次得分：(\S+)/g)].map((m) => m[1]));
  return page;
}

// A run-mode series in a temporary folder: the stand-in benchmark follows
// `script` (its blocks, one a run), and r15loop runs it `runs` times.
function makeRunModePage(script, runs) {
  const dir = makeFolder("r15 runs ");
  const bin = path.join(dir, "bin");
  fs.mkdirSync(bin);
  fs.writeFileSync(path.join(bin, "xdg-open"), "#!/bin/sh\nexit 0\n", { mode: 0o755 });
  fs.copyFileSync(process.env.FAKE_R15, path.join(dir, "CINEBENCH Windows 64 Bit.exe"));
  fs.chmodSync(path.join(dir, "CINEBENCH Windows 64 Bit.exe"), 0o755);
  fs.writeFileSync(path.join(dir, "fake_r15_script.txt"), script.join("\n---\n"));
  const done = spawnSync(program, [], {
    cwd: dir,
    input: `y\n${runs}\n`,
    env: { ...process.env, PATH: bin + path.delimiter + process.env.PATH },
  });
  assert.equal(done.status, 0, `r15loop failed: ${done.stderr}`);
  return path.join(dir, PAGE);
}

// The scores as the program listed them, in full digits, by page.
const listings = new Map();

let browser;

before(async () => {
  assert.ok(program, "R15LOOP must name the built r15loop");
  fs.mkdirSync(artifacts, { recursive: true });
  const root = process.getuid?.() === 0;
  browser = await chromium.launch({
    executablePath: chromiumOnPath(),
    args: [
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      ...(root ? ["--no-sandbox"] : []),
    ],
  });
});

after(async () => {
  await browser?.close();
  for (const dir of folders) fs.rmSync(dir, { recursive: true, force: true });
});

// Opens the page offline; every request that is not the page itself is
// aborted and recorded, and so is every console error.
async function open(file, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1340, height: 600 }, ...options });
  const outside = [];
  const errors = [];
  await context.route("**/*", (route) => {
    const url = route.request().url();
    if (url.startsWith("file:")) return route.continue();
    outside.push(url);
    return route.abort();
  });
  const page = await context.newPage();
  page.on("request", (request) => {
    if (request.url() !== pathToFileURL(file).href) outside.push(request.url());
  });
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
  // Both views are drawn as the script runs, before the load event.
  if (options.javaScriptEnabled !== false) await page.evaluate(() => window.r15?.ready);
  return { page, context, outside, errors };
}

async function tooltipAt(page, x, y, tip = "#r15-tip") {
  await page.mouse.move(x, y);
  const box = page.locator(tip);
  await box.waitFor({ state: "visible" });
  return box.textContent();
}

const FIRST = "#r15-chart";
const FITTED = "#r15-fitted";
const FITTED_TIP = "#r15-fitted-tip";

async function checkChart(page, scores, view = FIRST) {
  const d = await page.locator(`${view} path.series`).getAttribute("d");
  assert.match(d, /^M\d/);
  const max = Math.max(...scores);
  const min = Math.min(...scores);
  const grouped = (v) => (Math.abs(v) >= 1e4 && Math.abs(v) < 1e15 ? v.toLocaleString("en-US") : String(v));
  assert.equal((await page.locator(`${view} g.mark[data-kind="max"]`).textContent()).trim(), `最大值 ${grouped(max)}`);
  assert.equal((await page.locator(`${view} g.mark[data-kind="min"]`).textContent()).trim(), `最小值 ${grouped(min)}`);
  const average = await page.locator(`${view} g.mark-line[data-kind="average"]`).textContent();
  assert.match(average.trim(), /^平均值 -?[\d,]+(\.\d+)?(e[+-]\d+)?$/);
  for (const name of ["循环次数", "得分", "R15循环跑分成绩"]) {
    assert.equal(await page.locator(`${view} text`, { hasText: name }).count(), 1, name);
  }
}

// The page of `scores`, opened and checked for what both views must show.
async function openChart(scores, fraction, options) {
  const opened = await open(makePage(scores, fraction), options);
  await checkChart(opened.page, scores, FIRST);
  await checkChart(opened.page, scores, FITTED);
  return opened;
}

// Nothing was fetched from outside and nothing went wrong on the page.
async function closeClean({ context, outside, errors }) {
  assert.deepEqual(outside, []);
  assert.deepEqual(errors, []);
  await context.close();
}

// Where run i and a score stand in a view, in page coordinates.
async function at(page, view, i) {
  return page.evaluate(
    ([index, k]) => {
      const v = window.r15.views[index];
      const r = v.svg.getBoundingClientRect();
      return { x: r.left + v.layout.px(k), y: r.top + v.layout.py(v.series.data[k]) };
    },
    [view === FIRST ? 0 : 1, i],
  );
}

function runOf(text) {
  const [, run, score] = text.match(/^第 ([\d,]+) 次得分：(-?[\d,]+)\n/);
  return { run: Number(run.replaceAll(",", "")) - 1, score: Number(score.replaceAll(",", "")) };
}

async function dragAcross(page, view, from, to) {
  const a = await at(page, view, from);
  const b = await at(page, view, to);
  const r = await page.locator(view).boundingBox();
  const y = r.y + r.height / 2;
  await page.mouse.move(a.x, y);
  await page.mouse.down();
  await page.mouse.move((a.x + b.x) / 2, y, { steps: 3 });
  await page.mouse.move(b.x, y, { steps: 3 });
  await page.mouse.up();
}

async function range(page) {
  return page.evaluate(() => window.r15.views[1].range);
}

test("a 20-run page: marks, tooltip on a point, offline, no errors", async () => {
  const scores = warmingSeries(20, 7);
  const opened = await openChart(scores);
  const { page } = opened;
  assert.equal(await page.locator(`${FIRST} g.symbols circle`).count(), 20);
  await page.screenshot({ path: path.join(artifacts, "chart-20.png"), fullPage: true });

  for (const i of [0, 7, 19]) {
    const box = await page.locator(`${FIRST} g.symbols circle`).nth(i).boundingBox();
    const text = await tooltipAt(page, box.x + box.width / 2, box.y + box.height / 2);
    assert.match(text, new RegExp(`^第 ${i + 1} 次得分：${scores[i]}\\n循环次数：${i}\\n与中位数之差：[+−]?\\d+\\.\\d$`));
  }
  await page.screenshot({ path: path.join(artifacts, "chart-20-tooltip.png"), fullPage: true });
  await page.mouse.move(2, 2);
  await page.locator("#r15-tip").waitFor({ state: "hidden" });
  await closeClean(opened);
});

test("a 5,000-run page stays drawn and every hovered run is the right one", async () => {
  const scores = warmingSeries(5000, 11);
  const opened = await openChart(scores);
  const { page } = opened;
  assert.equal(await page.locator("g.symbols").count(), 0);
  await page.screenshot({ path: path.join(artifacts, "chart-5000.png"), fullPage: true });
  const plot = await page.locator(FIRST).boundingBox();
  for (const fraction of [0.15, 0.5, 0.85]) {
    const { run, score } = runOf(await tooltipAt(page, plot.x + plot.width * fraction, plot.y + plot.height / 2));
    assert.equal(score, scores[run]);
  }
  await closeClean(opened);
});

test("scores above 2500 are clipped at the top edge of the first view, drawn true in the fitted one", async () => {
  // Scattered widely enough that none is an outlier.
  const scores = [2300, 2420, 2650, 2380, 2560, 2350];
  const opened = await openChart(scores);
  const { page } = opened;
  const cys = async (view) =>
    Promise.all((await page.locator(`${view} g.symbols circle`).all()).map(async (c) => Number(await c.getAttribute("cy"))));
  const first = await cys(FIRST);
  assert.equal(first[2], first[4]);
  assert.ok(first.every((y, i) => i === 2 || i === 4 || y > first[2]));
  assert.equal(await page.locator(`${FIRST} path.clip-mark`).count(), 2); // the legend's and the marks
  const fitted = await cys(FITTED);
  assert.ok(fitted[2] < fitted[4] && fitted[4] < fitted[0]);
  assert.equal(await page.locator(`${FITTED} path.clip-mark`).count(), 0);
  const box = await page.locator(`${FIRST} g.symbols circle`).nth(2).boundingBox();
  assert.match(await tooltipAt(page, box.x + 4, box.y + 12), /^第 3 次得分：2650\n/);
  await page.screenshot({ path: path.join(artifacts, "chart-clipped.png"), fullPage: true });
  await closeClean(opened);
});

test("huge scores lay out and the tooltip's difference does not overflow", async () => {
  const scores = [-1.7e308, -1.7e308, 1.7e308];
  const opened = await open(makePage(scores, ""));
  const { page } = opened;
  assert.doesNotMatch(await page.locator("main").innerHTML(), /NaN|Infinity/);
  const box = await page.locator(`${FIRST} g.symbols circle`).nth(2).boundingBox();
  const text = await tooltipAt(page, box.x + box.width / 2, box.y + box.height / 2);
  // From the median, -1.7e308.
  assert.match(text, /^第 3 次得分：1\.7e\+308\n循环次数：2\n与中位数之差：\+3\.4e\+308\n超出 2500/);
  await closeClean(opened);
});

test("an empty list still draws both views with their axes and names; scripting off, the words alone", async () => {
  const empty = await open(makePage([]));
  for (const view of [FIRST, FITTED]) {
    for (const name of ["循环次数", "得分", "R15循环跑分成绩"]) {
      assert.ok(await empty.page.locator(`${view} text`, { hasText: name }).isVisible(), `${view}: ${name}`);
    }
    assert.equal(await empty.page.locator(`${view} path.series`).count(), 0);
    assert.equal(await empty.page.locator(`${view} g.mark`).count(), 0);
  }
  await closeClean(empty);

  // The views are the script's: without it the headline and the summary
  // still read, and the page says why there is no chart.
  const off = await open(makePage([1450, 1460]), { javaScriptEnabled: false });
  const { page } = off;
  assert.equal(await page.locator("#r15-figure").isVisible(), false);
  assert.equal(await page.locator("#r15-fitted-figure").isVisible(), false);
  assert.match(await page.locator("main > noscript").textContent(), /脚本/);
  assert.match(await page.locator("#r15-headline").textContent(), /^2 次/);
  assert.equal(await figure(page, "r15-stability"), "99.32% 仅供参考");
  await closeClean(off);
});

// 60 runs around 3300: every run sits on the first view's top edge, and
// the fitted view spreads them over most of its height.
test("60 scores around 3300 read in the fitted view, at 1280 and 390 px", async () => {
  const r = random(5);
  const scores = Array.from({ length: 60 }, () => 3260 + Math.trunc(r() * 80));
  for (const [width, height] of [
    [1280, 800],
    [390, 844],
  ]) {
    const opened = await openChart(scores, ".5", { viewport: { width, height } });
    const { page } = opened;
    const span = await page.evaluate(() => {
      const v = window.r15.views[1].layout;
      const ys = v.line.map((p) => p.y);
      return (Math.max(...ys) - Math.min(...ys)) / (v.frame.bottom - v.frame.top);
    });
    assert.ok(span >= 0.5, `the series fills ${span} of the plot`);
    // Both views are on the first screen.
    for (const view of [FIRST, FITTED]) {
      const box = await page.locator(view).boundingBox();
      assert.ok(box.y + box.height <= height, `${view} ends at ${box.y + box.height}`);
      assert.ok(box.x >= 0 && box.x + box.width <= width);
    }
    await page.screenshot({ path: path.join(artifacts, `chart-60-3300-${width}.png`), fullPage: true });
    await closeClean(opened);
  }
});

test("at 390 px the smallest text is at least 11 CSS px", async () => {
  const opened = await openChart(warmingSeries(500, 3), ".1", { viewport: { width: 390, height: 844 } });
  const { page } = opened;
  const i = 250;
  const p = await at(page, FITTED, i);
  await tooltipAt(page, p.x, p.y, FITTED_TIP);
  const smallest = await page.evaluate(() => {
    let least = Infinity;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      const el = n.parentElement;
      if (!n.textContent.trim() || el.closest("script, [hidden]")) continue;
      let size = parseFloat(getComputedStyle(el).fontSize);
      const svg = el.closest("svg");
      if (svg) size *= svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
      least = Math.min(least, size);
    }
    return least;
  });
  assert.ok(smallest >= 11, `smallest text ${smallest} px`);
  await closeClean(opened);
});

test("a planted dip in 20,000 runs shows in the tooltip at its x, before and after a zoom", async () => {
  const scores = warmingSeries(20000, 13);
  const dip = 13377;
  scores[dip] = 1111;
  const opened = await openChart(scores);
  const { page } = opened;
  await page.screenshot({ path: path.join(artifacts, "chart-20000.png"), fullPage: true });
  for (const [view, tip] of [
    [FIRST, "#r15-tip"],
    [FITTED, FITTED_TIP],
  ]) {
    const p = await at(page, view, dip);
    assert.deepEqual(runOf(await tooltipAt(page, p.x, p.y + 2, tip)), { run: dip, score: 1111 }, view);
    // The lowest-score mark hovers to the same run.
    const mark = await page.locator(`${view} g.mark[data-kind="min"] rect`).boundingBox();
    assert.equal(runOf(await tooltipAt(page, mark.x + mark.width / 2, mark.y + mark.height / 2, tip)).run, dip);
  }
  await dragAcross(page, FITTED, dip - 400, dip + 400);
  const zoomed = await range(page);
  assert.ok(zoomed.from <= dip - 390 && zoomed.from >= dip - 410 && zoomed.to >= dip + 390 && zoomed.to <= dip + 410);
  assert.equal(await page.locator("#r15-reset").isEnabled(), true);
  assert.match(await page.locator("#r15-range").textContent(), /^第 12,9\d\d–13,7\d\d 次，共 20,000 次$/);
  const ticks = (await page.locator(`${FITTED} text.tick`).allTextContents()).map((t) => Number(t.replaceAll(",", "")));
  assert.ok(ticks.filter((t) => t >= zoomed.from && t <= zoomed.to).length >= 3, `ticks ${ticks}`);
  const p = await at(page, FITTED, dip);
  assert.deepEqual(runOf(await tooltipAt(page, p.x, p.y + 2, FITTED_TIP)), { run: dip, score: 1111 });
  await page.screenshot({ path: path.join(artifacts, "chart-20000-zoomed.png"), fullPage: true });
  await page.mouse.dblclick(p.x, p.y - 40);
  assert.deepEqual(await range(page), { from: 0, to: 19999 });
  await closeClean(opened);
});

// The first view's shading of the fitted view's range: null when hidden,
// else its left and right edges against where the first view puts the
// range's ends.
async function band(page) {
  return page.evaluate(() => {
    const rect = document.querySelector("#r15-chart .zoom-band");
    if (!rect || rect.getAttribute("visibility") === "hidden") return null;
    const [first, fitted] = window.r15.views;
    const x = Number(rect.getAttribute("x"));
    const { from, to } = fitted.range;
    return { x0: x, x1: x + Number(rect.getAttribute("width")), want0: first.layout.px(from), want1: first.layout.px(to) };
  });
}

function assertBandAt(b, what) {
  assert.ok(b, `${what}: the band shows`);
  assert.ok(Math.abs(b.x0 - b.want0) <= 0.1, `${what}: left edge ${JSON.stringify(b)}`);
  assert.ok(b.x1 >= b.want1 - 0.1 && b.x1 <= Math.max(b.want1, b.x0 + 2) + 0.1, `${what}: right edge ${JSON.stringify(b)}`);
}

test("a zoom into 10 runs of 20,000 shows those runs' point symbols, and the keyboard walks them", async () => {
  const scores = warmingSeries(20000, 17);
  const opened = await openChart(scores);
  const { page } = opened;
  // Nine runs are less than a pixel wide at first: zoom in twice.
  assert.equal(await band(page), null, "no band before a zoom");
  await dragAcross(page, FITTED, 7900, 8100);
  assertBandAt(await band(page), "first zoom");
  await dragAcross(page, FITTED, 8000, 8009);
  assert.deepEqual(await range(page), { from: 8000, to: 8009 });
  assertBandAt(await band(page), "second zoom");
  assert.equal(await page.locator(`${FITTED} g.symbols circle`).count(), 10);
  const box = await page.locator(`${FITTED} g.symbols circle`).nth(3).boundingBox();
  assert.equal(runOf(await tooltipAt(page, box.x + box.width / 2, box.y + box.height / 2, FITTED_TIP)).run, 8003);
  await page.screenshot({ path: path.join(artifacts, "chart-20000-10-runs.png"), fullPage: true });

  // The mouse leaves, so that nothing but the keys moves the tooltip.
  await page.mouse.move(2, 2);
  await page.locator(FITTED).focus();
  const tip = page.locator(FITTED_TIP);
  const cases = [
    ["ArrowRight", 8004],
    ["ArrowLeft", 8003],
    ["End", 19999],
    ["Home", 0],
    ["ArrowRight", 1],
  ];
  for (const [key, run] of cases) {
    await page.keyboard.press(key);
    assert.equal(runOf(await tip.textContent()).run, run, key);
    const r = await range(page);
    assert.ok(r.from <= run && run <= r.to && r.to - r.from === 9, `${key}: ${JSON.stringify(r)}`);
    assertBandAt(await band(page), `the band follows ${key}`);
  }
  await page.locator("#r15-reset").click();
  assert.deepEqual(await range(page), { from: 0, to: 19999 });
  assert.equal(await band(page), null, "no band once reset");
  await closeClean(opened);
});

// Touch, as a phone sends it: pointer events of type "touch".
test("touch: one finger moves the tooltip, two fingers pinch", async () => {
  const scores = warmingSeries(2000, 19);
  const opened = await openChart(scores, ".3", { viewport: { width: 390, height: 844 }, hasTouch: true });
  const { page } = opened;
  // Positions are taken from the view as it first stood, as fingers would.
  const start = await page.evaluate(() => {
    const v = window.r15.views[1];
    const r = v.svg.getBoundingClientRect();
    return { left: r.left, top: r.top + (v.layout.frame.top + v.layout.frame.bottom) / 2, px: [500, 600, 800, 900, 1200, 1400].map((k) => v.layout.px(k)) };
  });
  const xOf = (run) => start.left + start.px[[500, 600, 800, 900, 1200, 1400].indexOf(run)];
  const touch = (type, id, run) =>
    page.evaluate(
      ([t, pointerId, x, y]) => {
        const svg = window.r15.views[1].svg;
        svg.dispatchEvent(
          new PointerEvent(t, { pointerId, pointerType: "touch", clientX: x, clientY: y, bubbles: true, isPrimary: pointerId === 1 }),
        );
      },
      [type, id, xOf(run), start.top],
    );
  const tip = page.locator(FITTED_TIP);
  await touch("pointerdown", 1, 500);
  const before = runOf(await tip.textContent()).run;
  await touch("pointermove", 1, 900);
  const after = runOf(await tip.textContent()).run;
  // Within the pointer's reach of four pixels, some 25 runs at this width.
  assert.ok(Math.abs(before - 500) <= 25 && Math.abs(after - 900) <= 25, `${before} then ${after}`);
  await touch("pointerup", 1, 900);

  // Fingers on runs 800 and 1200 spread to where 600 and 1400 stood.
  await touch("pointerdown", 1, 800);
  await touch("pointerdown", 2, 1200);
  await touch("pointermove", 1, 600);
  await touch("pointermove", 2, 1400);
  const pinched = await range(page);
  assert.ok(Math.abs(pinched.to - pinched.from - 1999 / 2) < 2, JSON.stringify(pinched));
  assert.ok(Math.abs((pinched.from + pinched.to) / 2 - 1000) < 2, JSON.stringify(pinched));
  await touch("pointerup", 1, 600);
  await touch("pointerup", 2, 1400);
  await closeClean(opened);
});

// Label boxes of both views clear of each other and of the drawn points.
test("1, 2 and 60-run series: labels cover neither each other nor the line's points", async () => {
  const r = random(23);
  const around = (level, spread, next = r) => Array.from({ length: 60 }, () => level + Math.trunc(next() * spread));
  // Around 3300 the first view crowds every run and label onto its top edge
  // (the series of the 3300 screenshots).
  for (const scores of [[1450], [1500, 1480], around(1460, 40), around(3260, 80, random(5))]) {
    for (const width of [1280, 390]) {
      const opened = await openChart(scores, ".5", { viewport: { width, height: 800 } });
      const { page } = opened;
      for (const view of [FIRST, FITTED]) {
        const labels = [];
        for (const rect of await page.locator(`${view} g.mark rect, ${view} g.mark-line rect`).all()) labels.push(await rect.boundingBox());
        assert.equal(labels.length, 3);
        const points = [];
        for (const c of await page.locator(`${view} g.symbols circle`).all()) points.push(await c.boundingBox());
        const what = `${scores.length} runs, ${width} px, ${view}`;
        assert.equal(points.length, width === 390 && scores.length === 60 ? 0 : scores.length, what);
        if (!points.length) {
          // Too close together for symbols: the line's vertices instead.
          const line = await page.evaluate((index) => window.r15.views[index].layout.line, view === FIRST ? 0 : 1);
          const svg = await page.locator(view).boundingBox();
          for (const p of line) points.push({ x: svg.x + p.x - 2.5, y: svg.y + p.y - 2.5, width: 5, height: 5 });
        }
        const hit = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        for (const [k, a] of labels.entries()) {
          for (const b of labels.slice(k + 1)) assert.ok(!hit(a, b), `${what}: labels overlap`);
          for (const p of points) assert.ok(!hit(a, p), `${what}: a label covers a point`);
        }
        if (scores.length === 1) {
          assert.deepEqual(await page.locator(`${view} text.tick`).evaluateAll((ts) => ts.filter((t) => t.getAttribute("text-anchor") === "middle").map((t) => t.textContent)), ["0"]);
        }
      }
      await closeClean(opened);
    }
  }
});

// The page's own scores, read in the browser, against the program's listing
// of them in full digits: nothing is rounded on the way.
test("huge, negative and beyond-2^53 scores read back exactly in the page", async () => {
  const scores = ["1450", "-7", "0", "9007199254740993", "-9007199254740995", "1099511627776", "1099511627777",
    "1e308", "-179769313486231570000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
    "3300", "1451", "1449", "1600", "1312", "1455"];
  const file = makePage(scores, "");
  const listed = listings.get(file);
  assert.equal(listed.length, scores.length);
  const opened = await open(file);
  const read = await opened.page.evaluate(() => Array.from(window.r15.series.data, (v) => BigInt(v).toString()));
  assert.deepEqual(read, listed);
  await closeClean(opened);
});

test("a key on the first view walks the runs", async () => {
  const scores = warmingSeries(300, 31);
  const opened = await open(makePage(scores));
  const { page } = opened;
  await page.locator(FIRST).focus();
  await page.keyboard.press("End");
  assert.deepEqual(runOf(await page.locator("#r15-tip").textContent()), { run: 299, score: scores[299] });
  await page.keyboard.press("ArrowLeft");
  assert.deepEqual(runOf(await page.locator("#r15-tip").textContent()), { run: 298, score: scores[298] });
  await closeClean(opened);
});

// A steady machine: scatter of a few points around one level.
function steadySeries(nums, seed) {
  const r = random(seed);
  return Array.from({ length: nums }, () => Math.trunc(1480 + (r() - 0.5) * 24));
}

// A machine that heats up and throttles: the score sinks by some 8%.
function throttlingSeries(nums, seed) {
  const r = random(seed);
  return Array.from({ length: nums }, (_, i) => Math.trunc(1500 - 120 * (i / nums) + (r() - 0.5) * 30));
}

async function figure(page, id) {
  return (await page.locator(`#${id} .v`).textContent()).trim();
}

test("a 60-run report: stability and verdict, CSV and PNG downloads, the copied table, no request", async () => {
  const scores = steadySeries(60, 21);
  const opened = await openChart(scores, ".42", { acceptDownloads: true });
  const { page, context } = opened;
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.screenshot({ path: path.join(artifacts, "report-60-stable.png"), fullPage: true });

  // The k-th lowest over the k-th highest, k = ceil(60 / 20).
  const sorted = [...scores].sort((a, b) => a - b);
  const k = Math.ceil(scores.length / 20);
  const percent = Math.round((sorted[k - 1] / sorted[sorted.length - k]) * 10000) / 100;
  const verdict = percent >= 97 ? "通过" : "未通过";
  assert.equal(await figure(page, "r15-stability"), `${percent}% ${verdict}`);
  assert.equal(await page.locator("#r15-stability .verdict").textContent(), verdict);

  // The CSV holds exactly the scores, in order, numbered from 1.
  const [csv] = await Promise.all([page.waitForEvent("download"), page.click("#r15-save-csv")]);
  const bytes = fs.readFileSync(await csv.path());
  fs.writeFileSync(path.join(artifacts, "report-60.csv"), bytes);
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  const lines = bytes.subarray(3).toString("utf8").split("\r\n");
  assert.equal(lines.pop(), "");
  assert.equal(lines.shift(), "次数,得分,平均频率(MHz)");
  // A prepared log has no clocks: the column stays empty.
  assert.deepEqual(
    lines.map((l) => l.split(",")),
    scores.map((s, i) => [String(i + 1), String(s), ""]),
  );
  assert.equal(await figure(page, "r15-clock"), "未知");
  assert.equal(csv.suggestedFilename(), "R15得分.csv");

  // The PNG decodes, at twice the CSS size of what it draws.
  const [png] = await Promise.all([page.waitForEvent("download"), page.click("#r15-save-png")]);
  const image = fs.readFileSync(await png.path());
  fs.writeFileSync(path.join(artifacts, "report-60-saved.png"), image);
  const css = await page.evaluate(() => ({
    chart: document.getElementById("r15-chart").clientWidth,
    charts: document.getElementById("r15-chart").clientHeight + document.getElementById("r15-fitted").clientHeight,
    image: window.r15.report.image,
  }));
  assert.equal(css.image.width, css.chart);
  assert.ok(css.image.height > css.charts, `${css.image.height} > ${css.charts}`);
  const decoder = await browser.newPage();
  const decoded = await decoder.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const canvas = document.createElement("canvas");
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const c = canvas.getContext("2d");
    c.drawImage(img, 0, 0);
    const pixels = c.getImageData(0, 0, canvas.width, canvas.height).data;
    let background = 0;
    for (let k = 0; k < pixels.length; k += 4) {
      if (pixels[k] === 0x9a && pixels[k + 1] === 0xc0 && pixels[k + 2] === 0xcd) ++background;
    }
    return { width: img.naturalWidth, height: img.naturalHeight, background: background / (pixels.length / 4) };
  }, image.toString("base64"));
  await decoder.close();
  assert.equal(decoded.width, 2 * css.image.width);
  assert.equal(decoded.height, 2 * css.image.height);
  assert.ok(decoded.background > 0.3, `the charts' background covers ${decoded.background} of the picture`);

  // The copied table names the figures as the summary shows them.
  await page.click("#r15-copy");
  await page.locator("#r15-action-status", { hasText: "已复制" }).waitFor();
  const table = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(table, /\n\| 项目 \| 数值 \|\n\| --- \| --- \|\n/);
  assert.ok(table.includes(`| 稳定性 | ${percent}% ${verdict} |`), table);
  assert.ok(table.includes("| 运行次数 | 60 |"), table);
  assert.match(table, /\| 中位数 \| \d+(\.\d+)? \|/);
  assert.match(table, /个逻辑处理器/);
  await closeClean(opened);
});

test("a run-mode series with the stand-in: each run's clock in the tooltip, the fitted view's clock line and the CSV", async () => {
  assert.ok(process.env.FAKE_R15, "FAKE_R15 must name the built stand-in benchmark");
  // Runs of 1.2 s are sampled twice; the third, over at once, is not at all;
  // the fourth writes two scores, which share its clock.
  const long = (score) => `sleep 1200\nscore ${score}`;
  const file = makeRunModePage([long(1500), long(1490), "score 1480", `${long(1470)}\nscore 1469`, long(1450)], 5);
  const opened = await open(file, { acceptDownloads: true });
  const { page } = opened;
  const scores = [1500, 1490, 1480, 1470, 1469, 1450];
  await checkChart(page, scores, FITTED);
  await page.screenshot({ path: path.join(artifacts, "run-mode-clocks.png"), fullPage: true });
  const clocks = await page.evaluate(() => window.r15.series.clocks);
  assert.equal(clocks.mean.length, 6);
  assert.equal(clocks.mean[2], null);
  assert.equal(clocks.low[2], null);
  for (const i of [0, 1, 3, 4, 5]) {
    assert.ok(Number.isInteger(clocks.mean[i]) && clocks.mean[i] > 100 && clocks.mean[i] < 20000, `${clocks.mean[i]}`);
    assert.ok(clocks.low[i] <= clocks.mean[i], `run ${i + 1}`);
  }
  assert.deepEqual(clocks.mean[3], clocks.mean[4], "one run's two scores");
  const ghz = (mhz) => (mhz / 1000).toFixed(2);

  // The tooltip, on the fitted view's points.
  for (const i of [0, 2, 4]) {
    const p = await at(page, FITTED, i);
    const text = await tooltipAt(page, p.x, p.y, FITTED_TIP);
    assert.equal(runOf(text).run, i);
    const line = text.split("\n").find((l) => l.startsWith("平均频率："));
    const want = clocks.mean[i] === null ? "平均频率：未知" : `平均频率：${ghz(clocks.mean[i])} GHz（最低 ${ghz(clocks.low[i])} GHz）`;
    assert.equal(line, want, `run ${i + 1}`);
  }

  // The clock line on its own axis at the right: one piece before the
  // unknown run and one after it, within the plot.
  const drawn = await page.evaluate(() => {
    const v = window.r15.views[1];
    const d = v.svg.querySelector("path.clock-line").getAttribute("d");
    const ticks = [...v.svg.querySelectorAll("text.clock-tick")].map((t) => Number(t.getAttribute("x")));
    return { d, frame: v.layout.frame, ticks, name: v.svg.querySelector("text.clock-name")?.textContent };
  });
  const pieces = drawn.d.split("M").filter(Boolean);
  assert.equal(pieces.length, 2, drawn.d);
  assert.deepEqual(pieces.map((p) => p.trim().split(/\s+/).length / 2), [2, 3]);
  for (const [, x, y] of [...drawn.d.matchAll(/(-?[\d.]+) (-?[\d.]+)/g)].map((m) => m.map(Number))) {
    assert.ok(x >= drawn.frame.left && x <= drawn.frame.right && y >= drawn.frame.top && y <= drawn.frame.bottom, `${x} ${y}`);
  }
  assert.ok(drawn.ticks.length >= 2 && drawn.ticks.every((x) => x > drawn.frame.right), `${drawn.ticks}`);
  assert.equal(drawn.name, "频率 GHz");
  // Keyed in the legend, and dotted apart from the dashed average.
  assert.equal(await page.locator(`${FITTED} text.key-clock`).textContent(), "频率");
  const stroke = (sel) => page.locator(`${FITTED} ${sel}`).first().evaluate((e) => [e.getAttribute("stroke"), e.getAttribute("stroke-dasharray")]);
  const [clockColour, clockDash] = await stroke("path.clock-line");
  const [meanColour, meanDash] = await stroke("g.mark-line line");
  assert.ok(clockColour !== meanColour && clockDash !== meanDash, `${clockColour} ${clockDash} / ${meanColour} ${meanDash}`);
  assert.equal(await page.locator(`${FIRST} path.clock-line`).count(), 0);

  // The summary: early against late clock, beside the score.
  const row = await figure(page, "r15-clock");
  // Six runs: windows of three, as for the score.
  assert.match(row, /^前 3 次 \d+\.\d\d GHz → 后 3 次 \d+\.\d\d GHz，[+−]?\d+\.\d%$/);
  assert.match(await page.locator("#r15-clock small").textContent(), /^(得分随频率|频率)/);
  // The headline carries the same, with its reading.
  const reading = (await page.locator("#r15-clock small").textContent()).trim();
  assert.ok((await page.locator("#r15-headline").textContent()).includes(`频率 ${row}（${reading}）`));

  // The CSV: the clock after the score, empty where unknown.
  const [csv] = await Promise.all([page.waitForEvent("download"), page.click("#r15-save-csv")]);
  const lines = fs.readFileSync(await csv.path()).subarray(3).toString("utf8").split("\r\n");
  assert.equal(lines.pop(), "");
  assert.equal(lines.shift(), "次数,得分,平均频率(MHz)");
  assert.deepEqual(
    lines,
    scores.map((s, i) => `${i + 1},${s},${clocks.mean[i] ?? ""}`),
  );
  await closeClean(opened);
});

test("a 500-run throttling series: early against late and the trend go down, the rolling mean shows in both views", async () => {
  const scores = throttlingSeries(500, 5);
  const opened = await openChart(scores);
  const { page } = opened;
  await page.screenshot({ path: path.join(artifacts, "report-500-throttling.png"), fullPage: true });
  const change = Number((await figure(page, "r15-early-late")).replace("%", "").replace("−", "-"));
  assert.ok(change < -5 && change > -10, `early against late ${change}`);
  assert.match(await page.locator("#r15-summary").textContent(), /窗口 25 次/);
  for (const view of [FIRST, FITTED]) assert.equal(await page.locator(`${view} path.rolling`).count(), 2, view);
  await closeClean(opened);
});

// The points of a path's d, as [x, y].
function points(d) {
  return [...d.matchAll(/(-?[\d.]+) (-?[\d.]+)/g)].map((m) => [Number(m[1]), Number(m[2])]);
}

test("at 100,000 noisy runs the rolling mean runs through the middle of the envelope", async () => {
  const scores = steadySeries(100_000, 3).map((s, i) => s - Math.trunc(i / 2000));
  const opened = await open(makePage(scores));
  const { page } = opened;
  await page.screenshot({ path: path.join(artifacts, "report-100000.png"), fullPage: true });
  for (const view of [FIRST, FITTED]) {
    const series = points(await page.locator(`${view} path.series`).getAttribute("d"));
    const rolling = points(await page.locator(`${view} path.rolling`).last().getAttribute("d"));
    // The path leaves out points on level stretches, so it is read where
    // the line has its columns, between its own points.
    const at = (x) => {
      const k = rolling.findIndex(([rx]) => rx >= x);
      if (k <= 0) return rolling[0][1];
      const [[x0, y0], [x1, y1]] = [rolling[k - 1], rolling[k]];
      return x1 === x0 ? y1 : y0 + ((y1 - y0) * (x - x0)) / (x1 - x0);
    };
    const columns = [...new Set(series.map(([x]) => Math.round(x)))].filter(
      (x) => x >= rolling[0][0] && x <= rolling[rolling.length - 1][0],
    );
    assert.ok(columns.length > 100, `${view}: ${columns.length} columns`);
    // Column by column, the mean lies well inside the band the line fills.
    let inside = 0;
    for (const x of columns) {
      const y = at(x);
      const column = series.filter(([sx]) => Math.abs(sx - x) <= 2).map(([, sy]) => sy);
      const top = Math.min(...column);
      const bottom = Math.max(...column);
      if (y > top + (bottom - top) * 0.2 && y < bottom - (bottom - top) * 0.2) ++inside;
    }
    assert.ok(inside / columns.length > 0.9, `${view}: ${inside} of ${columns.length} inside`);
  }
  await closeClean(opened);
});

test("a 1e300 run: named first among the outliers, the median still typical, Enter points at it", async () => {
  const scores = steadySeries(60, 9);
  scores[40] = 1e300;
  scores[12] = 1300;
  const opened = await open(makePage(scores, ""));
  const { page } = opened;
  await page.screenshot({ path: path.join(artifacts, "report-1e300.png"), fullPage: true });
  const listed = await page.locator("#r15-outliers button").allTextContents();
  assert.deepEqual(listed, ["第 41 次：1e+300", "第 13 次：1300"]);
  const summary = await page.locator("#r15-summary").textContent();
  const median = Number(summary.match(/中位数(\d+(\.\d+)?)/)[1]);
  assert.ok(median > 1460 && median < 1500, `median ${median}`);
  assert.doesNotMatch(summary, /NaN|Infinity|undefined/);
  for (const view of [FIRST, FITTED]) {
    assert.deepEqual(
      await page.locator(`${view} g.outliers circle`).evaluateAll((cs) => cs.map((c) => c.dataset.index)),
      ["40", "12"],
    );
  }
  await page.locator("#r15-outliers button").nth(1).focus();
  await page.keyboard.press("Enter");
  const tip = page.locator(FITTED_TIP);
  await tip.waitFor({ state: "visible" });
  assert.match(await tip.textContent(), /^第 13 次得分：1300\n/);
  const shown = await range(page);
  assert.ok(shown.from <= 12 && shown.to >= 12 && shown.to - shown.from < 59, JSON.stringify(shown));
  await page.screenshot({ path: path.join(artifacts, "report-1e300-outlier-shown.png"), fullPage: true });
  await page.locator("#r15-outliers button").first().click();
  assert.match(await tip.textContent(), /^第 41 次得分：1e\+300\n/);
  await closeClean(opened);
});

test("printed: header, charts and summary on one A4 page, without buttons", async () => {
  const scores = steadySeries(60, 21);
  scores[30] = 1200;
  const opened = await open(makePage(scores));
  const { page } = opened;
  await page.emulateMedia({ media: "print" });
  for (const id of ["r15-save-png", "r15-reset"]) {
    assert.equal(await page.locator(`#${id}`).evaluate((e) => getComputedStyle(e).display), "none", id);
  }
  assert.ok(await page.locator("#r15-context").isVisible());
  const pdf = await page.pdf({ format: "A4", printBackground: true });
  fs.writeFileSync(path.join(artifacts, "report-60-print.pdf"), pdf);
  const pages = pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) ?? [];
  assert.equal(pages.length, 1);
  await closeClean(opened);
});

// The series a tuner meets most, as in the program's own tables: a few
// runs, ten flat ones, a series above the bound, a slow drift, one broken run.
function steadyWith(odd, at) {
  const s = Array.from({ length: 30 }, (_, i) => 1496 + ((i * 7) % 5));
  s[at] = odd;
  return s;
}
const drift500 = Array.from({ length: 500 }, (_, i) => Math.round(1550 - (130 * i) / 499 + 8 * Math.sin(i * 1.3)));
const verdictSeries = [
  { name: "2", scores: [1500, 1485], headline: /^2 次 · 中位数 1492\.5 · 稳定性 99\.00% 仅供参考（少于 10 次）/, badge: "provisional" },
  {
    name: "10-flat",
    scores: [1502, 1497, 1500, 1495, 1503, 1499, 1501, 1496, 1500, 1494],
    headline: /^10 次 · 中位数 1499\.5 · 前 3 次 1499\.7 → 后 3 次 1496\.7（−0\.2%，无明显升降） · 稳定性 99\.40% 通过/,
    badge: "pass",
    trend: /^在波动内（/,
  },
  {
    name: "60-3300",
    scores: (() => {
      const r = random(5);
      return Array.from({ length: 60 }, () => 3260 + Math.trunc(r() * 80));
    })(),
    headline: /^60 次 · 中位数 3\d{3}\.[05] · 前 6 次 3\d{3}\.\d → 后 6 次 3\d{3}\.\d（[+−]?\d+\.\d%，无明显升降） · 稳定性 9\d\.\d\d% /,
  },
  {
    name: "500-drift",
    scores: drift500,
    headline: /^500 次 · 中位数 1484\.5 · 前 50 次 1543\.7 → 后 50 次 1426\.6（−7\.6%，持续下降） · 稳定性 92\.48% 未通过/,
    badge: "fail",
  },
  {
    name: "30-1e300",
    scores: steadyWith("1e300", 20),
    headline: /^30 次 · 中位数 1498\.0 · 前 3 次 1498\.0 → 后 3 次 1498\.7（0\.0%，无明显升降，不计离群值） · 稳定性 99\.73% 通过 · /,
    badge: "pass",
  },
];

test("the verdict at 1280 and 390 px: headline, badge, the header whole, both views on the first screen", async () => {
  for (const c of verdictSeries) {
    const file = makePage(c.scores, "");
    for (const [width, height] of [
      [1280, 800],
      [390, 844],
    ]) {
      const opened = await open(file, { viewport: { width, height } });
      const { page } = opened;
      const what = `${c.name}, ${width} px`;
      await page.screenshot({ path: path.join(artifacts, `verdict-${c.name}-${width}.png`), fullPage: true });
      assert.match(await page.locator("#r15-headline").textContent(), c.headline, what);
      if (c.badge) assert.equal(await page.locator("#r15-stability .verdict").getAttribute("class"), `verdict ${c.badge}`, what);
      if (c.trend) assert.match(await figure(page, "r15-trend"), c.trend, what);
      // No word broken by the line's wrap: the badge's word stands on one line.
      const word = await page.locator("#r15-headline").evaluate((h) => {
        const node = h.firstChild;
        const at = node.textContent.search(/未通过|仅供参考|通过/);
        if (at < 0) return null;
        const range = document.createRange();
        const length = node.textContent.slice(at).match(/^(未通过|仅供参考|通过)/)[0].length;
        range.setStart(node, at);
        range.setEnd(node, at + length);
        return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
      });
      if (word !== null) assert.equal(word, 1, `${what}: the verdict's word broken`);
      // The header wraps rather than cutting: the CPU and the OS show.
      const header = await page.locator("#r15-context").evaluate((h) => ({ scroll: h.scrollWidth, client: h.clientWidth }));
      assert.ok(header.scroll <= header.client, `${what}: header ${JSON.stringify(header)}`);
      for (const item of ["#r15-context .cpu", "#r15-context .os"]) {
        const box = await page.locator(item).boundingBox();
        assert.ok(box && box.x >= 0 && box.x + box.width <= width, `${what}: ${item} at ${JSON.stringify(box)}`);
      }
      for (const view of [FIRST, FITTED]) {
        const box = await page.locator(view).boundingBox();
        assert.ok(box.y + box.height <= height, `${what}: ${view} ends at ${box.y + box.height}`);
      }
      await closeClean(opened);
    }
  }
});

test("one 1e300 run: the fitted view keeps to the others, in all runs and zoomed, with the run at its edge", async () => {
  const opened = await open(makePage(steadyWith("1e300", 20), ""));
  const { page } = opened;
  const axis = () => page.evaluate(() => window.r15.views[1].layout.y);
  for (const zoom of [null, { from: 0, to: 10 }, { from: 15, to: 25 }]) {
    if (zoom) await page.evaluate((r) => window.r15.views[1].setRange(r), zoom);
    const y = await axis();
    assert.ok(y.lower >= 1480 && y.upper <= 1520, `${JSON.stringify(zoom)}: ${y.lower}..${y.upper}`);
  }
  // In runs 15-25 the broken run stands at the top edge, marked and explained
  // (one mark in the legend, one at the run).
  assert.equal(await page.locator(`${FITTED} path.clip-mark`).count(), 2);
  assert.ok(await page.locator(`${FITTED} text.legend`, { hasText: "离群值，画在边上" }).isVisible());
  const p = await at(page, FITTED, 20);
  const tip = await tooltipAt(page, p.x, p.y + 2, FITTED_TIP);
  assert.match(tip, /^第 21 次得分：1e\+300\n循环次数：20\n与中位数之差：\+1e\+300\n离群值，图中画在边上$/);
  await page.keyboard.press("Escape");
  assert.match(await figure(page, "r15-without-outliers"), /^稳定性 99\.73% 通过，前后变化 0\.0%，趋势 在波动内/);
  await closeClean(opened);
});

test("+ and - zoom around the focused run", async () => {
  const opened = await open(makePage(drift500, ""));
  const { page } = opened;
  await page.locator(FITTED).focus();
  await page.keyboard.press("Home");
  for (let k = 0; k < 5; ++k) await page.keyboard.press("ArrowRight");
  await page.keyboard.press("+");
  assert.deepEqual(await range(page), { from: 2, to: 252 });
  await page.keyboard.press("+");
  assert.deepEqual(await range(page), { from: 4, to: 129 });
  assert.equal(runOf(await page.locator(FITTED_TIP).textContent()).run, 5);
  // Twice as wide, run 5 where it stood: a run from the left.
  await page.keyboard.press("-");
  assert.deepEqual(await range(page), { from: 3, to: 253 });
  await closeClean(opened);
});

test("the 500-run drift's headline in the page, the PNG and the clipboard", async () => {
  const opened = await open(makePage(drift500, ""), { acceptDownloads: true });
  const { page, context } = opened;
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  const headline = (await page.locator("#r15-headline").textContent()).trim();
  assert.match(headline, /^500 次 · .*持续下降.* · 稳定性 92\.48% 未通过 · /);

  const copied = (id) => copiedBy(page, id);
  assert.equal(await copied("r15-copy-headline"), headline);
  const markdown = await copied("r15-copy");
  assert.ok(markdown.startsWith(`**${headline}**\n\n`), markdown);
  assert.ok(markdown.includes("| 稳定性 | 92.48% 未通过 |"), markdown);
  const bbcode = await copied("r15-copy-bbcode");
  assert.ok(bbcode.startsWith(`[b]${headline}[/b]\n`), bbcode);
  assert.ok(bbcode.includes("[tr][td]稳定性[/td][td]92.48% 未通过[/td][/tr]"), bbcode);
  assert.match(bbcode, /\[\/table\]\n$/);

  const [png] = await Promise.all([page.waitForEvent("download"), page.click("#r15-save-png")]);
  const image = fs.readFileSync(await png.path());
  fs.writeFileSync(path.join(artifacts, "verdict-500-drift-saved.png"), image);
  const drawn = await page.evaluate(() => window.r15.report.image);
  const said = drawn.texts.join("\n");
  // The headline, however it wraps; both captions, the zoom's range among them; the badge; every figure.
  const squeezed = (t) => t.replace(/\s/g, "");
  assert.ok(squeezed(drawn.texts.join("")).includes(squeezed(headline)), said);
  assert.match(said, /按得分缩放 .*第 1–500 次，共 500 次/);
  assert.match(said, /得分曲线 {2}纵轴上限 2500/);
  assert.ok(drawn.texts.includes("未通过"), "the badge's word");
  assert.ok(!said.includes("拖动"), `the PNG says nothing of the mouse: ${said}`);
  for (const term of ["稳定性", "前后变化", "趋势", "滑动平均", "离群值"]) assert.ok(drawn.texts.includes(term), term);
  const size = await decodedSize(image);
  assert.deepEqual(size, { width: 2 * drawn.width, height: 2 * drawn.height });
  await closeClean(opened);
});

// What the button `id` put on the clipboard; its status line cleared after.
async function copiedBy(page, id) {
  await page.click(`#${id}`);
  await page.locator("#r15-action-status", { hasText: "已复制" }).waitFor();
  const text = await page.evaluate(() => navigator.clipboard.readText());
  await page.evaluate(() => (document.getElementById("r15-action-status").textContent = ""));
  return text;
}

async function decodedSize(image) {
  const decoder = await browser.newPage();
  const size = await decoder.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    return { width: img.naturalWidth, height: img.naturalHeight };
  }, image.toString("base64"));
  await decoder.close();
  return size;
}

test("printed with outliers: their entries keep their text, and 10^6 runs fit one A4 page", async () => {
  const scores = steadySeries(60, 21);
  scores[30] = 1200;
  scores[45] = 1800;
  const opened = await open(makePage(scores));
  const { page } = opened;
  await page.emulateMedia({ media: "print" });
  assert.deepEqual(await page.locator("#r15-outliers li").allInnerTexts(), ["第 46 次：1800", "第 31 次：1200"]);
  await closeClean(opened);

  // A million runs with 30 outliers: 20 listed.
  const million = steadySeries(1_000_000, 37);
  for (let k = 0; k < 30; ++k) million[17 + k * 33_331] = 900 + k;
  const big = await open(makePage(million));
  await big.page.emulateMedia({ media: "print" });
  const listed = await big.page.locator("#r15-outliers li").allInnerTexts();
  assert.equal(listed.length, 20);
  assert.ok(listed.every((t) => /^第 [\d,]+ 次：9\d\d$/.test(t)), listed.join(" "));
  const pdf = await big.page.pdf({ format: "A4", printBackground: true });
  fs.writeFileSync(path.join(artifacts, "verdict-1e6-print.pdf"), pdf);
  const pages = pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) ?? [];
  assert.equal(pages.length, 1);
  await closeClean(big);
});

// What the reader sees first stays where it is while the script draws: the
// page's own boxes stand as they stood without the script.
test("no layout shift: the boxes stand where they stood before the script drew, at 1280 and 390 px", async () => {
  const boxes = () =>
    [...document.querySelectorAll("#r15-context, #r15-headline, figcaption, .plot > svg, #r15-summary, .actions")].map((e) => {
      const r = e.getBoundingClientRect();
      return [e.id || e.className || e.tagName, r.x, r.y, r.width, r.height].map((v) => (typeof v === "number" ? Math.round(v * 10) / 10 : v));
    });
  for (const scores of [drift500, warmingSeries(20000, 29), [1500, 1485]]) {
    const file = makePage(scores);
    const html = fs.readFileSync(file, "utf8");
    const at = html.lastIndexOf("<script>");
    const bare = path.join(path.dirname(file), "bare.html");
    fs.writeFileSync(bare, html.slice(0, at) + html.slice(html.indexOf("</script>", at) + "</script>".length));
    for (const [width, height] of [
      [1280, 800],
      [390, 844],
    ]) {
      const what = `${scores.length} runs, ${width} px`;
      const before = await open(bare, { viewport: { width, height } });
      const want = await before.page.evaluate(boxes);
      await closeClean(before);
      const context = await browser.newContext({ viewport: { width, height } });
      await context.addInitScript(() => {
        window.shifts = [];
        new PerformanceObserver((list) => window.shifts.push(...list.getEntries().map((e) => e.value))).observe({ type: "layout-shift", buffered: true });
      });
      const page = await context.newPage();
      await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
      await page.evaluate(() => window.r15.ready);
      assert.equal(await page.locator(`${FIRST} path.series`).count(), 1, what);
      assert.deepEqual(await page.evaluate(boxes), want, what);
      // Past two frames, any shift has been reported.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      assert.deepEqual(await page.evaluate(() => window.shifts), [], what);
      await context.close();
    }
  }
});

// Two series read in one folder: the page compares the second with the
// first, kept in R15历史.
function noisy(centre, nums, seed) {
  const r = random(seed);
  // Uniform scatter of 0.5% standard deviation.
  return Array.from({ length: nums }, () => Math.round(centre * (1 + (r() - 0.5) * Math.sqrt(12) * 0.005)));
}

// The kept file of the series kept first in `folder`, its processor renamed.
function otherProcessor(folder) {
  const kept = path.join(folder, "R15历史");
  const [name] = fs.readdirSync(kept);
  const file = path.join(kept, name);
  fs.writeFileSync(file, fs.readFileSync(file, "utf8").replace(/,处理器,[^,]*,/, ",处理器,Intel Core i9-13900K,"));
}

const comparisons = [
  { name: "plus-2", before: noisy(1500, 30, 31), now: noisy(1530, 30, 32), reading: /^比上次高 (1\.[5-9]|2\.[0-5])%（95% 区间 \+[12]\.\d% … \+[23]\.\d%）$/, word: /^，比上次高 [12]\.\d%$/ },
  { name: "same", before: noisy(1500, 30, 33), now: noisy(1500, 30, 34), reading: /^与上次无可靠差别（−?\d\.\d% … \+?\d\.\d%）$/, word: /^，与上次无可靠差别$/ },
  { name: "other-cpu", before: noisy(1500, 30, 35), now: noisy(1530, 30, 36), edit: otherProcessor, reading: /^比上次高 [12]\.\d%/, caveat: /^处理器不同（上次 Intel Core i9-13900K，这次 .*），仅供参考$/, word: /^，比上次高 [12]\.\d%（仅供参考）$/ },
];

test("a comparison with the last series: readings, overlay, picker, at 1280 and 390 px", async () => {
  for (const c of comparisons) {
    const file = makePage(c.now, "", { before: [c.before], edit: c.edit });
    for (const width of [1280, 390]) {
      const opened = await open(file, { viewport: { width, height: 900 } });
      const { page } = opened;
      await page.screenshot({ path: path.join(artifacts, `compare-${c.name}-${width}.png`), fullPage: true });
      assert.match(await page.locator("#r15-compare-readings dd").first().textContent(), c.reading, c.name);
      if (c.word) assert.match(await page.locator("#r15-headline-compare").textContent(), c.word, c.name);
      const caveat = page.locator("#r15-compare-caveat");
      if (c.caveat) assert.match(await caveat.textContent(), c.caveat, c.name);
      else assert.equal(await caveat.isHidden(), true, c.name);
      // Faint in the fitted view only, at this series' abscissae.
      assert.equal(await page.locator(`${FIRST} .earlier-line`).count(), 0);
      const d = await page.locator(`${FITTED} .earlier-line`).getAttribute("d");
      const xs = [...d.matchAll(/(?:M|\s)(\d+(?:\.\d)?) (\d+(?:\.\d)?)/g)].map((m) => Number(m[1]));
      const ours = [...(await page.locator(`${FITTED} path.series`).getAttribute("d")).matchAll(/(?:M|\s)(\d+(?:\.\d)?) (\d+(?:\.\d)?)/g)].map((m) => Number(m[1]));
      assert.deepEqual(xs, ours, "aligned by run");
      assert.equal(await page.locator(`${FITTED} .key-earlier`).textContent(), "上次");
      // No comparison, and back.
      await page.selectOption("#r15-compare-pick", "-1");
      assert.equal(await page.locator(`${FITTED} .earlier-line`).count(), 0);
      assert.equal(await page.locator("#r15-headline-compare").textContent(), "");
      assert.equal(await page.locator("#r15-compare-readings dd").count(), 0);
      assert.equal(await page.locator(`${FITTED} .key-earlier`).count(), 0);
      await page.selectOption("#r15-compare-pick", "0");
      assert.equal(await page.locator(`${FITTED} .earlier-line`).count(), 1);
      await closeClean(opened);
    }
  }
});

test("the comparison in the CSV, the copies and the PNG", async () => {
  const before = noisy(1500, 30, 41);
  const now = noisy(1530, 24, 42);
  const opened = await open(makePage(now, "", { before: [before] }), { acceptDownloads: true });
  const { page, context } = opened;
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  const reading = (await page.locator("#r15-compare-readings dd").first().textContent()).trim();
  assert.match(reading, /^比上次高 [12]\.\d%（95% 区间 /);

  const [csv] = await Promise.all([page.waitForEvent("download"), page.click("#r15-save-csv")]);
  const lines = fs.readFileSync(await csv.path()).subarray(3).toString("utf8").split("\r\n");
  assert.equal(lines[0], "次数,得分,平均频率(MHz),对比组得分");
  // Aligned by run: the longer earlier series goes on past this one's end.
  assert.deepEqual(lines.slice(1, 31).map((l) => l.split(",")), before.map((s, i) => [String(i + 1), i < now.length ? String(now[i]) : "", "", String(s)]));
  assert.equal(lines[31], "");
  assert.match(lines[32], /^对比,"上次：.* · 30 次 · 读取文件"$/);
  assert.equal(lines[33], `"得分","${reading}"`);

  const copied = (id) => copiedBy(page, id);
  const headline = await copied("r15-copy-headline");
  assert.match(headline, /，比上次高 [12]\.\d%$/);
  const markdown = await copied("r15-copy");
  assert.ok(markdown.includes("\n| 对比 | 这次 | 上次 |\n| --- | --- | --- |\n| 时间 | "), markdown);
  assert.match(markdown, /\n\| 次数 \| 24 \| 30 \|\n/);
  assert.ok(markdown.includes(`\n- 得分：${reading}\n`), markdown);
  const bbcode = await copied("r15-copy-bbcode");
  assert.ok(bbcode.includes("[tr][th]对比[/th][th]这次[/th][th]上次[/th][/tr]"), bbcode);
  assert.ok(bbcode.includes("[tr][td]次数[/td][td]24[/td][td]30[/td][/tr]"), bbcode);
  assert.ok(bbcode.includes(`得分：${reading}`), bbcode);

  const [png] = await Promise.all([page.waitForEvent("download"), page.click("#r15-save-png")]);
  const image = fs.readFileSync(await png.path());
  fs.writeFileSync(path.join(artifacts, "compare-saved.png"), image);
  const drawn = await page.evaluate(() => window.r15.report.image);
  const squeezed = (t) => t.replace(/\s/g, "");
  assert.ok(squeezed(drawn.texts.join("")).includes(squeezed(`得分：${reading}`)), drawn.texts.join("\n"));
  assert.ok(squeezed(drawn.texts.join("")).includes(squeezed(headline)), drawn.texts.join("\n"));

  // Without a comparison, the CSV is as before.
  await page.selectOption("#r15-compare-pick", "-1");
  const [plain] = await Promise.all([page.waitForEvent("download"), page.click("#r15-save-csv")]);
  assert.equal(fs.readFileSync(await plain.path()).subarray(3).toString("utf8").split("\r\n")[0], "次数,得分,平均频率(MHz)");
  assert.ok(!(await copied("r15-copy")).includes("| 对比 |"));
  await closeClean(opened);
});

test("50 kept series: the page offers the newest 20 and says where the rest are", async () => {
  const before = Array.from({ length: 50 }, (_, k) => noisy(1500 + k, 12, 100 + k));
  const file = makePage(noisy(1530, 12, 99), "", { before });
  const opened = await open(file);
  const { page } = opened;
  const options = await page.locator("#r15-compare-pick option").allTextContents();
  assert.equal(options.length, 21);
  assert.match(options[0], /^上次：.* · 12 次 · 读取文件$/);
  assert.equal(options[20], "不比较");
  assert.match(await page.locator(".compare-note").textContent(), /另有 30 组较早的记录不在此页，仍在“R15历史”文件夹中/);
  // Another pick is worded against that series, not the last.
  await page.selectOption("#r15-compare-pick", "5");
  assert.match(await page.locator("#r15-compare-readings dd").first().textContent(), /所选的那组/);
  await closeClean(opened);
  // Without scripting the last comparison's words stand, without the picker.
  const plain = await open(file, { javaScriptEnabled: false });
  assert.match(await plain.page.locator("#r15-compare-readings dd").first().textContent(), /上次/);
  assert.equal(await plain.page.locator("#r15-compare-pick").isVisible(), false);
  assert.equal(await plain.page.locator(".compare .drawn").isVisible(), false);
  await closeClean(plain);
});
