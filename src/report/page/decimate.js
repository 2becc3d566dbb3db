// Which runs the line is drawn through, and which run the pointer means.

// Runs `from` ... `to` (inclusive) to draw, in order: all of them up to two
// per column, else each column's first, lowest, highest and last run. The
// program's own SVG decimates the whole series the same way.
export function decimate(data, from, to, columns) {
  const nums = to - from + 1;
  const kept = [];
  if (nums <= 0) return kept;
  if (nums <= 2 * columns) {
    for (let i = from; i <= to; ++i) kept.push(i);
    return kept;
  }
  let i = from;
  for (let c = 0; c < columns; ++c) {
    const end = from + Math.floor(((c + 1) * nums) / columns);
    if (i === end) continue;
    let lo = i;
    let hi = i;
    for (let k = i + 1; k < end; ++k) {
      const v = data[k];
      if (v < data[lo]) lo = k;
      if (v > data[hi]) hi = k;
    }
    const picks = [i, lo, hi, end - 1].sort((a, b) => a - b);
    for (const p of picks) if (kept[kept.length - 1] !== p) kept.push(p);
    i = end;
  }
  return kept;
}

// Lowest and highest score of runs from ... to, with their first runs.
export function extremes(data, from, to) {
  let lo = from;
  let hi = from;
  for (let k = from + 1; k <= to; ++k) {
    const v = data[k];
    if (v < data[lo]) lo = k;
    if (v > data[hi]) hi = k;
  }
  return { min: data[lo], max: data[hi], minIndex: lo, maxIndex: hi };
}

// The run drawn nearest to the pointer (x, y), among the runs within
// `reach` pixels to either side: where a pixel column holds many runs the
// line shows their extremes, and the nearest of those is the one meant.
// `px` and `py` map a run and a score to pixels.
export function pick(data, from, to, px, py, x, y, reach, runAt) {
  const first = Math.max(from, Math.ceil(runAt(x - reach)));
  const last = Math.min(to, Math.floor(runAt(x + reach)));
  if (first > last) return Math.max(from, Math.min(to, Math.round(runAt(x))));
  let best = first;
  let bestDistance = Number.POSITIVE_INFINITY;
  for (let i = first; i <= last; ++i) {
    const dx = px(i) - x;
    const dy = py(data[i]) - y;
    const d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}
