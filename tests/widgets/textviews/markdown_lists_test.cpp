// Markdown lists through the block pass: markers as a table, the lists and items a text
// gathers into (types kept apart, numbering, lazy and deeper lines, tasks), the marker
// column and gaps, bullets by depth, task clicks, hostile lists on a 1 MB stack, and
// the structure of generated lists against the CommonMark reference's reading, and a
// picture in light and dark.
#include "markdown_host.h"
#include "support/paths.h"
#include "support/render.h"
#include "support/ui.h"

#include <math.h>
#include <pthread.h>
#include <stdio.h>

#include <fstream>
#include <string>
#include <vector>

using kivtest::MdFrame;
using kivtest::MdOptions;
using kivtest::Ui;
using kivtest::children;

namespace {

TEST(MarkdownListMarkers, Table) {
    struct Case {
        const char* text;
        bool marker;
        uint8_t ordered;
        char marker_char;
        int32_t number;
        int32_t width;
    } cases[] = {
        {"-", true, 0, '-', 0, 1},
        {"- a", true, 0, '-', 0, 1},
        {"+\ta", true, 0, '+', 0, 1},
        {"* ", true, 0, '*', 0, 1},
        {"-a", false, 0, 0, 0, 0},
        {"--", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"1. a", true, 1, '.', 1, 2},
        {"1) a", true, 1, ')', 1, 2},
        {"1.", true, 1, '.', 1, 2},
        {"0. a", true, 1, '.', 0, 2},
        {"007)\tx", true, 1, ')', 7, 4},
        {"123456789. x", true, 1, '.', 123456789, 10},
        {"1234567890. x", false, 0, 0, 0, 0},
        {"12", false, 0, 0, 0, 0},
        {"1.a", false, 0, 0, 0, 0},
        {"1: a", false, 0, 0, 0, 0},
        {". a", false, 0, 0, 0, 0},
        {"a. b", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        kiv_md_list_marker m;
        ASSERT_EQ(kiv_md_parse_list_marker(c.text, (int32_t)strlen(c.text), &m), c.marker);
        if (!c.marker) continue;
        EXPECT_EQ(m.ordered, c.ordered);
        EXPECT_EQ(m.marker_char, (uint8_t)c.marker_char);
        EXPECT_EQ(m.number, c.number);
        EXPECT_EQ(m.width, c.width);
    }
    // The length bounds the read: digits cut off by it run to the end.
    kiv_md_list_marker m;
    EXPECT_FALSE(kiv_md_parse_list_marker("12. a", 2, &m));
    EXPECT_TRUE(kiv_md_parse_list_marker("-x", 1, &m));
}

// One item's first line read by the gathering.
TEST(MarkdownListMarkers, FirstContentAndTaskBoxes) {
    struct Case {
        const char* text;
        const char* content;
        int32_t content_indent;
        bool task, checked;
        int32_t task_offset; // -1 none
    } cases[] = {
        {"- a", "a", 2, false, false, -1},
        {"-   a", "a", 4, false, false, -1},
        {"  10.  a", "a", 7, false, false, -1},
        {"-      code", "     code", 2, false, false, -1},
        {"-", "", 2, false, false, -1},
        {"1.   ", "", 3, false, false, -1},
        {"- [ ] todo", "todo", 2, true, false, 3},
        {"- [X] done", "done", 2, true, true, 3},
        {"- [x]", "", 2, true, true, 3},
        {"- [x]\tgo", "go", 2, true, true, 3},
        {"1. [ ]  two", " two", 3, true, false, 4},
        {"- [x]done", "[x]done", 2, false, false, -1},
        {"- [y] no", "[y] no", 2, false, false, -1},
        {"- [ ", "[ ", 2, false, false, -1},
    };
    Ui ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.frame([&] {
            const kiv_md_line line = {c.text, (int32_t)strlen(c.text), 0};
            kiv_md_list list;
            kiv_md_gather_list(ui.ctx(), &line, 1, 0, &list);
            ASSERT_EQ(list.count, 1);
            const kiv_md_list_item& item = list.items[0];
            EXPECT_EQ(std::string(item.first_content.text, (size_t)item.first_content.length), c.content);
            EXPECT_EQ(item.first_content.offset, (int32_t)(item.first_content.text - c.text));
            EXPECT_EQ(item.content_indent, c.content_indent);
            EXPECT_EQ(item.task, c.task);
            EXPECT_EQ(item.checked, c.checked);
            EXPECT_EQ(item.task_offset, c.task_offset);
            EXPECT_EQ(list.has_task, c.task);
        });
    }
}

// A text laid out in one wide column, described as its blocks: T"text" for text,
// C for a code block, R for a rule, Q(...) for a quote, and [...] for a list whose
// items are split by '|', each opening with its marker (its label, '.' for a bullet,
// "[ ]" or "[x]" for a task box read from the content colour) and a '~' after the
// '[' when the list is loose.
struct ListLaid {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    MdFrame f;
    MdOptions o;
    std::string shape;
    explicit ListLaid(const std::string& text, MdOptions options = wide()) : o(options) {
        kiv_ctx_set_display(ctx, 2400, 4000, 1.0f);
        lay(text);
    }
    void lay(const std::string& text) {
        ui.frame([&] {
            kivtest::md_render(ctx, text.data(), (int32_t)text.size(), o, &f);
            shape = describe(kiv_item_at(ctx, f.column));
        });
    }
    static MdOptions wide() {
        MdOptions o;
        o.width = 2000.0f;
        return o;
    }
    static std::string text_of(const kiv_md_text_draw* d) {
        std::string s;
        for (int32_t i = 0; i < d->count; i++) {
            if (i > 0 && d->fragments[i].line != d->fragments[i - 1].line) s += ' ';
            s += std::string(d->fragments[i].text, (size_t)d->fragments[i].length);
        }
        return s;
    }
    // The marker cell of a list row, or null when the item is no list row.
    const kiv_item* marker_cell(const kiv_item* row) {
        if (row->dir != KIV_ROW || row->align != KIV_ALIGN_START || row->width.mode != KIV_SIZE_GROW ||
            row->first_child < 0 || row->child_count != 2)
            return nullptr;
        const kiv_item* cell = kiv_item_at(ctx, row->first_child);
        if (cell->width.mode != KIV_SIZE_FIXED || cell->height.mode != KIV_SIZE_FIXED) return nullptr;
        const bool task = cell->first_child >= 0 && cell->dir == KIV_ROW && cell->align == KIV_ALIGN_CENTER;
        return cell->draw == kiv_md_draw_marker || task ? cell : nullptr;
    }
    bool is_list(const kiv_item* it) {
        return it->dir == KIV_COLUMN && it->first_child >= 0 && marker_cell(kiv_item_at(ctx, it->first_child));
    }
    std::string describe(const kiv_item* parent) {
        std::string out;
        for (const kiv_item* c : children(ctx, parent)) {
            std::string part;
            if (c->draw == kiv_md_draw_text)
                part = "T\"" + text_of((const kiv_md_text_draw*)c->draw_data) + "\"";
            else if (c->draw == kiv_md_draw_quote_bar)
                part = "Q(" + describe(c) + ")";
            else if (is_list(c))
                part = describe_list(c);
            else if (c->width.mode == KIV_SIZE_FIXED && c->width.value == 1.0f)
                continue; // a gap
            else if (c->height.mode == KIV_SIZE_FIXED && c->height.value == 1.0f)
                part = "R";
            else
                part = "C";
            if (!out.empty()) out += ' ';
            out += part;
        }
        return out;
    }
    std::string describe_list(const kiv_item* list) {
        std::string out = fabsf(list->gap - 10.0f * o.size / 13.0f) < 1e-4f ? "[~" : "[";
        bool first = true;
        for (const kiv_item* row : children(ctx, list)) {
            if (!first) out += " | ";
            first = false;
            const kiv_item* cell = marker_cell(row);
            const kiv_item* content = kiv_item_at(ctx, row->last_child);
            std::string body = describe(content);
            if (cell->draw == kiv_md_draw_marker) {
                const kiv_md_marker_data* d = (const kiv_md_marker_data*)cell->draw_data;
                out += d->ordered ? d->label : ".";
            } else {
                out += checked_colour(content) ? "[x]" : "[ ]";
            }
            if (!body.empty()) out += " " + body;
        }
        return out + "]";
    }
    // A task's content is drawn in the secondary colour when its box is checked.
    bool checked_colour(const kiv_item* content) {
        for (const kiv_item* c : children(ctx, content))
            if (c->draw == kiv_md_draw_text)
                return ((const kiv_md_text_draw*)c->draw_data)->text_color == f.renderer.secondary_color;
        return false;
    }
    std::vector<const kiv_item*> marker_cells() {
        std::vector<const kiv_item*> out;
        for (const kiv_item* it : kivtest::items(ctx))
            if (marker_cell(it)) out.push_back(marker_cell(it));
        return out;
    }
};

TEST(MarkdownLists, WhatATextGathersInto) {
    struct Case {
        const char* text;
        const char* shape;
    } cases[] = {
        // A different bullet or delimiter starts a new list.
        {"- a\n* b", "[. T\"a\"] [. T\"b\"]"},
        {"- a\n- b\n+ c", "[. T\"a\" | . T\"b\"] [. T\"c\"]"},
        {"1. a\n1) b", "[1. T\"a\"] [1) T\"b\"]"},
        {"1. a\n- b", "[1. T\"a\"] [. T\"b\"]"},
        // Numbers count from the first item's; later ones are not read.
        {"3. a\n7. b", "[3. T\"a\" | 4. T\"b\"]"},
        {"0) a\n0) b", "[0) T\"a\" | 1) T\"b\"]"},
        // Six spaces after the marker: five stay, and the item holds indented code.
        {"-      code", "[. C]"},
        {"1.      code\n   more", "[1. C T\"more\"]"},
        // Tasks, and a box glued to its text that is none.
        {"- [ ] todo\n- [X] done\n- [x]", "[[ ] T\"todo\" | [x] T\"done\" | [ ]]"},
        {"- [x]done", "[. T\"[x]done\"]"},
        {"- a\n- [x] b\n- c", "[. T\"a\" | [x] T\"b\" | . T\"c\"]"},
        // Lazy lines continue the item's paragraph; after a blank line they end the list.
        {"- a\nb", "[. T\"a b\"]"},
        {"- a\n\nb", "[. T\"a\"] T\"b\""},
        {"- a\n  b", "[. T\"a b\"]"},
        {"- a\n\n  b", "[~. T\"a\" T\"b\"]"},
        {"- a\n# h", "[. T\"a\"] T\"h\""},
        {"1. a\n   - b\nc", "[1. T\"a\" [. T\"b c\"]]"},
        // Deeper markers nest; one within the marker's three columns does too.
        {"- a\n  - b\n    - c\n- d", "[. T\"a\" [. T\"b\" [. T\"c\"]] | . T\"d\"]"},
        {"- a\n - b", "[. T\"a\" [. T\"b\"]]"},
        {"  - a\n- b", "[. T\"a\" | . T\"b\"]"},
        // Loose and tight.
        {"- a\n\n- b", "[~. T\"a\" | . T\"b\"]"},
        {"- a\n- b\n\n", "[. T\"a\" | . T\"b\"]"},
        {"- a\n- b\n\n\nx", "[. T\"a\" | . T\"b\"] T\"x\""},
        // A break is read before a list, also where a list could go on.
        {"* a\n* * *", "[. T\"a\"] R"},
        {"- a\n\n- - -\n- b", "[. T\"a\"] R [. T\"b\"]"},
        // Only an ordered marker numbered 1, with content, breaks a paragraph.
        {"a\n2. b", "T\"a 2. b\""},
        {"a\n1. b", "T\"a\" [1. T\"b\"]"},
        {"a\n-\nb", "T\"a\" T\"b\""}, // a setext underline
        {"a\n- b", "T\"a\" [. T\"b\"]"},
        // Empty items still get their rows.
        {"-\n- b", "[. | . T\"b\"]"},
        {"- \n  a", "[. T\"a\"]"},
        // A quote inside an item and a list inside a quote.
        {"- > q\n  > r", "[. Q(T\"q r\")]"},
        {"> - a\n> - b", "Q([. T\"a\" | . T\"b\"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ListLaid l(c.text);
        EXPECT_EQ(l.shape, c.shape);
    }
}

TEST(MarkdownLists, ItemContentIsStrippedToTheContentIndent) {
    // A tab goes whole; a line indented less keeps nothing of its indentation; a blank
    // line becomes empty; deeper indentation stays.
    const char* text = "1.  a\n\t b\n  c\n   \n        d";
    Ui ui;
    ui.frame([&] {
        int32_t count = 0;
        const kiv_md_line* lines = kiv_md_split_lines(ui.ctx(), text, (int32_t)strlen(text), &count);
        kiv_md_list list;
        kiv_md_gather_list(ui.ctx(), lines, count, 0, &list);
        ASSERT_EQ(list.count, 1);
        EXPECT_EQ(list.end_line, 5);
        EXPECT_EQ(list.loose, 1);
        int32_t n = 0;
        const kiv_md_line* content = kiv_md_item_content(ui.ctx(), lines, &list.items[0], &n);
        const std::vector<std::string> expected = {"a", " b", "c", "", "    d"};
        ASSERT_EQ(n, (int32_t)expected.size());
        for (int32_t i = 0; i < n; i++) {
            EXPECT_EQ(std::string(content[i].text, (size_t)content[i].length), expected[(size_t)i]);
            EXPECT_EQ(content[i].offset, (int32_t)(content[i].text - text));
        }
    });
}

TEST(MarkdownLists, MarkerColumnWidths) {
    struct Case {
        const char* text;
        float size;
        const char* widest_label; // measured for an ordered list, else null
        float floor;              // px the column takes at least
    } cases[] = {
        {"- a\n- b", 13.0f, nullptr, 18.0f},
        {"- a\n- b", 26.0f, nullptr, 36.0f},
        {"9. a\n1. b", 13.0f, "10.", 18.0f},
        {"98. a\n1. b\n1. c", 13.0f, "100.", 18.0f},
        {"999999999) a\n1) b", 13.0f, "1000000000)", 18.0f},
        {"- a\n- [ ] b", 13.0f, nullptr, 26.0f},
        {"- [ ] b", 6.5f, nullptr, 26.0f},
        {"- [ ] b", 26.0f, nullptr, 52.0f},
        {"1. [ ] b", 13.0f, "1.", 26.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MdOptions o = ListLaid::wide();
        o.size = c.size;
        ListLaid l(c.text, o);
        const std::vector<const kiv_item*> cells = l.marker_cells();
        ASSERT_FALSE(cells.empty());
        float expected = c.floor;
        if (c.widest_label) {
            const float size = kiv_text_scaled(l.ctx, c.size);
            const float label = kiv_text_measure(l.ctx, KIV_FONT_REGULAR, size, c.widest_label, -1, 1);
            expected = fmaxf(expected, label + 9.0f * c.size / 13.0f);
        }
        for (const kiv_item* cell : cells) {
            EXPECT_EQ(cell->width.mode, KIV_SIZE_FIXED);
            EXPECT_FLOAT_EQ(cell->width.value, expected);
            EXPECT_FLOAT_EQ(cell->height.value, kiv_text_scaled(l.ctx, c.size) * 1.6f);
        }
    }
    // The last label is the widest: '9.' then '1.' shows '9.' and '10.'.
    ListLaid l("9. a\n1. b");
    EXPECT_EQ(l.shape, "[9. T\"a\" | 10. T\"b\"]");
    ListLaid far("98. a\n1. b\n1. c");
    EXPECT_EQ(far.shape, "[98. T\"a\" | 99. T\"b\" | 100. T\"c\"]");
}

TEST(MarkdownLists, GapsBetweenItemsAndAroundTheList) {
    struct Case {
        const char* text;
        uint8_t compact;
        float size;
        float gap; // between the rows
    } cases[] = {
        {"- a\n- b", 0, 13.0f, 4.0f},  {"- a\n- b", 1, 13.0f, 3.0f},  {"- a\n\n- b", 0, 13.0f, 10.0f},
        {"- a\n\n- b", 1, 13.0f, 10.0f}, {"- a\n- b", 0, 26.0f, 8.0f}, {"- a\n\n  b", 0, 13.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MdOptions o = ListLaid::wide();
        o.compact = c.compact;
        o.size = c.size;
        ListLaid l(c.text, o);
        const kiv_item* list = kiv_item_at(l.ctx, kiv_item_at(l.ctx, l.f.column)->first_child);
        ASSERT_TRUE(l.is_list(list));
        EXPECT_FLOAT_EQ(list->gap, c.gap);
        EXPECT_EQ(list->width.mode, KIV_SIZE_GROW);
    }
    // A list is a block like the others: a paragraph gap before and after it, and a
    // tight item's blocks 4 apart.
    struct Around {
        const char* text;
        std::vector<float> gaps;
    } around[] = {
        {"p\n\n- a\n\nq", {12.0f, 12.0f}},
        {"# h\n- a", {8.0f}},
        {"- a\n\n  ```\n  x\n  ```", {12.0f}},
        {"- a\n  ```\n  x\n  ```", {4.0f}},
    };
    for (const Around& a : around) {
        SCOPED_TRACE(a.text);
        ListLaid l(a.text);
        std::vector<float> gaps;
        for (const kiv_item* it : kivtest::items(l.ctx))
            if (it->width.mode == KIV_SIZE_FIXED && it->width.value == 1.0f) gaps.push_back(it->height.value);
        EXPECT_EQ(gaps, a.gaps);
    }
}

TEST(MarkdownLists, BulletsByDepth) {
    struct Case {
        const char* text;
        std::vector<int32_t> depths; // of the marker cells, outermost first
    } cases[] = {
        {"- a\n  - b\n    - c\n      - d", {0, 1, 2, 3}},
        {"> - a\n>   - b", {1, 2}},
        {"1. a\n   - b", {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ListLaid l(c.text);
        std::vector<int32_t> depths;
        for (const kiv_item* cell : l.marker_cells())
            depths.push_back(((const kiv_md_marker_data*)cell->draw_data)->depth);
        EXPECT_EQ(depths, c.depths);
    }
    // What each depth draws, centred 6 u in and half a line down, in the marker colour.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 400, 300, 1.0f);
    const kiv_color ink = 0xff204060u;
    for (int32_t depth = 0; depth < 4; depth++) {
        SCOPED_TRACE(depth);
        kiv_md_marker_data d = {};
        d.depth = depth;
        d.color = ink;
        d.style.size = 26.0f; // u = 2
        d.style.line_height = 40.0f;
        kiv_item cell = {};
        cell.x = 100.0f;
        cell.y = 50.0f;
        cell.w = 36.0f;
        cell.h = 40.0f;
        const kiv_draw_data* dd = ui.frame([&] { kiv_md_draw_marker(ctx, &cell, &d); });
        std::vector<kivtest::DrawnQuad> boxes;
        for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == KIV_VERTEX_MODE_BOX && (q.color == ink || q.border == ink)) boxes.push_back(q);
        ASSERT_EQ(boxes.size(), 1u);
        const kivtest::DrawnQuad& b = boxes[0];
        const float half = depth % 3 == 1 ? 5.5f : depth % 3 == 2 ? 4.5f : 5.0f;
        EXPECT_NEAR(b.x, 112.0f - half, 0.01f);
        EXPECT_NEAR(b.y, 70.0f - half, 0.01f);
        EXPECT_NEAR(b.w, 2.0f * half, 0.01f);
        const float radius = depth % 3 == 1 ? 5.5f : depth % 3 == 2 ? 0.75f : 5.0f;
        EXPECT_NEAR(b.radii[0], radius, 0.01f);
        if (depth % 3 == 1) {
            EXPECT_NEAR(b.param, 2.2f, 0.01f); // the ring's stroke
            EXPECT_EQ(b.color >> 24, 0u);      // and no fill
        }
    }
}

TEST(MarkdownLists, NumbersEndSevenUnitsBeforeTheCellsEdge) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 400, 300, 1.0f);
    const kiv_color ink = 0xff306090u;
    kiv_md_marker_data d = {};
    d.ordered = 1;
    d.color = ink;
    snprintf(d.label, sizeof d.label, "%d%c", 100, '.');
    d.style.size = 26.0f;
    d.style.line_height = 41.6f;
    kiv_item cell = {};
    cell.x = 10.0f;
    cell.y = 20.0f;
    cell.w = 80.0f;
    cell.h = 41.6f;
    const kiv_draw_data* dd = ui.frame([&] { kiv_md_draw_marker(ctx, &cell, &d); });
    const kivtest::DrawnQuad glyphs = kivtest::glyph_bounds(kivtest::drawn_quads(dd), ink);
    ASSERT_GT(glyphs.w, 0.0f);
    const float width = kiv_text_measure(ctx, KIV_FONT_REGULAR, 26.0f, "100.", 4, 1);
    EXPECT_NEAR(glyphs.x + glyphs.w, 10.0f + 80.0f - 14.0f, width * 0.25f);
    EXPECT_GE(glyphs.x, 10.0f + 80.0f - 14.0f - width - 1.0f);
    const float top = 20.0f + (41.6f - kiv_text_block_height(ctx, KIV_FONT_REGULAR, 26.0f)) * 0.5f;
    EXPECT_GE(glyphs.y, top - 1.0f);
    EXPECT_LE(glyphs.y + glyphs.h, top + kiv_text_block_height(ctx, KIV_FONT_REGULAR, 26.0f) + 1.0f);
}

// The task boxes of a text, clicked through the public input calls.
struct Tasks {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::string text;
    MdFrame f;
    bool disabled = false;
    explicit Tasks(const char* t) : text(t) { kiv_ctx_set_display(ctx, 800, 600, 1.0f); }
    void frame() {
        ui.frame([&] {
            if (disabled) kiv_disabled_push(ctx, 1);
            kivtest::md_render(ctx, text.data(), (int32_t)text.size(), MdOptions{}, &f);
            if (disabled) kiv_disabled_pop(ctx);
        });
    }
    static uint32_t box_id(kiv_ctx* ctx, int32_t offset) {
        char label[24];
        snprintf(label, sizeof label, "##task%d", (int)offset);
        return kiv_id_hash(ctx, label) ^ 0xc0ec0001u;
    }
    // Clicks the box whose task offset is given; the result of the release frame.
    kiv_markdown_result click(int32_t offset) {
        for (int i = 0; i < 3; i++) frame();
        const kiv_rect r = kiv_state_rect(ctx, box_id(ctx, offset));
        EXPECT_GT(r.w, 0.0f);
        ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        frame();
        ui.press();
        frame();
        EXPECT_EQ(f.result.task_offset, -1);
        ui.release();
        frame();
        const kiv_markdown_result out = f.result;
        frame();
        EXPECT_EQ(f.result.task_offset, -1); // reported in one frame only
        return out;
    }
};

TEST(MarkdownLists, TaskClicksReportOffsetLineAndNewState) {
    const char* text = "Intro\n\n- [ ] first\n- [x] second\n  - [X] inner\n";
    struct Case {
        const char* box; // the bytes from the task box on
        int32_t line;
        uint8_t checked;
    } cases[] = {{"[ ] first", 3, 1}, {"[x] second", 4, 0}, {"[X] inner", 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Tasks t(text);
        const int32_t offset = (int32_t)(strstr(text, c.box) - text) + 1;
        const kiv_markdown_result r = t.click(offset);
        EXPECT_EQ(r.task_offset, offset);
        EXPECT_EQ(r.task_line, c.line);
        EXPECT_EQ(r.task_checked, c.checked);
        EXPECT_EQ(t.text, text); // the host applies it
    }
    Tasks off(text);
    off.disabled = true;
    const kiv_markdown_result r = off.click((int32_t)(strstr(text, "[ ]") - text) + 1);
    EXPECT_EQ(r.task_offset, -1);
    EXPECT_EQ(r.task_line, 0);
}

// Lists built to be hard: each must lay out in bounded time on a 1 MB stack.
struct Hostile {
    std::string name;
    std::string text;
    int32_t top_lists; // lists the top block pass reads, -1 unchecked
};

void* lay_out_hostile(void* arg) {
    std::vector<Hostile>& cases = *(std::vector<Hostile>*)arg;
    for (Hostile& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        MdFrame f;
        int32_t lists = 0;
        ui.frame([&] {
            kivtest::md_render(ctx, c.text.data(), (int32_t)c.text.size(), MdOptions{}, &f);
            for (int32_t i = kiv_item_at(ctx, f.column)->first_child; i >= 0; i = kiv_item_at(ctx, i)->next_sibling) {
                const kiv_item* it = kiv_item_at(ctx, i);
                if (it->dir == KIV_COLUMN && it->first_child >= 0 &&
                    kiv_item_at(ctx, it->first_child)->dir == KIV_ROW)
                    lists++;
            }
        });
        if (c.top_lists >= 0 && lists != c.top_lists) {
            c.name += ": wrong list count";
            c.top_lists = -2;
        } else {
            c.top_lists = -3;
        }
    }
    return nullptr;
}

TEST(MarkdownLists, HostileListsOnASmallStack) {
    std::vector<Hostile> cases;
    std::string alternating;
    for (int i = 0; i < 20000; i++) alternating += i % 2 ? "* b\n" : "- a\n";
    cases.push_back({"alternating bullets", alternating, 20000});
    std::string markers;
    for (int i = 0; i < 100000; i++) markers += "+ ";
    cases.push_back({"markers on one line", markers + "x", 1});
    std::string ordered;
    for (int i = 0; i < 100000; i++) ordered += "1. ";
    cases.push_back({"ordered markers on one line", ordered, 1});
    std::string levels;
    for (int i = 0; i < 1000; i++) levels += std::string((size_t)i * 2, ' ') + "- level\n";
    cases.push_back({"indented levels", levels, 1});
    std::string stairs;
    for (int i = 0; i < 1000; i++) stairs += std::string((size_t)(i % 4), ' ') + "1) x\n\n";
    cases.push_back({"stairs of loose items", stairs, -1});

    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, lay_out_hostile, &cases), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);
    for (const Hostile& c : cases) EXPECT_EQ(c.top_lists, -3) << c.name;
}

// Generated lists in the grammar both readers share (markers at column 0 or at an open
// item's content indent; no tabs, tasks, fences or blank item starts), with the
// CommonMark reference's reading kept by make_markdown_list_differential.js in the
// shape this test's describer writes.
TEST(MarkdownLists, StructureAgreesWithTheReference) {
    std::ifstream in(kivtest::source_path(KIV_TEST_TEXT_FIXTURES "/markdown_list_differential.txt"));
    std::string line, text;
    int32_t documents = 0;
    ListLaid l("");
    bool in_text = false;
    while (std::getline(in, line)) {
        if (line == "=== text") {
            text.clear();
            in_text = true;
        } else if (line.rfind("=== shape ", 0) == 0) {
            in_text = false;
            documents++;
            SCOPED_TRACE(text);
            l.lay(text);
            EXPECT_EQ(l.shape, line.substr(10));
        } else if (in_text) {
            text += line + "\n";
        }
    }
    ASSERT_GT(documents, 0) << "fixture missing: run make_markdown_list_differential.js";
}

// Every list construct through the software rasteriser; the picture is kept for a
// person to look at, and the first bullet's centre must be in the marker colour.
class MarkdownListPicture : public testing::TestWithParam<int> {};

TEST_P(MarkdownListPicture, LightAndDark) {
    const char* text = "Bullets by depth:\n\n"
                       "- disc\n  - ring\n    - square\n      - disc again\n"
                       "- a lazy\nline and `code`\n\n"
                       "9. nine\n1. ten, sized for **10.**\n\n"
                       "1) loose\n\n1) items\n\n"
                       "- [ ] open task\n- [x] done task in the secondary colour\n- plain item beside tasks\n\n"
                       "-      indented code in an item\n\n"
                       "> - a quote starts with rings\n>   - then squares\n";
    kiv_ctx_options co{};
    co.dark = GetParam();
    co.accent = 2;
    Ui ui(&co);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 420, 640, 1.0f);
    MdFrame f;
    MdOptions md;
    md.width = 388.0f;
    auto body = [&] { kivtest::md_page(ctx, text, md, &f); };
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);
    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = GetParam() ? "markdown_lists_dark.png" : "markdown_lists_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    const kiv_item* first = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (!first && it->draw == kiv_md_draw_marker) first = it;
    ASSERT_TRUE(first);
    const kiv_md_marker_data* d = (const kiv_md_marker_data*)first->draw_data;
    const kiv_color disc = image.straight_pixel((int)(first->x + 6.0f), (int)(first->y + d->style.line_height / 2));
    EXPECT_TRUE(kivtest::near(disc, kiv_color_resolve(ctx, f.renderer.marker_color), 8));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, MarkdownListPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
