// Software frames with damage tracking: what is repainted, how dirty tiles merge,
// and that a tracked frame always equals a full repaint of the same draw data.
#include "host/internal.h"
#include "support/draw_builder.h"
#include "support/render.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <utility>

using kivtest::DrawBuilder;
using kivtest::Image;

namespace {

using Renderer = kivtest::SoftRenderer;

constexpr int32_t kFrameW = 640, kFrameH = 384; // 10 x 6 tiles
constexpr uint32_t kMarker = 0x01020304; // a pixel value no frame here draws

struct Damage {
    int32_t x, y, w, h;
    bool any;
};

Damage damage(const Renderer& r) {
    Damage d;
    d.any = kiv_soft_damage_rect(r.get(), &d.x, &d.y, &d.w, &d.h);
    return d;
}

// A window buffer (BGRA) that the tracked renders keep drawing into.
struct Window {
    std::vector<uint8_t> px = std::vector<uint8_t>((size_t)kFrameW * kFrameH * 4, 0xcd);
    void render(const Renderer& r, const kiv_draw_data* dd) {
        kiv_soft_render(r.get(), dd, px.data(), kFrameW, kFrameH, kFrameW * 4, 1);
    }
    uint32_t get(int32_t x, int32_t y) const {
        uint32_t v;
        memcpy(&v, &px[((size_t)y * kFrameW + x) * 4], 4);
        return v;
    }
    void mark(int32_t x, int32_t y) { memcpy(&px[((size_t)y * kFrameW + x) * 4], &kMarker, 4); }
    // Puts back a marked pixel from a full frame.
    void unmark(int32_t x, int32_t y, const std::vector<uint8_t>& full) {
        memcpy(&px[((size_t)y * kFrameW + x) * 4], &full[((size_t)y * kFrameW + x) * 4], 4);
    }
};

// The same frame drawn in full with the same textures, in the same pixel order.
std::vector<uint8_t> full_bgra(const Renderer& r, const kiv_draw_data* dd) {
    std::vector<uint8_t> px((size_t)dd->width * dd->height * 4);
    kiv_soft_render_region(r.get(), dd, px.data(), dd->width, dd->height, dd->width * 4, 1, 0, 0, dd->width,
                           dd->height);
    return px;
}

Image as_image(const std::vector<uint8_t>& bgra) {
    Image img;
    img.width = kFrameW;
    img.height = kFrameH;
    img.rgba = bgra;
    for (size_t i = 0; i < img.rgba.size(); i += 4) std::swap(img.rgba[i], img.rgba[i + 2]);
    return img;
}

Renderer tracking_renderer() {
    Renderer r(kiv_soft_renderer_create());
    kiv_soft_set_damage_tracking(r.get(), 1);
    return r;
}

// A steady background: two panels and a line of text-like quads.
void background(DrawBuilder& b) {
    b.rounded(8.0f, 8.0f, 300.0f, 200.0f, 10.0f, 0xff303030, KIV_VERTEX_MODE_BOX, 1.0f, 0xff505050);
    b.rounded(330.0f, 150.0f, 280.0f, 200.0f, 6.0f, 0xff283848, KIV_VERTEX_MODE_BOX);
    for (int i = 0; i < 30; i++) b.rounded(20.0f + 9.0f * i, 250.0f, 7.0f, 12.0f, 0.0f, 0xffd0d0d0, KIV_VERTEX_MODE_SOLID);
}

// A tracking renderer that has drawn the background frame into a window.
class SoftDamageScene : public ::testing::Test {
protected:
    SoftDamageScene() {
        background(b);
        win.render(r, b.data());
    }
    Renderer r = tracking_renderer();
    DrawBuilder b{kFrameW, kFrameH, 0xff101418};
    Window win;
};

} // namespace

