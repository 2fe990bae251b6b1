/*
 * Calls the shape drawing functions inside single frames and compares the finished vertices,
 * indices and commands with numbers worked out by hand. A test sets the display scale before
 * begin() if it needs one, draws between begin() and end(), and reads the kiv_draw_data that end()
 * returns. Input is in logical units and output in pixels, so expected sizes are the input times
 * the scale. Shapes come out as quads of four vertices, which is why vertices[4 * n] starts quad
 * n. The elevation tests also read or overwrite the live theme, and one test evaluates pixels
 * instead of vertex fields.
 */
#include "core/color_internal.h"
#include "support/harness.h"
#include "support/pixel_eval.h"

#include <gtest/gtest.h>
#include <math.h>

using kivtest::Harness;

namespace {

constexpr kiv_color kSlot35 = 0x001DC500u | 35; // no palette token reaches slot 35
// One radius for each corner, in logical units: at scale 2 each becomes 12 pixels before any limit
// from the box size.
const float kRadii6[4] = {6, 6, 6, 6};

kiv_rect shape_rect(float x, float y, float w, float h) { return kiv_rect{x, y, w, h}; }

// Builds an item as if layout had already placed it. Clearing the whole struct first gives the
// members not set here a known zero value instead of stack contents.
kiv_item laid_out_item(float x, float y, float w, float h, float radius) {
    kiv_item item;
    memset(&item, 0, sizeof item);
    item.x = x;
    item.y = y;
    item.w = w;
    item.h = h;
    for (float& r : item.radii) r = radius;
    return item;
}

} // namespace

// At scale 2 the rectangle becomes x 20, y 40, 60 wide and 16 high, so its centre is (50, 48) and
// its half size (30, 8). Vertex 0 is the top-left corner pushed out by the fringe: 50 - 30 - 1 =
// 19 and 48 - 8 - 1 = 39. The param field carries the border width, which is 0 for a plain fill.
TEST(DrawShapes, RectIsAModeOneBoxInPixels) {
    Harness h;
    kiv_ctx_set_display(h.ctx(), 800, 600, 2.0f);
    h.begin();
    kiv_draw_rect(h.ctx(), shape_rect(10, 20, 30, 8), kRadii6, 0xFF102030u);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 4);
    const kiv_vertex& v = dd->vertices[0];
    EXPECT_EQ(v.mode, 1.0f);
    EXPECT_EQ(v.half[0], 30.0f);
    EXPECT_EQ(v.half[1], 8.0f);
    EXPECT_EQ(v.radii[0], 8.0f); // 12 limited to the smaller half size
    EXPECT_EQ(v.param, 0.0f);
    EXPECT_EQ(v.pos[0], 19.0f); // centre 50, half 30, fringe 1
    EXPECT_EQ(v.pos[1], 39.0f);
    EXPECT_EQ(v.color, 0xFF102030u);
    EXPECT_EQ(v.border_color, 0u);
}

