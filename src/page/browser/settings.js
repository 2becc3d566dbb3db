// The chart's fixed texts, background and bound, as the program wrote them
// into the page's data (its `line` settings): the script keeps no copy.
export function chartSettings(line) {
  const [series] = line.series;
  const markName = (type) => series.markPoint.data.find((d) => d.type === type).name;
  const bound = line.yAxis.max;
  return {
    names: {
      series: series.name,
      x: line.xAxis.name,
      y: line.yAxis.name,
      max: markName("max"),
      min: markName("min"),
      mean: series.markLine.data.find((d) => d.type === "average").name,
    },
    background: line.backgroundColor,
    // The bound stands in the data as text; it is shown as written.
    bound: Number(bound),
    boundText: bound,
  };
}
