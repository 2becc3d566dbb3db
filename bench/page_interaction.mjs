// Times zooms and pointer moves on chart pages in Debian's headless
// chromium: from dispatching the events to the end of the style and layout
// they cause (forced at once), in milliseconds, over ROUNDS rounds of
// MOVES pointer moves and ZOOMS zooms each; and the first pointer move on
// a page that has not read its scores yet (idle time held back), and when
// the page went live after its load event on its own. Prints one JSON
// object: {page: {move: [per round: median, worst], zoom: [...],
// first: [per round: ms], live: [per round: ms from navigation start]}}.
//
// Usage: node bench/page_interaction.mjs ROUNDS PAGE...
import { pathToFileURL } from "node:url";

import { launchChromium } from "./headless_chromium.mjs";


// Runs in the page: the fitted view answers synthetic pointer events.
function measure() {
  const view = window.r15.views[1];
  const svg = view.svg;
  const r = svg.getBoundingClientRect();
  const f = view.layout.frame;
  const y = r.top + (f.top + f.bottom) / 2;
  const send = (type, x, extra = {}) =>
    svg.dispatchEvent(new PointerEvent(type, { pointerId: 1, pointerType: "mouse", clientX: x, clientY: y, bubbles: true, buttons: 1, ...extra }));
  const settle = () => svg.getBoundingClientRect() && document.body.offsetHeight;
  const stats = (times) => {
    times.sort((a, b) => a - b);
    return [times[Math.floor(times.length / 2)], times[times.length - 1]];
  };
  const moves = [];
  for (let k = 0; k < 200; ++k) {
    const x = r.left + f.left + ((k * 37) % 100) / 100 * (f.right - f.left);
    const t0 = performance.now();
    send("pointermove", x, { buttons: 0 });
    settle();
    moves.push(performance.now() - t0);
  }
  const zooms = [];
  for (let k = 0; k < 20; ++k) {
    const a = r.left + f.left + (0.1 + (k % 5) * 0.1) * (f.right - f.left);
    const b = a + 0.3 * (f.right - f.left);
    view.reset();
    const t0 = performance.now();
    send("pointerdown", a, { button: 0 });
    send("pointermove", b);
    send("pointerup", b, { button: 0, buttons: 0 });
    settle();
    zooms.push(performance.now() - t0);
    // And back to the full range, which draws the whole series again.
    const t1 = performance.now();
    view.reset();
    settle();
    zooms.push(performance.now() - t1);
  }
  return { move: stats(moves), zoom: stats(zooms) };
}

// Runs in the page before it has read its scores: a pointer move over the
// middle of the program's own SVG, until the tooltip shows.
function first() {
  const svg = document.getElementById("r15-chart");
  const r = svg.getBoundingClientRect();
  const loaded = window.r15.series.loaded;
  const t0 = performance.now();
  svg.dispatchEvent(new PointerEvent("pointermove", { pointerId: 1, pointerType: "mouse", clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, bubbles: true }));
  const shown = !document.getElementById("r15-tip").hidden;
  document.body.offsetHeight;
  return { ms: performance.now() - t0, loaded, shown };
}

const [rounds, ...pages] = process.argv.slice(2);
const browser = await launchChromium();
const results = {};
try {
  for (const page of pages) {
    results[page] = { move: [], zoom: [], first: [], live: [] };
    for (let i = 0; i < Number(rounds); ++i) {
      const lazy = await browser.newContext({ viewport: { width: 1340, height: 800 } });
      await lazy.addInitScript(() => (window.requestIdleCallback = () => 0));
      const lazyTab = await lazy.newPage();
      await lazyTab.goto(pathToFileURL(page).href, { waitUntil: "load" });
      const move = await lazyTab.evaluate(first);
      if (move.loaded || !move.shown) throw new Error(`first move: ${JSON.stringify(move)}`);
      results[page].first.push(move.ms);
      await lazy.close();

      const context = await browser.newContext({ viewport: { width: 1340, height: 800 } });
      const tab = await context.newPage();
      await tab.goto(pathToFileURL(page).href, { waitUntil: "load" });
      results[page].live.push(await tab.evaluate(() => window.r15.ready.then(() => performance.now())));
      const round = await tab.evaluate(measure);
      results[page].move.push(round.move);
      results[page].zoom.push(round.zoom);
      await context.close();
    }
  }
} finally {
  await browser.close();
}
console.log(JSON.stringify(results));