TEST_F(SoftDamageScene, FirstFrameIsFullAndAnIdenticalFrameRepaintsNothing) {
    Damage d = damage(r);
    EXPECT_TRUE(d.any);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.w, kFrameW);
    EXPECT_EQ(d.h, kFrameH);
    EXPECT_TRUE(win.px == full_bgra(r, b.data()));

    // A marker the renderer would wipe if it repainted anything.
    win.mark(100, 100);
    win.render(r, b.data());
    d = damage(r);
    EXPECT_FALSE(d.any);
    EXPECT_EQ(d.x, kFrameW); // the empty rectangle: x0 = width, y0 = height, x1 = y1 = 0
    EXPECT_EQ(d.y, kFrameH);
    EXPECT_EQ(d.w, -kFrameW);
    EXPECT_EQ(d.h, -kFrameH);
    EXPECT_EQ(win.get(100, 100), kMarker);
    EXPECT_FALSE(kiv_soft_damage_rect(r.get(), nullptr, nullptr, nullptr, nullptr));
}

TEST(SoftDamage, ASmallChangeRepaintsOnlyItsTiles) {
    struct Case {
        float x, y, w, h;       // the changed box (mode 1: its quad has a fringe of 1)
        Damage expected;        // the tiles its quad, grown by a pixel, touches
    };
    const Case cases[] = {
        {100.5f, 70.0f, 20.0f, 10.0f, {64, 64, 64, 64, true}},
        {60.0f, 70.0f, 10.0f, 10.0f, {0, 64, 128, 64, true}},    // quad 59..71: touches columns 0 and 1
        {500.0f, 62.5f, 8.0f, 8.0f, {448, 0, 64, 128, true}},    // rows 0 and 1
        {610.0f, 360.0f, 30.0f, 24.0f, {576, 320, 64, 64, true}}, // the cut tiles at the corner
    };
    for (const Case& c : cases) {
        auto r = tracking_renderer();
        Window win;
        DrawBuilder a(kFrameW, kFrameH, 0xff101418);
        background(a);
        a.rounded(c.x, c.y, c.w, c.h, 3.0f, 0xff0000ff, KIV_VERTEX_MODE_BOX);
        win.render(r, a.data());
        DrawBuilder b(kFrameW, kFrameH, 0xff101418);
        background(b);
        b.rounded(c.x, c.y, c.w, c.h, 3.0f, 0xff00ff00, KIV_VERTEX_MODE_BOX);
        win.render(r, b.data());
        Damage d = damage(r);
        EXPECT_TRUE(d.any);
        EXPECT_EQ(d.x, c.expected.x) << c.x << ", " << c.y;
        EXPECT_EQ(d.y, c.expected.y) << c.x << ", " << c.y;
        EXPECT_EQ(d.w, c.expected.w) << c.x << ", " << c.y;
        EXPECT_EQ(d.h, c.expected.h) << c.x << ", " << c.y;
        EXPECT_TRUE(win.px == full_bgra(r, b.data())) << c.x << ", " << c.y;
    }
}

// Quads hash from the vertex array in fours only where they start on a multiple of
// four; vertices no index names shift every quad after them off that grid. A change
// must repaint wherever its quad starts, and a change to a vertex nothing draws must
// repaint nothing.
TEST(SoftDamage, ChangesRepaintWhereverTheirQuadStartsInTheVertexArray) {
    struct Case {
        int32_t unused;      // vertices ahead of the frame that no index names
        bool change_unused;  // change one of those instead of the box
    };
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        auto r = tracking_renderer();
        Window win;
        for (int frame = 0; frame < 3; frame++) {
            DrawBuilder b(kFrameW, kFrameH, 0xff101418);
            b.vertices.resize((size_t)c.unused);
            if (c.change_unused && frame > 0) b.vertices[0].color = 0xff00ff00;
            background(b);
            const bool recolour = !c.change_unused && frame > 0;
            b.rounded(420.0f, 40.0f, 30.0f, 20.0f, 4.0f, recolour ? 0xff00ff00 : 0xff0000ff, KIV_VERTEX_MODE_BOX);
            win.render(r, b.data());
            const Damage d = damage(r);
            const std::string name = std::to_string(c.unused) + (c.change_unused ? " unused, changed" : " unused");
            if (frame == 1 && recolour) {
                EXPECT_TRUE(d.any) << name;
                EXPECT_EQ(d.x, 384) << name;
                EXPECT_EQ(d.y, 0) << name;
                EXPECT_EQ(d.w, 128) << name;
                EXPECT_EQ(d.h, 64) << name;
            } else if (frame > 0) {
                EXPECT_FALSE(d.any) << name << ", frame " << frame;
            }
            EXPECT_TRUE(win.px == full_bgra(r, b.data())) << name << ", frame " << frame;
        }
    }
}

