// The software rasteriser's pixel pipeline: coverage, the rectangle fast path against
// the triangle path, blending, shading by mode, and row bands.
#include "host/internal.h"
#include "support/draw_builder.h"
#include "support/render.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>


using kivtest::BoxSpec;
using kivtest::DrawBuilder;
using kivtest::Image;

namespace {

using Renderer = kivtest::SoftRenderer;

Renderer make_renderer() { return Renderer(kiv_soft_renderer_create()); }

uint8_t channel(uint32_t px, int i) { return (uint8_t)(px >> (8 * i)); }

// Columns of row y whose pixel differs from the clear value.
std::vector<int32_t> covered_columns(const Image& img, int32_t y, uint32_t clear) {
    std::vector<int32_t> cols;
    for (int32_t x = 0; x < img.width; x++)
        if (img.pixel(x, y) != clear) cols.push_back(x);
    return cols;
}

// The same quad drawn through the triangle path: its indices no longer read as the
// quad pattern (base, base + 1, base + 2, base, base + 2, base + 3).
void break_quad_pattern(DrawBuilder& b) {
    for (size_t i = 0; i + 5 < b.indices.size(); i += 6) {
        uint32_t a = b.indices[i];
        const uint32_t tri[6] = {a + 2, a, a + 1, a + 3, a, a + 2};
        for (int k = 0; k < 6; k++) b.indices[i + k] = tri[k];
    }
}

void expect_within_one_step(const Image& a, const Image& b) {
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    int worst = 0, at = -1;
    for (size_t i = 0; i < a.rgba.size(); i++) {
        int d = abs((int)a.rgba[i] - (int)b.rgba[i]);
        if (d > worst) {
            worst = d;
            at = (int)i;
        }
    }
    EXPECT_LE(worst, 1) << "at byte " << at << " (pixel " << at / 4 % a.width << ", " << at / 4 / a.width << ")";
}

// A renderer holding the test glyph atlas.
struct GlyphAtlas {
    Renderer r = make_renderer();
    std::vector<uint8_t> pixels = kivtest::glyph_atlas_pixels();
    uint64_t atlas = kiv_soft_texture_create(r.get(), 256, 256, 1, pixels.data());
    const kiv_soft_texture* tex = kiv_soft_texture_find(r.get(), atlas);
};

// `all` drawn as one band against `under` with the quads of `all` from vertex `first`
// on drawn over it one at a time, cut at x = clip_right: both pixel orders must give
// the same bytes.
void expect_band_equals_quads_one_by_one(kiv_soft_renderer* r, const kiv_soft_texture* tex, DrawBuilder& all,
                                         DrawBuilder& under, size_t first, int32_t clip_right) {
    const int32_t w = all.data()->width, h = all.data()->height;
    for (int order : {0, 1}) {
        std::vector<uint8_t> banded((size_t)w * h * 4), alone((size_t)w * h * 4);
        kiv_soft_render_region(r, all.data(), banded.data(), w, h, w * 4, order, 0, 0, w, h);
        kiv_soft_render_region(r, under.data(), alone.data(), w, h, w * 4, order, 0, 0, w, h);
        const kiv_soft_band band{all.data(), r, alone.data(), w, h, w * 4, order, 0, 0, w, h};
        for (size_t v = first; v < all.vertices.size(); v += 4) {
            const kiv_vertex* q = &all.vertices[v];
            ASSERT_TRUE(kiv_soft_raster_quad(&band, &q[0], &q[1], &q[2], &q[3], tex, 0, 0, clip_right, h));
        }
        size_t at = 0;
        while (at < banded.size() && alone[at] == banded[at]) at++;
        EXPECT_EQ(at, banded.size()) << "pixel " << at / 4 % w << ", " << at / 4 / w << ", order " << order;
    }
}

} // namespace

TEST(SoftRaster, HalfPixelEdgesCoverCentresInside) {
    struct Case {
        float left, right;
        int32_t first, last;
    };
    const Case cases[] = {
        {10.5f, 20.5f, 10, 19}, {10.4f, 20.4f, 10, 19}, {10.6f, 20.6f, 11, 20},
        {10.0f, 20.0f, 10, 19}, {10.5f, 11.5f, 10, 10}, {10.6f, 11.4f, -1, -1},
    };
    auto r = make_renderer();
    for (const Case& c : cases) {
        for (int general = 0; general < 2; general++) {
            DrawBuilder b(32, 8);
            b.rounded(c.left, 2.5f, c.right - c.left, 3.0f, 0.0f, 0xff0000ff, KIV_VERTEX_MODE_SOLID);
            if (general) break_quad_pattern(b);
            Image img = kivtest::rasterize(r.get(), b.data());
            std::vector<int32_t> cols = covered_columns(img, 3, 0);
            if (c.first < 0) {
                EXPECT_TRUE(cols.empty()) << c.left << ".." << c.right << " general " << general;
                continue;
            }
            ASSERT_FALSE(cols.empty()) << c.left << ".." << c.right << " general " << general;
            EXPECT_EQ(cols.front(), c.first) << c.left << ".." << c.right << " general " << general;
            EXPECT_EQ(cols.back(), c.last) << c.left << ".." << c.right << " general " << general;
            EXPECT_EQ((int32_t)cols.size(), c.last - c.first + 1);
            // Rows 2.5 .. 5.5 hold the centres of rows 2, 3 and 4.
            EXPECT_EQ(img.pixel(c.first, 1), 0u);
            EXPECT_NE(img.pixel(c.first, 2), 0u);
            EXPECT_NE(img.pixel(c.first, 4), 0u);
            EXPECT_EQ(img.pixel(c.first, 5), 0u);
        }
    }
}

TEST(SoftRaster, SharedEdgesAreDrawnOnce) {
    // Translucent red over transparent: once gives red 128, twice 191.
    const kiv_color red = 0x800000ff;
    struct Quad {
        float x0, y0, x1, y1;
    };
    const Quad quads[] = {{0, 0, 16, 16}, {0.5f, 0.5f, 16.5f, 16.5f}, {1.25f, 0.75f, 13.1f, 15.3f}};
    auto r = make_renderer();
    for (const Quad& q : quads) {
        DrawBuilder b(20, 20);
        b.rounded(q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0, 0.0f, red, KIV_VERTEX_MODE_SOLID);
        break_quad_pattern(b);
        Image img = kivtest::rasterize(r.get(), b.data());
        int32_t drawn = 0;
        for (int32_t y = 0; y < 20; y++)
            for (int32_t x = 0; x < 20; x++) {
                uint32_t px = img.pixel(x, y);
                bool inside = x + 0.5f >= q.x0 && x + 0.5f < q.x1 && y + 0.5f >= q.y0 && y + 0.5f < q.y1;
                EXPECT_EQ(px, inside ? 0x80000080u : 0u) << x << ", " << y;
                drawn += px != 0;
            }
        EXPECT_GT(drawn, 100);
    }

    // A fan of eight triangles around a centre: every pixel inside the octagon is drawn
    // exactly once, including those on the spokes.
    DrawBuilder b(40, 40);
    const float cx = 20.5f, cy = 20.5f;
    float rim[8][2];
    for (int i = 0; i < 8; i++) {
        rim[i][0] = cx + 16.0f * cosf((float)i * 0.785398163f);
        rim[i][1] = cy + 16.0f * sinf((float)i * 0.785398163f);
    }
    for (int i = 0; i < 8; i++) {
        const float xy[3][2] = {{cx, cy}, {rim[i][0], rim[i][1]}, {rim[(i + 1) % 8][0], rim[(i + 1) % 8][1]}};
        const kiv_color c[3] = {red, red, red};
        b.triangle(xy, c);
    }
    Image img = kivtest::rasterize(r.get(), b.data());
    for (int32_t y = 0; y < 40; y++)
        for (int32_t x = 0; x < 40; x++) {
            uint32_t px = img.pixel(x, y);
            EXPECT_TRUE(px == 0 || px == 0x80000080u) << x << ", " << y;
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy < 13.0f * 13.0f) {
                EXPECT_EQ(px, 0x80000080u) << "hole at " << x << ", " << y;
            }
        }
    kivtest::keep_png_on_failure(img, "fan");
}

