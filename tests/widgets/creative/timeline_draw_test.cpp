// The timeline editor's drawing read back from the draw data: key marks by state,
// summary marks, clip boxes cut at the body's ends with their grips and labels, the
// neutral accent, and the helpers that end rules and round bands on the panel's
// rounded corners and draw the key shapes.
#include "support/ui.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/creative/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

namespace {

// The item is 800 x 300 at (0, 0): the automatic header is 184 px, the time axis
// starts at x = 194 and is 596 px wide, so the view 0..5.96 s shows 100 px a second;
// row 0 spans y = 29..55, its middle at 42.
const kiv_item kTimelineItem = drawcallback::item_at(0, 0, 800, 300);
constexpr float kRowMiddle = 42.0f;

// Valid while the view starts at 0 and shows 100 px a second: x_at(4) is 594, where the default
// playhead stands.
float x_at(double t) { return (float)(194.0 + 100.0 * t); }

// The vectors own the rows, keys and clips; d only points at them. Tests fill the vectors or
// change d directly, then leave it to data() to connect the two just before drawing.
struct Record {
    std::vector<kiv_timeline_row_draw> rows;
    std::vector<kiv_timeline_key_draw> keys;
    std::vector<kiv_timeline_clip_draw> clips;
    kiv_timeline_draw_data d{};