TEST(SoftDamage, DirtyRowsMergeOnlyWhenTheyOverlapOrStepLeft) {
    // Row 0 changes in tile columns 5..6 (pixels 320..447). Row 1 changes either in
    // columns 0..4 (4 >= 5 - 1: one rectangle, columns 0..6 of rows 0..1) or in 7..8
    // (7 > 6: two rectangles).
    struct Case {
        float row1_x0, row1_x1;
        bool merged;
    };
    const Case cases[] = {{10.0f, 300.0f, true}, {460.0f, 560.0f, false}};
    for (const Case& c : cases) {
        auto r = tracking_renderer();
        Window win;
        auto frame = [&](kiv_color colour) {
            DrawBuilder b(kFrameW, kFrameH, 0xff101418);
            b.rounded(330.0f, 10.0f, 110.0f, 30.0f, 0.0f, colour, KIV_VERTEX_MODE_BOX);
            b.rounded(c.row1_x0, 74.0f, c.row1_x1 - c.row1_x0, 36.0f, 0.0f, colour, KIV_VERTEX_MODE_BOX);
            return b;
        };
        DrawBuilder a = frame(0xff0000ff), b = frame(0xffff0000);
        win.render(r, a.data());
        // Markers in clean tiles: (0, 0), (7, 0), (5, 1) and (8, 0).
        for (const auto& m : {std::make_pair(5, 5), {460, 5}, {330, 70}, {530, 5}}) win.mark(m.first, m.second);
        win.render(r, b.data());
        Damage d = damage(r);
        EXPECT_EQ(win.get(5, 5) != kMarker, c.merged); // inside the merged rectangle
        EXPECT_EQ(win.get(460, 5), kMarker);
        EXPECT_EQ(win.get(330, 70) != kMarker, c.merged);
        EXPECT_EQ(win.get(530, 5), kMarker);
        EXPECT_EQ(d.x, c.merged ? 0 : 320);
        EXPECT_EQ(d.y, 0);
        EXPECT_EQ(d.w, c.merged ? 448 : 256);
        EXPECT_EQ(d.h, 128);
    }
}

