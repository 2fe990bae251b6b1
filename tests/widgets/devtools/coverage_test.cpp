// The coverage table: how paths become the tree, the sums and the percentage figures
// at the thresholds, sorting by the header both ways, folding by click and keys and the
// 64-fold limit, a directory of 600 files, paths freed after the build, the compact
// columns, the bar's 3-px minimum and its right-to-left fill, the default heights, the
// row tooltip with 64-bit sums, and activation by double click and Enter.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// One table named "cov" with its own context. add() fills paths and files in step, body() points
// each file at its path and calls the widget, and the lookups read the items or the state block
// left by the last frame. result is replaced on each call, so an event such as an activated file
// must be read before the next frame.
struct CoverageTable {
    Ui ui;
    std::vector<std::string> paths;
    std::vector<kiv_coverage_file> files;
    kiv_coverage_options o{};
    kiv_coverage_result result{};
    explicit CoverageTable(float width = 900.0f, float height = 700.0f) {
        kiv_ctx_set_display(ui.ctx(), width, height, 1.0f);
        // With animations off, tests can read heights and colours without waiting for a
        // transition.
        kiv_anim_set_off(ui.ctx(), 1);
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    void add(const std::string& path, int32_t lines, int32_t covered, int32_t branches = 0, int32_t taken = 0) {
        // The path pointer stays null here, since a later push_back may move the strings. body()
        // fills it in.
        paths.push_back(path);
        files.push_back({nullptr, lines, covered, branches, taken, 0, 0});
    }
    void body() {
        // Set again on each frame, so tests may replace the strings in paths between frames. paths
        // must have at least as many elements as files.
        for (size_t i = 0; i < files.size(); i++) files[i].path = paths[i].c_str();
        result = kiv_coverage(ctx(), "cov", files.empty() ? nullptr : files.data(), (int32_t)files.size(), &o);
    }
    const kiv_draw_data* frame() { return ui.frame([&] { body(); }); }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "cov"); }
    // The scrolling list has an id apart from the table's. Keyboard focus belongs to the list,
    // while the outer rectangle is stored under id().
    uint32_t list() { return id() ^ 0xc0e2u; }
    // The argument is a node index in the tree, not a line on the screen. The two can differ: with
    // a.c, b.c, c.c and lib/d.c added in that order, lib is node 4 although directories are listed
    // before files.
    uint32_t row(int32_t node) { return kivtest::index_id_oracle(id() ^ 0x811C9DC5u, node); }
    // A header cell's id is the hash of its label under the table's id, so renaming a column in
    // the widget breaks the lookup.
    uint32_t header(const char* label) { return kivtest::id_oracle(id(), label); }
    kiv_coverage_state* state() {
        return (kiv_coverage_state*)kivtest::state_block(ctx(), id() ^ 0xc0e1u, sizeof(kiv_coverage_state));
    }
    // The names of the rows built this frame, top to bottom.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const kiv_item* it : kivtest::items(ctx())) {
            if (!(it->flags & KIV_ITEM_TEXT) || it->font_size <= 0.0f) continue;
            const kiv_item* cell = kiv_item_at(ctx(), it->parent);
            const kiv_item* r = cell ? kiv_item_at(ctx(), cell->parent) : nullptr;
            // A name is known by its place: the third of exactly three children in a cell whose
            // parent row is 30 px high and has an id. Changing the row height or the make-up of
            // the name cell makes this return an empty list, so the match must follow such a
            // change.
            if (r && r->height.value == 30.0f && r->id != 0 && cell->pad_left >= 0.0f && cell->child_count == 3 &&
                kivtest::children(ctx(), cell)[2] == it)
                out.push_back(kivtest::text_of(it));
        }
        return out;
    }
    void click(uint32_t id) {
        // The position comes from the last layout, so the target must have been built in the frame
        // before.
        const kiv_vec2 at = kivtest::centre_of(ctx(), id);
        ui.click_point(at.x, at.y, [&] { body(); });
    }
    const kiv_item* text(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) return it;
        return nullptr;
    }
};

