// A canvas drawn with its shared services through the software rasteriser, in light
// and dark: the dot grid, a few boxes standing in for nodes, a marquee over two of
// them and the minimap with the selection. The pictures are kept in the test output
// folder for a person to look at; the checks are the colours a reader notices first.
#include "support/render.h"
#include "widgets/canvas/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kViewRenderWidth = 560, kViewRenderHeight = 340;
constexpr uint32_t kCanvas = 0xCA27A5u;

const kiv_canvas_box kBoxes[] = {
    {1, 40, 40, 160, 90}, {2, 260, 60, 140, 80}, {3, 120, 200, 180, 70}, {4, 700, 420, 120, 60},
};
constexpr int32_t kBoxCount = 4;
// The marquee's corners, canvas units: over boxes 2 and 3.
constexpr float kMarquee[4] = {380, 135, 230, 240};

struct ViewScene {
    kiv_canvas_frame frame;
    kiv_canvas_ids* selection;
    kiv_minimap_map* map;
};

bool scene_selected(kiv_ctx*, void* selection, uint32_t id) {
    return kiv_canvas_ids_contain((const kiv_canvas_ids*)selection, id);
}

void draw_scene(kiv_ctx* ctx, const kiv_item* item, void* data) {
    ViewScene* s = (ViewScene*)data;
    kiv_rect r = {item->x, item->y, item->w, item->h};
    kiv_draw_push_clip(ctx, r);
    kiv_canvas_grid_draw(ctx, &s->frame, r);
    float z = s->frame.zoom, ox = s->frame.origin[0], oy = s->frame.origin[1];
    const float radii[4] = {8 * z, 8 * z, 8 * z, 8 * z};
    for (const kiv_canvas_box& b : kBoxes) {
        kiv_rect box = {ox + b.x * z, oy + b.y * z, b.w * z, b.h * z};
        kiv_color border = kiv_canvas_ids_contain(s->selection, b.id) ? KIV_COLOR_TOKEN(KIV_PAL_ACCENT)
                                                                      : KIV_COLOR_TOKEN(KIV_PAL_BORDER);
        kiv_draw_rect_border(ctx, box, radii, KIV_COLOR_TOKEN(KIV_PAL_SURFACE_RAISED), border, 1.0f);
    }
    kiv_canvas_marquee_draw(ctx, z, ox, oy, kMarquee[0], kMarquee[1], kMarquee[2], kMarquee[3],
                            KIV_COLOR_TOKEN(KIV_PAL_ACCENT));
    s->map->valid = 0;
    kiv_canvas_minimap_draw(ctx, &s->frame, r, kBoxes, kBoxCount, scene_selected, (void*)s->selection,
                            KIV_COLOR_TOKEN(KIV_PAL_ACCENT), s->map);
    kiv_draw_pop_clip(ctx);
}

// A straight-alpha colour laid over an opaque one.
kiv_color over(kiv_color top, kiv_color bottom) {
    uint32_t a = top >> 24, out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t t = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
        out |= ((t * a + b * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

class CanvasScene : public testing::TestWithParam<int> {};

TEST_P(CanvasScene, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    kiv_ctx_set_display(ctx, kViewRenderWidth, kViewRenderHeight, 1.0f);
    kiv_canvas_view view{30, 20, 0.8f};
    kiv_canvas_ids selection{};
    kiv_minimap_map map{};
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) {
        h.begin();
        auto* scene = (ViewScene*)kiv_arena_alloc(ctx, sizeof(ViewScene));
        kiv_canvas_frame_begin(ctx, &scene->frame, &view, kCanvas, 0.25f, 2.0f);
        kiv_canvas_marquee_select(ctx, &selection, nullptr, kBoxes, kBoxCount, kMarquee[0], kMarquee[1], kMarquee[2],
                                  kMarquee[3]);
        scene->selection = &selection;
        scene->map = &map;
        kiv_box_options page{};
        page.width = {KIV_SIZE_GROW, 1};
        page.height = {KIV_SIZE_GROW, 1};
        page.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE_MUTED);
        kiv_column_begin(ctx, &page);
        int32_t index = kiv_item_push_sized(ctx, kCanvas, {KIV_SIZE_GROW, 1}, {KIV_SIZE_GROW, 1});
        kiv_item_at(ctx, index)->draw = draw_scene;
        kiv_item_at(ctx, index)->draw_data = scene;
        kiv_item_parent_pop(ctx);
        dd = h.end();
    }
    const int32_t selected_count = selection.count;
    kiv_vec_free(ctx, &selection);
    ASSERT_EQ(selected_count, 2);
    ASSERT_TRUE(map.valid);
    kivtest::SoftRenderer renderer(kivtest::soft_renderer_for(h.textures));
    ASSERT_TRUE(renderer);
    kivtest::Image image = kivtest::rasterize(renderer.get(), dd);
    const std::string name = dark ? "canvas_view_dark.png" : "canvas_view_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // Inside the marquee, between the boxes: the accent's subtle tint over the page.
    float z = view.zoom, ox = view.pan_x, oy = view.pan_y;
    kiv_color marquee = kivtest::straight(image.pixel((int)(ox + 245 * z), (int)(oy + 170 * z)));
    kiv_color page = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    EXPECT_TRUE(kivtest::near(marquee, over(kiv_palette_get(ctx, KIV_PAL_ACCENT_SUBTLE), page), 8)) << std::hex << marquee;
    // The minimap's panel, in a corner of it that no box or viewport reaches.
    kiv_color panel = kivtest::straight(image.pixel((int)(map.x + 8), (int)(map.y + map.h - 8)));
    EXPECT_TRUE(kivtest::near(panel, kiv_palette_get(ctx, KIV_PAL_SURFACE), 16)) << std::hex << panel;
    // A selected box on the minimap, in the accent at 70 %.
    float mx = map.offset_x + (kBoxes[2].x + kBoxes[2].w / 2 - map.content_x) * map.scale;
    float my = map.offset_y + (kBoxes[2].y + kBoxes[2].h / 2 - map.content_y) * map.scale;
    kiv_color selected = kivtest::straight(image.pixel((int)mx, (int)my));
    kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
    kiv_color expected = over((accent & 0x00FFFFFFu) | ((uint32_t)((accent >> 24) * 0.7f + 0.5f) << 24),
                              kiv_palette_get(ctx, KIV_PAL_SURFACE));
    EXPECT_TRUE(kivtest::near(selected, expected, 8)) << std::hex << selected;
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Canvas, CanvasScene, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
