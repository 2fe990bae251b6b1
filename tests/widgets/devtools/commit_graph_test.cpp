// The commit graph: the empty state and heights, rows and their texts, the narrow
// layout from the second frame, the keys and the scroll that follows them, clicks and
// double clicks, ref badges, the tooltip, and what the lane cache costs the allocator.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// This value is XORed into the graph's id to reach the widget's state block. It must match the key
// the widget itself uses, or state() looks in the wrong place.
constexpr uint32_t kGraphState = 0xc0117u;

// The entries hold raw pointers into texts, so the two must travel together. Moving a History
// keeps them valid, because the vector hands over its buffer and the strings stay where they are.
// A copy's entries would still point into the source's strings.
struct History {
    std::vector<std::string> texts; // kept alive for the entries' pointers
    std::vector<kiv_commit_graph_entry> entries;
};

// n commits in a line, each with an id, a two-line message, an author and a date.
History linear(int32_t n) {
    History h;
    h.texts.reserve((size_t)n * 2);
    h.entries.resize((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        // Commit i owns texts[2i], its id, and texts[2i + 1], its message. Commit 0 gets the id
        // "c00123456789abcdef", whose first seven bytes are the "c001234" that the row test looks
        // for.
        h.texts.push_back("c" + std::to_string(i) + "0123456789abcdef");
        h.texts.push_back("Commit " + std::to_string(i) + "\nwith a body");
    }
    // Pointers are taken in a second pass, once no more strings are added. A short string may keep
    // its characters inside the object itself, so a vector that grew afterwards would leave
    // c_str() dangling.
    for (int32_t i = 0; i < n; i++) {
        // The last commit names row n as its parent, which is past the end, so no line leaves it.
        h.entries[(size_t)i] = kiv_commit_graph_entry{h.texts[(size_t)i * 2].c_str(), h.texts[(size_t)i * 2 + 1].c_str(),
                                                      "Ada", "2024-05-01", nullptr, {i + 1, -1}};
    }
    return h;
}

// One graph named "log" with its own context and data. Tests change history, o or count between
// frames, and frame() passes the current values to the widget. result is overwritten on each call,
// so it describes the latest frame alone and a one-frame event must be read before the next frame.
struct Graph {
    Ui ui;
    History history;
    kiv_commit_graph_options o{};
    kiv_commit_graph_result result{};
    int32_t count = -1; // -1: the history's size
    Graph(History h, float width = 800.0f, float height = 600.0f) : history(std::move(h)) {
        kiv_ctx_set_display(ui.ctx(), width, height, 1.0f);
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    void body() {
        const int32_t n = count >= 0 ? count : (int32_t)history.entries.size();
        result = kiv_commit_graph(ctx(), "log", history.entries.data(), n, &o);
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "log"); }
    // Rebuilds a row's id independently of the widget, from the graph's id, two constants and the
    // row's index. The constants fold to 0xc0de. If the widget derives its row ids differently,
    // built() and click_row() no longer find the rows.
    uint32_t row(int32_t r) { return kivtest::index_id_oracle(id() ^ 0x811c5d1bu ^ 0x811C9DC5u, r); }
    // The list creates items only for rows in view, so this tells whether row r was built in the
    // last frame, not whether the commit exists.
    bool built(int32_t r) { return kivtest::item_with_id(ctx(), row(r)) != nullptr; }
    // Compares whole strings and returns the first match in item order. A hit on a text that
    // several rows share, such as "Ada", proves only that at least one row shows it.
    const kiv_item* text(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) return it;
        return nullptr;
    }
    kiv_commit_graph_state* state() {
        return (kiv_commit_graph_state*)kivtest::state_block(ctx(), id() ^ kGraphState, sizeof(kiv_commit_graph_state));
    }
    // The row must already be built, since its centre is read from the last layout. The first
    // frame lets the pointer arrive before the button goes down. Press and release are queued
    // together but take two frames to play out, so the click is in result after the last frame.
    void click_row(int32_t r) {
        const kiv_vec2 at = kivtest::centre_of(ctx(), row(r));
        ui.move(at.x, at.y);
        frame();
        ui.press();
        ui.release();
        frame(); // the press
        frame();
    }
};

