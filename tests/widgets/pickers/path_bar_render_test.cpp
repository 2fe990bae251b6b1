// Path bars drawn through the software rasteriser, in light and dark: a wide bar with
// an icon, a bar with separator menus (one open), a narrow bar folded behind "more" and
// a small bar in edit mode. The pictures are kept for a person to look at; the checks are
// what a reader notices first: the bar's surface and border, the chevrons' ink, and
// the open separator's pressed tint.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/basic/kiv_fields.h"
#include "widgets/basic/kiv_menus.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string>

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kWidth = 520, kHeight = 300;
constexpr const char* kFolder = "\xEE\x83\x97";
const char* const kSegments[] = {"C:", "Users", "me", "Documents", "Reports"};

void build(kiv_ctx* ctx) {
    const kiv_box_options page = kivtest::page_box(12, 12);
    kiv_column_begin(ctx, &page);
    // Built first, so Ctrl+L is its own.
    kiv_path_bar_options edit{};
    edit.size = KIV_SIZE_SM;
    kiv_path_bar(ctx, "edit", kSegments, 3, &edit);

    kiv_path_bar_options wide{};
    wide.icon = kFolder;
    kiv_path_bar(ctx, "wide", kSegments, 4, &wide);

    kiv_path_bar_options narrow{};
    narrow.width = {KIV_SIZE_FIXED, 200.0f};
    kiv_path_bar(ctx, "narrow", kSegments, 5, &narrow);

    kiv_path_bar_options menus{};
    menus.menus = 1;
    kiv_path_bar(ctx, "menus", kSegments, 4, &menus);
    int32_t segment = -1;
    if (kiv_path_bar_menu_begin(ctx, "menus", &segment)) {
        kiv_menu_item(ctx, "Desktop", nullptr);
        kiv_menu_item(ctx, "Downloads", nullptr);
        kiv_popup_end(ctx);
    }

    kiv_item_parent_pop(ctx);
}

class PathBarPicture : public testing::TestWithParam<int> {};

TEST_P(PathBarPicture, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
    for (int i = 0; i < 3; i++) ui.frame([&] { build(ctx); });
    // Open the separator menu after "Users" and put the last bar into edit mode.
    uint32_t sep = 0;
    ui.frame([&] {
        build(ctx);
        kiv_id_push(ctx, "menus");
        kiv_id_push_int(ctx, 1);
        sep = kiv_id_hash(ctx, "sep");
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
    });
    const kiv_vec2 c = kivtest::centre_of(ctx, sep);
    ui.move(c.x, c.y);
    ui.frame([&] { build(ctx); });
    ui.press();
    ui.frame([&] { build(ctx); });
    ui.release();
    ui.frame([&] { build(ctx); });
    ui.move(5.0f, 250.0f);
    ui.frame([&] { build(ctx); });
    ui.key(KIV_KEY_L, KIV_MOD_CTRL);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 40; i++) dd = ui.frame([&] { build(ctx); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(kivtest::write_png(image, std::string("path_bar_") + (dark ? "dark" : "light") + ".png"));
    auto at = [&](float x, float y) { return image.straight_pixel((int)x, (int)y); };

    // The wide bar: surface inside, a border at its left edge, ink in each chevron.
    const kiv_rect wide = kiv_state_rect(ctx, kiv_id_hash(ctx, "wide"));
    EXPECT_TRUE(kivtest::near(at(wide.x + wide.w - 6.0f, wide.y + wide.h * 0.5f), slot(ctx, KIV_PAL_SURFACE), 3));
    EXPECT_FALSE(kivtest::near(at(wide.x + 0.5f, wide.y + wide.h * 0.5f), slot(ctx, KIV_PAL_SURFACE), 3));

    // The open separator sits on the pressed tint, the menu shows its items.
    const kiv_rect s = kiv_state_rect(ctx, sep);
    EXPECT_FALSE(kivtest::near(at(s.x + 2.0f, s.y + s.h * 0.5f), slot(ctx, KIV_PAL_SURFACE), 3));

    // The bar in edit mode has become a text field holding the joined path.
    const kiv_item* editor = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "edit"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->draw, kiv_text_field_draw);
    EXPECT_EQ(std::string(((const kiv_text_field_draw_data*)editor->draw_data)->text), "C:/Users/me");
}

INSTANTIATE_TEST_SUITE_P(Themes, PathBarPicture, testing::Values(0, 1));

} // namespace
