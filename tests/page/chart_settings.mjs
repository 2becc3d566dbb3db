// The chart's settings as the program writes them into the page's data,
// for tests that lay out or describe a view without a page.
import { chartSettings } from "../../src/page/browser/settings.js";

export const line = {
  backgroundColor: "#9AC0CD",
  tooltip: { show: true },
  xAxis: { type: "value", name: "循环次数" },
  yAxis: { type: "value", name: "得分", max: "2500" },
  series: [
    {
      type: "line",
      name: "R15循环跑分成绩",
      lineStyle: { width: 5 },
      markPoint: { data: [{ type: "max", name: "最大值" }, { type: "min", name: "最小值" }] },
      markLine: { data: [{ type: "average", name: "平均值" }] },
    },
  ],
};

export const chart = chartSettings(line);
