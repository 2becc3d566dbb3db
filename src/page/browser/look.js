// How the views are drawn: every colour, stroke and size of their lines,
// marks and texts, in one place. The chart's names, background and bound
// are not here: they come from the page's data object.

const seriesColour = "#b3261e";

export const look = {
  ink: "#1c2b33",
  fonts: { tick: 12, name: 13, legend: 12, mark: 12 },
  // The line is 5 wide, as the chart is specified.
  series: { colour: seriesColour, width: 5 },
  symbol: { r: 4, fill: "#fff", width: 2 },
  grid: { colour: "#fff", opacity: 0.6 },
  axis: { colour: "#2b3a42", width: 1.5 },
  clipMark: { fill: "#ffb300", stroke: "#5d4037" },
  rolling: { colour: "#ffd43b", width: 2, halo: "#3b2f00", haloOpacity: 0.55, haloWidth: 4.5 },
  outlier: { colour: "#a63d00", width: 2.5, r: 8 },
  meanLine: { colour: "#263238", width: 2, dash: "10 6", sampleDash: "6 3", labelFill: "#fff", labelOpacity: 0.85 },
  // The highest score's mark in the series' colour, the lowest's in its own.
  marks: { max: seriesColour, min: "#1d4e89", text: "#fff", r: 6, ring: "#fff", ringWidth: 2 },
  zoomBand: { fill: "#fff", opacity: 0.35 },
  selection: { colour: "#1c2b33", opacity: 0.15, dash: "4 3" },
  guide: { colour: "#263238", opacity: 0.5 },
  dot: { r: 7, fill: "#fff", width: 3 },
  // Dotted, in a colour of its own: never taken for the dashed average
  // where it lies on it.
  clock: { colour: "#4a148c", width: 2.5, dash: "0.5 4.5", axisWidth: 1.5 },
  // The series compared with, faint under this one.
  earlier: { colour: "#1c2b33", width: 2.5, opacity: 0.4 },
};

// The summary's keys to the rolling mean and the outliers, in the views'
// colours.
export function keyColours(root) {
  root.style.setProperty("--rolling", look.rolling.colour);
  root.style.setProperty("--rolling-halo", look.rolling.halo);
  root.style.setProperty("--outlier", look.outlier.colour);
}
