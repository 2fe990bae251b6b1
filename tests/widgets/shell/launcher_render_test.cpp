// A launcher dock, a spotlight card with its beam and the pointer's glow, a tab bar and
// two control tiles drawn through the software rasteriser, light and dark, at scale 1
// and 2. The pictures are kept in the test output folder for a person to look at; the
// checks are what a reader notices first: the tiles' fills and badge, the pill behind
// the selected tab, the lit control tile and the glow under the pointer.
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <string>
#include <tuple>

using kivtest::Ui;
using kivtest::slot;

namespace launcher_render_test {

constexpr int32_t kWidth = 460, kHeight = 470;
constexpr const char* kHome = "\xEE\x81\xB6";
constexpr const char* kMail = "\xEE\x86\x9E";
constexpr const char* kCheck = "\xEE\x81\xAC";
constexpr const char* kTrash = "\xEE\x86\x8E";

void build(kiv_ctx* ctx, uint8_t* wifi, uint8_t* bluetooth) {
    const kiv_box_options page = kivtest::page_box(16, 14);
    kiv_column_begin(ctx, &page);

    kiv_spotlight_options card{};
    card.height = {KIV_SIZE_FIXED, 90.0f};
    card.beam = 1;
    kiv_spotlight_begin(ctx, "card", &card);
    kiv_text(ctx, "Spotlight card", nullptr);
    kiv_spotlight_end(ctx);

    kiv_box_options tiles{};
    tiles.dir = KIV_ROW;
    tiles.gap = 12.0f;
    tiles.width = {KIV_SIZE_GROW, 1.0f};
    kiv_row_begin(ctx, &tiles);
    kiv_control_tile(ctx, "Wi-Fi", wifi, nullptr);
    kiv_control_tile_options quiet{};
    quiet.detail = "Paired";
    kiv_control_tile(ctx, "Bluetooth", bluetooth, &quiet);
    kiv_item_parent_pop(ctx);

    const kiv_tab_bar_tab tabs[] = {{kHome, "Home", 0}, {kMail, "Mail", 12}, {kCheck, "Tasks", 3}, {kTrash, "Bin", 0}};
    int32_t selected = 1;
    kiv_tab_bar(ctx, "nav", tabs, 4, &selected, nullptr);

    kiv_launcher_dock_begin(ctx, "dock", nullptr);
    kiv_launcher_item_options mail{};
    mail.badge = 7;
    mail.running = 1;
    mail.color = 0xFFE07A2Fu;
    kiv_launcher_dock_item(ctx, kMail, "Mail", &mail);
    kiv_launcher_dock_item(ctx, kHome, "Home", nullptr);
    kiv_launcher_dock_separator(ctx);
    kiv_launcher_item_options tasks{};
    tasks.color = KIV_COLOR_TOKEN(KIV_PAL_SUCCESS);
    tasks.badge = 250;
    kiv_launcher_dock_item(ctx, kCheck, "Tasks", &tasks);
    kiv_launcher_dock_item(ctx, kTrash, "Bin", nullptr);
    kiv_launcher_dock_end(ctx);
    kiv_item_parent_pop(ctx);
}

class Launcher : public testing::TestWithParam<std::tuple<int, float>> {};

TEST_P(Launcher, LightAndDarkAtTwoScales) {
    const int dark = std::get<0>(GetParam());
    const float scale = std::get<1>(GetParam());
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kWidth, kHeight, scale);
    uint8_t wifi = 1, bluetooth = 0;
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame([&] { build(ctx, &wifi, &bluetooth); });
    const kiv_rect card = kiv_state_rect(ctx, kiv_id_hash(ctx, "card"));
    const kiv_vec2 glow = {card.x + card.w * 0.7f, card.y + card.h * 0.5f};
    ui.move(glow.x, glow.y);
    for (int i = 0; i < 30; i++) dd = ui.frame([&] { build(ctx, &wifi, &bluetooth); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string("launcher_") + (dark ? "dark" : "light") + (scale > 1.0f ? "_2" : "") + ".png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) { return image.straight_pixel((int)(x * scale), (int)(y * scale)); };

    // The glow lifts the card's surface under the pointer, and only there.
    const kiv_color surface = slot(ctx, KIV_PAL_SURFACE);
    EXPECT_FALSE(kivtest::near(at(glow.x, glow.y), surface, 2));
    EXPECT_TRUE(kivtest::near(at(card.x + 10.0f, card.y + card.h - 10.0f), surface, 2));

    // The lit tile fills with the accent; the quiet one stays off.
    const kiv_rect on = kiv_state_rect(ctx, kiv_id_hash(ctx, "Wi-Fi"));
    EXPECT_TRUE(kivtest::near(at(on.x + on.w - 12.0f, on.y + on.h - 12.0f), slot(ctx, KIV_PAL_ACCENT), 3));
    const kiv_rect off = kiv_state_rect(ctx, kiv_id_hash(ctx, "Bluetooth"));
    EXPECT_FALSE(kivtest::near(at(off.x + off.w - 12.0f, off.y + off.h - 12.0f), slot(ctx, KIV_PAL_ACCENT), 30));

    // The pill stands behind the selected tab.
    const uint32_t bar = kiv_id_hash(ctx, "nav");
    const kiv_rect mail_tab = kiv_state_rect(ctx, kivtest::index_id_oracle(bar ^ 0x811c9a6eu ^ 0x811C9DC5u, 1));
    EXPECT_TRUE(kivtest::near(at(mail_tab.x + 4.0f, mail_tab.y + mail_tab.h * 0.5f),
                             kivtest::over(slot(ctx, KIV_PAL_SURFACE_RAISED), slot(ctx, KIV_PAL_ACCENT_SUBTLE)), 3));

    // The first tile's own colour, its badge in the danger colour.
    const uint32_t dock = kiv_id_hash(ctx, "dock");
    const kiv_rect tile = kiv_state_rect(ctx, kivtest::index_id_oracle(dock ^ 0x811c90c9u ^ 0x811C9DC5u, 0));
    EXPECT_TRUE(kivtest::near(at(tile.x + tile.w * 0.5f, tile.y + tile.h - 4.0f), 0xFFE07A2Fu, 3));
    EXPECT_TRUE(kivtest::near(at(tile.x + tile.w - 5.0f, tile.y - 1.0f), slot(ctx, KIV_PAL_DANGER), 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, Launcher, testing::Combine(testing::Values(0, 1), testing::Values(1.0f, 2.0f)),
                         [](const testing::TestParamInfo<std::tuple<int, float>>& info) {
                             return std::string(std::get<0>(info.param) ? "Dark" : "Light") +
                                    (std::get<1>(info.param) > 1.0f ? "Scale200" : "Scale100");
                         });

} // namespace launcher_render_test
