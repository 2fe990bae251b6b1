// The data grid: its sizes, columns giving way, the row window before and after
// scrolling, keys, clicks and checkboxes, sorting, resizing, row colours, in-place
// editing, the row press query, tree cells, and a grid left open.
#include "support/ui.h"
#include "core/upcalls_internal.h"
#include "widgets/data/internal.h"

#include <algorithm>

#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// The Part's ids, written out here so a wrong salt in the widget shows.
uint32_t grid_row_id(uint32_t grid, int32_t r) { return kiv_id_hash_int(grid ^ 0x20Bu, r); }
uint32_t grid_header_cell(uint32_t grid, int32_t i) { return kiv_id_hash_int(grid ^ 0x4E1u, i); }
uint32_t grid_handle(uint32_t grid, int32_t i) { return kiv_id_hash_int(grid ^ 0x7E5u, i); }
uint32_t grid_edit_cell(uint32_t grid, int32_t r, int32_t c) {
    const int32_t keys[3] = {r, c, 0xED17};
    return kiv_id_hash_ints(grid, keys, 3);
}

kiv_grid_column column(const char* title, float width, int32_t priority = 0) {
    kiv_grid_column c{};
    c.title = title;
    c.width = width;
    c.hide_priority = priority;
    return c;
}

// A host of one grid: its columns, selection bytes, sort state and rows; each frame
// emits the window the grid asks for, one text cell per column unless `cells` says
// otherwise.
struct GridHost {
    std::vector<kiv_grid_column> columns;
    int32_t rows = 100;
    std::vector<uint8_t> selected;
    kiv_grid_sort sort{-1, 0};
    int32_t current = -1, anchor = -1;
    kiv_grid_options o{};
    int32_t first = -1, end = -1;
    std::vector<int32_t> clicked;
    std::function<void(kiv_ctx*, int32_t)> cells;

    GridHost() {
        columns = {column("Name", 200), column("Size", 120), column("Kind", 160)};
        o.width = {KIV_SIZE_FIXED, 600};
        o.height = {KIV_SIZE_FIXED, 400};
        o.current = &current;
        o.anchor = &anchor;
        o.sort = &sort;
    }
    // The bytes exist even without rows, so the grid has its checkbox column.
    void select_bytes() {
        selected.assign((size_t)std::max(rows, 1), 0);
        o.selected = selected.data();
    }
    void operator()(kiv_ctx* ctx) {
        clicked.clear();
        kiv_data_grid_begin_cols(ctx, "grid", columns.data(), (int32_t)columns.size(), rows, &first, &end, &o);
        for (int32_t r = first; r < end; r++) {
            if (kiv_data_grid_row(ctx, r)) clicked.push_back(r);
            if (cells) {
                cells(ctx, r);
                continue;
            }
            for (size_t c = 0; c < columns.size(); c++) kiv_data_grid_cell_text(ctx, "cell");
        }
        kiv_data_grid_end(ctx);
    }
    std::vector<int32_t> selection() const {
        std::vector<int32_t> out;
        for (int32_t r = 0; r < rows; r++)
            if (selected[(size_t)r]) out.push_back(r);
        return out;
    }
};

struct GridUi {
    Ui ui;
    GridHost host;
    uint32_t id = 0;

    GridUi() { id = kiv_id_hash(ui.ctx(), "grid"); }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frames(int n = 1) {
        ui.frames(n, [&] { host(ctx()); });
    }
    const kiv_scroll_state* scroll() {
        return (const kiv_scroll_state*)kiv_state_find(ctx(), id ^ 0x5C011u, sizeof(kiv_scroll_state), 0);
    }
    void click(uint32_t target, int32_t mods = 0) {
        const kiv_vec2 p = kivtest::centre_of(ctx(), target);
        ui.move(p.x, p.y);
        frames();
        if (mods) kiv_input_key(ctx(), 0, 1, mods);
        ui.press();
        frames();
        ui.release();
        frames();
        if (mods) mods_off();
    }
    // Presses the keys in one frame.
    void keys(const std::vector<int32_t>& ks, int32_t mods = 0) {
        for (int32_t k : ks) ui.key(k, mods);
        frames();
        if (mods) mods_off();
    }
    void mods_off() {
        kiv_input_key(ctx(), 0, 1, 0);
        frames();
    }
    const kiv_item* row(int32_t r) { return kivtest::item_with_id(ctx(), grid_row_id(id, r)); }
};