// The tree as "depth name" lines in node order, a '/' after directories.
std::vector<std::string> coverage_tree_of(const kiv_coverage_state& st) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < st.count; i++) {
        const kiv_coverage_node& n = st.nodes[i];
        // The name is read by its length, without counting on a terminator. A negative file index
        // marks a directory.
        out.push_back(std::to_string(n.depth) + " " + std::string(n.name, (size_t)n.name_length) + (n.file < 0 ? "/" : ""));
    }
    return out;
}

TEST(Coverage, PathsBecomeTheTree) {
    // Both kinds of slash separate, and empty components vanish. Directories merge by name within
    // one parent, so a/b and b stay apart, and nodes come depth first in order of first
    // appearance. "lib/" ends in the component "lib" and so becomes a file next to the directory
    // of that name. An empty, null or all-slash path still gives a file, with an empty name.
    struct Case {
        std::vector<const char*> paths;
        std::vector<std::string> tree;
    } cases[] = {
        {{"src/a.c", "src\\b.c"}, {"0 All files/", "1 src/", "2 a.c", "2 b.c"}},
        {{"/x//y.c"}, {"0 All files/", "1 x/", "2 y.c"}},
        {{"a.c", "a.c"}, {"0 All files/", "1 a.c", "1 a.c"}}, // files never merge
        {{"lib/", "lib/x.c"}, {"0 All files/", "1 lib", "1 lib/", "2 x.c"}}, // a last component is a file
        {{"", nullptr, "///"}, {"0 All files/", "1 ", "1 ", "1 "}},
        {{"a/b/c.c", "a/c.c", "b/c.c"}, {"0 All files/", "1 a/", "2 b/", "3 c.c", "2 c.c", "1 b/", "2 c.c"}},
    };
    Ui ui;
    for (const Case& c : cases) {
        std::vector<kiv_coverage_file> files;
        // Each file has one line, so the root's total equals the number of paths and shows that
        // none was dropped, not even a null one.
        for (const char* p : c.paths) files.push_back({p, 1, 1, 0, 0, 0, 0});
        kiv_coverage_state st{};
        ui.frame([&] { kiv_coverage_build(ui.ctx(), &st, files.data(), (int32_t)files.size()); });
        EXPECT_EQ(coverage_tree_of(st), c.tree) << c.paths.size();
        EXPECT_EQ(st.nodes[0].lines_total, (int64_t)c.paths.size());
        // This state is a local that no context owns, so the test releases it. The release also
        // resets the pointer and the count.
        kiv_coverage_state_release(ui.ctx(), &st);
        EXPECT_EQ(st.nodes, nullptr);
        EXPECT_EQ(st.count, 0);
    }
}

TEST(Coverage, SumsAndFigures) {
    CoverageTable t;
    // The figures sit around the thresholds of 50 and 80: 49.9% is danger, while exactly 50.0% is
    // already warning and exactly 80.0% already success. The branches give 3 of 4, or 75.0%. The
    // root has 1799 of 3000 lines, 59.97%, which is shown as 60.0%.
    t.add("a.c", 1000, 499, 4, 3);
    t.add("b.c", 1000, 500);
    t.add("c.c", 1000, 800);
    t.add("lib/d.c", 0, 0);
    t.frames(2);
    const kiv_coverage_state* st = t.state();
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->nodes[0].lines_total, 3000);
    EXPECT_EQ(st->nodes[0].lines_covered, 1799);
    EXPECT_EQ(st->nodes[0].branches_total, 4);
    EXPECT_EQ(st->nodes[4].lines_total, 0); // lib
    // The result carries the unrounded value, unlike the text in the row.
    EXPECT_FLOAT_EQ(t.result.percent, 179900.0f / 3000.0f);
    const kiv_color danger = kiv_palette_get(t.ctx(), KIV_PAL_DANGER), warning = kiv_palette_get(t.ctx(), KIV_PAL_WARNING),
                    success = kiv_palette_get(t.ctx(), KIV_PAL_SUCCESS), muted = kiv_palette_get(t.ctx(), KIV_PAL_TEXT_MUTED);
    struct Case {
        const char* text;
        kiv_color color;
    } cases[] = {{"49.9%", danger}, {"50.0%", warning}, {"80.0%", success}, {"75.0%", warning}, {"60.0%", warning}};
    for (const Case& c : cases) {
        const kiv_item* it = t.text(c.text);
        ASSERT_NE(it, nullptr) << c.text;
        EXPECT_EQ(it->text_color, c.color) << c.text;
        // Right alignment and digits of equal width keep the figures lined up down the column.
        EXPECT_EQ(it->text_align, KIV_TEXT_END);
        EXPECT_TRUE(it->flags & KIV_ITEM_TABULAR);
    }
    // A total of zero lines shows a dash in the muted colour, not a percentage.
    const kiv_item* dash = t.text("\xe2\x80\x94");
    ASSERT_NE(dash, nullptr);
    EXPECT_EQ(dash->text_color, muted);

    // Thresholds of the options move the colours.
    t.o.low = 40.0f;
    // 49.9 now lies above the upper threshold. The files have not changed, so the colour has to
    // follow the options alone.
    t.o.high = 49.0f;
    t.frames(1);
    EXPECT_EQ(t.text("49.9%")->text_color, success);
}

