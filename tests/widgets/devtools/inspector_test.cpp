// The inspector: the label column over the first frames and on resize, the splitter's
// limits, cursor and overlay, the narrow layout, the current inspector (stale frames,
// nesting), and sections (dividers, the chevron, clicks and arrow keys, a collapsing
// section's inert rows, animations off).
#include "support/ui.h"
#include "widgets/devtools/internal.h"
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using kivtest::Ui;

// Drives one inspector panel with the id "props" through whole frames. A test sets the fields,
// runs frame(), then reads what the last frame left: label() from the submitted items, state()
// from the block kept between frames. body() rebuilds the options from the fields on each call, so
// a new width counts from the next frame. Tests that need other calls around the panel call body()
// inside their own ui.frame().
struct InspectorPanel {
    Ui ui;
    float width = 500.0f;
    float label_width = 0.0f;
    // Set only by the default row in body(). With custom rows it stays 0, so label() has no row to
    // report on.
    uint32_t label_id = 0;
    std::function<void()> rows; // between begin and end; one row when empty
    InspectorPanel() { kiv_ctx_set_display(ui.ctx(), 1000.0f, 800.0f, 1.0f); }
    kiv_ctx* ctx() { return ui.ctx(); }
    void body() {
        kiv_inspector_options o{};
        o.width = kiv_size_spec{KIV_SIZE_FIXED, width};
        o.label_width = label_width;
        kiv_inspector_begin(ctx(), "props", &o);
        if (rows) {
            rows();
        } else {
            label_id = kiv_prop_row(ctx(), "Opacity", nullptr, 1);
            kiv_prop_row_end(ctx(), nullptr);
        }
        kiv_inspector_end(ctx());
    }
    void frame() { ui.frame([&] { body(); }); }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "props"); }
    // The constant has to equal the one the inspector mixes into its own id, or lookups find no
    // splitter. The same goes for the one in state().
    uint32_t splitter() { return id() ^ 0x1e5a7u; }
    kiv_inspector_state* state() {
        return (kiv_inspector_state*)kivtest::state_block(ctx(), id() ^ 0x15ec0u, sizeof(kiv_inspector_state));
    }
    // The label cell's width rule of the last frame's row.
    float label() {
        // -1 stands for a missing row and for a cell that is not fixed, as in the narrow layout,
        // so a comparison with a real width fails.
        const kiv_item* it = kivtest::item_with_id(ctx(), label_id);
        return it && it->width.mode == KIV_SIZE_FIXED ? it->width.value : -1.0f;
    }
};

