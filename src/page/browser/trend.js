// The rolling mean drawn over the series. The program's own SVG draws it
// by the same rule (tests/page/chart_cases.json holds both to it).

// Centred mean of the scores within [low, high] (outliers left out) over
// `window` runs (odd). Near either end the window shrinks to what fits
// evenly around the run, down to the end run alone, so that the line
// reaches both ends and a warm-up shows. Not a number where the window
// holds no such score. Sums scores divided by the window, so that nothing
// overflows, and starts afresh every window, so that rounding can't pile up.
export function rollingMean(data, window, low, high) {
  const nums = data.length;
  const out = new Float64Array(nums).fill(0 / 0); // not a number: no mean there
  if (!(window > 0)) return out;
  const half = Math.floor(window / 2);
  let sum = 0;
  let count = 0;
  let from = 0; // the runs summed: from ... to - 1
  let to = 0;
  const add = (v, sign) => {
    if (!(v >= low && v <= high)) return;
    sum += (sign * v) / window;
    count += sign;
  };
  for (let i = 0; i < nums; ++i) {
    const h = Math.min(half, i, nums - 1 - i);
    if (i % window === 0) {
      sum = 0;
      count = 0;
      for (from = i - h, to = from; to <= i + h; ++to) add(data[to], 1);
    } else {
      // Both ends only move on: by one a run, by two where the window grows or shrinks.
      for (; to <= i + h; ++to) add(data[to], 1);
      for (; from < i - h; ++from) add(data[from], -1);
    }
    if (count > 0) out[i] = Math.min(Math.max(sum * (window / count), low), high);
  }
  return out;
}
