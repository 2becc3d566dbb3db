// Taking the results out of the page, all without a network: the scores as
// CSV, the summary as a Markdown table, and a picture of header, charts and
// summary drawn from the page's own SVG.
import { escapeText } from "./render.js";
import { textWidth } from "./format.js";

// UTF-8 with a byte-order mark, so that spreadsheets take it for UTF-8;
// runs numbered from 1 as in the console listing.
export function csvText(data) {
  const rows = ["\uFEFF次数,得分"];
  // Whole scores in all their digits, as the console lists them: a double
  // beyond 2^53 prints in exponent form otherwise.
  for (let i = 0; i < data.length; ++i) {
    const v = data[i];
    rows.push(`${i + 1},${Number.isSafeInteger(v) ? String(v) : BigInt(v).toString()}`);
  }
  return `${rows.join("\r\n")}\r\n`;
}

const cell = (s) => s.replace(/\s+/g, " ").trim().replace(/\|/g, "\\|");

// rows: [[term, value]]; context: the header line, or "".
export function markdownTable(rows, context) {
  const lines = [];
  if (context) lines.push(cell(context), "");
  lines.push("| 项目 | 数值 |", "| --- | --- |");
  for (const [term, value] of rows) lines.push(`| ${cell(term)} | ${cell(value)} |`);
  return `${lines.join("\n")}\n`;
}

// The summary's figures as [term, value], without their explanations.
export function summaryRows(doc) {
  const rows = [];
  for (const dt of doc.querySelectorAll("#r15-summary dt")) {
    const dd = dt.nextElementSibling;
    const value = dd?.querySelector(".v") ?? dd;
    rows.push([dt.textContent.trim(), value ? value.textContent.trim() : ""]);
  }
  const outliers = [...doc.querySelectorAll("#r15-outliers button")].map((b) => b.textContent.trim());
  if (outliers.length) rows.push(["离群的运行", outliers.join("，")]);
  return rows;
}

export function contextLine(doc) {
  const header = doc.getElementById("r15-context");
  if (!header) return "";
  const parts = [...header.querySelectorAll("p > span:not(.sep)")].map((s) => s.textContent.trim());
  return parts.join(" · ");
}

export function download(doc, name, blob) {
  const url = URL.createObjectURL(blob);
  const a = doc.createElement("a");
  a.setAttribute("href", url);
  a.download = name;
  doc.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

// Words that fit `width` pixels at `size`, broken at the separators.
function wrap(parts, width, size) {
  const lines = [];
  let line = "";
  for (const part of parts) {
    const next = line ? `${line} · ${part}` : part;
    if (line && textWidth(next, size) > width) {
      lines.push(line);
      line = part;
    } else line = next;
  }
  if (line) lines.push(line);
  return lines;
}

const pad = 16;

// One SVG of the header, both charts as drawn and the summary's figures,
// `width` CSS pixels wide. Returns {svg, width, height}.
export function composeImage(doc, charts) {
  const width = Math.round(charts[0].clientWidth);
  const style = doc.querySelector("style")?.textContent ?? "";
  const parts = [];
  const text = (x, y, s, attrs = "") => `<text x="${x}" y="${y}" ${attrs}>${escapeText(s)}</text>`;
  let y = pad + 18;
  parts.push(text(pad, y, "R15 循环跑分", 'font-size="18" font-weight="bold"'));
  const header = doc.getElementById("r15-context");
  const items = header ? [...header.querySelectorAll("p > span:not(.sep)")].map((s) => s.textContent.trim()) : [];
  for (const line of wrap(items, width - 2 * pad, 13)) {
    y += 20;
    parts.push(text(pad, y, line, 'font-size="13" fill="#4a5a63"'));
  }
  y += 14;
  for (const chart of charts) {
    const w = Math.round(chart.clientWidth);
    const h = Math.round(chart.clientHeight);
    const inner = chart.innerHTML;
    parts.push(`<svg x="0" y="${y}" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">${inner}</svg>`);
    y += h + 12;
  }
  // The figures in as many columns as fit.
  const rows = summaryRows(doc);
  const columns = Math.max(1, Math.floor((width - 2 * pad) / 330));
  const columnWidth = (width - 2 * pad) / columns;
  y += 8;
  parts.push(text(pad, y + 6, "统计摘要", 'font-size="15" font-weight="bold"'));
  y += 16;
  rows.forEach(([term, value], k) => {
    const column = k % columns;
    const row = Math.floor(k / columns);
    const x = pad + column * columnWidth;
    const at = y + 18 + row * 22;
    const room = Math.max(0, Math.floor((columnWidth - 110) / 7.5));
    const shown = value.length > room ? `${value.slice(0, Math.max(0, room - 1))}…` : value;
    parts.push(text(x, at, term, 'font-size="13" fill="#4a5a63"'), text(x + 100, at, shown, 'font-size="13" font-weight="bold"'));
  });
  y += 18 + Math.ceil(rows.length / columns) * 22 + pad;
  const height = Math.round(y);
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">` +
    // Split so that no closing style tag stands in the page's script.
    `<style>${style}<${"/"}style><rect width="100%" height="100%" fill="#eef2f4"/>` +
    `<g class="live" font-family="'Microsoft YaHei', 'PingFang SC', 'Noto Sans CJK SC', 'WenQuanYi Micro Hei', sans-serif" fill="#1c2b33">` +
    `${parts.join("")}</g></svg>`;
  return { svg, width, height };
}

// Draws the composed SVG through a canvas at twice the screen's pixel
// density; resolves to {blob, width, height} (the CSS size).
export async function renderImage(doc, charts, ratio) {
  const { svg, width, height } = composeImage(doc, charts);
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
  return { blob, width, height };
}

export async function copyText(doc, text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // No clipboard API here (or no permission): the older way.
    const area = doc.createElement("textarea");
    area.value = text;
    area.style.position = "fixed";
    area.style.opacity = "0";
    doc.body.append(area);
    area.select();
    const done = doc.execCommand("copy");
    area.remove();
    return done;
  }
}
