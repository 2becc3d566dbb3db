// The series as the program wrote it into the page. The scores are read
// only when first asked for: the page loads without them, and a question
// about a few runs reads only the stretches of text that hold them.
import { readClocks } from "./clocks.js";
import { blockIndex, extremes } from "./decimate.js";
import { chartSettings } from "./settings.js";

// The score text's code characters ('!' ... '~' without '<') by char code;
// page/score_text.h has the format and its marks.
const alphabet = 93;
const singles = 90;
const half = singles / 2;
const escape = alphabet - 1;
const codes = new Uint8Array(128).fill(255);
for (let k = 0; k < alphabet; ++k) codes[0x21 + k + (0x21 + k >= 0x3c ? 1 : 0)] = k;
const small = 2 ** 40;

const wrong = (what) => new Error(`the page's scores do not read back: ${what}`);

// Scores i ... end - 1 into out from offset p of the text, with the coder's
// state there; returns the state after them.
function decodeStretch(text, out, i, end, p, guess, sum, count) {
  for (; i < end; ++i) {
    const k = codes[text.charCodeAt(p++)];
    let v;
    if (k < singles) v = guess + k - half;
    else if (k < escape) {
      const second = codes[text.charCodeAt(p++)];
      if (!(second < alphabet)) break;
      const beyond = (k - singles) * alphabet + second;
      v = guess + (beyond & 1 ? -half - 1 - (beyond >> 1) : half + (beyond >> 1));
    } else {
      const close = text.indexOf(",", p);
      if (k !== escape || close < 0) break;
      v = Number(text.slice(p, close));
      p = close + 1;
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
  if (i !== end) throw wrong(`score ${i}`);
  return [p, guess, sum, count];
}

// The scores of a text with its marks ({every, at}, or none: one stretch),
// read a stretch at a time as they are asked for. Each stretch read must
// end where and as the next mark says, so a wrong mark is an error rather
// than wrong scores.
export class ScoreText {
  constructor(text, nums, marks = null) {
    this.text = text;
    this.nums = nums;
    this.every = marks?.every ?? Math.max(1, nums);
    if (!(Number.isInteger(this.every) && this.every >= 1)) throw wrong(`marks every ${this.every}`);
    const stretches = Math.ceil(nums / this.every);
    this.at = marks?.at ?? null;
    if (this.at && this.at.length !== 4 * stretches) throw wrong(`${this.at.length / 4} marks for ${stretches}`);
    if (!nums && text.length) throw wrong("a text without scores");
    this.scores = new Float64Array(nums);
    this.done = new Uint8Array(stretches);
    this.left = stretches;
    this.next = 0;
  }

  get complete() {
    return this.left === 0;
  }

  // Reads stretch b unless it has been.
  read(b) {
    if (this.done[b]) return;
    const { text, every, at } = this;
    const from = b * every;
    const to = Math.min(this.nums, from + every);
    const m = 4 * (b - 1);
    const state = b ? [at[m], at[m + 1], at[m + 2], at[m + 3]] : [0, 0, 0, 0];
    const after = decodeStretch(text, this.scores, from, to, ...state);
    const mark = at ? at.slice(4 * b, 4 * b + 4) : [];
    if (mark.some((e, k) => e !== after[k]) || (to === this.nums && after[0] !== text.length)) {
      throw wrong(`stretch ${b} does not end at its mark`);
    }
    this.done[b] = 1;
    this.left -= 1;
  }

  // The scores, with at least from ... to (inclusive) read.
  range(from, to) {
    const last = Math.min(this.done.length - 1, Math.floor(to / this.every));
    for (let b = Math.max(0, Math.floor(from / this.every)); b <= last; ++b) this.read(b);
    return this.scores;
  }

  // Reads the first stretch not yet read; false once all are.
  readMore() {
    while (this.next < this.done.length && this.done[this.next]) this.next += 1;
    if (this.next === this.done.length) return false;
    this.read(this.next);
    return true;
  }

  all() {
    while (this.readMore());
    return this.scores;
  }
}

// Every score, exactly as the program wrote it, in a Float64Array; throws
// on a text it did not write.
export function decodeScores(text, nums, marks = null) {
  return new ScoreText(text, nums, marks).all();
}

export function readSeries(doc) {
  const { nums, mean, median, plot, line } = JSON.parse(doc.getElementById("r15-data").textContent);
  let chart;
  let text = null;
  let data = null;
  let all;
  let index;
  let clocks;
  const scores = () => {
    const marks = doc.getElementById("r15-score-marks");
    text ??= new ScoreText(doc.getElementById("r15-scores").textContent, nums, marks && JSON.parse(marks.textContent));
    return text;
  };
  return {
    nums,
    mean,
    median,
    // The first view's geometry as the program drew it.
    plot,
    // The chart's names, background and bound.
    get chart() {
      chart ??= chartSettings(line);
      return chart;
    },
    get loaded() {
      return data !== null || (text?.complete ?? false);
    },
    get data() {
      data ??= scores().all();
      return data;
    },
    // The scores with runs from ... to read, for a question about a few.
    range(from, to) {
      return data ?? scores().range(from, to);
    },
    // Reads a stretch of the scores not read yet; false once all are.
    readMore() {
      return data === null && scores().readMore();
    },
    // Each run's clock, or null where the page has none.
    get clocks() {
      if (clocks === undefined) clocks = readClocks(doc, nums);
      return clocks;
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
