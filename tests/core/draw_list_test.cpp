/*
 * Pins down the draw list: how primitives become vertices, indices and commands, and how the clip
 * and transform stacks act on them. Input is in logical units; display scale and the top transform
 * turn it into framebuffer pixels, then culling against the top clip decides whether anything is
 * reserved. A new command begins when the clip or texture differs from that of the last non-empty
 * one. Tests draw between begin and end, and read either the returned draw data or, while a frame
 * is open, the list inside the context.
 */
#include "core/draw_internal.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <math.h>

using kivtest::Harness;

namespace {

constexpr kiv_color kWhite = 0xFFFFFFFFu;
// Boxes take one colour per corner; four equal ones give a flat fill.
const kiv_color kFour[4] = {kWhite, kWhite, kWhite, kWhite};

// Half size 10 plus a fringe of 1, so at scale 1 the emitted quad reaches 11 pixels from the
// centre. The culling tests depend on this reach.
void box(kiv_ctx* ctx, float cx, float cy, uint64_t texture = 0, int32_t mode = KIV_VERTEX_MODE_BOX) {
    kiv_draw_box(ctx, cx, cy, 10, 10, 1, nullptr, 0, mode, kFour, 0, texture, nullptr);
}

kiv_rect rect(float x, float y, float w, float h) { return kiv_rect{x, y, w, h}; }

} // namespace

TEST(DrawList, BoxesUnderOneClipAndTextureShareACommand) {
    Harness h;
    h.begin();
    box(h.ctx(), 50, 50);
    box(h.ctx(), 80, 50);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->command_count, 1);
    EXPECT_EQ(dd->commands[0].index_count, 12u);
    EXPECT_EQ(dd->vertex_count, 8);
    // Indices count from the start of the list's vertex array, not from the command or the box, so
    // the second box starts at 4.
    const uint32_t want[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    for (int i = 0; i < 12; i++) EXPECT_EQ(dd->indices[i], want[i]) << i;
}

TEST(DrawList, TextureChangesSplitCommands) {
    Harness h;
    h.begin();
    box(h.ctx(), 50, 50, 7, KIV_VERTEX_MODE_IMAGE);
    // Glyph quads go out with texture 0, which stands for the default texture, so this one cannot
    // join the image box before or after it.
    kiv_draw_glyph_quad(h.ctx(), 10, 10, 20, 20, 0, 0, 1, 1, kWhite);
    box(h.ctx(), 90, 50, 9, KIV_VERTEX_MODE_IMAGE);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->command_count, 3);
    const uint64_t textures[3] = {7, 0, 9};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(dd->commands[i].texture, textures[i]);
        EXPECT_EQ(dd->commands[i].first_index, (uint32_t)(6 * i));
        EXPECT_EQ(dd->commands[i].index_count, 6u);
    }
}

TEST(DrawList, GlyphsAndMeshesMergeOnTextureZero) {
    Harness h;
    h.begin();
    kiv_draw_glyph_quad(h.ctx(), 10, 10, 20, 20, 0, 0, 1, 1, kWhite);
    const kiv_mesh_vertex mv[3] = {{0, 0, kWhite}, {10, 0, kWhite}, {0, 10, kWhite}};
    const int32_t mi[3] = {0, 1, 2};
    kiv_draw_mesh(h.ctx(), mv, 3, mi, 3);
    box(h.ctx(), 50, 50);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->command_count, 1);
    // Glyph quad, mesh and box all use texture 0 and differ only in vertex mode, so one command
    // holds 6 + 3 + 6 indices.
    EXPECT_EQ(dd->commands[0].index_count, 15u);
}

