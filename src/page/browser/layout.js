// A view of the series laid out in CSS pixels: axes, the line through the
// runs in range, the marks and where their labels go. Pure: no page access.
import { boundAxis, fittedAxis, runAxis, scale } from "./axes.js";
import { decimate, extremes } from "./decimate.js";
import { fittedSpan } from "./fit.js";
import { decimals, formatAlike, formatFixed, formatNumber, textWidth } from "./format.js";
import { placeLabels } from "./labels.js";
import { look } from "./look.js";

const { fonts } = look;
const labelHeight = 22;
// Point symbols only while neighbours are at least this far apart.
export const symbolSpacing = 10;
// Some three pixels a column keeps the polyline short.
const columnWidth = 3.3;
// The dashed sample before the average's label when it stands above the plot.
export const spareSample = 28;

// series: {data, nums, mean, chart: the data object's chart settings, all:
// extremes of the whole series, index: its blockIndex, rolling: its rolling
// mean, outliers: runs to mark, fences: {low, high} beyond which a run is
// an outlier, earlier: the series compared with, {name, span: {min, max}}
// (the last five optional)}
// view: {width, height, mode: "bound" | "fitted", from, to, right: extra
// room at the right for a second axis, clock: whether the clock line is
// drawn (both optional)}
export function layOut(series, view) {
  const { data, nums, mean, all, chart } = series;
  const { width, height, mode } = view;
  const from = mode === "bound" || !nums ? 0 : view.from;
  const to = mode === "bound" || !nums ? Math.max(nums - 1, 0) : view.to;
  // The range may end between runs (a pinch): the line reaches past the
  // edges, to be clipped, while the axis fits the runs inside.
  const first = Math.min(Math.ceil(from), nums - 1);
  const last = Math.max(Math.floor(to), first);
  // Each column keeps its lowest and highest run, so the kept runs hold the
  // range's extremes too: one pass over the data.
  const right = view.right ?? 0;
  const width0 = frameOf(width, height, 44, right).right - 44;
  const kept = nums ? decimate(data, first, last, Math.max(1, Math.floor(width0 / columnWidth)), series.index) : [];
  const seen = nums ? extremes(data, 0, -1, kept) : null;
  let y;
  if (mode === "bound") y = boundAxis(nums ? all.min : undefined, Number(chart.bound));
  else if (nums) {
    // Fitted to the runs that are no outliers; the mean need not be in range.
    const span = fittedSpan(data, first, last, seen, series.fences);
    // The series compared with stays in view beside this one.
    const e = series.earlier?.span;
    y = fittedAxis(e ? Math.min(span.min, e.min) : span.min, e ? Math.max(span.max, e.max) : span.max);
  } else y = fittedAxis(0, 1);
  const tickWidth = Math.max(...formatAlike(y.ticks).map((t) => textWidth(t, fonts.tick)));
  const frame = frameOf(width, height, Math.max(44, Math.ceil(tickWidth) + 18), right);
  const plotWidth = frame.right - frame.left;
  const x = runAxis(nums, from, to, Math.max(2, Math.min(10, Math.floor(plotWidth / 90))));
  const px = scale(x, frame.left, frame.right);
  const toY = scale(y, frame.bottom, frame.top);
  const py = (v) => toY(Math.min(Math.max(v, y.lower), y.upper));
  const out = { frame, x, y, px, py, from, to, mode, chart, line: [], runs: [], clipped: [], below: [], marks: [], symbols: false };
  if (!nums) {
    out.legend = legend(frame, chart.series, null, []);
    out.taken = [out.legend.box, nameBox(frame, chart.y)];
    return out;
  }

  // Where the range ends between runs, the line goes on to the next run
  // outside, to be clipped at the edge.
  out.runs = kept;
  if (first > 0 && first > from) out.runs = [first - 1, ...out.runs];
  if (last < nums - 1 && last < to) out.runs.push(last + 1);
  // Runs off the axis are drawn at its edge, with a mark there: one a pixel.
  const edge = (list, at) => {
    const previous = list[list.length - 1];
    if (previous === undefined || at - previous >= 1) list.push(at);
  };
  for (const i of out.runs) {
    const p = { x: px(i), y: py(data[i]) };
    out.line.push(p);
    if (i < from || i > to) continue;
    if (data[i] > y.upper) edge(out.clipped, p.x);
    else if (data[i] < y.lower) edge(out.below, p.x);
  }
  const offAxis = out.clipped.length > 0 || out.below.length > 0;
  out.symbols = plotWidth / (x.upper - x.lower) >= symbolSpacing;
  out.rolling = rollingLine(series.rolling, out.runs, px, py);
  // A key for each line beside the series: the rolling mean, the clock,
  // the series compared with.
  const keys = [];
  if (out.rolling.length) keys.push({ kind: "rolling", text: rollingName });
  if (view.clock) keys.push({ kind: "clock", text: clockName });
  if (mode === "fitted" && series.earlier) keys.push({ kind: "earlier", text: series.earlier.name });
  const meanText = `${chart.average} ${formatFixed(mean, decimals.level)}`;
  const meanWidth = textWidth(meanText, fonts.mark) + 12;
  const note = offAxis ? (mode === "bound" ? clipNote(chart) : edgeNote) : null;
  out.legend = legend(frame, chart.series, note, keys, meanWidth + spareSample);
  out.taken = [out.legend.box, ...out.legend.notes, nameBox(frame, chart.y)];
  out.outliers = (series.outliers ?? [])
    .filter((i) => i >= from && i <= to)
    .map((i) => ({ index: i, x: px(i), y: py(data[i]) }));

  const requests = [];
  for (const [kind, index, side] of [["max", all.maxIndex, "above"], ["min", all.minIndex, "below"]]) {
    if (index < from || index > to) continue;
    const text = `${chart.marks[kind]} ${formatNumber(data[index])}`;
    const mark = { kind, index, value: data[index], x: px(index), y: py(data[index]), text };
    out.marks.push(mark);
    requests.push({ kind: "mark", x: mark.x, y: mark.y, w: textWidth(text, fonts.mark) + 16, h: labelHeight, side });
  }
  // The fitted axis may leave out a mean that an outlier pulls away: no line then.
  const meanShown = mode === "bound" || (mean >= y.lower && mean <= y.upper);
  out.mean = { y: meanShown ? py(mean) : null, text: meanText };
  // Where the series crowds the line, the label goes beside the legend,
  // with a piece of dashed line to say what it names.
  const spare = { x: frame.right - meanWidth - spareSample, y: 5, w: meanWidth + spareSample, h: labelHeight };
  if (meanShown) requests.push({ kind: "line", x: frame.right, y: out.mean.y, w: meanWidth, h: labelHeight, side: "above", spare });
  const boxes = placeLabels({
    width,
    height,
    bounds: { x0: frame.left, x1: frame.right, y0: frame.top - 20, y1: frame.bottom },
    points: out.line,
    taken: out.taken,
    labels: requests,
  });
  out.marks.forEach((m, k) => (m.box = boxes[k]));
  if (meanShown) out.mean.box = boxes[boxes.length - 1];
  return out;
}

