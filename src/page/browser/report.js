// The summary's part in the page: the outlier list leading to its runs,
// and the export buttons.
import { copyText, csvText, download } from "./export.js";
import { renderImage } from "./image.js";
import { bbcodeTable, comparisonTable, contextLine, headlineText, markdownTable, summaryRows } from "./tables.js";

// compared: the picker's {current()}, or null without a kept series.
const joined = (...parts) => parts.filter(Boolean).join("\n");

export function wireSummary(doc, series, { fitted, compared = null }) {
  const earlier = () => compared?.current() ?? null;
  const status = doc.getElementById("r15-action-status");
  const say = (s) => {
    if (status) status.textContent = s;
  };

  // An outlier: zoom the second view to the runs around it and point at it.
  for (const button of doc.querySelectorAll("#r15-outliers button")) {
    button.addEventListener("click", () => {
      const i = Number(button.dataset.index);
      if (fitted.options.zoomable) {
        const span = Math.min(series.nums - 1, Math.max(20, Math.round(series.nums / 50)));
        const from = i - Math.floor(span / 2);
        fitted.setRange({ from, to: from + span });
      }
      fitted.svg.focus({ preventScroll: true });
      fitted.svg.scrollIntoView({ block: "nearest" });
      fitted.show(i);
    });
  }

  const charts = [doc.getElementById("r15-chart"), doc.getElementById("r15-fitted")];
  const result = { image: null };
  doc.getElementById("r15-save-png")?.addEventListener("click", async () => {
    try {
      const image = await renderImage(doc, charts, window.devicePixelRatio);
      result.image = { width: image.width, height: image.height, texts: image.texts };
      download(doc, "R15曲线图.png", image.blob);
      say("已保存图片");
    } catch (e) {
      say(`图片没能生成：${e.message}`);
    }
  });
  doc.getElementById("r15-save-csv")?.addEventListener("click", () => {
    download(doc, "R15得分.csv", new Blob([csvText(series.data, series.clocks, earlier())], { type: "text/csv;charset=utf-8" }));
    say("已下载 CSV");
  });
  const copies = [
    ["r15-copy-headline", () => headlineText(doc), "摘要已复制"],
    [
      "r15-copy",
      () => joined(markdownTable(summaryRows(doc), headlineText(doc), contextLine(doc)), comparisonTable(earlier(), "markdown")),
      "表格已复制，可粘贴到论坛",
    ],
    [
      "r15-copy-bbcode",
      () => joined(bbcodeTable(summaryRows(doc), headlineText(doc), contextLine(doc)), comparisonTable(earlier(), "bbcode")),
      "BBCode 已复制，可粘贴到论坛",
    ],
  ];
  for (const [id, text, done] of copies) {
    doc.getElementById(id)?.addEventListener("click", async () => {
      say((await copyText(doc, text())) ? done : "浏览器不让复制");
    });
  }
  return result;
}
