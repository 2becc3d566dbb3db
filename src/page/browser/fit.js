// What the fitted view's score axis is fitted to: the runs in range that
// are no outliers, so that one broken run doesn't flatten the rest.

// Lowest and highest score of runs first ... last that lie within the
// fences ({low, high}, or none: every run counts). `seen`, the extremes of
// the runs drawn (which hold each column's lowest and highest), answers
// without a pass over the range where it lies within the fences; where
// every run in range is an outlier, it stands.
export function fittedSpan(data, first, last, seen, fences) {
  if (!fences || (seen.min >= fences.low && seen.max <= fences.high)) return { min: seen.min, max: seen.max };
  let min = Number.POSITIVE_INFINITY;
  let max = Number.NEGATIVE_INFINITY;
  for (let i = first; i <= last; ++i) {
    const v = data[i];
    if (!(v >= fences.low && v <= fences.high)) continue;
    if (v < min) min = v;
    if (v > max) max = v;
  }
  return min <= max ? { min, max } : { min: seen.min, max: seen.max };
}
