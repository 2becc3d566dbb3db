// The summary in words to paste elsewhere: the headline as one plain line,
// and the figures as a Markdown or a BBCode table under it.

// The page's headline: runs, median, early against late, stability, CPU.
export function headlineText(doc) {
  return (doc.getElementById("r15-headline")?.textContent ?? "").replace(/\s+/g, " ").trim();
}

// The summary's figures, without their explanations: {term, value, badge}
// where badge is the verdict element beside the value, or null.
export function summaryCells(doc) {
  const cells = [];
  for (const dt of doc.querySelectorAll("#r15-summary dt")) {
    const dd = dt.nextElementSibling;
    const shown = dd?.querySelector(".v") ?? dd;
    const badge = shown?.querySelector(".verdict") ?? null;
    let value = "";
    if (shown) {
      for (const node of shown.childNodes) if (node !== badge) value += node.textContent;
    }
    cells.push({ term: dt.textContent.trim(), value: value.replace(/\s+/g, " ").trim(), badge });
  }
  const outliers = [...doc.querySelectorAll("#r15-outliers button")].map((b) => b.textContent.trim());
  if (outliers.length) cells.push({ term: "离群的运行", value: outliers.join("，"), badge: null });
  return cells;
}

// The same as [term, value], the verdict's word after the value.
export function summaryRows(doc) {
  return summaryCells(doc).map((c) => [c.term, c.badge ? `${c.value} ${c.badge.textContent.trim()}` : c.value]);
}

export function contextLine(doc) {
  const header = doc.getElementById("r15-context");
  if (!header) return "";
  const parts = [...header.querySelectorAll("p > span:not(.sep)")].map((s) => s.textContent.trim());
  return parts.join(" · ");
}

const flat = (s) => s.replace(/\s+/g, " ").trim();
const cell = (s) => flat(s).replace(/\|/g, "\\|");

// rows: [[term, value]]; title: the headline, or ""; context: the header
// line, or "".
export function markdownTable(rows, title, context) {
  const lines = [];
  if (title) lines.push(`**${flat(title).replace(/\*/g, "\\*")}**`, "");
  if (context) lines.push(cell(context), "");
  lines.push("| 项目 | 数值 |", "| --- | --- |");
  for (const [term, value] of rows) lines.push(`| ${cell(term)} | ${cell(value)} |`);
  return `${lines.join("\n")}\n`;
}

// As markdownTable, for forums that take BBCode.
export function bbcodeTable(rows, title, context) {
  // A bracket in a figure must not open a tag.
  const text = (s) => flat(s).replace(/\[/g, "［").replace(/\]/g, "］");
  const lines = [];
  if (title) lines.push(`[b]${text(title)}[/b]`);
  if (context) lines.push(text(context));
  lines.push("[table]", "[tr][th]项目[/th][th]数值[/th][/tr]");
  for (const [term, value] of rows) lines.push(`[tr][td]${text(term)}[/td][td]${text(value)}[/td][/tr]`);
  lines.push("[/table]");
  return `${lines.join("\n")}\n`;
}

// The series compared with, as a table of this series beside it and the
// readings under it; "" without one. `style`: "markdown" or "bbcode".
export function comparisonTable(earlier, style) {
  if (!earlier) return "";
  const head = ["对比", "这次", earlier.than];
  const lines = [];
  if (style === "markdown") {
    lines.push(`| ${head.map(cell).join(" | ")} |`, "| --- | --- | --- |");
    for (const row of earlier.table) lines.push(`| ${row.map(cell).join(" | ")} |`);
    lines.push("");
    for (const [term, reading] of earlier.readings) lines.push(`- ${cell(term)}：${cell(reading)}`);
    if (earlier.caveat) lines.push(`- 注意：${cell(earlier.caveat)}`);
  } else {
    const text = (s) => flat(s).replace(/\[/g, "［").replace(/\]/g, "］");
    lines.push("[table]", `[tr]${head.map((h) => `[th]${text(h)}[/th]`).join("")}[/tr]`);
    for (const row of earlier.table) lines.push(`[tr]${row.map((c) => `[td]${text(c)}[/td]`).join("")}[/tr]`);
    lines.push("[/table]");
    for (const [term, reading] of earlier.readings) lines.push(`${text(term)}：${text(reading)}`);
    if (earlier.caveat) lines.push(`注意：${text(earlier.caveat)}`);
  }
  return `${lines.join("\n")}\n`;
}
