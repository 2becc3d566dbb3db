// The chart page's script: draws both views from the page's data object
// into boxes that the style sheet has already sized, so nothing on the page
// moves; then answers the pointer, the keys and the summary's buttons, and
// draws again when the page's width changes. The views are drawn right
// after the first paint, which shows the words at once.
import { wireCompare } from "./compare.js";
import { readData, seriesOf } from "./data.js";
import { formatAlike } from "./format.js";
import { keyColours } from "./look.js";
import { wireSummary } from "./report.js";
import { View } from "./view.js";

function start(doc) {
  const d = readData(doc);
  const series = seriesOf(d);
  const byId = (id) => doc.getElementById(id);
  const readout = byId("r15-range");
  const resetButton = byId("r15-reset");
  keyColours(doc.documentElement);

  const first = new View(series, byId("r15-chart"), byId("r15-tip"), {
    mode: "bound",
    band: () => (fitted.zoomed ? [fitted.range.from, fitted.range.to] : null),
  });
  const fitted = new View(series, byId("r15-fitted"), byId("r15-fitted-tip"), {
    mode: "fitted",
    zoomable: series.nums > 1,
    onRange: () => {
      first.draw();
      update();
    },
  });
  // The program wrote the whole range's text; this one follows the zoom.
  function update() {
    const { from, to } = fitted.range;
    const [lowest, highest, all] = formatAlike([Math.ceil(from) + 1, Math.floor(to) + 1, series.nums]);
    readout.textContent = series.nums > 1 ? `第 ${lowest}–${highest} 次，共 ${all} 次` : "";
    resetButton.disabled = !fitted.zoomed;
  }
  resetButton.addEventListener("click", () => fitted.reset());

  const views = [first, fitted];
  const compared = wireCompare(doc, series, d.compare, () => {
    for (const v of views) v.draw();
  });
  const report = wireSummary(doc, series, { fitted, compared });
  // Once both views are drawn: for the tests and the benchmarks.
  const ready = new Promise((drawn) => {
    // A task queued in a frame's callbacks runs once that frame is painted.
    window.requestAnimationFrame(() =>
      setTimeout(() => {
        for (const v of views) v.draw();
        let width = doc.documentElement.clientWidth;
        new ResizeObserver(() => {
          if (doc.documentElement.clientWidth === width) return;
          width = doc.documentElement.clientWidth;
          for (const v of views) v.draw();
        }).observe(doc.documentElement);
        drawn();
      }),
    );
  });
  return { series, views, report, compared, ready };
}

// For the benchmark and for looking into a page by hand.
window.r15 = start(document);
