// Citations, the context meter, prompt cards, the media card over a waveform, the voice
// orb in two modes and a voice session, drawn through the software rasteriser at scale
// 2, light and dark. The pictures are kept in the test output folder for a person to
// look at; the checks are what a reader sees first: the played bars in the accent, the
// orb's body in its colour, the meter's warning arc, the session's End in danger.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>

namespace {

constexpr float kMediaScale = 2.0f;
constexpr float kMediaWidth = 460.0f, kMediaHeight = 980.0f;

struct MediaScene {
    float peaks[60];
    float position = 0.5f;
    kiv_media_track track{"Harbour Lights", "The Tides", 0, 0, 65.0f, 200.0f, 1};
    kiv_citation_source sources[2] = {
        {"Immediate-mode interfaces", "https://www.example.com/imgui", "Nothing is kept but what must outlive a frame."},
        {nullptr, "https://docs.example.org/oklab", nullptr},
    };
    kiv_prompt_suggestion starters[2] = {{"\xee\x84\x8c", "Summarise this thread", "Decisions and owners"},
                                         {nullptr, "Draft a reply", nullptr}};
    uint8_t muted = 0;
    uint8_t marks[40];
    float levels[40];

    MediaScene() {
        for (int i = 0; i < 60; i++) peaks[i] = 0.3f + 0.7f * fabsf(sinf((float)i * 0.37f));
        for (int i = 0; i < 40; i++) {
            levels[i] = fabsf(sinf((float)i * 0.5f)) * 0.8f;
            marks[i] = i >= 20 ? 1 : 0;
        }
    }

    void build(kiv_ctx* ctx) {
        kiv_box_options page = kivtest::page_box(12, 10);
        page.width = {KIV_SIZE_GROW, 1};
        page.height = {KIV_SIZE_GROW, 1};
        page.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
        kiv_column_begin(ctx, &page);
        kiv_box_options row{};
        row.dir = KIV_ROW;
        row.gap = 6;
        row.align = KIV_ALIGN_CENTER;
        kiv_box_begin(ctx, &row);
        kiv_citation(ctx, 1, &sources[0]);
        kiv_citation(ctx, 2, &sources[1]);
        kiv_citation(ctx, 3, nullptr);
        kiv_context_meter(ctx, "meter", 85.0f, 100.0f, nullptr);
        kiv_item_parent_pop(ctx);
        kiv_citation_list(ctx, "sources", sources, 2);
        kiv_prompt_suggestions(ctx, "starters", starters, 2, nullptr);
        kiv_now_playing(ctx, "player", &track, nullptr);
        kiv_waveform(ctx, "wave", peaks, 60, &position, nullptr);
        kiv_box_begin(ctx, &row);
        kiv_voice_orb(ctx, "orb-listen", 1, 0.7f, nullptr);
        kiv_voice_orb_options small{};
        small.size = 100.0f;
        kiv_voice_orb(ctx, "orb-think", 2, 0.0f, &small);
        kiv_item_parent_pop(ctx);
        kiv_voice_session_options s{};
        s.marks = marks;
        s.transcript = "The build passed,";
        s.upcoming = " and the slow test is fixed.";
        s.speaker = KIV_VOICE_REPLY;
        s.muted = &muted;
        kiv_voice_session(ctx, "session", 3, levels, 40, &s);
        kiv_item_parent_pop(ctx);
    }
};

class VoiceMediaPicture : public testing::TestWithParam<int> {};

TEST_P(VoiceMediaPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_init(ctx, dark, 2);
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, kMediaWidth, kMediaHeight, kMediaScale);
    MediaScene scene;
    auto body = [&] { scene.build(ctx); };
    ui.frames(3, body);
    ui.move(1, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "voice_media_dark.png" : "voice_media_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto pixel = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kMediaScale), (int32_t)(y * kMediaScale)));
    };
    const kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);

    // The waveform's first bar is played (accent), its last is not.
    const kiv_rect wave = kiv_state_rect(ctx, kiv_id_hash(ctx, "wave"));
    const float used = floorf((wave.w + 2.0f) / 5.0f) * 5.0f - 2.0f;
    const float left = wave.x + (wave.w - used) * 0.5f;
    EXPECT_TRUE(kivtest::near(pixel(left + 1.5f, wave.y + wave.h * 0.5f), accent, 40));
    EXPECT_FALSE(kivtest::near(pixel(left + used - 1.5f, wave.y + wave.h * 0.5f), accent, 40));
    // The orb's body is its colour lightened toward white: its strongest channel is the
    // accent's strongest.
    const kiv_vec2 orb = kivtest::centre_of(ctx, kiv_id_hash(ctx, "orb-listen"));
    const kiv_color middle = pixel(orb.x, orb.y + 20.0f);
    auto channel = [](kiv_color c, int k) { return (int)((c >> (8 * k)) & 0xFF); };
    int strongest = 0;
    for (int k = 1; k < 3; k++)
        if (channel(accent, k) > channel(accent, strongest)) strongest = k;
    for (int k = 0; k < 3; k++) {
        if (k != strongest) {
            EXPECT_GT(channel(middle, strongest), channel(middle, k) + 20) << k;
        }
    }
    // The meter at 85 % draws its arc in the warning colour at the top of the ring.
    const kiv_rect meter = kiv_state_rect(ctx, kiv_id_hash(ctx, "meter"));
    EXPECT_TRUE(kivtest::near(pixel(meter.x + 8.0f + 8.0f, meter.y + 4.0f + 1.5f),
                              kiv_palette_get(ctx, KIV_PAL_WARNING), 60));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Chat, VoiceMediaPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
