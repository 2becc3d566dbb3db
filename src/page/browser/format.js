// Numbers as the page shows them. Page data never goes through here: it
// keeps plain JSON numbers.

// Groups of three from five digits up; four-digit numbers such as scores
// read better without a separator, unless they stand beside wider ones
// (formatAlike asks for groups from `from` = 4 digits then).
export function groupDigits(text, from = 5) {
  const m = /^(-?)(\d+)(.*)$/.exec(text);
  if (!m || m[2].length < from) return text;
  return m[1] + m[2].replace(/\B(?=(\d{3})+$)/g, ",") + m[3];
}

// toFixed and toExponential take a tie away from zero, the program's
// text takes the even digit: a tie that came out odd steps back one (an odd
// digit needs no borrow).
function rounded(v, digits) {
  const huge = Math.abs(v) >= 1e15;
  const s = huge ? v.toExponential(3) : v.toFixed(digits);
  // Exact: scaling by a power of two, and a double this large is whole.
  const tie = huge ? /^\d{4}50*$/.test(BigInt(Math.abs(v)).toString()) : Math.abs((v * 2 ** (digits + 1)) % 2) === 1;
  const at = huge ? s.indexOf("e") - 1 : s.length - 1;
  const last = Number(s[at]);
  return tie && last % 2 ? s.slice(0, at) + (last - 1) + s.slice(at + 1) : s;
}

// The minus sign the reader sees; page data keeps "-".
export const minus = "\u2212";
const withMinus = (text) => text.replace(/^-/, minus);

// Decimals by kind of figure, the same wherever it shows (the program's
// format.h holds the same).
export const decimals = { level: 1, stability: 2, change: 1, ghz: 2 };

// Whole numbers in full up to 1e15, else four significant digits with an
// exponent; at most `digits` after the point, trailing zeros dropped; then
// grouped for reading, with the reader's minus.
export function formatNumber(v, digits = 0) {
  return withMinus(groupDigits(plainValue(v, digits)));
}

// The same with exactly `digits` after the point, zeros kept.
export function formatFixed(v, digits) {
  if (!Number.isFinite(v) || Math.abs(v) >= 1e15) return formatNumber(v);
  let s = rounded(v, digits);
  // What rounds to 0 has no sign.
  if (/^-[0.]*$/.test(s)) s = s.slice(1);
  return withMinus(groupDigits(s));
}

function plainValue(v, digits) {
  if (!Number.isFinite(v)) return "—";
  let s = rounded(v, digits);
  if (Math.abs(v) >= 1e15) return s.replace(/\.?0+e/, "e");
  if (s.includes(".")) s = s.replace(/0+$/, "").replace(/\.$/, "");
  if (s === "-0") s = "0";
  return s;
}

// Numbers that are read together (the ends of a range, an axis's ticks),
// grouped alike: all of them in threes where one has five digits or more.
export function formatAlike(values, digits = 0) {
  const plain = values.map((v) => plainValue(v, digits));
  const from = plain.some((t) => /^-?\d{5}/.test(t)) ? 4 : 5;
  return plain.map((t) => withMinus(groupDigits(t, from)));
}

// v - m, a level's kind of figure, even where the difference itself would
// overflow.
export function formatDifference(v, m) {
  const e = v - m;
  if (Number.isFinite(e)) {
    const text = formatFixed(e, decimals.level);
    return (e > 0 && /[1-9]/.test(text) ? "+" : "") + text;
  }
  const [mantissa, exponent] = (v / 2 - m / 2).toExponential(12).split("e");
  let k = parseFloat(mantissa) * 2;
  let x = Number(exponent);
  if (Math.abs(k) >= 10) {
    k /= 10;
    x += 1;
  }
  return (k > 0 ? "+" : minus) + Math.abs(k).toFixed(3).replace(/\.?0+$/, "") + "e+" + x;
}

// Rough advance of a text in the page's fonts, for sizing label boxes.
export function textWidth(text, size) {
  let w = 0;
  for (const ch of text) w += ch.codePointAt(0) >= 0x2e80 ? size : size * 0.6;
  return w;
}
