// Times zooms and pointer moves on chart pages in Debian's headless
// chromium: from dispatching the events to the end of the style and layout
// they cause (forced at once), in milliseconds, over ROUNDS rounds of 200
// pointer moves and 20 zooms each (a drag over 30% of the fitted view, and
// back to all runs). Prints one JSON object: {page: {move: [per round:
// median, worst], zoom: [...]}}.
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

const [rounds, ...pages] = process.argv.slice(2);
const browser = await launchChromium();
const results = {};
try {
  for (const page of pages) {
    results[page] = { move: [], zoom: [] };
    for (let i = 0; i < Number(rounds); ++i) {
      const context = await browser.newContext({ viewport: { width: 1340, height: 800 } });
      const tab = await context.newPage();
      await tab.goto(pathToFileURL(page).href, { waitUntil: "load" });
      await tab.evaluate(() => window.r15.ready);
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