TEST(SoftRaster, FastPathAgreesWithTrianglePath) {
    // Every mode the fast path takes, drawn once as a quad and once as two triangles.
    std::vector<uint8_t> atlas = kivtest::glyph_atlas_pixels();
    std::vector<uint8_t> photo(8 * 8 * 4);
    for (size_t i = 0; i < photo.size(); i++) photo[i] = (uint8_t)(i * 37 + 11);
    auto r = make_renderer();
    uint64_t atlas_id = kiv_soft_texture_create(r.get(), 256, 256, 1, atlas.data());
    uint64_t photo_id = kiv_soft_texture_create(r.get(), 8, 8, 4, photo.data());

    auto draw = [&](bool general) {
        DrawBuilder b(96, 64, 0xff302010);
        b.set_default_texture(atlas_id);
        b.rounded(4.3f, 3.7f, 30.0f, 20.0f, 6.0f, 0xff4080c0, KIV_VERTEX_MODE_BOX, 1.5f, 0xc0ffffff);
        b.rounded(40.0f, 4.0f, 24.0f, 18.0f, 9.0f, 0x80ff8000, KIV_VERTEX_MODE_BOX, 0.0f, 0, 0.0f);
        b.rounded(8.0f, 30.0f, 30.0f, 20.0f, 5.0f, 0x60000000, KIV_VERTEX_MODE_SHADOW, 3.0f, 0, 9.0f);
        b.rounded(70.2f, 3.0f, 20.0f, 30.0f, 0.0f, 0x9000ff00, KIV_VERTEX_MODE_SOLID);
        BoxSpec grad = kivtest::box_at(60.0f, 50.0f, 14.0f, 8.0f, KIV_VERTEX_MODE_SOLID, 0xff0000ff);
        grad.color[2] = grad.color[3] = 0x40ff0000;
        b.box(grad);
        b.glyph(44.0f, 26.0f, 60.0f, 42.0f, 0.0f, 0.0f, 1.0f / 16.0f, 1.0f / 16.0f, 0xffffffff);
        b.glyph(62.5f, 26.0f, 78.5f, 42.0f, 0.25f, 0.0f, 0.25f + 0.9f / 16.0f, 0.9f / 16.0f, 0xc0ffff00);
        b.box(kivtest::box_at(82.0f, 50.0f, 10.0f, 10.0f, KIV_VERTEX_MODE_IMAGE, 0xffffffff, 4.0f), photo_id);
        if (general) break_quad_pattern(b);
        return kivtest::rasterize(r.get(), b.data());
    };
    Image fast = draw(false), tri = draw(true);
    expect_within_one_step(fast, tri);
    kivtest::keep_png_on_failure(fast, "fast");
    kivtest::keep_png_on_failure(tri, "triangles");
}

// Quads of power-of-two size at quarter-pixel positions: there the triangle path's
// interpolated local coordinates are exact, so both paths shade the same positions and
// must give the same bytes. The rectangle path shades the edges of boxes and shadows
// four pixels at a time and reuses what the rows beside a straight side share; the
// stripes under the boxes change the pixels it blends over from row to row and from
// column to column. One renderer draws in both pixel orders, over a clear colour whose
// red and blue are the same and one where they differ: what it keeps from one frame
// must not reach the next.
TEST(SoftRaster, BoxEdgesEqualTheTrianglePathByteForByte) {
    struct Box {
        float x, y;     // top-left of the quad, quarter pixels
        float w, h;     // the quad, powers of two
        float radii[4]; // limited to the smaller half size by the builder
        int mode;
        float param;
        kiv_color fill, border;
    };
    const Box boxes[] = {
        {4.25f, 3.5f, 32.0f, 16.0f, {6.0f, 6.0f, 6.0f, 6.0f}, KIV_VERTEX_MODE_BOX, 0.0f, 0x110b0b0b, 0},
        {40.75f, 2.0f, 64.0f, 32.0f, {10.0f, 10.0f, 10.0f, 10.0f}, KIV_VERTEX_MODE_BOX, 1.5f, 0x80ff8000, 0xc0ffffff},
        {3.0f, 24.25f, 16.0f, 32.0f, {0.0f, 3.0f, 14.0f, 7.5f}, KIV_VERTEX_MODE_BOX, 2.0f, 0xff4080c0, 0x40000000},
        {22.5f, 24.0f, 32.0f, 32.0f, {30.0f, 30.0f, 30.0f, 30.0f}, KIV_VERTEX_MODE_BOX, 0.0f, 0xfe20a040, 0},
        {60.0f, 38.75f, 64.0f, 16.0f, {2.0f, 9.0f, 0.0f, 5.0f}, KIV_VERTEX_MODE_BOX, -1.0f, 0x01ffffff, 0},
        {8.0f, 58.0f, 64.0f, 32.0f, {8.0f, 8.0f, 8.0f, 8.0f}, KIV_VERTEX_MODE_SHADOW, 4.0f, 0x60000000, 0},
        {78.25f, 60.5f, 32.0f, 32.0f, {4.0f, 12.0f, 4.0f, 0.0f}, KIV_VERTEX_MODE_SHADOW, 1.0f, 0xff102030, 0},
        {90.0f, 4.0f, 16.0f, 8.0f, {3.0f, 3.0f, 3.0f, 3.0f}, KIV_VERTEX_MODE_BOX, 0.5f, 0x00000000, 0xff00ffff},
        {64.5f, 60.0f, 32.0f, 32.0f, {12.0f, 12.0f, 12.0f, 12.0f}, KIV_VERTEX_MODE_BOX, 0.0f, 0x80ff8000, 0},
    };
    auto r = make_renderer();
    for (int frame = 0; frame < 4; frame++) {
        const int order = frame % 2;
        auto draw = [&](bool general) {
            DrawBuilder b(128, 96, frame < 2 ? 0xff404040 : 0xff302010);
            // Stripes over the top and the left half; the rest shows the clear colour.
            for (int i = 0; i < 12; i++) {
                const kiv_color c = 0xff000000u | (uint32_t)(i * 0x0b1d2f);
                b.rounded(0.0f, (float)(i * 4), 128.0f, 2.0f, 0.0f, c, KIV_VERTEX_MODE_SOLID);
                b.rounded((float)(i * 5 + 1), 0.0f, 2.0f, 96.0f, 0.0f, c ^ 0x00ffffff, KIV_VERTEX_MODE_SOLID);
            }
            for (const Box& x : boxes) {
                // Shadows draw their quad as given; boxes grow it by a fringe of one.
                const float f = x.mode == KIV_VERTEX_MODE_SHADOW ? 0.0f : 1.0f;
                BoxSpec s = kivtest::box_at(x.x + x.w * 0.5f, x.y + x.h * 0.5f, x.w * 0.5f - f, x.h * 0.5f - f,
                                            x.mode, x.fill);
                memcpy(s.radius, x.radii, sizeof s.radius);
                s.param = x.param;
                s.border = x.border;
                b.box(s);
            }
            if (general) break_quad_pattern(b);
            const kiv_draw_data* dd = b.data();
            Image img;
            img.width = dd->width;
            img.height = dd->height;
            img.rgba.resize((size_t)dd->width * dd->height * 4);
            kiv_soft_render_region(r.get(), dd, img.rgba.data(), dd->width, dd->height, dd->width * 4, order, 0, 0,
                                   dd->width, dd->height);
            return img;
        };
        Image fast = draw(false), tri = draw(true);
        size_t first = 0;
        while (first < fast.rgba.size() && fast.rgba[first] == tri.rgba[first]) first++;
        EXPECT_EQ(first, fast.rgba.size()) << "pixel " << first / 4 % 128 << ", " << first / 4 / 128 << ", frame "
                                           << frame;
        kivtest::keep_png_on_failure(fast, "box_edges_fast");
        kivtest::keep_png_on_failure(tri, "box_edges_triangles");
    }
}

// Plain quads of one colour each take the rectangle path, which blends a row's pixels
// once per distinct pixel under them, hands the last result on to the next row, and
// builds tables once a colour has blended enough pixels; the triangle path blends
// every pixel alone. Random alphas (among them the thresholds' neighbours), positions
// on and off the pixel grid, and a background of one-pixel columns and bands, so the
// pixels under a row repeat, change from row to row, and run past a table's worth.
TEST(SoftRaster, PlainQuadsEqualTheTrianglePathByteForByte) {
    constexpr int32_t kW = 320, kH = 96;
    const uint8_t alphas[] = {0, 1, 2, 17, 128, 200, 253, 254, 255};
    kivtest::Random rnd{1977};
    DrawBuilder b(kW, kH, 0xff404040);
    for (int32_t x = 0; x < kW; x++)
        b.rounded((float)x, 0.0f, 1.0f, 40.0f, 0.0f, 0xff000000u | (uint32_t)x * 0x010307u, KIV_VERTEX_MODE_SOLID);
    for (int32_t y = 40; y < kH; y += 3)
        b.rounded(0.0f, (float)y, (float)kW, 1.0f, 0.0f, 0xff000000u | (uint32_t)y * 0x030201u, KIV_VERTEX_MODE_SOLID);
    kiv_color colour = 0;
    for (int i = 0; i < 60; i++) {
        const float x = floorf(rnd.range(-20.0f, (float)kW) * 4.0f) / 4.0f;
        const float y = floorf(rnd.range(-10.0f, (float)kH) * 4.0f) / 4.0f;
        const float w = rnd.range(1.0f, 300.0f), h = rnd.range(1.0f, 50.0f);
        const uint32_t alpha = i % 3 ? alphas[rnd.next() % (sizeof alphas)] : rnd.next() & 0xff;
        // Runs of quads in one colour, then a new one.
        if (i % 4 == 0) colour = rnd.next() & 0x00ffffff;
        b.rounded(x, y, w, h, 0.0f, alpha << 24 | colour, KIV_VERTEX_MODE_SOLID);
    }
    DrawBuilder tri = b;
    break_quad_pattern(tri);
    auto r = make_renderer();
    for (int order : {0, 1}) {
        std::vector<uint8_t> fast((size_t)kW * kH * 4), general(fast.size());
        kiv_soft_render_region(r.get(), b.data(), fast.data(), kW, kH, kW * 4, order, 0, 0, kW, kH);
        kiv_soft_render_region(r.get(), tri.data(), general.data(), kW, kH, kW * 4, order, 0, 0, kW, kH);
        size_t at = 0;
        while (at < fast.size() && fast[at] == general[at]) at++;
        EXPECT_EQ(at, fast.size()) << "pixel " << at / 4 % kW << ", " << at / 4 / kW << ", order " << order;
    }
}

