// Times chart pages in Debian's headless chromium, the way the browser
// tests launch it: navigation start to the end of the load event, best of
// several loads, in milliseconds. Prints one JSON object: {page: ms}.
//
// Usage: node bench/page_load.mjs RUNS PAGE...
import { pathToFileURL } from "node:url";

import { launchChromium } from "./headless_chromium.mjs";


const [runs, ...pages] = process.argv.slice(2);
const browser = await launchChromium();
const times = {};
try {
  for (const page of pages) {
    let best = Infinity;
    for (let i = 0; i < Number(runs); ++i) {
      const context = await browser.newContext({ viewport: { width: 1340, height: 600 } });
      const tab = await context.newPage();
      await tab.goto(pathToFileURL(page).href, { waitUntil: "load" });
      const ms = await tab.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd);
      best = Math.min(best, ms);
      await context.close();
    }
    times[page] = best;
  }
} finally {
  await browser.close();
}
console.log(JSON.stringify(times));
