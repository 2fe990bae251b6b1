// The software renderer's texture store: ids, slot reuse, refused sizes, clipped
// updates with a row stride, and what a draw does with a missing texture.
#include "host/internal.h"
#include "support/draw_builder.h"
#include "support/render.h"

#include <gtest/gtest.h>


using kivtest::DrawBuilder;
using kivtest::Image;

namespace {

using Renderer = kivtest::SoftRenderer;

const kiv_soft_texture* tex(const Renderer& r, uint64_t id) { return kiv_soft_texture_find(r.get(), id); }

std::vector<uint8_t> texels(const Renderer& r, uint64_t id) {
    const kiv_soft_texture* t = tex(r, id);
    return std::vector<uint8_t>(t->pixels, t->pixels + (size_t)t->width * t->height * t->channels);
}

} // namespace

TEST(SoftTexture, IdsAreSlotsAndFreedSlotsAreReused) {
    Renderer r(kiv_soft_renderer_create());
    for (uint64_t i = 1; i <= 40; i++) EXPECT_EQ(kiv_soft_texture_create(r.get(), 2, 2, 1, nullptr), i);
    EXPECT_EQ(r->slot_count, 40);
    EXPECT_EQ(r->slot_capacity, 64); // 16, doubled twice
    kiv_soft_texture_destroy(r.get(), 7);
    kiv_soft_texture_destroy(r.get(), 3);
    EXPECT_EQ(tex(r, 7), nullptr);
    EXPECT_EQ(kiv_soft_texture_create(r.get(), 1, 1, 4, nullptr), 3u);
    EXPECT_EQ(kiv_soft_texture_create(r.get(), 1, 1, 4, nullptr), 7u);
    EXPECT_EQ(kiv_soft_texture_create(r.get(), 1, 1, 4, nullptr), 41u);
    // Unknown ids and freed slots are ignored.
    kiv_soft_texture_destroy(r.get(), 0);
    kiv_soft_texture_destroy(r.get(), 1000);
    kiv_soft_texture_destroy(r.get(), 9);
    kiv_soft_texture_destroy(r.get(), 9);
    const uint8_t one = 1;
    kiv_soft_texture_update(r.get(), 9, 0, 0, 1, 1, &one, 1);
    kiv_soft_texture_update(r.get(), 1000, 0, 0, 1, 1, &one, 1);
    EXPECT_EQ(tex(r, 9), nullptr);
}

TEST(SoftTexture, CreateCopiesOrZeroes) {
    Renderer r(kiv_soft_renderer_create());
    const uint8_t px[6] = {1, 2, 3, 4, 5, 6};
    uint64_t a = kiv_soft_texture_create(r.get(), 3, 2, 1, px);
    EXPECT_EQ(texels(r, a), std::vector<uint8_t>(px, px + 6));
    uint64_t b = kiv_soft_texture_create(r.get(), 2, 1, 4, nullptr);
    EXPECT_EQ(texels(r, b), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(tex(r, b)->channels, 4);

    // A width or height of 0 or less gives a 1 x 1 texture of zeros; the pixels are not read.
    const int32_t sizes[][2] = {{0, 5}, {5, 0}, {-3, -3}};
    for (const auto& s : sizes) {
        uint64_t id = kiv_soft_texture_create(r.get(), s[0], s[1], 4, px);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(tex(r, id)->width, 1);
        EXPECT_EQ(tex(r, id)->height, 1);
        EXPECT_EQ(texels(r, id), std::vector<uint8_t>(4, 0));
    }
}

TEST(SoftTexture, AbsurdSizesAndChannelsAreRefused) {
    Renderer r(kiv_soft_renderer_create());
    struct Case {
        int32_t width, height, channels;
    };
    const Case refused[] = {
        {100000, 100000, 4},          // 40 GB
        {65536, 32768, 1},            // 2 GiB exactly
        {2147483647, 2147483647, 4},  // would wrap a 32-bit product
        {16, 16, 0},
        {16, 16, 5},
        {16, 16, -1},
    };
    for (const Case& c : refused)
        EXPECT_EQ(kiv_soft_texture_create(r.get(), c.width, c.height, c.channels, nullptr), 0u)
            << c.width << " x " << c.height << " x " << c.channels;
    EXPECT_EQ(r->slot_count, 0);
    EXPECT_EQ(r->change_count, 0);
    EXPECT_EQ(kiv_soft_texture_create(nullptr, 4, 4, 1, nullptr), 0u);
    EXPECT_EQ(kiv_soft_texture_create(r.get(), 16, 16, 3, nullptr), 1u);
}

TEST(SoftTexture, UpdateClipsColumnsAndRowsAndFollowsTheStride) {
    Renderer r(kiv_soft_renderer_create());
    uint64_t id = kiv_soft_texture_create(r.get(), 4, 3, 1, nullptr);
    r->change_count = 0;
    // A 3 x 4 source with stride 5 whose rectangle starts one column left of and one row
    // above the texture: only columns 0..1 of rows 0..2 land.
    const uint8_t src[4 * 5] = {
        11, 12, 13, 0, 0, //
        21, 22, 23, 0, 0, //
        31, 32, 33, 0, 0, //
        41, 42, 43, 0, 0,
    };
    kiv_soft_texture_update(r.get(), id, -1, -1, 3, 4, src, 5);
    const uint8_t expected[12] = {
        22, 23, 0, 0, //
        32, 33, 0, 0, //
        42, 43, 0, 0,
    };
    EXPECT_EQ(texels(r, id), std::vector<uint8_t>(expected, expected + 12));
    // The whole requested rectangle is recorded, unclipped.
    ASSERT_EQ(r->change_count, 1);
    EXPECT_EQ(r->changes[0].texture, id);
    EXPECT_EQ(r->changes[0].x0, -1);
    EXPECT_EQ(r->changes[0].y0, -1);
    EXPECT_EQ(r->changes[0].x1, 2);
    EXPECT_EQ(r->changes[0].y1, 3);

    // RGBA rows with a stride wider than the rectangle.
    uint64_t rgba = kiv_soft_texture_create(r.get(), 2, 2, 4, nullptr);
    uint8_t wide[2 * 16] = {};
    for (int i = 0; i < 8; i++) wide[i] = wide[16 + i] = (uint8_t)(100 + i);
    kiv_soft_texture_update(r.get(), rgba, 0, 0, 2, 2, wide, 16);
    std::vector<uint8_t> got = texels(r, rgba);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(got[i], 100 + i);
        EXPECT_EQ(got[8 + i], 100 + i);
    }
}

