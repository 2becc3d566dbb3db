// The series as the program wrote it into the page.
import { blockIndex, extremes } from "./decimate.js";

export function readSeries(doc) {
  const d = JSON.parse(doc.getElementById("r15-data").textContent);
  const { data, nums, mean } = d;
  return { data, nums, mean, all: nums ? extremes(data, 0, nums - 1) : null, index: blockIndex(data) };
}