// Starting a command records the current clip. If nothing was put in it, the next draw must
// overwrite that clip; otherwise the box would be cut to 10 x 10 or an empty command would be left
// behind.
TEST(DrawList, AnEmptyCommandIsReusedByTheNextClip) {
    Harness h;
    h.begin();
    kiv_draw_push_clip(h.ctx(), rect(5, 5, 10, 10));
    kiv_draw_reserve(h.ctx(), 0, 0, nullptr); // a command is started, nothing put in it
    kiv_draw_pop_clip(h.ctx());
    box(h.ctx(), 50, 50);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->command_count, 1);
    EXPECT_EQ(dd->commands[0].clip[2], 800.0f);
    EXPECT_EQ(dd->commands[0].index_count, 6u);
}

TEST(DrawList, ClipChangesSplitCommandsAndReturnToTheOuterClip) {
    Harness h;
    h.begin();
    box(h.ctx(), 50, 50);
    kiv_draw_push_clip(h.ctx(), rect(0, 0, 100, 100));
    box(h.ctx(), 50, 50);
    kiv_draw_pop_clip(h.ctx());
    // The clip equals that of the first command again, but the list does not go back to it: the
    // box between them must keep its place in the drawing order.
    box(h.ctx(), 50, 50);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->command_count, 3);
    EXPECT_EQ(dd->commands[1].clip[2], 100.0f);
    EXPECT_EQ(dd->commands[2].clip[2], 800.0f);
    EXPECT_EQ(dd->commands[2].first_index, 12u);
}

// The input is a logical rectangle; the wanted values are x, y, width and height in framebuffer
// pixels.
struct ClipCase {
    float scale;
    kiv_rect in;
    float want[4];
};

TEST(DrawList, ClipRectanglesSnapOutwardToWholePixels) {
    const ClipCase cases[] = {
        {1.0f, {10.3f, 4.0f, 5.0f, 2.0f}, {10, 4, 6, 2}},
        {1.0f, {-20.0f, -5.5f, 30.0f, 10.0f}, {0, 0, 10, 5}},   // cut by the framebuffer
        {2.0f, {10.3f, 1.25f, 5.0f, 1.0f}, {20, 2, 11, 3}},     // 20.6..30.6 and 2.5..4.5
        {1.0f, {790.0f, 590.0f, 50.0f, 50.0f}, {790, 590, 10, 10}},
    };
    for (const ClipCase& c : cases) {
        Harness h;
        kiv_ctx_set_display(h.ctx(), 800, 600, c.scale);
        h.begin();
        kiv_draw_push_clip(h.ctx(), c.in);
        // Entry 0 is the whole framebuffer, so the first pushed clip lands in entry 1, already cut
        // by its parent.
        const float* r = h.ctx()->draw.clip.rects[1];
        for (int i = 0; i < 4; i++) EXPECT_EQ(r[i], c.want[i]) << "scale " << c.scale << " field " << i;
        h.end();
    }
}

TEST(DrawList, ClipsFollowTheTransform) {
    Harness h;
    h.begin();
    kiv_draw_push_transform(h.ctx(), 2.0f, 0, 0, 1.0f, 10, 0);
    kiv_draw_push_clip(h.ctx(), rect(5, 5, 10, 10));
    const float* r = h.ctx()->draw.clip.rects[1];
    EXPECT_EQ(r[0], 20.0f); // 2 * 5 + 10: the offset is not scaled by the push's own scale
    EXPECT_EQ(r[1], 10.0f);
    EXPECT_EQ(r[2], 20.0f);
    EXPECT_EQ(r[3], 20.0f);
    h.end();
}

// The x ranges 0..100 and 200..250 do not meet, and the width stops at 0 instead of turning
// negative. The y ranges still share 20..70, so the height stays 50, and drawing has to be refused
// on the width alone.
TEST(DrawList, DisjointClipHasNoAreaAndDrawsNothing) {
    Harness h;
    h.begin();
    kiv_draw_push_clip(h.ctx(), rect(0, 0, 100, 100));
    kiv_draw_push_clip(h.ctx(), rect(200, 20, 50, 50));
    const float* r = h.ctx()->draw.clip.rects[2];
    EXPECT_EQ(r[2], 0.0f);
    EXPECT_EQ(r[3], 50.0f);
    // This lies inside the inner rectangle as it was pushed, so only the intersection with the
    // outer clip keeps it out.
    box(h.ctx(), 210, 30);
    kiv_draw_glyph_quad(h.ctx(), 200, 20, 210, 30, 0, 0, 1, 1, kWhite);
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(dd->vertex_count, 0);
    EXPECT_EQ(dd->command_count, 0);
}