TEST(Coverage, NoFilesShowsTheRootAlone) {
    CoverageTable t;
    t.frames(2);
    EXPECT_EQ(t.shown(), std::vector<std::string>{"All files"});
    // No lines at all give 0, not the result of dividing by zero.
    EXPECT_EQ(t.result.percent, 0.0f);
    EXPECT_EQ(t.result.file, -1);
    EXPECT_NE(t.text("\xe2\x80\x94"), nullptr);
    EXPECT_EQ(kiv_state_rect(t.ctx(), t.id()).h, 64.0f);
}

TEST(Coverage, DefaultHeights) {
    // The height is 34 px plus 30 px for each row, up to 360. Three files in d make five rows with
    // the root and the directory, so 34 + 150 = 184. Forty files make 42 rows, which would need
    // 1294 px, and the limit applies.
    struct Case {
        int32_t files; // in one directory: rows = files + 2
        float height;
    } cases[] = {{0, 64.0f}, {3, 184.0f}, {40, 360.0f}};
    for (const Case& c : cases) {
        CoverageTable t;
        for (int32_t i = 0; i < c.files; i++) t.add("d/f" + std::to_string(i), 10, 5);
        t.frames(2);
        EXPECT_EQ(kiv_state_rect(t.ctx(), t.id()).h, c.height) << c.files;
    }
    CoverageTable fixed;
    // A height set by the caller replaces the computed one: a single row would otherwise give 64.
    fixed.o.height = 250.0f;
    fixed.frames(2);
    EXPECT_EQ(kiv_state_rect(fixed.ctx(), fixed.id()).h, 250.0f);
}

TEST(Coverage, HeaderSortsBothWays) {
    CoverageTable t;
    t.add("b.c", 100, 90);
    t.add("a.c", 100, 20);
    t.add("c.c", 0, 0); // no lines: sorts as -1
    t.add("d.c", 100, 50);
    t.add("zdir/x.c", 100, 10);
    t.frames(2);
    EXPECT_EQ(t.shown(), (std::vector<std::string>{"All files", "zdir", "x.c", "a.c", "b.c", "c.c", "d.c"}));
    // The steps run on one table and each builds on the one before. A first click on a figure
    // column sorts from high to low and on File from A to Z; a second click on the same header
    // turns the order round. The root stays on top and directories stay ahead of files, so zdir
    // leads even with its 10%.
    struct Step {
        const char* header;
        std::vector<std::string> order;
        const char* arrow;
    } steps[] = {
        {"Lines", {"All files", "zdir", "x.c", "b.c", "d.c", "a.c", "c.c"}, "\xee\x81\x82"},
        {"Lines", {"All files", "zdir", "x.c", "c.c", "a.c", "d.c", "b.c"}, "\xee\x81\x8a"},
        {"File", {"All files", "zdir", "x.c", "a.c", "b.c", "c.c", "d.c"}, "\xee\x81\x8a"},
        {"File", {"All files", "zdir", "x.c", "d.c", "c.c", "b.c", "a.c"}, "\xee\x81\x82"},
        // All equal (no branches): the files keep the order they came in.
        {"Branches", {"All files", "zdir", "x.c", "b.c", "a.c", "c.c", "d.c"}, "\xee\x81\x82"},
    };
    for (const Step& s : steps) {
        t.click(t.header(s.header));
        // The click is handled while frames are being built, so one more frame is drawn before the
        // new order is read.
        t.frame();
        EXPECT_EQ(t.shown(), s.order) << s.header;
        const kiv_item* cell = kivtest::item_with_id(t.ctx(), t.header(s.header));
        const auto parts = kivtest::children(t.ctx(), cell);
        // The header that sorts has two children, its label and the arrow, and the label takes the
        // foreground colour.
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0]->text_color, kiv_palette_get(t.ctx(), KIV_PAL_FOREGROUND));
        EXPECT_EQ(kivtest::text_of(parts[1]), s.arrow) << s.header;
    }
}