// Frame 1 has no measured panel width yet, so the column is the given width, or 120 px without
// one. From frame 2 it is a share of the panel: 190 / 500 = 0.38, and 0.38 * 800 = 304.
TEST(Inspector, LabelColumnOverTheFirstFramesAndOnResize) {
    struct Case {
        const char* what;
        float label_width, width;
        float first, second; // label column in frames 1 and 2
        float resized;       // after the panel grows to 800 px
    };
    // In the last case the ratio is 450 / 500 = 0.9. Frame 2 stops at 500 - 160 = 340, and at 800
    // px the wanted 720 stops at 800 - 160 = 640. Had the clamped 340 / 500 = 0.68 been stored,
    // the result would be 544.
    const Case cases[] = {
        {"the default ratio", 0.0f, 500.0f, 120.0f, 190.0f, 304.0f},
        {"the option's width sets the ratio", 150.0f, 500.0f, 150.0f, 150.0f, 240.0f},
        {"a ratio above the limit is clamped, not stored", 450.0f, 500.0f, 450.0f, 340.0f, 640.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InspectorPanel p;
        p.label_width = c.label_width;
        p.width = c.width;
        p.frame();
        EXPECT_EQ(p.label(), c.first);
        p.frame();
        EXPECT_EQ(p.label(), c.second);
        p.width = 800.0f;
        p.frames(2);
        EXPECT_EQ(p.label(), c.resized) << "the ratio is kept when the panel is resized";
    }
}

TEST(Inspector, SplitterDragsWithinItsLimits) {
    struct Case {
        const char* what;
        float width, dx;
        float expect;
    };
    // Each drag starts at 190 px, 38 % of 500. So 20 px right gives 210, and 1000 px either way
    // runs into 56 or 500 - 160 = 340.
    const Case cases[] = {
        {"20 px right", 500.0f, 20.0f, 210.0f},
        {"far left stops at 56 px", 500.0f, -1000.0f, 56.0f},
        {"far right stops 160 px before the end", 500.0f, 1000.0f, 340.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InspectorPanel p;
        p.width = c.width;
        p.frames(3);
        const float start = p.label();
        const kiv_vec2 at = kivtest::centre_of(p.ctx(), p.splitter());
        EXPECT_NEAR(at.x, kiv_state_rect(p.ctx(), p.id()).x + start + 6.0f, 0.01f) << "the splitter sits after the labels";
        p.ui.move(at.x, at.y);
        p.frame();
        EXPECT_EQ(p.ctx()->cursor, KIV_CURSOR_SIZE_WE);
        // The press gets a frame of its own at the bar's centre, so the drag has its starting
        // point before the pointer moves. The 30 px downwards in the move must not change the
        // column.
        p.ui.press();
        p.frame();
        p.ui.move(at.x + c.dx, at.y + 30.0f);
        p.frame();
        EXPECT_EQ(p.label(), c.expect);
        EXPECT_EQ(p.ctx()->cursor, KIV_CURSOR_SIZE_WE) << "the resize cursor holds while dragging";
        p.ui.release();
        p.frames(2);
        EXPECT_EQ(p.label(), c.expect) << "the dragged width is kept";
        // The ratio is what outlives the drag: 210 / 500 = 0.42, which makes 420 px once the panel
        // is 1000 px wide. A stored pixel width would stay at 210.
        EXPECT_NEAR(p.state()->label_ratio, c.expect / c.width, 1e-4f);
        p.width = 2.0f * c.width;
        p.frames(2);
        EXPECT_NEAR(p.label(), 2.0f * c.expect, 1.0f) << "as a share of the panel";
    }
}

TEST(Inspector, SplitterFadesInWhileHoveredAndJumpsWithAnimationsOff) {
    for (int off : {0, 1}) {
        SCOPED_TRACE(off ? "animations off" : "animations on");
        InspectorPanel p;
        kiv_anim_set_off(p.ctx(), off);
        p.frames(3);
        const kiv_vec2 at = kivtest::centre_of(p.ctx(), p.splitter());
        p.ui.move(at.x, at.y);
        // Two frames start the fade but do not finish it, which tells an animation from a jump.
        p.frames(2);
        const float fade = p.state()->splitter_fade;
        if (off) {
            EXPECT_EQ(fade, 1.0f);
        } else {
            EXPECT_GT(fade, 0.0f);
            EXPECT_LT(fade, 1.0f);
        }
        // After 40 more frames the fade has ended in both passes. active stays 0 because the
        // pointer hovers without a press.
        p.frames(40);
        const kiv_item* bar = kivtest::item_with_id(p.ctx(), p.splitter());
        ASSERT_NE(bar, nullptr);
        const auto* d = (const kiv_inspector_splitter_data*)bar->draw_data;
        EXPECT_EQ(d->fade, 1.0f);
        EXPECT_EQ(d->active, 0.0f);
        EXPECT_EQ(bar->w, 8.0f);
        EXPECT_EQ(bar->h, kiv_state_rect(p.ctx(), p.id()).h) << "as tall as the panel";
    }
}

TEST(Inspector, NarrowPanelStacksRowsWithoutSplitter) {
    InspectorPanel p;
    p.width = 300.0f;
    p.frames(3);
    EXPECT_EQ(kivtest::item_with_id(p.ctx(), p.splitter()), nullptr);
    const kiv_item* cell = kivtest::item_with_id(p.ctx(), p.label_id);
    ASSERT_NE(cell, nullptr);
    // A growing cell has no fixed width to read, so the width is checked below on the laid-out
    // rectangle.
    EXPECT_EQ(cell->width.mode, KIV_SIZE_GROW) << "the label cell fills the width";
    const kiv_item* row = kiv_item_at(p.ctx(), cell->parent);
    EXPECT_EQ(row->dir, KIV_COLUMN) << "the label sits above the editor";
    const kiv_rect r = kiv_state_rect(p.ctx(), p.label_id);
    EXPECT_NEAR(r.w, 300.0f, 0.5f);

    // The same panel grows, so the splitter has to come back without a fresh context. The limit
    // lies above 300 px and not above 380 px.
    p.width = 380.0f;
    p.frames(2);
    EXPECT_NE(kivtest::item_with_id(p.ctx(), p.splitter()), nullptr) << "380 px is not narrow";
}

// Rows read the inspector only in the frame that opened it, and only until its end.
TEST(Inspector, RowsOutsideAnInspectorOfThisFrameTake120Px) {
    InspectorPanel p;
    p.width = 600.0f;
    p.frames(2);
    // 0.38 * 600 = 228 is far from 120, so the rows below cannot pass by picking up the panel's
    // own column.
    ASSERT_EQ(p.label(), 228.0f);
    uint32_t after_end = 0, stale = 0;
    p.ui.frame([&] {
        p.body();
        after_end = kiv_prop_row(p.ctx(), "After", nullptr, 0);
        kiv_prop_row_end(p.ctx(), nullptr);
        // Left open: nothing ends it in this frame.
        kiv_inspector_begin(p.ctx(), "open", nullptr);
    });
    EXPECT_EQ(kivtest::item_with_id(p.ctx(), after_end)->width.value, 120.0f);
    p.ui.frame([&] {
        stale = kiv_prop_row(p.ctx(), "Stale", nullptr, 0);
        kiv_prop_row_end(p.ctx(), nullptr);
        kiv_inspector_end(p.ctx()); // no inspector of this frame: nothing to close
    });
    EXPECT_EQ(kivtest::item_with_id(p.ctx(), stale)->width.value, 120.0f);
}

TEST(Inspector, NestedInspectorsCloseInTurn) {
    InspectorPanel p;
    int32_t depth_before = -1, depth_after = -1, ids_before = -1, ids_after = -1;
    uint32_t inner_row = 0, outer_row = 0;
    // The outer row comes after the inner panel has ended. Its column is taken from the current
    // inspector, so it shows whether the inner end restored the outer one: 190 px if so, 100 px if
    // the inner one were still current.
    p.rows = [&] {
        kiv_inspector_options inner{};
        inner.width = kiv_size_spec{KIV_SIZE_FIXED, 400.0f};
        inner.label_width = 100.0f;
        kiv_inspector_begin(p.ctx(), "inner", &inner);
        inner_row = kiv_prop_row(p.ctx(), "In", nullptr, 0);
        kiv_prop_row_end(p.ctx(), nullptr);
        kiv_inspector_end(p.ctx());
        outer_row = kiv_prop_row(p.ctx(), "Out", nullptr, 0);
        kiv_prop_row_end(p.ctx(), nullptr);
    };
    for (int f = 0; f < 3; f++)
        p.ui.frame([&] {
            // Both depths are read around the whole body, so a begin and end that do not balance,
            // in parents or in ids, leave a difference.
            depth_before = kiv_kit_parent_depth(p.ctx());
            ids_before = p.ctx()->id_depth;
            p.body();
            depth_after = kiv_kit_parent_depth(p.ctx());
            ids_after = p.ctx()->id_depth;
        });
    EXPECT_EQ(depth_after, depth_before);
    EXPECT_EQ(ids_after, ids_before);
    EXPECT_EQ(kivtest::item_with_id(p.ctx(), inner_row)->width.value, 100.0f);
    EXPECT_EQ(kivtest::item_with_id(p.ctx(), outer_row)->width.value, 190.0f) << "the outer panel is current again";
    EXPECT_NE(kivtest::item_with_id(p.ctx(), p.splitter()), nullptr) << "the outer end still closes its panel";
    // The inner panel was opened inside "props", so its id hashes under that name and has to be
    // looked up the same way. The pop must follow, or later hashes change.
    kiv_id_push(p.ctx(), "props");
    const uint32_t inner = kiv_id_hash(p.ctx(), "inner");
    kiv_id_pop(p.ctx());
    EXPECT_NE(kivtest::item_with_id(p.ctx(), inner ^ 0x1e5a7u), nullptr);
}

// InspectorSections: two flags and rows inside each.
struct InspectorSections {
    InspectorPanel p;
    uint8_t first = 1, second = 1;
    int first_shown = -1, second_shown = -1;
    // Written only while the first section shows. Once it has closed, this keeps the value from
    // its last visible frame.
    bool row_disabled = false;
    InspectorSections() {
        // The function captures this, so the object must stay where it was built: a copy's rows
        // would still write to the old one. No call ends a section; the next section or the
        // inspector's end does that.
        p.rows = [this] {
            first_shown = kiv_inspector_section(p.ctx(), "Layout", &first);
            if (first_shown) {
                row_disabled = kiv_is_disabled(p.ctx()) != 0;
                kiv_prop_row(p.ctx(), "Width", nullptr, 0);
                kiv_prop_row_end(p.ctx(), nullptr);
            }
            second_shown = kiv_inspector_section(p.ctx(), "Style", &second);
            if (second_shown) {
                kiv_prop_row(p.ctx(), "Colour", nullptr, 0);
                kiv_prop_row_end(p.ctx(), nullptr);
            }
        };
    }
    kiv_ctx* ctx() { return p.ctx(); }
    uint32_t header(const char* title) {
        kiv_id_push(ctx(), "props");
        const uint32_t id = kiv_id_hash(ctx(), title) ^ 0x6a0b9u;
        kiv_id_pop(ctx());
        return id;
    }
};

TEST(InspectorSection, ADividerLiesBeforeEverySectionButTheFirst) {
    InspectorSections s;
    s.p.frames(3);
    const kiv_item* root = kivtest::item_with_id(s.ctx(), s.p.id());
    ASSERT_NE(root, nullptr);
    std::vector<float> heights;
    // Only direct children are listed. Headers and rows lie inside their sections and do not add
    // to the count.
    for (const kiv_item* c : kivtest::children(s.ctx(), root)) heights.push_back(c->h);
    ASSERT_EQ(heights.size(), 3u) << "section, divider, section";
    EXPECT_EQ(heights[1], 1.0f);
    const kiv_item* divider = kivtest::children(s.ctx(), root)[1];
    EXPECT_EQ(divider->bg_color, kivtest::slot(s.ctx(), KIV_PAL_BORDER_SUBTLE));
    EXPECT_EQ(kiv_state_rect(s.ctx(), s.header("Layout")).h, 40.0f);
}

TEST(InspectorSection, ACollapsingSectionIsInertThenClosed) {
    InspectorSections s;
    s.p.frames(3);
    ASSERT_TRUE(s.first_shown);
    EXPECT_FALSE(s.row_disabled);
    const kiv_vec2 at = kivtest::centre_of(s.ctx(), s.header("Layout"));
    // The click's own frames run this body, so the checks below see the section just after its
    // flag changed and before the collapse has ended.
    s.p.ui.click_point(at.x, at.y, [&] { s.p.body(); });
    EXPECT_EQ(s.first, 0) << "a click toggles the caller's flag";
    EXPECT_TRUE(s.first_shown) << "still collapsing";
    EXPECT_TRUE(s.row_disabled) << "its rows are inert while it collapses";
    s.p.frames(60);
    EXPECT_FALSE(s.first_shown);
    EXPECT_TRUE(s.second_shown);
}

TEST(InspectorSection, WithAnimationsOffASectionClosesAtOnce) {
    InspectorSections s;
    kiv_anim_set_off(s.ctx(), 1);
    s.p.frames(3);
    // Here the caller changes the flag, not a click. One frame must be enough each way, and
    // reopened rows must be live in that same frame.
    s.first = 0;
    s.p.frame();
    EXPECT_FALSE(s.first_shown);
    s.first = 1;
    s.p.frame();
    EXPECT_TRUE(s.first_shown);
    EXPECT_FALSE(s.row_disabled);
}

TEST(InspectorSection, ArrowKeysOpenAndCloseUnderVisibleFocus) {
    InspectorSections s;
    kiv_anim_set_off(s.ctx(), 1);
    s.p.frames(2);
    s.p.ui.key(KIV_KEY_TAB);
    s.p.frame();
    ASSERT_TRUE(kiv_kit_has_focus(s.ctx(), s.header("Layout")));
    struct Step {
        int32_t key;
        uint8_t expect;
    };
    // Each key is sent twice. Left closes and right opens, and the repeat must leave the flag
    // alone, where a toggle would flip it back.
    const Step steps[] = {{KIV_KEY_LEFT, 0}, {KIV_KEY_LEFT, 0}, {KIV_KEY_RIGHT, 1}, {KIV_KEY_RIGHT, 1}};
    for (const Step& st : steps) {
        s.p.ui.key(st.key);
        s.p.frame();
        EXPECT_EQ(s.first, st.expect);
    }
    const kiv_item* header = kivtest::item_with_id(s.ctx(), s.header("Layout"));
    EXPECT_NE(header->draw, nullptr) << "the focused header shows a ring";
}

TEST(InspectorSection, WithoutAFlagASectionAlwaysShowsAndHasNoChevron) {
    InspectorPanel p;
    int shown = -1;
    p.rows = [&] { shown = kiv_inspector_section(p.ctx(), "Info##fixed", nullptr); };
    p.frames(3);
    EXPECT_TRUE(shown);
    kiv_id_push(p.ctx(), "props");
    // The whole title goes into the id, with the part after ##, while only "Info" is drawn.
    const uint32_t header = kiv_id_hash(p.ctx(), "Info##fixed") ^ 0x6a0b9u;
    kiv_id_pop(p.ctx());
    const kiv_item* h = kivtest::item_with_id(p.ctx(), header);
    ASSERT_NE(h, nullptr);
    const std::vector<const kiv_item*> kids = kivtest::children(p.ctx(), h);
    ASSERT_EQ(kids.size(), 1u) << "the title alone";
    EXPECT_EQ(kivtest::text_of(kids[0]), "Info");
    EXPECT_EQ(h->flags & KIV_ITEM_HIT, 0u);
    p.ui.key(KIV_KEY_TAB);
    p.frame();
    EXPECT_FALSE(kiv_kit_has_focus(p.ctx(), header)) << "a fixed title takes no focus";
}

TEST(InspectorSection, OutsideAnInspectorASectionClosesAtOnce) {
    Ui ui;
    uint8_t open = 1;
    int32_t before = -1, after = -1;
    ui.frames(3, [&] {
        // No inspector will close this section later, so the call has to leave the parent depth as
        // it found it, even though it reports the section as shown.
        before = kiv_kit_parent_depth(ui.ctx());
        EXPECT_TRUE(kiv_inspector_section(ui.ctx(), "Loose", &open));
        after = kiv_kit_parent_depth(ui.ctx());
    });
    EXPECT_EQ(after, before);
}

} // namespace
