// Axis ranges and their ticks (tests/page/chart_cases.json has cases).

// 1, 2, 2.5 or 5 times a power of ten, at least 1: scores and runs are
// whole numbers, so are the ticks.
export function niceStep(span, count) {
  const raw = span / count;
  if (!(raw > 1)) return 1;
  const magnitude = Math.pow(10, Math.floor(Math.log10(raw)));
  const f = raw / magnitude;
  let nice = 10;
  if (f <= 1) nice = 1;
  else if (f <= 2) nice = 2;
  else if (f <= 2.5 && magnitude >= 10) nice = 2.5;
  else if (f <= 5) nice = 5;
  return nice * magnitude;
}

export function multiples(lower, upper, step) {
  const ticks = [];
  const most = 64; // a guard; nice steps give about ten
  for (let k = Math.ceil(lower / step); ticks.length < most; ++k) {
    const v = k * step;
    if (v > upper) break;
    if (v >= lower) ticks.push(v);
  }
  return ticks;
}

// Runs `from` ... `to` of a series of `nums`. A lone run stands in the
// middle, with only its own tick.
export function runAxis(nums, from = 0, to = nums - 1, count = 10) {
  if (nums === 1) return { lower: -1, upper: 1, ticks: [0] };
  if (nums < 1) return { lower: 0, upper: 1, ticks: multiples(0, 1, niceStep(1, count)) };
  return { lower: from, upper: to, ticks: multiples(from, to, niceStep(to - from, count)) };
}

// Up to `bound` whatever the scores are; the lower bound a tick below the
// lowest score (0 when there is none, or when even the lowest is above the
// bound).
export function boundAxis(lowest, bound) {
  const a = { lower: 0, upper: bound, ticks: [] };
  if (lowest === undefined) lowest = bound;
  let step = niceStep(bound, 5);
  if (lowest < bound) {
    step = niceStep(bound - lowest, 5);
    a.lower = Math.floor(lowest / step) * step;
    // Keep the lowest point off the bottom edge.
    if (lowest - a.lower < step / 5) a.lower -= step;
    if (lowest >= 0) a.lower = Math.max(a.lower, 0);
    if (!Number.isFinite(a.lower)) a.lower = lowest;
  }
  a.ticks = multiples(a.lower, a.upper, step);
  // The bound itself is always labelled.
  const last = a.ticks[a.ticks.length - 1];
  if (a.ticks.length && last < a.upper && a.upper - last < step * 0.35) a.ticks.pop();
  if (!a.ticks.length || a.ticks[a.ticks.length - 1] < a.upper) a.ticks.push(a.upper);
  return a;
}

// A range around the scores with some margin, ends on ticks: the series
// fills most of the height, with room above the highest for its label.
export function fittedAxis(lowest, highest, count = 5) {
  let span = highest - lowest;
  if (!(span > 0)) span = Math.max(Math.abs(highest) * 0.02, 10);
  const from = lowest - span * 0.22;
  const to = highest + span * 0.22;
  const step = niceStep(to - from, count);
  let lower = Math.floor(from / step) * step;
  const upper = Math.ceil(to / step) * step;
  if (lowest >= 0 && lower < 0) lower = 0;
  if (![from, to, step, lower, upper].every(Number.isFinite) || upper - lower > 64 * step) {
    return { lower: lowest, upper: highest > lowest ? highest : lowest + 1, ticks: [lowest] };
  }
  return { lower, upper, ticks: multiples(lower, upper, step) };
}

// Pixel positions. Halves keep the spans finite for the largest doubles.
export function scale(axis, from, to) {
  const half = axis.upper / 2 - axis.lower / 2;
  return (v) => from + ((v / 2 - axis.lower / 2) / half) * (to - from);
}
