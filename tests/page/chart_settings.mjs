// The chart's settings as the program writes them into the page's data
// object, for tests that lay out or describe a view without a page.
export const chart = {
  series: "R15循环跑分成绩",
  x: "循环次数",
  y: "得分",
  marks: { max: "最大值", min: "最小值" },
  average: "平均值",
  background: "#9AC0CD",
  bound: "2500",
};