std::vector<int32_t> every_row(int32_t rows) {
    std::vector<int32_t> v;
    for (int32_t r = 0; r < rows; r++) v.push_back(r);
    return v;
}

} // namespace

// Header 40, rows 40 (or the options' height), the checkbox column 44, columns 150
// without a width, the grid at least 120 high, rows as wide as the columns plus the
// spare width.
TEST(DataGrid, Sizes) {
    struct Case {
        const char* name;
        float row_height, grid_height, width0;
        bool checkboxes;
        float want_row, want_grid_h, want_cell0;
    };
    const Case cases[] = {
        {"defaults", 0, 400, 0, false, 40, 400, 150},
        {"own row height", 28, 400, 90, false, 28, 400, 90},
        {"negative row height", -3, 400, 200, true, 40, 400, 200},
        {"too low a grid", 0, 50, 200, false, 40, 120, 200},
    };
    for (const Case& c : cases) {
        GridUi g;
        g.host.columns = {column("A", c.width0), column("B", 100)};
        g.host.o.row_height = c.row_height;
        g.host.o.height = {KIV_SIZE_FIXED, c.grid_height};
        if (c.checkboxes) g.host.select_bytes();
        g.frames(3);
        kiv_ctx* ctx = g.ctx();
        const kiv_item* grid = kivtest::item_with_id(ctx, g.id);
        ASSERT_NE(grid, nullptr) << c.name;
        EXPECT_EQ(grid->h, c.want_grid_h) << c.name;
        EXPECT_EQ(kivtest::item_with_id(ctx, g.id ^ 0x4EADu)->h, 40.0f) << c.name;
        const kiv_item* row = g.row(0);
        EXPECT_EQ(row->h, c.want_row) << c.name;
        const float view = g.scroll()->view_w;
        const float columns = (c.checkboxes ? 44.0f : 0.0f) + c.want_cell0 + 100.0f;
        EXPECT_EQ(row->w, fmaxf(view, columns)) << c.name;
        const auto cells = kivtest::children(ctx, row);
        ASSERT_EQ(cells.size(), c.checkboxes ? 3u : 2u) << c.name;
        EXPECT_EQ(cells[0]->w, c.checkboxes ? 44.0f : c.want_cell0) << c.name;
        EXPECT_EQ(cells[c.checkboxes ? 1 : 0]->w, c.want_cell0) << c.name;
        EXPECT_EQ(cells.back()->w, 100.0f + fmaxf(view - columns, 0.0f)) << c.name << ": the spare width";
    }
}

// The grid keeps its widths: a column's changed width is not taken, a column added
// later takes its own.
TEST(DataGrid, WidthsAreTakenOnce) {
    GridUi g;
    g.frames(2);
    g.host.columns[0].width = 90;
    g.host.columns.push_back(column("Added", 70));
    g.frames(2);
    kiv_ctx* ctx = g.ctx();
    EXPECT_EQ(kivtest::item_with_id(ctx, grid_header_cell(g.id, 0))->w, 200.0f);
    EXPECT_EQ(kivtest::item_with_id(ctx, grid_header_cell(g.id, 3))->w, 70.0f + fmaxf(g.scroll()->view_w - 550.0f, 0.0f));
}

// Columns with a priority give way, highest first (the later of equals), only while
// the columns pass the view; the last column standing never hides, and nothing hides
// before the view's width is known.
TEST(DataGrid, NarrowGridsHideColumnsByPriority) {
    struct Case {
        const char* name;
        float grid_width;
        std::vector<int32_t> priorities;
        std::vector<int> hidden; // column indices
    };
    const Case cases[] = {
        {"highest priority first", 450, {0, 1, 2}, {2}},
        {"the later of equal priorities", 450, {1, 1, 0}, {1}},
        {"columns without priority stay", 300, {0, 0, 0}, {}},
        {"one column always stays", 100, {1, 1, 1}, {1, 2}},
        {"room for all", 700, {3, 2, 1}, {}},
    };
    for (const Case& c : cases) {
        GridUi g;
        g.host.columns.clear();
        for (int32_t p : c.priorities) g.host.columns.push_back(column("C", 200, p));
        g.host.o.width = {KIV_SIZE_FIXED, c.grid_width};
        kiv_ctx* ctx = g.ctx();
        g.frames(1);
        for (int i = 0; i < 3; i++)
            EXPECT_NE(kivtest::item_with_id(ctx, grid_header_cell(g.id, i)), nullptr) << c.name << ": first frame";
        g.frames(2);
        std::vector<int> hidden;
        for (int i = 0; i < 3; i++)
            if (!kivtest::item_with_id(ctx, grid_header_cell(g.id, i))) hidden.push_back(i);
        EXPECT_EQ(hidden, c.hidden) << c.name;
        // A hidden column's cell is a zero-size box; the last visible one takes the spare width.
        const auto cells = kivtest::children(ctx, g.row(0));
        ASSERT_EQ(cells.size(), 3u) << c.name;
        float total = 0;
        for (int i = 0; i < 3; i++) {
            const bool gone = std::find(c.hidden.begin(), c.hidden.end(), i) != c.hidden.end();
            if (gone) {
                EXPECT_EQ(cells[(size_t)i]->w, 0.0f) << c.name << " " << i;
            }
            total += cells[(size_t)i]->w;
        }
        EXPECT_EQ(total, fmaxf(g.scroll()->view_w, 600.0f - 200.0f * (float)c.hidden.size())) << c.name;
    }
}

