// The chart page's script: draws both views at their size in CSS pixels
// (the program's own SVG is what shows without scripting) and wires the
// zoom controls.
import { readSeries } from "./data.js";
import { formatValue } from "./format.js";
import { addTrend, wireSummary } from "./report.js";
import { View } from "./view.js";

function start(doc) {
  const series = readSeries(doc);
  addTrend(doc, series);
  const byId = (id) => doc.getElementById(id);
  doc.documentElement.classList.add("live");
  for (const el of doc.querySelectorAll("[data-live]")) el.hidden = false;

  const readout = byId("r15-range");
  const resetButton = byId("r15-reset");
  const first = new View(series, byId("r15-chart"), byId("r15-tip"), {
    mode: "bound",
    band: () => (fitted?.zoomed ? [fitted.range.from, fitted.range.to] : null),
  });
  const fitted = new View(series, byId("r15-fitted"), byId("r15-fitted-tip"), {
    mode: "fitted",
    zoomable: series.nums > 1,
    onRange: () => {
      first.draw();
      update();
    },
  });
  function update() {
    const { from, to } = fitted.range;
    const shown = `第 ${formatValue(Math.ceil(from) + 1)}–${formatValue(Math.floor(to) + 1)} 次`;
    readout.textContent = series.nums > 1 ? `${shown}，共 ${formatValue(series.nums)} 次` : "";
    resetButton.disabled = !fitted.zoomed;
  }
  resetButton.addEventListener("click", () => fitted.reset());

  const views = [first, fitted];
  const drawAll = () => {
    for (const v of views) v.draw();
    update();
  };
  drawAll();
  let width = doc.documentElement.clientWidth;
  new ResizeObserver(() => {
    if (doc.documentElement.clientWidth === width) return;
    width = doc.documentElement.clientWidth;
    drawAll();
  }).observe(doc.documentElement);
  const report = wireSummary(doc, series, { first, fitted });
  return { series, views, report };
}

// For the benchmark and for looking into a page by hand.
window.r15 = start(document);
