// The series as the script draws it, from the page's data object (its
// shape: page/page_data.h). The program worked out every figure; the
// script adds only what the views need to find runs quickly.
import { blockIndex } from "./decimate.js";

export function readData(doc) {
  return JSON.parse(doc.getElementById("r15-data").textContent);
}

export function seriesOf(d) {
  const data = new Float64Array(d.scores);
  const nums = data.length;
  const st = d.stats;
  let index = null;
  return {
    data,
    nums,
    mean: st?.mean ?? 0,
    median: st?.median ?? null,
    chart: d.chart,
    // The first lowest and highest runs of all, as the program found them.
    all: nums ? { min: st.min, max: st.max, minIndex: st.minIndex, maxIndex: st.maxIndex } : null,
    // Made at the first draw, after the first paint.
    get index() {
      index ??= blockIndex(data);
      return index;
    },
    rolling: d.rolling?.mean ?? null,
    outliers: d.outliers.shown.map((o) => o.index),
    fences: d.fences,
    // Each run's clock in whole MHz ({mean, low}, null where unknown), or null.
    clocks: d.clocks,
  };
}
