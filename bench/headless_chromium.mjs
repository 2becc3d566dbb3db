// Debian's chromium, headless and offline, through the playwright-core that
// the browser tests install: what both page benchmarks start.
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

export function launchChromium() {
  return chromium.launch({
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
}