// The rolling mean at the runs the line is drawn through, in pieces broken
// where it is not defined: where the line holds each column's extremes,
// the mean at those runs follows the typical level through them. Points
// that fall, on the drawing's grid of tenths, on the one before or inside a
// level stretch are left out: the line drawn is the same.
function rollingLine(rolling, runs, px, py) {
  const pieces = [];
  if (!rolling) return pieces;
  let piece = null;
  for (const i of runs) {
    const m = rolling[i];
    if (!Number.isFinite(m)) {
      piece = null;
      continue;
    }
    if (!piece) pieces.push((piece = []));
    addPoint(piece, { x: px(i), y: py(m) });
  }
  return pieces;
}

const tenths = (v) => Math.round(v * 10);

function addPoint(piece, p) {
  const k = piece.length;
  const last = piece[k - 1];
  if (k > 0 && tenths(last.x) === tenths(p.x) && tenths(last.y) === tenths(p.y)) return;
  if (k > 1 && tenths(last.y) === tenths(p.y) && tenths(piece[k - 2].y) === tenths(p.y)) piece[k - 1] = p;
  else piece.push(p);
}

function frameOf(width, height, left, right = 0) {
  return { width, height, left, top: 52, right: width - 18 - right, bottom: height - 46 };
}

const clipNote = (chart) => `超出 ${chart.bound}，截于顶边`;
const edgeNote = "离群值，画在边上";
const rollingName = "滑动平均";
const clockName = "频率";
// A key's sample of its line, before its name.
export const keySample = 22;
// The legend's second row, below the first and right of the axis's name.
const rowHeight = 18;
const secondRowIndent = 32;

// The series' name, the note on runs drawn at the axis' edge (null where
// there are none) and the keys [{kind, text}] of the other lines, in a row
// above the plot from its left edge; its last `reserve` pixels are the
// average label's spare place, and keys that would reach into it go on a
// second row, clear of the axis's name. Each of them takes a box of `notes`.
function legend(frame, name, note, keys, reserve = 0) {
  const w = 36 + textWidth(name, fonts.legend);
  const x = frame.left;
  const notes = [];
  let at = x + w + 24;
  const noteX = at;
  if (note) {
    const noteWidth = 14 + textWidth(note, fonts.legend);
    notes.push({ x: at, y: 6, w: noteWidth, h: 20 });
    at += noteWidth + 24;
  }
  let row = 0;
  const placed = keys.map((k) => {
    const keyWidth = keySample + 6 + textWidth(k.text, fonts.legend);
    if (row === 0 && at + keyWidth > frame.right - reserve) {
      row = 1;
      at = x + secondRowIndent;
    }
    notes.push({ x: at, y: 6 + row * rowHeight, w: keyWidth, h: 20 });
    const key = { ...k, x: at, y: 20 + row * rowHeight };
    at += keyWidth + 20;
    return key;
  });
  return { x, y: 20, box: { x, y: 6, w, h: 20 }, name, note, notes, noteX, keys: placed };
}

function nameBox(frame, name) {
  const w = textWidth(name, fonts.name);
  return { x: frame.left - w / 2 - 2, y: frame.top - 28, w: w + 4, h: 20 };
}
