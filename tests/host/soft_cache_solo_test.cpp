// The rasteriser's caches keep results for later pixels, rows, quads and bands; none
// may change a byte. Varied frames drawn with every cache, with none, and with each
// one turned off alone, on one thread and several, in full and under damage tracking,
// must come out the same. Its own process: the switch is process-wide.
#include "host/soft_internal.h"
#include "support/draw_builder.h"
#include "support/harness.h"
#include "support/render.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

using kivtest::BoxSpec;
using kivtest::DrawBuilder;

namespace {

constexpr int32_t kCachesW = 360, kCachesH = 240;

// Rows of equal boxes a whole number of pixels apart, some a quarter pixel off, over a
// stripe; labels of repeated glyphs, one to one and scaled; a rotated quad, a gradient
// and a mesh on the triangle path; a clip cutting through them.
void caches_scene(DrawBuilder& b, uint64_t atlas, uint64_t image, uint32_t seed) {
    b.set_default_texture(atlas);
    kivtest::build_busy_frame(b, 60, seed);
    b.rounded(0.0f, 100.0f, (float)kCachesW, 3.0f, 0.0f, 0xff30c060, KIV_VERTEX_MODE_SOLID);
    for (int row = 0; row < 4; row++)
        for (int i = 0; i < 7; i++) {
            const float x = 6.0f + 50.0f * (float)i + (row == 2 ? 0.25f : 0.0f), y = 90.0f + 30.0f * (float)row;
            const kiv_color fill = row == 1 ? 0x40202020 : 0xff3060c0;
            b.rounded(x, y, 44.0f, 24.0f, row == 3 ? 12.0f : 6.0f, fill, KIV_VERTEX_MODE_BOX, row ? 1.0f : 0.0f,
                      0xffffffff);
            // The label: the same few cells, one texel per pixel.
            for (int g = 0; g < 4; g++) {
                const float u = (float)(16 * ((i + g) % 3) + 2) / 256.0f, v = 34.0f / 256.0f;
                b.glyph(x + 6.0f + 8.0f * (float)g, y + 6.0f, x + 13.0f + 8.0f * (float)g, y + 18.0f, u, v,
                        u + 7.0f / 256.0f, v + 12.0f / 256.0f, row == 1 ? 0xff101010 : 0xffffffff);
            }
        }
    BoxSpec shadow = kivtest::box_at(300.0f, 40.0f, 40.0f, 20.0f, KIV_VERTEX_MODE_SHADOW, 0x60000000, 10.0f);
    shadow.param = 5.0f;
    shadow.fringe = 15.0f;
    b.box(shadow);
    BoxSpec gradient = kivtest::box_at(300.0f, 40.0f, 40.0f, 20.0f, KIV_VERTEX_MODE_BOX, 0xf0ff8000, 10.0f);
    gradient.color[2] = gradient.color[3] = 0x8000ff80;
    b.box(gradient);
    BoxSpec picture = kivtest::box_at(40.0f, 210.0f, 30.0f, 20.0f, KIV_VERTEX_MODE_IMAGE, 0xffffffff, 6.0f);
    b.box(picture, image);
    BoxSpec dither = kivtest::box_at(110.0f, 210.0f, 30.0f, 20.0f, KIV_VERTEX_MODE_DITHER, 0x80ffffff, 4.0f);
    dither.param = 0.25f;
    dither.border = 0xffff00ff;
    b.box(dither);
    b.glyph(160.0f, 195.0f, 190.0f, 225.0f, 0.0f, 0.0f, 16.0f / 256.0f, 16.0f / 256.0f, 0xc0ffc040); // magnified
    const float tri[3][2] = {{220.0f, 190.0f}, {300.0f, 200.0f}, {240.0f, 236.0f}};
    const kiv_color corners[3] = {0xff0000ff, 0x8000ff00, 0xc0ff0000};
    b.triangle(tri, corners);
    b.set_clip(20.0f, 150.0f, 200.0f, 60.0f);
    for (int i = 0; i < 12; i++)
        b.rounded(10.0f + 18.0f * (float)i, 160.0f, 16.0f, 40.0f, 5.0f, 0xa0c02040, KIV_VERTEX_MODE_BOX);
}

// A frame of real widgets: buttons with text in rows, inside a scaled and faded
// transform and a clip, drawn by the context.
const kiv_draw_data* caches_widget_frame(kivtest::Harness& h, int selected) {
    h.begin();
    kiv_ctx* ctx = h.ctx();
    kiv_draw_push_clip(ctx, kiv_rect{0, 0, 300, 200});
    for (int i = 0; i < 24; i++) {
        const std::string label = (i == selected ? "Chosen " : "Button ") + std::to_string(i);
        kiv_button(ctx, label.c_str(), nullptr);
    }
    kiv_draw_pop_clip(ctx);
    kiv_draw_push_transform(ctx, 1.5f, 200.0f, 120.0f, 0.75f, 10.0f, 0.0f);
    kiv_button(ctx, "Scaled", nullptr);
    kiv_draw_pop_transform(ctx);
    return h.end();
}

// What one set of caches draws: every frame in full, then every frame again under
// damage tracking (the first repaints everything, the next what changed), on 1 thread
// and on 4, each count in a pixel order of its own.
std::vector<uint8_t> draw_with_caches(kiv_soft_renderer* r, const std::vector<const kiv_draw_data*>& frames,
                                      uint32_t caches) {
    const uint32_t before = kiv_soft_set_caches(caches);
    std::vector<uint8_t> out;
    for (int32_t threads : {1, 4}) {
        kiv_soft_set_threads(r, threads);
        for (const kiv_draw_data* dd : frames) {
            std::vector<uint8_t> px((size_t)dd->width * dd->height * 4, 0xcd);
            kiv_soft_render_region(r, dd, px.data(), dd->width, dd->height, dd->width * 4, threads == 4, 0, 0,
                                   dd->width, dd->height);
            out.insert(out.end(), px.begin(), px.end());
        }
        kiv_soft_set_damage_tracking(r, 1);
        const kiv_draw_data* first = frames[0];
        std::vector<uint8_t> window((size_t)first->width * first->height * 4, 0xcd);
        for (const kiv_draw_data* dd : frames) {
            kiv_soft_render(r, dd, window.data(), dd->width, dd->height, dd->width * 4, 0);
            out.insert(out.end(), window.begin(), window.end());
        }
        kiv_soft_set_damage_tracking(r, 0);
    }
    kiv_soft_set_caches(before);
    return out;
}

// No caches, and with `each_alone` every cache turned off alone, give the bytes of
// all the caches; the first differing byte is reported with the set.
void expect_caches_change_nothing(kiv_soft_renderer* r, const std::vector<const kiv_draw_data*>& frames,
                                  bool each_alone) {
    const std::vector<uint8_t> all = draw_with_caches(r, frames, KIV_SOFT_CACHE_ALL);
    std::vector<uint32_t> sets = {0};
    for (uint32_t bit = 1; each_alone && (bit & KIV_SOFT_CACHE_ALL); bit <<= 1)
        sets.push_back(KIV_SOFT_CACHE_ALL & ~bit);
    for (uint32_t caches : sets) {
        const std::vector<uint8_t> got = draw_with_caches(r, frames, caches);
        ASSERT_EQ(got.size(), all.size());
        const size_t at = (size_t)(std::mismatch(got.begin(), got.end(), all.begin()).first - got.begin());
        EXPECT_EQ(at, all.size()) << "caches 0x" << std::hex << caches << std::dec << ": byte " << at;
    }
}

} // namespace