TEST(SoftRaster, RotatedAndGradientQuadsTakeTheTrianglePath) {
    auto r = make_renderer();
    DrawBuilder b(16, 16);
    b.rounded(2.0f, 2.0f, 8.0f, 8.0f, 0.0f, 0xff0000ff, KIV_VERTEX_MODE_SOLID);
    std::vector<uint8_t> px(16 * 16 * 4);
    const kiv_soft_band live{b.data(), r.get(), px.data(), 16, 16, 64, 0, 0, 0, 16, 16};
    const kiv_vertex* v = b.vertices.data();
    EXPECT_TRUE(kiv_soft_raster_quad(&live, &v[0], &v[1], &v[2], &v[3], nullptr, 0, 0, 16, 16));

    kiv_vertex rot[4];
    memcpy(rot, v, sizeof rot);
    rot[1].pos[1] += 0.25f; // no longer axis-aligned
    EXPECT_FALSE(kiv_soft_raster_quad(&live, &rot[0], &rot[1], &rot[2], &rot[3], nullptr, 0, 0, 16, 16));
    memcpy(rot, v, sizeof rot);
    rot[1].color = 0xff00ff00; // top-left and top-right differ
    EXPECT_FALSE(kiv_soft_raster_quad(&live, &rot[0], &rot[1], &rot[2], &rot[3], nullptr, 0, 0, 16, 16));
    memcpy(rot, v, sizeof rot);
    for (kiv_vertex& q : rot) q.mode = (float)KIV_VERTEX_MODE_DITHER;
    EXPECT_FALSE(kiv_soft_raster_quad(&live, &rot[0], &rot[1], &rot[2], &rot[3], nullptr, 0, 0, 16, 16));
    memcpy(rot, v, sizeof rot);
    rot[2].color = rot[3].color = 0x80ffffff; // only the bottom differs: still a fast-path gradient
    EXPECT_TRUE(kiv_soft_raster_quad(&live, &rot[0], &rot[1], &rot[2], &rot[3], nullptr, 0, 0, 16, 16));
}

TEST(SoftRaster, BlendSnapsNearTransparentAndNearOpaque) {
    auto r = make_renderer();
    // A 2 x 1 coverage texture (255, then 0) and a 1 x 1 texture of coverage 1.
    const uint8_t ramp[2] = {255, 0};
    const uint8_t faint[1] = {1};
    uint64_t ramp_id = kiv_soft_texture_create(r.get(), 2, 1, 1, ramp);
    uint64_t faint_id = kiv_soft_texture_create(r.get(), 1, 1, 1, faint);
    struct Case {
        uint64_t texture;
        float u;          // sampled at the pixel (a one-pixel quad with equal u on both sides)
        kiv_color colour; // over an opaque grey 100
        uint32_t expected;
    };
    const Case cases[] = {
        // 26/255 x 1/255 = 0.0004: the pixel keeps the clear value.
        {faint_id, 0.5f, 0x1a0000ff, 0xff646464},
        // 1 x 1/255 = 0.0039: a blend, red 100 x (1 - a) + 255 a = 100.6.
        {faint_id, 0.5f, 0xff0000ff, 0xff646465},
        // bilinear coverage 0.9996 with an opaque colour: written opaque, alpha 255.
        {ramp_id, 0.2502f, 0xff40c0ff, 0xff40c0ffu},
        // full coverage of red at 128/255 over grey: 49.8 + 128 and 49.8.
        {ramp_id, 0.25f, 0x800000ff, 0xff3232b2},
    };
    for (const Case& c : cases) {
        DrawBuilder b(3, 1, 0xff646464);
        b.set_default_texture(c.texture);
        b.glyph(1.0f, 0.0f, 2.0f, 1.0f, c.u, 0.5f, c.u, 0.5f, c.colour);
        Image img = kivtest::rasterize(r.get(), b.data());
        EXPECT_EQ(img.pixel(1, 0), c.expected) << std::hex << c.colour << " u " << c.u;
        EXPECT_EQ(img.pixel(0, 0), 0xff646464u);
        EXPECT_EQ(img.pixel(2, 0), 0xff646464u);
    }
}

TEST(SoftRaster, ShadowFarOutsideIsUntouchedAndDeepInsideIsFull) {
    auto r = make_renderer();
    // sigma 1: x = d / 1.41421; the quad reaches 8 pixels beyond a 10 x 10 box.
    DrawBuilder b(40, 40, 0xff204060);
    b.rounded(15.0f, 15.0f, 10.0f, 10.0f, 0.0f, 0x80000000, KIV_VERTEX_MODE_SHADOW, 1.0f, 0, 8.0f);
    Image img = kivtest::rasterize(r.get(), b.data());
    // Pixel 29: centre 29.5, d = 4.5, x = 3.18 > 2.8.
    EXPECT_EQ(img.pixel(29, 20), 0xff204060u);
    EXPECT_NE(img.pixel(26, 20), 0xff204060u);
    DrawBuilder deep(60, 60, 0xff204060);
    deep.rounded(10.0f, 10.0f, 40.0f, 40.0f, 0.0f, 0x80000000, KIV_VERTEX_MODE_SHADOW, 1.0f, 0, 3.0f);
    Image in = kivtest::rasterize(r.get(), deep.data());
    // d = -19.5 at the centre, x far below -4: full colour alpha 128 over the clear.
    uint32_t px = in.pixel(29, 29);
    const uint8_t clear_bytes[3] = {0x60, 0x40, 0x20};
    for (int i = 0; i < 3; i++) {
        float v = clear_bytes[i] / 255.0f * (1.0f - 128.0f / 255.0f);
        EXPECT_EQ(channel(px, i), (uint8_t)(int)(v * 255.0f + 0.5f));
    }
    EXPECT_EQ(channel(px, 3), 255);
    kivtest::keep_png_on_failure(img, "shadow");
}

TEST(SoftRaster, IndexCountsAndBoundsOfCommands) {
    auto r = make_renderer();
    struct Case {
        std::vector<uint32_t> indices;
        int32_t expected_pixels;
    };
    // Vertices: a 4 x 4 square as two triangles (0, 1, 2) and (0, 2, 3).
    const Case cases[] = {
        {{0, 1}, 0},                         // a trailing pair draws nothing
        {{0, 1, 2, 0, 2, 3, 1}, 16},         // two triangles, the seventh index ignored
        {{0, 1, 2, 0, 2, 9}, 10},            // the second triangle names no vertex: skipped
        {{0, 1, 9, 0, 1, 2, 0, 2, 3}, 16},   // a bad index mid-command does not stop the rest
    };
    for (const Case& c : cases) {
        DrawBuilder b(8, 8);
        uint32_t base = b.reserve(0, 4, 0);
        const float xy[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        for (int i = 0; i < 4; i++) {
            memcpy(b.vertices[base + i].pos, xy[i], sizeof xy[i]);
            b.vertices[base + i].color = 0xffffffff;
            b.vertices[base + i].mode = (float)KIV_VERTEX_MODE_SOLID;
        }
        b.indices = c.indices;
        b.commands.back().index_count = (uint32_t)c.indices.size();
        Image img = kivtest::rasterize(r.get(), b.data());
        int32_t n = 0;
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 8; x++) n += img.pixel(x, y) != 0;
        EXPECT_EQ(n, c.expected_pixels) << c.indices.size() << " indices";
    }
    // A command whose index range runs past the index array reads only what is there.
    DrawBuilder b(8, 8);
    b.rounded(0.0f, 0.0f, 4.0f, 4.0f, 0.0f, 0xffffffff, KIV_VERTEX_MODE_SOLID);
    b.commands.back().index_count = 1000000;
    Image img = kivtest::rasterize(r.get(), b.data());
    EXPECT_EQ(img.pixel(1, 1), 0xffffffffu);
}

TEST(SoftRaster, ClipOutsideTheBandDrawsNothingThere) {
    auto r = make_renderer();
    DrawBuilder b(16, 16);
    b.set_clip(0.0f, 10.0f, 16.0f, 6.0f);
    b.rounded(0.0f, 0.0f, 16.0f, 16.0f, 0.0f, 0xffffffff, KIV_VERTEX_MODE_SOLID);
    std::vector<uint8_t> px(16 * 16 * 4, 7);
    kiv_soft_band band{b.data(), r.get(), px.data(), 16, 16, 64, 0, 0, 0, 16, 8};
    kiv_soft_band_worker(&band);
    for (uint8_t v : px) EXPECT_EQ(v, 7);
    band.y0 = 8;
    band.y1 = 16;
    kiv_soft_band_worker(&band);
    EXPECT_EQ(px[(9 * 16) * 4], 7);
    EXPECT_EQ(px[(10 * 16) * 4], 255);
}