TEST(SoftDamage, AChangedAtlasRectangleRepaintsTheGlyphsThatShowIt) {
    auto r = tracking_renderer();
    std::vector<uint8_t> atlas = kivtest::glyph_atlas_pixels();
    uint64_t atlas_id = kiv_soft_texture_create(r.get(), 256, 256, 1, atlas.data());
    // Glyph A shows texels 0..16 x 0..16 in tile (1, 1); glyph B texels 80..96 in tile (6, 4).
    DrawBuilder b(kFrameW, kFrameH, 0xff101418);
    b.set_default_texture(atlas_id);
    b.glyph(70.0f, 70.0f, 86.0f, 86.0f, 0.0f, 0.0f, 16.0f / 256, 16.0f / 256, 0xffffffff);
    b.glyph(400.0f, 270.0f, 416.0f, 286.0f, 80.0f / 256, 80.0f / 256, 96.0f / 256, 96.0f / 256, 0xffffffff);
    struct Case {
        int32_t x, y, w, h; // the updated texels
        Damage expected;
    };
    const Case cases[] = {
        {2, 2, 4, 4, {64, 64, 64, 64, true}},       // inside A
        {17, 3, 3, 3, {64, 64, 64, 64, true}},      // one texel right of A: still A's
        {18, 3, 3, 3, {0, 0, 0, 0, false}},         // two texels right of A: nobody's
        {90, 90, 40, 40, {384, 256, 64, 64, true}}, // B
        {10, 10, 80, 80, {64, 64, 384, 256, true}}, // both
    };
    Window win;
    win.render(r, b.data());
    std::vector<uint8_t> patch(80 * 80, 0x55);
    for (const Case& c : cases) {
        kiv_soft_texture_update(r.get(), atlas_id, c.x, c.y, c.w, c.h, patch.data(), c.w);
        win.render(r, b.data());
        Damage d = damage(r);
        EXPECT_EQ(d.any, c.expected.any) << c.x << ", " << c.y;
        if (c.expected.any) {
            EXPECT_EQ(d.x, c.expected.x) << c.x << ", " << c.y;
            EXPECT_EQ(d.y, c.expected.y) << c.x << ", " << c.y;
            EXPECT_EQ(d.w, c.expected.w) << c.x << ", " << c.y;
            EXPECT_EQ(d.h, c.expected.h) << c.x << ", " << c.y;
        }
    }
    // The updates outside the glyphs changed no shown texel, so one full render agrees.
    EXPECT_TRUE(win.px == full_bgra(r, b.data()));
}

TEST_F(SoftDamageScene, TextureChurnAndClearColourRepaintEverything) {

    // 32 changed textures that no command draws: nothing to repaint.
    for (int i = 0; i < 32; i++) kiv_soft_texture_create(r.get(), 4, 4, 1, nullptr);
    win.render(r, b.data());
    EXPECT_FALSE(damage(r).any);

    // 33: the list overflows and the whole frame is repainted.
    for (int i = 0; i < 33; i++) kiv_soft_texture_create(r.get(), 4, 4, 1, nullptr);
    win.mark(600, 10);
    win.render(r, b.data());
    Damage d = damage(r);
    EXPECT_EQ(d.w, kFrameW);
    EXPECT_EQ(d.h, kFrameH);
    EXPECT_NE(win.get(600, 10), kMarker);
    win.render(r, b.data());
    EXPECT_FALSE(damage(r).any);

    // A new clear colour seeds every tile differently.
    b.set_clear(0xff181410);
    win.render(r, b.data());
    d = damage(r);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.w, kFrameW);
    EXPECT_EQ(d.h, kFrameH);
    EXPECT_TRUE(win.px == full_bgra(r, b.data()));
}

TEST_F(SoftDamageScene, AnotherTargetOrTrackingSwitchRepaintsInFull) {
    Window& one = win;
    Window two;
    one.render(r, b.data());
    EXPECT_FALSE(damage(r).any);
    two.render(r, b.data()); // same size, another address
    EXPECT_EQ(damage(r).w, kFrameW);
    two.render(r, b.data());
    EXPECT_FALSE(damage(r).any);
    // Another stride or pixel order of the same buffer.
    kiv_soft_render(r.get(), b.data(), two.px.data(), kFrameW, kFrameH, kFrameW * 4, 0);
    EXPECT_EQ(damage(r).w, kFrameW);
    kiv_soft_render(r.get(), b.data(), two.px.data(), kFrameW, kFrameH - 64, kFrameW * 4, 0);
    EXPECT_EQ(damage(r).h, kFrameH - 64);

    kiv_soft_set_damage_tracking(r.get(), 1);
    two.render(r, b.data());
    EXPECT_EQ(damage(r).w, kFrameW);
    // Off: every frame is drawn in full.
    kiv_soft_set_damage_tracking(r.get(), 0);
    two.render(r, b.data());
    two.render(r, b.data());
    EXPECT_EQ(damage(r).w, kFrameW);
    EXPECT_EQ(damage(r).h, kFrameH);
    kiv_soft_set_damage_tracking(nullptr, 1);
}