// The first frame emits rows 0 .. ceil(400 / row height) + 5; later frames two rows
// above the first visible one and five beyond the visible count, between spacers that
// keep the content rows x row height + 40 high.
TEST(DataGrid, RowWindowBeforeAndAfterScrolling) {
    for (float rh : {40.0f, 32.0f}) {
        GridUi g;
        g.host.rows = 1000;
        g.host.o.row_height = rh;
        g.frames(1);
        EXPECT_EQ(g.host.first, 0);
        EXPECT_EQ(g.host.end, (int32_t)ceilf(400.0f / rh) + 5) << rh;
        g.frames(2);
        const kiv_rect r = kiv_state_rect(g.ctx(), g.id);
        g.ui.move(r.x + 100, r.y + 200);
        for (int notch = 0; notch < 3; notch++) {
            kiv_input_wheel(g.ctx(), 0, -5);
            g.frames(30);
        }
        const kiv_scroll_state* s = g.scroll();
        ASSERT_GT(s->offset_y, 400.0f) << "the wheel scrolled the body";
        g.frames(1);
        const int32_t first = (int32_t)floorf((s->offset_y - 40.0f) / rh) - 2;
        EXPECT_EQ(g.host.first, first) << rh;
        EXPECT_EQ(g.host.end, first + (int32_t)ceilf(s->view_h / rh) + 5) << rh;
        EXPECT_EQ(s->content_h, 1000.0f * rh + 40.0f) << rh;
        // The header stays at the top of the view.
        const kiv_item* header = kivtest::item_with_id(g.ctx(), g.id ^ 0x4EADu);
        EXPECT_EQ(kiv_item_at(g.ctx(), header->parent)->offset_y, roundf(s->offset_y)) << rh;
    }
}

// Keys move the current row only while the grid holds the focus: the arrows, Home and
// End, Shift ranges from the anchor, Space, Ctrl+A and Escape. (The input takes one
// such press a frame, so Home with End, or Ctrl+A with Escape, never meet in a frame.)
TEST(DataGrid, Keys) {
    const std::vector<int32_t> none, all = every_row(100);
    struct Step {
        std::vector<int32_t> keys;
        int32_t mods;
        int32_t current;
        std::vector<int32_t> selection;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"focus alone makes row 0 current", {{{}, 0, 0, none}}},
        {"Down from no current row lands on row 1", {{{KIV_KEY_DOWN}, 0, 1, none}}},
        {"Up stops at row 0", {{{KIV_KEY_DOWN}, 0, 1, none}, {{KIV_KEY_UP}, 0, 0, none}, {{KIV_KEY_UP}, 0, 0, none}}},
        {"End and Home", {{{KIV_KEY_END}, 0, 99, none}, {{KIV_KEY_DOWN}, 0, 99, none}, {{KIV_KEY_HOME}, 0, 0, none}}},
        {"Shift extends from the anchor, a plain move keeps the selection",
         {{{KIV_KEY_DOWN}, 0, 1, none},
          {{KIV_KEY_DOWN}, KIV_MOD_SHIFT, 2, {1, 2}},
          {{KIV_KEY_DOWN}, KIV_MOD_SHIFT, 3, {1, 2, 3}},
          {{KIV_KEY_UP}, KIV_MOD_SHIFT, 2, {1, 2}},
          {{KIV_KEY_DOWN}, 0, 3, {1, 2}},
          {{KIV_KEY_DOWN}, KIV_MOD_SHIFT, 4, {3, 4}}}},
        {"Space toggles the current row", {{{KIV_KEY_SPACE}, 0, 0, {0}}, {{KIV_KEY_SPACE}, 0, 0, none}}},
        {"Ctrl+A, then Escape", {{{KIV_KEY_A}, KIV_MOD_CTRL, 0, all}, {{KIV_KEY_ESCAPE}, 0, 0, none}}},
    };
    for (const Case& c : cases) {
        GridUi g;
        g.host.select_bytes();
        g.frames(3);
        kiv_focus_set(g.ctx(), g.id);
        for (const Step& s : c.steps) {
            g.keys(s.keys, s.mods);
            EXPECT_EQ(g.host.current, s.current) << c.name;
            EXPECT_EQ(g.host.selection(), s.selection) << c.name;
        }
    }
}