TEST(Coverage, FoldingByClickAndKeys) {
    CoverageTable t;
    t.add("src/a.c", 10, 5);
    t.add("src/b.c", 10, 5);
    t.add("top.c", 10, 5);
    t.frames(2);
    // Nodes: 0 root, 1 src, 2 a.c, 3 b.c, 4 top.c.
    const std::vector<std::string> open = {"All files", "src", "a.c", "b.c", "top.c"};
    const std::vector<std::string> folded = {"All files", "src", "top.c"};
    EXPECT_EQ(t.shown(), open);
    t.click(t.row(1));
    t.frame();
    EXPECT_EQ(t.shown(), folded);
    EXPECT_TRUE(kiv_kit_has_focus(t.ctx(), t.list()));
    EXPECT_EQ(t.state()->selected, 1);

    // Each step starts from what the previous one left. Right on an open directory and Left on a
    // folded one change nothing, and Enter switches between the two. Up stops at the root. Once
    // the root is folded it is the only row, so Down has nowhere to go.
    struct Step {
        int32_t key;
        std::vector<std::string> rows;
        int32_t selected;
    } steps[] = {
        {KIV_KEY_RIGHT, open, 1},      {KIV_KEY_RIGHT, open, 1},   {KIV_KEY_LEFT, folded, 1},
        {KIV_KEY_LEFT, folded, 1},     {KIV_KEY_ENTER, open, 1},   {KIV_KEY_DOWN, open, 2},
        {KIV_KEY_UP, open, 1},         {KIV_KEY_UP, open, 0},      {KIV_KEY_UP, open, 0},
        {KIV_KEY_LEFT, {"All files"}, 0}, {KIV_KEY_DOWN, {"All files"}, 0}, {KIV_KEY_ENTER, open, 0},
    };
    for (const Step& s : steps) {
        t.ui.key(s.key);
        t.frames(3); // the list's height follows its rows a frame later, its range one more
        EXPECT_EQ(t.shown(), s.rows) << s.key;
        EXPECT_EQ(t.state()->selected, s.selected) << s.key;
    }
    // Enter on a file reports it.
    for (int i = 0; i < 2; i++) {
        t.ui.key(KIV_KEY_DOWN);
        t.frame();
    }
    t.ui.key(KIV_KEY_ENTER);
    t.frame();
    // The result is an index into the caller's files, not a node: node 2 is file 0.
    EXPECT_EQ(t.result.file, 0);
}

