// SVG markup of a laid-out view, in the colours and strokes of look.js.
// Every text is escaped; every number is a finite pixel coordinate rounded
// to a tenth.
import { formatAlike } from "./format.js";
import { keySample, spareSample } from "./layout.js";
import { look } from "./look.js";

function n(v) {
  return Number.isFinite(v) ? String(Math.round(v * 10) / 10) : "0";
}

export function escapeText(s) {
  return s.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

// kind: one of look.fonts; bold for the axis names and the marks.
function text(x, y, anchor, s, cls, kind, { bold = false, fill = look.ink } = {}) {
  const weight = bold ? ' font-weight="bold"' : "";
  return `<text class="${cls}" x="${n(x)}" y="${n(y)}" text-anchor="${anchor}" font-size="${look.fonts[kind]}"${weight} fill="${fill}">${escapeText(s)}</text>`;
}

function axes(v) {
  const f = v.frame;
  const { grid, axis } = look;
  const out = [`<g class="grid" stroke="${grid.colour}" stroke-opacity="${grid.opacity}">`];
  for (const t of v.y.ticks) out.push(`<line x1="${n(f.left)}" x2="${n(f.right)}" y1="${n(v.py(t))}" y2="${n(v.py(t))}"/>`);
  out.push(`</g><g class="axes" stroke="${axis.colour}" stroke-width="${axis.width}">`);
  out.push(`<path fill="none" d="M${n(f.left)} ${n(f.top)}V${n(f.bottom)}H${n(f.right)}`);
  for (const t of v.y.ticks) out.push(`M${n(f.left - 5)} ${n(v.py(t))}h5`);
  for (const t of v.x.ticks) out.push(`M${n(v.px(t))} ${n(f.bottom)}v5`);
  out.push('"/></g>');
  const yTexts = formatAlike(v.y.ticks);
  const xTexts = formatAlike(v.x.ticks);
  v.y.ticks.forEach((t, k) => out.push(text(f.left - 8, v.py(t) + 4, "end", yTexts[k], "tick", "tick")));
  v.x.ticks.forEach((t, k) => out.push(text(v.px(t), f.bottom + 20, "middle", xTexts[k], "tick", "tick")));
  const { chart } = v;
  out.push(text(f.left, f.top - 12, "middle", chart.y, "name", "name", { bold: true }));
  out.push(text((f.left + f.right) / 2, f.bottom + 40, "middle", chart.x, "name", "name", { bold: true }));
  return out.join("");
}

// The clock line's stroke, dotted apart from the dashed average.
export function clockStroke() {
  const c = look.clock;
  return `fill="none" stroke="${c.colour}" stroke-width="${c.width}" stroke-dasharray="${c.dash}" stroke-linecap="round"`;
}

function clipPath(d) {
  return `<path class="clip-mark" fill="${look.clipMark.fill}" stroke="${look.clipMark.stroke}" d="${d}"/>`;
}

function legend(v) {
  const l = v.legend;
  const { series: s, symbol } = look;
  const out = [`<g class="legend"><path stroke="${s.colour}" stroke-width="${s.width}" d="M${n(l.x)} ${n(l.y - 5)}h28"/>`];
  out.push(`<circle cx="${n(l.x + 14)}" cy="${n(l.y - 5)}" r="${symbol.r}" fill="${symbol.fill}" stroke="${s.colour}" stroke-width="${symbol.width}"/>`);
  out.push(text(l.x + 36, l.y, "start", l.name, "legend", "legend"));
  if (l.note) {
    out.push(clipPath(`M${n(l.noteX + 6)} ${n(l.y - 11)}l6 11h-12z`));
    out.push(text(l.noteX + 18, l.y, "start", l.note, "legend", "legend"));
  }
  for (const k of l.keys ?? []) {
    const d = `M${n(k.x)} ${n(k.y - 5)}h${keySample}`;
    if (k.kind === "rolling") {
      const r = look.rolling;
      out.push(`<path stroke="${r.halo}" stroke-opacity="${r.haloOpacity}" stroke-width="${r.haloWidth}" d="${d}"/>`);
      out.push(`<path stroke="${r.colour}" stroke-width="${r.width}" d="${d}"/>`);
    } else if (k.kind === "earlier") {
      const e = look.earlier;
      out.push(`<path stroke="${e.colour}" stroke-opacity="${e.opacity}" stroke-width="${e.width}" d="${d}"/>`);
    } else {
      out.push(`<path ${clockStroke()} d="${d}"/>`);
    }
    out.push(text(k.x + keySample + 6, k.y, "start", k.text, `legend key-${k.kind}`, "legend"));
  }
  out.push("</g>");
  return out.join("");
}

function series(v) {
  if (!v.line.length) return "";
  const f = v.frame;
  const { series: s, symbol, rolling, outlier } = look;
  // A nested viewport clips the line where the range ends between runs.
  const x = f.left - 8;
  const y = f.top - 8;
  const w = f.right - f.left + 16;
  const h = f.bottom - f.top + 16;
  const out = [`<svg class="plot-area" x="${n(x)}" y="${n(y)}" width="${n(w)}" height="${n(h)}" viewBox="${n(x)} ${n(y)} ${n(w)} ${n(h)}">`];
  const d = v.line.map((p) => `${n(p.x)} ${n(p.y)}`).join(" ");
  out.push(`<path class="series" fill="none" stroke="${s.colour}" stroke-width="${s.width}" stroke-linejoin="round" stroke-linecap="round" d="M${d}${v.line.length === 1 ? "h0" : ""}"/>`);
  if (v.symbols) {
    out.push(`<g class="symbols" fill="${symbol.fill}" stroke="${s.colour}" stroke-width="${symbol.width}">`);
    for (const p of v.line) out.push(`<circle cx="${n(p.x)}" cy="${n(p.y)}" r="${symbol.r}"/>`);
    out.push("</g>");
  }
  for (const piece of v.rolling ?? []) {
    const path = `M${piece.map((p) => `${n(p.x)} ${n(p.y)}`).join(" ")}`;
    out.push(`<path class="rolling" fill="none" stroke="${rolling.halo}" stroke-opacity="${rolling.haloOpacity}" stroke-width="${rolling.haloWidth}" stroke-linejoin="round" d="${path}"/>`);
    out.push(`<path class="rolling" fill="none" stroke="${rolling.colour}" stroke-width="${rolling.width}" stroke-linejoin="round" d="${path}"/>`);
  }
  if (v.outliers?.length) {
    out.push(`<g class="outliers" fill="none" stroke="${outlier.colour}" stroke-width="${outlier.width}">`);
    for (const o of v.outliers) out.push(`<circle data-index="${o.index}" cx="${n(o.x)}" cy="${n(o.y)}" r="${outlier.r}"/>`);
    out.push("</g>");
  }
  out.push("</svg>");
  // Above the top edge, pointing up; inside the bottom edge, pointing down.
  const tips = [
    ...v.clipped.map((at) => `M${n(at)} ${n(f.top - 13)}l6 11h-12z`),
    ...v.below.map((at) => `M${n(at)} ${n(f.bottom - 2)}l6 -11h-12z`),
  ];
  if (tips.length) out.push(clipPath(tips.join("")));
  return out.join("");
}

function marks(v) {
  if (!v.mean) return "";
  const f = v.frame;
  const m = v.mean;
  const { meanLine: line, marks: kinds } = look;
  const out = [];
  if (m.y !== null && m.y >= f.top && m.y <= f.bottom) {
    out.push(`<g class="mark-line" data-kind="average"><line x1="${n(f.left)}" x2="${n(f.right)}" y1="${n(m.y)}" y2="${n(m.y)}" stroke="${line.colour}" stroke-width="${line.width}" stroke-dasharray="${line.dash}"/>`);
    const b = m.box;
    out.push(`<rect x="${n(b.x)}" y="${n(b.y)}" width="${n(b.w)}" height="${n(b.h)}" rx="3" fill="${line.labelFill}" fill-opacity="${line.labelOpacity}"/>`);
    if (b.y + b.h <= f.top) {
      const y = b.y + b.h / 2;
      out.push(`<path d="M${n(b.x + 6)} ${n(y)}h${spareSample - 8}" stroke="${line.colour}" stroke-width="${line.width}" stroke-dasharray="${line.sampleDash}"/>`);
    }
    out.push(text(b.x + b.w - 6, b.y + 15, "end", m.text, "mark-value", "mark", { bold: true }), "</g>");
  }
  for (const k of v.marks) {
    const b = k.box;
    const above = b.y < k.y;
    const tipY = above ? b.y + b.h : b.y;
    const footX = Math.max(b.x + 6, Math.min(b.x + b.w - 6, k.x));
    out.push(`<g class="mark" data-kind="${k.kind}" data-index="${k.index}" fill="${kinds[k.kind]}">`);
    out.push(`<path d="M${n(k.x)} ${n(k.y)}L${n(footX - 5)} ${n(tipY)}h10z"/>`);
    out.push(`<rect x="${n(b.x)}" y="${n(b.y)}" width="${n(b.w)}" height="${n(b.h)}" rx="4"/>`);
    out.push(`<circle cx="${n(k.x)}" cy="${n(k.y)}" r="${kinds.r}" stroke="${kinds.ring}" stroke-width="${kinds.ringWidth}"/>`);
    out.push(text(b.x + b.w / 2, b.y + 15.5, "middle", k.text, "", "mark", { bold: true, fill: kinds.text }), "</g>");
  }
  return out.join("");
}

// The zoom band's rectangle for band, the range of the other view shaded
// on this one ([lower, upper] runs), or null for none.
export function bandBox(v, band) {
  if (!band) return null;
  const f = v.frame;
  const x0 = Math.max(f.left, v.px(band[0]));
  const x1 = Math.min(f.right, v.px(band[1]));
  return { x: n(x0), y: n(f.top), width: n(Math.max(2, x1 - x0)), height: n(f.bottom - f.top) };
}

// band: as for bandBox. The band's rectangle is always there, hidden
// without a band, so that a zoom elsewhere only moves it. over: markup
// drawn over the series, under the marks.
// under: drawn beneath the series (the series compared with); over: above
// it (the clock line).
export function render(v, { band, under = "", over = "" }) {
  const box = bandBox(v, band) ?? { x: 0, y: 0, width: 0, height: 0 };
  const { zoomBand, selection, guide, dot, series: s } = look;
  const out = [`<rect class="background" width="100%" height="100%" fill="${v.chart.background}"/>`];
  out.push(`<rect class="zoom-band" x="${box.x}" y="${box.y}" width="${box.width}" height="${box.height}" fill="${zoomBand.fill}" fill-opacity="${zoomBand.opacity}"${band ? "" : ' visibility="hidden"'}/>`);
  const f = v.frame;
  out.push(axes(v), legend(v), under, series(v), over, marks(v));
  out.push(`<rect class="selection" pointer-events="none" y="${n(f.top)}" height="${n(f.bottom - f.top)}" fill="${selection.colour}" fill-opacity="${selection.opacity}" stroke="${selection.colour}" stroke-dasharray="${selection.dash}" visibility="hidden"/>`);
  out.push(`<line class="guide" pointer-events="none" y1="${n(f.top)}" y2="${n(f.bottom)}" stroke="${guide.colour}" stroke-opacity="${guide.opacity}" visibility="hidden"/>`);
  out.push(`<circle class="dot" pointer-events="none" r="${dot.r}" fill="${dot.fill}" stroke="${s.colour}" stroke-width="${dot.width}" visibility="hidden"/>`);
  return out.join("");
}
