// What the tooltip says about a run, and where it goes.
import { clockLine } from "./clocks.js";
import { formatDifference, formatNumber } from "./format.js";

// The difference is from the median, which one broken run doesn't move.
// chart: the data object's chart settings; note: what to say of a run
// drawn at the axis' edge, or ""; clocks: the runs' clocks, or null.
export function tipText(run, score, median, chart, note = "", clocks = null) {
  return (
    `第 ${formatNumber(run + 1)} 次得分：${formatNumber(score)}\n${chart.x}：${formatNumber(run)}` +
    `\n与中位数之差：${formatDifference(score, median)}` +
    clockLine(clocks, run) +
    (note ? `\n${note}` : "")
  );
}

// For a run of `score` in a view of `mode` whose score axis is `axis`
// (the first view's goes up to the chart's bound).
export function edgeText(mode, score, chart, axis = null) {
  if (mode === "bound") return score > Number(chart.bound) ? `超出 ${chart.bound}，图中截于顶边` : "";
  return score > axis.upper || score < axis.lower ? "离群值，图中画在边上" : "";
}

// Beside the point, on the right unless it would leave the area, and above
// the point where there is room, so the point and the line near it show.
export function placeTip(x, y, w, h, area) {
  const near = 14;
  let left = x + near;
  if (left + w > area.width) left = x - near - w;
  let top = y - near - h;
  if (top < 0) top = y + near;
  return {
    left: Math.max(0, Math.min(area.width - w, left)),
    top: Math.max(0, Math.min(area.height - h, top)),
  };
}
