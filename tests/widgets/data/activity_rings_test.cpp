// Activity rings: the rings' radii and how many fit, the hit test (the highest index
// where two bands meet, nothing in the middle), arcs with their caps, a lap with its
// shadowed end, the centre text, the legend and how it shrinks the rings.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <vector>

namespace {

constexpr float kRingsPi = 3.14159265f;

// Distinct opaque colours, one per ring.
constexpr kiv_color kRingColors[] = {0xFF2030E0u, 0xFF20C040u, 0xFFE04020u, 0xFFC020C0u, 0xFF20C0C0u,
                                     0xFF808000u, 0xFF004080u, 0xFF408000u, 0xFF800040u};

// Takes nine values at most, since each one needs its own entry in kRingColors.
std::vector<kiv_chart_item> rings_of(const std::vector<float>& values) {
    std::vector<kiv_chart_item> items;
    for (size_t i = 0; i < values.size(); i++) items.push_back(kiv_chart_item{"Ring", values[i], kRingColors[i]});
    return items;
}

// Draws one rings widget under the id "rings" and keeps the frame's draw data, so a test can check
// the returned index, the widget's own data and the vertices of the same frame. last_draw belongs
// to the latest run and is null before the first. As ctx is initialised from ui, ui has to be
// declared first.
class Rings : public testing::Test {
protected:
    // One frame of the rings alone in a column (or in a fixed-width row); the result.
    int32_t run(const std::vector<kiv_chart_item>& items, const kiv_activity_rings_options& o, float row = 0.0f) {
        // Starts at -1, the same value the widget returns when no ring was clicked.
        int32_t result = -1;
        last_draw = ui.frame([&] {
            // The row gives the widget a fixed width to fit into. Its pop below has to stay under
            // the same condition, or the box stack goes out of balance.
            if (row > 0.0f) kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .width = kiv_fixed(row)});
            result = kiv_activity_rings(ctx, "rings", items.data(), (int32_t)items.size(), &o);
            if (row > 0.0f) kiv_item_parent_pop(ctx);
        });
        return result;
    }
    uint32_t id() { return kiv_id_hash(ctx, "rings"); }
    // The data hangs on the item of the latest frame, so fetch it again after each run. It is null
    // when the widget has no item.
    const kiv_activity_rings_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_activity_rings_data*)it->draw_data : nullptr;
    }
    // With a legend the rings sit at the widget's left edge, otherwise in the middle of its width.
    // They start at its top in both cases.
    kiv_vec2 centre(bool legend) {
        const kiv_rect r = kiv_state_rect(ctx, id());
        const float outer = data()->diameter * 0.5f;
        return kiv_vec2{legend ? r.x + outer : r.x + r.w * 0.5f, r.y + outer};
    }
    // The nearest and farthest solid vertex of a colour from a point: an arc's band.
    bool band(kiv_color color, kiv_vec2 c, float* lo, float* hi) {
        *lo = 1e9f, *hi = 0.0f;
        for (int32_t i = 0; i < last_draw->vertex_count; i++) {
            const kiv_vertex& v = last_draw->vertices[i];
            if (v.mode != (float)KIV_VERTEX_MODE_SOLID || v.color != color) continue;
            const float d = hypotf(v.pos[0] - c.x, v.pos[1] - c.y);
            *lo = fminf(*lo, d), *hi = fmaxf(*hi, d);
        }
        // hi leaves 0 as soon as a vertex of the colour is found. When none is, lo is still 1e9
        // and neither bound means anything.
        return *hi > 0.0f;
    }

    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    const kiv_draw_data* last_draw = nullptr;
};