TEST(SoftDamage, TrackedFramesEqualFullFrames) {
    // A busy frame that changes a little every step: moved, recoloured, added and
    // removed boxes, and an atlas update now and then.
    auto r = tracking_renderer();
    std::vector<uint8_t> atlas = kivtest::glyph_atlas_pixels();
    uint64_t atlas_id = kiv_soft_texture_create(r.get(), 256, 256, 1, atlas.data());
    Window win;
    kivtest::Random rnd{2024};
    for (int step = 0; step < 8; step++) {
        DrawBuilder b(kFrameW, kFrameH, 0xff1e1c1a);
        b.set_default_texture(atlas_id);
        kivtest::build_busy_frame(b, 120 + step % 3, 77);
        for (int i = 0; i < 3; i++) {
            size_t v = (size_t)(rnd.next() % (b.vertices.size() / 4)) * 4;
            for (int k = 0; k < 4; k++) b.vertices[v + k].color ^= 0x00ffffff * (step & 1);
        }
        if (step == 5) {
            std::vector<uint8_t> patch(20 * 20, 0xff);
            kiv_soft_texture_update(r.get(), atlas_id, 30, 30, 20, 20, patch.data(), 20);
        }
        win.render(r, b.data());
        std::vector<uint8_t> full = full_bgra(r, b.data());
        ASSERT_TRUE(win.px == full) << "step " << step;
        if (step > 0 && step != 5) {
            EXPECT_LT((int64_t)damage(r).w * damage(r).h, (int64_t)kFrameW * kFrameH) << step;
        }
        kivtest::keep_png_on_failure(as_image(win.px), "tracked");
    }
}

// Two triangles written as a quad (indices a, a+1, a+2, a, a+2, a+3) that are no
// rectangle: each triangle covers tiles the other does not. A change to a vertex only
// one of them uses must still repaint every tile that triangle reaches.
TEST(SoftDamage, ASkewedQuadRepaintsWhatEitherTriangleCovers) {
    struct Case {
        const char* name;
        int vertex;         // the vertex that changes between the frames
        float dx, dy;       // its move
        uint32_t color_xor; // and its colour change
        int swap_with;      // or the vertex it trades places with in the array, -1 for none
    };
    const Case cases[] = {
        {"corner of the first triangle only, moved", 1, 60.0f, 90.0f, 0, -1},
        {"corner of the second triangle only, recoloured", 3, 0.0f, 0.0f, 0x00ff00ffu, -1},
        {"shared corner, moved", 2, -40.0f, 30.0f, 0, -1},
        // The same four vertices in another order: the diagonal moves.
        {"first two corners swapped", 0, 0.0f, 0.0f, 0, 1},
    };
    const float corners[4][2] = {{20.0f, 20.0f}, {520.0f, 40.0f}, {540.0f, 70.0f}, {40.0f, 350.0f}};
    for (const Case& c : cases) {
        auto r = tracking_renderer();
        Window win;
        for (int frame = 0; frame < 2; frame++) {
            DrawBuilder b(kFrameW, kFrameH, 0xff101418);
            background(b);
            const uint32_t base = b.reserve(0, 4, 6);
            for (int i = 0; i < 4; i++) {
                kiv_vertex* v = &b.vertices[base + i];
                v->pos[0] = corners[i][0];
                v->pos[1] = corners[i][1];
                v->color = 0xffe0a040u;
                v->mode = (float)KIV_VERTEX_MODE_SOLID;
                if (frame == 1 && i == c.vertex) {
                    v->pos[0] += c.dx;
                    v->pos[1] += c.dy;
                    v->color ^= c.color_xor;
                }
            }
            if (frame == 1 && c.swap_with >= 0) std::swap(b.vertices[base + c.vertex], b.vertices[base + c.swap_with]);
            b.quad_indices(base);
            win.render(r, b.data());
            if (frame == 1) {
                EXPECT_TRUE(damage(r).any) << c.name;
                EXPECT_TRUE(win.px == full_bgra(r, b.data())) << c.name;
                kivtest::keep_png_on_failure(as_image(win.px), "skewed_quad");
            }
        }
    }
}

