// Which runs the line is drawn through, and which run the pointer means.

// Each block's first lowest and first highest run, so that a column of
// many runs costs a look at its blocks rather than at every run.
export const blockSize = 64;
export function blockIndex(data) {
  const blocks = Math.ceil(data.length / blockSize);
  const lo = new Int32Array(blocks);
  const hi = new Int32Array(blocks);
  for (let b = 0; b < blocks; ++b) {
    const start = b * blockSize;
    const end = Math.min(data.length, start + blockSize);
    let l = start;
    let h = start;
    let low = data[start];
    let high = low;
    for (let k = start + 1; k < end; ++k) {
      const v = data[k];
      if (v < low) {
        low = v;
        l = k;
      } else if (v > high) {
        high = v;
        h = k;
      }
    }
    lo[b] = l;
    hi[b] = h;
  }
  return { lo, hi };
}

// First lowest and highest run in [i, end), through the block index where
// whole blocks lie inside.
function columnExtremes(data, i, end, index) {
  let lo = i;
  let hi = i;
  const take = (l, h) => {
    if (data[l] < data[lo]) lo = l;
    if (data[h] > data[hi]) hi = h;
  };
  let k = i + 1;
  if (index) {
    for (; k < end && k % blockSize; ++k) take(k, k);
    for (; k + blockSize <= end; k += blockSize) take(index.lo[k / blockSize], index.hi[k / blockSize]);
  }
  for (; k < end; ++k) take(k, k);
  return [lo, hi];
}

// Runs `from` ... `to` (inclusive) to draw, in order: all of them up to two
// per column, else each column's first, lowest, highest and last run.
// `index`, from blockIndex, only makes it quicker.
export function decimate(data, from, to, columns, index = null) {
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
    const [lo, hi] = columnExtremes(data, i, end, index);
    const picks = [i, lo, hi, end - 1].sort((a, b) => a - b);
    for (const p of picks) if (kept[kept.length - 1] !== p) kept.push(p);
    i = end;
  }
  return kept;
}

// Lowest and highest score of runs from ... to, or of the runs listed in
// `among` (in order), with their first runs.
export function extremes(data, from, to, among = null) {
  if (among) {
    let lo = among[0];
    let hi = lo;
    for (let k = 1; k < among.length; ++k) {
      const i = among[k];
      if (data[i] < data[lo]) lo = i;
      if (data[i] > data[hi]) hi = i;
    }
    return { min: data[lo], max: data[hi], minIndex: lo, maxIndex: hi };
  }
  let lo = from;
  let hi = from;
  let low = data[from];
  let high = low;
  for (let i = from + 1; i <= to; ++i) {
    const v = data[i];
    if (v < low) {
      low = v;
      lo = i;
    }
    if (v > high) {
      high = v;
      hi = i;
    }
  }
  return { min: low, max: high, minIndex: lo, maxIndex: hi };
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
