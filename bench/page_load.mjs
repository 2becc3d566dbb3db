// Times chart pages in Debian's headless chromium, the way the browser
// tests launch it, best of several loads each, in milliseconds from
// navigation start: the first paint with content, the views fully drawn
// (the last change to the document before the script says they are), and
// the end of the load event; and the layout shift the page made (largest
// of the loads). Prints one JSON object: {page: {paint, drawn, load, shift}}.
//
// Usage: node bench/page_load.mjs RUNS PAGE...
import { pathToFileURL } from "node:url";

import { launchChromium } from "./headless_chromium.mjs";

const [runs, ...pages] = process.argv.slice(2);
const browser = await launchChromium();
const times = {};
try {
  for (const page of pages) {
    const best = { paint: Infinity, drawn: Infinity, load: Infinity, shift: 0 };
    for (let i = 0; i < Number(runs); ++i) {
      const context = await browser.newContext({ viewport: { width: 1340, height: 600 } });
      await context.addInitScript(() => {
        window.bench = { changed: 0, shift: 0 };
        new MutationObserver(() => (window.bench.changed = performance.now())).observe(document, {
          childList: true,
          subtree: true,
          attributes: true,
        });
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.bench.shift += e.value;
        }).observe({ type: "layout-shift", buffered: true });
      });
      const tab = await context.newPage();
      await tab.goto(pathToFileURL(page).href, { waitUntil: "load" });
      const got = await tab.evaluate(async () => {
        await window.r15.ready;
        const drawn = window.bench.changed;
        // Two frames on, any shift has been reported; the paint may take
        // longer to be.
        await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        const paint = await new Promise((done) =>
          new PerformanceObserver((list) => {
            for (const e of list.getEntries()) if (e.name === "first-contentful-paint") done(e.startTime);
          }).observe({ type: "paint", buffered: true }),
        );
        return {
          paint,
          drawn,
          load: performance.getEntriesByType("navigation")[0].loadEventEnd,
          shift: window.bench.shift,
        };
      });
      for (const key of ["paint", "drawn", "load"]) best[key] = Math.min(best[key], got[key]);
      best.shift = Math.max(best.shift, got.shift);
      await context.close();
    }
    times[page] = best;
  }
} finally {
  await browser.close();
}
console.log(JSON.stringify(times));