// Culling compares the outer edge including the fringe, and an exact touch counts as inside. The
// clip covers 100..150 on both axes.
TEST(DrawList, PrimitivesOutsideTheClipAreCulled) {
    Harness h;
    h.begin();
    kiv_draw_push_clip(h.ctx(), rect(100, 100, 50, 50));
    box(h.ctx(), 80, 125);  // right edge 91 < 100
    box(h.ctx(), 89, 125);  // right edge 100 touches: kept
    box(h.ctx(), 125, 161); // top edge 150 touches the bottom: kept
    box(h.ctx(), 125, 162); // top edge 151 below: culled
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(dd->vertex_count, 8);
}

// The base rectangle takes one of the 64 places, so 63 pushes fit and 2 are only counted. Pops use
// up that count before they remove entries, which keeps pushes and pops paired beyond the limit.
TEST(DrawList, ClipOverflowIsCountedAndAbsorbed) {
    Harness h;
    h.begin();
    kiv_clip_stack* cs = &h.ctx()->draw.clip;
    for (int i = 0; i < 65; i++) kiv_draw_push_clip(h.ctx(), rect(0, 0, 100, 100));
    EXPECT_EQ(cs->depth, 64);
    EXPECT_EQ(cs->overflow, 2);
    for (int i = 0; i < 65; i++) kiv_draw_pop_clip(h.ctx());
    EXPECT_EQ(cs->depth, 1);
    EXPECT_EQ(cs->overflow, 0);
    // One pop too many must leave the base rectangle, since drawing reads the top entry.
    kiv_draw_pop_clip(h.ctx());
    EXPECT_EQ(cs->depth, 1);
    h.end();
}

TEST(DrawList, TransformStackComposesAndKeepsTheIdentity) {
    Harness h;
    kiv_ctx_set_display(h.ctx(), 800, 600, 2.0f);
    h.begin();
    // Scale 2 about (10, 10), then a move by (5, 0), opacity 0.5.
    kiv_draw_push_transform(h.ctx(), 2.0f, 10, 10, 0.5f, 5, 0);
    const kiv_transform* t = kiv_draw_top_transform(h.ctx());
    // The stack's scale leaves out the display scale, while its offset is already in framebuffer
    // pixels, so a logical point maps to offset + scale * display scale * p.
    EXPECT_EQ(t->scale, 2.0f);
    EXPECT_EQ(t->offset_x, 2.0f * (10 * (1 - 2.0f) + 5)); // -10
    EXPECT_EQ(t->offset_y, 2.0f * (10 * (1 - 2.0f)));     // -20
    EXPECT_EQ(t->opacity, 0.5f);
    // A logical point maps to T(S * (pivot + s (p - pivot) + offset)).
    kiv_draw_push_transform(h.ctx(), 0.5f, 4, 0, 0.5f, 0, 0);
    t = kiv_draw_top_transform(h.ctx());
    const float px = 8.0f;
    const float inner = 2.0f * (4 + 0.5f * (px - 4));
    const float outer = 2.0f * (2.0f * (10 + 2.0f * (inner / 2.0f - 10) + 5)) / 2.0f;
    EXPECT_FLOAT_EQ(t->offset_x + t->scale * 2.0f * px, outer);
    EXPECT_EQ(t->opacity, 0.25f);
    // The identity and two transforms are already there, so 29 of these fit and 11 are dropped.
    // Unlike clips, dropped pushes are not counted: 31 pops reach the identity and the other 9 do
    // nothing.
    for (int i = 0; i < 40; i++) kiv_draw_push_transform(h.ctx(), 1, 0, 0, 1, 0, 0);
    EXPECT_EQ(h.ctx()->draw.transform_depth, 32);
    for (int i = 0; i < 40; i++) kiv_draw_pop_transform(h.ctx());
    EXPECT_EQ(h.ctx()->draw.transform_depth, 1);
    EXPECT_EQ(kiv_draw_top_transform(h.ctx())->scale, 1.0f);
    h.end();
}

