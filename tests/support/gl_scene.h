// One frame of draw data that uses every vertex mode, with textures made and then
// partly updated through a renderer's texture hooks: what the OpenGL renderer and the
// software rasteriser must draw alike. Header-only, public interface only, so the
// native tests and the Windows smoke tests share it.
#pragma once

#include "kiv.h"
#include "draw_builder.h"

#include <stdint.h>
#include <stdlib.h>

#include <vector>

namespace kivtest {

constexpr int32_t kSceneWidth = 200, kSceneHeight = 150;

// Texture ids as the hooks hand them out, in creation order.
struct SceneTextures {
    uint64_t atlas = 0; // 256 x 256 coverage, the default texture
    uint64_t image = 0; // 8 x 8 opaque RGBA, drawn magnified
    uint64_t decal = 0; // 16 x 16 RGBA with varying alpha, drawn texel for pixel
};

inline SceneTextures make_scene_textures(const kiv_texture_ops& ops) {
    SceneTextures t;
    std::vector<uint8_t> atlas = glyph_atlas_pixels();
    std::vector<uint8_t> image(8 * 8 * 4), decal(16 * 16 * 4);
    for (int i = 0; i < 8 * 8; i++) {
        image[i * 4 + 0] = (uint8_t)(i * 29);
        image[i * 4 + 1] = (uint8_t)(255 - i * 3);
        image[i * 4 + 2] = (uint8_t)(i * 71);
        image[i * 4 + 3] = 255;
    }
    for (int i = 0; i < 16 * 16; i++) {
        decal[i * 4 + 0] = (uint8_t)(i * 13);
        decal[i * 4 + 1] = (uint8_t)(i * 7 + 40);
        decal[i * 4 + 2] = (uint8_t)(200 - i % 16 * 9);
        decal[i * 4 + 3] = (uint8_t)(i % 16 * 17);
    }
    t.atlas = ops.create(ops.user, 256, 256, 1, atlas.data());
    t.image = ops.create(ops.user, 8, 8, 4, image.data());
    t.decal = ops.create(ops.user, 16, 16, 4, decal.data());
    return t;
}

// Sub-rectangles of two textures from sources whose rows are longer than the
// rectangle, as the glyph atlas and emoji bitmaps update them.
inline void update_scene_textures(const kiv_texture_ops& ops, const SceneTextures& t) {
    std::vector<uint8_t> coverage(40 * 16);
    for (size_t i = 0; i < coverage.size(); i++) coverage[i] = (uint8_t)(i * 37 % 251);
    ops.update(ops.user, t.atlas, 16, 16, 16, 16, coverage.data(), 40);
    std::vector<uint8_t> rgba(6 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); i++) rgba[i] = (uint8_t)(i % 4 == 3 ? 255 : i * 53 % 256);
    ops.update(ops.user, t.image, 2, 2, 4, 4, rgba.data(), 6 * 4);
}

// Draw data for the scene in `b` (kSceneWidth x kSceneHeight, opaque clear).
inline void build_scene(DrawBuilder& b, const SceneTextures& t) {
    b.set_default_texture(t.atlas);
    b.set_clear(0xff302820);

    BoxSpec shadow = box_at(50.0f, 42.0f, 30.0f, 18.0f, KIV_VERTEX_MODE_SHADOW, 0x90000000, 8.0f);
    shadow.fringe = 12.0f;
    shadow.param = 5.0f;
    b.box(shadow);
    b.rounded(20.5f, 22.25f, 60.0f, 36.0f, 8.0f, 0xff3a6ea5, KIV_VERTEX_MODE_BOX, 1.5f, 0xffffffff);

    BoxSpec gradient = box_at(130.5f, 30.25f, 30.0f, 20.0f, KIV_VERTEX_MODE_BOX, 0);
    const kiv_color corners[4] = {0xc0ff8000, 0xc0ff8000, 0x4000ff80, 0x4000ff80};
    const float radii[4] = {4.0f, 2.0f, 6.0f, 0.0f};
    for (int i = 0; i < 4; i++) {
        gradient.color[i] = corners[i];
        gradient.radius[i] = radii[i];
    }
    b.box(gradient);

    b.box(box_at(30.0f, 90.0f, 20.0f, 20.0f, KIV_VERTEX_MODE_IMAGE, 0xffffffff, 6.0f), t.image);
    b.box(box_at(68.0f, 78.0f, 8.0f, 8.0f, KIV_VERTEX_MODE_IMAGE, 0xffc0e0ff), t.decal);

    // Glyph quads texel for pixel, over the updated corner of the atlas and beyond.
    for (int g = 0; g < 6; g++) {
        float x = 80.0f + 16.0f * (float)g, u0 = (float)(g * 16) / 256.0f;
        b.glyph(x, 70.0f, x + 16.0f, 86.0f, u0, 16.0f / 256.0f, u0 + 1.0f / 16.0f, 32.0f / 256.0f, 0xe0f0e0d0);
    }

    const float tri[3][2] = {{20.0f, 120.0f}, {90.0f, 110.0f}, {60.0f, 148.0f}};
    const kiv_color tri_colors[3] = {0x80ff0000, 0xff00ff00, 0x400000ff};
    b.triangle(tri, tri_colors);

    // Dithered squares at three constant levels (colour alpha), cells of 2 pixels;
    // the last one with a lower threshold of 0.3.
    const kiv_color levels[3] = {0x33000000, 0x80000000, 0xcc000000};
    for (int k = 0; k < 3; k++) {
        float left = 100.0f + 30.0f * (float)k, top = 100.0f;
        BoxSpec d = box_at(left + 12.0f, top + 12.0f, 12.0f, 12.0f, KIV_VERTEX_MODE_DITHER, levels[k], 6.0f);
        d.border = 0xffff40ff;
        d.param = k == 2 ? 0.3f : 0.0f;
        d.uv[0] = d.uv[1] = 0.0f;
        d.uv[2] = d.uv[3] = 12.0f;
        b.box(d);
    }

    // Under a clip with fractional edges, partly outside it.
    b.set_clip(150.5f, 60.25f, 40.0f, 30.5f);
    b.rounded(140.0f, 55.0f, 60.0f, 40.0f, 10.0f, 0xff20a0e0, KIV_VERTEX_MODE_BOX, 2.0f, 0xff102030);
    b.glyph(152.0f, 70.0f, 168.0f, 86.0f, 0.0f, 0.0f, 1.0f / 16.0f, 1.0f / 16.0f, 0xffffffff);
    b.set_clip(0.0f, 0.0f, (float)kSceneWidth, (float)kSceneHeight);
}

// The largest difference of one byte between two equally sized RGBA pictures, and
// where it is.
struct PictureDifference {
    int32_t worst = 0;
    int32_t x = 0, y = 0;
};

inline PictureDifference compare_pictures(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                          int32_t width) {
    PictureDifference d;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) {
        int32_t v = abs((int32_t)a[i] - (int32_t)b[i]);
        if (v > d.worst) {
            d.worst = v;
            d.x = (int32_t)(i / 4 % (size_t)width);
            d.y = (int32_t)(i / 4 / (size_t)width);
        }
    }
    return d;
}

} // namespace kivtest