// Pages step the visible rows less one, at least one: on the first frame (the view not
// yet known) and in a body of a row and a half they still step forward.
TEST(DataGrid, PagesNeverStepBackwards) {
    struct Case {
        const char* name;
        int warm_frames;
        float grid_height;
    };
    const Case cases[] = {{"a tall body", 3, 400}, {"the first frame", 0, 400}, {"a short body", 3, 100}};
    for (const Case& c : cases) {
        GridUi g;
        g.host.o.height = {KIV_SIZE_FIXED, c.grid_height};
        g.frames(c.warm_frames);
        const kiv_scroll_state* s = g.scroll();
        const float view = s ? s->view_h : 0.0f;
        const int32_t page = (int32_t)fmaxf(1.0f, floorf(view / 40.0f) - 1.0f);
        kiv_focus_set(g.ctx(), g.id);
        g.keys({KIV_KEY_PAGE_DOWN});
        EXPECT_EQ(g.host.current, page) << c.name;
        const int32_t next = (int32_t)fmaxf(1.0f, floorf(g.scroll()->view_h / 40.0f) - 1.0f);
        g.keys({KIV_KEY_PAGE_DOWN});
        EXPECT_EQ(g.host.current, page + next) << c.name;
        g.keys({KIV_KEY_PAGE_UP});
        EXPECT_EQ(g.host.current, page) << c.name;
    }
}

// Keys reach the grid only while it holds the focus and no cell is edited.
TEST(DataGrid, KeysNeedTheFocus) {
    GridUi g;
    g.host.select_bytes();
    g.frames(3);
    g.keys({KIV_KEY_DOWN, KIV_KEY_SPACE});
    EXPECT_EQ(g.host.current, -1);
    EXPECT_TRUE(g.host.selection().empty());
}

// Clicking row 5, Shift-clicking row 9, then Ctrl-clicking row 7; a row's checkbox
// toggles that row alone without moving the current row; the header checkbox selects
// all, and with all selected clears all.
TEST(DataGrid, ClicksAndCheckboxes) {
    GridUi g;
    g.host.rows = 20;
    g.host.o.height = {KIV_SIZE_FIXED, 900};
    g.host.select_bytes();
    g.frames(3);
    struct Step {
        const char* name;
        uint32_t target;
        int32_t mods;
        std::vector<int32_t> selection;
        int32_t current, anchor;
    };
    const uint32_t id = g.id;
    const Step steps[] = {
        {"click 5", grid_row_id(id, 5), 0, {5}, 5, 5},
        {"Shift-click 9", grid_row_id(id, 9), KIV_MOD_SHIFT, {5, 6, 7, 8, 9}, 9, 5},
        {"Ctrl-click 7", grid_row_id(id, 7), KIV_MOD_CTRL, {5, 6, 8, 9}, 7, 7},
        {"Shift-click 3 from the anchor 7", grid_row_id(id, 3), KIV_MOD_SHIFT, {3, 4, 5, 6, 7}, 3, 7},
        {"row 1's checkbox", grid_row_id(id, 1) ^ 0xC4Eu, 0, {1, 3, 4, 5, 6, 7}, 3, 1},
        {"the header checkbox selects all", id ^ 0xA11u, 0, every_row(20), 3, 1},
        {"and then clears all", id ^ 0xA11u, 0, {}, 3, 1},
    };
    for (const Step& s : steps) {
        g.click(s.target, s.mods);
        EXPECT_EQ(g.host.selection(), s.selection) << s.name;
        EXPECT_EQ(g.host.current, s.current) << s.name;
        EXPECT_EQ(g.host.anchor, s.anchor) << s.name;
    }
    // A row click focuses the grid, and reports the click.
    g.click(grid_row_id(id, 2));
    EXPECT_EQ(kiv_focus_id(g.ctx()), id);
}