TEST(DrawList, OpacityRoundsAlphaHalfUp) {
    Harness h;
    h.begin();
    kiv_draw_push_transform(h.ctx(), 1, 0, 0, 0.5f, 0, 0);
    // At opacity 0.5 the alphas 255, 1, 2 and 0 become 127.5, 0.5, 1 and 0. Halves round up, so a
    // faint alpha of 1 stays visible.
    const kiv_color colors[4] = {0xFF112233u, 0x01112233u, 0x02000000u, 0x00FFFFFFu};
    kiv_draw_box(h.ctx(), 50, 50, 10, 10, 1, nullptr, 0, KIV_VERTEX_MODE_BOX, colors, 0xFFFFFFFFu, 0, nullptr);
    kiv_draw_glyph_quad(h.ctx(), 0, 0, 10, 10, 0, 0, 1, 1, 0xFF00FF00u);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 8);
    EXPECT_EQ(dd->vertices[0].color, 0x80112233u);
    EXPECT_EQ(dd->vertices[1].color, 0x01112233u);
    EXPECT_EQ(dd->vertices[2].color, 0x01000000u);
    EXPECT_EQ(dd->vertices[3].color, 0x00FFFFFFu);
    EXPECT_EQ(dd->vertices[0].border_color, 0x80FFFFFFu);
    EXPECT_EQ(dd->vertices[4].color, 0x8000FF00u);
    // The factor is limited below at 0, so a negative opacity gives alpha 0 instead of wrapping
    // round in the byte.
    EXPECT_EQ(kiv_color_fade(0xFF000000u, 1.0f), 0xFF000000u);
    EXPECT_EQ(kiv_color_fade(0xFF000000u, -1.0f), 0x00000000u);
}

TEST(DrawList, BoxVerticesCarryTheShape) {
    Harness h;
    h.begin();
    const float radii[4] = {50, 2, 3, 4};
    // Four different values show which corner each colour lands on. They have alpha 0, which the
    // opacity of 1 leaves unchanged.
    const kiv_color colors[4] = {1, 2, 3, 4};
    kiv_draw_push_transform(h.ctx(), 2.0f, 0, 0, 1, 0, 0);
    kiv_draw_box(h.ctx(), 50, 40, 20, 10, 0.25f, radii, 1.5f, KIV_VERTEX_MODE_BOX, colors, 9, 0, nullptr);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 4);
    // Centre (100, 80), half (40, 20), fringe raised from 0.5 to 1.
    const float pos[4][2] = {{59, 59}, {141, 59}, {141, 101}, {59, 101}};
    for (int i = 0; i < 4; i++) {
        const kiv_vertex& v = dd->vertices[i];
        EXPECT_EQ(v.pos[0], pos[i][0]);
        EXPECT_EQ(v.pos[1], pos[i][1]);
        EXPECT_EQ(v.local[0], pos[i][0] - 100);
        EXPECT_EQ(v.local[1], pos[i][1] - 80);
        EXPECT_EQ(v.half[0], 40.0f);
        EXPECT_EQ(v.half[1], 20.0f);
        EXPECT_EQ(v.radii[0], 20.0f); // 100 limited to the smaller half size
        EXPECT_EQ(v.radii[1], 4.0f);
        // The border width scales with the transform like the other lengths: 1.5 * 2 = 3.
        EXPECT_EQ(v.param, 3.0f);
        EXPECT_EQ(v.mode, 1.0f);
        EXPECT_EQ(v.color, colors[i]);
        EXPECT_EQ(v.border_color, 9u);
    }
}

