// Places the mark labels and the average label where they cover neither
// each other, nor what is already there (legend, axis names), nor the line
// (tests/page/chart_cases.json has cases).

const cell = 4; // the line is remembered in cells of this many pixels
const gap = 13; // from a mark's point to its label
const lineGap = 4; // from the average line to its label
const stride = 16; // how far a label moves along at each try
const pad = 6; // half the line's width, a point symbol and a little air
const farthest = 6; // strides a mark's label may move from its point
const farRows = 4; // rows out a label may go when the near ones are taken

export function overlaps(a, b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Cells the polyline passes through, as a summed-area table for counting
// the cells under any box at once.
function occupancy(width, height, points) {
  const cols = Math.ceil(width / cell) + 1;
  const rows = Math.ceil(height / cell) + 1;
  const grid = new Uint8Array(cols * rows);
  const mark = (x, y) => {
    const c = Math.floor(x / cell);
    const r = Math.floor(y / cell);
    if (c >= 0 && c < cols && r >= 0 && r < rows) grid[r * cols + c] = 1;
  };
  for (let i = 0; i < points.length; ++i) {
    const a = points[i];
    const b = i + 1 < points.length ? points[i + 1] : a;
    const steps = Math.ceil(Math.max(Math.abs(b.x - a.x), Math.abs(b.y - a.y)) / (cell / 2));
    for (let k = 0; k <= steps; ++k) {
      const t = steps ? k / steps : 0;
      mark(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    }
  }
  const sums = new Uint32Array((cols + 1) * (rows + 1));
  for (let r = 0; r < rows; ++r) {
    let run = 0;
    for (let c = 0; c < cols; ++c) {
      run += grid[r * cols + c];
      sums[(r + 1) * (cols + 1) + c + 1] = sums[r * (cols + 1) + c + 1] + run;
    }
  }
  return (box) => {
    const c0 = Math.max(0, Math.floor((box.x - pad) / cell));
    const r0 = Math.max(0, Math.floor((box.y - pad) / cell));
    const c1 = Math.min(cols, Math.floor((box.x + box.w + pad) / cell) + 1);
    const r1 = Math.min(rows, Math.floor((box.y + box.h + pad) / cell) + 1);
    if (c0 >= c1 || r0 >= r1) return 0;
    const w = cols + 1;
    return sums[r1 * w + c1] - sums[r0 * w + c1] - sums[r1 * w + c0] + sums[r0 * w + c0];
  };
}

// Where a label may go, best first: beside its point (or at the right end
// of its line) on its side, then on the other side, then further along;
// a mark's label then a row further out, a line's label then its spare
// place outside the plot.
// far: only the rows further out, for when the near places are all taken by
// other labels (a series crowded on one edge).
function candidates(label, bounds, far = false) {
  const out = [];
  const other = label.side === "above" ? "below" : "above";
  const span = bounds.x1 - bounds.x0;
  const line = label.kind === "line";
  const tries = line ? span / stride : Math.min(span / stride, farthest);
  const nearRows = line ? 1 : 2;
  for (let row = far ? nearRows : 0; row < (far ? farRows : nearRows); ++row) {
    for (let k = 0; k <= tries; ++k) {
      const shifts = line ? [k * stride] : k ? [-k * stride, k * stride] : [0];
      for (const shift of shifts) {
        for (const side of [label.side, other]) {
          let x = line ? bounds.x1 - label.w - shift : label.x - label.w / 2 + shift;
          if (line && x < bounds.x0) continue;
          x = Math.max(bounds.x0, Math.min(bounds.x1 - label.w, x));
          const away = (line ? lineGap : gap) + row * (label.h + 4);
          const y = side === "above" ? label.y - away - label.h : label.y + away;
          if (y < bounds.y0 || y + label.h > bounds.y1) continue;
          out.push({ x, y, w: label.w, h: label.h });
        }
      }
    }
  }
  if (label.spare && !far) out.push({ ...label.spare });
  return out;
}

// labels: [{kind: "mark" | "line", x, y, w, h, side: "above" | "below",
// spare}], placed in this order; (x, y) is the mark's point, or the line's
// height; spare, a box to use when the line leaves no room (optional).
// Returns one box per label: the first candidate clear of everything, else
// the one clear of the labels that covers the fewest cells of the line.
export function placeLabels({ width, height, bounds, points, taken, labels }) {
  const covered = occupancy(width, height, points);
  const placed = [...taken];
  // The place clear of the other labels that covers the fewest cells of the line.
  const clearest = (boxes) => {
    let best = null;
    let bestHits = Number.POSITIVE_INFINITY;
    for (const box of boxes) {
      if (placed.some((t) => overlaps(t, box))) continue;
      const hits = covered(box);
      if (hits < bestHits) {
        best = box;
        bestHits = hits;
        if (hits === 0) break;
      }
    }
    return best;
  };
  return labels.map((label) => {
    const all = candidates(label, bounds);
    let best = clearest(all) ?? clearest(candidates(label, bounds, true));
    // Nowhere clear of the other labels: the first place, as it is.
    if (!best) best = all.length ? all[0] : { x: bounds.x0, y: bounds.y0, w: label.w, h: label.h };
    placed.push(best);
    return best;
  });
}
