// The chart page in a real browser: Debian's chromium, offline, driven by
// playwright-core. The pages come from the built r15loop itself, run in
// prepared-log mode in a temporary folder with a stub opener.
//
// Environment: R15LOOP (the built program), R15_ARTIFACTS (where the
// screenshots go).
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

function makePage(scores, fraction = ".42") {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "r15 chart "));
  const bin = path.join(dir, "bin");
  const folder = path.join(dir, "跑分");
  fs.mkdirSync(bin);
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(bin, "xdg-open"), `#!/bin/sh\necho "$1" >> '${dir}/opened'\n`, { mode: 0o755 });
  fs.writeFileSync(
    path.join(folder, "pyR15.txt"),
    scores.map((s) => `Rendering (Multiple CPU):  ${s}${fraction} pts\n`).join(""),
  );
  const done = spawnSync(program, [], {
    cwd: folder,
    input: "n\n\n",
    env: { ...process.env, PATH: bin + path.delimiter + process.env.PATH },
  });
  assert.equal(done.status, 0, `r15loop failed: ${done.stderr}`);
  assert.equal(fs.readFileSync(path.join(dir, "opened"), "utf8"), `${PAGE}\n`);
  return path.join(folder, PAGE);
}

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
  return { page, context, outside, errors };
}

async function tooltipAt(page, x, y) {
  await page.mouse.move(x, y);
  const tip = page.locator("#r15-tip");
  await tip.waitFor({ state: "visible" });
  return tip.textContent();
}

async function checkChart(page, scores) {
  const d = await page.locator("path.series").getAttribute("d");
  assert.match(d, /^M\d/);
  const max = Math.max(...scores);
  const min = Math.min(...scores);
  assert.equal((await page.locator('g.mark[data-kind="max"]').textContent()).trim(), `最大值 ${max}`);
  assert.equal((await page.locator('g.mark[data-kind="min"]').textContent()).trim(), `最小值 ${min}`);
  const average = await page.locator('g.mark-line[data-kind="average"]').textContent();
  assert.match(average.trim(), /^平均值 -?\d+(\.\d+)?(e[+-]\d+)?$/);
  for (const name of ["循环次数", "得分", "R15循环跑分成绩"]) {
    assert.equal(await page.locator("svg text", { hasText: name }).count(), 1, name);
  }
}

// The page of `scores`, opened and checked for what every chart must show.
async function openChart(scores, fraction) {
  const opened = await open(makePage(scores, fraction));
  await checkChart(opened.page, scores);
  return opened;
}

// Nothing was fetched from outside and nothing went wrong on the page.
async function closeClean({ context, outside, errors }) {
  assert.deepEqual(outside, []);
  assert.deepEqual(errors, []);
  await context.close();
}

test("a 20-run page: marks, tooltip on a point, offline, no errors", async () => {
  const scores = warmingSeries(20, 7);
  const opened = await openChart(scores);
  const { page } = opened;
  assert.equal(await page.locator("g.symbols circle").count(), 20);
  await page.screenshot({ path: path.join(artifacts, "chart-20.png"), fullPage: true });

  for (const i of [0, 7, 19]) {
    const box = await page.locator("g.symbols circle").nth(i).boundingBox();
    const text = await tooltipAt(page, box.x + box.width / 2, box.y + box.height / 2);
    assert.match(text, new RegExp(`^第 ${i + 1} 次得分：${scores[i]}\\n循环次数：${i}\\n与平均值之差：[+-]?\\d`));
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

  const plot = await page.locator("#r15-chart").boundingBox();
  for (const fraction of [0.15, 0.5, 0.85]) {
    const text = await tooltipAt(page, plot.x + plot.width * fraction, plot.y + plot.height / 2);
    const [, run, score] = text.match(/^第 (\d+) 次得分：(-?\d+)\n/);
    assert.equal(Number(score), scores[Number(run) - 1], text);
  }
  await closeClean(opened);
});

test("scores above 2500 are clipped at the top edge, with their true value kept", async () => {
  const scores = [1480, 1490, 3100, 1475, 2700, 1470];
  const opened = await openChart(scores);
  const { page } = opened;
  const top = await page.evaluate(() => JSON.parse(document.getElementById("r15-data").textContent).plot.top);
  const cy = await page.locator("g.symbols circle").nth(2).getAttribute("cy");
  assert.equal(Number(cy), top);
  assert.match(await page.locator("path.clip-mark").last().getAttribute("d"), /^M[\d.]+ [\d.]+l.*z.*M.*z$/);
  const box = await page.locator("g.symbols circle").nth(2).boundingBox();
  assert.match(await tooltipAt(page, box.x + 4, box.y + 12), /^第 3 次得分：3100\n/);
  await page.screenshot({ path: path.join(artifacts, "chart-clipped.png"), fullPage: true });
  await closeClean(opened);
});

test("huge scores lay out and the tooltip's difference does not overflow", async () => {
  const scores = [-1.7e308, -1.7e308, 1.7e308];
  const opened = await openChart(scores, "");
  const { page } = opened;
  assert.doesNotMatch(await page.locator("#r15-chart").innerHTML(), /NaN|Infinity/);
  const box = await page.locator("g.symbols circle").nth(2).boundingBox();
  const text = await tooltipAt(page, box.x + box.width / 2, box.y + box.height / 2);
  assert.match(text, /^第 3 次得分：1\.7e\+308\n循环次数：2\n与平均值之差：\+2\.267e\+308\n超出 2500/);
  await closeClean(opened);
});

test("empty list and scripting off: axes and names still show", async () => {
  for (const [scores, options] of [
    [[], {}],
    [[1450], { javaScriptEnabled: false }],
  ]) {
    const opened = await open(makePage(scores), options);
    const { page } = opened;
    assert.ok(await page.locator("svg text", { hasText: "循环次数" }).isVisible());
    assert.equal(await page.locator("path.series").count(), scores.length ? 1 : 0);
    assert.equal(await page.locator("g.mark").count(), scores.length ? 2 : 0);
    await closeClean(opened);
  }
});
