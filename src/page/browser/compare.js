// This series against a kept one, from the data object's "compare": the
// picker, the readings and the headline's part (all worded by the
// program), and the earlier series drawn faintly in the fitted view,
// aligned by run.
import { look } from "./look.js";

// Some three pixels a column, as the series' own line.
const columnWidth = 3;

function n(v) {
  return String(Math.round(v * 10) / 10);
}

// The kept series picked: k from 0, or -1 for none.
export function pickedOf(compare, k) {
  return compare && k >= 0 ? (compare.kept[k] ?? null) : null;
}

// Where most of the earlier runs lie (2% left out at each end), for the
// fitted view to take in beside its own runs.
export function spanOf(scores) {
  if (!scores.length) return null;
  const sorted = Float64Array.from(scores).sort();
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { min: at(0.02), max: at(0.98) };
}

// The earlier runs in the laid-out view's range, at the same abscissae as
// this series' runs: each column's lowest and highest where they crowd.
export function earlierLayer(v, earlier) {
  const scores = earlier?.scores;
  if (!scores?.length || !v.runs.length) return "";
  const first = Math.max(0, Math.floor(v.from));
  const last = Math.min(scores.length - 1, Math.ceil(v.to));
  if (first > last) return "";
  const columns = Math.max(1, Math.floor((v.frame.right - v.frame.left) / columnWidth));
  const per = Math.max(1, Math.ceil((last - first + 1) / columns));
  const points = [];
  for (let a = first; a <= last; a += per) {
    const b = Math.min(last, a + per - 1);
    let lo = a;
    let hi = a;
    for (let i = a + 1; i <= b; ++i) {
      if (scores[i] < scores[lo]) lo = i;
      if (scores[i] > scores[hi]) hi = i;
    }
    for (const i of lo <= hi ? [lo, hi] : [hi, lo]) if (points.at(-1) !== i) points.push(i);
  }
  const d = points.map((i) => `${n(v.px(i))} ${n(v.py(scores[i]))}`).join(" ");
  const f = v.frame;
  const { colour, width, opacity } = look.earlier;
  // Clipped to the plot, as the series is.
  return (
    `<svg class="earlier" x="${n(f.left)}" y="${n(f.top - 8)}" width="${n(f.right - f.left)}" height="${n(f.bottom - f.top + 16)}" viewBox="${n(f.left)} ${n(f.top - 8)} ${n(f.right - f.left)} ${n(f.bottom - f.top + 16)}">` +
    `<path class="earlier-line" fill="none" stroke="${colour}" stroke-opacity="${opacity}" stroke-width="${width}" stroke-linejoin="round" d="M${d}${points.length === 1 ? "h0" : ""}"/></svg>`
  );
}

function element(doc, tag, text) {
  const e = doc.createElement(tag);
  e.textContent = text;
  return e;
}

// Wires the picker: each pick sets series.earlier ({key, name, scores,
// span} or null), rewrites the readings, the caveat and the headline's part, and
// calls redraw. Returns {show(k), current()}, or null without a kept
// series.
export function wireCompare(doc, series, compare, redraw) {
  const pick = doc.getElementById("r15-compare-pick");
  series.earlier = null;
  if (!compare || !pick) return null;
  let k = 0;
  const show = (next, draw = true) => {
    k = next;
    const c = pickedOf(compare, k);
    series.earlier = c ? { key: k, name: c.than, scores: c.scores, span: spanOf(c.scores) } : null;
    const readings = doc.getElementById("r15-compare-readings");
    readings.replaceChildren(...(c ? c.readings.flatMap(([term, text]) => [element(doc, "dt", term), element(doc, "dd", text)]) : []));
    const caveat = doc.getElementById("r15-compare-caveat");
    caveat.textContent = c?.caveat ?? "";
    caveat.hidden = !c?.caveat;
    doc.getElementById("r15-headline-compare").textContent = c ? `，${c.word}` : "";
    if (draw) redraw();
  };
  pick.addEventListener("change", () => show(Number(pick.value)));
  // A reloaded page may keep the last pick.
  show(Number(pick.value), false);
  return { show, current: () => pickedOf(compare, k) };
}
