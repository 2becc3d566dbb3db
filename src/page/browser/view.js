// One chart on the page: draws its layout into its SVG at the SVG's size in
// CSS pixels, and answers the pointer, touch and keyboard.
import { clockAxisWidth, clockLayer } from "./clocks.js";
import { earlierLayer } from "./compare.js";
import { pick } from "./decimate.js";
import { layOut } from "./layout.js";
import { bandBox, render } from "./render.js";
import { edgeText, placeTip, tipText } from "./tooltip.js";
import { clampRange, follow, pinchRange, selectRange, zoomAround } from "./zoom.js";

const reach = 4; // pixels to either side of the pointer that count as under it
const dragging = 4; // a mouse moving this far with the button down selects
// Keys that zoom the zoomable view in and out, and by how much.
const zoomKeys = { "+": 0.5, "=": 0.5, "-": 2, _: 2 };

export class View {
  // options: {mode: "bound" | "fitted", zoomable, onRange(range), band()}
  constructor(series, svg, tip, options) {
    this.series = series;
    this.svg = svg;
    this.tip = tip;
    this.options = options;
    this.range = clampRange(0, series.nums - 1, series.nums);
    // The box in the chart's background until the view is drawn into it.
    svg.style.backgroundColor = series.chart.background;
    this.pointed = null;
    this.drag = null;
    this.touches = new Map();
    this.pinch = null;
    this.listen();
  }

  get zoomed() {
    const full = clampRange(0, this.series.nums - 1, this.series.nums);
    return this.range.from !== full.from || this.range.to !== full.to;
  }

  draw() {
    const width = Math.max(280, Math.round(this.svg.clientWidth));
    const height = Math.max(200, Math.round(this.svg.clientHeight));
    // The first view's layout stays while only the shaded band moves.
    const drawn = `${width} ${height} ${this.range.from} ${this.range.to} ${this.series.earlier?.key ?? ""}`;
    if (drawn === this.drawn) return this.shade();
    const { mode } = this.options;
    const clocks = mode === "fitted" ? this.series.clocks : null;
    this.layout = layOut(this.series, {
      width,
      height,
      mode,
      ...this.range,
      right: clocks ? clockAxisWidth : 0,
      clock: Boolean(clocks),
    });
    this.drawn = drawn;
    this.svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
    this.svg.setAttribute("width", width);
    this.svg.setAttribute("height", height);
    const earlier = mode === "fitted" ? earlierLayer(this.layout, this.series.earlier) : "";
    this.svg.innerHTML = render(this.layout, { band: this.options.band?.(), under: earlier, over: clockLayer(this.layout, clocks) });
    this.guide = this.svg.querySelector(".guide");
    this.dot = this.svg.querySelector(".dot");
    this.selection = this.svg.querySelector(".selection");
    this.band = this.svg.querySelector(".zoom-band");
    if (this.pointed !== null && !this.tip.hidden) this.show(this.pointed);
  }

  // Only the band moved: the rest of the drawing stands.
  shade() {
    const box = bandBox(this.layout, this.options.band?.());
    if (box) for (const [name, value] of Object.entries(box)) this.band.setAttribute(name, value);
    this.band.setAttribute("visibility", box ? "visible" : "hidden");
  }

  setRange(range) {
    this.range = clampRange(range.from, range.to, this.series.nums);
    this.draw();
    this.options.onRange?.(this.range);
  }

  reset() {
    this.setRange({ from: 0, to: this.series.nums - 1 });
  }

  // The fractional run at x pixels.
  runAt(x) {
    const { frame, x: axis } = this.layout;
    return axis.lower + ((x - frame.left) / (frame.right - frame.left)) * (axis.upper - axis.lower);
  }

  local(e) {
    const r = this.svg.getBoundingClientRect();
    return { x: e.clientX - r.left, y: e.clientY - r.top };
  }

  inside({ x, y }) {
    const f = this.layout.frame;
    return x >= f.left - 12 && x <= f.right + 12 && y >= f.top - 20 && y <= f.bottom + 8;
  }

  // The run meant at point p, or null off the plot.
  runUnder(p, target) {
    const { data, nums } = this.series;
    if (!nums || !this.inside(p)) return null;
    const mark = target?.closest?.("g.mark");
    if (mark) return Number(mark.dataset.index);
    const l = this.layout;
    const first = Math.max(0, Math.ceil(l.from));
    const last = Math.min(nums - 1, Math.floor(l.to));
    return pick(data, first, last, l.px, l.py, p.x, p.y, reach, (x) => this.runAt(x));
  }

  hover(p, target) {
    if (!this.layout) return; // not drawn yet
    const i = this.runUnder(p, target);
    if (i === null) this.hide();
    else this.show(i);
  }

  show(i) {
    const { data, median, chart } = this.series;
    const l = this.layout;
    this.pointed = i;
    const x = l.px(i);
    const y = l.py(data[i]);
    this.guide.setAttribute("x1", x);
    this.guide.setAttribute("x2", x);
    this.guide.setAttribute("visibility", x >= l.frame.left && x <= l.frame.right ? "visible" : "hidden");
    this.dot.setAttribute("cx", x);
    this.dot.setAttribute("cy", y);
    this.dot.setAttribute("visibility", "visible");
    this.tip.textContent = tipText(i, data[i], median, chart, edgeText(l.mode, data[i], chart, l.y), this.series.clocks);
    this.tip.hidden = false;
    const at = placeTip(x, y, this.tip.offsetWidth, this.tip.offsetHeight, l.frame);
    this.tip.style.left = `${at.left}px`;
    this.tip.style.top = `${at.top}px`;
  }