    // One row is present from the start, so keys and clips with row 0 have somewhere to land and
    // tests may write to rows[0] without adding it.
    Record() {
        d.view_start = 0;
        d.view_end = 5.96f;
        d.row_height = 26;
        d.range_start = 0;
        d.range_end = 10;
        d.fps = 30;
        d.time = 4;
        kiv_timeline_row_draw r{};
        r.row = 0;
        rows.push_back(r);
    }
    // Call this after the last push_back: growing a vector can move its storage and leave an
    // earlier pointer in d dangling. The capacities are set equal to the counts, so the arrays are
    // passed as exactly full.
    kiv_timeline_draw_data* data() {
        d.rows = rows.data();
        d.row_count = (int32_t)rows.size();
        d.visible_row_count = d.row_count;
        d.keys = keys.data();
        d.key_count = d.key_capacity = (int32_t)keys.size();
        d.clips = clips.data();
        d.clip_count = d.clip_capacity = (int32_t)clips.size();
        return &d;
    }
};

// The record is taken by reference and data() runs inside the callback, so the pointers handed to
// the editor are those of the caller's vectors at the moment of drawing.
std::vector<kivtest::DrawnQuad> draw(kivtest::Ui& ui, Record& rec) {
    return drawcallback::drawn(ui, [&](kiv_ctx* c) { kiv_timeline_draw(c, &kTimelineItem, rec.data()); });
}

// The first quad of any mode at the rectangle (0.02 px), or null.
const kivtest::DrawnQuad* quad_at(const std::vector<kivtest::DrawnQuad>& quads, float x, float y, float w, float h) {
    // The search goes in drawing order, so of two quads on the same rectangle the one underneath
    // is returned. The result points into the caller's vector and is valid only as long as that
    // vector is.
    for (const kivtest::DrawnQuad& q : quads)
        if (fabsf(q.x - x) <= 0.02f && fabsf(q.y - y) <= 0.02f && fabsf(q.w - w) <= 0.02f && fabsf(q.h - h) <= 0.02f)
            return &q;
    return nullptr;
}

// A circle mark of radius r about (x, y) as its box.
const kivtest::DrawnQuad* circle_at(const std::vector<kivtest::DrawnQuad>& quads, float x, float y, float r) {
    return quad_at(quads, x - r, y - r, 2 * r, 2 * r);
}

// Marks are identified by size alone: three circles share one centre, and the radius tells halo,
// marker and centre dot apart. That is why the radii differ by much more than the 0.02 px
// tolerance of quad_at.
TEST(TimelineDraw, KeyMarksShowTheirStateInHaloMarkerAndCentre) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_color surface = kivtest::slot(ctx, KIV_PAL_SURFACE), fg = kivtest::slot(ctx, KIV_PAL_FOREGROUND);
    const kiv_color series = kivtest::slot(ctx, KIV_PAL_SERIES_3), accent = kiv_kit_accent_or_foreground(ctx);
    struct Case {
        const char* name;
        uint8_t flags;
        float halo, marker; // radii of the circle shape: 0.9 x the half size
        kiv_color marker_color;
        bool centre;
    };
    // The radii are 0.9 times the half sizes: 5.85 and 4.5 come from 6.5 and 5, and the selected
    // 6.75 and 5.4 from 7.5 and 6. Hiding the track changes the marker's alpha but neither the
    // sizes nor the halo.
    const Case cases[] = {
        {"unselected", 0, 5.85f, 4.5f, series, false},
        {"hovered", KIV_TIMELINE_MARK_HOVERED, 5.85f, 4.5f, kiv_color_mix(series, fg, 0.25f), false},
        {"on a hidden track", KIV_TIMELINE_MARK_HIDDEN, 5.85f, 4.5f, kiv_color_scale_alpha(series, 0.45f), false},
        {"selected", KIV_TIMELINE_MARK_SELECTED, 6.75f, 5.4f, accent, true},
        {"selected on a hidden track", KIV_TIMELINE_MARK_SELECTED | KIV_TIMELINE_MARK_HIDDEN, 6.75f, 5.4f,
         kiv_color_scale_alpha(accent, 0.45f), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Record rec;
        rec.keys.push_back(kiv_timeline_key_draw{1.0f, 0, KIV_TIMELINE_SHAPE_CIRCLE, k.flags, 2});
        const auto quads = draw(ui, rec);
        const kivtest::DrawnQuad* halo = circle_at(quads, x_at(1), kRowMiddle, k.halo);
        const kivtest::DrawnQuad* marker = circle_at(quads, x_at(1), kRowMiddle, k.marker);
        // The centre dot has a half size of 1.8, so a radius of 1.62. The lookup runs for
        // unselected marks too, where it has to come back null.
        const kivtest::DrawnQuad* centre = circle_at(quads, x_at(1), kRowMiddle, 0.9f * 1.8f);
        // The assertions guard the dereferences below. A failing one leaves the whole test, so the
        // remaining cases do not run.
        ASSERT_NE(halo, nullptr);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(halo->color, surface);
        EXPECT_EQ(marker->color, k.marker_color);
        // Later vertices are painted over earlier ones, so comparing the first vertex of both
        // quads compares their stacking.
        EXPECT_LT(halo->first_vertex, marker->first_vertex) << "the halo lies under the marker";
        EXPECT_EQ(centre != nullptr, k.centre);
        if (centre) {
            EXPECT_EQ(centre->color, surface);
        }
    }
}

// The selected key is put in the array before the summary mark, the reverse of the expected
// drawing order. The order check therefore fails if marks are simply drawn as they are listed.
TEST(TimelineDraw, SummaryMarksAreSmallMutedDotsUnderTheKeys) {
    kivtest::Ui ui;
    Record rec;
    rec.keys.push_back(kiv_timeline_key_draw{2.0f, 0, KIV_TIMELINE_SHAPE_CIRCLE, KIV_TIMELINE_MARK_SELECTED, 0});
    // The record asks for a diamond, yet the mark is looked up as a circle of radius 2: a summary
    // mark does not take the shape of its record.
    rec.keys.push_back(kiv_timeline_key_draw{3.0f, 0, KIV_TIMELINE_SHAPE_DIAMOND, KIV_TIMELINE_MARK_SUMMARY, 0});
    const auto quads = draw(ui, rec);
    const kivtest::DrawnQuad* dot = circle_at(quads, x_at(3), kRowMiddle, 2.0f);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->color, kiv_color_scale_alpha(kivtest::slot(ui.ctx(), KIV_PAL_TEXT_MUTED), 0.75f));
    const kivtest::DrawnQuad* key = circle_at(quads, x_at(2), kRowMiddle, 6.75f);
    ASSERT_NE(key, nullptr);
    EXPECT_LT(dot->first_vertex, key->first_vertex) << "summary marks are drawn first";
    // 5.85 is the halo radius of an unselected key, the one this mark would get if it were drawn
    // as an ordinary key.
    EXPECT_EQ(circle_at(quads, x_at(3), kRowMiddle, 5.85f), nullptr) << "no halo round a summary mark";
}

