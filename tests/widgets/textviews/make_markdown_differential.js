#!/usr/bin/env node
// Writes markdown_differential.txt: one-line inline texts with the CommonMark
// reference's reading of them, for the inline parser's differential test.
//
// The oracle is the commonmark package (npm install commonmark; run with NODE_PATH
// pointing at its node_modules). The texts are built from pieces of the syntax both
// readers share: emphasis and strong with '*' and '_', code spans, links and images
// with titles and angle destinations, angle autolinks, backslash escapes, the six
// entities, and loose delimiters and brackets. Strikethrough, bare addresses, raw
// HTML, entities beyond the six and hard breaks are left out (the reference has none
// of them or reads them otherwise), and so are link texts holding delimiters (the
// reference closes emphasis at a link's edge, this reader does not).
//
// Each line: the text, a tab, its runs as the test writes them: {SE:text} for a run's
// strong and emphasis bits with C for code and L for a link; plain runs are their
// bytes. Deterministic; the file lands beside this script.
"use strict";
const commonmark = require("commonmark");
const fs = require("fs");
const path = require("path");

const pieces = [
  "a", "b c", " ", "*x*", "**y**", "_z_", "__w__", "***v***", "*", "**", "_", "__", "`q`", "`` r`s ``",
  "` `", "`", "[t](u)", "[t](u \"title\")", "[t](<u v>)", "![i](j.png)", "[k]", "[", "]", "(", ")",
  "<http://e.f>", "<ab:cd>", "\\*", "\\_", "\\[", "\\a", "&amp;", "&lt;", "&gt;", "&quot;", "&#39;",
  "snake_case_name", "a*b*c", "a__b__c", "*a **b** c*", "**a*", "*a**b*",
];

// A fixed generator, so the file only changes when the pieces do.
let seed = 51;
function next(n) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return Math.floor(seed / 65536) % n;
}

function runs(node, style, link, out) {
  for (let c = node.firstChild; c; c = c.next) {
    switch (c.type) {
      case "text": out.push({ text: c.literal, style, link }); break;
      case "code": out.push({ text: c.literal, style: style + "C", link }); break;
      case "strong": runs(c, "S" + style.replace("S", ""), link, out); break;
      case "emph": runs(c, style.includes("E") ? style : style + "E", link, out); break;
      case "link": case "image": runs(c, style, true, out); break;
      default: throw new Error("unshared node " + c.type);
    }
  }
}

function describe(text) {
  const doc = new commonmark.Parser().parse(text);
  const para = doc.firstChild;
  if (!para || para.type !== "paragraph" || para.next) return null;
  const out = [];
  try {
    runs(para, "", false, out);
  } catch (e) {
    return null;
  }
  // Neighbours of one look are one run, as the test's description joins them.
  const merged = [];
  for (const r of out) {
    r.key = ["S", "E", "C"].filter((k) => r.style.includes(k)).join("") + (r.link ? "L" : "");
    if (merged.length && merged[merged.length - 1].key === r.key) merged[merged.length - 1].text += r.text;
    else merged.push({ key: r.key, text: r.text });
  }
  return merged.map((r) => (r.key ? "{" + r.key + ":" + r.text + "}" : r.text)).join("");
}

const seen = new Set();
const lines = [];
for (let i = 0; i < 6000 && lines.length < 1500; i++) {
  let text = "";
  const count = 1 + next(4);
  for (let k = 0; k < count; k++) text += pieces[next(pieces.length)];
  if (seen.has(text) || /^\s|\s$/.test(text)) continue;
  seen.add(text);
  const expected = describe(text);
  if (expected === null || expected.includes("\t") || expected.includes("\n")) continue;
  lines.push(text + "\t" + expected);
}
fs.writeFileSync(path.join(__dirname, "markdown_differential.txt"), lines.join("\n") + "\n");
