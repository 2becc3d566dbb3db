// Each run's CPU clock, where the program measured it: in the tooltip, as a
// thin line on its own axis at the right of the fitted view, and in the CSV.
import { fittedAxis, scale } from "./axes.js";
import { decimals, formatFixed, formatNumber } from "./format.js";
import { look } from "./look.js";
import { clockStroke } from "./render.js";

// Room at the fitted view's right for the clock axis's labels.
export const clockAxisWidth = 44;
// The least span of the clock axis, in MHz.
const steadySpan = 200;

export const ghz = (mhz) => `${formatFixed(mhz / 1000, decimals.ghz)} GHz`;

// The tooltip's line for run i; none when the page has no clocks.
export function clockLine(clocks, i) {
  if (!clocks) return "";
  const mean = clocks.mean[i];
  if (mean === null || mean === undefined) return "\n平均频率：未知";
  return `\n平均频率：${ghz(mean)}（最低 ${ghz(clocks.low[i])}）`;
}

function n(v) {
  return String(Math.round(v * 10) / 10);
}

// The clock line of a laid-out fitted view, over the runs it draws, on an
// axis fitted to their clocks; "" where none of them has one.
export function clockLayer(v, clocks) {
  if (!clocks || !v.runs.length) return "";
  const known = v.runs.filter((i) => clocks.mean[i] !== null);
  if (!known.length) return "";
  const values = known.map((i) => clocks.mean[i]);
  // A steady clock stays a level line in the middle rather than its last
  // few MHz magnified.
  const middle = (Math.min(...values) + Math.max(...values)) / 2;
  const low = Math.min(Math.min(...values), middle - steadySpan / 2);
  const axis = fittedAxis(low, Math.max(Math.max(...values), middle + steadySpan / 2), 4);
  const f = v.frame;
  const toY = scale(axis, f.bottom, f.top);
  const pieces = [];
  let piece = null;
  for (const i of v.runs) {
    const mhz = clocks.mean[i];
    if (mhz === null) {
      piece = null;
      continue;
    }
    if (!piece) pieces.push((piece = []));
    piece.push(`${n(v.px(i))} ${n(toY(mhz))}`);
  }
  const d = pieces.map((p) => `M${p.join(" ")}${p.length === 1 ? "h0" : ""}`).join("");
  const { colour, axisWidth } = look.clock;
  const out = [`<g class="clock" data-lower="${axis.lower}" data-upper="${axis.upper}">`];
  out.push(`<path class="clock-line" ${clockStroke()} stroke-linejoin="round" d="${d}"/>`);
  out.push(`<path stroke="${colour}" stroke-width="${axisWidth}" d="M${n(f.right)} ${n(f.top)}V${n(f.bottom)}`);
  for (const t of axis.ticks) out.push(`M${n(f.right)} ${n(toY(t))}h5`);
  out.push('"/>');
  for (const t of axis.ticks) {
    out.push(`<text class="tick clock-tick" x="${n(f.right + 8)}" y="${n(toY(t) + 4)}" font-size="${look.fonts.tick}" fill="${colour}">${formatNumber(t / 1000, 2)}</text>`);
  }
  out.push(`<text class="name clock-name" x="${n(f.right)}" y="${n(f.top - 12)}" text-anchor="end" font-size="${look.fonts.name}" font-weight="bold" fill="${colour}">频率 GHz</text>`);
  out.push("</g>");
  return out.join("");
}