TEST(CommitGraph, EmptyStateAndHeights) {
    struct Case {
        float height;
        float expected; // px
    };
    // A height of 0 picks the default of 320 px, a positive one is taken as it is, and a negative
    // one fills the 600 px display.
    for (const Case& c : {Case{0.0f, 320.0f}, Case{150.0f, 150.0f}, Case{-1.0f, 600.0f}}) {
        Graph g(History{}, 800.0f, 600.0f);
        g.o.height = c.height;
        g.frames(2);
        EXPECT_NE(g.text("No commits"), nullptr);
        EXPECT_EQ(g.result.clicked, -1);
        EXPECT_EQ(g.result.activated, -1);
        EXPECT_EQ(g.result.hovered, -1);
        ASSERT_NE(g.state(), nullptr);
        EXPECT_EQ(g.state()->lane_rows, nullptr);
        EXPECT_NEAR(kiv_state_rect(g.ctx(), g.id()).h, c.expected, 0.5f) << c.height;
    }
    // A null array with a count is no rows either.
    Graph g(History{});
    g.count = 12;
    g.frames(2);
    EXPECT_NE(g.text("No commits"), nullptr);
}

TEST(CommitGraph, RowsShowTheirTexts) {
    Graph g(linear(3));
    // With a null author the row must still be built. "Ada" is found further down all the same,
    // because rows 0 and 2 keep their author.
    g.history.entries[1].author = nullptr;
    g.history.entries[1].message = "One line";
    g.frames(2);
    for (int32_t r = 0; r < 3; r++) EXPECT_TRUE(g.built(r)) << r;
    EXPECT_NE(g.text("Commit 0"), nullptr) << "the first line only";
    EXPECT_NE(g.text("One line"), nullptr);
    EXPECT_NE(g.text("c001234"), nullptr) << "seven bytes of the id";
    EXPECT_EQ(g.text("c00123456789abcdef"), nullptr);
    EXPECT_NE(g.text("2024-05-01"), nullptr);
    EXPECT_NE(g.text("Ada"), nullptr);
    const kiv_rect r0 = kiv_state_rect(g.ctx(), g.row(0)), r1 = kiv_state_rect(g.ctx(), g.row(1));
    EXPECT_FLOAT_EQ(r0.h, 30.0f);
    // The distance between two tops equals the row height, so rows follow each other without a
    // gap.
    EXPECT_FLOAT_EQ(r1.y - r0.y, 30.0f);
    EXPECT_EQ(g.state()->lanes_used, 1);
}

TEST(CommitGraph, NarrowFromTheSecondFrame) {
    Graph g(linear(3));
    // 500 px is narrow here and the 560 px below is wide, so the switch lies above 500 and no
    // higher than 560.
    g.o.width = kiv_size_spec{KIV_SIZE_FIXED, 500.0f};
    g.history.entries[0].refs = "main";
    g.history.entries[2].refs = "dev";
    g.frame();
    EXPECT_NE(g.text("Ada"), nullptr) << "the first frame is wide";
    EXPECT_NE(g.text("main"), nullptr);
    g.frame();
    EXPECT_EQ(g.text("Ada"), nullptr);
    EXPECT_EQ(g.text("2024-05-01"), nullptr);
    EXPECT_EQ(g.text("main"), nullptr) << "badges only on the selected row";
    // Selecting row 2 must bring out its own badge, "dev", and leave the one of row 0 hidden.
    g.click_row(2);
    EXPECT_NE(g.text("dev"), nullptr);
    EXPECT_EQ(g.text("main"), nullptr);

    Graph wide(linear(3));
    wide.o.width = kiv_size_spec{KIV_SIZE_FIXED, 560.0f};
    wide.frames(3);
    EXPECT_NE(wide.text("Ada"), nullptr);
}

TEST(CommitGraph, Keys) {
    struct Case {
        const char* name;
        int32_t from; // selection before the keys
        std::vector<int32_t> keys;
        int32_t to;
        int32_t activated;
    };
    // With five rows the selection stays within 0 to 4. From no selection both arrows land on row
    // 0, while Enter leaves the selection at -1 and activates nothing.
    const Case cases[] = {
        {"down from none", -1, {KIV_KEY_DOWN}, 0, -1},
        {"up from none", -1, {KIV_KEY_UP}, 0, -1},
        {"down", 2, {KIV_KEY_DOWN}, 3, -1},
        {"up", 2, {KIV_KEY_UP}, 1, -1},
        {"up on the first row", 0, {KIV_KEY_UP}, 0, -1},
        {"down on the last row", 4, {KIV_KEY_DOWN}, 4, -1},
        {"end", 1, {KIV_KEY_END}, 4, -1},
        {"end with nothing selected", -1, {KIV_KEY_END}, 4, -1},
        {"enter", 2, {KIV_KEY_ENTER}, 2, 2},
        {"enter with nothing selected", -1, {KIV_KEY_ENTER}, -1, -1},
    };
    for (const Case& c : cases) {
        Graph g(linear(5));
        int32_t selected = c.from;
        // With a caller's variable attached, the widget reads the selection from it and writes the
        // new one back.
        g.o.selected = &selected;
        g.frame();
        // Tab gives the list the focus, and it needs frames of its own before the tested keys
        // arrive. Without it the keys would be ignored, as the next test shows.
        g.ui.key(KIV_KEY_TAB);
        g.frames(2);
        for (int32_t k : c.keys) g.ui.key(k);
        g.frame();
        EXPECT_EQ(selected, c.to) << c.name;
        EXPECT_EQ(g.result.activated, c.activated) << c.name;
        EXPECT_EQ(g.result.clicked, -1) << c.name;
    }
}