// With no rows the body shows "No rows" and the header checkbox stays empty.
TEST(DataGrid, NoRows) {
    GridUi g;
    g.host.rows = 0;
    g.host.select_bytes();
    g.frames(3);
    bool shown = false;
    for (const kiv_item* it : kivtest::items(g.ctx())) shown |= kivtest::text_of(it) == "No rows";
    EXPECT_TRUE(shown);
    EXPECT_EQ(g.host.end, 0);
    g.click(g.id ^ 0xA11u);
    const auto* box = (const kiv_grid_checkbox_data*)kivtest::item_with_id(g.ctx(), g.id ^ 0xA11u)->draw_data;
    EXPECT_EQ(box->check, 0.0f);
    EXPECT_EQ(box->dash, 0.0f);
}

// A sortable header's click sorts by it, a second click flips the direction, another
// column starts with its own first direction; other columns do not sort.
TEST(DataGrid, Sorting) {
    GridUi g;
    g.host.columns[0].sortable = 1;
    g.host.columns[1].sortable = 1;
    g.host.columns[1].descending_first = 1;
    g.frames(3);
    struct Step {
        int32_t column, want_column;
        uint8_t want_descending;
    };
    const Step steps[] = {{0, 0, 0}, {0, 0, 1}, {1, 1, 1}, {1, 1, 0}, {0, 0, 0}, {2, 0, 0}};
    for (const Step& s : steps) {
        g.click(grid_header_cell(g.id, s.column));
        EXPECT_EQ(g.host.sort.column, s.want_column) << s.column;
        EXPECT_EQ(g.host.sort.descending, s.want_descending) << s.column;
    }
}

// A resize drag keeps the pointer off the handle until the button comes up, and stays
// within 60 .. 900 px.
TEST(DataGrid, ResizingAColumn) {
    GridUi g;
    g.frames(3);
    kiv_ctx* ctx = g.ctx();
    const uint32_t handle = grid_handle(g.id, 0);
    const kiv_vec2 at = kivtest::centre_of(ctx, handle);
    g.ui.move(at.x, at.y);
    g.frames();
    g.ui.press();
    g.frames();
    struct Step {
        float dx, dy, width;
    };
    const Step steps[] = {{-50, 0, 150}, {-100, 120, 100}, {-400, 200, 60}, {30, 200, 230}, {900, 0, 900}};
    for (const Step& s : steps) {
        g.ui.move(at.x + s.dx, at.y + s.dy);
        g.frames(2);
        EXPECT_EQ(kivtest::item_with_id(ctx, grid_header_cell(g.id, 0))->w, s.width) << s.dx << " " << s.dy;
        EXPECT_EQ(kiv_kit_active(ctx), handle);
    }
    g.ui.release();
    g.frames(2);
    EXPECT_NE(kiv_kit_active(ctx), handle);
    g.ui.move(at.x + 300, at.y);
    g.frames(2);
    EXPECT_EQ(kivtest::item_with_id(ctx, grid_header_cell(g.id, 0))->w, 900.0f) << "the width stays";
}

