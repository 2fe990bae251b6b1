// The diff view: its display rows (folds, context, side by side and inline), the
// split decision and the text kept at the top when it changes, the keys, the host's
// current hunk, the cached comparison, and an engine that runs out of memory.
#include "core/upcalls_internal.h"
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

#include <cstdlib>
#include <functional>
#include <string>

using kivtest::Ui;
using kivtest::item_with_id;
using kivtest::text_of;

namespace {

// Options with one field set.
kiv_diff_view_options diff_options(const std::function<void(kiv_diff_view_options&)>& set) {
    // Every field starts at zero, so a field the callback leaves alone has the same value as in a
    // plain {} options struct.
    kiv_diff_view_options o{};
    set(o);
    return o;
}

// Both salts are XORed with the hash of the view's label to find the state of its content box and
// of its scroll area. They have to match the keys the widget stores that state under, or the
// lookups below find nothing.
constexpr uint32_t kDiffContentSalt = 0xD1FF11u;
constexpr uint32_t kDiffScrollSalt = 0xD1FF5Cu;

// "p0\np1\n..." from `from` to `to` - 1, each line ending in a newline.
std::string numbered(const char* prefix, int from, int to) {
    std::string s;
    for (int i = from; i < to; i++) s += prefix + std::to_string(i) + "\n";
    return s;
}

// Rows as words: kind letter (C context, R removed, A added, X changed, F fold), old
// and new line ("-" none), "h" and the hunk, "/" and the hidden lines.
std::string row_words(kiv_ctx* ctx, const char* label) {
    // With no buffer and a capacity of 0 the call only counts. The loop then fetches one row at a
    // time and checks that the return value is still the full count, whatever the capacity.
    const int32_t n = kiv_diff_view_rows(ctx, label, nullptr, 0, 0);
    std::string out;
    for (int32_t i = 0; i < n; i++) {
        kiv_diff_row r;
        EXPECT_EQ(kiv_diff_view_rows(ctx, label, &r, i, 1), n);
        auto line = [](int32_t v) { return v < 0 ? std::string("-") : std::to_string(v); };
        // The row kind indexes the letters directly, so the string depends on the numeric order of
        // the kinds: 0 is C, 1 R, 2 A, 3 X and 4 F.
        out += (out.empty() ? "" : " ") + std::string(1, "CRAXF"[r.kind]) + line(r.old_line) + "," + line(r.new_line);
        if (r.hunk >= 0) out += "h" + std::to_string(r.hunk);
        if (r.hidden_lines) out += "/" + std::to_string(r.hidden_lines);
    }
    return out;
}

// Draws one view labelled "diff" and keeps its texts, options and last result between frames. The
// function from body() captures this, so a host must stay where it was built.
struct DiffHost {
    // Declared before ctx, whose initialiser calls ui.ctx(); members are initialised in
    // declaration order.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::string old_text, new_text;
    kiv_diff_view_options o{};
    kiv_diff_view_result result{};
    DiffHost(std::string a, std::string b, kiv_diff_view_options options = {}, float width = 800.0f)
        : old_text(std::move(a)), new_text(std::move(b)), o(options) {
        kiv_ctx_set_display(ctx, width, 1000, 1.0f);
        // After three frames, result describes the third one. That is why tests see recomputed as
        // 0 straight after construction.
        ui.frames(3, body());
    }
    std::function<void()> body() {
        // The members are read when the frame runs, so a test can change a text or an option and
        // the next frame uses it.
        return [this] { result = kiv_diff_view(ctx, "diff", old_text.c_str(), new_text.c_str(), &o); };
    }
    uint32_t id() { return kiv_id_hash(ctx, "diff"); }
    std::string rows() { return row_words(ctx, "diff"); }
    kiv_scroll_state* scroll() {
        return (kiv_scroll_state*)kivtest::state_block(ctx, id() ^ kDiffScrollSalt, sizeof(kiv_scroll_state));
    }
    void frames(int n) { ui.frames(n, body()); }
    // Each key gets a frame of its own, so a sequence of keys is handled one by one and result
    // shows the effect of the last.
    void key(int32_t key, int32_t mods = 0) {
        ui.key(key, mods);
        frames(1);
    }
    // Focuses the content with a click on its second row (a context row).
    void focus() {
        // Rows are 21 high below 4 of padding, so the second row spans 25 to 46 and 35 falls near
        // its middle. Clicking the first row could pick a hunk instead, as the host pointer test
        // does.
        const kiv_rect r = kiv_state_rect(ctx, id() ^ kDiffContentSalt);
        ui.click_point(r.x + 40.0f, r.y + 35.0f, body());
    }
};

TEST(DiffView, RowsOfTheEdgeCases) {
    kiv_diff_view_options no_fold{};
    no_fold.no_fold = 1;
    kiv_diff_view_options in_line{};
    in_line.mode = KIV_DIFF_INLINE;
    // With three context lines kept on each side of a gap, nine lines leave 3 to hide and fold,
    // while eight leave 2 and stay open. The two texts sit on either side of that limit.
    const std::string nine = numbered("s", 0, 9), eight = numbered("s", 0, 8);
    struct Case {
        const char* name;
        std::string old_text, new_text;
        kiv_diff_view_options o;
        const char* rows;
    } cases[] = {
        {"two empty texts", "", "", {}, ""},
        {"equal texts fold", "a\nb\nc\nd\n", "a\nb\nc\nd\n", {}, "F0,0/4"},
        {"equal texts, no fold", "a\nb\nc\nd\n", "a\nb\nc\nd\n", no_fold, "C0,0 C1,1 C2,2 C3,3"},
        {"two equal lines never fold", "a\nb\n", "a\nb\n", {}, "C0,0 C1,1"},
        {"nine lines between hunks", "x\n" + nine + "y\n", "X\n" + nine + "Y\n", {},
         "X0,0h0 C1,1 C2,2 C3,3 F4,4/3 C7,7 C8,8 C9,9 X10,10h1"},
        {"a gap of two does not fold", "x\n" + eight + "y\n", "X\n" + eight + "Y\n", {},
         "X0,0h0 C1,1 C2,2 C3,3 C4,4 C5,5 C6,6 C7,7 C8,8 X9,9h1"},
        {"context 1 folds more", "x\n" + nine + "y\n", "X\n" + nine + "Y\n", diff_options([](kiv_diff_view_options& o) { o.context = 1; }),
         "X0,0h0 C1,1 F2,2/7 C9,9 X10,10h1"},
        {"a final newline, side by side", "a\n", "a", {}, "X0,0h0"},
        {"a final newline, inline", "a\n", "a", in_line, "R0,-h0 A-,0h0"},
        {"side by side", "a\nb\nc\nd\ne\n", "a\nB\nc\nd\ne\nf\ng\n", {}, "C0,0 X1,1h0 C2,2 C3,3 C4,4 A-,5h1 A-,6h1"},
        {"inline", "a\nb\nc\nd\ne\n", "a\nB\nc\nd\ne\nf\ng\n", in_line,
         "C0,0 R1,-h0 A-,1h0 C2,2 C3,3 C4,4 A-,5h1 A-,6h1"},
        {"before the first hunk and after the last", numbered("s", 0, 6) + "x\n" + numbered("t", 0, 5),
         numbered("s", 0, 6) + "X\n" + numbered("t", 0, 5), {}, "F0,0/3 C3,3 C4,4 C5,5 X6,6h0 C7,7 C8,8 C9,9 C10,10 C11,11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiffHost v(c.old_text, c.new_text, c.o);
        EXPECT_EQ(v.rows(), c.rows);
    }
    DiffHost empty("", "");
    EXPECT_EQ(empty.result.added_lines + empty.result.removed_lines + empty.result.hunk_count, 0);
    EXPECT_EQ(empty.result.recomputed, 0); // two empty texts are cached like any others
    bool shown = false;
    for (const kiv_item* it : kivtest::items(empty.ctx)) shown |= text_of(it) == "Both texts are empty";
    EXPECT_TRUE(shown);
    // A label that was never drawn has no rows, rather than being an error.
    EXPECT_EQ(kiv_diff_view_rows(empty.ctx, "never built", nullptr, 0, 0), 0);
}

// The change from b to B counts as one line removed and one added, and the new d adds another,
// giving 2 added and 1 removed. The equal c between them keeps the hunks apart.
TEST(DiffView, ResultCountsAndTheCachedComparison) {
    DiffHost v("a\nb\nc\n", "a\nB\nc\nd\n");
    EXPECT_EQ(v.result.added_lines, 2);
    EXPECT_EQ(v.result.removed_lines, 1);
    EXPECT_EQ(v.result.hunk_count, 2);
    EXPECT_EQ(v.result.recomputed, 0);
    EXPECT_EQ(v.result.inline_rows, 0);
    struct Step {
        const char* old_text;
        uint8_t ignore_eol;
        uint8_t recomputed;
    } steps[] = {{"a\nb\nc\n", 0, 0}, {"a\nb\nC\n", 0, 1}, {"a\nb\nC\n", 0, 0}, {"a\nb\nC\n", 1, 1},
                 {"a\nb\nC\n", 1, 0}, {"a\nb\nC", 1, 1}};
    // The host's string is overwritten in place, so its address normally stays the same and only a
    // look at the contents can notice the change. The last step drops just the final newline, and
    // that recomputes even with ignore_eol set.
    for (const Step& s : steps) {
        v.old_text = s.old_text;
        v.o.ignore_eol = s.ignore_eol;
        // Exactly one frame, since a second would reuse the comparison and report 0.
        v.frames(1);
        EXPECT_EQ(v.result.recomputed, s.recomputed) << s.old_text << " " << (int)s.ignore_eol;
    }
}

TEST(DiffView, WideningPastTheSplitWidthKeepsTheTopLine) {
    std::string a, b;
    // Every fifth line differs, so each block of five lines takes six rows inline and five side by
    // side. Gaps of four lines are too short to fold, which keeps the row arithmetic simple.
    for (int i = 0; i < 60; i++) {
        a += "line " + std::to_string(i) + "\n";
        b += (i % 5 == 0 ? "LINE " : "line ") + std::to_string(i) + "\n";
    }
    DiffHost v(a, b, diff_options([](kiv_diff_view_options& o) { o.height = 300.0f; }), 500.0f);
    EXPECT_EQ(v.result.inline_rows, 1);
    kiv_scroll_state* s = v.scroll();
    ASSERT_NE(s, nullptr);
    s->offset_y = s->target_y = 20.0f * 21.0f + 4.0f; // lh is 21 at size 12
    v.frames(2);
    kiv_diff_row top;
    // Read before the display widens, because row 20 means another line once the rows are side by
    // side.
    kiv_diff_view_rows(v.ctx, "diff", &top, 20, 1);
    kiv_ctx_set_display(v.ctx, 800, 1000, 1.0f);
    v.frames(3);
    EXPECT_EQ(v.result.inline_rows, 0);
    const int32_t row = (int32_t)((v.scroll()->target_y - 4.0f) / 21.0f);
    kiv_diff_row now;
    kiv_diff_view_rows(v.ctx, "diff", &now, row, 1);
    // An added row has no old line, so the new number stands in. The two agree here because each
    // changed line replaces exactly one other.
    EXPECT_EQ(now.old_line >= 0 ? now.old_line : now.new_line, top.old_line >= 0 ? top.old_line : top.new_line);
    kiv_ctx_set_display(v.ctx, 500, 1000, 1.0f);
    v.frames(3);
    EXPECT_EQ(v.result.inline_rows, 1);
}

TEST(DiffView, KeysMoveTheCurrentHunkTheViewAndTheFolds) {
    // Hunks at lines 0, 20, 40, 60; folds between them.
    std::string a, b;
    // Side by side, each hunk starts eight rows after the last: the changed row, three context
    // rows, a fold and three more context rows. The hunks are at rows 0, 8, 16 and 24, and the
    // fourth fold hides the last six lines.
    for (int i = 0; i < 70; i++) {
        a += "line " + std::to_string(i) + "\n";
        b += (i % 20 == 0 ? "LINE " : "line ") + std::to_string(i) + "\n";
    }
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> keys;
        int32_t current;
        const char* scroll; // "top", "moved", "end"
        int32_t folds;
    } cases[] = {
        {"N picks the first hunk", {{KIV_KEY_N, 0}}, 0, "top", 4},
        {"N twice scrolls to hunk 1", {{KIV_KEY_N, 0}, {KIV_KEY_N, 0}}, 1, "moved", 4},
        {"P without one picks hunk 0", {{KIV_KEY_P, 0}}, 0, "top", 4},
        {"Alt+Down twice, Alt+Up", {{KIV_KEY_DOWN, KIV_MOD_ALT}, {KIV_KEY_DOWN, KIV_MOD_ALT}, {KIV_KEY_UP, KIV_MOD_ALT}}, 0, "top", 4},
        {"Ctrl+N is ignored", {{KIV_KEY_N, KIV_MOD_CTRL}}, -1, "top", 4},
        {"Escape clears", {{KIV_KEY_N, 0}, {KIV_KEY_ESCAPE, 0}}, -1, "top", 4},
        {"Down scrolls", {{KIV_KEY_DOWN, 0}}, -1, "moved", 4},
        {"Page Down scrolls", {{KIV_KEY_PAGE_DOWN, 0}}, -1, "moved", 4},
        {"Page Down, Page Up", {{KIV_KEY_PAGE_DOWN, 0}, {KIV_KEY_PAGE_UP, 0}}, -1, "top", 4},
        {"Up at the top stays", {{KIV_KEY_UP, 0}}, -1, "top", 4},
        {"End, then P takes the last hunk above the top row", {{KIV_KEY_END, 0}, {KIV_KEY_P, 0}}, 2, "moved", 4},
        {"End, Home", {{KIV_KEY_END, 0}, {KIV_KEY_HOME, 0}}, -1, "top", 4},
        {"E opens every fold", {{KIV_KEY_E, 0}}, -1, "top", 0},
        {"Shift+E closes them again", {{KIV_KEY_E, 0}, {KIV_KEY_E, KIV_MOD_SHIFT}}, -1, "top", 4},
        {"N from the end picks the last and stays on it", {{KIV_KEY_END, 0}, {KIV_KEY_N, 0}, {KIV_KEY_N, 0}}, 3, "end", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A height of 120 shows fewer than six rows, so hunk 1 at row 8 is out of sight and the
        // second N has to scroll. At the end the top row is about 23, so P finds hunk 2 and N
        // finds hunk 3.
        DiffHost v(a, b, diff_options([](kiv_diff_view_options& o) { o.height = 120.0f; }));
        v.focus();
        // Makes sure the focusing click picked no hunk, which would change what the first N or P
        // does.
        ASSERT_EQ(v.result.current_hunk, -1);
        for (auto [key, mods] : c.keys) v.key(key, mods);
        v.frames(4);
        EXPECT_EQ(v.result.current_hunk, c.current);
        EXPECT_EQ(v.result.fold_count, c.folds);
        // The checks read the target, not the offset, so they don't depend on how far a smooth
        // scroll has got.
        const kiv_scroll_state* s = v.scroll();
        const float end = s->content_h - s->view_h;
        const std::string where = c.scroll;
        if (where == "top") {
            EXPECT_EQ(s->target_y, 0.0f);
        } else if (where == "moved") {
            EXPECT_GT(s->target_y, 0.0f);
        } else {
            EXPECT_NEAR(s->target_y, end, 1.0f);
        }
    }
}

// Left and Right move the view by eight character widths, never before the left edge.
TEST(DiffView, LeftAndRightScrollByEightCharacters) {
    // Lines of 300 characters are far wider than the view, so two steps to the right are not
    // stopped by the end of the content.
    const std::string wide(300, 'w');
    DiffHost v(wide + "\n" + wide + "\n", wide + "\nchanged " + wide + "\n",
               diff_options([](kiv_diff_view_options& o) { o.height = 200.0f; }));
    v.focus();
    v.key(KIV_KEY_RIGHT);
    // The first press is the unit for the later steps, which avoids writing a glyph width into the
    // test. The lower bound below also rules out a step of zero, with which every later comparison
    // would hold.
    const float step = v.scroll()->target_x;
    ASSERT_GT(step, 8.0f * 5.0f); // eight glyphs of a 13 px mono font
    struct Step {
        int32_t key;
        // Expected distance from the left edge, in units of the first press, not the distance this
        // key moves. The last Left expects 0 again because the view is already at the edge.
        float steps;
    } steps[] = {{KIV_KEY_RIGHT, 2}, {KIV_KEY_LEFT, 1}, {KIV_KEY_LEFT, 0}, {KIV_KEY_LEFT, 0}};
    for (const Step& s : steps) {
        v.key(s.key);
        EXPECT_FLOAT_EQ(v.scroll()->target_x, s.steps * step) << s.steps;
    }
}

TEST(DiffView, HostPointerSetsAndClearsTheCurrentHunkAndClicksPickOrOpen) {
    std::string a, b;
    for (int i = 0; i < 70; i++) {
        a += "line " + std::to_string(i) + "\n";
        b += (i % 20 == 0 ? "LINE " : "line ") + std::to_string(i) + "\n";
    }
    // Declared before the host because the options keep its address, and the view both reads and
    // writes it on each frame.
    int32_t current = 2;
    DiffHost v(a, b, diff_options([&](kiv_diff_view_options& o) {
                 o.current_hunk = &current;
                 o.height = 200.0f;
             }));
    EXPECT_EQ(v.result.current_hunk, 2);
    EXPECT_EQ(current, 2);
    const kiv_scroll_state* s = v.scroll();
    EXPECT_GT(s->target_y, 0.0f);
    current = -1;
    v.frames(1);
    EXPECT_EQ(v.result.current_hunk, -1);
    EXPECT_EQ(v.result.current_changed, 1);
    // There are only four hunks, so 7 is clamped to 3, and the clamped index is written back
    // through the pointer.
    current = 7;
    v.frames(1);
    EXPECT_EQ(v.result.current_hunk, 3);
    EXPECT_EQ(current, 3);
    // Back at the top, a click on the first row picks hunk 0, one on the fold opens it.
    v.scroll()->offset_y = v.scroll()->target_y = 0.0f;
    v.frames(2);
    const kiv_rect r = kiv_state_rect(v.ctx, v.id() ^ kDiffContentSalt);
    v.ui.click_point(r.x + 40.0f, r.y + 4.0f + 10.0f, v.body());
    EXPECT_EQ(v.result.current_hunk, 0);
    EXPECT_EQ(current, 0);
    const int32_t before = v.result.fold_count;
    // The fold is row 4, after hunk 0 and its three context rows, so the click lands at 4 + 4 * 21
    // + 10 = 98 below the top of the content.
    v.ui.click_point(r.x + 40.0f, r.y + 4.0f + 4.0f * 21.0f + 10.0f, v.body());
    EXPECT_EQ(v.result.fold_count, before - 1);
}

// Refuses any single request above 24 MiB and passes smaller ones on, so the context itself can be
// created. A refused regrab leaves the old block valid, as a failed realloc does.
struct FailingHooks {
    static void* grab(size_t size, void*) { return size > (24u << 20) ? nullptr : malloc(size); }
    static void* regrab(void* p, size_t size, void*) { return size > (24u << 20) ? nullptr : realloc(p, size); }
    static void drop(void* p, void*) { free(p); }
};

TEST(DiffView, AnEngineOutOfMemoryShowsItsMessageAndZeroTotals) {
    // Must outlive the context, whose texture operations point to it; the context is destroyed by
    // hand at the end of the test.
    kivtest::MemoryTextures textures;
    kiv_ctx_options o;
    memset(&o, 0, sizeof o);
    o.malloc_fn = FailingHooks::grab;
    o.realloc_fn = FailingHooks::regrab;
    o.free_fn = FailingHooks::drop;
    o.texture_ops = kivtest::memory_texture_ops(&textures);
    kiv_ctx* ctx = kiv_ctx_create(&o);
    kiv_ctx_set_display(ctx, 800, 600, 1.0f);
    // At 32 MiB the text is over the limit, so a request as large as the text fails. The string
    // itself uses the standard allocator, not the hooks.
    const std::string big(32u << 20, 'x');
    kiv_diff_view_result r{};
    // The second frame checks that the message and the zero totals are still there when the view
    // is drawn again after the failure.
    for (int i = 0; i < 2; i++) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        r = kiv_diff_view(ctx, "diff", big.c_str(), "y", nullptr);
        kiv_ctx_end_frame(ctx);
    }
    EXPECT_EQ(r.added_lines + r.removed_lines + r.hunk_count, 0);
    bool shown = false;
    for (const kiv_item* it : kivtest::items(ctx)) shown |= text_of(it) == "Not enough memory to compare these texts";
    EXPECT_TRUE(shown);
    kiv_ctx_destroy(ctx);
}

} // namespace
