// The banner: hidden from the start, sliding shut and then taking no room, the
// narrow layout either side of its threshold, the dismiss button and the action.
#include "support/ui.h"

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::children;
using kivtest::item_with_id;
using kivtest::slot;
using kivtest::text_of;

namespace {

constexpr const char* kBannerLabel = "Update ready##banner";

uint32_t banner_outer(kiv_ctx* ctx) { return kiv_id_hash(ctx, kBannerLabel) ^ 0xba22u; }
uint32_t banner_content(kiv_ctx* ctx) { return kiv_id_hash(ctx, kBannerLabel) ^ 0xba23u; }

// Clicks the centre of an item found after a laid-out frame, one frame per step.
template <typename Body>
void click_item(Ui& ui, const kiv_item* it, Body body) {
    const float x = it->x + it->w * 0.5f, y = it->y + it->h * 0.5f;
    ui.move(x, y);
    ui.frame(body);
    ui.press();
    ui.frame(body);
    ui.release();
}

TEST(Banner, HiddenFromTheFirstFramePushesNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    bool visible = false;
    int result = -1;
    int32_t before = -1, after = -1;
    ui.frame([&] {
        before = kiv_kit_item_count(ctx);
        result = kiv_banner(ctx, kBannerLabel, &visible, nullptr);
        after = kiv_kit_item_count(ctx);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(after, before);
}

// Shown, then the flag cleared: the bar's height shrinks from the learned full height
// over about 0.3 s, and afterwards the banner pushes nothing.
TEST(Banner, SlidesShutThenTakesNoRoom) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 600, 300, 1.0f);
    bool visible = true;
    int32_t pushed = 0;
    auto body = [&] {
        const int32_t before = kiv_kit_item_count(ctx);
        kiv_banner(ctx, kBannerLabel, &visible, nullptr);
        pushed = kiv_kit_item_count(ctx) - before;
    };
    ui.frames(3, body);
    const float full = kiv_state_rect(ctx, banner_outer(ctx)).h;
    ASSERT_GT(full, 20.0f);
    EXPECT_EQ(kiv_state_rect(ctx, banner_content(ctx)).h, full);

    visible = false;
    ui.frames(6, body);
    const kiv_item* outer = item_with_id(ctx, banner_outer(ctx));
    ASSERT_NE(outer, nullptr);
    EXPECT_GT(outer->h, 0.0f);
    EXPECT_LT(outer->h, full) << "mid-slide the bar is shorter than its full height";
    EXPECT_TRUE(outer->flags & KIV_ITEM_CLIP);

    ui.frames(30, body);
    EXPECT_EQ(pushed, 0) << "half a second later the closed banner is gone";

    visible = true;
    ui.frames(3, body);
    outer = item_with_id(ctx, banner_outer(ctx));
    ASSERT_NE(outer, nullptr);
    EXPECT_LT(outer->h, full) << "opening again slides from the learned height";
}

// With an icon, an action and the dismiss button the message keeps the room left
// beside them; below 170 px the action goes under the message.
TEST(Banner, NarrowEitherSideOfTheThreshold) {
    struct Case {
        float room;
        bool narrow;
    };
    const Case cases[] = {{171.0f, false}, {169.0f, true}, {224.0f, false}, {164.0f, true}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 900, 300, 1.0f);
        const float action = kiv_widget_text_width(ctx, KIV_FONT_MEDIUM,
                                                   kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm), "Restart", -1, 0);
        const float width = c.room + 26.0f + 10.0f + action + 40.0f + 26.0f + 34.0f;
        bool visible = true;
        kiv_banner_options o{};
        o.icon = "\xEE\x83\xB9";
        o.action = "Restart";
        o.dismissible = 1;
        auto body = [&] {
            kiv_kit_box_open(ctx, 0, {.width = kiv_fixed(width)});
            kiv_banner(ctx, kBannerLabel, &visible, &o);
            kiv_item_parent_pop(ctx);
        };
        ui.frames(3, body);
        const kiv_item* content = item_with_id(ctx, banner_content(ctx));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->align, c.narrow ? KIV_ALIGN_START : KIV_ALIGN_CENTER) << "room " << c.room;
        EXPECT_EQ(children(ctx, content).size(), c.narrow ? 3u : 6u) << "room " << c.room;
    }
}

// The dismiss button clears the caller's flag; the action link is the result.
TEST(Banner, DismissClearsTheFlagAndTheActionIsTheResult) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 700, 300, 1.0f);
    bool visible = true;
    int result = 0;
    kiv_banner_options o{};
    o.action = "Restart";
    o.dismissible = 1;
    o.tone = KIV_TONE_WARNING;
    auto body = [&] { result = kiv_banner(ctx, kBannerLabel, &visible, &o); };
    ui.frames(3, body);

    std::vector<const kiv_item*> parts = children(ctx, item_with_id(ctx, banner_content(ctx)));
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(text_of(parts[1]), "Update ready") << "the label's text before \"##\"";
    click_item(ui, parts[2], body);
    ui.frame(body);
    EXPECT_EQ(result, 1) << "the action's click";
    ui.frame(body);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(visible);

    parts = children(ctx, item_with_id(ctx, banner_content(ctx)));
    EXPECT_EQ(parts[4]->w, 24.0f);
    EXPECT_EQ(parts[4]->h, 24.0f);
    click_item(ui, parts[4], body);
    ui.frame(body);
    EXPECT_FALSE(visible) << "dismiss clears the flag";
    EXPECT_EQ(result, 0);
}

// The tone tints the bar and its hairline; no options means the accent tone.
TEST(Banner, ToneTintsTheBarAccentByDefault) {
    struct Case {
        int32_t tone;
        int32_t shown_as;
    };
    const Case cases[] = {{KIV_TONE_NEUTRAL, KIV_TONE_ACCENT}, {KIV_TONE_DANGER, KIV_TONE_DANGER}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_banner_options o{};
        o.tone = c.tone;
        ui.frames(2, [&] { kiv_banner(ctx, kBannerLabel, nullptr, c.tone ? &o : nullptr); });
        const kiv_item* content = item_with_id(ctx, banner_content(ctx));
        ASSERT_NE(content, nullptr);
        const kiv_color h = kiv_theme_tone_color(ctx, c.shown_as);
        const bool neutral_accent = c.shown_as == KIV_TONE_ACCENT && kiv_theme_accent(ctx) == 0;
        const bool dark = kiv_theme_dark(ctx) == 1;
        const float f = neutral_accent ? (dark ? 0.1f : 0.045f) : (dark ? 0.16f : 0.09f);
        EXPECT_EQ(content->bg_color, kiv_color_mix(slot(ctx, KIV_PAL_SURFACE), h, f)) << "tone " << c.tone;
        EXPECT_EQ(content->gap, 10.0f);
        EXPECT_EQ(content->pad_left, 16.0f);
    }
}

} // namespace