// Odd rows of a striped grid carry the faint stripe; a selected row shows the
// accent over the surface (0.09 light, 0.16 dark) or, with the neutral accent, palette
// slot 26; the last row draws no divider, the others border_subtle.
TEST(DataGrid, RowColours) {
    struct Case {
        const char* name;
        int32_t dark, accent;
    };
    const Case cases[] = {{"light", 0, 2}, {"dark", 1, 2}, {"neutral light", 0, 0}, {"neutral dark", 1, 0}};
    for (const Case& c : cases) {
        GridUi g;
        kiv_ctx* ctx = g.ctx();
        kiv_theme_init(ctx, c.dark, c.accent);
        g.host.rows = 4;
        g.host.o.striped = 1;
        g.host.select_bytes();
        g.host.selected[2] = 1;
        g.frames(3);
        const kiv_color fg = kivtest::slot(ctx, KIV_PAL_FOREGROUND);
        const kiv_color stripe = kiv_color_scale_alpha(fg, 0.02f);
        const kiv_color chosen =
            c.accent == 0 ? kivtest::slot(ctx, KIV_PAL_PRESSED)
                          : kiv_color_mix(kivtest::slot(ctx, KIV_PAL_SURFACE), kivtest::slot(ctx, KIV_PAL_ACCENT),
                                          c.dark ? 0.16f : 0.09f);
        const kiv_color want[4] = {0, stripe, chosen, stripe};
        for (int32_t r = 0; r < 4; r++) {
            const kiv_item* row = g.row(r);
            EXPECT_EQ(row->bg_color, want[r]) << c.name << " row " << r;
            ASSERT_EQ(row->draw, kiv_hairline_bottom_draw);
            const kiv_color line = *(const kiv_color*)row->draw_data;
            EXPECT_EQ(line, r == 3 ? 0u : kivtest::slot(ctx, KIV_PAL_BORDER_SUBTLE)) << c.name << " row " << r;
        }
        // The keyboard cursor's bar: accent, or the foreground with the neutral accent.
        kiv_focus_set(ctx, g.id);
        g.keys({KIV_KEY_DOWN});
        g.frames();
        const kiv_item* bar = kiv_item_at(ctx, g.row(1)->first_overlay);
        ASSERT_NE(bar, nullptr) << c.name;
        EXPECT_EQ(bar->w, 2.0f);
        EXPECT_EQ(bar->bg_color, kivtest::slot(ctx, c.accent == 0 ? KIV_PAL_FOREGROUND : KIV_PAL_ACCENT)) << c.name;
    }
}

// An editable column: the host's texts, and what each frame's edit call returned.
struct EditHost {
    std::vector<std::string> texts;
    std::vector<std::vector<char>> buffers;
    int32_t capacity = 64;
    std::vector<int> committed;

    explicit EditHost(int32_t rows) : texts((size_t)rows) {
        for (int32_t r = 0; r < rows; r++) texts[(size_t)r] = "row " + std::to_string(r);
    }
    void fill(int32_t cap) {
        capacity = cap;
        buffers.clear();
        for (const std::string& t : texts) {
            std::vector<char> b((size_t)cap, 0);
            memcpy(b.data(), t.data(), std::min(t.size(), (size_t)cap - 1));
            buffers.push_back(b);
        }
    }
    void cells(kiv_ctx* ctx, int32_t r) {
        kiv_data_grid_cell_text(ctx, "fixed");
        if (kiv_data_grid_cell_edit(ctx, buffers[(size_t)r].data(), capacity)) committed.push_back(r);
        kiv_data_grid_cell_edit(ctx, buffers[(size_t)r].data(), capacity);
    }
    std::string text(int32_t r) const { return std::string(buffers[(size_t)r].data()); }
};

struct EditUi : GridUi {
    EditHost edit{10};
    explicit EditUi(int32_t capacity = 64) {
        host.rows = 10;
        edit.fill(capacity);
        host.cells = [this](kiv_ctx* ctx, int32_t r) { edit.cells(ctx, r); };
        frames(3);
    }
    uint32_t field(int32_t r, int32_t c) { return grid_edit_cell(id, r, c) ^ 0xF1Du; }
    void double_click(int32_t r, int32_t c) {
        const kiv_vec2 p = kivtest::centre_of(ctx(), grid_edit_cell(id, r, c));
        ui.move(p.x, p.y);
        frames();
        for (int i = 0; i < 2; i++) {
            ui.press();
            frames();
            ui.release();
            frames();
        }
    }
    void type(const char* text) {
        kiv_input_text(ctx(), text);
        frames();
    }
};

