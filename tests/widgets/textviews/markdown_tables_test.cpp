// Markdown pipe tables: row splitting, delimiter rows and detection as tables of
// hand-worked cases (GFM's rules), then tables laid out by the widget: cells per row,
// alignments, the column widths against hand-worked figures, the header cap, streaming
// forms, ids, and hostile rows on a thread with a 1 MB stack.
#include "markdown_host.h"
#include "support/ui.h"

#include <math.h>
#include <pthread.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

kiv_md_line table_line_of(const std::string& s) { return kiv_md_line{s.data(), (int32_t)s.size(), 0}; }

TEST(MarkdownTables, SplittingRows) {
    struct Case {
        std::string line;
        int32_t count;
        std::vector<std::string> cells;
    } cases[] = {
        {"| a | b |", 2, {"a", "b"}},
        {"a | b", 2, {"a", "b"}},
        {"|", 1, {""}},
        {"||", 1, {""}},
        {"|||", 2, {"", ""}},
        {"| a \\| b | c |", 2, {"a \\| b", "c"}},
        {"a|b\\|", 2, {"a", "b\\|"}},
        {"\t|  x\t|  ", 1, {"x"}},
        {"| a || b |", 3, {"a", "", "b"}},
        {"x", 1, {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const kiv_md_line l = table_line_of(c.line);
        kiv_md_line cells[32];
        ASSERT_EQ(kiv_md_split_table_row(&l, cells), c.count);
        for (size_t i = 0; i < c.cells.size(); i++) {
            EXPECT_EQ(std::string(cells[i].text, (size_t)cells[i].length), c.cells[i]);
            EXPECT_EQ(cells[i].offset, cells[i].text - c.line.data()); // each cell keeps its place
        }
    }
}

TEST(MarkdownTables, FortyCellsAreCountedAndThirtyTwoStored) {
    std::string row = "|";
    for (int i = 0; i < 40; i++) row += " c" + std::to_string(i) + " |";
    const kiv_md_line l = table_line_of(row);
    kiv_md_line cells[33];
    cells[32] = kiv_md_line{nullptr, -7, -7};
    EXPECT_EQ(kiv_md_split_table_row(&l, cells), 40);
    EXPECT_EQ(std::string(cells[31].text, (size_t)cells[31].length), "c31");
    EXPECT_EQ(cells[32].length, -7); // nothing written past the 32nd
}

TEST(MarkdownTables, DelimiterRows) {
    const int32_t L = KIV_TEXT_LEFT, R = KIV_TEXT_RIGHT, C = KIV_TEXT_CENTER;
    struct Case {
        const char* line;
        bool partial;
        int32_t count; // 0: not a delimiter row
        std::vector<int32_t> align;
    } cases[] = {
        {"|---|:--|--:|:-:|", false, 4, {L, L, R, C}},
        {"--- | :-:", false, 2, {L, C}},
        {"| ---: |", false, 1, {R}},
        {"|-|-|", false, 2, {L, L}},
        {"---", false, 0, {}},          // no '|'
        {"| :: |", false, 0, {}},       // '::' only while typing
        {"| -- | x |", false, 0, {}},
        {"| - - |", false, 0, {}},
        {"| :--: | ", false, 1, {C}},
        {"| -- | :", false, 0, {}},
        {"| -- | :", true, 2, {L, L}},
        {"| -- | ::", true, 2, {L, C}},
        {"| -- |", true, 1, {L}},
        {"| :", true, 1, {L}},          // no '-' needed while typing
        {"| : | -- ", true, 0, {}},     // only the last cell may be unfinished
        {"| -- | x", true, 0, {}},
        {"|", true, 1, {L}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.partial ? " (partial)" : ""));
        const std::string s = c.line;
        const kiv_md_line l = table_line_of(s);
        int32_t align[32];
        for (int32_t& a : align) a = -1;
        ASSERT_EQ(kiv_md_parse_table_delimiter(&l, align, c.partial), c.count);
        for (size_t i = 0; i < c.align.size(); i++) EXPECT_EQ(align[i], c.align[i]) << i;
    }
}

TEST(MarkdownTables, Detection) {
    struct Case {
        const char* text;
        bool streaming;
        int32_t columns;
        int32_t second_align;
    } cases[] = {
        {"a | b\n--- | :-:\n", false, 2, KIV_TEXT_CENTER},
        {"| a | b |\n|---|--:|", false, 2, KIV_TEXT_RIGHT},
        {"| a | b | c |\n| -- | -- |", false, 0, 0},
        {"| a | b |\n| -- | -- | -- |", true, 0, 0},
        {"| a | b", true, 2, KIV_TEXT_LEFT},        // header only, still arriving
        {"| a | b\n", true, 0, 0},                  // the line is finished
        {"| a | b", false, 0, 0},
        {"a | b", true, 0, 0},                      // starts with no '|'
        {"| a | b |\n| --", true, 2, KIV_TEXT_LEFT}, // delimiter row still being typed
        {"| a | b |\n| --", false, 0, 0},
        {"| a | b |\n| -- |\nmore", true, 0, 0},    // a short delimiter row that is finished
        {"    | a |\n| - |", false, 0, 0},
        {"| a |\n    | - |", false, 0, 0},
        {"a\n|-|", false, 0, 0},
        {"| a |\n---", false, 0, 0},
        {"\n| a |", false, 0, 0},
    };
    Ui ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.streaming ? " (streaming)" : ""));
        ui.frame([&] {
            kiv_md_renderer r;
            memset(&r, 0, sizeof r);
            r.ctx = ui.ctx();
            r.source = c.text;
            r.source_length = (int32_t)strlen(c.text);
            r.content_length = r.source_length;
            r.streaming = c.streaming;
            int32_t n = 0;
            const kiv_md_line* lines = kiv_md_split_lines(ui.ctx(), c.text, r.source_length, &n);
            int32_t align[32];
            EXPECT_EQ(kiv_md_detect_table(&r, lines, n, 0, align), c.columns);
            if (c.columns) {
                EXPECT_EQ(align[1], c.second_align);
            }
            for (int32_t i = c.columns ? 2 : 0; i < 32; i++) EXPECT_EQ(align[i], KIV_TEXT_LEFT) << i;
        });
    }
}

