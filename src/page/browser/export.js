// Taking the results out of the page, all without a network: the scores as
// CSV, a file to download, a text to the clipboard. The tables are in
// tables.js, the picture in image.js.

// UTF-8 with a byte-order mark, so that spreadsheets take it for UTF-8;
// runs numbered from 1 as in the console listing; each run's mean clock
// after its score, empty where unknown. With a series compared (`earlier`,
// a kept series of the data object), its score at the same run in a
// fourth column, and its readings in rows of their own after a blank one.
export function csvText(data, clocks = null, earlier = null) {
  const rows = [`\uFEFF次数,得分,平均频率(MHz)${earlier ? ",对比组得分" : ""}`];
  // Whole scores in all their digits, as the console lists them: a double
  // beyond 2^53 prints in exponent form otherwise.
  const whole = (v) => (v === undefined ? "" : Number.isSafeInteger(v) ? String(v) : BigInt(v).toString());
  const count = Math.max(data.length, earlier?.scores.length ?? 0);
  for (let i = 0; i < count; ++i) {
    const cells = [i + 1, whole(data[i]), clocks?.mean[i] ?? ""];
    if (earlier) cells.push(whole(earlier.scores[i]));
    rows.push(cells.join(","));
  }
  if (earlier) {
    const quoted = (s) => `"${s.replace(/"/g, '""')}"`;
    rows.push("", `对比,${quoted(earlier.label)}`);
    for (const [term, reading] of earlier.readings) rows.push(`${quoted(term)},${quoted(reading)}`);
    if (earlier.caveat) rows.push(`注意,${quoted(earlier.caveat)}`);
  }
  return `${rows.join("\r\n")}\r\n`;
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