  hide() {
    this.tip.hidden = true;
    this.guide?.setAttribute("visibility", "hidden");
    this.dot?.setAttribute("visibility", "hidden");
  }

  // Arrow keys step through the runs, Home and End jump to the ends; the
  // zoomed range follows the pointed run. + and - zoom around it.
  key(e) {
    const { nums } = this.series;
    if (!nums || !this.layout) return;
    if (e.key in zoomKeys && this.options.zoomable) return this.zoomKey(e);
    let i = this.pointed ?? (e.key === "ArrowLeft" ? nums : -1);
    if (e.key === "ArrowLeft") i -= 1;
    else if (e.key === "ArrowRight") i += 1;
    else if (e.key === "Home") i = 0;
    else if (e.key === "End") i = nums - 1;
    else if (e.key === "Escape" && this.options.zoomable) return this.reset();
    else return;
    e.preventDefault();
    i = Math.max(0, Math.min(nums - 1, i));
    if (this.options.zoomable) {
      const moved = follow(this.range, i, nums);
      if (moved !== this.range) this.setRange(moved);
    }
    this.show(i);
  }

  zoomKey(e) {
    e.preventDefault();
    const { from, to } = this.range;
    const run = this.pointed ?? Math.round((from + to) / 2);
    this.setRange(zoomAround(this.range, run, zoomKeys[e.key], this.series.nums));
    if (this.pointed !== null) this.show(this.pointed);
  }

  // A pointer may be gone by the time its event is handled.
  capture(e) {
    try {
      this.svg.setPointerCapture(e.pointerId);
    } catch {
      // nothing to hold on to
    }
  }

  down(e) {
    if (!this.layout) return;
    const p = this.local(e);
    if (e.pointerType === "touch") {
      this.touches.set(e.pointerId, p);
      this.capture(e);
      if (this.touches.size === 1) this.hover(p, e.target);
      else if (this.touches.size === 2 && this.options.zoomable) {
        const fingers = [...this.touches.values()].sort((a, b) => a.x - b.x);
        this.pinch = { range: this.range, fingers: fingers.map((f) => ({ run: this.runAt(f.x), x: f.x })) };
        this.hide();
      }
      return;
    }
    if (e.button !== 0 || !this.options.zoomable || !this.inside(p)) return;
    this.drag = { x: p.x };
    this.capture(e);
  }

  move(e) {
    const p = this.local(e);
    if (e.pointerType === "touch") {
      if (!this.touches.has(e.pointerId)) return;
      this.touches.set(e.pointerId, p);
      if (this.pinch && this.touches.size === 2) {
        const now = [...this.touches.values()].map((f) => f.x).sort((a, b) => a - b);
        const f = this.layout.frame;
        this.setRange(pinchRange(this.pinch, now, { left: f.left, width: f.right - f.left }, this.series.nums));
      } else if (this.touches.size === 1) this.hover(p, null);
      return;
    }
    if (this.drag) {
      const f = this.layout.frame;
      const x0 = Math.max(f.left, Math.min(this.drag.x, p.x));
      const x1 = Math.min(f.right, Math.max(this.drag.x, p.x));
      this.selection.setAttribute("x", x0);
      this.selection.setAttribute("width", Math.max(0, x1 - x0));
      this.selection.setAttribute("visibility", Math.abs(p.x - this.drag.x) >= dragging ? "visible" : "hidden");
    }
    this.hover(p, e.target);
  }

  up(e) {
    if (e.pointerType === "touch") {
      this.touches.delete(e.pointerId);
      if (this.touches.size < 2) this.pinch = null;
      return;
    }
    if (!this.drag) return;
    const p = this.local(e);
    const from = this.drag.x;
    this.drag = null;
    this.selection.setAttribute("visibility", "hidden");
    if (Math.abs(p.x - from) >= dragging) this.setRange(selectRange(this.runAt(from), this.runAt(p.x), this.series.nums));
    this.hover(p, null);
  }

  listen() {
    const s = this.svg;
    s.addEventListener("pointerdown", (e) => this.down(e));
    let last = null;
    s.addEventListener("pointermove", (e) => {
      last = { x: e.clientX, y: e.clientY };
      this.move(e);
    });
    s.addEventListener("pointerup", (e) => this.up(e));
    s.addEventListener("pointercancel", (e) => this.up(e));
    s.addEventListener("pointerleave", (e) => {
      // A view that moves away under a still pointer (a redraw at another
      // width) keeps the run it showed.
      const still = last && e.clientX === last.x && e.clientY === last.y;
      if (e.pointerType === "mouse" && !this.drag && !still) this.hide();
    });
    s.addEventListener("keydown", (e) => this.key(e));
    s.addEventListener("blur", () => this.hide());
    if (this.options.zoomable) s.addEventListener("dblclick", () => this.reset());
  }
}