// Each call fails at least one condition for drawing: a visible colour, a positive size, a texture
// or enough strength. They share one frame, so a stray quad from any of them breaks the final
// counts.
TEST(DrawShapes, NothingToDraw) {
    Harness h;
    h.begin();
    kiv_draw_rect(h.ctx(), shape_rect(0, 0, 10, 10), nullptr, kSlot35);
    kiv_draw_rect(h.ctx(), shape_rect(0, 0, 10, 10), nullptr, 0x00FFFFFFu);
    kiv_draw_rect(h.ctx(), shape_rect(0, 0, 0, 10), nullptr, 0xFFFFFFFFu);
    kiv_draw_rect(h.ctx(), shape_rect(0, 0, 10, -1), nullptr, 0xFFFFFFFFu);
    kiv_draw_rect_border(h.ctx(), shape_rect(0, 0, 0, 10), nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu, 1);
    // The border colour is opaque, but a width of 0 means no border. The one-pixel minimum for
    // thin borders must not turn this 0 into 1.
    kiv_draw_rect_border(h.ctx(), shape_rect(0, 0, 10, 10), nullptr, 0, 0xFFFFFFFFu, 0);
    kiv_draw_rect_vgradient(h.ctx(), shape_rect(0, 0, 10, 0), nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // The half size of 8 plus a spread of -10 leaves -2.
    kiv_draw_shadow(h.ctx(), shape_rect(0, 0, 16, 16), nullptr, 4, -10, 0, 0, 0xFF000000u); // spread eats it
    kiv_draw_shadow(h.ctx(), shape_rect(0, 0, 16, 16), nullptr, 4, 0, 0, 0, 0x00000000u);
    // Texture 0 means no image. The next call has a texture but no width.
    kiv_draw_image(h.ctx(), 0, shape_rect(0, 0, 10, 10), 0, 0, 1, 1, nullptr, 0);
    kiv_draw_image(h.ctx(), 5, shape_rect(0, 0, 0, 10), 0, 0, 1, 1, nullptr, 0);
    // A rectangle 3 wide is too small for a rim, and one 1.5 high is too small for a sheen.
    kiv_draw_rim_highlight(h.ctx(), shape_rect(0, 0, 3, 100), nullptr, 1);
    kiv_draw_rim_highlight(h.ctx(), shape_rect(0, 0, 100, 100), nullptr, 0);
    // Each of the ten passes would get (int)(255 * 0.01 / 10 + 0.5) = (int)0.755 = 0.
    kiv_draw_rim_highlight(h.ctx(), shape_rect(0, 0, 100, 100), nullptr, 0.01f); // alpha byte 0
    kiv_draw_sheen(h.ctx(), shape_rect(0, 0, 100, 1.5f), nullptr, 1);
    kiv_draw_focus_ring(h.ctx(), shape_rect(0, 0, 100, 30), kRadii6, 0.01f);
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(dd->vertex_count, 0);
    EXPECT_EQ(dd->index_count, 0);
}

// A fill that does not resolve becomes colour 0 and the quad is still emitted for its border. The
// same colour given to kiv_draw_rect drops the whole shape.
TEST(DrawShapes, BorderWithAnInvalidFillDrawsTheBorderAlone) {
    Harness h;
    h.begin();
    kiv_draw_rect_border(h.ctx(), shape_rect(0, 0, 20, 20), nullptr, kSlot35, 0xFF0000FFu, 2);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 4);
    EXPECT_EQ(dd->vertices[0].color, 0u);
    EXPECT_EQ(dd->vertices[0].border_color, 0xFF0000FFu);
    EXPECT_EQ(dd->vertices[0].param, 2.0f);
}

// The width is scaled first and then raised to one pixel: 0.5 at scale 1.5 is 0.75, so 1 is
// expected, while 3 at scale 2 stays 6. The three calls give three quads, and the hairline takes
// no width because it is one logical unit wide.
TEST(DrawShapes, BorderWidthIsAtLeastOnePixel) {
    struct Case {
        float scale, width, want;
    } const cases[] = {{1, 0.3f, 1}, {2, 1, 2}, {1.5f, 0.5f, 1}, {2, 3, 6}};
    for (const Case& c : cases) {
        Harness h;
        kiv_ctx_set_display(h.ctx(), 800, 600, c.scale);
        h.begin();
        kiv_draw_rect_border(h.ctx(), shape_rect(0, 0, 20, 20), nullptr, 0xFFFFFFFFu, 0xFF000000u, c.width);
        kiv_draw_rect_stroke(h.ctx(), shape_rect(0, 0, 20, 20), nullptr, 0, 0xFF000000u, c.width);
        kiv_draw_rect_hairline(h.ctx(), shape_rect(0, 0, 20, 20), nullptr, 0, 0xFF000000u);
        const kiv_draw_data* dd = h.end();
        ASSERT_EQ(dd->vertex_count, 12);
        EXPECT_EQ(dd->vertices[0].param, c.want) << c.scale << " " << c.width;
        EXPECT_EQ(dd->vertices[4].param, c.want);
        EXPECT_EQ(dd->vertices[8].param, fmaxf(c.scale, 1.0f));
    }
}

// Vertices run clockwise from the top left, so 0 and 1 take the top colour and 2 and 3 the bottom
// one. The shape may be skipped only when there is nothing to see at either end.
TEST(DrawShapes, VerticalGradientColoursTheCorners) {
    Harness h;
    h.begin();
    kiv_draw_rect_vgradient(h.ctx(), shape_rect(0, 0, 20, 20), nullptr, 0x00000000u, 0xFF0000FFu);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 4); // a transparent top colour still draws
    const kiv_color want[4] = {0, 0, 0xFF0000FFu, 0xFF0000FFu};
    for (int i = 0; i < 4; i++) EXPECT_EQ(dd->vertices[i].color, want[i]);
}