// A shadow keeps the caller's fringe and radii as they are: the left edge is 50 - 10 - 0.5 = 39.5,
// and radius 30 survives on a half size of 10.
TEST(DrawList, ShadowRadiiAreNotLimitedAndFringeIsNotRaised) {
    Harness h;
    h.begin();
    const float radii[4] = {30, 30, 30, 30};
    kiv_draw_box(h.ctx(), 50, 50, 10, 10, 0.5f, radii, 2, KIV_VERTEX_MODE_SHADOW, kFour, 0, 0, nullptr);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 4);
    EXPECT_EQ(dd->vertices[0].radii[0], 30.0f);
    EXPECT_EQ(dd->vertices[0].pos[0], 39.5f);
}

TEST(DrawList, ImageUvSpansTheBoxWithoutItsFringe) {
    Harness h;
    h.begin();
    const float uv[4] = {0.25f, 0.0f, 0.75f, 1.0f};
    // The given fringe of 0 is raised to 1, so the corners lie outside the picture. The texture
    // coordinates must run past the rectangle by the same pixel, or the image would be stretched
    // over the fringe.
    kiv_draw_box(h.ctx(), 50, 50, 10, 10, 0, nullptr, 0, KIV_VERTEX_MODE_IMAGE, kFour, 0, 3, uv);
    const float gl[4] = {0, 0, 1, 1};
    kiv_draw_box(h.ctx(), 50, 50, 10, 10, 2, nullptr, 0, KIV_VERTEX_MODE_BOX, kFour, 0, 3, gl);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 8);
    // Fringe 1: the corner lies 11 px from the centre, the image edge 10 px.
    EXPECT_FLOAT_EQ(dd->vertices[0].uv[0], 0.25f - 0.5f / 20.0f);
    EXPECT_FLOAT_EQ(dd->vertices[0].uv[1], -1.0f / 20.0f);
    EXPECT_FLOAT_EQ(dd->vertices[2].uv[0], 0.75f + 0.5f / 20.0f);
    EXPECT_FLOAT_EQ(dd->vertices[2].uv[1], 1.0f + 1.0f / 20.0f);
    // Other modes put the rectangle on the corners as it is.
    EXPECT_EQ(dd->vertices[5].uv[0], 1.0f);
    EXPECT_EQ(dd->vertices[5].uv[1], 0.0f);
    EXPECT_EQ(dd->vertices[7].uv[1], 1.0f);
}

TEST(DrawList, EachCornerTakesItsOwnEdgesOfTheUvRectangle) {
    // Corners in quad order: top-left, top-right, bottom-right, bottom-left.
    struct Case {
        int32_t mode;
        float fringe;
        float u[4], v[4];
    };
    // Image boxes stretch the rectangle over the box without its 1-px fringe (half size 10).
    const Case cases[] = {
        {KIV_VERTEX_MODE_BOX, 1, {0.1f, 0.7f, 0.7f, 0.1f}, {0.2f, 0.2f, 0.9f, 0.9f}},
        {KIV_VERTEX_MODE_IMAGE, 0, {0.1f - 0.03f, 0.7f + 0.03f, 0.7f + 0.03f, 0.1f - 0.03f},
         {0.2f - 0.035f, 0.2f - 0.035f, 0.9f + 0.035f, 0.9f + 0.035f}},
    };
    // No two of the four numbers are equal, so swapped axes or edges show up. For images one pixel
    // is 0.6 / 20 = 0.03 in u and 0.7 / 20 = 0.035 in v.
    const float uv[4] = {0.1f, 0.2f, 0.7f, 0.9f};
    for (const Case& c : cases) {
        Harness h;
        h.begin();
        kiv_draw_box(h.ctx(), 50, 50, 10, 10, c.fringe, nullptr, 0, c.mode, kFour, 0, 3, uv);
        const kiv_draw_data* dd = h.end();
        ASSERT_EQ(dd->vertex_count, 4);
        for (int i = 0; i < 4; i++) {
            EXPECT_FLOAT_EQ(dd->vertices[i].uv[0], c.u[i]) << "mode " << c.mode << " corner " << i;
            EXPECT_FLOAT_EQ(dd->vertices[i].uv[1], c.v[i]) << "mode " << c.mode << " corner " << i;
        }
    }
}