// A markdown widget of a fixed width, laid out until it settles.
struct Table {
    Ui ui;
    std::string text;
    kiv_markdown_options o{};

    Table(std::string t, float width, uint8_t streaming = 0) : text(std::move(t)) {
        kiv_ctx_set_display(ui.ctx(), 900, 900, 1.0f);
        o.width = {KIV_SIZE_FIXED, width};
        o.streaming = streaming;
        ui.frames(3, [&] { kiv_markdown(ui.ctx(), "md", text.c_str(), &o); });
    }

    // The markdown text items in push order: their text (fragments joined, a space
    // where a gap stands between them) and laid-out width.
    struct Cell {
        std::string text;
        float width;
        float right; // the last fragment's right edge, from the item's left
    };
    std::vector<Cell> cells() const {
        std::vector<Cell> out;
        for (const kiv_item* it : kivtest::items(ui.ctx())) {
            if (it->draw != kiv_md_draw_text) continue;
            const auto* d = (const kiv_md_text_draw*)it->draw_data;
            Cell c{"", it->w, 0.0f};
            for (int32_t f = 0; f < d->count; f++) {
                const kiv_md_fragment& fr = d->fragments[f];
                if (f > 0 && fr.x > c.right + 0.5f) c.text += ' ';
                c.text.append(fr.text, (size_t)fr.length);
                c.right = fr.x + fr.width;
            }
            out.push_back(c);
        }
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Cell& c : cells()) out.push_back(c.text);
        return out;
    }
    // The texts the table widget drew itself: the header titles.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const kiv_item* it : kivtest::items(ui.ctx()))
            if (it->flags & KIV_ITEM_TEXT) out.push_back(kivtest::text_of(it));
        return out;
    }
};

using Strings = std::vector<std::string>;

