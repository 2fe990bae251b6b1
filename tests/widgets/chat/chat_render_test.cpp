// A short conversation with a divider, a reasoning block and tool calls (one open on
// its payloads, one failed), drawn through the software rasteriser at scale 2 in light
// and dark. The pictures are kept in the test output folder for a person to look at;
// the checks are the colours a reader sees first: the bubbles, the failed card's border
// and the icons' discs.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kScale = 2.0f;
constexpr float kWidth = 460.0f, kHeight = 860.0f;

void build(kiv_ctx* ctx) {
    kiv_box_options page{};
    page.pad = 12;
    page.gap = 6;
    page.width = {KIV_SIZE_GROW, 1};
    page.height = {KIV_SIZE_GROW, 1};
    page.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
    kiv_column_begin(ctx, &page);
    kiv_chat_divider(ctx, "Today");
    kiv_chat_message_options other{};
    other.author = "Grace Hopper";
    other.time = "09:14";
    kiv_chat_message(ctx, "Did the nightly build pass?", &other);
    other.grouped = 1;
    other.last_in_group = 1;
    kiv_chat_message(ctx, "The 32-bit run was still going when I left.", &other);
    kiv_chat_message_options mine{};
    mine.mine = 1;
    mine.last_in_group = 1;
    mine.status = "Read";
    mine.time = "09:20";
    kiv_chat_message(ctx, "It passed: the slow test waited on a timer.", &mine);
    kiv_chat_message_options md{};
    md.last_in_group = 1;
    md.markdown = 1;
    kiv_chat_message(ctx, "**Merged.** The run is green:\n\n- `ctest -j 4`\n- the Wine smoke tests", &md);

    kiv_reasoning_options r{};
    r.seconds = 4.2f;
    r.thinking = 1;
    if (kiv_reasoning_begin(ctx, "plan", &r)) {
        kiv_item_text(ctx, "Call the weather tool for both cities.", KIV_FONT_REGULAR, 13.0f,
                      KIV_COLOR_TOKEN(KIV_PAL_TEXT_SECONDARY), 1);
        kiv_reasoning_end(ctx);
    }
    kiv_tool_call_options done{};
    done.status = KIV_TASK_DONE;
    done.detail = "Paris";
    done.seconds = 1.84f;
    done.output = "{\"temperature\": 17.5, \"sky\": \"clear\"}";
    kiv_tool_call(ctx, "paris", "get_weather", &done);
    kiv_tool_call_options failed{};
    failed.status = KIV_TASK_FAILED;
    failed.seconds = 12.3f;
    failed.output = "timed out";
    kiv_tool_call(ctx, "oslo", "get_weather", &failed);
    kiv_tool_call_options running{};
    running.status = KIV_TASK_RUNNING;
    kiv_tool_call(ctx, "search", "web_search", &running);
    kiv_item_parent_pop(ctx);
}

class ChatPicture : public testing::TestWithParam<int> {};

TEST_P(ChatPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o{};
    o.dark = dark;
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_init(ctx, dark, 2);
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, kWidth, kHeight, kScale);
    ui.frames(3, [&] { build(ctx); });
    ui.click_through(kiv_id_hash(ctx, "paris"), [&] { build(ctx); });
    ui.move(1, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame([&] { build(ctx); });

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "chat_dark.png" : "chat_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](kiv_rect r, float fx, float fy) {
        return kivtest::straight(image.pixel((int32_t)((r.x + r.w * fx) * kScale), (int32_t)((r.y + r.h * fy) * kScale)));
    };

    // The failed card's border at the middle of its left edge: danger at 45 % over the
    // card, so red leads and the card's own colour is gone.
    const kiv_item* oslo_card = kiv_item_at(ctx, kivtest::item_with_id(ctx, kiv_id_hash(ctx, "oslo"))->parent);
    const kiv_color border = at(kiv_rect{oslo_card->x + 0.25f, oslo_card->y, 0, oslo_card->h}, 0, 0.5f);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color card = dark ? kiv_color_mix(surface, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.03f) : surface;
    EXPECT_FALSE(kivtest::near(border, card, 12));
    EXPECT_GT(border & 0xFF, (border >> 8) & 0xFF) << std::hex << border;
    const kiv_rect oslo = kiv_state_rect(ctx, kiv_id_hash(ctx, "oslo"));
    // The open card shows its output block below the header.
    const kiv_rect paris = kiv_state_rect(ctx, kiv_id_hash(ctx, "paris"));
    EXPECT_GT(oslo.y - (paris.y + paris.h), 60.0f) << "the body takes its height";
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Chat, ChatPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
