// A picture of the page's results, drawn from its own SVG: title,
// headline, header, both views with their captions, and the whole summary
// with the verdict's badge.
import { textWidth } from "./format.js";
import { escapeText } from "./render.js";
import { headlineText, summaryCells } from "./tables.js";

const breaks = "，、 ·）";

// Lines of at most `width` pixels at `size`, broken after a comma, a blank
// or a separator where the line has one, else where it is full.
export function wrapText(text, width, size) {
  const lines = [];
  let line = "";
  const lastBreak = (s) => Math.max(...[...breaks].map((b) => s.lastIndexOf(b))) + 1;
  for (const ch of text) {
    if (line && textWidth(line + ch, size) > width) {
      const cut = lastBreak(line);
      const at = cut > 0 && cut < line.length ? cut : line.length;
      lines.push(line.slice(0, at).trimEnd());
      line = line.slice(at).trimStart();
    }
    line += ch;
  }
  if (line) lines.push(line);
  return lines;
}

const pad = 16;
const term = 100; // the summary's values start this far into their column

// What a view's caption says, without its button or how to zoom.
function captionOf(chart) {
  const caption = chart.closest("figure")?.querySelector("figcaption");
  if (!caption) return "";
  return [...caption.querySelectorAll("b, span:not(.hint)")].map((e) => e.textContent.trim()).filter(Boolean).join("  ");
}

// One SVG of it all, as wide as the views (in CSS pixels). Returns {svg,
// width, height, texts: what it says beside the views, line by line}.
export function composeImage(doc, charts) {
  const width = Math.round(charts[0].clientWidth);
  const room = width - 2 * pad;
  const style = doc.querySelector("style")?.textContent ?? "";
  const parts = [];
  const texts = [];
  const text = (x, y, s, attrs = "") => {
    texts.push(s);
    return `<text x="${x}" y="${y}" ${attrs}>${escapeText(s)}</text>`;
  };
  let y = pad + 18;
  parts.push(text(pad, y, "R15 循环跑分", 'font-size="18" font-weight="bold"'));
  for (const line of wrapText(headlineText(doc), room, 15)) {
    y += 22;
    parts.push(text(pad, y, line, 'font-size="15" font-weight="bold"'));
  }
  const header = doc.getElementById("r15-context");
  const items = header ? [...header.querySelectorAll("p > span:not(.sep)")].map((s) => s.textContent.trim()) : [];
  for (const line of wrapText(items.join(" · "), room, 13)) {
    y += 20;
    parts.push(text(pad, y, line, 'font-size="13" fill="#4a5a63"'));
  }
  // The comparison as the page shows it: each reading, then the caveat.
  const compare = doc.getElementById("r15-compare-readings");
  const lines = compare ? [...compare.querySelectorAll("dt")].map((dt) => `${dt.textContent}：${dt.nextElementSibling?.textContent ?? ""}`) : [];
  const caveat = doc.getElementById("r15-compare-caveat");
  if (lines.length && caveat && !caveat.hidden) lines.push(caveat.textContent);
  for (const line of lines.flatMap((l) => wrapText(l, room, 13))) {
    y += 20;
    parts.push(text(pad, y, line, 'font-size="13" fill="#1c2b33"'));
  }
  y += 10;
  for (const chart of charts) {
    for (const line of wrapText(captionOf(chart), room, 13)) {
      y += 18;
      parts.push(text(pad, y, line, 'font-size="13" fill="#4a5a63"'));
    }
    y += 6;
    const w = Math.round(chart.clientWidth);
    const h = Math.round(chart.clientHeight);
    parts.push(`<svg x="0" y="${y}" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">${chart.innerHTML}</svg>`);
    y += h + 6;
  }
  y += 14;
  parts.push(text(pad, y + 6, "统计摘要", 'font-size="15" font-weight="bold"'));
  y += 16;
  y = summary(doc, parts, text, y, room);
  const height = Math.round(y + pad);
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">` +
    // Split so that no closing style tag stands in the page's script.
    `<style>${style}<${"/"}style><rect width="100%" height="100%" fill="#eef2f4"/>` +
    `<g font-family="'Microsoft YaHei', 'PingFang SC', 'Noto Sans CJK SC', 'WenQuanYi Micro Hei', sans-serif" fill="#1c2b33">` +
    `${parts.join("")}</g></svg>`;
  return { svg, width, height, texts };
}

// The figures in as many columns as fit, each value wrapped within its
// column and the verdict drawn as its badge; returns where they end.
function summary(doc, parts, text, top, room) {
  const cells = summaryCells(doc);
  const columns = Math.max(1, Math.floor(room / 330));
  const columnWidth = room / columns;
  const lineHeight = 18;
  let y = top;
  for (let k = 0; k < cells.length; k += columns) {
    const row = cells.slice(k, k + columns).map((c) => ({ ...c, lines: wrapText(c.value, columnWidth - term - 10, 13) }));
    row.forEach((c, column) => {
      const x = pad + column * columnWidth;
      parts.push(text(x, y + 18, c.term, 'font-size="13" fill="#4a5a63"'));
      c.lines.forEach((line, n) => parts.push(text(x + term, y + 18 + n * lineHeight, line, 'font-size="13" font-weight="bold"')));
      if (c.badge) parts.push(badge(doc, c.badge, x + term + textWidth(c.lines.at(-1) ?? "", 13) + 8, y + 18, text));
    });
    y += Math.max(...row.map((c) => Math.max(1, c.lines.length))) * lineHeight + 6;
  }
  return y;
}

// The verdict's word on its colour, as the page shows it.
function badge(doc, element, x, baseline, text) {
  const word = element.textContent.trim();
  const colour = doc.defaultView?.getComputedStyle(element).backgroundColor ?? "#5f6f78";
  const w = textWidth(word, 13) + 12;
  return `<rect x="${x}" y="${baseline - 14}" width="${w}" height="19" rx="3" fill="${colour}"/>${text(x + 6, baseline, word, 'font-size="13" fill="#fff"')}`;
}

// Draws the composed SVG through a canvas at twice the screen's pixel
// density; resolves to {blob, width, height} (the CSS size) and texts.
export async function renderImage(doc, charts, ratio) {
  const { svg, width, height, texts } = composeImage(doc, charts);
  const img = new Image();
  img.setAttribute("src", `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`);
  await img.decode();
  const scale = 2 * (ratio || 1);
  const canvas = doc.createElement("canvas");
  canvas.width = Math.round(width * scale);
  canvas.height = Math.round(height * scale);
  canvas.getContext("2d").drawImage(img, 0, 0, canvas.width, canvas.height);
  const blob = await new Promise((resolve, reject) =>
    canvas.toBlob((b) => (b ? resolve(b) : reject(new Error("toBlob"))), "image/png"),
  );
  return { blob, width, height, texts };
}
