// Numbers as the page shows them. Page data never goes through here: it
// keeps plain JSON numbers.

// Groups of three from five digits up; four-digit numbers such as scores
// read better without a separator.
export function groupDigits(text) {
  const m = /^(-?)(\d+)(.*)$/.exec(text);
  if (!m || m[2].length < 5) return text;
  return m[1] + m[2].replace(/\B(?=(\d{3})+$)/g, ",") + m[3];
}

// Whole numbers in full up to 1e15, else four significant digits with an
// exponent; at most `digits` after the point, trailing zeros dropped.
export function formatValue(v, digits = 0) {
  if (!Number.isFinite(v)) return "—";
  if (Math.abs(v) >= 1e15) return v.toExponential(3).replace(/\.?0+e/, "e");
  let s = v.toFixed(digits);
  if (s.includes(".")) s = s.replace(/0+$/, "").replace(/\.$/, "");
  if (s === "-0") s = "0";
  return groupDigits(s);
}

// v - m, even where the difference itself would overflow.
export function formatDifference(v, m) {
  const e = v - m;
  if (Number.isFinite(e)) return (e > 0 ? "+" : "") + formatValue(e, 2);
  const [mantissa, exponent] = (v / 2 - m / 2).toExponential(12).split("e");
  let k = parseFloat(mantissa) * 2;
  let x = Number(exponent);
  if (Math.abs(k) >= 10) {
    k /= 10;
    x += 1;
  }
  return (k > 0 ? "+" : "") + k.toFixed(3).replace(/\.?0+$/, "") + "e+" + x;
}

// Rough advance of a text in the page's fonts, for sizing label boxes.
export function textWidth(text, size) {
  let w = 0;
  for (const ch of text) w += ch.codePointAt(0) >= 0x2e80 ? size : size * 0.6;
  return w;
}
