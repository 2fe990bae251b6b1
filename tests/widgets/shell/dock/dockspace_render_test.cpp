// A dockspace of four panels drawn through the software rasteriser, light and dark, at
// rest and with the Editor tab carried over the Log leaf's centre button: the pictures
// are kept for a person to look at; the checks are what a reader sees first: the
// content boxes in the surface colour under strips in the muted surface, the preview
// tinting the target leaf, the hovered button's accent mark, and the ghost of the tab
// under the pointer.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <string>

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kDockPictureWidth = 900, kDockPictureHeight = 520;

void dock_picture_scene(kiv_ctx* ctx) {
    kiv_dockspace_options o{};
    o.layout = "dock1 h0.3([*Files],v0.55([*Editor,Preview],[*Log]))";
    kiv_dockspace_begin(ctx, "picture", &o);
    for (const char* name : {"Files", "Editor", "Preview", "Log"}) {
        kiv_dock_panel_options p{};
        p.dirty = name[0] == 'P';
        if (!kiv_dock_panel_begin(ctx, name, nullptr, &p)) continue;
        kiv_text(ctx, name, nullptr);
        kiv_dock_panel_end(ctx);
    }
    kiv_dockspace_end(ctx);
}

class DockspacePicture : public testing::TestWithParam<int> {};

TEST_P(DockspacePicture, AtRestAndMidDrop) {
    const int dark = GetParam();
    const kiv_ctx_options options = kivtest::picture_options(dark);
    Ui ui(&options);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kDockPictureWidth, kDockPictureHeight, 1.0f);
    auto frame = [&] { return ui.frame([&] { dock_picture_scene(ctx); }); };
    for (int i = 0; i < 4; i++) frame();
    const kivtest::Image rest = kivtest::picture(ui.h.textures, frame());
    ASSERT_GT(rest.width, 0);

    kiv_dock_state* s = kiv_dock_state_get(ctx, "picture");
    const uint32_t dock = kiv_id_hash(ctx, "picture");
    auto leaf_of = [&](const char* key) { return s->panels[kiv_dock_panel_find(s, key, (int32_t)strlen(key))].node; };
    auto node_rect = [&](int32_t leaf) { return kiv_state_rect(ctx, kiv_id_mix_u32(dock ^ 0x811c836au, s->nodes[leaf].serial)); };
    kiv_id_push(ctx, "picture");
    kiv_id_push(ctx, ("t" + std::to_string(s->nodes[leaf_of("Editor")].serial)).c_str());
    const uint32_t editor_tab = kiv_id_hash(ctx, "Editor");
    kiv_id_pop(ctx);
    kiv_id_pop(ctx);
    const kiv_rect tab = kiv_state_rect(ctx, editor_tab);
    const kiv_rect log = node_rect(leaf_of("Log"));
    const kiv_rect files = node_rect(leaf_of("Files"));

    ui.move(tab.x + 20.0f, tab.y + tab.h * 0.5f);
    frame();
    ui.press();
    frame();
    ui.move(log.x + log.w * 0.5f, log.y + log.h * 0.5f);
    frame();
    const kiv_dock_overlay* ov = (const kiv_dock_overlay*)kivtest::item_with_id(ctx, dock)->draw_data;
    float cx = 0, cy = 0;
    for (int32_t i = 0; i < ov->zone_count; i++)
        if (!ov->zone_on_edge[i] && ov->zone_side[i] == KIV_DOCK_SIDE_CENTER)
            cx = ov->zones[i][0] + ov->zones[i][2] * 0.5f, cy = ov->zones[i][1] + ov->zones[i][3] * 0.5f;
    ASSERT_GT(cx, 0.0f);
    ui.move(cx, cy);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 40; i++) dd = frame();
    const kivtest::Image drag = kivtest::picture(ui.h.textures, dd);
    const std::string suffix = dark ? "dark" : "light";
    EXPECT_TRUE(kivtest::write_png(rest, "dockspace_" + suffix + ".png"));
    EXPECT_TRUE(kivtest::write_png(drag, "dockspace_drag_" + suffix + ".png"));

    auto at = [](const kivtest::Image& img, float x, float y) { return img.straight_pixel((int)x, (int)y); };
    // Content in the surface colour, the strip above it in the muted surface.
    EXPECT_TRUE(kivtest::near(at(rest, files.x + files.w - 12.0f, files.y + files.h - 12.0f), slot(ctx, KIV_PAL_SURFACE), 3));
    EXPECT_TRUE(kivtest::near(at(rest, files.x + files.w - 12.0f, files.y + 12.0f), slot(ctx, KIV_PAL_SURFACE_MUTED), 3));
    // The preview tints the Log leaf away from its buttons; the Files leaf stays as it was.
    const float px = log.x + 24.0f, py = log.y + log.h - 24.0f;
    EXPECT_FALSE(kivtest::near(at(drag, px, py), at(rest, px, py), 2));
    EXPECT_TRUE(kivtest::near(at(drag, files.x + files.w - 12.0f, files.y + files.h - 12.0f),
                              at(rest, files.x + files.w - 12.0f, files.y + files.h - 12.0f), 2));
    // The centre button is the hovered one (the ghost covers it); the left one stands
    // out of the tinted leaf in the raised surface, its mark in the secondary text.
    EXPECT_EQ(ov->zone_side[ov->hovered_zone], KIV_DOCK_SIDE_CENTER);
    float lx = 0, ly = 0;
    for (int32_t i = 0; i < ov->zone_count; i++)
        if (!ov->zone_on_edge[i] && ov->zone_side[i] == KIV_DOCK_SIDE_LEFT) lx = ov->zones[i][0], ly = ov->zones[i][1];
    ASSERT_GT(lx, 0.0f);
    EXPECT_TRUE(kivtest::near(at(drag, lx + 4.0f, ly + 16.0f), slot(ctx, KIV_PAL_SURFACE_RAISED), 6));
    EXPECT_FALSE(kivtest::near(at(drag, lx + 14.0f, ly + 16.0f), slot(ctx, KIV_PAL_SURFACE_RAISED), 30));
    // The ghost follows the pointer, where the tab was grabbed.
    const kiv_item* ghost = kivtest::item_with_id(ctx, dock ^ 0x6057u);
    ASSERT_NE(ghost, nullptr);
    EXPECT_NEAR(ghost->x, cx - 20.0f, 1.0f);
    EXPECT_GT(ghost->opacity, 0.9f);
    kivtest::keep_png_on_failure(drag, "dockspace_drag_" + suffix + ".png");
}

INSTANTIATE_TEST_SUITE_P(Widgets, DockspacePicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