// Tracked frames hash four vertices at a time with AVX2 where the processor runs it;
// a frame must hash the same either way, byte for byte.
TEST(SoftDamage, WideAndNarrowFourHashesAgree) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "the processor does not run AVX2";
    kivtest::Random rnd{2024};
    std::vector<kiv_vertex> fours(4 * 300);
    uint8_t* bytes = (uint8_t*)fours.data();
    for (size_t i = 0; i < fours.size() * sizeof(kiv_vertex); i++) bytes[i] = (uint8_t)rnd.next();
    // All ones and all zeros carry into and out of every lane's sums.
    memset(&fours[4], 0xff, 4 * sizeof(kiv_vertex));
    memset(&fours[8], 0, 4 * sizeof(kiv_vertex));
    for (size_t f = 0; f < fours.size(); f += 4)
        EXPECT_EQ(kiv_soft_four_hash(&fours[f], true), kiv_soft_four_hash(&fours[f], false)) << "four " << f / 4;
}

// A walk that clears its band as it goes clears each row just before the first
// primitive that may draw in it. Translucent boxes drawn from the bottom up, a tall
// triangle, a clip below the rest and rows nothing reaches must all come out as a band
// cleared first and then walked; pixels outside the band, and outside the target for a
// band asked beyond it, stay as they were.
TEST(SoftRaster, AWalkThatClearsAsItGoesDrawsWhatAClearedBandDraws) {
    auto r = make_renderer();
    DrawBuilder b(300, 260, 0xff202020);
    kivtest::build_busy_frame(b, 80, 31);
    for (int32_t i = 0; i < 24; i++)
        b.rounded(10.0f + (float)(i % 5) * 50.0f, 240.0f - (float)i * 10.5f, 40.0f, 14.25f, 4.0f, 0x80c0e0ff,
                  KIV_VERTEX_MODE_SOLID);
    const float tall[3][2] = {{280.0f, -40.0f}, {295.0f, 300.0f}, {250.0f, 120.0f}};
    const kiv_color colours[3] = {0x800000ff, 0x8000ff00, 0x80ff0000};
    b.triangle(tall, colours);
    b.set_clip(0.0f, 200.0f, 300.0f, 30.0f);
    b.rounded(0.0f, 150.0f, 300.0f, 100.0f, 0.0f, 0x60ffffff, KIV_VERTEX_MODE_SOLID);
    // A triangle first, reaching lower than the boxes after it; nothing below row 150.
    DrawBuilder sparse(300, 260);
    const float wedge[3][2] = {{20.0f, 20.0f}, {200.0f, 60.0f}, {90.0f, 149.5f}};
    sparse.triangle(wedge, colours);
    for (int32_t i = 0; i < 6; i++)
        sparse.rounded(15.0f + (float)i * 45.0f, 5.0f + (float)i * 8.0f, 30.0f, 20.0f, 3.0f, 0xa0ffe0c0, KIV_VERTEX_MODE_SOLID);
    DrawBuilder empty(300, 260);
    const uint32_t clear = 0x80402010;
    const struct {
        const kiv_draw_data* dd;
        int32_t x0, y0, x1, y1;
    } cases[] = {
        {b.data(), 0, 0, 300, 260},      {b.data(), 13, 37, 211, 190},  {b.data(), 0, 236, 300, 260},
        {sparse.data(), 0, 0, 300, 260}, {sparse.data(), 0, 30, 300, 200}, {empty.data(), 5, 5, 50, 50},
        {b.data(), -50, -40, 400, 900},  {empty.data(), -50, 250, 400, 900}, {empty.data(), 310, 0, 400, 260},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> first(300 * 260 * 4, 0x5a), ahead(first);
        kiv_soft_band band{c.dd, r.get(), first.data(), 300, 260, 300 * 4, 0, c.x0, c.y0, c.x1, c.y1};
        kiv_soft_clear_rect(first.data(), 300 * 4, clear, std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, 300),
                            std::min(c.y1, 260));
        kiv_soft_band_worker(&band);
        band.target = ahead.data();
        kiv_soft_band_clear_walk(&band, clear);
        EXPECT_TRUE(ahead == first) << c.x0 << ", " << c.y0 << " to " << c.x1 << ", " << c.y1;
    }
}

TEST(SoftRaster, BandsAndQuadClipsStayInsideTheTarget) {
    auto r = make_renderer();
    DrawBuilder b(64, 64);
    b.rounded(-100.0f, -100.0f, 300.0f, 300.0f, 0.0f, 0xffffffff, KIV_VERTEX_MODE_SOLID);
    const float xy[3][2] = {{-50.0f, -50.0f}, {200.0f, -40.0f}, {-30.0f, 200.0f}};
    const kiv_color c[3] = {0xffffffff, 0xff0000ff, 0xff00ff00};
    b.triangle(xy, c);
    // An 8 x 8 target inside guard bytes; the band and clip asked for reach far beyond it.
    std::vector<uint8_t> buf(64 + 8 * 32 + 64, 7);
    uint8_t* target = buf.data() + 64;
    kiv_soft_band band{b.data(), r.get(), target, 8, 8, 32, 0, -100, -100, 100, 100};
    kiv_soft_band_worker(&band);
    const kiv_vertex* v = b.vertices.data();
    EXPECT_TRUE(kiv_soft_raster_quad(&band, &v[0], &v[1], &v[2], &v[3], nullptr, -100, -100, 100, 100));
    for (size_t i = 0; i < 64; i++) EXPECT_EQ(buf[i], 7) << i;
    for (size_t i = 64 + 8 * 32; i < buf.size(); i++) EXPECT_EQ(buf[i], 7) << i;
    EXPECT_EQ(target[7 * 32 + 7 * 4 + 3], 255);
}

TEST(SoftRaster, PixelOrderSwapsRedAndBlue) {
    auto r = make_renderer();
    DrawBuilder b(8, 8, 0xff102030);
    b.rounded(2.0f, 2.0f, 4.0f, 4.0f, 2.0f, 0xc0a0b0c0, KIV_VERTEX_MODE_BOX, 1.0f, 0xff405060);
    std::vector<uint8_t> rgba(8 * 8 * 4), bgra(8 * 8 * 4);
    kiv_soft_render_region(r.get(), b.data(), rgba.data(), 8, 8, 32, 0, 0, 0, 8, 8);
    kiv_soft_render_region(r.get(), b.data(), bgra.data(), 8, 8, 32, 1, 0, 0, 8, 8);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        EXPECT_EQ(rgba[i], bgra[i + 2]);
        EXPECT_EQ(rgba[i + 1], bgra[i + 1]);
        EXPECT_EQ(rgba[i + 2], bgra[i]);
        EXPECT_EQ(rgba[i + 3], bgra[i + 3]);
    }
    // The clear value is premultiplied in integers: 0x30 x 255 / 255.
    EXPECT_EQ(rgba[0], 0x30);
    EXPECT_EQ(rgba[2], 0x10);
}

TEST(SoftRaster, ClearValueIsPremultipliedInIntegers) {
    auto r = make_renderer();
    DrawBuilder b(2, 1, 0x80ff4001); // R 1, G 64, B 255, A 128
    std::vector<uint8_t> px(8);
    kiv_soft_render_full(r.get(), b.data(), px.data(), 8);
    EXPECT_EQ(px[0], (1 * 128 + 127) / 255);
    EXPECT_EQ(px[1], (64 * 128 + 127) / 255);
    EXPECT_EQ(px[2], (255 * 128 + 127) / 255);
    EXPECT_EQ(px[3], 128);
}

TEST(SoftRaster, BoxModesFollowTheFormulas) {
    auto r = make_renderer();
    // A 20 x 20 box at 10..30 with border 2: the centre is fill, 1 px inside the edge
    // is border, a pixel straddling the edge half covered, outside untouched.
    DrawBuilder b(40, 40, 0);
    b.rounded(10.0f, 10.0f, 20.0f, 20.0f, 0.0f, 0xff0000ff, KIV_VERTEX_MODE_BOX, 2.0f, 0xffff0000);
    Image img = kivtest::rasterize(r.get(), b.data());
    EXPECT_EQ(img.pixel(20, 20), 0xff0000ffu);
    EXPECT_EQ(img.pixel(10, 20), 0xffff0000u); // centre 10.5: d = -0.5, outer 1, inner 0
    EXPECT_EQ(img.pixel(9, 20), 0u);           // d = 0.5: 0.5 - d = 0, nothing
    EXPECT_EQ(img.pixel(12, 20), 0xff0000ffu); // d = -2.5: inner 1

    // Half-pixel box edge: centre on the edge gives coverage 0.5.
    DrawBuilder h(40, 40, 0);
    h.rounded(10.5f, 10.0f, 20.0f, 20.0f, 0.0f, 0xffffffff, KIV_VERTEX_MODE_BOX);
    Image half = kivtest::rasterize(r.get(), h.data());
    EXPECT_EQ(half.pixel(10, 20), 0x80808080u);

    // Dither: cell (0, 0) has index 0, t = 0.5 / 64; painted when param <= t < alpha.
    struct Case {
        float param;
        kiv_color colour;
        bool painted;
    };
    const Case cases[] = {{0.0f, 0xff000000, true}, {0.01f, 0xff000000, false}, {0.0f, 0x03000000, true}, {0.0f, 0x01000000, false},
                          {0.0f, 0x00000000, false}};
    for (const Case& c : cases) {
        DrawBuilder d(4, 4, 0);
        BoxSpec s = kivtest::box_at(2.0f, 2.0f, 2.0f, 2.0f, KIV_VERTEX_MODE_DITHER, c.colour);
        s.param = c.param;
        s.border = 0xff00ff00;
        s.uv[2] = s.uv[3] = 4.0f; // one cell per pixel
        d.box(s);
        Image img = kivtest::rasterize(r.get(), d.data());
        EXPECT_EQ(img.pixel(0, 0) != 0, c.painted) << c.param << " " << std::hex << c.colour;
        if (c.painted) {
            EXPECT_EQ(img.pixel(0, 0), 0xff00ff00u);
        }
    }
}

