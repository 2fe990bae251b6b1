// The emoji picker drawn through the software rasteriser in light and dark, on the
// small test font (tests/text/fonts/emoji_picker.ttf, one coloured square per emoji):
// a recent word, the sections with their headings, the keyboard highlight and the
// footer's preview. The pictures stay in the test output folder for a person to look
// at; the checks are what a reader sees first: the picker's surface, the highlighted
// cell's focus outline and the recent emoji drawn.
#include "support/paths.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/pickers/internal.h"

using kivtest::slot;
using kivtest::Ui;

namespace {

constexpr int32_t kWidth = 400, kHeight = 520;

class EmojiPickerPicture : public testing::TestWithParam<int> {};

TEST_P(EmojiPickerPicture, Pictured) {
    kiv_ctx_options o{};
    o.dark = GetParam();
    o.accent = 2;
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
    ASSERT_EQ(kiv_emoji_font_open(ctx, kivtest::source_path(KIV_TEST_FONTS "/emoji_picker.ttf").c_str()), 1);
    char recent[64] = "\xF0\x9F\x8F\x81";
    kiv_emoji_picker_options opts{};
    opts.recent = recent;
    opts.recent_capacity = sizeof recent;
    uint32_t grid = 0;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        kiv_emoji_picker(ctx, "emoji", &opts);
        kiv_id_push(ctx, "emoji");
        grid = kiv_id_hash(ctx, "#grid");
        kiv_id_pop(ctx);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(3, body);
    kiv_focus_set(ctx, grid);
    ui.frames(2, body);
    ui.key(KIV_KEY_RIGHT);
    ui.frame(body);
    ui.key(KIV_KEY_RIGHT);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame(body);

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string("emoji_picker") + (GetParam() ? "_dark.png" : "_light.png");
    EXPECT_TRUE(kivtest::write_png(image, name));

    const kiv_item* picker = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "emoji"));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)picker->x + 6, (int)(picker->y + picker->h - 30)),
                              slot(ctx, KIV_PAL_SURFACE), 8));
    const kiv_emoji_grid_record* r = (const kiv_emoji_grid_record*)kivtest::item_with_id(ctx, grid)->draw_data;
    ASSERT_EQ(r->highlight, 1) << "Right from no highlight selects the first cell, then the next";
    ASSERT_TRUE(r->show_highlight);
    const kiv_rect g = kiv_state_rect(ctx, grid);
    // The highlight is the first smiley: under the recent section (a heading and one
    // row) and the smileys' heading; its outline in the focus colour.
    const float smiley_top = g.y + 68.0f + 30.0f;
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(g.x + r->margin + 3), (int)(smiley_top + r->pitch / 2)),
                              slot(ctx, KIV_PAL_FOCUS_RING), 40));
    // The recent chequered flag is drawn: its cell's middle is not the surface.
    EXPECT_FALSE(kivtest::near(image.straight_pixel((int)(g.x + r->margin + r->pitch / 2), (int)(g.y + 30 + r->pitch / 2)),
                               slot(ctx, KIV_PAL_SURFACE), 8));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, EmojiPickerPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return i.param ? "dark" : "light"; });

} // namespace
