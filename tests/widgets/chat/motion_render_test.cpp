// A reply being typed with its caret, a headline coming in word by word, rotating
// words, a price mid-roll, counters and a ticker, drawn through the software rasteriser
// at scale 2 in light and dark, part-way through their animations (fixed frame steps).
// The pictures are kept in the test output folder for a person to look at; the checks
// are what a reader sees first: the caret in the accent, the typed part inked and the
// rest blank, and the ticker fading into the page at its ends.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace motion_render_test {
namespace {

constexpr float kScale = 2.0f;
constexpr float kWidth = 420.0f, kHeight = 420.0f;

const kiv_ticker_item kNews[] = {
    {"ACME", "12.40", 1.5f, 0}, {"Rates", "4.10%", 0.3f, 1}, {"Fuel", "1.72", -2.0f, 0}, {"Index", "980", 0.0f, 0}};

void build(kiv_ctx* ctx, double price) {
    kiv_box_options page = kivtest::page_box(14, 10);
    page.bg = KIV_COLOR_TOKEN(KIV_PAL_BACKGROUND);
    kiv_column_begin(ctx, &page);
    kiv_text_effect_options reply{};
    reply.caret = 1;
    reply.speed = 30.0f;
    kiv_typewriter(ctx, "reply", "Streaming a reply, one character after another.", &reply);
    kiv_text_effect_options headline{};
    headline.font = KIV_FONT_DISPLAY;
    headline.size = 22.0f;
    kiv_text_reveal(ctx, "headline", "Ship it on Friday", &headline);
    const char* words[] = {"fast", "exact", "beautiful"};
    kiv_word_rotate(ctx, "words", words, 3, 0.5f, &headline);
    char text[32];
    snprintf(text, sizeof text, "$%.0f a year", price);
    kiv_number_roll(ctx, "price", text, &headline);
    kiv_counter_options grouped{};
    grouped.group_thousands = 1;
    kiv_counter(ctx, "visits", price * 37.0, &grouped);
    kiv_ticker(ctx, "news", kNews, 4, nullptr);
    kiv_item_parent_pop(ctx);
}

class MotionPicture : public testing::TestWithParam<int> {};

TEST_P(MotionPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_init(ctx, dark, 2);
    kiv_ctx_set_display(ctx, kWidth, kHeight, kScale);
    ui.frames(4, [&] { build(ctx, 1299); });
    ui.frames(8, [&] { build(ctx, 1300); }, 0.05f);
    const kiv_draw_data* dd = ui.frame([&] { build(ctx, 1300); }, 0.0f);

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "motion_dark.png" : "motion_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    const kiv_color bg = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
    auto px = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kScale), (int32_t)(y * kScale)));
    };

    // The reply: ink over its typed start, nothing over its untyped end.
    const kiv_item* text = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it).rfind("Streaming", 0) == 0) text = it;
    ASSERT_NE(text, nullptr);
    const auto* typed = (const kiv_typewriter_glyph_data*)text->glyph_color_data;
    ASSERT_NE(typed, nullptr) << "still typing";
    const float typed_w = kiv_text_measure(ctx, text->font, text->font_size, text->text, typed->shown, 0);
    const uint32_t clear = image.pixel(1, 1);
    const int32_t top = (int32_t)(text->y * kScale), bottom = (int32_t)((text->y + text->h) * kScale);
    EXPECT_GT(kivtest::ink_in(image, clear, (int32_t)(text->x * kScale), top, (int32_t)((text->x + typed_w) * kScale),
                              bottom)
                  .pixels,
              20);
    EXPECT_EQ(kivtest::ink_in(image, clear, (int32_t)((text->x + typed_w + 8.0f) * kScale), top,
                              (int32_t)((text->x + text->w) * kScale), bottom)
                  .pixels,
              0)
        << "nothing past the caret";
    // The caret: the accent, 2 px right of the typed part.
    const kiv_color caret = px(text->x + typed_w + 3.0f, text->y + text->font_size * 0.725f);
    EXPECT_TRUE(kivtest::near(caret, kiv_kit_accent_or_foreground(ctx), 40)) << std::hex << caret;

    // The ticker's ends are the page's background.
    const kiv_rect band = kiv_state_rect(ctx, kiv_id_hash(ctx, "news"));
    EXPECT_TRUE(kivtest::near(px(band.x + 0.5f, band.y + band.h / 2.0f), bg, 6));
    EXPECT_TRUE(kivtest::near(px(band.x + band.w - 0.5f, band.y + band.h / 2.0f), bg, 6));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Motion, MotionPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
} // namespace motion_render_test
