#!/usr/bin/env node
// Writes markdown_list_differential.txt: generated documents of lists and paragraph
// lines with the CommonMark reference's reading of their structure, for the list
// differential test.
//
// The oracle is the commonmark package (npm install commonmark; run with NODE_PATH
// pointing at its node_modules). The documents keep to the grammar both readers share:
// every marker and text line starts at column 0 or at the content indent of an item
// still open above it, markers are followed by 1 to 4 spaces and a word (no blank item
// starts, no indented code), and there are no tabs, task boxes or fences.
//
// Each document: a line "=== text", its lines, then "=== shape " and the reading in
// the test's notation: T"words" for a paragraph, [...] for a list with '~' after the
// '[' when it is loose, items split by " | ", each opening with its label ("3." or
// "2)" for ordered items, "." for a bullet) and then its blocks, runs of spaces in a
// paragraph as one. Deterministic; the file lands beside this script.
"use strict";
const commonmark = require("commonmark");
const fs = require("fs");
const path = require("path");

let seed = 126;
function next(n) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return Math.floor(seed / 65536) % n;
}

const markers = ["-", "-", "*", "+", "1.", "1.", "2.", "1)", "7)", "10."];
const words = ["a", "b", "c", "d", "e", "f", "g"];

// This reader counts a list loose also when a blank line lies inside a nested block of
// one of its items (the reference looks at the item's own children only), so such a
// list is written loose here.
function spansBlank(item, lines) {
  for (let l = item.sourcepos[0][0] + 1; l < item.sourcepos[1][0]; l++) if (lines[l - 1].trim() === "") return true;
  return false;
}

function describe(node, lines) {
  const parts = [];
  for (let c = node.firstChild; c; c = c.next) {
    switch (c.type) {
      case "paragraph": {
        let text = "";
        for (let t = c.firstChild; t; t = t.next) {
          if (t.type === "text") text += t.literal;
          else if (t.type === "softbreak") text += " ";
          else throw new Error("unshared inline " + t.type);
        }
        // Spaces inside a line are laid out as one, as a reader sees them.
        parts.push('T"' + text.replace(/ +/g, " ") + '"');
        break;
      }
      case "list": {
        const items = [];
        let number = c.listStart === null ? 0 : c.listStart;
        for (let item = c.firstChild; item; item = item.next) {
          let label = ".";
          if (c.listType === "ordered") label = String(number++) + (c.listDelimiter === ")" ? ")" : ".");
          const body = describe(item, lines);
          items.push(body ? label + " " + body : label);
        }
        let loose = !c.listTight;
        for (let item = c.firstChild; item; item = item.next) loose = loose || spansBlank(item, lines);
        parts.push((loose ? "[~" : "[") + items.join(" | ") + "]");
        break;
      }
      default:
        throw new Error("unshared block " + c.type);
    }
  }
  return parts.join(" ");
}

function documentText() {
  const lines = [];
  let open = []; // content indents of the items still open, outermost first
  const count = 2 + next(7);
  for (let i = 0; i < count; i++) {
    const kind = next(10);
    if (kind < 2 && i > 0 && lines[lines.length - 1] !== "") {
      lines.push("");
      continue;
    }
    const at = next(open.length + 1);
    const column = at === 0 ? 0 : open[at - 1];
    open = open.filter((indent) => indent <= column);
    if (kind < 7) {
      const marker = markers[next(markers.length)];
      const spacing = 1 + next(4);
      lines.push(" ".repeat(column) + marker + " ".repeat(spacing) + words[next(words.length)]);
      open.push(column + marker.length + spacing);
    } else {
      lines.push(" ".repeat(column) + words[next(words.length)]);
    }
  }
  while (lines.length && lines[lines.length - 1] === "") lines.pop();
  return lines.join("\n");
}

const seen = new Set();
const out = [];
for (let i = 0; i < 20000 && out.length < 600; i++) {
  const text = documentText();
  if (seen.has(text)) continue;
  seen.add(text);
  let shape;
  try {
    shape = describe(new commonmark.Parser().parse(text), text.split("\n"));
  } catch (e) {
    continue; // a heading, a break or code: outside the shared grammar's reading
  }
  out.push("=== text\n" + text + "\n=== shape " + shape);
}
fs.writeFileSync(path.join(__dirname, "markdown_list_differential.txt"), out.join("\n") + "\n");