// A double click starts the edit with the whole text selected; Escape brings back the
// text as it was; Enter commits and reports it; focus loss commits and reports only a
// changed text.
TEST(DataGridEditing, EndsOfAnEdit) {
    struct Case {
        const char* name;
        const char* typed;
        int end; // 0 Escape, 1 Enter, 2 a click elsewhere
        std::string want_text;
        bool reported;
    };
    const Case cases[] = {
        {"Escape restores", "new", 0, "row 2", false},
        {"Enter commits", "new", 1, "new", true},
        {"Enter without a change still commits", "", 1, "row 2", true},
        {"focus loss with a change", "new", 2, "new", true},
        {"focus loss without a change", "", 2, "row 2", false},
    };
    for (const Case& c : cases) {
        EditUi g;
        g.double_click(2, 1);
        ASSERT_EQ(kiv_focus_id(g.ctx()), g.field(2, 1)) << c.name;
        if (*c.typed) g.type(c.typed); // replaces the selected text
        if (c.end == 0) g.keys({KIV_KEY_ESCAPE});
        if (c.end == 1) g.keys({KIV_KEY_ENTER});
        if (c.end == 2) g.click(grid_row_id(g.id, 6));
        g.frames();
        EXPECT_EQ(g.edit.text(2), c.want_text) << c.name;
        EXPECT_EQ(g.edit.committed, c.reported ? std::vector<int>{2} : std::vector<int>{}) << c.name;
        EXPECT_NE(kiv_focus_id(g.ctx()), g.field(2, 1)) << c.name;
        if (c.end != 2) {
            EXPECT_EQ(kiv_focus_id(g.ctx()), g.id) << c.name << ": the focus is back on the grid";
        }
    }
}

// Escape gives back a 300-byte cell whole, and focus loss after no change reports nothing.
TEST(DataGridEditing, LongCellsSurviveEscape) {
    for (int end : {0, 2}) {
        EditUi g(512);
        g.edit.texts[1] = std::string(150, 'x') + std::string(150, 'y');
        g.edit.fill(512);
        g.double_click(1, 1);
        if (end == 0) {
            g.type("short");
            g.keys({KIV_KEY_ESCAPE});
        } else {
            g.click(grid_row_id(g.id, 5));
        }
        g.frames();
        EXPECT_EQ(g.edit.text(1), g.edit.texts[1]) << end;
        EXPECT_TRUE(g.edit.committed.empty()) << end;
    }
}

// Enter on the focused grid's current row edits that row's first editable cell, and
// the grid does not move on it; while the cell is edited the grid's keys stay still.
TEST(DataGridEditing, EnterEditsTheCurrentRow) {
    EditUi g;
    g.click(grid_row_id(g.id, 4));
    g.keys({KIV_KEY_ENTER});
    EXPECT_EQ(kiv_focus_id(g.ctx()), g.field(4, 1));
    g.keys({KIV_KEY_DOWN});
    EXPECT_EQ(g.host.current, 4);
    g.type("edited");
    g.keys({KIV_KEY_ENTER});
    EXPECT_EQ(g.edit.text(4), "edited");
    EXPECT_EQ(g.edit.committed, std::vector<int>{4});
    EXPECT_EQ(kiv_focus_id(g.ctx()), g.id);
}

// The press query answers for the most recent row: button 1 the secondary press,
// 0, 2 and -1 the left one; false outside a grid and before its first row.
TEST(DataGrid, RowPressQuery) {
    GridUi g;
    g.host.rows = 5;
    struct Seen {
        int before, outside;
        int pressed[5][4]; // rows x buttons 0, 1, 2, -1
    } seen{};
    const int32_t buttons[4] = {0, 1, 2, -1};
    g.host.cells = [&](kiv_ctx* ctx, int32_t r) {
        if (r >= 5) return;
        for (int b = 0; b < 4; b++) seen.pressed[r][b] |= kiv_data_grid_row_pressed(ctx, buttons[b]);
    };
    auto body = [&] {
        kiv_ctx* ctx = g.ctx();
        seen.outside |= kiv_data_grid_row_pressed(ctx, 0) | kiv_data_grid_row_pressed(ctx, 1);
        g.host(ctx);
    };
    g.ui.frames(3, body);
    const kiv_vec2 p = kivtest::centre_of(g.ctx(), grid_row_id(g.id, 3));
    g.ui.move(p.x, p.y);
    g.ui.frames(1, body);
    kiv_input_mouse_button(g.ctx(), 1, 1);
    g.ui.frames(1, body);
    kiv_input_mouse_button(g.ctx(), 1, 0);
    g.ui.press();
    g.ui.frames(1, body);
    g.ui.release();
    g.ui.frames(1, body);
    EXPECT_EQ(seen.outside, 0);
    for (int r = 0; r < 5; r++)
        for (int b = 0; b < 4; b++) EXPECT_EQ(seen.pressed[r][b], r == 3 ? 1 : 0) << r << " button " << buttons[b];
    // Before the first row of a grid.
    g.ui.frame([&] {
        kiv_ctx* ctx = g.ctx();
        int32_t first = 0, end = 0;
        kiv_data_grid_begin_cols(ctx, "other", nullptr, 0, 3, &first, &end, nullptr);
        seen.before = kiv_data_grid_row_pressed(ctx, 0) | kiv_data_grid_row_pressed(ctx, 1);
        kiv_data_grid_end(ctx);
    });
    EXPECT_EQ(seen.before, 0);
}