TEST(SoftTexture, UpdatesThatCopyNothingAreSafe) {
    Renderer r(kiv_soft_renderer_create());
    uint64_t id = kiv_soft_texture_create(r.get(), 4, 4, 1, nullptr);
    r->change_count = 0;
    const uint8_t src[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    kiv_soft_texture_update(r.get(), id, 0, 0, 4, 4, nullptr, 4); // null pixels: ignored
    EXPECT_EQ(r->change_count, 0);
    kiv_soft_texture_update(r.get(), id, 4, 0, 2, 2, src, 2);  // right of the texture
    kiv_soft_texture_update(r.get(), id, 0, 4, 2, 2, src, 2);  // below it
    kiv_soft_texture_update(r.get(), id, 0, -9, 2, 2, src, 2); // above it
    kiv_soft_texture_update(r.get(), id, 0, 0, 2, 0, src, 2);  // no rows
    kiv_soft_texture_update(r.get(), id, 0, 0, -2, 2, src, 2); // no columns
    kiv_soft_texture_update(r.get(), id, 2147483647, 2147483647, 2147483647, 2147483647, src, 2);
    EXPECT_EQ(texels(r, id), std::vector<uint8_t>(16, 0));
    // Huge rectangles are recorded without overflowing.
    ASSERT_EQ(r->change_count, 1);
    EXPECT_EQ(r->changes[0].x1, 2147483647);
    EXPECT_EQ(r->changes[0].y1, 2147483647);
}

TEST(SoftTexture, OpsRecordHoldsTheHooks) {
    Renderer r(kiv_soft_renderer_create());
    kiv_texture_ops ops;
    EXPECT_EQ(kiv_soft_texture_ops(&ops, r.get()), &ops);
    EXPECT_EQ(ops.user, r.get());
    EXPECT_EQ(ops.create, kiv_soft_texture_create);
    EXPECT_EQ(ops.update, kiv_soft_texture_update);
    EXPECT_EQ(ops.destroy, kiv_soft_texture_destroy);
    EXPECT_EQ(kiv_soft_texture_ops(nullptr, r.get()), nullptr);

    // Through the hooks, as the context calls them.
    uint64_t id = ops.create(ops.user, 2, 2, 1, nullptr);
    const uint8_t px[4] = {1, 2, 3, 4};
    ops.update(ops.user, id, 0, 0, 2, 2, px, 2);
    EXPECT_EQ(texels(r, id), std::vector<uint8_t>(px, px + 4));
    ops.destroy(ops.user, id);
    EXPECT_EQ(tex(r, id), nullptr);
}

TEST(SoftTexture, MissingTexturesDrawUntextured) {
    Renderer r(kiv_soft_renderer_create());
    uint64_t freed = kiv_soft_texture_create(r.get(), 4, 4, 1, nullptr); // all zero coverage
    kiv_soft_texture_destroy(r.get(), freed);
    for (uint64_t missing : {freed, (uint64_t)77}) {
        DrawBuilder b(8, 4, 0);
        b.set_default_texture(missing);
        b.glyph(0.0f, 0.0f, 4.0f, 4.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0xff0000ff);
        b.box(kivtest::box_at(6.0f, 2.0f, 2.0f, 2.0f, KIV_VERTEX_MODE_IMAGE, 0xff00ff00), missing);
        Image img = kivtest::rasterize(r.get(), b.data());
        EXPECT_EQ(img.pixel(1, 1), 0xff0000ffu); // glyph as solid colour
        EXPECT_EQ(img.pixel(6, 2), 0xff00ff00u); // image with a white sample
    }
}

TEST(SoftTexture, DestroyingTheRendererFreesEverything) {
    // Run under the address sanitizer: a leak fails the test program.
    kiv_soft_renderer* r = kiv_soft_renderer_create();
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 20; i++) kiv_soft_texture_create(r, 8, 8, 4, nullptr);
    kiv_soft_texture_destroy(r, 5);
    kiv_soft_set_damage_tracking(r, 1);
    DrawBuilder b(100, 100, 0xff000000);
    std::vector<uint8_t> px(100 * 100 * 4);
    kiv_soft_render(r, b.data(), px.data(), 100, 100, 400, 1);
    kiv_soft_renderer_destroy(r);
    kiv_soft_renderer_destroy(nullptr);
}