// Sigma is half the blur with a floor of 0.5, and the scale is applied after the floor, so blur 0
// at scale 2 gives 1. The box centre (120, 110) moves by the offset (3, 5) to (123, 115). In the
// last case the half width is (20 - 2) * 2 = 36 and sigma 8, which puts the left edge at 246 - 36
// - 24 = 186.
TEST(DrawShapes, ShadowGeometry) {
    struct Case {
        float scale, blur, spread, sigma;
    } const cases[] = {{1, 0, 0, 0.5f}, {2, 0, 0, 1.0f}, {1, 8, 2, 4.0f}, {2, 8, -2, 8.0f}};
    for (const Case& c : cases) {
        Harness h;
        kiv_ctx_set_display(h.ctx(), 800, 600, c.scale);
        h.begin();
        kiv_draw_shadow(h.ctx(), shape_rect(100, 100, 40, 20), kRadii6, c.blur, c.spread, 3, 5, 0x40000000u);
        const kiv_draw_data* dd = h.end();
        ASSERT_EQ(dd->vertex_count, 4);
        const kiv_vertex& v = dd->vertices[0];
        const float s = c.scale;
        EXPECT_EQ(v.mode, 2.0f);
        EXPECT_EQ(v.param, c.sigma);
        EXPECT_EQ(v.half[0], (20 + c.spread) * s);
        EXPECT_EQ(v.half[1], (10 + c.spread) * s);
        EXPECT_EQ(v.radii[2], (6 + c.spread) * s);
        // The quad reaches three sigma past the box, which moved by the offset.
        EXPECT_FLOAT_EQ(v.pos[0], 123 * s - v.half[0] - 3 * c.sigma);
        EXPECT_FLOAT_EQ(v.pos[1], 115 * s - v.half[1] - 3 * c.sigma);
        EXPECT_EQ(v.color, 0x40000000u);
    }
}

// The four numbers after the rectangle are a uv origin and a uv size, so 0.5 and 0.5 span u from
// 0.5 to 1. Tint 0 and a tint that does not resolve both mean plain white, unlike the fill of a
// rectangle, where they mean nothing to draw.
TEST(DrawShapes, ImageTintAndUv) {
    Harness h;
    h.begin();
    kiv_draw_image(h.ctx(), 7, shape_rect(10, 10, 20, 20), 0.5f, 0, 0.5f, 1, kRadii6, 0);
    kiv_draw_image(h.ctx(), 7, shape_rect(10, 10, 20, 20), 0, 0, 1, 1, nullptr, kSlot35);
    kiv_draw_image(h.ctx(), 7, shape_rect(10, 10, 20, 20), 0, 0, 1, 1, nullptr, 0x80FF0000u);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 12);
    // Three images with the same texture and clip must share one command.
    ASSERT_EQ(dd->command_count, 1);
    EXPECT_EQ(dd->commands[0].texture, 7u);
    EXPECT_EQ(dd->vertices[0].mode, 3.0f);
    EXPECT_EQ(dd->vertices[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(dd->vertices[0].border_color, 0xFFFFFFFFu);
    EXPECT_EQ(dd->vertices[4].color, 0xFFFFFFFFu);
    EXPECT_EQ(dd->vertices[8].color, 0x80FF0000u);
    EXPECT_EQ(dd->vertices[0].radii[0], 6.0f);
    // The image edge (not the fringe) spans u 0.5 .. 1.
    EXPECT_FLOAT_EQ(dd->vertices[0].uv[0], 0.5f - 0.5f / 20.0f);
    EXPECT_FLOAT_EQ(dd->vertices[2].uv[0], 1.0f + 0.5f / 20.0f);
}

// The rim is built from ten passes that differ in their clip height. They all start at 99, one
// pixel above the rectangle, and the tallest covers 60 pixels plus that one. Rows near the top lie
// inside more passes, so the highlight is strongest there and fades downwards.
TEST(DrawShapes, RimHighlightCoversATopBand) {
    Harness h;
    h.begin();
    kiv_draw_rim_highlight(h.ctx(), shape_rect(100, 100, 100, 300), nullptr, 1);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->command_count, 10);
    float band = 0;
    for (int i = 0; i < dd->command_count; i++) {
        EXPECT_EQ(dd->commands[i].clip[1], 99.0f);
        band = fmaxf(band, dd->commands[i].clip[3]);
    }
    EXPECT_EQ(band, 61.0f);
    EXPECT_EQ(dd->commands[0].clip[3], 7.0f); // 60 / 10 + 1
    // Each pass: a white ring of alpha (int)(255 / 10 + 0.5) = 26, transparent fill.
    EXPECT_EQ(dd->vertices[0].border_color, 0x1AFFFFFFu);
    EXPECT_EQ(dd->vertices[0].color, 0u);
    EXPECT_EQ(dd->vertices[0].param, 1.0f);
}