TEST(TimelineDraw, ClipsAreCutAtTheBodyEndsAndShowGripsAndLabelsOnlyWithRoom) {
    struct Case {
        const char* name;
        float start, end;
        uint8_t flags;
        const char* label;
        float x0, x1; // the drawn box
        bool grips, text;
    };
    // Unclipped, time -1 would lie at x = 94 and time 9 at 1094; the boxes stop at 176 and 794
    // instead. The label needs 20 px after 16 px are taken off the width: 1.35 s ends at 329, 35
    // px wide with 19 left, while 1.36 s gives 36 px and just enough.
    const Case cases[] = {
        {"inside the view", 1.0f, 3.0f, KIV_TIMELINE_CLIP_LEFT_GRIP | KIV_TIMELINE_CLIP_RIGHT_GRIP, "Intro", 294, 494,
         true, true},
        {"starting left of the view: 8 px before the body", -1.0f, 3.0f, 0, nullptr, 176, 494, false, false},
        {"ending right of the view: 6 px before the body's end", 4.0f, 9.0f, 0, nullptr, 594, 794, false, false},
        {"narrower than 8 px: no grips", 1.0f, 1.07f, KIV_TIMELINE_CLIP_LEFT_GRIP | KIV_TIMELINE_CLIP_RIGHT_GRIP,
         nullptr, 294, 301, false, false},
        {"19 px of label room: no label", 1.0f, 1.35f, 0, "Intro", 294, 329, false, false},
        {"20 px of label room: the label", 1.0f, 1.36f, 0, "Intro", 294, 330, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kivtest::Ui ui;
        Record rec;
        kiv_timeline_clip_draw c{};
        c.start = k.start;
        c.end = k.end;
        c.flags = k.flags;
        c.label = k.label;
        // The length is fixed at the five bytes of "Intro", the one label the cases use; another
        // label in the table would need its own length here.
        c.label_length = k.label ? 5 : 0;
        rec.clips.push_back(c);
        const auto quads = draw(ui, rec);
        const float w = k.x1 - k.x0, ch = 19.0f;
        // Row 0 starts at y = 29, so a clip box begins 3 px below the row's top and, being 19 px
        // high, ends at 51, 4 px above its bottom.
        const kivtest::DrawnQuad* box = quad_at(quads, k.x0, 32, w, ch);
        ASSERT_NE(box, nullptr);
        // The radius is 6 px unless half the shorter side is less: the 7 px wide clip gets 3.5,
        // while for the wider ones half the height is 9.5 and the 6 stands.
        EXPECT_FLOAT_EQ(box->radii[0], fminf(6.0f, 0.5f * fminf(ch, w)));
        // A grip is 2 px wide and 11 px high, inset 2.5 px from its edge. On the right that puts
        // its left side at w - 4.5, so both grips are the same distance from their edges.
        EXPECT_EQ(quad_at(quads, k.x0 + 2.5f, 36, 2, ch - 8) != nullptr, k.grips);
        EXPECT_EQ(quad_at(quads, k.x0 + w - 4.5f, 36, 2, ch - 8) != nullptr, k.grips);
        // A glyph counts as label text when its top left corner is inside the clip box, which
        // keeps out text drawn in the ruler or elsewhere in the header.
        bool text = false;
        for (const kivtest::DrawnQuad& q : quads)
            text |= q.mode == KIV_VERTEX_MODE_GLYPH && q.x >= k.x0 && q.x < k.x1 && q.y >= 32 && q.y < 32 + ch;
        EXPECT_EQ(text, k.text);
    }
}

// Accent 0 is the neutral one: it must resolve to the foreground slot, while accent 1 uses the
// accent slot. Playhead and selected clip are checked together because both have to follow the
// same choice.
TEST(TimelineDraw, TheNeutralAccentDrawsThePlayheadAndSelectionInTheForeground) {
    struct Case {
        int32_t accent;
        int32_t slot;
    };
    for (const Case k : {Case{0, KIV_PAL_FOREGROUND}, Case{1, KIV_PAL_ACCENT}}) {
        SCOPED_TRACE(k.accent);
        kivtest::Ui ui;
        kiv_theme_set_accent(ui.ctx(), k.accent);
        Record rec;
        kiv_timeline_clip_draw c{};
        c.start = 1;
        c.end = 2;
        c.flags = KIV_TIMELINE_MARK_SELECTED;
        rec.clips.push_back(c);
        const auto quads = draw(ui, rec);
        // The colour is read from the context after the accent is set, so it is the slot's value
        // under that accent.
        const kiv_color want = kivtest::slot(ui.ctx(), k.slot);
        // The record's time of 4 s is x = 594; the playhead starts half a pixel left of it, is 1.5
        // px wide and runs from the first row's top at 29 to 299.
        const kivtest::DrawnQuad* line = quad_at(quads, x_at(4) - 0.5f, 29, 1.5f, 270);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->color, want);
        const kivtest::DrawnQuad* clip = quad_at(quads, x_at(1), 32, 100, 19);
        ASSERT_NE(clip, nullptr);
        // Selection shows in the border colour of the clip, so the border and not the fill is
        // compared.
        EXPECT_EQ(clip->border, want);
    }
}