TEST(DrawList, MeshMapsResolvesAndFades) {
    Harness h;
    kiv_ctx_set_display(h.ctx(), 800, 600, 2.0f);
    h.begin();
    kiv_draw_push_transform(h.ctx(), 1, 0, 0, 0.5f, 3, 0);
    // The last two colours are in token form, so the mesh has to resolve them before it applies
    // the opacity.
    const kiv_mesh_vertex mv[3] = {{1, 2, 0xFF0000FFu}, {5, 2, 0x001DC500u | 35}, {1, 9, 0x001DC500u | 0}};
    // The second triangle runs the other way round. The indices are passed on in the caller's
    // order, with no change of winding.
    const int32_t mi[6] = {0, 1, 2, 2, 1, 0};
    kiv_draw_mesh(h.ctx(), mv, 3, mi, 6);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 3);
    ASSERT_EQ(dd->index_count, 6);
    EXPECT_EQ(dd->vertices[0].pos[0], 8.0f); // 1 * 2 + 6
    EXPECT_EQ(dd->vertices[0].pos[1], 4.0f);
    EXPECT_EQ(dd->vertices[0].color, 0x800000FFu);
    EXPECT_EQ(dd->vertices[1].color, 0u); // slot 35 is no token target
    EXPECT_EQ(dd->vertices[0].mode, 4.0f);
    EXPECT_EQ(dd->indices[3], 2u);
}

TEST(DrawList, MeshWithABadIndexDrawsNothing) {
    const kiv_mesh_vertex mv[3] = {{0, 0, kWhite}, {10, 0, kWhite}, {0, 10, kWhite}};
    const int32_t too_big[3] = {0, 1, 3};
    const int32_t negative[3] = {0, -1, 2};
    const int32_t good[3] = {0, 1, 2};
    // A mesh is checked as a whole before anything is appended, so the valid indices ahead of a
    // bad one leave no trace. Negative counts, a null index array and zero vertices are refused in
    // the same way.
    Harness h;
    h.begin();
    kiv_draw_mesh(h.ctx(), mv, 3, too_big, 3);
    kiv_draw_mesh(h.ctx(), mv, 3, negative, 3);
    kiv_draw_mesh(h.ctx(), mv, -3, good, 3);
    kiv_draw_mesh(h.ctx(), mv, 3, good, -3);
    kiv_draw_mesh(h.ctx(), mv, 3, nullptr, 3);
    kiv_draw_mesh_checked(h.ctx(), mv, 0, good, 3);
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(dd->vertex_count, 0);
    EXPECT_EQ(dd->index_count, 0);
    EXPECT_EQ(dd->command_count, 0);
}

TEST(DrawList, MeshDropsATrailingIncompleteTriangle) {
    const kiv_mesh_vertex mv[4] = {{0, 0, kWhite}, {10, 0, kWhite}, {10, 10, kWhite}, {0, 10, kWhite}};
    // Two indices are left over after the first triangle. If they were kept, the box's indices
    // would be grouped wrongly into triangles from there on.
    const int32_t idx[5] = {0, 1, 2, 0, 2};
    Harness h;
    h.begin();
    kiv_draw_mesh(h.ctx(), mv, 4, idx, 5);
    box(h.ctx(), 50, 50);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->command_count, 1);
    EXPECT_EQ(dd->commands[0].index_count, 9u);
    // The box's quad still starts on a triangle boundary.
    EXPECT_EQ(dd->indices[3], 4u);
}