TEST(CommitGraph, KeysWaitForTheFocus) {
    Graph g(linear(5));
    g.frames(2);
    g.ui.key(KIV_KEY_DOWN);
    g.frame();
    EXPECT_EQ(g.state()->own_selection, -1);
}

TEST(CommitGraph, KeysScrollTheSelectionIntoViewAtOnce) {
    Graph g(linear(1000));
    // 200 px hold about six rows of 30 px, so row 999 is far outside the view until End is
    // pressed.
    g.o.height = 200.0f;
    g.frame();
    g.ui.key(KIV_KEY_TAB);
    g.frames(2);
    EXPECT_FALSE(g.built(999));
    g.ui.key(KIV_KEY_END);
    g.frame();
    EXPECT_EQ(g.state()->own_selection, 999);
    // The scroll has to move before the rows are chosen, otherwise the selected row would appear
    // only one frame later.
    EXPECT_TRUE(g.built(999)) << "built in the frame of the key";
    g.frame();
    const kiv_rect list = kiv_state_rect(g.ctx(), g.id());
    const kiv_rect last = kiv_state_rect(g.ctx(), g.row(999));
    EXPECT_LE(last.y + last.h, list.y + list.h + 0.5f);
    EXPECT_GE(last.y, list.y);
    g.ui.key(KIV_KEY_HOME);
    g.frame();
    EXPECT_TRUE(g.built(0));
    EXPECT_FALSE(g.built(999)) << "a frame builds only what it shows";
}

TEST(CommitGraph, ClicksAndDoubleClicks) {
    Graph g(linear(4));
    g.frames(2);
    g.click_row(2);
    EXPECT_EQ(g.result.clicked, 2);
    EXPECT_EQ(g.result.activated, -1);
    EXPECT_EQ(g.result.hovered, 2);
    EXPECT_EQ(g.state()->own_selection, 2);
    // clicked is an event rather than a state: with no new input it falls back to -1 in the next
    // frame.
    g.frame();
    EXPECT_EQ(g.result.clicked, -1);
    // The pointer has not moved and only one frame lies between the two clicks, so this press
    // completes a double click.
    g.ui.press();
    g.ui.release();
    g.frame();
    g.frame();
    EXPECT_EQ(g.result.clicked, 2);
    EXPECT_EQ(g.result.activated, 2) << "the second click of a double click";
    // The list has the keyboard now.
    g.ui.key(KIV_KEY_DOWN);
    g.frame();
    EXPECT_EQ(g.state()->own_selection, 3);
}

TEST(CommitGraph, SelectionOutOfRangeIsNone) {
    Graph g(linear(3));
    int32_t selected = 7;
    g.o.selected = &selected;
    g.frame();
    // The widget corrects the caller's own variable: 7 is past the end of three rows and comes
    // back as -1 after one frame.
    EXPECT_EQ(selected, -1);
}