TEST(MarkdownTableLayout, CellsPerRow) {
    Table t("| a | b | c |\n|---|---|---|\n| 1 | 2 |\n| 1 | 2 | 3 | 4 |\n| x \\| y | z |\n", 600);
    EXPECT_EQ(t.titles(), (Strings{"a", "b", "c"}));
    // A short row leaves cells empty, a long one drops its extra cells, and an escaped
    // '|' shows as one '|' inside its cell.
    EXPECT_EQ(t.texts(), (Strings{"1", "2", "1", "2", "3", "x | y", "z"}));
}

TEST(MarkdownTableLayout, RowsEndAtABlankLineOrALineWithoutPipe) {
    struct Case {
        const char* text;
        Strings texts;
    } cases[] = {
        {"| h |\n|---|\n| 1 |\n\n| 2 |", {"1", "| 2 |"}},
        {"| h |\n|---|\n| 1 |\nplain", {"1", "plain"}},
        {"para\n| h |\n|---|\n| 1 |", {"para", "1"}}, // the table ends the paragraph
        {"| h |\n| x |", {"| h | | x |"}},             // no delimiter row: a paragraph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Table t(c.text, 600);
        EXPECT_EQ(t.texts(), c.texts);
    }
}

TEST(MarkdownTableLayout, AlignmentsPlaceTheCellText) {
    Table t("| l | c | r |\n|:--|:-:|--:|\n| x | x | x |\n", 600);
    const std::vector<Table::Cell> cells = t.cells();
    ASSERT_EQ(cells.size(), 3u);
    const float glyph = cells[0].right;
    EXPECT_GT(glyph, 0.0f);
    EXPECT_NEAR(cells[1].right, (cells[1].width + glyph) * 0.5f, 0.5f);
    EXPECT_NEAR(cells[2].right, cells[2].width, 0.5f);
}