TEST(DrawList, MeshQuadAndStripUseTheirFixedCounts) {
    kiv_mesh_vertex mv[14];
    int32_t idx[36];
    for (int i = 0; i < 14; i++) mv[i] = kiv_mesh_vertex{(float)i, (float)(i % 2), kWhite};
    // The remainder keeps each index below 14, the vertex count that the strip call assumes.
    for (int i = 0; i < 36; i++) idx[i] = i % 14;
    Harness h;
    h.begin();
    kiv_draw_mesh_strip(h.ctx(), mv, idx);
    const int32_t quad[6] = {0, 1, 2, 0, 2, 3};
    kiv_draw_mesh_quad(h.ctx(), mv, quad);
    const kiv_draw_data* dd = h.end();
    // The strip adds 14 vertices and 36 indices, the quad 4 and 6. Neither call is told a count,
    // so the caller's arrays must be at least that long.
    EXPECT_EQ(dd->vertex_count, 18);
    EXPECT_EQ(dd->index_count, 42);
}

TEST(DrawList, ReserveGrowsByDoublingAndZeroes) {
    Harness h;
    h.begin();
    // The odd starting value proves that reserve writes the base even when it is 0.
    uint32_t base = 99;
    kiv_vertex* v = kiv_draw_reserve(h.ctx(), 10, 0, &base);
    EXPECT_EQ(base, 0u);
    EXPECT_EQ(h.ctx()->draw.vertex_capacity, 64);
    v[0].color = 5;
    // Ten vertices are taken already, so 110 are needed and 64 doubles to 128; 300 indices need
    // 512. The returned pointer is taken anew because growing may move the array.
    v = kiv_draw_reserve(h.ctx(), 100, 300, &base);
    EXPECT_EQ(base, 10u);
    EXPECT_EQ(h.ctx()->draw.vertex_capacity, 128);
    EXPECT_EQ(h.ctx()->draw.index_capacity, 512);
    for (int i = 0; i < 100; i++) EXPECT_EQ(v[i].color, 0u);
    EXPECT_EQ(h.ctx()->draw.commands[0].index_count, 300u);
    // Reserve has already advanced the vertex count and the command's index count, but not the
    // list's index count. Whoever writes the indices adds that part; without it the list and its
    // command would disagree.
    h.ctx()->draw.index_count += 300; // the caller's part of the bargain
    h.end();
    // The next frame starts empty and keeps the capacity.
    h.begin();
    EXPECT_EQ(h.ctx()->draw.vertex_count, 0);
    EXPECT_EQ(h.ctx()->draw.vertex_capacity, 128);
    h.end();
}

TEST(DrawList, DrawDataDescribesTheFinishedFrame) {
    Harness h;
    kiv_ctx_set_display(h.ctx(), 801, 600, 1.5f);
    h.begin();
    box(h.ctx(), 50, 50);
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(dd, kiv_draw_data_get(h.ctx()));
    EXPECT_EQ(dd->width, 1202); // 1201.5 rounds up
    EXPECT_EQ(dd->height, 900);
    // The draw data points into the list's own array instead of a copy, so it describes the frame
    // only until the list is filled again.
    EXPECT_EQ(dd->vertices, h.ctx()->draw.vertices);
    EXPECT_EQ(dd->vertex_count, 4);
    EXPECT_EQ(dd->index_count, 6);
    EXPECT_EQ(dd->command_count, 1);
    // The base clip keeps the exact 801 * 1.5 = 1201.5, while the reported width is rounded up to
    // 1202.
    EXPECT_EQ(dd->commands[0].clip[2], 1201.5f);
}

