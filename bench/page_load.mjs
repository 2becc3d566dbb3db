// Times chart pages in Debian's headless chromium, the way the browser
// tests launch it: navigation start to the end of the load event, best of
// several loads, in milliseconds. Prints one JSON object: {page: ms}.
//
// Usage: node bench/page_load.mjs RUNS PAGE...
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const { chromium } = await import(
  pathToFileURL(path.join(root, "tests/browser/node_modules/playwright-core/index.mjs")).href
);

function chromiumOnPath() {
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    const candidate = path.join(dir, "chromium");
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error("chromium is not on PATH (script/bootstrap browser installs Debian's)");
}

const [runs, ...pages] = process.argv.slice(2);
const browser = await chromium.launch({
  executablePath: chromiumOnPath(),
  headless: true,
  args: [
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
  ],
});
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
