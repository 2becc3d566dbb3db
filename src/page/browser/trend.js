// The rolling mean drawn over the series. The program's own SVG draws it
// by the same rule (tests/page/chart_cases.json holds both to it).

// Centred mean of the scores within [low, high] (outliers left out) over
// `window` runs (odd); not a number where the window doesn't fit or holds no such
// score. Sums scores divided by the window, so that nothing overflows, and
// starts afresh every window, so that rounding can't pile up.
export function rollingMean(data, window, low, high) {
  const nums = data.length;
  const out = new Float64Array(nums).fill(0 / 0); // not a number: no mean there
  if (!(window > 0) || window > nums) return out;
  const half = Math.floor(window / 2);
  const inside = (v) => v >= low && v <= high;
  let sum = 0;
  let count = 0;
  for (let i = half; i + half < nums; ++i) {
    if ((i - half) % window === 0) {
      sum = 0;
      count = 0;
      for (let k = i - half; k <= i + half; ++k) {
        if (!inside(data[k])) continue;
        sum += data[k] / window;
        ++count;
      }
    } else {
      const gone = data[i - half - 1];
      if (inside(gone)) {
        sum -= gone / window;
        --count;
      }
      const come = data[i + half];
      if (inside(come)) {
        sum += come / window;
        ++count;
      }
    }
    if (count > 0) out[i] = Math.min(Math.max(sum * (window / count), low), high);
  }
  return out;
}
