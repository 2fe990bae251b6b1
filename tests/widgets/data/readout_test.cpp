// The readout: value sizes, colours by accent and tone, the unit's baseline on the
// value's, and the lines that an empty text leaves out.
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

using kivtest::Ui;

namespace {

// Returns the first text item whose whole text matches, or null. Each test gives its value, unit
// and detail distinct texts so that the match is the intended item.
const kiv_item* text_item(kiv_ctx* ctx, const std::string& text) {
    for (const kiv_item* it : kivtest::items(ctx))
        if ((it->flags & KIV_ITEM_TEXT) && kivtest::text_of(it) == text) return it;
    return nullptr;
}

TEST(Readout, ValueSizesFollowTheSizeClassAndTheTextScale) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Taken from the context, so the expected sizes hold at whatever text scale it has.
    const float scale = kiv_text_scaled(ctx, 1.0f);
    // Size 9 is no size class and falls back to the medium 28 px.
    const std::pair<int32_t, float> cases[] = {{KIV_SIZE_SM, 17}, {KIV_SIZE_MD, 28}, {KIV_SIZE_LG, 44}, {9, 28}};
    for (const auto& [size, px] : cases) {
        kiv_readout_options o{};
        o.size = size;
        ui.frame([&] { kiv_readout(ctx, "Load", "42", &o); });
        const kiv_item* v = text_item(ctx, "42");
        ASSERT_NE(v, nullptr);
        EXPECT_FLOAT_EQ(v->font_size, px * scale) << size;
        EXPECT_EQ(v->font, KIV_FONT_MONO);
        EXPECT_TRUE(v->flags & KIV_ITEM_TABULAR);
        // The line is 1.05 times the font size: 29.4 px for a 28 px value at scale 1.
        EXPECT_FLOAT_EQ(v->h, px * scale * 1.05f);
    }
    // Null options: medium, start-aligned, foreground.
    ui.frame([&] { kiv_readout(ctx, nullptr, nullptr, nullptr); });
    // A null value still makes its item, with an empty text, which is why searching for "" finds
    // it.
    const kiv_item* v = text_item(ctx, "");
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->font_size, 28 * scale);
    EXPECT_EQ(v->text_color, kivtest::slot(ctx, KIV_PAL_FOREGROUND));
}

TEST(Readout, AccentWinsOverToneAndANeutralAccentIsTheForeground) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    struct Case {
        int32_t theme_accent;
        uint8_t accent;
        int32_t tone;
        int32_t slot; // 0: the tone's colour
    };
    // In the first row the accent flag beats the danger tone; in the second, theme accent 0 turns
    // that same flag into the foreground. With the flag off, the tone decides, and a neutral tone
    // gives the foreground.
    const Case cases[] = {
        {2, 1, KIV_TONE_DANGER, KIV_PAL_ACCENT},
        {0, 1, KIV_TONE_DANGER, KIV_PAL_FOREGROUND},
        {2, 0, KIV_TONE_DANGER, 0},
        {2, 0, KIV_TONE_NEUTRAL, KIV_PAL_FOREGROUND},
    };
    for (const Case& c : cases) {
        // All cases share one context, so the theme is set before the readout is built and before
        // the expected colour is read.
        kiv_theme_init(ctx, 0, c.theme_accent);
        kiv_readout_options o{};
        o.accent = c.accent;
        o.tone = c.tone;
        ui.frame([&] { kiv_readout(ctx, "", "7", &o); });
        const kiv_color want = c.slot ? kivtest::slot(ctx, c.slot) : kiv_theme_tone_color(ctx, c.tone);
        EXPECT_EQ(text_item(ctx, "7")->text_color, want) << c.theme_accent << " " << (int)c.accent << " " << c.tone;
    }
}

TEST(Readout, TheUnitSitsOnTheValuesBaseline) {
    for (int32_t size : {KIV_SIZE_SM, KIV_SIZE_MD, KIV_SIZE_LG}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_readout_options o{};
        o.size = size;
        o.unit = "mm";
        const kiv_draw_data* dd = ui.frame([&] { kiv_readout(ctx, "Depth", "80", &o); });
        const kiv_item* unit = text_item(ctx, "mm");
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->text_color, kivtest::slot(ctx, KIV_PAL_TEXT_SECONDARY));
        EXPECT_GT(unit->pad_bottom, 0.0f) << "above the row's bottom edge";
        // The bottoms of glyphs without descenders are the baselines.
        const auto quads = kivtest::drawn_quads(dd);
        // Glyphs are picked out by colour, which works because the value is in the foreground and
        // the unit in the secondary text colour. Neither "80" nor "mm" has a descender to lower
        // its bounds.
        const auto value = kivtest::glyph_bounds(quads, text_item(ctx, "80")->text_color);
        const auto mm = kivtest::glyph_bounds(quads, unit->text_color);
        ASSERT_GT(value.h, 0.0f);
        ASSERT_GT(mm.h, 0.0f);
        EXPECT_NEAR(value.y + value.h, mm.y + mm.h, 1.0f) << size;
    }
}

TEST(Readout, EmptyCaptionUnitAndDetailAddNoItems) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_readout_options o{};
    o.unit = "";
    o.detail = "";
    ui.frame([&] { kiv_readout(ctx, "", "5", &o); });
    const kiv_item* value = text_item(ctx, "5");
    const kiv_item* row = kiv_item_at(ctx, value->parent);
    // The row holds the value alone, so the empty unit added nothing; the row is its parent's only
    // child, so neither caption nor detail was made.
    EXPECT_EQ(row->child_count, 1);
    EXPECT_EQ(kiv_item_at(ctx, row->parent)->child_count, 1);

    o.detail = "since noon";
    o.align = KIV_TEXT_END;
    ui.frame([&] { kiv_readout(ctx, "Cap", "5", &o); });
    const kiv_item* detail = text_item(ctx, "since noon");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->text_align, KIV_TEXT_END);
    EXPECT_FLOAT_EQ(detail->line_height, 1.4f);
    // Caption, value row and detail; the unit is still empty, and would sit inside the row anyway.
    EXPECT_EQ(kiv_item_at(ctx, detail->parent)->child_count, 3);
    // End alignment reaches the column as well as the detail's own text.
    EXPECT_EQ(kiv_item_at(ctx, detail->parent)->align, KIV_ALIGN_END);
}

} // namespace
