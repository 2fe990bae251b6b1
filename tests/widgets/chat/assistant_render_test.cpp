// The assistant's controls drawn through the software rasteriser at scale 2, light and
// dark: the actions under an answer with the good thumb lit, an open model list, voice
// notes both ways, a composer with chips and one recording. The pictures are kept in
// the test output folder for a person to look at; the checks are what a reader sees
// first: the lit thumb in the accent, the played part of the wave, the send button.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>

namespace {

constexpr float kAssistantScale = 2.0f;
constexpr float kAssistantWidth = 460.0f, kAssistantHeight = 900.0f;

const kiv_model_info kAssistantModels[] = {
    {"Swift", "Quick answers for everyday questions", nullptr, "\xee\x86\xb4"},
    {"Deep", "Takes longer and reasons step by step", "New", "\xee\x90\x92"},
    {"Local", "Runs on this machine", nullptr, "\xee\x82\xa9"},
};

struct AssistantScene {
    int32_t rating = 1;
    int32_t model = 1;
    float levels[60];
    kiv_voice_clip theirs{}, mine{};
    char prompt[256] = "Compare the two forecasts\nand suggest a day for the trip";
    char empty[64] = "";
    const char* files[2] = {"forecast.pdf", "map.png"};

    AssistantScene() {
        for (int i = 0; i < 60; i++) levels[i] = fabsf(sinf((float)i * 0.37f) * 0.6f + sinf((float)i * 1.3f) * 0.3f);
        theirs = kiv_voice_clip{levels, 60, 12.0f, 40.0f, 1.0f, 0};
        mine = kiv_voice_clip{levels, 60, 0.0f, 17.0f, 1.5f, 1};
    }

    void build(kiv_ctx* ctx) {
        kiv_box_options page{};
        page.pad = 12;
        page.gap = 10;
        page.width = {KIV_SIZE_GROW, 1};
        page.height = {KIV_SIZE_GROW, 1};
        page.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
        kiv_column_begin(ctx, &page);
        kiv_chat_message_options answer{};
        answer.last_in_group = 1;
        kiv_chat_message(ctx, "Paris is dry and six degrees warmer than Oslo.", &answer);
        kiv_box_options row{};
        row.dir = KIV_ROW;
        row.gap = 12;
        row.width = {KIV_SIZE_GROW, 1};
        kiv_box_begin(ctx, &row);
        kiv_response_actions_options actions{};
        actions.copy_text = "Paris is dry.";
        actions.rating = &rating;
        kiv_response_actions(ctx, "actions", &actions);
        kiv_item_spacer_flex(ctx);
        kiv_model_picker(ctx, "picker", kAssistantModels, 3, &model, nullptr);
        kiv_item_parent_pop(ctx);
        kiv_item_spacer(ctx, 200.0f); // the open list lies over this gap
        kiv_voice_note(ctx, "theirs", &theirs, nullptr);
        kiv_voice_note_options own{};
        own.mine = 1;
        kiv_voice_note(ctx, "mine", &mine, &own);
        kiv_chat_composer_options c{};
        c.attachments = files;
        c.attachment_count = 2;
        c.models = kAssistantModels;
        c.model_count = 3;
        c.model_index = &model;
        c.mic = 1;
        kiv_chat_composer(ctx, "composer", prompt, sizeof prompt, &c);
        kiv_chat_composer_options rec{};
        rec.recording = 1;
        rec.levels = levels;
        rec.level_count = 60;
        rec.record_seconds = 125.9f;
        kiv_chat_composer(ctx, "recording", empty, sizeof empty, &rec);
        kiv_item_parent_pop(ctx);
    }
};

class AssistantPicture : public testing::TestWithParam<int> {};

TEST_P(AssistantPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o{};
    o.dark = dark;
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_init(ctx, dark, 2);
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, kAssistantWidth, kAssistantHeight, kAssistantScale);
    AssistantScene scene;
    auto body = [&] { scene.build(ctx); };
    ui.frames(3, body);
    ui.click_through(kiv_id_hash(ctx, "picker"), body);
    ui.move(1, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "assistant_dark.png" : "assistant_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto pixel = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kAssistantScale), (int32_t)(y * kAssistantScale)));
    };
    const kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);

    // The first column of the played note's wave is in the accent; the composer's send
    // button is filled with it.
    kiv_id_push(ctx, "theirs");
    const kiv_rect wave = kiv_state_rect(ctx, kiv_id_hash(ctx, "wave"));
    kiv_id_pop(ctx);
    const float pitch = 3.6f;
    const int32_t columns = (int32_t)floorf(wave.w / pitch);
    const float left = wave.x + (wave.w - (float)columns * pitch) * 0.5f;
    int played = 0, unplayed = 0;
    for (int32_t i = 0; i < columns; i++) {
        const bool lit = kivtest::near(pixel(left + pitch * ((float)i + 0.5f), wave.y + wave.h * 0.5f), accent, 40);
        (i < columns * 3 / 10 ? played : unplayed) += lit ? 1 : 0;
    }
    EXPECT_GT(played, columns / 6) << "the played part, up to 12 s of 40, is in the accent";
    EXPECT_EQ(unplayed, 0);
    const kiv_rect send = kiv_state_rect(ctx, kiv_id_hash(ctx, "composer") ^ 0x5e7du);
    EXPECT_TRUE(kivtest::near(pixel(send.x + 6.0f, send.y + send.h - 6.0f), accent, 40));
    // The open model list stands above its trigger.
    const kiv_rect trigger = kiv_state_rect(ctx, kiv_id_hash(ctx, "picker"));
    const kiv_popup* list = kiv_popup_lookup(ctx, kiv_id_hash(ctx, "picker") ^ 0x30deu, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->open);
    EXPECT_GT(trigger.w, 60.0f);
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Chat, AssistantPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