// The sheen works like the rim with eight passes, and the last one reaches furthest: 42 pixels
// plus one for the fringe.
TEST(DrawShapes, SheenPasses) {
    Harness h;
    h.begin();
    kiv_draw_sheen(h.ctx(), shape_rect(10, 10, 100, 100), nullptr, 1);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->command_count, 8);
    EXPECT_EQ(dd->commands[7].clip[3], 43.0f); // 0.42 * 100 + 1
    EXPECT_EQ(dd->vertices[0].border_color, 0x05FFFFFFu);
}

// A null argument means strength 1. Each call emits eight passes of four vertices, so vertex 32 is
// the first one of the half-strength call.
TEST(DrawShapes, SheenItemCallbackDefaultsToFullStrength) {
    Harness h;
    h.begin();
    const kiv_item item = laid_out_item(0, 0, 50, 20, 0);
    kiv_item_sheen_draw(h.ctx(), &item, nullptr);
    float half = 0.5f;
    kiv_item_sheen_draw(h.ctx(), &item, &half);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 64);
    EXPECT_EQ(dd->vertices[0].border_color, 0x05FFFFFFu);
    EXPECT_EQ(dd->vertices[32].border_color, 0x03FFFFFFu);
}

// The 0.5 in the transform is an opacity, which must fade fill, border and shadow alike. Full
// alpha gives 255 * 0.5 = 127.5, rounded to 128 or 0x80.
TEST(DrawShapes, OpacityReachesEveryShape) {
    Harness h;
    h.begin();
    kiv_draw_push_transform(h.ctx(), 1, 0, 0, 0.5f, 0, 0);
    kiv_draw_rect_border(h.ctx(), shape_rect(0, 0, 20, 20), nullptr, 0xFF0000FFu, 0xFFFFFFFFu, 1);
    kiv_draw_shadow(h.ctx(), shape_rect(0, 0, 20, 20), nullptr, 4, 0, 0, 0, 0xFF000000u);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 8);
    EXPECT_EQ(dd->vertices[0].color, 0x800000FFu);
    EXPECT_EQ(dd->vertices[0].border_color, 0x80FFFFFFu);
    EXPECT_EQ(dd->vertices[4].color, 0x80000000u);
}

// Pixels are sampled at their centres. Pixel 10 is half a pixel inside the left edge and fully
// covered, while pixel 9 is half a pixel outside and empty, so the fringe must not blur a shape
// that sits on whole pixels.
TEST(DrawShapes, FilledRectPixelsMatchTheRectangle) {
    Harness h;
    h.begin();
    kiv_draw_rect(h.ctx(), shape_rect(10, 10, 20, 10), nullptr, 0xFFFFFFFFu);
    const kiv_draw_data* dd = h.end();
    for (int x = 8; x < 32; x++) {
        const float a = kivtest::eval_frame(dd, x, 15, nullptr, kivtest::Rgba{0, 0, 0, 0}).a;
        EXPECT_EQ(a, (x >= 10 && x < 30) ? 1.0f : 0.0f) << x;
    }
}

// The ring grows the button by 3 on each side, which turns 100 x 30 into 106 x 36 and radius 6
// into 9. Vertex 0 then lies at 10 - 3 - 1 = 6.
TEST(DrawShapes, FocusRingAroundAButton) {
    Harness h;
    h.begin();
    kiv_draw_focus_ring(h.ctx(), shape_rect(10, 10, 100, 30), kRadii6, 0.5f);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 4);
    const kiv_vertex& v = dd->vertices[0];
    const kiv_color slot = kiv_color_resolve(h.ctx(), KIV_COLOR_TOKEN(28));
    // With a clear theme colour the alpha comparison below would prove nothing.
    ASSERT_NE(slot >> 24, 0u);
    EXPECT_EQ(v.border_color, (slot & 0xFFFFFFu) | ((uint32_t)((float)(slot >> 24) * 0.5f + 0.5f) << 24));
    EXPECT_EQ(v.color, 0u);
    EXPECT_EQ(v.half[0], 53.0f); // 106 x 36
    EXPECT_EQ(v.half[1], 18.0f);
    EXPECT_EQ(v.radii[0], 9.0f);
    EXPECT_EQ(v.param, 2.0f);
    EXPECT_EQ(v.pos[0], 6.0f); // ring edge 7, fringe 1
}