TEST(SoftDamage, InPlaceEditsRepaintAlikeOnAnyThreadCount) {
    // One draw data edited in place between renders: the arrays are the same, so only
    // their contents tell the frames apart; and the hashing split among threads must
    // find the damage one thread finds. The frame holds enough vertices that its hash
    // splits too: tiny boxes in the bottom-right tile pad it out.
    DrawBuilder scene(kFrameW, kFrameH, 0xff1e1c1a);
    kivtest::build_busy_frame(scene, 160, 91);
    while ((int64_t)scene.vertices.size() <= kiv_soft_hash_split_vertices)
        scene.rounded(600.0f, 350.0f, 2.0f, 2.0f, 0.0f, 0xff405060, KIV_VERTEX_MODE_SOLID);
    std::vector<Damage> found;
    for (int32_t threads : {1, 3, 8}) {
        DrawBuilder b = scene;
        auto r = tracking_renderer();
        kiv_soft_set_threads(r.get(), threads);
        Window win;
        const kiv_draw_data* dd = b.data();
        win.render(r, dd);
        for (int k = 0; k < 4; k++) b.vertices[40 + k].color ^= 0x00ffffff;
        dd = b.data();
        win.render(r, dd);
        Damage d = damage(r);
        EXPECT_TRUE(d.any) << threads;
        EXPECT_LT((int64_t)d.w * d.h, (int64_t)kFrameW * kFrameH) << threads;
        EXPECT_TRUE(win.px == full_bgra(r, dd)) << threads;
        found.push_back(d);
        win.mark(5, 5);
        win.render(r, dd);
        EXPECT_FALSE(damage(r).any) << threads;
        EXPECT_EQ(win.get(5, 5), kMarker) << threads;
        win.unmark(5, 5, full_bgra(r, dd));
        // A box more changes the frame's layout: every primitive is listed and hashed
        // again, split among the threads.
        b.rounded(300.0f, 200.0f, 20.0f, 20.0f, 0.0f, 0xffff00ff, KIV_VERTEX_MODE_SOLID);
        dd = b.data();
        win.render(r, dd);
        EXPECT_TRUE(win.px == full_bgra(r, dd)) << threads;
        found.push_back(damage(r));
    }
    for (size_t i = 0; i < found.size(); i++) {
        const Damage& d = found[i];
        const Damage& one = found[i % 2];
        EXPECT_EQ(d.x, one.x) << i;
        EXPECT_EQ(d.y, one.y) << i;
        EXPECT_EQ(d.w, one.w) << i;
        EXPECT_EQ(d.h, one.h) << i;
    }
}

