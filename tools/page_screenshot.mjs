// A picture of a chart page as a reader first sees it: the page opened
// offline in Debian's chromium at 1280×800, once its script has drawn both
// views. Usage: node tools/page_screenshot.mjs PAGE PNG
import path from "node:path";
import { pathToFileURL } from "node:url";

import { launchChromium } from "../bench/headless_chromium.mjs";

const [pageFile, pngFile] = process.argv.slice(2);
if (!pageFile || !pngFile) {
  console.error("usage: node tools/page_screenshot.mjs PAGE PNG");
  process.exit(2);
}
const browser = await launchChromium();
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  // Nothing but the page itself: it needs no network.
  await context.route("**/*", (route) =>
    route.request().url().startsWith("file:") ? route.continue() : route.abort(),
  );
  const page = await context.newPage();
  await page.goto(pathToFileURL(path.resolve(pageFile)).href);
  await page.evaluate(() => window.r15.ready);
  await page.screenshot({ path: pngFile });
} finally {
  await browser.close();
}
