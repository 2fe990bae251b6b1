// The file browser over a made-up folder with the list focused and a file selected,
// drawn through the software rasteriser at scale 2 in light and dark. The pictures are kept in the test output folder for a person
// to look at; the checks are what a reader sees first: the focused selection's tint,
// the current place's fill and the header's muted band. (The picker's picture, whose
// places come from HOME, is drawn with the places' tests.)
#include "fake_files.h"
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kFilesScale = 2.0f;

class FileBrowserPicture : public testing::TestWithParam<int> {};

TEST_P(FileBrowserPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options co{};
    co.dark = dark;
    kivtest::Ui ui(&co);
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_init(ctx, dark, 2);
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, 760, 360, kFilesScale);
    kivtest::FakeFs fs;
    fs.folders["C:\\Users\\ada"] = {
        {"Documents", true, 0, 0},          {"Pictures", true, 0, 0},        {"notes.txt", false, 1536, 0},
        {"song10.mp3", false, 5300000, 0}, {"song9.mp3", false, 4900000, 0}, {"photo.PNG", false, 2400000, 0},
        {"archive.zip", false, 150000000, 0},
    };
    const char* places[] = {"C:\\Users\\ada", "C:\\Users\\ada\\Documents", "C:\\"};
    char folder[64] = "C:\\Users\\ada";
    kiv_file_browser_options o{};
    o.list_fn = kivtest::FakeFs::list;
    o.list_user = &fs;
    o.places = places;
    o.place_count = 3;
    o.height = kiv_fixed(340.0f);
    auto body = [&] { kiv_file_browser(ctx, "files", folder, sizeof folder, &o); };
    ui.frames(3, body);
    const uint32_t id = kiv_id_hash(ctx, "files");
    const uint32_t notes = kivtest::index_id_oracle(id ^ 0x20E5u, 2);
    ui.click_point(kivtest::centre_of(ctx, notes).x, kivtest::centre_of(ctx, notes).y, body);
    ui.move(5.0f, 355.0f);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "file_browser_dark.png" : "file_browser_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kFilesScale), (int32_t)(y * kFilesScale)));
    };
    const kiv_rect sel = kiv_state_rect(ctx, notes);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    EXPECT_TRUE(kivtest::near(at(sel.x + sel.w - 100.0f, sel.y + 4.0f),
                              kiv_color_mix(surface, kiv_palette_get(ctx, KIV_PAL_ACCENT), 0.16f), 6))
        << "the focused selection's tint";
    // The pressed tint is translucent: the current place stands apart from another one.
    const kiv_rect place = kiv_state_rect(ctx, kivtest::id_oracle(id ^ 0x91ACu, "C:\\Users\\ada"));
    const kiv_rect other = kiv_state_rect(ctx, kivtest::id_oracle(id ^ 0x91ACu, "C:\\"));
    EXPECT_FALSE(kivtest::near(at(place.x + place.w - 10.0f, place.y + place.h * 0.5f),
                               at(other.x + other.w - 10.0f, other.y + other.h * 0.5f), 6))
        << "the current place";
    const kiv_rect header = kiv_state_rect(ctx, id ^ 0x4EAD1u); // "Date modified"
    EXPECT_TRUE(kivtest::near(at(header.x + header.w - 4.0f, header.y + 3.0f),
                              kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED), 6))
        << "the header band";
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Shell, FileBrowserPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
