// The segmented control: selection by click and by the arrow keys, the clamp, the
// 32-segment limit, the sizes and natural width, the compact padding, the thumb's
// springs and its look per style and theme.
#include "support/id_oracle.h"
#include "support/ui.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::children;
using kivtest::item_with_id;
using kivtest::slot;
using kivtest::text_of;

namespace {

// A segment's id from its definition: FNV-1a over the index's four bytes, least
// significant first, from the control's id.
uint32_t segment_id(kiv_ctx* ctx, const char* label, int32_t i) {
    const std::string bytes = {(char)(i & 0xFF), (char)((i >> 8) & 0xFF), (char)((i >> 16) & 0xFF),
                               (char)((i >> 24) & 0xFF)};
    return kivtest::id_oracle(kiv_id_hash(ctx, label), bytes);
}

const char* const kDays[] = {"Day", "Week", "Month", "Year"};

struct Control {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t selected = 0;
    int changed = 0;
    int32_t style = KIV_SEGMENTED_CONTROL;
    int32_t size = KIV_SIZE_MD;
    std::vector<const char*> labels{std::begin(kDays), std::end(kDays)};
    const char* const* icons = nullptr;

    void frame() {
        ui.frame([&] {
            changed = kiv_segmented(ctx, "range", labels.data(), icons, (int32_t)labels.size(), &selected, style,
                                    size, 0);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t seg(int32_t i) { return segment_id(ctx, "range", i); }
    void click(int32_t i) {
        const kiv_vec2 c = kivtest::centre_of(ctx, seg(i));
        ui.click_at(c.x, c.y);
        frame(); // the press
        frame();
    }
    const kiv_segmented_state* state() {
        return (const kiv_segmented_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "range"), sizeof(kiv_segmented_state),
                                                          0);
    }
};

TEST(Segmented, NothingIsBuiltForNoSegmentsOrNoSelection) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame();
    const size_t empty = kivtest::items(ctx).size();
    int32_t selected = 5;
    const char* labels[] = {"A"};
    for (int32_t count : {0, -3}) {
        int result = 1;
        ui.frame([&] { result = kiv_segmented(ctx, "s", labels, nullptr, count, &selected, 0, 0, 0); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(selected, 5);
        EXPECT_EQ(kivtest::items(ctx).size(), empty);
        ui.frame([&] { result = kiv_segmented_with_options(ctx, "s", labels, count, &selected, nullptr); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(kivtest::items(ctx).size(), empty);
    }
    int result = 1;
    ui.frame([&] { result = kiv_segmented(ctx, "s", labels, nullptr, 1, nullptr, 0, 0, 0); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(kivtest::items(ctx).size(), empty);
}

TEST(Segmented, ClampsTheSelectionAndReportsIt) {
    struct Case {
        int32_t given, count, expected;
        int result;
    };
    const Case cases[] = {{7, 3, 2, 1}, {-4, 3, 0, 1}, {2, 3, 2, 0}, {40, 40, 31, 1}};
    for (const Case& c : cases) {
        Control k;
        k.labels.assign((size_t)c.count, "x");
        k.selected = c.given;
        k.frame();
        EXPECT_EQ(k.selected, c.expected) << c.given;
        EXPECT_EQ(k.changed, c.result) << c.given;
        k.frame();
        EXPECT_EQ(k.changed, 0);
    }
}

TEST(Segmented, ShowsAtMost32SegmentsWithIdsFromTheirIndex) {
    Control k;
    std::vector<std::string> names;
    for (int i = 0; i < 40; i++) names.push_back("Item " + std::to_string(i));
    k.labels.clear();
    for (const std::string& n : names) k.labels.push_back(n.c_str());
    k.frame();
    const kiv_item* control = item_with_id(k.ctx, kiv_id_hash(k.ctx, "range"));
    ASSERT_NE(control, nullptr);
    const std::vector<const kiv_item*> segs = children(k.ctx, control);
    ASSERT_EQ(segs.size(), 32u);
    for (int32_t i = 0; i < 32; i++) EXPECT_EQ((uint32_t)segs[(size_t)i]->id, k.seg(i));
}

TEST(Segmented, ShowsTheLabelBeforeHashesAndIdsIgnoreLabels) {
    Control k;
    k.labels = {"Grid##view", "List##view"};
    k.frame();
    const kiv_item* first = item_with_id(k.ctx, k.seg(0));
    ASSERT_NE(first, nullptr);
    const std::vector<const kiv_item*> content = children(k.ctx, first);
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(text_of(content[0]), "Grid");
    // Another text for the same index keeps the segment's id.
    k.labels = {"Tiles", "List"};
    k.frame();
    EXPECT_NE(item_with_id(k.ctx, k.seg(0)), nullptr);
}

TEST(Segmented, AClickSelectsInItsFrame) {
    Control k;
    k.frames(2);
    k.click(2);
    EXPECT_EQ(k.selected, 2);
    EXPECT_EQ(k.changed, 1);
    k.click(2);
    EXPECT_EQ(k.changed, 0);
}

// Tab to the control, then walk with the arrows: the selection and the focus move
// together and stop at the ends.
TEST(Segmented, ArrowsMoveSelectionAndFocusUnderVisibleFocus) {
    Control k;
    k.frames(2);
    // An arrow without keyboard focus changes nothing.
    k.ui.key(KIV_KEY_RIGHT);
    k.frame();
    EXPECT_EQ(k.selected, 0);

    k.ui.key(KIV_KEY_TAB);
    k.frames(2);
    ASSERT_EQ(kiv_focus_visible_of(k.ctx, k.seg(0)), 1);
    EXPECT_EQ(k.selected, 0) << "gaining focus alone selects nothing";

    struct Step {
        int32_t key, selected, focused;
        int changed;
    };
    const Step steps[] = {
        {KIV_KEY_LEFT, 0, 0, 0},  // Left on the first: nothing
        {KIV_KEY_RIGHT, 1, 1, 1}, {KIV_KEY_RIGHT, 2, 2, 1}, {KIV_KEY_RIGHT, 3, 3, 1},
        {KIV_KEY_RIGHT, 3, 3, 0}, // Right on the last: nothing
        {KIV_KEY_LEFT, 2, 2, 1},
    };
    for (const Step& s : steps) {
        k.ui.key(s.key);
        k.frame();
        EXPECT_EQ(k.selected, s.selected);
        EXPECT_EQ(k.changed, s.changed);
        EXPECT_EQ(kiv_focus_id(k.ctx), k.seg(s.focused));
    }
    // The focused segment shows the ring, drawn after its content.
    const kiv_item* focused = item_with_id(k.ctx, k.seg(2));
    EXPECT_EQ(focused->draw, &kiv_focus_ring_cb);
    EXPECT_TRUE(focused->flags & KIV_ITEM_DRAW_LATE);
    EXPECT_EQ(item_with_id(k.ctx, k.seg(1))->draw, nullptr);
}

// Sizes of the comfortable density: control heights 30, 36, 44; label sizes 12, 13;
// control radius 10.
TEST(Segmented, SizesAndSegmentHeightsPerStyle) {
    struct Case {
        int32_t style, size;
        float control_h, segment_h, segment_radius, pad, label;
    };
    const Case cases[] = {
        {KIV_SEGMENTED_CONTROL, KIV_SIZE_SM, 30, 24, 7, 14, 12},
        {KIV_SEGMENTED_CONTROL, KIV_SIZE_MD, 36, 30, 7, 14, 13},
        {KIV_SEGMENTED_CONTROL, KIV_SIZE_LG, 44, 38, 7, 14, 13},
        {KIV_SEGMENTED_UNDERLINE, KIV_SIZE_MD, 36, 36, 10, 10, 13},
        {KIV_SEGMENTED_PILL, KIV_SIZE_MD, 32, 32, 10, 10, 13}, // pills: the row is as tall as its segments
        {KIV_SEGMENTED_PILL, KIV_SIZE_SM, 26, 26, 10, 10, 12},
    };
    for (const Case& c : cases) {
        Control k;
        k.style = c.style;
        k.size = c.size;
        k.frames(2);
        const kiv_rect control = kiv_state_rect(k.ctx, kiv_id_hash(k.ctx, "range"));
        EXPECT_FLOAT_EQ(control.h, c.control_h) << c.style << " " << c.size;
        const kiv_item* seg = item_with_id(k.ctx, k.seg(1));
        EXPECT_FLOAT_EQ(seg->h, c.segment_h);
        EXPECT_FLOAT_EQ(seg->radii[0], c.segment_radius);
        EXPECT_FLOAT_EQ(seg->pad_left, c.pad);
        EXPECT_FLOAT_EQ(children(k.ctx, seg)[0]->font_size, c.label);
    }
}

TEST(Segmented, TheTrackIsATintedRoundedRowPaddedBy3) {
    Control k;
    k.frames(2);
    const kiv_item* control = item_with_id(k.ctx, kiv_id_hash(k.ctx, "range"));
    EXPECT_FLOAT_EQ(control->pad_top, 3.0f);
    EXPECT_FLOAT_EQ(control->pad_left, 3.0f);
    EXPECT_FLOAT_EQ(control->radii[0], 10.0f);
    EXPECT_FLOAT_EQ(control->gap, 0.0f);
    EXPECT_EQ(control->bg_color, kiv_color_scale_alpha(slot(k.ctx, KIV_PAL_FOREGROUND), 0.06f));
    EXPECT_EQ(kiv_last_item_id(k.ctx), kiv_id_hash(k.ctx, "range"));
}

// Icon-only segments are squares of the segment height: three of them on the
// segmented track are 3 x 30 + 6 = 96 wide; pills add 4 between them: 3 x 32 + 8.
TEST(Segmented, NaturalWidthOfIconSegments) {
    const char* icons[] = {"\xEE\x85\x91", "\xEE\x85\x92", "\xEE\x85\x93"};
    struct Case {
        int32_t style;
        float width;
    };
    for (const Case& c : {Case{KIV_SEGMENTED_CONTROL, 96.0f}, Case{KIV_SEGMENTED_PILL, 104.0f}}) {
        Control k;
        k.style = c.style;
        k.labels = {nullptr, nullptr, nullptr};
        k.icons = icons;
        k.frames(2);
        EXPECT_FLOAT_EQ(kiv_state_rect(k.ctx, kiv_id_hash(k.ctx, "range")).w, c.width);
        const kiv_item* seg = item_with_id(k.ctx, k.seg(0));
        EXPECT_EQ(seg->width.mode, KIV_SIZE_FIXED);
        EXPECT_FLOAT_EQ(seg->pad_left, 0.0f);
    }
}

// A label segment is its label (rounded up to a quarter pixel) plus the padding on
// both sides; squeezed below that, the padding becomes 8 from the next frame on.
TEST(Segmented, SqueezedControlsPadLess) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t selected = 0;
    const char* labels[] = {"Overview", "Activity", "Settings"};
    float room = 1000.0f;
    auto body = [&] {
        kiv_box_options box{};
        box.width = {KIV_SIZE_FIXED, room};
        kiv_row_begin(ctx, &box);
        kiv_segmented(ctx, "tabs", labels, nullptr, 3, &selected, KIV_SEGMENTED_CONTROL, KIV_SIZE_MD, 0);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(2, body);
    float natural = 6.0f;
    for (const char* l : labels)
        natural += ceilf(kiv_text_measure_cstr(ctx, KIV_FONT_MEDIUM, 13.0f, l, 0) * 4.0f) / 4.0f + 28.0f;
    const uint32_t id = kiv_id_hash(ctx, "tabs");
    EXPECT_NEAR(kiv_state_rect(ctx, id).w, natural, 0.01f);
    EXPECT_FLOAT_EQ(item_with_id(ctx, segment_id(ctx, "tabs", 0))->pad_left, 14.0f);

    room = natural - 20.0f;
    ui.frames(2, body);
    EXPECT_LT(kiv_state_rect(ctx, id).w, natural - 0.5f);
    EXPECT_FLOAT_EQ(item_with_id(ctx, segment_id(ctx, "tabs", 0))->pad_left, 8.0f);

    room = 1000.0f;
    ui.frames(3, body);
    EXPECT_FLOAT_EQ(item_with_id(ctx, segment_id(ctx, "tabs", 0))->pad_left, 14.0f);
}

TEST(Segmented, FullWidthSegmentsShareTheRow) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t selected = 0;
    const char* labels[] = {"A", "B"};
    auto body = [&] {
        kiv_box_options box{};
        box.width = {KIV_SIZE_FIXED, 300};
        kiv_column_begin(ctx, &box);
        kiv_segmented(ctx, "wide", labels, nullptr, 2, &selected, KIV_SEGMENTED_CONTROL, KIV_SIZE_MD, 1);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(2, body);
    EXPECT_FLOAT_EQ(kiv_state_rect(ctx, kiv_id_hash(ctx, "wide")).w, 300.0f);
    EXPECT_FLOAT_EQ(kiv_state_rect(ctx, segment_id(ctx, "wide", 0)).w, 147.0f);
    EXPECT_FLOAT_EQ(kiv_state_rect(ctx, segment_id(ctx, "wide", 1)).w, 147.0f);
}

// The thumb starts exactly under the selected segment once both rectangles are known;
// switching from 0 to 3 the right edge leads and arrives first, the left edge follows
// and overshoots a little, and the thumb never gets narrower than 4.
TEST(Segmented, ThumbEdgesSpringApartAndCatchUp) {
    Control k;
    k.frame();
    EXPECT_EQ(k.state()->started, 0) << "no rectangles yet";
    k.frame();
    const kiv_rect control = kiv_state_rect(k.ctx, kiv_id_hash(k.ctx, "range"));
    const kiv_rect first = kiv_state_rect(k.ctx, k.seg(0));
    EXPECT_FLOAT_EQ(k.state()->thumb_x, first.x - control.x);
    EXPECT_FLOAT_EQ(k.state()->thumb_w, first.w);
    EXPECT_FLOAT_EQ(k.state()->thumb_x, 3.0f);

    const kiv_rect last = kiv_state_rect(k.ctx, k.seg(3));
    const float left_from = 3.0f, right_from = 3.0f + first.w;
    const float left_target = last.x - control.x, right_target = left_target + last.w;
    k.click(3);
    // "Arrived": nine tenths of the way. The leading edge (period 0.26, no bounce) gets
    // there in about 10 frames, the trailing one (0.42, bounce 0.14) in about 13.
    int right_arrived = -1, left_arrived = -1;
    float left_max = 0.0f, narrowest = 1e9f;
    for (int f = 0; f < 120; f++) {
        k.frame();
        const kiv_segmented_state* st = k.state();
        narrowest = fminf(narrowest, st->thumb_w);
        left_max = fmaxf(left_max, st->left.position);
        if (right_arrived < 0 && st->right.position - right_from >= 0.9f * (right_target - right_from))
            right_arrived = f;
        if (left_arrived < 0 && st->left.position - left_from >= 0.9f * (left_target - left_from)) left_arrived = f;
    }
    ASSERT_GE(right_arrived, 0);
    ASSERT_GE(left_arrived, 0);
    EXPECT_LE(right_arrived + 2, left_arrived);
    EXPECT_GT(left_max, left_target + 0.1f) << "the trailing edge overshoots";
    EXPECT_LT(left_max, left_target + 1.0f) << "slightly";
    EXPECT_GE(narrowest, 4.0f - 1e-4f);
    EXPECT_NEAR(k.state()->thumb_x, left_target, 0.01f);
    EXPECT_NEAR(k.state()->thumb_w, last.w, 0.01f);
}

TEST(Segmented, TheThumbIsNeverNarrowerThan4) {
    // Underline tabs inset the thumb by 10 on each side: a one-letter tab, its label
    // narrower than 4 px plus 2 x 10 padding, would give a thumb narrower than that.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t selected = 0;
    const char* labels[] = {"i", "j"};
    auto body = [&] {
        kiv_segmented(ctx, "tiny", labels, nullptr, 2, &selected, KIV_SEGMENTED_UNDERLINE, KIV_SIZE_MD, 0);
    };
    ui.frames(4, body);
    const auto* st =
        (const kiv_segmented_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "tiny"), sizeof(kiv_segmented_state), 0);
    ASSERT_NE(st, nullptr);
    EXPECT_FLOAT_EQ(st->thumb_w, 4.0f);
    EXPECT_FLOAT_EQ(st->right.position, st->left.position + 4.0f);
}

// The thumb's look per style and theme, read back from what it drew: its box sits at
// the state's place, behind the segments' labels.
TEST(Segmented, ThumbLookPerStyleAndTheme) {
    for (int dark : {0, 1}) {
        for (int32_t style : {KIV_SEGMENTED_CONTROL, KIV_SEGMENTED_UNDERLINE, KIV_SEGMENTED_PILL}) {
            kiv_ctx_options opts{};
            opts.dark = dark;
            Ui ui(&opts);
            kiv_ctx* ctx = ui.ctx();
            int32_t selected = 1;
            const char* labels[] = {"One", "Two"};
            const kiv_draw_data* dd = nullptr;
            for (int i = 0; i < 3; i++)
                dd = ui.frame([&] { kiv_segmented(ctx, "look", labels, nullptr, 2, &selected, style, 0, 0); });
            const kiv_rect control = kiv_state_rect(ctx, kiv_id_hash(ctx, "look"));
            const kiv_rect seg = kiv_state_rect(ctx, segment_id(ctx, "look", 1));
            const auto quads = kivtest::drawn_quads(dd);
            SCOPED_TRACE(testing::Message() << "dark " << dark << " style " << style);
            if (style == KIV_SEGMENTED_CONTROL) {
                const kiv_color fill =
                    dark ? kiv_color_mix(slot(ctx, KIV_PAL_SURFACE_RAISED), slot(ctx, KIV_PAL_FOREGROUND), 0.17f)
                         : slot(ctx, KIV_PAL_SURFACE_RAISED);
                const kivtest::DrawnQuad* q = kivtest::box_at(quads, seg.x, control.y + 3.0f, seg.w, 30.0f);
                ASSERT_NE(q, nullptr);
                EXPECT_EQ(q->color, fill);
                EXPECT_EQ(q->border, dark ? 0x16FFFFFFu : 0x10000000u);
                EXPECT_FLOAT_EQ(q->radii[0], 7.0f);
                kivtest::QuadQuery shadow;
                shadow.mode = KIV_VERTEX_MODE_SHADOW;
                shadow.match_color = true;
                shadow.color = dark ? 0x46000000u : 0x14000000u;
                EXPECT_EQ(kivtest::find_quads(quads, shadow).size(), 1u);
            } else if (style == KIV_SEGMENTED_UNDERLINE) {
                const kivtest::DrawnQuad* q =
                    kivtest::box_at(quads, seg.x + 10.0f, control.y + 34.0f, seg.w - 20.0f, 2.0f);
                ASSERT_NE(q, nullptr);
                EXPECT_EQ(q->color, slot(ctx, KIV_PAL_FOREGROUND));
            } else {
                const kivtest::DrawnQuad* q = kivtest::box_at(quads, seg.x, control.y, seg.w, 32.0f);
                ASSERT_NE(q, nullptr);
                EXPECT_EQ(q->color, slot(ctx, KIV_PAL_PRESSED));
                EXPECT_FLOAT_EQ(q->radii[0], 10.0f);
            }
        }
    }
}

// Idle labels are the secondary text, the selected one the foreground; hovering an
// idle segment brings its label toward the foreground, and an idle pill its hover fill.
TEST(Segmented, ContentColoursAndHover) {
    Control k;
    k.style = KIV_SEGMENTED_PILL;
    k.frames(2);
    auto label_color = [&](int32_t i) { return children(k.ctx, item_with_id(k.ctx, k.seg(i)))[0]->text_color; };
    EXPECT_EQ(label_color(0), slot(k.ctx, KIV_PAL_FOREGROUND));
    EXPECT_EQ(label_color(1), slot(k.ctx, KIV_PAL_TEXT_SECONDARY));
    EXPECT_EQ(kiv_color_a(item_with_id(k.ctx, k.seg(1))->bg_color), 0);
    const kiv_vec2 c = kivtest::centre_of(k.ctx, k.seg(1));
    k.ui.move(c.x, c.y);
    k.frames(60);
    EXPECT_EQ(label_color(1),
              kiv_color_mix(slot(k.ctx, KIV_PAL_TEXT_SECONDARY), slot(k.ctx, KIV_PAL_FOREGROUND), 0.7f));
    EXPECT_EQ(item_with_id(k.ctx, k.seg(1))->bg_color, slot(k.ctx, KIV_PAL_HOVER));
    EXPECT_EQ(kiv_ctx_cursor(k.ctx), KIV_CURSOR_HAND);
    EXPECT_EQ(k.state()->hover[1], 1.0f);
    EXPECT_EQ(k.state()->hover[0], 0.0f);
}

} // namespace