TEST(SoftCaches, SyntheticFramesAreTheSameWithAndWithoutCaches) {
    kivtest::SoftRenderer r(kiv_soft_renderer_create());
    const std::vector<uint8_t> atlas_pixels = kivtest::glyph_atlas_pixels();
    const uint64_t atlas = kiv_soft_texture_create(r.get(), 256, 256, 1, atlas_pixels.data());
    std::vector<uint8_t> image(8 * 8 * 4);
    for (int i = 0; i < 8 * 8; i++) {
        image[i * 4 + 0] = (uint8_t)(i * 29);
        image[i * 4 + 1] = (uint8_t)(255 - i * 3);
        image[i * 4 + 2] = (uint8_t)(i * 71);
        image[i * 4 + 3] = (uint8_t)(128 + i);
    }
    const uint64_t picture = kiv_soft_texture_create(r.get(), 8, 8, 4, image.data());
    // The second frame moves a few things, so damage tracking repaints part of it.
    DrawBuilder a(kCachesW, kCachesH, 0xff1e1c1a), b(kCachesW, kCachesH, 0xff1e1c1a);
    caches_scene(a, atlas, picture, 7);
    caches_scene(b, atlas, picture, 7);
    for (size_t i = 40; i < b.vertices.size(); i += 97) b.vertices[i].color ^= 0x00302010;
    expect_caches_change_nothing(r.get(), {a.data(), b.data()}, true);
}

TEST(SoftCaches, WidgetFramesAreTheSameWithAndWithoutCaches) {
    kivtest::Harness h;
    kiv_ctx_set_display(h.ctx(), (float)kCachesW, (float)kCachesH, 1.0f);
    std::vector<kiv_draw_data> copies;
    std::vector<std::vector<kiv_vertex>> vertices;
    std::vector<std::vector<uint32_t>> indices;
    std::vector<std::vector<kiv_draw_cmd>> commands;
    for (int selected : {-1, 5}) {
        const kiv_draw_data* dd = caches_widget_frame(h, selected);
        vertices.emplace_back(dd->vertices, dd->vertices + dd->vertex_count);
        indices.emplace_back(dd->indices, dd->indices + dd->index_count);
        commands.emplace_back(dd->commands, dd->commands + dd->command_count);
        copies.push_back(*dd);
    }
    std::vector<const kiv_draw_data*> frames;
    for (size_t i = 0; i < copies.size(); i++) {
        copies[i].vertices = vertices[i].data();
        copies[i].indices = indices[i].data();
        copies[i].commands = commands[i].data();
        frames.push_back(&copies[i]);
    }
    // The synthetic frames turn each cache off alone; here all of them go at once.
    kivtest::SoftRenderer r(kivtest::soft_renderer_for(h.textures));
    expect_caches_change_nothing(r.get(), frames, false);
}
