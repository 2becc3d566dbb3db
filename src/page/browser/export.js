// Taking the results out of the page, all without a network: the scores as
// CSV, a file to download, a text to the clipboard. The tables are in
// tables.js, the picture in image.js.

// UTF-8 with a byte-order mark, so that spreadsheets take it for UTF-8;
// runs numbered from 1 as in the console listing; each run's mean clock
// after its score, empty where unknown.
export function csvText(data, clocks = null) {
  const rows = ["\uFEFF次数,得分,平均频率(MHz)"];
  // Whole scores in all their digits, as the console lists them: a double
  // beyond 2^53 prints in exponent form otherwise.
  for (let i = 0; i < data.length; ++i) {
    const v = data[i];
    const mhz = clocks?.mean[i] ?? "";
    rows.push(`${i + 1},${Number.isSafeInteger(v) ? String(v) : BigInt(v).toString()},${mhz}`);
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
