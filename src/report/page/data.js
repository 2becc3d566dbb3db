// The series as the program wrote it into the page. The scores are read
// only when first asked for: the page loads without them.
import { blockIndex, extremes } from "./decimate.js";

// The score text's code characters ('!' ... '~' without '<') by char code;
// report/score_text.h has the format.
const alphabet = 93;
const singles = 90;
const half = singles / 2;
const escape = alphabet - 1;
const codes = new Uint8Array(128).fill(255);
for (let k = 0; k < alphabet; ++k) codes[0x21 + k + (0x21 + k >= 0x3c ? 1 : 0)] = k;
const small = 2 ** 40;

// Every score, exactly as the program wrote it, in a Float64Array; throws
// on a text it did not write.
export function decodeScores(text, nums) {
  const out = new Float64Array(nums);
  let sum = 0;
  let count = 0;
  let guess = 0;
  let p = 0;
  let i = 0;
  for (; i < nums; ++i) {
    const k = codes[text.charCodeAt(p++)];
    let v;
    if (k < singles) v = guess + k - half;
    else if (k < escape) {
      const second = codes[text.charCodeAt(p++)];
      if (!(second < alphabet)) break;
      const beyond = (k - singles) * alphabet + second;
      v = guess + (beyond & 1 ? -half - 1 - (beyond >> 1) : half + (beyond >> 1));
    } else {
      const end = text.indexOf(",", p);
      if (k !== escape || end < 0) break;
      v = Number(text.slice(p, end));
      p = end + 1;
      out[i] = v;
      if (!(Number.isInteger(v) && Math.abs(v) <= small)) continue;
    }
    out[i] = v;
    sum += v;
    if (++count === 8) {
      guess = Math.floor(sum / 8);
      sum = 0;
      count = 0;
    }
  }
  if (i !== nums || p !== text.length) throw new Error(`the page's scores do not read back: ${i} of ${nums}`);
  return out;
}

export function readSeries(doc) {
  const { nums, mean, plot } = JSON.parse(doc.getElementById("r15-data").textContent);
  let data = null;
  let all;
  let index;
  return {
    nums,
    mean,
    // The first view's geometry as the program drew it.
    plot,
    get loaded() {
      return data !== null;
    },
    get data() {
      data ??= decodeScores(doc.getElementById("r15-scores").textContent, nums);
      return data;
    },
    get all() {
      all ??= nums ? extremes(this.data, 0, nums - 1) : null;
      return all;
    },
    get index() {
      index ??= blockIndex(this.data);
      return index;
    },
  };
}