// A tree cell indents 18 px a level; without children a 20-px gap stands where the
// disclosure box would; the box flips the caller's flag.
TEST(DataGrid, TreeCells) {
    struct Case {
        int32_t depth;
        bool children;
        float indent;
    };
    const Case cases[] = {{0, true, 0}, {3, true, 54}, {3, false, 54}, {-2, false, 0}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        uint8_t open = 0;
        int toggled = 0;
        auto body = [&] { toggled += kiv_data_grid_tree_cell(ctx, "Folder##7", c.depth, c.children, &open, nullptr); };
        ui.frames(3, body);
        const uint32_t box = kiv_id_hash(ctx, "Folder##7") ^ 0x7CE1u;
        const kiv_item* label = nullptr;
        for (const kiv_item* it : kivtest::items(ctx))
            if (kivtest::text_of(it) == "Folder") label = it;
        ASSERT_NE(label, nullptr) << "the label is cut at ##";
        const kiv_item* row = kiv_item_at(ctx, label->parent);
        EXPECT_EQ(row->pad_left, c.indent) << c.depth;
        const kiv_item* lead = kiv_item_at(ctx, row->first_child);
        EXPECT_EQ(lead->w, 20.0f);
        EXPECT_EQ(lead->id, c.children ? (int32_t)box : 0);
        EXPECT_EQ(label->font, c.children ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR);
        if (!c.children) continue;
        ui.click_through(box, body);
        EXPECT_EQ(open, 1);
        EXPECT_EQ(toggled, 1);
    }
}

// A grid begun and never ended is not current in the next frame: its rows there do nothing.
TEST(DataGrid, AGridLeftOpenEndsWithItsFrame) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t first = 0, end = 0;
    ui.frame([&] { kiv_data_grid_begin_cols(ctx, "open", nullptr, 0, 3, &first, &end, nullptr); });
    int clicked = -1;
    ui.frame([&] {
        clicked = kiv_data_grid_row(ctx, 0);
        kiv_data_grid_cell(ctx);
        kiv_data_grid_end(ctx);
    });
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(kiv_data_grid_row_pressed(ctx, 0), 0);
    // A second grid begun while one is open closes the first: the levels stay balanced.
    ui.frame([&] {
        kiv_data_grid_begin_cols(ctx, "a", nullptr, 0, 3, &first, &end, nullptr);
        kiv_data_grid_row(ctx, 0);
        kiv_data_grid_begin_cols(ctx, "b", nullptr, 0, 3, &first, &end, nullptr);
        kiv_data_grid_end(ctx);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), 1);
    });
}

// Row and cell calls without a grid do nothing; a text cell still shows its text.
TEST(DataGrid, CallsWithoutAGrid) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    char buffer[8] = "abc";
    ui.frame([&] {
        EXPECT_EQ(kiv_data_grid_row(ctx, 0), 0);
        kiv_data_grid_cell(ctx);
        EXPECT_EQ(kiv_data_grid_cell_edit(ctx, buffer, 8), 0);
        EXPECT_EQ(kiv_data_grid_edit_text(ctx, buffer, 8), 0);
        kiv_data_grid_cell_text(ctx, "alone");
        kiv_data_grid_end(ctx);
        kiv_rect body{};
        float top = 0;
        EXPECT_EQ(kiv_data_grid_body_rect(ctx, 12345u, &body, &top), 0);
    });
    EXPECT_EQ(kivtest::items(ctx).size(), 2u) << "the root and the text";
}

// The body below the header and the screen y of row 0 from the last frame's rectangles.
TEST(DataGrid, BodyRect) {
    GridUi g;
    g.frames(3);
    const kiv_rect r = kiv_state_rect(g.ctx(), g.id);
    kiv_rect body{};
    float top = 0;
    ASSERT_EQ(kiv_data_grid_body_rect(g.ctx(), g.id, &body, &top), 1);
    EXPECT_EQ(body.y, r.y + 40);
    EXPECT_EQ(body.h, r.h - 40);
    EXPECT_EQ(top, r.y + 40);
}