TEST(Coverage, DoubleClicks) {
    CoverageTable t;
    t.add("src/a.c", 10, 5);
    t.add("src/b.c", 10, 5);
    t.frames(2);
    // A double click on a directory folds and unfolds it (once per click).
    const kiv_vec2 dir = kivtest::centre_of(t.ctx(), t.row(1));
    t.ui.move(dir.x, dir.y);
    t.frame();
    int32_t reported = -1;
    for (int i = 0; i < 2; i++) {
        t.ui.press();
        t.frame();
        t.ui.release();
        t.frame();
    }
    t.frame();
    EXPECT_EQ(t.shown(), (std::vector<std::string>{"All files", "src", "a.c", "b.c"}));
    // On a file it reports the file, not before the second click.
    const kiv_vec2 file = kivtest::centre_of(t.ctx(), t.row(3));
    t.ui.move(file.x, file.y);
    t.frame();
    for (int i = 0; i < 2; i++) {
        t.ui.press();
        t.frame();
        t.ui.release();
        t.frame();
        if (i == 0) {
            // This click follows closely on two clicks on the directory, yet it must count as the
            // first one on this row.
            EXPECT_EQ(t.result.file, -1);
        }
        // The file is reported for a passing moment, so it is caught after each frame and checked
        // when the loop has ended.
        if (t.result.file >= 0) reported = t.result.file;
    }
    EXPECT_EQ(reported, 1);
}

TEST(Coverage, SixtyFifthFoldIsRefused) {
    CoverageTable t;
    // Each directory holds one file, so the nodes alternate: directory i is node 1 + 2i and its
    // file comes right after it. The 65th directory is node 129.
    for (int32_t i = 0; i < 65; i++) t.add("d" + std::to_string(i) + "/f.c", 1, 1);
    t.frames(2);
    kiv_coverage_state* st = t.state();
    // Nodes 1, 3, 5 ... are the directories.
    for (int32_t i = 0; i < 64; i++) EXPECT_EQ(kiv_coverage_toggle(st, 1 + 2 * i), i);
    EXPECT_EQ(kiv_coverage_toggle(st, 129), -1);
    EXPECT_FALSE(kiv_coverage_is_folded(st, 129));
    EXPECT_EQ(st->collapsed_count, 64);
    // Unfolding one frees its place, which the last key takes.
    EXPECT_EQ(kiv_coverage_toggle(st, 1), 0);
    // The freed slot 0 is filled with the last key, that of node 127, so the list stays without
    // gaps but not in the order of folding. The next fold then takes slot 63.
    EXPECT_EQ(st->collapsed[0], kiv_coverage_key(st, 127));
    EXPECT_EQ(kiv_coverage_toggle(st, 129), 63);
}

TEST(Coverage, SixHundredFilesInOneDirectory) {
    CoverageTable t(900.0f, 700.0f);
    t.o.height = 300.0f;
    for (int32_t i = 0; i < 600; i++) {
        char name[32];
        // Padding the number to three digits makes the order by name agree with the order by
        // index, so f599.c comes last.
        std::snprintf(name, sizeof name, "src/f%03d.c", i);
        t.add(name, 100, i % 100);
    }
    t.frames(2);
    const kiv_coverage_state* st = t.state();
    // 600 files, the directory src and the root.
    EXPECT_EQ(st->row_count, 602);
    // The list builds only the rows in view, and the last file can be reached by keys.
    EXPECT_LT(t.shown().size(), 30u);
    // The click selects f000.c and also gives the list the focus that the keys below need.
    t.click(t.row(2));
    // 599 steps would be enough to get from node 2 to node 601. The remaining three check that the
    // selection stops at the last row.
    for (int i = 0; i < 602; i++) {
        t.ui.key(KIV_KEY_DOWN);
        t.frame();
    }
    t.frames(2);
    EXPECT_EQ(t.state()->selected, 601);
    const std::vector<std::string> rows = t.shown();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "f599.c");
    t.ui.key(KIV_KEY_ENTER);
    t.frame();
    EXPECT_EQ(t.result.file, 599);
}

