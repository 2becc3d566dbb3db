// What the tooltip says about a run, and where it goes.
import { formatDifference, formatNumber } from "./format.js";

// chart: the chart's settings (settings.js); clipped: drawn against the bound.
export function tipText(run, score, mean, chart, clipped) {
  return (
    `第 ${formatNumber(run + 1)} 次得分：${formatNumber(score)}\n${chart.names.x}：${formatNumber(run)}` +
    `\n与平均值之差：${formatDifference(score, mean)}` +
    (clipped && score > chart.bound ? `\n超出 ${chart.boundText}，图中截于顶边` : "")
  );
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