// Hand-worked widths: every column's natural width is below 48 px, so each starts at
// 48 and the table at 18 + 3 x 48 = 162.
TEST(MarkdownTableLayout, ColumnWidths) {
    const std::string wide(80, 'm'); // wider than 360 px at 13 px
    struct Case {
        const char* name;
        std::string text;
        float width;     // the widget's
        float expected;  // every column's width; a cell's text is 16 narrower
    } cases[] = {
        // Widened to the widget: 48 + (600 - 162) x 48 / 144.
        {"widened", "| a | b | c |\n|-|-|-|\n| x | y | z |", 600.0f, 194.0f},
        // 360 each (1098 wide); one round takes 298 of the 720 the columns can give.
        {"shrunk", "| a | b | c |\n|-|-|-|\n| " + wide + " | " + wide + " | " + wide + " |", 800.0f,
         360.0f - 240.0f * 298.0f / 720.0f},
        // Down to the 120 px floor, and no further however narrow the widget.
        {"floor", "| a | b | c |\n|-|-|-|\n| " + wide + " | " + wide + " | " + wide + " |", 200.0f, 120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t(c.text, c.width);
        const std::vector<Table::Cell> cells = t.cells();
        ASSERT_EQ(cells.size(), 3u);
        for (const Table::Cell& cell : cells) EXPECT_NEAR(cell.width, c.expected - 16.0f, 0.01f);
    }
}

TEST(MarkdownTableLayout, AHeaderWiderThanTheFloorKeepsItsWidth) {
    const std::string wide(80, 'm');
    const std::string header = "a header of some length here";
    Table t("| " + header + " | b |\n|-|-|\n| " + wide + " | " + wide + " |", 200.0f);
    const std::vector<Table::Cell> cells = t.cells();
    ASSERT_EQ(cells.size(), 2u);
    const kiv_metrics& m = kiv_kit_metrics(t.ui.ctx());
    const float size = 13.0f * m.text_sm / m.text_body;
    const float header_width = kiv_text_measure(t.ui.ctx(), KIV_FONT_MEDIUM, size, header.data(), (int32_t)header.size(), 0);
    EXPECT_NEAR(cells[0].width, header_width, 0.01f); // its header's natural width less the padding
    EXPECT_NEAR(cells[1].width, 120.0f - 16.0f, 0.01f);
}

TEST(MarkdownTableLayout, AHeaderOfFortyCellsShowsThirtyTwoColumns) {
    std::string header = "|", delimiter = "|", row = "|";
    for (int i = 0; i < 40; i++) {
        header += " h" + std::to_string(i) + " |";
        delimiter += "---|";
        row += " c" + std::to_string(i) + " |";
    }
    Table t(header + "\n" + delimiter + "\n" + row + "\n", 600);
    const Strings titles = t.titles();
    ASSERT_EQ(titles.size(), 32u);
    EXPECT_EQ(titles.back(), "h31");
    const Strings texts = t.texts();
    ASSERT_EQ(texts.size(), 32u);
    EXPECT_EQ(texts.back(), "c31");
}

TEST(MarkdownTableLayout, TitlesAreThePlainTextOfTheHeaderCells) {
    Table t("| **bold** `code` | [link](x) |\n|-|-|\n", 600);
    EXPECT_EQ(t.titles(), (Strings{"bold code", "link"}));
}

TEST(MarkdownTableLayout, StreamingFormsShowTheTableEarly) {
    struct Case {
        const char* text;
        uint8_t streaming;
        Strings titles;
        Strings texts;
    } cases[] = {
        {"| a | b", 1, {"a", "b"}, {}},
        {"| a | b", 0, {}, {"| a | b"}},
        {"| a | b |\n| --", 1, {"a", "b"}, {}},
        {"| a | b |\n| --", 0, {}, {"| a | b | | --"}},
        // The last cell of the last row is read partially: the unfinished star is hidden.
        {"| a | b |\n|-|-|\n| 1 | **2", 1, {"a", "b"}, {"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.streaming ? " (streaming)" : ""));
        Table t(c.text, 600, c.streaming);
        EXPECT_EQ(t.titles(), c.titles);
        EXPECT_EQ(t.texts(), c.texts);
    }
}

TEST(MarkdownTableLayout, TablesAreNumberedInTheWidgetsScope) {
    Table t("| a |\n|-|\n| 1 |\n\n| b |\n|-|\n| 2 |\n", 600);
    uint32_t ids[3] = {};
    t.ui.frame([&] {
        kiv_ctx* ctx = t.ui.ctx();
        kiv_markdown(ctx, "md", t.text.c_str(), &t.o);
        kiv_id_push(ctx, "md");
        for (int i = 0; i < 3; i++) ids[i] = kiv_id_hash(ctx, ("table" + std::to_string(i)).c_str());
        kiv_id_pop(ctx);
    });
    EXPECT_TRUE(kiv_state_rect_valid(t.ui.ctx(), ids[0]));
    EXPECT_TRUE(kiv_state_rect_valid(t.ui.ctx(), ids[1]));
    EXPECT_FALSE(kiv_state_rect_valid(t.ui.ctx(), ids[2]));
}

// Hostile tables on a thread whose whole stack is 1 MB: a 100 KB row of '|' as header,
// delimiter and body, and 1,000 rows of 32 cells.
void* hostile_tables(void* out) {
    std::string pipes(100 * 1024, '|');
    std::string big = "| a |\n|---|\n" + pipes + "\n";
    std::string header = "|", delimiter = "|", row = "|";
    for (int i = 0; i < 32; i++) {
        header += " h |";
        delimiter += "---|";
        row += " `c` **d** |";
    }
    std::string many = header + "\n" + delimiter + "\n";
    for (int i = 0; i < 1000; i++) many += row + "\n";
    const std::string texts[] = {pipes, pipes + "\n" + pipes, big, many};
    int* cells = (int*)out;
    for (const std::string& text : texts) {
        for (uint8_t streaming = 0; streaming < 2; streaming++) {
            Ui ui;
            kiv_markdown_options o{};
            o.streaming = streaming;
            ui.frames(2, [&] { kiv_markdown(ui.ctx(), "md", text.c_str(), &o); });
            for (const kiv_item* it : kivtest::items(ui.ctx())) *cells += it->draw == kiv_md_draw_text;
        }
    }
    return nullptr;
}

TEST(MarkdownTableLayout, HostileTablesFitAOneMegabyteStack) {
    int cells = 0;
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, hostile_tables, &cells), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);
    EXPECT_GT(cells, 32 * 1000);
}

} // namespace