TEST(Coverage, PathsFreedAfterTheBuild) {
    // The caller's strings go and equal ones come back elsewhere: the signature is the
    // same, the tree is kept, and its names are its own (the sanitizers see any read of
    // the freed strings).
    CoverageTable t;
    t.add("src/alpha.c", 10, 5);
    t.add("src/beta.c", 10, 5);
    t.frames(2);
    const uint32_t signature = t.state()->signature;
    // Each string is replaced with a longer one before the vector is emptied and its memory given
    // back, so the old characters are gone both from the heap and from inside the string objects.
    for (std::string& p : t.paths) p = std::string(p.size() + 64, 'x');
    t.paths.clear();
    t.paths.shrink_to_fit();
    t.paths = {std::string("src/alpha.c"), std::string("src/beta.c")};
    t.frames(2);
    // The signature depends on what the paths say, not on where they are stored; otherwise the
    // tree would be rebuilt here.
    EXPECT_EQ(t.state()->signature, signature);
    EXPECT_EQ(t.shown(), (std::vector<std::string>{"All files", "src", "alpha.c", "beta.c"}));
    // A changed count rebuilds.
    t.files[1].lines_covered = 6;
    t.frame();
    EXPECT_NE(t.state()->signature, signature);
}

TEST(Coverage, CompactColumns) {
    // 560 px is the first width with all columns. One pixel less drops Branches and Functions.
    struct Case {
        float width;
        bool compact;
    } cases[] = {{559.0f, true}, {560.0f, false}, {900.0f, false}};
    for (const Case& c : cases) {
        CoverageTable t;
        t.o.width = kiv_fixed(c.width);
        t.add("src/a.c", 10, 5);
        t.frames(2);
        EXPECT_EQ(kivtest::item_with_id(t.ctx(), t.header("Branches")) == nullptr, c.compact) << c.width;
        EXPECT_EQ(kivtest::item_with_id(t.ctx(), t.header("Functions")) == nullptr, c.compact) << c.width;
        const kiv_item* lines = kivtest::item_with_id(t.ctx(), t.header("Lines"));
        ASSERT_NE(lines, nullptr);
        // The first term is the bar, 90 px wide in the full layout and 56 in the compact one. The
        // cell comes to 156 px or 122 px.
        EXPECT_EQ(lines->width.value, (c.compact ? 56.0f : 90.0f) + 12.0f + 54.0f) << c.width;
        // A file two levels down is indented by two steps.
        const kiv_item* name = t.text("a.c");
        ASSERT_NE(name, nullptr);
        // One step of indentation is therefore 16 px in the full layout and 10 px in the compact
        // one.
        EXPECT_EQ(kiv_item_at(t.ctx(), name->parent)->pad_left, c.compact ? 20.0f : 32.0f);
    }
}

TEST(Coverage, BarFillHasAMinimumAndFollowsTheDirection) {
    // The track is 90 px wide, so 1% would be 0.9 px and is raised to 3, while 50% gives 45. Zero
    // coverage draws no fill at all, so the minimum must not apply to it.
    struct Case {
        int32_t covered; // of 100 lines
        int rtl;
        float fill_width; // 0: no fill
    } cases[] = {{1, 0, 3.0f}, {1, 1, 3.0f}, {50, 0, 45.0f}, {50, 1, 45.0f}, {0, 0, 0.0f}};
    for (const Case& c : cases) {
        CoverageTable t;
        t.add("a.c", 100, c.covered);
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 3; i++) {
            dd = t.ui.frame([&] {
                kiv_box_options b{};
                // The table takes its direction from the surrounding box, so the box has to be
                // opened before body() and closed after it in the same frame.
                b.direction = c.rtl ? KIV_DIRECTION_RTL : KIV_DIRECTION_LTR;
                b.width = kiv_grow;
                kiv_box_begin(t.ctx(), &b);
                t.body();
                kiv_container_end(t.ctx());
            });
        }
        const auto quads = kivtest::drawn_quads(dd);
        const kiv_color danger = kiv_palette_get(t.ctx(), KIV_PAL_DANGER);
        const kiv_color warning = kiv_palette_get(t.ctx(), KIV_PAL_WARNING);
        const kiv_color track = kiv_palette_get(t.ctx(), KIV_PAL_BORDER_SUBTLE);
        const auto tracks = kivtest::boxes_with_color(quads, track);
        ASSERT_EQ(tracks.size(), 2u); // the root's and the file's
        // The root is drawn first, so index 1 is the file's bar. With a single file both rows have
        // the same percentage, which is why their fills share a colour and are counted together.
        const kivtest::DrawnQuad& tr = tracks[1];
        EXPECT_NEAR(tr.w, 90.0f, 0.01f);
        EXPECT_NEAR(tr.h, 6.0f, 0.01f);
        auto fills = kivtest::boxes_with_color(quads, c.covered >= 50 ? warning : danger);
        if (c.fill_width == 0.0f) {
            EXPECT_TRUE(fills.empty());
            // Without this the code below would read a fill that does not exist.
            continue;
        }
        ASSERT_EQ(fills.size(), 2u) << c.covered;
        const kivtest::DrawnQuad& f = fills[1];
        EXPECT_NEAR(f.w, c.fill_width, 0.01f);
        // Right to left, the fill ends at the track's right edge: at 45 px it starts 45 px after
        // the track's left edge, at 3 px it starts 87 px after it.
        EXPECT_NEAR(f.x, c.rtl ? tr.x + tr.w - c.fill_width : tr.x, 0.01f) << c.rtl;
        EXPECT_NEAR(f.y, tr.y, 0.01f);
    }
}

