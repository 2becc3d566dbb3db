// Ranges of runs for the zoomable view: [from, to] in run numbers from 0,
// kept within the series and never narrower than a few runs.

export const narrowest = 2;

// Shifts and trims a range into 0 ... nums - 1.
export function clampRange(from, to, nums) {
  const last = Math.max(nums - 1, 0);
  let span = Math.min(Math.max(to - from, Math.min(narrowest, last)), last);
  if (!(span >= 0)) span = last;
  let lower = Math.min(Math.max(from, 0), last - span);
  if (!Number.isFinite(lower)) lower = 0;
  return { from: lower, to: lower + span };
}

// The runs between two pointer positions (as fractional runs), to whole
// runs.
export function selectRange(a, b, nums) {
  const from = Math.round(Math.min(a, b));
  const to = Math.round(Math.max(a, b));
  if (to - from >= narrowest) return clampRange(from, to, nums);
  const middle = Math.round((from + to) / 2);
  return clampRange(middle - narrowest / 2, middle + narrowest / 2, nums);
}

// Two fingers: the runs under them when they touched stay under them, so
// spreading them zooms in and moving both pans. start: {range, fingers:
// [{run, x}, {run, x}]}; now: [x, x]; plot: {left, width}.
export function pinchRange(start, now, plot, nums) {
  const [a, b] = start.fingers;
  const apart = now[1] - now[0];
  if (Math.abs(apart) < 8 || Math.abs(b.x - a.x) < 8) {
    // Too close together to tell a pinch: move the range along.
    const perPixel = (start.range.to - start.range.from) / plot.width;
    const shift = ((now[0] - a.x + now[1] - b.x) / 2) * perPixel;
    return clampRange(start.range.from - shift, start.range.to - shift, nums);
  }
  const perPixel = (b.run - a.run) / apart;
  const from = a.run - (now[0] - plot.left) * perPixel;
  return clampRange(from, from + plot.width * perPixel, nums);
}

// The range moved just enough to show `run`.
export function follow(range, run, nums) {
  if (run < range.from) return clampRange(run, run + (range.to - range.from), nums);
  if (run > range.to) return clampRange(run - (range.to - range.from), run, nums);
  return range;
}

// The range `factor` times as wide (0.5 zooms in, 2 out), in whole runs,
// with `run` where it stood in it.
export function zoomAround(range, run, factor, nums) {
  const span = Math.max(narrowest, Math.round((range.to - range.from) * factor));
  const from = Math.round(run - (run - range.from) * (span / (range.to - range.from || 1)));
  return clampRange(from, from + span, nums);
}