// Frames that change only vertices keep the last frame's primitives and compare them
// four vertices at a time; frames that change the layout (commands, indices or the
// vertex count) compare tile hashes. Mixed in any order, each must repaint what it
// changed against the frame before it, not against an older one.
TEST(SoftDamage, VertexEditsAndLayoutChangesRepaintAgainstTheFrameBefore) {
    struct Step {
        const char* name;
        kiv_color colour;  // of the box at (100, 70)
        float x, y;        // where the box is
        bool extra;        // a box more at (500, 300): another layout
        Damage expected;
    };
    // The box is 20 x 10; its quad, grown by its fringe and a pixel, stays inside tile
    // (1, 1) at (100, 70) and inside (6, 4) at (420, 300); the box more reaches tiles
    // (7, 4) and (8, 4).
    const Step steps[] = {
        {"recoloured", 0xff00ff00, 100.0f, 70.0f, false, {64, 64, 64, 64, true}},
        {"back to the first colour, and a box more", 0xff0000ff, 100.0f, 70.0f, true, {64, 64, 512, 256, true}},
        {"unchanged", 0xff0000ff, 100.0f, 70.0f, true, {0, 0, 0, 0, false}},
        {"moved", 0xff0000ff, 420.0f, 300.0f, true, {64, 64, 384, 256, true}},
        {"the box more removed", 0xff0000ff, 420.0f, 300.0f, false, {448, 256, 128, 64, true}},
        {"moved back and the box more again", 0xff0000ff, 100.0f, 70.0f, true, {64, 64, 512, 256, true}},
    };
    auto r = tracking_renderer();
    Window win;
    auto frame = [](kiv_color colour, float x, float y, bool extra) {
        DrawBuilder b(kFrameW, kFrameH, 0xff101418);
        background(b);
        b.rounded(x, y, 20.0f, 10.0f, 3.0f, colour, KIV_VERTEX_MODE_BOX);
        if (extra) b.rounded(500.0f, 300.0f, 20.0f, 10.0f, 3.0f, 0xffffffff, KIV_VERTEX_MODE_BOX);
        return b;
    };
    DrawBuilder first = frame(0xff0000ff, 100.0f, 70.0f, false);
    win.render(r, first.data());
    for (const Step& s : steps) {
        DrawBuilder b = frame(s.colour, s.x, s.y, s.extra);
        win.mark(630, 5); // a tile no step changes
        win.render(r, b.data());
        const Damage d = damage(r);
        EXPECT_EQ(d.any, s.expected.any) << s.name;
        if (s.expected.any) {
            EXPECT_EQ(d.x, s.expected.x) << s.name;
            EXPECT_EQ(d.y, s.expected.y) << s.name;
            EXPECT_EQ(d.w, s.expected.w) << s.name;
            EXPECT_EQ(d.h, s.expected.h) << s.name;
        }
        EXPECT_EQ(win.get(630, 5), kMarker) << s.name;
        const std::vector<uint8_t> full = full_bgra(r, b.data());
        win.unmark(630, 5, full);
        ASSERT_TRUE(win.px == full) << s.name;
        win.render(r, b.data()); // the same frame again: nothing to repaint
        EXPECT_FALSE(damage(r).any) << s.name;
    }
}

// A triangle drawn from vertices anywhere in the array: an edit to any one of them,
// in whichever four it lies, repaints the tiles the triangle left and those it reaches.
TEST(SoftDamage, ATriangleRepaintsWhenAnyOfItsVerticesMoves) {
    struct Case {
        int vertex;   // 0..2, the vertex moved
        int32_t pad;  // vertices that no index names ahead of the triangle
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {0, 3}, {2, 3}, {1, 2}};
    for (const Case& c : cases) {
        auto r = tracking_renderer();
        Window win;
        for (int frame = 0; frame < 2; frame++) {
            DrawBuilder b(kFrameW, kFrameH, 0xff101418);
            b.vertices.resize((size_t)c.pad);
            background(b);
            float xy[3][2] = {{400.0f, 20.0f}, {460.0f, 30.0f}, {420.0f, 50.0f}};
            if (frame == 1) {
                xy[c.vertex][0] += 150.0f;
                xy[c.vertex][1] += 250.0f;
            }
            const kiv_color colours[3] = {0xff2040ff, 0xff40ff20, 0xffff4020};
            b.triangle(xy, colours);
            if (frame == 1) win.mark(5, 300); // a tile the triangle never reaches
            win.render(r, b.data());
            if (frame == 1) {
                const std::string name = "vertex " + std::to_string(c.vertex) + ", pad " + std::to_string(c.pad);
                const Damage d = damage(r);
                EXPECT_TRUE(d.any) << name;
                EXPECT_LE(d.x, 384) << name;
                EXPECT_LE(d.y, 0) << name;
                EXPECT_GE(d.x + d.w, 576) << name;
                EXPECT_GE(d.y + d.h, 320) << name;
                EXPECT_EQ(win.get(5, 300), kMarker) << name;
                const std::vector<uint8_t> full = full_bgra(r, b.data());
                win.unmark(5, 300, full);
                EXPECT_TRUE(win.px == full) << name;
            }
        }
    }
}

