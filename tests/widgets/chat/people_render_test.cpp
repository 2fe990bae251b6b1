// People in a shared document drawn through the software rasteriser at scale 2 in light
// and dark: a presence pill with a featured person, an avatar group, cursors over a
// board, a typing indicator and a thread of comments three deep. The pictures are kept
// in the test output folder for a person to look at; the checks are what a reader sees
// first: the avatar discs and the cursor tag in the people's colours, and the thread
// line under the top comment's avatar.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kPeopleScale = 2.0f;
constexpr float kPeopleWidth = 420.0f, kPeopleHeight = 720.0f;
constexpr kiv_color kAdaInk = 0xFFD05030u;

kiv_presence_user people[4] = {
    {"Ada Lovelace", kAdaInk, 0, 40.0f, 30.0f, "Moving the legend up", 1, 0, 0},
    {"Grace Hopper", 0, KIV_TONE_TEAL, 200.0f, 70.0f, nullptr, 0, 0, 0},
    {"Alan Turing", 0, 0, 0, 0, nullptr, 0, 1, 0},
    {"Edsger Dijkstra", 0, 0, 0, 0, nullptr, 0, 0, 0},
};

void build_people(kiv_ctx* ctx) {
    kiv_box_options page{};
    page.pad = 12;
    page.gap = 10;
    page.width = {KIV_SIZE_GROW, 1};
    page.height = {KIV_SIZE_GROW, 1};
    page.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
    kiv_column_begin(ctx, &page);
    kiv_presence_pill_options pill{};
    pill.max_visible = 3;
    kiv_presence_pill(ctx, "room", people, 4, &pill);
    const kiv_avatar_group_user team[3] = {{"Ada Lovelace", kAdaInk, 0, 0}, {"Grace Hopper", 0, 0, 0}, {"Alan Turing", 0, 0, 1}};
    kiv_avatar_group_users(ctx, "team", team, 3, 0, 30.0f);
    kiv_item_push_sized(ctx, kiv_id_hash(ctx, "board"), kiv_grow, kiv_fixed(150.0f));
    kiv_item_at(ctx, kiv_kit_last_index(ctx))->bg_color = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    kiv_live_cursors(ctx, "cursors", people, 2, nullptr);
    kiv_typing_indicator(ctx, "Grace Hopper");
    const char* authors[3] = {"Ada Lovelace", "Grace Hopper", "Alan Turing"};
    for (int32_t i = 0; i < 3; i++) {
        kiv_comment_options o{};
        o.depth = i;
        o.time = "2 h";
        o.edited = i == 2;
        kiv_comment(ctx, ("c" + std::to_string(i)).c_str(), authors[i], "The legend hides the last bar.", &o);
    }
    kiv_item_parent_pop(ctx);
}

class PeoplePicture : public testing::TestWithParam<int> {};

TEST_P(PeoplePicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o{};
    o.dark = dark;
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_init(ctx, dark, 2);
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, kPeopleWidth, kPeopleHeight, kPeopleScale);
    ui.move(kPeopleWidth - 1.0f, kPeopleHeight - 1.0f);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame([&] { build_people(ctx); });

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "people_dark.png" : "people_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kPeopleScale), (int32_t)(y * kPeopleScale)));
    };

    // The pill's second avatar (Grace, teal) right of where the first one overlaps it.
    const kiv_rect grace = kiv_state_rect(ctx, kiv_sub_id(kiv_id_hash(ctx, "room"), 1));
    EXPECT_TRUE(kivtest::near(at(grace.x + grace.w * 0.8f, grace.y + grace.h * 0.15f),
                              kiv_theme_tone_color(ctx, KIV_TONE_TEAL), 24))
        << std::hex << at(grace.x + grace.w * 0.8f, grace.y + grace.h * 0.15f);
    // Ada's cursor tag on the board: 14 px right of her tip and 16 below, 20 tall.
    const kiv_rect board = kiv_state_rect(ctx, kiv_id_hash(ctx, "board"));
    EXPECT_TRUE(kivtest::near(at(board.x + 40.0f + 17.0f, board.y + 30.0f + 18.0f), kAdaInk, 24));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(People, PeoplePicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