// A null strength draws nothing here, the opposite of the sheen callback, so four vertices in all
// are expected. The radius is (4 + 3) * 2 = 14 and the stroke 2 * 2 = 4.
TEST(DrawShapes, FocusRingItemCallbackUsesTheItemRectangle) {
    Harness h;
    kiv_ctx_set_display(h.ctx(), 800, 600, 2);
    h.begin();
    const kiv_item item = laid_out_item(20, 20, 40, 20, 4);
    float strength = 1;
    kiv_item_focus_ring_draw(h.ctx(), &item, &strength);
    kiv_item_focus_ring_draw(h.ctx(), &item, nullptr);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 4);
    EXPECT_EQ(dd->vertices[0].half[0], 46.0f); // (40 + 6) * 2 / 2
    EXPECT_EQ(dd->vertices[0].radii[0], 14.0f);
    EXPECT_EQ(dd->vertices[0].param, 4.0f);
}

// Expected values come from the live theme, so the test keeps working when the style's numbers
// change. The last round passes level 9, which must be clamped to level 3.
TEST(DrawShapes, ElevationDrawsTheStyleLayersOuterFirst) {
    for (int32_t level = 1; level <= 4; level++) {
        Harness h;
        h.begin();
        const kiv_shadow_layer* layers = h.ctx()->theme.live.elevation[(level > 3 ? 3 : level) - 1];
        kiv_draw_elevation(h.ctx(), shape_rect(100, 100, 60, 40), kRadii6, level == 4 ? 9 : level, 0.8f);
        const kiv_draw_data* dd = h.end();
        int32_t quad = 0;
        // Layer 1 is the outer one and goes first, so that layer 0 is painted over it.
        for (int i = 1; i >= 0; i--) {
            const kiv_shadow_layer& l = layers[i];
            // This alpha is truncated, not rounded as in the rim and the focus ring.
            const int32_t a = (int32_t)(l.alpha * 255.0f * 0.8f);
            // A skipped layer emits no quad, so the quad counter must not advance for it.
            if (!(l.alpha > 0) || a == 0) continue;
            ASSERT_LT(4 * quad, dd->vertex_count) << level;
            const kiv_vertex& v = dd->vertices[4 * quad];
            EXPECT_EQ(v.mode, 2.0f);
            EXPECT_EQ(v.color, (uint32_t)a << 24) << level << " layer " << i;
            EXPECT_EQ(v.half[0], 30.0f + l.spread);
            EXPECT_EQ(v.param, fmaxf(0.5f, l.blur / 2));
            // Position minus local offset gives the quad's centre, and the box centre is 100 + 40
            // / 2 = 120.
            EXPECT_FLOAT_EQ(v.pos[1] - v.local[1], 120.0f + l.offset_y);
            quad++;
        }
        EXPECT_GT(quad, 0) << level;
        EXPECT_EQ(dd->vertex_count, 4 * quad) << level;
    }
}

TEST(DrawShapes, ElevationNoneOrNoStrengthDrawsNothing) {
    Harness h;
    h.begin();
    kiv_draw_elevation(h.ctx(), shape_rect(100, 100, 60, 40), kRadii6, 0, 1);
    kiv_draw_elevation(h.ctx(), shape_rect(100, 100, 60, 40), kRadii6, 2, 0);
    kiv_draw_elevation(h.ctx(), shape_rect(100, 100, 60, 40), kRadii6, 2, -1);
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(dd->vertex_count, 0);
}

// 0.6 * 255 * 2 = 306 does not fit in the alpha byte and must stop at 255.
TEST(DrawShapes, ElevationAlphaSaturatesAboveFullStrength) {
    Harness h;
    h.begin();
    // Index 1 holds the layers of level 2. The second layer is cleared so that a single quad
    // remains.
    kiv_shadow_layer* l = h.ctx()->theme.live.elevation[1];
    l[0] = kiv_shadow_layer{2, 4, 0, 0.6f};
    l[1] = kiv_shadow_layer{0, 0, 0, 0};
    kiv_draw_elevation(h.ctx(), shape_rect(100, 100, 60, 40), nullptr, 2, 2.0f); // 306 would wrap to 50
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 4);
    EXPECT_EQ(dd->vertices[0].color, 0xFF000000u);
}