TEST(Coverage, TooltipSumsInSixtyFourBits) {
    CoverageTable t;
    // Each count fits in 32 signed bits, but their sum of 4000000000 lines does not, nor do the
    // 3500000000 covered ones. b.c has no branches, so its tooltip has no branch line, while the
    // directory shows the one that a.c brings.
    t.add("big/a.c", 2000000000, 1500000000, 3, 1);
    t.add("big/b.c", 2000000000, 2000000000);
    t.frames(2);
    struct Case {
        int32_t node;
        const char* tip;
    } cases[] = {
        {1, "3500000000 of 4000000000 lines\n1 of 3 branches"},
        {3, "2000000000 of 2000000000 lines"},
    };
    for (const Case& c : cases) {
        const kiv_vec2 at = kivtest::centre_of(t.ctx(), t.row(c.node));
        t.ui.move(at.x, at.y);
        // The pointer has to rest before the tooltip shows. The second case moves straight from
        // one row to another, so the text must change with it.
        for (int i = 0; i < 60; i++) t.frame();
        EXPECT_EQ(kivtest::tooltip_text(t.ctx()), c.tip);
    }
    EXPECT_FLOAT_EQ(t.result.percent, 87.5f);
}

} // namespace

namespace {

TEST(Coverage, FocusRingWhenTheKeysCame) {
    CoverageTable t;
    t.add("src/a.c", 10, 5);
    t.frames(2);
    const kiv_color ring = kiv_palette_get(t.ctx(), KIV_PAL_FOCUS_RING);
    // Looks for an outline in the ring's colour. The top eight bits of the colour are left out of
    // the comparison, and the width limit of 100 px passes over outlines on small items.
    auto ring_drawn = [&](const kiv_draw_data* dd) {
        for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == 1 && (q.border & 0x00FFFFFFu) == (ring & 0x00FFFFFFu) && q.w > 100.0f) return true;
        return false;
    };
    // A click gives the list the focus without the ring; an arrow key shows it, round
    // the whole table.
    t.click(t.row(2));
    EXPECT_TRUE(kiv_kit_has_focus(t.ctx(), t.list()));
    EXPECT_FALSE(ring_drawn(t.frame()));
    // a.c is already the last of the three rows, so the selection cannot move, yet the key must
    // still bring out the ring.
    t.ui.key(KIV_KEY_DOWN);
    t.frame();
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = t.frame();
    EXPECT_TRUE(ring_drawn(dd));
    const kiv_rect outer = kiv_state_rect(t.ctx(), t.id());
    bool around = false;
    // The outline has to reach beyond the table on the left and on the right. One drawn round the
    // inner list alone would not pass.
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
        if (q.mode == 1 && (q.border & 0x00FFFFFFu) == (ring & 0x00FFFFFFu))
            around = around || (q.x < outer.x && q.x + q.w > outer.x + outer.w);
    EXPECT_TRUE(around);
}

} // namespace