TEST(TimelineDraw, RulesEndOnThePanelsRoundedCorner) {
    // With an inner radius of 11 the corner arcs are centred at y = 288, and at x = 12 on the left
    // and 788 on the right. A rule d px outside such a centre ends at 288 + sqrt(121 - d * d): 9
    // px gives about 294.3, 4 px about 298.2.
    const kiv_rect panel = {0, 0, 800, 300};
    struct Case {
        const char* name;
        float x, width;
        // The y at which the rule stops. The side facing the corner decides: the left edge at x =
        // 3 is 9 px from 12, and at the right the far edge, 790.5 + 1.5 = 792, is 4 px past 788.
        // At x = 0.5 the distance of 11.5 exceeds the radius, so the rule ends at 288.
        float end;
    };
    // Radius 12: the inner radius is 11, the inner bottom 299.
    const Case cases[] = {
        {"clear of the corners", 400, 1, 299},
        {"9 px into the left corner", 3, 1, 288 + sqrtf(121 - 81)},
        {"past the whole left corner", 0.5f, 1, 288},
        {"4 px into the right corner", 788 + 4 - 1.5f, 1.5f, 288 + sqrtf(121 - 16)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kivtest::Ui ui;
        const auto quads = drawcallback::drawn(
            ui, [&](kiv_ctx* c) { kiv_timeline_draw_rule(c, panel, 12, k.x, 29, k.width, 0xFF112233u); });
        ASSERT_NE(quad_at(quads, k.x, 29, k.width, k.end - 29), nullptr);
    }
}

// A band is first cut at the inner bottom, y = 299, and only then gets its radii, so a corner is
// rounded where the cut band really reaches the panel's corner. The top corners stay square in the
// drawn cases.
TEST(TimelineDraw, BandsRoundOnlyTheCornersTheyShareWithThePanel) {
    const kiv_rect panel = {0, 0, 800, 300};
    struct Case {
        const char* name;
        kiv_rect band;
        kiv_color color;
        bool drawn;
        float h, bottom_right, bottom_left;
    };
    // From y = 270 a 40 px band would end at 310 and is cut to 29 px. From 292 only 7 px are left,
    // less than the inner radius of 11, and the band stays square. A colour with zero alpha is
    // skipped unless it is a token naming an existing palette slot, which is looked up instead.
    const Case cases[] = {
        {"the full width at the bottom, cut to the inner edge", {1, 270, 798, 40}, 0xFF445566u, true, 29, 11, 11},
        {"the header at the bottom", {1, 270, 183, 40}, 0xFF445566u, true, 29, 0, 11},
        {"the loop shading at the right", {600, 0, 199, 299}, 0xFF445566u, true, 299, 11, 0},
        {"inside the body", {300, 280, 100, 30}, 0xFF445566u, true, 19, 0, 0},
        {"lower than the corner", {1, 292, 798, 10}, 0xFF445566u, true, 7, 0, 0},
        {"a palette token", {300, 100, 100, 26}, 0x001DC500u | KIV_PAL_ACCENT_SUBTLE, true, 26, 0, 0},
        {"a token beyond the palette", {300, 100, 100, 26}, 0x001DC500u | 40u, false, 0, 0, 0},
        {"transparent", {300, 100, 100, 26}, 0x00445566u, false, 0, 0, 0},
        {"below the panel", {1, 300, 798, 10}, 0xFF445566u, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kivtest::Ui ui;
        const auto quads = drawcallback::drawn(ui, [&](kiv_ctx* c) { kiv_timeline_draw_band(c, panel, 12, k.band, k.color); });
        const kivtest::DrawnQuad* q = quad_at(quads, k.band.x, k.band.y, k.band.w, k.h);
        EXPECT_EQ(q != nullptr, k.drawn);
        // Without a quad there are no radii to read. The expectation above has already recorded
        // whether its absence was wanted.
        if (!q) continue;
        EXPECT_FLOAT_EQ(q->radii[0], 0);
        EXPECT_FLOAT_EQ(q->radii[1], 0);
        EXPECT_FLOAT_EQ(q->radii[2], k.bottom_right);
        EXPECT_FLOAT_EQ(q->radii[3], k.bottom_left);
    }
}

// Each shape fills a different share of the half size given: the square 0.84 of it, the circle
// 0.9, while the diamond's points reach the full half size.
TEST(TimelineDraw, KeyShapes) {
    kivtest::Ui ui;
    const kiv_color color = 0xFF203040u;
    const auto square = drawcallback::drawn(
        ui, [&](kiv_ctx* c) { kiv_timeline_draw_key_shape(c, 100, 100, 5, KIV_TIMELINE_SHAPE_SQUARE, color); });
    // 0.84 x 5 = 4.2 px to each side. Its corner radius would be 0.4 x 4.2 = 1.68, more than the
    // limit, so 1.5 applies.
    const kivtest::DrawnQuad* q = quad_at(square, 100 - 4.2f, 100 - 4.2f, 8.4f, 8.4f);
    ASSERT_NE(q, nullptr);
    EXPECT_FLOAT_EQ(q->radii[0], 1.5f) << "at most 1.5 px";
    const auto small = drawcallback::drawn(
        ui, [&](kiv_ctx* c) { kiv_timeline_draw_key_shape(c, 100, 100, 1.8f, KIV_TIMELINE_SHAPE_SQUARE, color); });
    // At half size 1.8 the square reaches 1.512 px out, and 0.4 of that is about 0.6 px: below the
    // limit, so the radius scales with the mark.
    q = quad_at(small, 100 - 1.512f, 100 - 1.512f, 3.024f, 3.024f);
    ASSERT_NE(q, nullptr);
    EXPECT_NEAR(q->radii[0], 0.4f * 1.512f, 1e-4f);
    const auto circle = drawcallback::drawn(
        ui, [&](kiv_ctx* c) { kiv_timeline_draw_key_shape(c, 100, 100, 5, KIV_TIMELINE_SHAPE_CIRCLE, color); });
    ASSERT_NE(circle_at(circle, 100, 100, 4.5f), nullptr);
    // 7 stands for a shape value without a drawing of its own here; it has to come out as a
    // diamond and not as nothing.
    for (int32_t shape : {(int32_t)KIV_TIMELINE_SHAPE_DIAMOND, 7}) {
        SCOPED_TRACE(shape);
        const kiv_draw_data* dd = drawcallback::draw_frame(
            ui, [&](kiv_ctx* c) { kiv_timeline_draw_key_shape(c, 100, 100, 5, shape, color); });
        // The bounds start inverted and far out, so if no vertex passes the filter below the four
        // comparisons fail instead of passing by accident.
        float lo_x = 1e9f, hi_x = -1e9f, lo_y = 1e9f, hi_y = -1e9f;
        for (int32_t i = 0; i < dd->vertex_count; i++) {
            const kiv_vertex& v = dd->vertices[i];
            // Only solid vertices of exactly the shape's colour count, which leaves out anything
            // else in the frame and vertices whose colour differs, such as faded ones.
            if ((int)v.mode != KIV_VERTEX_MODE_SOLID || v.color != color) continue;
            lo_x = fminf(lo_x, v.pos[0]);
            hi_x = fmaxf(hi_x, v.pos[0]);
            lo_y = fminf(lo_y, v.pos[1]);
            hi_y = fmaxf(hi_y, v.pos[1]);
        }
        EXPECT_NEAR(lo_x, 95, 1.0f) << "a diamond through the four points 5 px out";
        EXPECT_NEAR(hi_x, 105, 1.0f);
        EXPECT_NEAR(lo_y, 95, 1.0f);
        EXPECT_NEAR(hi_y, 105, 1.0f);
    }
}

// Glyph quads of a colour inside a box.
std::vector<kivtest::DrawnQuad> glyphs_in(const std::vector<kivtest::DrawnQuad>& quads, kiv_color color, float x0,
                                          float x1, float y0, float y1) {
    // A glyph belongs to the box that holds its top left corner, with the right and bottom bounds
    // excluded. Neighbouring cells that share an edge, such as 136..158 and 158..180, therefore
    // never count the same glyph twice.
    std::vector<kivtest::DrawnQuad> out;
    for (const kivtest::DrawnQuad& q : quads)
        if (q.mode == KIV_VERTEX_MODE_GLYPH && q.color == color && q.x >= x0 && q.x < x1 && q.y >= y0 && q.y < y1)
            out.push_back(q);
    return out;
}

TEST(TimelineDraw, HeaderRowsShowTheirToggleGlyphsOnlyInTheFullHeader) {
    struct Case {
        const char* name;
        uint8_t toggles;
        uint16_t flags;
        int32_t hide_slot, lock_slot; // colour of each toggle glyph, 0 when none is drawn
        int32_t name_slot;
    };
    // The toggle glyphs appear for two reasons: the pointer is over the row's header, or the
    // toggle is on. A locked row without the pointer thus shows its lock but no eye. With toggles
    // set to 0 neither reason is enough.
    const Case cases[] = {
        {"a hidden leaf: the eye stays, the name is muted", 1, KIV_TIMELINE_ROW_HIDDEN, KIV_PAL_TEXT_SECONDARY, 0,
         KIV_PAL_TEXT_MUTED},
        {"the pointer over the row: both toggles, the lock hovered", 1,
         KIV_TIMELINE_ROW_HEADER_HOVER | KIV_TIMELINE_ROW_LOCK_HOVER, KIV_PAL_TEXT_MUTED, KIV_PAL_FOREGROUND,
         KIV_PAL_TEXT_SECONDARY},
        {"a locked current track", 1, KIV_TIMELINE_ROW_LOCKED | KIV_TIMELINE_ROW_CURRENT, 0, KIV_PAL_TEXT_SECONDARY,
         KIV_PAL_FOREGROUND},
        {"names only: no toggles", 0, KIV_TIMELINE_ROW_HIDDEN | KIV_TIMELINE_ROW_HEADER_HOVER, 0, 0,
         KIV_PAL_TEXT_MUTED},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kivtest::Ui ui;
        kiv_ctx* ctx = ui.ctx();
        Record rec;
        rec.d.toggles = k.toggles;
        rec.rows[0].name = "Position";
        rec.rows[0].name_length = 8;
        rec.rows[0].flags = k.flags;
        const auto quads = draw(ui, rec);
        // The full header is 184 px: the lock cell from x = 158, the hide cell from 136.
        for (int32_t cell = 0; cell < 2; cell++) {
            const int32_t slot = cell == 0 ? k.hide_slot : k.lock_slot;
            const float x = cell == 0 ? 136.0f : 158.0f;
            size_t drawn = 0;
            // Glyphs in any of the three text colours are added up first, so a toggle drawn in the
            // wrong colour still counts as drawn; the exact colour is checked separately below.
            for (int32_t s : {KIV_PAL_TEXT_MUTED, KIV_PAL_TEXT_SECONDARY, KIV_PAL_FOREGROUND})
                drawn += glyphs_in(quads, kivtest::slot(ctx, s), x, x + 22, 29, 55).size();
            EXPECT_EQ(drawn > 0, slot != 0) << "cell " << cell;
            if (slot) {
                EXPECT_FALSE(glyphs_in(quads, kivtest::slot(ctx, slot), x, x + 22, 29, 55).empty()) << "cell " << cell;
            }
        }
        // Six of the eight letters of "Position" are enough, so the check proves the name and its
        // colour without depending on where its last letters fall.
        EXPECT_GE(glyphs_in(quads, kivtest::slot(ctx, k.name_slot), 36, 130, 29, 55).size(), 6u) << "the name";
    }
}

TEST(TimelineDraw, ACompactHeaderShowsALeafsFirstCharacterCentred) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    Record rec;
    rec.d.track_width = 40; // the compact header
    // The first two bytes are one accented capital letter in UTF-8; the escape ends before the m
    // because m is no hexadecimal digit. Taking a single byte as the initial would split the
    // sequence.
    rec.rows[0].name = "\xc3\x89mile";
    // The length counts bytes, not characters: two for the first letter and four for the rest.
    rec.rows[0].name_length = 6;
    const auto quads = draw(ui, rec);
    const auto initial = glyphs_in(quads, kivtest::slot(ctx, KIV_PAL_TEXT_SECONDARY), 0, 40, 29, 55);
    ASSERT_EQ(initial.size(), 1u) << "one character, its whole UTF-8 sequence";
    EXPECT_NEAR(initial[0].x + initial[0].w * 0.5f, 23.0f, 1.5f);
}

} // namespace