TEST_F(Rings, FourRingsOfOneFiftyFitAndNoFifth) {
    kiv_activity_rings_options o{};
    const auto items = rings_of({0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    for (int f = 0; f < 2; f++) run(items, o);
    run(items, o);
    const kiv_activity_rings_data* d = data();
    EXPECT_FLOAT_EQ(d->diameter, 150.0f);
    EXPECT_FLOAT_EQ(d->thickness, 15.0f);
    const kiv_vec2 c = centre(false);
    const bool dark = kiv_theme_dark(ctx) != 0;
    // The first radius is (150 - 15) / 2 = 67.5 and each next one is 18 less, the 15 px band plus
    // a 3 px gap. A fifth would come to 13.5 - 18 = -4.5.
    const float radii[] = {67.5f, 49.5f, 31.5f, 13.5f};
    for (int32_t i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        // The track is the ring's colour at a lower alpha. As band() compares whole colours, this
        // tells the track from the arc lying over it.
        const kiv_color track = kiv_color_scale_alpha(kRingColors[i], dark ? 0.22f : 0.16f);
        float lo, hi;
        if (i == 4) {
            EXPECT_FALSE(band(track, c, &lo, &hi)) << "the fifth ring has no room";
            EXPECT_FALSE(band(kRingColors[i], c, &lo, &hi));
            continue;
        }
        ASSERT_TRUE(band(track, c, &lo, &hi));
        // The middle of the band is the ring's radius, and its width is the thickness.
        EXPECT_NEAR((lo + hi) * 0.5f, radii[i], 1.0f);
        EXPECT_NEAR(hi - lo, 15.0f, 3.0f);
    }
}

// Bands 15 px thick with 1.5 px slack either side, 18 px apart: where two meet, the
// inner one (the higher index) wins. The middle is on no ring, though an invisible
// fifth ring's band would reach it.
TEST_F(Rings, HitTable) {
    kiv_activity_rings_options o{};
    o.legend = 1;
    const auto items = rings_of({0.2f, 0.4f, 0.6f, 0.8f, 1.0f});
    for (int f = 0; f < 3; f++) run(items, o);
    const kiv_vec2 c = centre(true);
    const kiv_rect r = kiv_state_rect(ctx, id());
    // The legend begins 28 px right of the 150 px rings; 4 px more puts the pointer inside its
    // rows.
    const float legend_x = r.x + 150.0f + 28.0f + 4.0f;
    // Five rows of 26 px are centred on the rings' middle at 75 px, so the legend starts at 75 -
    // 65 = 10 px and ends at 140.
    const float legend_top = r.y + 75.0f - 13.0f * 5.0f;
    // Each band is hit up to 7.5 + 1.5 = 9 px from its radius. So 58.5 is the edge of both ring 0
    // (67.5 - 9) and ring 1 (49.5 + 9), and the point 60 px right and 60 px up, about 84.9 px out,
    // is beyond the outer limit of 76.5.
    const struct {
        const char* what;
        kiv_vec2 at;
        int32_t hit;
    } cases[] = {
        {"outer ring", {c.x, c.y - 67.5f}, 0},
        {"between rings 0 and 1: the inner wins", {c.x + 58.5f, c.y}, 1},
        {"ring 3", {c.x, c.y + 13.5f}, 3},
        {"the middle", c, -1},
        {"outside the rings", {c.x + 60.0f, c.y - 60.0f}, -1},
        {"legend row 0", {legend_x, legend_top + 2.0f}, 0},
        {"legend row 4", {legend_x, legend_top + 26.0f * 4.0f + 20.0f}, 4},
        {"below the legend", {legend_x, legend_top + 26.0f * 5.0f + 2.0f}, -1},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        ui.move(cs.at.x, cs.at.y);
        // Draws a frame with the pointer in place before the press, so the widget has seen the
        // hover when the click comes.
        run(items, o);
        ui.press();
        const int32_t pressed = run(items, o);
        ui.release();
        const int32_t released = run(items, o);
        // The click may be reported in the frame of the press or of the release; the test accepts
        // either.
        EXPECT_EQ(pressed >= 0 ? pressed : released, cs.hit);
        EXPECT_EQ(run(items, o), -1) << "reported in the click's frame only";
        const kiv_activity_rings_data* d = data();
        EXPECT_EQ(d->shown, cs.hit >= 0 ? cs.hit : d->shown);
        if (cs.hit >= 0) {
            EXPECT_STREQ(d->card.title, "Ring");
            EXPECT_STREQ(d->card.labels[0], "Progress");
            // The card's swatch is what shows which ring it describes, because all the items share
            // the name "Ring".
            EXPECT_EQ(d->card.swatches[0], kRingColors[cs.hit]);
        }
    }
}

TEST_F(Rings, QuarterArcHasRoundCapsAtTwelveAndThree) {
    kiv_activity_rings_options o{};
    const auto items = rings_of({0.25f});
    run(items, o); // the first frames snap the springs
    run(items, o);
    EXPECT_FLOAT_EQ(data()->values[0], 0.25f);
    const kiv_vec2 c = centre(false);
    // Arcs start at twelve and run clockwise, so a quarter turn ends at three. The caps are 15 px
    // boxes with a radius of 7.5, and box_at takes their top left corner, hence the 7.5 taken from
    // each centre.
    const auto quads = kivtest::drawn_quads(last_draw);
    const kivtest::DrawnQuad* start = kivtest::box_at(quads, c.x - 7.5f, c.y - 67.5f - 7.5f, 15, 15, 0.05f);
    const kivtest::DrawnQuad* end = kivtest::box_at(quads, c.x + 67.5f - 7.5f, c.y - 7.5f, 15, 15, 0.05f);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(start->color, kRingColors[0]);
    EXPECT_EQ(end->color, kRingColors[0]);
    EXPECT_FLOAT_EQ(end->radii[0], 7.5f);
    float lo, hi;
    ASSERT_TRUE(band(kRingColors[0], c, &lo, &hi));
    EXPECT_NEAR((lo + hi) * 0.5f, 67.5f, 1.0f);
}

// 1.3 turns: the whole ring, the end 0.3 of a turn past twelve with a shadow just past
// it, the last 0.6 rad drawn again over the shadow, then the end cap; no start cap.
TEST_F(Rings, LapShowsAShadowedEnd) {
    for (int32_t dark : {0, 1}) {
        SCOPED_TRACE(dark);
        kiv_ctx_options co{};
        co.dark = dark;
        // Each theme gets its own Ui, because the fixture's context was already created with the
        // default options.
        kivtest::Ui themed(&co);
        kiv_ctx* t = themed.ctx();
        kiv_activity_rings_options o{};
        const auto items = rings_of({1.3f});
        const kiv_draw_data* dd = nullptr;
        for (int f = 0; f < 2; f++)
            dd = themed.frame([&] { kiv_activity_rings(t, "rings", items.data(), 1, &o); });
        const kiv_rect r = kiv_state_rect(t, kiv_id_hash(t, "rings"));
        // The fixture's centre() reads the fixture's own context, so the centre is worked out
        // here: 75 is half of the default 150 px.
        const kiv_vec2 c = {r.x + r.w * 0.5f, r.y + 75.0f};
        // Angles count from three o'clock, so a quarter turn comes off: 1.3 turns end at 1.05
        // turns, about 6.597 rad, just past three. The shadow's centre is a quarter of the
        // thickness further along, 3.75 px or about 0.056 rad.
        const float e = 1.3f * 2.0f * kRingsPi - kRingsPi * 0.5f, a = e + 0.25f * 15.0f / 67.5f;
        const auto quads = kivtest::drawn_quads(dd);
        const auto shadows = kivtest::find_quads(quads, {.mode = KIV_VERTEX_MODE_SHADOW});
        ASSERT_EQ(shadows.size(), 1u);
        // Black with the alpha in the top byte, stronger in the dark theme.
        EXPECT_EQ(shadows[0].color, (kiv_color)((dark ? 150u : 70u) << 24));
        EXPECT_NEAR(shadows[0].x + shadows[0].w * 0.5f, c.x + 67.5f * cosf(a), 0.05f);
        EXPECT_NEAR(shadows[0].y + shadows[0].h * 0.5f, c.y + 67.5f * sinf(a), 0.05f);
        const kivtest::DrawnQuad* cap =
            kivtest::box_at(quads, c.x + 67.5f * cosf(e) - 7.5f, c.y + 67.5f * sinf(e) - 7.5f, 15, 15, 0.05f);
        ASSERT_NE(cap, nullptr);
        // Later vertices are painted over earlier ones, so the cap has to come after the shadow to
        // stay clean.
        EXPECT_GT(cap->first_vertex, shadows[0].first_vertex);
        EXPECT_EQ(kivtest::box_at(quads, c.x - 7.5f, c.y - 67.5f - 7.5f, 15, 15, 0.05f), nullptr);
        // The redrawn arc: solid vertices of the ring's colour after the shadow.
        int32_t after = 0;
        // Counting from the shadow's first vertex leaves out the full ring, which is drawn before
        // it in the same colour.
        for (int32_t i = shadows[0].first_vertex; i < dd->vertex_count; i++)
            after += dd->vertices[i].mode == (float)KIV_VERTEX_MODE_SOLID && dd->vertices[i].color == kRingColors[0];
        EXPECT_GT(after, 0);
    }
}

// The centre text is centred on the rings and moves up 7 px with a caption.
TEST_F(Rings, CentreText) {
    const auto items = rings_of({0.7f});
    // The two colours tell the texts apart: foreground for the centre text, muted for the caption.
    // Bounds of zero width mean that no glyph of that colour was drawn.
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    kiv_activity_rings_options o{};
    o.center = "70%";
    run(items, o);
    run(items, o);
    const kiv_vec2 c = centre(false);
    const kivtest::DrawnQuad alone = kivtest::glyph_bounds(kivtest::drawn_quads(last_draw), fg);
    EXPECT_NEAR(alone.x + alone.w * 0.5f, c.x, 2.0f);
    EXPECT_NEAR(alone.y + alone.h * 0.5f, c.y, 4.0f);
    EXPECT_EQ(kivtest::glyph_bounds(kivtest::drawn_quads(last_draw), muted).w, 0.0f);
    o.caption = "of goal";
    run(items, o);
    const auto quads = kivtest::drawn_quads(last_draw);
    const kivtest::DrawnQuad lifted = kivtest::glyph_bounds(quads, fg);
    // The text itself is unchanged, so the difference between the two tops is exactly the lift.
    EXPECT_NEAR(lifted.y - alone.y, -7.0f, 0.01f);
    const kivtest::DrawnQuad caption = kivtest::glyph_bounds(quads, muted);
    EXPECT_GT(caption.w, 0.0f);
    EXPECT_NEAR(caption.x + caption.w * 0.5f, c.x, 2.0f);
    EXPECT_GT(caption.y, lifted.y + lifted.h);
    // A caption without a centre text is not drawn.
    o.center = nullptr;
    run(items, o);
    EXPECT_EQ(kivtest::glyph_bounds(kivtest::drawn_quads(last_draw), muted).w, 0.0f);
}

TEST_F(Rings, ValuesAreClampedAndANinthItemIgnored) {
    kiv_activity_rings_options o{};
    // A large disc with thin bands, so that room is not what drops the ninth ring: even at 20 px
    // apart its radius would be 195 - 160 = 35.
    o.size = 400;
    o.thickness = 10;
    auto items = rings_of({0.5f, -1.0f, NAN, 7.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.9f});
    run(items, o);
    run(items, o);
    const kiv_activity_rings_data* d = data();
    ASSERT_EQ(d->count, 8);
    // Negative and NaN values are stored as 0. The 7 is kept as it is in the item, and the limit
    // of 4 applies to the value that is drawn.
    EXPECT_EQ(d->items[1].value, 0.0f);
    EXPECT_EQ(d->items[2].value, 0.0f);
    EXPECT_EQ(d->items[3].value, 7.0f);
    EXPECT_EQ(d->values[3], 4.0f) << "four laps at most";
    const kiv_vec2 c = centre(false);
    float lo, hi;
    EXPECT_TRUE(band(kRingColors[7], c, &lo, &hi));
    EXPECT_FALSE(band(kRingColors[8], c, &lo, &hi));
    EXPECT_FALSE(band(kRingColors[1], c, &lo, &hi)) << "no arc for a negative value";
    // Springs: a changed value moves from where the ring stands, outer rings faster.
    items[0].value = 1.0f;
    // Both changed values travel the same 0.5, so the shares covered after one frame can be
    // compared directly.
    items[4].value = 0.6f;
    run(items, o);
    EXPECT_GT(data()->values[0], 0.5f);
    EXPECT_LT(data()->values[0], 1.0f);
    const float outer = (data()->values[0] - 0.5f) / 0.5f, inner = (data()->values[4] - 0.1f) / 0.5f;
    EXPECT_GT(outer, inner);
}

TEST_F(Rings, LegendShrinksTheRings) {
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    // A size of 0 means the default of 150. A negative row is not a width: it asks for the
    // legend's measured width plus that many pixels.
    const struct {
        const char* what;
        const char* name;
        float size;
        float row;
        int32_t count;
    } cases[] = {
        {"room for both", "Move", 0, 400, 2},
        {"shrinks", "Exercise minutes", 0, 300, 2},
        {"shrinks to 130 (the legend's width and 130.5 px)", "Exercise minutes", 0, -130.5f, 2},
        {"not below 96", "A legend name long enough to leave no room", 0, 300, 2},
        {"size 80 never shrinks", "A legend name long enough to leave no room", 80, 300, 2},
        {"no items: 58 px of legend", "", 0, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new context for each case, so no spring or layout from the case before affects the
        // sizes.
        kivtest::Ui fresh;
        kiv_ctx* f = fresh.ctx();
        kiv_activity_rings_options o{};
        o.legend = 1;
        o.size = c.size;
        const kiv_chart_item items[] = {{c.name, 0.5f, 0}, {"Stand", 0.25f, 0}};
        // The name column is as wide as the widest name, so "Stand" sets it whenever the other
        // name is shorter. With no items it is 0.
        const float name = c.count ? fmaxf(kiv_widget_text_width(f, KIV_FONT_REGULAR, s, c.name, -1, 0),
                                           kiv_widget_text_width(f, KIV_FONT_REGULAR, s, "Stand", -1, 0))
                                   : 0.0f;
        const float pct = fmaxf(kiv_widget_text_width(f, KIV_FONT_MEDIUM, s, "50%", -1, 1),
                                kiv_widget_text_width(f, KIV_FONT_MEDIUM, s, "25%", -1, 1));
        // 58 px are fixed and stay even without items; the name and percentage columns come on
        // top.
        const float legend = name + 58.0f + (c.count ? pct : 0.0f);
        const float row = c.row > 0.0f ? c.row : legend - c.row;
        const kiv_activity_rings_data* d = nullptr;
        for (int i = 0; i < 3; i++)
            fresh.frame([&] {
                kiv_kit_box_open(f, 0, {.dir = KIV_ROW, .width = kiv_fixed(row)});
                kiv_activity_rings(f, "rings", items, c.count, &o);
                kiv_item_parent_pop(f);
                d = (const kiv_activity_rings_data*)kivtest::item_with_id(f, kiv_id_hash(f, "rings"))->draw_data;
            });
        EXPECT_FLOAT_EQ(d->name_column, name);
        const float size = c.size > 0 ? c.size : 150.0f, least = c.size > 0 ? c.size : 96.0f;
        // Shrinking takes whole pixels. With 130.5 px left, 150 does not fit, floorf gives 130,
        // and that is above the least size of 96. A size set by the caller is its own least, so 80
        // stays 80.
        const float expected = legend + size > row ? fminf(size, fmaxf(floorf(row - legend), least)) : size;
        // Pins the formula above to a known number for this case, so the test does not rest on its
        // own arithmetic alone.
        if (c.row < 0.0f) {
            EXPECT_FLOAT_EQ(expected, 130.0f);
        }
        EXPECT_FLOAT_EQ(d->diameter, expected);
        // A tenth of the diameter but at least 8 px: 130 gives 13, and 80 gives 8.
        EXPECT_FLOAT_EQ(d->thickness, fmaxf(8.0f, 0.1f * expected));
        const kiv_item* it = kivtest::item_with_id(f, kiv_id_hash(f, "rings"));
        EXPECT_FLOAT_EQ(it->h, expected);
        // The minimum width counts the rings at their least size, so a parent may squeeze the
        // widget that far and no further.
        EXPECT_FLOAT_EQ(it->min_width, legend + least);
    }
}

} // namespace
