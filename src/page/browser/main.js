// The chart page's script. At load it only wires the views: the program's
// own SVG is the first view until the page goes live, once it has read its
// scores in slices from idle time after the load event or from the first
// pointer on, or at once at a key or other call that needs them all.
// Live, both views are drawn at their size in CSS pixels and the zoom
// controls work.
import { readSeries } from "./data.js";
import { formatAlike } from "./format.js";
import { addTrend, wireSummary } from "./report.js";
import { View } from "./view.js";

function start(doc) {
  const series = readSeries(doc);
  const byId = (id) => doc.getElementById(id);
  const readout = byId("r15-range");
  const resetButton = byId("r15-reset");
  let live = false;
  let resolveReady;
  let failReady;
  const ready = new Promise((resolve, reject) => {
    resolveReady = resolve;
    failReady = reject;
  });

  const first = new View(series, byId("r15-chart"), byId("r15-tip"), {
    mode: "bound",
    band: () => (fitted?.zoomed ? [fitted.range.from, fitted.range.to] : null),
    still: series.plot,
    prepare: goLive,
  });
  const fitted = new View(series, byId("r15-fitted"), byId("r15-fitted-tip"), {
    mode: "fitted",
    zoomable: series.nums > 1,
    onRange: () => {
      first.draw();
      update();
    },
    prepare: goLive,
  });
  function update() {
    const { from, to } = fitted.range;
    const [lowest, highest, all] = formatAlike([Math.ceil(from) + 1, Math.floor(to) + 1, series.nums]);
    readout.textContent = series.nums > 1 ? `第 ${lowest}–${highest} 次，共 ${all} 次` : "";
    resetButton.disabled = !fitted.zoomed;
  }
  resetButton.addEventListener("click", () => fitted.reset());

  const views = [first, fitted];
  const drawAll = () => {
    for (const v of views) v.draw();
    update();
  };
  // Reads the scores a slice at a time, each in a task of its own, so that
  // a pointer meanwhile is answered between slices; then goes live.
  let reading = false;
  function readOn() {
    if (live) return;
    const until = performance.now() + 8;
    try {
      while (series.readMore()) {
        if (performance.now() >= until) {
          setTimeout(readOn, 0);
          return;
        }
      }
    } catch (e) {
      // A page whose scores do not read back never goes live.
      failReady(e);
      throw e;
    }
    goLive();
  }
  // later: once the event in hand is answered, reading in slices first.
  function goLive(later = false) {
    if (later) {
      if (!live && !reading) setTimeout(readOn, 0);
      reading = true;
      return;
    }
    if (live) return;
    live = true;
    doc.documentElement.classList.add("live");
    for (const el of doc.querySelectorAll("[data-live]")) el.hidden = false;
    // The rolling mean needs the scores, which the page loads without.
    addTrend(doc, series);
    drawAll();
    let width = doc.documentElement.clientWidth;
    new ResizeObserver(() => {
      if (doc.documentElement.clientWidth === width) return;
      width = doc.documentElement.clientWidth;
      drawAll();
    }).observe(doc.documentElement);
    resolveReady();
  }
  const idle = (f) => (window.requestIdleCallback ? window.requestIdleCallback(f, { timeout: 500 }) : setTimeout(f, 1));
  const whenIdle = () => idle(() => goLive(true));
  if (doc.readyState === "complete") whenIdle();
  else window.addEventListener("load", whenIdle, { once: true });
  // The summary's buttons act on the live page: a click goes live first.
  doc.getElementById("r15-summary")?.addEventListener("click", () => goLive(), { capture: true });
  const report = wireSummary(doc, series, { first, fitted });
  return { series, views, ready, report, goLive: () => goLive() };
}

// For the benchmark and for looking into a page by hand.
window.r15 = start(document);