TEST(SoftDamage, TexturesChangedSinceTheLastRenderAreListed) {
    Renderer r(kiv_soft_renderer_create());
    kiv_soft_texture_touch(r.get(), 5, 10, 10, 20, 20);
    kiv_soft_texture_touch(r.get(), 5, 0, 15, 12, 40);
    ASSERT_EQ(r->change_count, 1);
    EXPECT_EQ(r->changes[0].x0, 0);
    EXPECT_EQ(r->changes[0].y0, 10);
    EXPECT_EQ(r->changes[0].x1, 20);
    EXPECT_EQ(r->changes[0].y1, 40);
    for (uint64_t id = 100; id < 131; id++) kiv_soft_texture_touch(r.get(), id, 0, 0, 1, 1);
    EXPECT_EQ(r->change_count, 32);
    EXPECT_FALSE(r->change_overflow);
    kiv_soft_texture_touch(r.get(), 100, 0, 0, 2, 2); // known: grows its entry
    EXPECT_FALSE(r->change_overflow);
    kiv_soft_texture_touch(r.get(), 999, 0, 0, 1, 1);
    EXPECT_TRUE(r->change_overflow);
    EXPECT_EQ(r->change_count, 32);
    kiv_soft_texture_touch(nullptr, 1, 0, 0, 1, 1);

    // A render, tracked or not, empties the list.
    DrawBuilder b(8, 8);
    std::vector<uint8_t> px(8 * 8 * 4);
    kiv_soft_render(r.get(), b.data(), px.data(), 8, 8, 32, 0);
    EXPECT_EQ(r->change_count, 0);
    EXPECT_FALSE(r->change_overflow);
}

TEST(SoftDamage, NothingHappensWithoutRendererDataOrTarget) {
    Renderer r(kiv_soft_renderer_create());
    DrawBuilder b(8, 8, 0xffffffff);
    std::vector<uint8_t> px(8 * 8 * 4, 7);
    kiv_soft_render(nullptr, b.data(), px.data(), 8, 8, 32, 0);
    kiv_soft_render(r.get(), nullptr, px.data(), 8, 8, 32, 0);
    kiv_soft_render(r.get(), b.data(), nullptr, 8, 8, 32, 0);
    kiv_soft_render_region(nullptr, b.data(), px.data(), 8, 8, 32, 0, 0, 0, 8, 8);
    kiv_soft_render_full(nullptr, b.data(), px.data(), 32);
    kiv_soft_render_full(r.get(), nullptr, px.data(), 32);
    kiv_soft_render_full(r.get(), b.data(), nullptr, 32);
    for (uint8_t v : px) EXPECT_EQ(v, 7);
    EXPECT_FALSE(kiv_soft_damage_rect(nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(SoftDamage, RegionsStayInsideTheTarget) {
    Renderer r(kiv_soft_renderer_create());
    DrawBuilder b(16, 16, 0xffffffff);
    b.rounded(-50.0f, -50.0f, 200.0f, 200.0f, 0.0f, 0xff0000ff, KIV_VERTEX_MODE_SOLID);
    // An 8 x 8 target inside a guarded buffer; the region asked reaches far beyond it.
    std::vector<uint8_t> buf(8 * 32 * 4 + 64, 7);
    uint8_t* target = buf.data() + 32;
    kiv_soft_render_region(r.get(), b.data(), target, 8, 8, 32, 0, -100, -100, 100, 100);
    for (int i = 0; i < 32; i++) EXPECT_EQ(buf[i], 7);
    for (size_t i = 32 + 8 * 32; i < buf.size(); i++) EXPECT_EQ(buf[i], 7);
    EXPECT_EQ(target[0], 255);
    EXPECT_EQ(target[7 * 32 + 7 * 4 + 3], 255);
    // The empty region draws nothing.
    std::vector<uint8_t> px(8 * 8 * 4, 7);
    kiv_soft_render_region(r.get(), b.data(), px.data(), 8, 8, 32, 0, 4, 4, 4, 8);
    for (uint8_t v : px) EXPECT_EQ(v, 7);
}