TEST(SoftRaster, DitherFollowsTheBayerMatrix) {
    // With alpha a, the painted cells of an 8 x 8 block are those whose threshold
    // (m + 0.5) / 64 lies below a: exactly round-down(a x 64 + 0.5) cells.
    auto r = make_renderer();
    for (int level : {1, 17, 32, 63, 128, 200, 255}) {
        DrawBuilder d(8, 8, 0);
        BoxSpec s = kivtest::box_at(4.0f, 4.0f, 4.0f, 4.0f, KIV_VERTEX_MODE_DITHER, (kiv_color)level << 24);
        s.border = 0xffffffff;
        s.uv[2] = s.uv[3] = 8.0f;
        d.box(s);
        Image img = kivtest::rasterize(r.get(), d.data());
        int painted = 0;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) painted += img.pixel(x, y) != 0;
        int expected = 0;
        for (int m = 0; m < 64; m++) expected += (m + 0.5f) / 64.0f < level / 255.0f;
        EXPECT_EQ(painted, expected) << level;
    }
}

TEST(SoftRaster, SamplersAreBilinearAndPremultiplied) {
    const uint8_t cov[4] = {0, 255, 100, 50}; // 2 x 2
    EXPECT_FLOAT_EQ(kiv_soft_sample_alpha(2, 2, cov, 0.25f, 0.25f), 0.0f);
    EXPECT_FLOAT_EQ(kiv_soft_sample_alpha(2, 2, cov, 0.75f, 0.25f), 1.0f);
    EXPECT_NEAR(kiv_soft_sample_alpha(2, 2, cov, 0.5f, 0.25f), 0.5f, 1e-6);
    EXPECT_NEAR(kiv_soft_sample_alpha(2, 2, cov, 0.5f, 0.5f), (0 + 255 + 100 + 50) / 4.0f / 255.0f, 1e-6);
    // Beyond the edges the edge texels are read.
    EXPECT_FLOAT_EQ(kiv_soft_sample_alpha(2, 2, cov, -3.0f, 0.25f), 0.0f);
    EXPECT_FLOAT_EQ(kiv_soft_sample_alpha(2, 2, cov, 9.0f, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(kiv_soft_sample_alpha(2, 2, cov, 1e30f, -1e30f), 1.0f);

    uint8_t rgba[8] = {255, 128, 0, 128, 0, 0, 255, 255}; // 2 x 1
    kiv_soft_texture t{2, 1, 4, rgba, 1};
    float out[4];
    kiv_soft_sample_rgba(&t, 0.25f, 0.5f, out);
    EXPECT_NEAR(out[0], 255.0f * 128 / 65025.0f, 1e-6);
    EXPECT_NEAR(out[1], 128.0f * 128 / 65025.0f, 1e-6);
    EXPECT_NEAR(out[3], 128.0f / 255.0f, 1e-6);
    kiv_soft_sample_rgba(&t, 0.5f, 0.5f, out);
    EXPECT_NEAR(out[2], 0.5f, 1e-6);
    EXPECT_NEAR(out[3], (128.0f / 255.0f + 1.0f) / 2.0f, 1e-6);
}

TEST(SoftBands, SplitThresholds) {
    struct Case {
        int32_t threads, x0, y0, x1, y1, indices;
        int32_t count, rows;
    };
    const Case cases[] = {
        {8, 0, 0, 3125, 64, 600, 4, 16},     // 200,000 pixels: min(threads, 64 / 16)
        {2, 0, 0, 3125, 64, 600, 2, 32},
        {8, 0, 0, 3125, 64, 599, 1, 64},     // too few indices
        {8, 0, 0, 3175, 63, 600, 1, 63},     // too few rows
        {8, 0, 0, 3124, 64, 600, 1, 64},     // 199,936 pixels
        {8, 0, 0, 1000, 1000, 600, 8, 125},
        {32, 0, 0, 1000, 1000, 600, 32, 32}, // 1000 / 32 rounded up
        {32, 0, 100, 4000, 220, 5000, 7, 18}, // 120 rows: 7 bands of ceil(120 / 7)
        {1, 0, 0, 1000, 1000, 600, 1, 1000},
    };
    auto r = make_renderer();
    for (const Case& c : cases) {
        kiv_soft_set_threads(r.get(), c.threads);
        kiv_draw_data dd{};
        dd.index_count = c.indices;
        kiv_soft_band_plan p = kiv_soft_plan_bands(r.get(), &dd, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(p.count, c.count) << c.x1 << " x " << c.y1 - c.y0 << ", " << c.indices << " indices";
        EXPECT_EQ(p.rows, c.rows) << c.x1 << " x " << c.y1 - c.y0;
    }
}

TEST(SoftBands, ThreadCountIsClamped) {
    auto r = make_renderer();
    EXPECT_GE(r->band_threads, 1);
    EXPECT_LE(r->band_threads, 8);
    const int32_t asked[] = {0, -5, 1, 7, 32, 33, 100};
    const int32_t stored[] = {1, 1, 1, 7, 32, 32, 32};
    for (size_t i = 0; i < sizeof asked / sizeof asked[0]; i++) {
        EXPECT_EQ(kiv_soft_set_threads(r.get(), asked[i]), 1);
        EXPECT_EQ(r->band_threads, stored[i]);
    }
    EXPECT_EQ(kiv_soft_set_threads(nullptr, 4), 0);
}

TEST(SoftBands, BandedOutputEqualsOneBand) {
    auto r = make_renderer();
    std::vector<uint8_t> atlas = kivtest::glyph_atlas_pixels();
    uint64_t atlas_id = kiv_soft_texture_create(r.get(), 256, 256, 1, atlas.data());
    DrawBuilder b(480, 420, 0xff1e1c1a);
    b.set_default_texture(atlas_id);
    kivtest::build_busy_frame(b, 400, 12345);
    // Meshes too: triangles with a colour per corner across band boundaries.
    kivtest::Random rnd{99};
    for (int i = 0; i < 60; i++) {
        float xy[3][2];
        kiv_color c[3];
        for (int k = 0; k < 3; k++) {
            xy[k][0] = rnd.range(-20.0f, 500.0f);
            xy[k][1] = rnd.range(-20.0f, 440.0f);
            c[k] = rnd.next();
        }
        b.triangle(xy, c);
    }
    const kiv_draw_data* dd = b.data();
    std::vector<Image> images;
    for (int32_t threads : {1, 3, 8, 32}) {
        kiv_soft_set_threads(r.get(), threads);
        kiv_soft_band_plan plan = kiv_soft_plan_bands(r.get(), dd, 0, 0, dd->width, dd->height);
        EXPECT_EQ(plan.count, threads < 26 ? threads : 26); // 420 rows: at most 26 bands
        images.push_back(kivtest::rasterize(r.get(), dd));
    }
    for (size_t i = 1; i < images.size(); i++) EXPECT_TRUE(images[i].rgba == images[0].rgba) << i;
    kivtest::keep_png_on_failure(images[0], "one_band");
    kivtest::keep_png_on_failure(images.back(), "bands");
}

// Bands draw only the primitives filed under them; whatever a primitive's shape, clip
// or coordinates, every band must still get every pixel the whole list gives it.
TEST(SoftBands, BandsDrawWhatTheWholeListDrawsThere) {
    auto r = make_renderer();
    DrawBuilder b(480, 420, 0xff202020);
    kivtest::build_busy_frame(b, 120, 777);
    const float nan = NAN;
    // Boxes whose edges sit on, half a pixel off and across the rows where even bands
    // of 3, 8 and 32 part (140, 53 and 14 rows), under clips that cut, miss or cover them.
    const struct {
        float clip[4];
        float y, h;
    } boxes[] = {
        {{0.0f, 0.0f, 480.0f, 420.0f}, 139.5f, 1.25f},  {{0.0f, 0.0f, 480.0f, 420.0f}, 52.0f, 1.6f},
        {{0.0f, 139.5f, 480.0f, 1.0f}, 100.0f, 200.0f}, {{0.0f, 52.9f, 480.0f, 0.2f}, 0.0f, 420.0f},
        {{0.0f, 500.0f, 480.0f, 10.0f}, 0.0f, 420.0f},  {{0.0f, -50.0f, 480.0f, 100.0f}, -30.0f, 500.0f},
        {{10.0f, 13.5f, 0.0f, 300.0f}, 0.0f, 420.0f},   {{0.0f, 0.0f, 480.0f, 420.0f}, 419.5f, 30.0f},
        {{0.0f, nan, 480.0f, 100.0f}, 0.0f, 420.0f},    {{0.0f, 0.0f, 480.0f, 420.0f}, 27.75f, 0.25f},
    };
    float x = 5.0f;
    for (const auto& c : boxes) {
        b.set_clip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        b.rounded(x, c.y, 30.0f, c.h, 0.0f, 0xff40a0e0, KIV_VERTEX_MODE_SOLID);
        b.rounded(x + 2.0f, c.y, 20.0f, c.h, 3.0f, 0xc0e04040, KIV_VERTEX_MODE_BOX, 1.0f, 0xffffffff);
        x += 45.0f;
    }
    b.set_clip(0.0f, 0.0f, 480.0f, 420.0f);
    // Bands are cut wherever costs even out: a ladder of thin translucent boxes, one
    // starting on every row at a quarter-pixel step, ends on, half a pixel off and
    // across whichever rows they are cut at.
    for (int32_t row = 0; row < 420; row++)
        b.rounded(462.0f + (float)(row % 3) * 6.0f, (float)row + 0.25f * (float)(row % 4), 5.0f, 0.5f + 0.25f * (float)(row % 5),
                  0.0f, 0x40ffffff, KIV_VERTEX_MODE_SOLID);
    // Quads the rectangle path refuses, drawn as two triangles: turned, dithered, and
    // one with a NaN corner.
    b.rounded(20.0f, 60.0f, 200.0f, 180.0f, 6.0f, 0x80ff8000, KIV_VERTEX_MODE_DITHER, 0.5f);
    b.rounded(240.0f, 100.0f, 150.0f, 150.0f, 0.0f, 0xff00ff80, KIV_VERTEX_MODE_SOLID);
    kiv_vertex* turned = &b.vertices[b.vertices.size() - 4];
    for (int i = 0; i < 4; i++) {
        float dx = turned[i].pos[0] - 315.0f, dy = turned[i].pos[1] - 175.0f;
        turned[i].pos[0] = 315.0f + dx * 0.8f - dy * 0.6f;
        turned[i].pos[1] = 175.0f + dx * 0.6f + dy * 0.8f;
    }
    b.rounded(300.0f, 300.0f, 60.0f, 60.0f, 0.0f, 0xffffffff, KIV_VERTEX_MODE_SOLID);
    b.vertices[b.vertices.size() - 2].pos[1] = nan;
    const float tall[3][2] = {{400.0f, -100.0f}, {470.0f, 520.0f}, {380.0f, 410.0f}};
    const kiv_color colours[3] = {0xff0000ff, 0xff00ff00, 0xffff0000};
    b.triangle(tall, colours);

    const kiv_draw_data* dd = b.data();
    // A frame whose costs all lie in its top rows.
    DrawBuilder top(480, 420, 0xff202020);
    kivtest::Random rnd{5};
    for (int i = 0; i < 800; i++)
        top.rounded(rnd.range(0.0f, 470.0f), rnd.range(0.0f, 30.0f), 10.0f, 6.0f, 2.0f, 0x80ffffff, KIV_VERTEX_MODE_BOX,
                    1.0f);
    kiv_soft_set_threads(r.get(), 1);
    const Image whole = kivtest::rasterize(r.get(), dd);
    // A region is cut where the last region's costs would have cut it: the first frame
    // at a thread count evenly, the second where its own costs fall, and one after the
    // top-heavy frame nearly all in that frame's top rows.
    const char* passes[] = {"cut evenly", "cut by its own costs", "cut by another frame's costs"};
    for (int32_t threads : {3, 8, 32}) {
        kiv_soft_set_threads(r.get(), threads);
        ASSERT_GT(kiv_soft_plan_bands(r.get(), dd, 0, 0, dd->width, dd->height).count, 1);
        for (const char* pass : passes) {
            if (pass == passes[2]) kivtest::rasterize(r.get(), top.data());
            const Image banded = kivtest::rasterize(r.get(), dd);
            EXPECT_TRUE(banded.rgba == whole.rgba) << threads << " threads, " << pass;
            kivtest::keep_png_on_failure(banded, "bands_" + std::to_string(threads));
        }
    }
    kivtest::keep_png_on_failure(whole, "whole");
}

// A thread hands what its quads keep from band to band of one frame; the next frame
// starts anew, since the texels a kept glyph was drawn from may have changed in between.
TEST(SoftBands, KeptGlyphsLastOneFrame) {
    GlyphAtlas g;
    constexpr int32_t kW = 480, kH = 420;
    DrawBuilder b(kW, kH, 0xff1e1c1a);
    b.set_default_texture(g.atlas);
    // One glyph over and over on the plain clear colour, one to one with its texels.
    const float u0 = 34.0f / 256.0f, v0 = 50.0f / 256.0f;
    for (float y = 4.0f; y + 12.0f < (float)kH; y += 16.0f)
        for (float x = 4.0f; x + 11.0f < (float)kW; x += 16.0f)
            b.glyph(x, y, x + 11.0f, y + 12.0f, u0, v0, u0 + 11.0f / 256.0f, v0 + 12.0f / 256.0f, 0xffffffff);
    const kiv_draw_data* dd = b.data();
    kiv_soft_set_threads(g.r.get(), 4);
    ASSERT_GT(kiv_soft_plan_bands(g.r.get(), dd, 0, 0, kW, kH).count, 1);
    const Image before = kivtest::rasterize(g.r.get(), dd);
    // The glyph's coverage turned inside out.
    std::vector<uint8_t> inverted(11 * 12);
    for (int32_t y = 0; y < 12; y++)
        for (int32_t x = 0; x < 11; x++) inverted[(size_t)(y * 11 + x)] = (uint8_t)(255 - g.pixels[(size_t)((50 + y) * 256 + 34 + x)]);
    kiv_soft_texture_update(g.r.get(), g.atlas, 34, 50, 11, 12, inverted.data(), 11);
    const Image banded = kivtest::rasterize(g.r.get(), dd);
    kiv_soft_set_threads(g.r.get(), 1);
    const Image whole = kivtest::rasterize(g.r.get(), dd);
    EXPECT_FALSE(whole.rgba == before.rgba) << "the change shows nothing";
    EXPECT_TRUE(banded.rgba == whole.rgba);
    kivtest::keep_png_on_failure(banded, "kept_glyphs_banded");
    kivtest::keep_png_on_failure(whole, "kept_glyphs_whole");
}

// Long draw lists are walked in chunks on several threads, each chunk from a multiple
// of six indices into a command. Where a quad of the list straddles that point, the
// chunk must not read the quad's second half as a triangle of its own; where a
// triangle starts there, the chunk must keep it. Translucent shapes show a triangle
// drawn twice or not at all.
TEST(SoftBands, ChunkedWalksReadTheListAsOneWalk) {
    struct Case {
        const char* name;
        int leading_triangles; // before the first quad of each command
        int quad_in;           // of every this many primitives one is a quad, the rest triangles; 0: quads only
        int per_command;       // primitives before the clip changes
    };
    const Case cases[] = {
        {"quads after a triangle", 1, 0, 100000},
        {"quads after two triangles", 2, 0, 100000},
        {"quads only", 0, 0, 100000},
        {"triangles only", 1, 100000, 100000},
        {"quads and triangles mixed", 1, 3, 100000},
        {"commands each opening with a triangle", 1, 0, 401},
    };
    auto r = make_renderer();
    for (const Case& c : cases) {
        DrawBuilder b(480, 420, 0xff101010);
        kivtest::Random rnd{2024};
        for (int i = 0; i < 4000; i++) {
            if (i % c.per_command == 0) b.set_clip(0.0f, 0.0f, i / c.per_command % 2 ? 470.0f : 480.0f, 420.0f);
            const kiv_color colour = (rnd.next() & 0x00ffffff) | 0x80000000u;
            const float x = rnd.range(-10.0f, 470.0f), y = rnd.range(-10.0f, 410.0f);
            const int in_command = i % c.per_command;
            const bool quad = in_command >= c.leading_triangles &&
                              (c.quad_in == 0 || (in_command - c.leading_triangles) % c.quad_in == 0);
            if (quad) {
                b.rounded(x, y, rnd.range(2.0f, 30.0f), rnd.range(2.0f, 30.0f), 0.0f, colour, KIV_VERTEX_MODE_SOLID);
            } else {
                const float xy[3][2] = {{x, y}, {x + rnd.range(2.0f, 30.0f), y + 3.0f}, {x + 5.0f, y + rnd.range(2.0f, 30.0f)}};
                const kiv_color colours[3] = {colour, colour, colour};
                b.triangle(xy, colours);
            }
        }
        const kiv_draw_data* dd = b.data();
        kiv_soft_set_threads(r.get(), 1);
        const Image whole = kivtest::rasterize(r.get(), dd);
        for (int32_t threads : {2, 8}) {
            kiv_soft_set_threads(r.get(), threads);
            const Image banded = kivtest::rasterize(r.get(), dd);
            EXPECT_TRUE(banded.rgba == whole.rgba) << c.name << ", " << threads << " threads";
            kivtest::keep_png_on_failure(banded, "chunked_" + std::to_string(threads));
        }
    }
}

// Counts below zero read nothing, also in frames large enough to be split among threads.
TEST(SoftBands, NegativeCountsDrawNothing) {
    struct Case {
        const char* name;
        int32_t kiv_draw_data::*count;
    };
    const Case cases[] = {
        {"commands", &kiv_draw_data::command_count},
        {"indices", &kiv_draw_data::index_count},
        {"vertices", &kiv_draw_data::vertex_count},
    };
    auto r = make_renderer();
    kiv_soft_set_threads(r.get(), 8);
    DrawBuilder empty(480, 420, 0xff302010);
    const Image cleared = kivtest::rasterize(r.get(), empty.data());
    for (const Case& c : cases) {
        DrawBuilder b(480, 420, 0xff302010);
        kivtest::build_busy_frame(b, 400, 31);
        kiv_draw_data dd = *b.data();
        ASSERT_GT(kiv_soft_plan_bands(r.get(), &dd, 0, 0, dd.width, dd.height).count, 1);
        dd.*c.count = -1;
        const Image img = kivtest::rasterize(r.get(), &dd);
        EXPECT_TRUE(img.rgba == cleared.rgba) << c.name;
    }
}

TEST(SoftBands, ColumnsDrawnOneByOneEqualTheWholeFrame) {
    // Each box row is split into shaded edges and a plain interior, and shaded pixels
    // are taken over from neighbouring rows and columns. A region one column wide
    // shades every pixel of a row on its own, a region one row high shares nothing
    // between rows: both must give the bytes of the whole frame.
    auto r = make_renderer();
    DrawBuilder b(300, 200, 0xff1e1c1a);
    kivtest::build_busy_frame(b, 60, 777);
    kivtest::Random rnd{4242};
    for (int i = 0; i < 40; i++) {
        int mode = i % 3 == 0 ? KIV_VERTEX_MODE_SHADOW : KIV_VERTEX_MODE_BOX;
        BoxSpec s = kivtest::box_at(rnd.range(0.0f, 300.0f), rnd.range(0.0f, 200.0f), rnd.range(3.0f, 60.0f),
                                    rnd.range(3.0f, 40.0f), mode, 0);
        for (int k = 0; k < 4; k++) s.radius[k] = rnd.range(0.0f, 30.0f); // corners apart, pills
        // Alpha near the opaque thresholds, translucent, and top-to-bottom gradients.
        const kiv_color alphas[] = {0xff000000u, 0xfe000000u, 0x80000000u, 0x11000000u};
        s.color[0] = s.color[1] = (rnd.next() & 0x00ffffff) | alphas[i % 4];
        s.color[2] = s.color[3] = i % 5 == 0 ? (rnd.next() & 0x00ffffff) | alphas[(i + 1) % 4] : s.color[0];
        s.param = mode == KIV_VERTEX_MODE_SHADOW ? rnd.range(0.5f, 10.0f) : (i % 2 ? rnd.range(0.5f, 4.0f) : 0.0f);
        s.fringe = mode == KIV_VERTEX_MODE_SHADOW ? 3.0f * s.param : 1.0f;
        s.border = rnd.next();
        b.box(s);
    }
    const kiv_draw_data* dd = b.data();
    Image whole = kivtest::rasterize(r.get(), dd);
    struct Strip {
        int32_t w, h;
    };
    for (Strip strip : {Strip{1, dd->height}, Strip{7, dd->height}, Strip{dd->width, 1}}) {
        Image strips = whole;
        std::fill(strips.rgba.begin(), strips.rgba.end(), 0);
        for (int32_t y = 0; y < dd->height; y += strip.h)
            for (int32_t x = 0; x < dd->width; x += strip.w)
                kiv_soft_render_region(r.get(), dd, strips.rgba.data(), dd->width, dd->height, dd->width * 4, 0, x, y,
                                       x + strip.w, y + strip.h);
        size_t at = 0;
        while (at < whole.rgba.size() && strips.rgba[at] == whole.rgba[at]) at++;
        EXPECT_EQ(at, whole.rgba.size()) << "strips " << strip.w << " x " << strip.h << ": pixel " << at / 4 % 300
                                         << ", " << at / 4 / 300 << " differs";
        kivtest::keep_png_on_failure(strips, "strips");
    }
    kivtest::keep_png_on_failure(whole, "whole");
}

TEST(SoftRaster, BoxRowsBetweenCornersEqualRowsDrawnAlone) {
    // A row may take the bytes of an earlier row of the same quad: between the corners
    // any such row, at the corners the row as far from the centre line. The colour,
    // the corner radii of its half and the pixels under it must all match. Regions one
    // row high share nothing between rows.
    struct Box {
        int mode;
        float radii[4];
        kiv_color top, bottom;
        float param;
        kiv_color border;
    };
    const Box boxes[] = {
        {KIV_VERTEX_MODE_BOX, {6.0f, 6.0f, 6.0f, 6.0f}, 0x80ff8000, 0x80ff8000, 1.0f, 0xffffffff},
        {KIV_VERTEX_MODE_BOX, {2.0f, 4.0f, 12.0f, 9.0f}, 0xff3060c0, 0xff3060c0, 0.0f, 0},
        {KIV_VERTEX_MODE_BOX, {6.0f, 6.0f, 6.0f, 6.0f}, 0xc0204080, 0x40e0a000, 1.5f, 0x80000000},
        {KIV_VERTEX_MODE_SHADOW, {8.0f, 8.0f, 8.0f, 8.0f}, 0x60000000, 0x60000000, 3.0f, 0},
        {KIV_VERTEX_MODE_SHADOW, {0.0f, 10.0f, 4.0f, 0.0f}, 0x90102030, 0x30102030, 1.0f, 0},
    };
    constexpr int32_t kW = 260, kH = 130;
    DrawBuilder b(kW, kH, 0xff404040);
    // Lines across the boxes and stripes down their sides: the rows over a line differ
    // from the rows around them and from the rows as far from the centre, the rest repeat.
    b.rounded(0.0f, 60.0f, (float)kW, 1.0f, 0.0f, 0xff20c020, KIV_VERTEX_MODE_SOLID);
    b.rounded(0.0f, 80.5f, (float)kW, 2.0f, 0.0f, 0x80ffffff, KIV_VERTEX_MODE_SOLID);
    b.rounded(0.0f, 111.0f, (float)kW, 1.0f, 0.0f, 0xff2020c0, KIV_VERTEX_MODE_SOLID); // at the lower corners
    for (int i = 0; i < 5; i++) {
        const float x = 14.0f + (float)i * 50.0f;
        b.rounded(x - 1.0f, 0.0f, 3.0f, (float)kH, 0.0f, 0xff8040a0, KIV_VERTEX_MODE_SOLID);
        const Box& box = boxes[i];
        BoxSpec s = kivtest::box_at(x + 18.25f, 65.0f, 18.0f, 52.0f, box.mode, box.top);
        memcpy(s.radius, box.radii, sizeof s.radius);
        s.color[2] = s.color[3] = box.bottom;
        s.param = box.param;
        s.border = box.border;
        s.fringe = box.mode == KIV_VERTEX_MODE_SHADOW ? 3.0f * box.param : 1.0f;
        b.box(s);
    }
    const kiv_draw_data* dd = b.data();
    auto r = make_renderer();
    for (int order : {0, 1}) {
        std::vector<uint8_t> whole((size_t)kW * kH * 4), rows((size_t)kW * kH * 4);
        kiv_soft_render_region(r.get(), dd, whole.data(), kW, kH, kW * 4, order, 0, 0, kW, kH);
        for (int32_t y = 0; y < kH; y++)
            kiv_soft_render_region(r.get(), dd, rows.data(), kW, kH, kW * 4, order, 0, y, kW, y + 1);
        size_t at = 0;
        while (at < whole.size() && rows[at] == whole[at]) at++;
        EXPECT_EQ(at, whole.size()) << "pixel " << at / 4 % kW << ", " << at / 4 / kW << ", order " << order;
    }
}

TEST(SoftRaster, RepeatedBoxesInABandEqualBoxesDrawnOneByOne) {
    // Inside a band a box quad may take the rows an earlier quad of the same shape drew
    // a whole number of pixels to its side, where the pixels under them match. Each box
    // below differs from an earlier one in one thing: nothing, a quarter pixel, a width
    // a hair wider, the colour, a corner radius, a line under one of its rows, the
    // background, or the clip cutting it on the other side by as many pixels. The rows
    // of boxes lie a whole number, then a half, of pixels apart.
    constexpr int32_t kW = 400, kH = 120;
    constexpr float kClipRight = 371.0f;
    DrawBuilder under(kW, kH, 0xff404040), all(kW, kH, 0xff404040);
    for (DrawBuilder* b : {&under, &all}) {
        b->rounded(300.0f, 0.0f, 36.0f, (float)kH, 0.0f, 0xff30c060, KIV_VERTEX_MODE_SOLID);
        b->rounded(256.0f, 16.0f, 32.0f, 1.0f, 0.0f, 0xff3060c0, KIV_VERTEX_MODE_SOLID);
    }
    struct Repeat {
        float left, width, radius;
        kiv_color colour;
        int mode;
    };
    const Repeat repeats[] = {
        {-3.0f, 30.0f, 6.0f, 0x80ff8000, KIV_VERTEX_MODE_BOX}, // cut by the target's left edge
        {36.0f, 30.0f, 6.0f, 0x80ff8000, KIV_VERTEX_MODE_BOX},
        {76.25f, 30.0f, 6.0f, 0x80ff8000, KIV_VERTEX_MODE_BOX},
        {112.25f, 30.0f, 6.0f, 0x80ff8000, KIV_VERTEX_MODE_BOX},
        {148.0f, 30.015625f, 6.0f, 0x80ff8000, KIV_VERTEX_MODE_BOX},
        {184.0f, 30.0f, 6.0f, 0x80ff8001, KIV_VERTEX_MODE_BOX},
        {220.0f, 30.0f, 5.0f, 0x80ff8000, KIV_VERTEX_MODE_BOX},
        {256.0f, 30.0f, 6.0f, 0x80ff8000, KIV_VERTEX_MODE_BOX}, // over the line
        {303.0f, 30.0f, 6.0f, 0x80ff8000, KIV_VERTEX_MODE_BOX}, // over the stripe
        {kClipRight - 27.0f, 30.0f, 6.0f, 0x80ff8000, KIV_VERTEX_MODE_BOX}, // cut by the clip
    };
    const size_t first = all.vertices.size();
    all.set_clip(0.0f, 0.0f, kClipRight, (float)kH);
    for (float top : {4.0f, 42.0f, 80.5f})
        for (const Repeat& k : repeats)
            all.rounded(k.left, top, k.width, 24.0f, k.radius, k.colour, k.mode, 1.0f, 0xffffffff);
    for (float left : {10.0f, 50.0f, 90.5f}) {
        BoxSpec shadow = kivtest::box_at(left + 15.0f, 100.0f, 15.0f, 8.0f, KIV_VERTEX_MODE_SHADOW, 0x60000000, 6.0f);
        shadow.param = 2.0f;
        shadow.fringe = 6.0f;
        all.box(shadow);
    }
    auto r = make_renderer();
    expect_band_equals_quads_one_by_one(r.get(), nullptr, all, under, first, (int32_t)kClipRight);
}

TEST(SoftRaster, GlyphsInABandEqualGlyphsDrawnOneByOne) {
    // Inside a band, glyph pixels over a plain background are looked up by coverage once
    // a colour has met that background often enough; one quad at a time they are always
    // blended. Colours change between glyphs, the background under the text changes, and
    // glyphs straddle backgrounds, sit half a pixel off and are cut by the clip.
    GlyphAtlas g;
    constexpr int32_t kW = 240, kH = 120;
    DrawBuilder under(kW, kH, 0xff1e1c1a), all(kW, kH, 0xff1e1c1a);
    for (DrawBuilder* b : {&under, &all}) {
        b->set_default_texture(g.atlas);
        b->rounded(0.0f, 0.0f, 120.0f, 120.0f, 0.0f, 0xff3060c0, KIV_VERTEX_MODE_SOLID);
        b->rounded(120.0f, 0.0f, 120.0f, 60.0f, 0.0f, 0x80ffffff, KIV_VERTEX_MODE_SOLID);
        b->rounded(150.0f, 70.0f, 60.0f, 40.0f, 8.0f, 0xfff0f0f0, KIV_VERTEX_MODE_BOX);
        // Four-pixel stripes, one colour each: a new background under every group,
        // until the lookup gives up for a while.
        for (int x = 0; x < 120; x += 4)
            b->rounded((float)x, 30.0f, 4.0f, 40.0f, 0.0f, 0xff000000u | (uint32_t)(x * 0x020301),
                       KIV_VERTEX_MODE_SOLID);
    }
    const size_t first_glyph = all.vertices.size();
    const kiv_color colours[] = {0xffffffff, 0xff101010, 0x80ff4000, 0xfe00c0ff};
    all.set_clip(0.0f, 0.0f, 233.0f, 120.0f);
    int i = 0;
    for (float y = 2.0f; y < 110.0f; y += 13.0f)
        for (float x = 1.0f; x < 236.0f; x += 9.0f, i++) {
            const float cx = (float)(i * 7 % 16) * 16.0f, cy = (float)(i * 3 % 16) * 16.0f;
            const float w = i % 3 == 0 ? 7.0f : 11.0f, off = i % 5 == 0 ? 0.5f : 0.0f;
            all.glyph(x + off, y, x + off + w, y + 12.0f, (cx + 2.0f) / 256.0f, (cy + 2.0f) / 256.0f,
                      (cx + 2.0f + w) / 256.0f, (cy + 14.0f) / 256.0f, colours[i / 20 % 4]);
        }
    expect_band_equals_quads_one_by_one(g.r.get(), g.tex, all, under, first_glyph, 233);
}

TEST(SoftRaster, RepeatedGlyphsInABandEqualGlyphsDrawnOneByOne) {
    // Inside a band a glyph quad may copy the rows of an earlier quad that showed the
    // same texels in the same colour over the same plain pixel. Each repeat below
    // differs from the glyph before it in one thing: nothing, the colour, the texel
    // rows its last rows read (a scale a hair off one to one), a line under one of its
    // rows, a background of another colour, or the clip cutting it.
    GlyphAtlas g;
    constexpr int32_t kW = 200, kH = 40;
    constexpr float kClipRight = 193.0f;
    DrawBuilder under(kW, kH, 0xff1e1c1a), all(kW, kH, 0xff1e1c1a);
    for (DrawBuilder* b : {&under, &all}) {
        b->set_default_texture(g.atlas);
        b->rounded(110.0f, 0.0f, 30.0f, (float)kH, 0.0f, 0xff30c060, KIV_VERTEX_MODE_SOLID);
        b->rounded(92.0f, 8.0f, 14.0f, 1.0f, 0.0f, 0xff3060c0, KIV_VERTEX_MODE_SOLID);
    }
    struct Repeat {
        float left;
        float texel_rows; // read over the glyph's 12 pixel rows
        kiv_color colour;
    };
    const Repeat repeats[] = {
        {2.0f, 12.0f, 0xffffffff},  {20.0f, 12.0f, 0xffffffff},   {38.0f, 12.0f, 0xff40ff80},
        {56.0f, 12.0f, 0xffffffff}, {74.0f, 12.011f, 0xffffffff}, {92.0f, 12.0f, 0xffffffff},
        {114.0f, 12.0f, 0xffffffff}, {130.0f, 12.0f, 0xffffffff}, {150.0f, 12.0f, 0xffffffff},
        {184.0f, 12.0f, 0xffffffff},
    };
    // Texel rows from just under half a texel past a row's top, so that the scale a hair
    // off one to one moves the last row's texel centre into the next texel row.
    const float u0 = 34.0f / 256.0f, v0 = 50.495f / 256.0f;
    const size_t first_glyph = all.vertices.size();
    all.set_clip(0.0f, 0.0f, kClipRight, (float)kH);
    for (float top : {2.0f, 4.5f})
        for (const Repeat& k : repeats)
            all.glyph(k.left, top, k.left + 11.0f, top + 12.0f, u0, v0, u0 + 11.0f / 256.0f,
                      v0 + k.texel_rows / 256.0f, k.colour);
    expect_band_equals_quads_one_by_one(g.r.get(), g.tex, all, under, first_glyph, (int32_t)kClipRight);
}

TEST(SoftRaster, WideGlyphQuadsEqualTheirColumnsDrawnApart) {
    // A one-to-one glyph quad works out its texel positions once for all its rows when
    // it is narrow enough, and row by row when wider: the same quad drawn whole (wide)
    // and cut by the clip into narrow columns gives the same bytes. Its texels run past
    // both sides of the texture, and it sits on and off the pixel grid.
    GlyphAtlas g;
    constexpr int32_t kW = 300, kH = 20;
    struct Case {
        float left, u_first; // quad's left edge, texel at it
        int32_t column;      // width of the narrow columns
    };
    const Case cases[] = {{4.0f, -12.0f, 37}, {3.5f, 40.0f, 5}, {0.25f, 100.0f, 64}, {7.0f, 0.0f, 128}};
    for (const Case& k : cases) {
        DrawBuilder b(kW, kH, 0xff1e1c1a);
        b.set_default_texture(g.atlas);
        const float w = 280.0f;
        b.glyph(k.left, 3.0f, k.left + w, 15.0f, k.u_first / 256.0f, 20.0f / 256.0f, (k.u_first + w) / 256.0f,
                32.0f / 256.0f, 0xe0f0c080);
        std::vector<uint8_t> whole((size_t)kW * kH * 4);
        kiv_soft_render_region(g.r.get(), b.data(), whole.data(), kW, kH, kW * 4, 0, 0, 0, kW, kH);
        // The background alone, then the quad column by column.
        std::vector<uint8_t> columns(whole.size());
        for (size_t i = 0; i < columns.size(); i += 4) memcpy(&columns[i], &whole[0], 4);
        ASSERT_NE(columns, whole);
        const kiv_soft_band band{b.data(), g.r.get(), columns.data(), kW, kH, kW * 4, 0, 0, 0, kW, kH};
        const kiv_vertex* q = &b.vertices[b.vertices.size() - 4];
        for (int32_t x = 0; x < kW; x += k.column)
            ASSERT_TRUE(kiv_soft_raster_quad(&band, &q[0], &q[1], &q[2], &q[3], g.tex, x, 0, x + k.column, kH));
        size_t at = 0;
        while (at < whole.size() && whole[at] == columns[at]) at++;
        EXPECT_EQ(at, whole.size()) << "pixel " << at / 4 % kW << ", " << at / 4 / kW << ", left " << k.left;
    }
}