TEST(CommitGraph, RefBadges) {
    struct Case {
        const char* refs;
        std::vector<std::string> shown;
    };
    // Names are split at commas and trimmed, empty pieces are dropped, and the "tag: " prefix is
    // removed from "v1.0". A prefix with no name still gives the badge "tag:". Of ten names the
    // first eight are shown.
    const Case cases[] = {
        {"main, origin/main ,tag: v1.0", {"main", "origin/main", "v1.0"}},
        {"tag: ", {"tag:"}},
        {" , ,", {}},
        {"a,b,c,d,e,f,g,h,i,j", {"a", "b", "c", "d", "e", "f", "g", "h"}},
    };
    for (const Case& c : cases) {
        Graph g(linear(1));
        g.history.entries[0].refs = c.refs;
        g.frames(2);
        std::vector<std::string> badges;
        for (const kiv_item* it : kivtest::items(g.ctx())) {
            const kiv_item* parent = kiv_item_at(g.ctx(), it->parent);
            // A badge's text is recognised by its parent, a box 20 px high. The icon shares that
            // parent and is left out by its font.
            if (it->font != KIV_FONT_ICON && parent && parent->height.value == 20.0f && !kivtest::text_of(it).empty())
                badges.push_back(kivtest::text_of(it));
        }
        EXPECT_EQ(badges, c.shown) << c.refs;
    }

    // Tones and icons: the local branch in success, the remote neutral, the tag violet.
    Graph g(linear(1));
    g.history.entries[0].refs = "main, origin/main, tag: v1.0";
    g.frames(2);
    kiv_ctx* ctx = g.ctx();
    auto badge_of = [&](const char* text) { return kiv_item_at(ctx, g.text(text)->parent); };
    // The icon is the badge's first child, ahead of the name. Branches and remotes share one icon
    // and differ by colour; a tag has another.
    auto icon_of = [&](const char* text) { return kivtest::text_of(kivtest::children(ctx, badge_of(text))[0]); };
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    EXPECT_EQ(badge_of("main")->bg_color, kiv_color_mix(surface, kiv_theme_tone_color(ctx, KIV_TONE_SUCCESS), 0.12f));
    EXPECT_EQ(badge_of("origin/main")->bg_color, kiv_palette_get(ctx, KIV_PAL_PRESSED));
    EXPECT_EQ(badge_of("v1.0")->bg_color, kiv_color_mix(surface, kiv_theme_tone_color(ctx, KIV_TONE_VIOLET), 0.12f));
    EXPECT_EQ(icon_of("main"), "\xee\x83\xa2");
    EXPECT_EQ(icon_of("origin/main"), "\xee\x83\xa2");
    EXPECT_EQ(icon_of("v1.0"), "\xee\x85\xbf");
}

TEST(CommitGraph, TooltipShowsTheWholeCommit) {
    Graph g(linear(2));
    g.history.entries[1].date = nullptr;
    g.frames(2);
    const kiv_vec2 at = kivtest::centre_of(g.ctx(), g.row(1));
    g.ui.move(at.x, at.y);
    // The pointer has to rest on the row for a while before the tooltip opens.
    for (int i = 0; i < 90; i++) g.frame();
    EXPECT_EQ(g.result.hovered, 1);
    // The missing date leaves an empty place between the two dots. The id is cut to twelve bytes
    // here, against seven in the row.
    EXPECT_EQ(kivtest::tooltip_text(g.ctx()), "Commit 1\nwith a body\nAda \xc2\xb7  \xc2\xb7 c10123456789");
}

TEST(CommitGraph, LaneCacheAllocations) {
    Graph g(linear(20));
    g.frames(3);
    // Measuring a changed text makes the text layer's two alternating width lists once;
    // after two edits an edited message costs the allocator nothing.
    for (const char* warm : {"Commit 90\nwith a body", "Commit 80\nwith a body"}) {
        g.history.entries[9].message = warm;
        g.frame();
    }
    g.frames(3);
    // A reference, so later reads see the running counters. The next line copies their values as
    // the baseline.
    const auto& a = g.ui.h.alloc;
    const int64_t mallocs = a.mallocs, reallocs = a.reallocs, frees = a.frees, live = a.live;
    g.history.entries[10].message = "Commit 01\nwith a body";
    g.frames(2);
    EXPECT_EQ(a.mallocs, mallocs) << "a message edit keeps the cache";
    EXPECT_EQ(a.reallocs, reallocs);
    EXPECT_EQ(a.frees, frees);
    EXPECT_EQ(a.live, live);
    // A second parent changes the topology. The row count stays at 20, so one buffer is freed and
    // one of equal size takes its place, leaving live unchanged.
    g.history.entries[5].parents[1] = 15;
    g.frame();
    EXPECT_EQ(a.mallocs, mallocs + 1) << "a parent edit rebuilds";
    EXPECT_EQ(a.frees, frees + 1);
    EXPECT_EQ(a.live, live);

    // A context of its own lets the test destroy it and then read the counters. The allocator is
    // declared first because the context uses it until it is destroyed.
    kivtest::CountingAllocator counts;
    kiv_ctx_options o = kivtest::counting_options(&counts);
    o.no_builtin_fonts = 1;
    kiv_ctx* ctx = kiv_ctx_create(&o);
    for (int i = 0; i < 2; i++) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_commit_graph(ctx, "log", g.history.entries.data(), 20, nullptr);
        kiv_ctx_end_frame(ctx);
    }
    kiv_ctx_destroy(ctx);
    EXPECT_EQ(counts.live, 0) << "destroying the context frees the cache";
}

} // namespace