TEST(DrawList, ResetEmptiesTheListAndStacks) {
    Harness h;
    h.begin();
    box(h.ctx(), 50, 50, 4, KIV_VERTEX_MODE_IMAGE);
    kiv_draw_push_clip(h.ctx(), rect(0, 0, 10, 10));
    kiv_draw_push_transform(h.ctx(), 2, 0, 0, 1, 0, 0);
    // Called with a clip and a transform still pushed: reset brings both stacks back to their base
    // entry, so no matching pops are needed afterwards.
    kiv_draw_reset(h.ctx());
    const kiv_draw_list* d = &h.ctx()->draw;
    EXPECT_EQ(d->vertex_count, 0);
    EXPECT_EQ(d->index_count, 0);
    EXPECT_EQ(d->command_count, 0);
    EXPECT_EQ(d->clip.depth, 1);
    EXPECT_EQ(d->clip.rects[0][2], 800.0f);
    EXPECT_EQ(d->transform_depth, 1);
    EXPECT_EQ(d->texture, 0u);
    h.end();
}

TEST(DrawList, EveryPrimitiveIsCulledBeforeAnythingIsReserved) {
    const kiv_mesh_vertex mv[3] = {{0, 0, kWhite}, {10, 0, kWhite}, {0, 10, kWhite}};
    const int32_t mi[3] = {0, 1, 2};
    const kiv_vec2 line[2] = {{0, 5}, {10, 5}};
    const kiv_dither_vertex dv[3] = {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}};
    const float levels[2] = {1, 1};
    kiv_dither_style ds;
    memset(&ds, 0, sizeof ds);
    ds.color = kWhite;
    ds.cell = 1;
    // One call of each kind, all within 0..10 on both axes apart from stroke width and fringe, so
    // a single clip can miss or reach the whole set.
    auto draw_all = [&](kiv_ctx* ctx) {
        kiv_draw_mesh(ctx, mv, 3, mi, 3);
        kiv_draw_stroke(ctx, line, 2, 2, kWhite, 0);
        kiv_draw_polyline(ctx, line, 2, 2, kWhite, 1);
        kiv_draw_polygon(ctx, line, 2, kWhite);
        kiv_draw_triangle(ctx, kiv_vec2{0, 0}, kiv_vec2{10, 0}, kiv_vec2{0, 10}, kWhite);
        kiv_draw_dither_mesh(ctx, &ds, dv, 3, mi, 3);
        kiv_draw_dither_grid(ctx, &ds, 0, 0, 2, 1, levels);
    };
    Harness h;
    h.begin();
    kiv_draw_push_clip(h.ctx(), rect(300, 300, 50, 50)); // far from everything drawn
    draw_all(h.ctx());
    kiv_draw_pop_clip(h.ctx());
    // The primitives start at x = 0 and so touch this clip's edge. Since a touch counts as inside,
    // the missing area has to be tested on its own.
    kiv_draw_push_clip(h.ctx(), rect(0, 0, 0, 50)); // no area
    draw_all(h.ctx());
    kiv_draw_pop_clip(h.ctx());
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(dd->vertex_count, 0);
    EXPECT_EQ(dd->command_count, 0);
    // The same primitives under a clip that reaches them are drawn; a stroke is kept
    // while its fringe and miter could still reach into the clip.
    h.begin();
    kiv_draw_push_clip(h.ctx(), rect(0, 0, 20, 20));
    draw_all(h.ctx());
    kiv_draw_pop_clip(h.ctx());
    kiv_draw_push_clip(h.ctx(), rect(0, 16, 20, 20));
    // The line lies at y = 5 and is 2 wide, so its body ends at 6, well above 16. The bounds used
    // for culling are wider than the drawn shape, and its 16 vertices are still emitted.
    kiv_draw_stroke(h.ctx(), line, 2, 2, kWhite, 0);
    kiv_draw_pop_clip(h.ctx());
    dd = h.end();
    // The mesh and the dither mesh give 3 each, and the grid gives 4 because its two equal levels
    // merge into one quad. The 16 appears twice for the stroke drawn under each clip.
    EXPECT_EQ(dd->vertex_count, 3 + 16 + 8 + 6 + 3 + 4 + 16);
}
