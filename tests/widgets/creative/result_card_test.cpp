// The result card (cover crop, width cap and heights, the placeholder, texts, badge,
// clicks) and the status tag (names, icons, colours and sizes by status, status 9,
// removal by click and by key only with focus, a plain tag never true).
#include "support/render.h"
#include "support/ui.h"
#include "widgets/creative/kiv_creative.h"

#include <math.h>

#include <functional>
#include <string>

using kivtest::Ui;

namespace {

struct CardHost {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_result_card_options o{};
    uint64_t texture = 0;
    const char* title = "Sunset";
    int clicked = 0;
    explicit CardHost(float width = 800.0f) { kiv_ctx_set_display(ctx, width, 900, 1.0f); }
    std::function<void()> body() {
        return [this] {
            kiv_box_options page = kivtest::page_box(0);
            kiv_column_begin(ctx, &page);
            clicked |= kiv_result_card(ctx, "card", texture, title, &o);
            kiv_item_parent_pop(ctx);
        };
    }
    const kiv_draw_data* frames(int n) {
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < n; i++) dd = ui.frame(body());
        return dd;
    }
    kiv_rect rect() { return kiv_state_rect(ctx, kiv_id_hash(ctx, "card")); }
};

TEST(ResultCard, ImageCroppedToCoverTheCard) {
    CardHost c;
    c.texture = 7;
    c.o.image_w = 1024;
    c.o.image_h = 512;
    c.o.width = kiv_fixed(320.0f);
    const kiv_draw_data* dd = c.frames(3);
    EXPECT_FLOAT_EQ(c.rect().w, 320.0f);
    EXPECT_FLOAT_EQ(c.rect().h, 400.0f);
    const auto images = kivtest::find_quads(kivtest::drawn_quads(dd), {.mode = KIV_VERTEX_MODE_IMAGE});
    ASSERT_EQ(images.size(), 1u);
    // The uv of the quad's corners, where its rectangle meets the card's.
    float u_min = 1e9f, u_max = -1e9f, v_min = 1e9f, v_max = -1e9f;
    for (int i = 0; i < 4; i++) {
        const kiv_vertex& v = dd->vertices[images[0].first_vertex + i];
        u_min = fminf(u_min, v.uv[0]);
        u_max = fmaxf(u_max, v.uv[0]);
        v_min = fminf(v_min, v.uv[1]);
        v_max = fmaxf(v_max, v.uv[1]);
    }
    // The quad carries a fringe of a pixel beyond the card: allow its share of the uv.
    EXPECT_NEAR(u_min, 0.3f, 0.01f);
    EXPECT_NEAR(u_max, 0.7f, 0.01f);
    EXPECT_NEAR(v_min, 0.0f, 0.01f);
    EXPECT_NEAR(v_max, 1.0f, 0.01f);
}

TEST(ResultCard, WidthCapHeightsPlaceholderAndTexts) {
    CardHost c;
    const kiv_draw_data* dd = c.frames(1);
    // The first frame guesses 320 px wide: 400 px high.
    EXPECT_FLOAT_EQ(kivtest::item_with_id(c.ctx, kiv_id_hash(c.ctx, "card"))->height.value, 400.0f);
    dd = c.frames(2);
    EXPECT_FLOAT_EQ(c.rect().w, 320.0f); // grows, but never past 320
    EXPECT_FLOAT_EQ(c.rect().h, 400.0f);
    // In a narrow window it takes the width there is, and its height follows a frame later.
    CardHost narrow(200.0f);
    narrow.o.aspect = 0.5f;
    narrow.frames(3);
    EXPECT_FLOAT_EQ(narrow.rect().w, 200.0f);
    EXPECT_FLOAT_EQ(narrow.rect().h, 100.0f);
    // No texture: the muted fill under the scrim.
    const auto quads = kivtest::drawn_quads(dd);
    EXPECT_NE(kivtest::box_at(quads, 0, 0, 320, 400), nullptr);
    EXPECT_FALSE(kivtest::boxes_with_color(quads, kiv_palette_get(c.ctx, KIV_PAL_SURFACE_MUTED)).empty());
    EXPECT_TRUE(kivtest::find_quads(quads, {.mode = KIV_VERTEX_MODE_IMAGE}).empty());
    // White title, caption at alpha 199.
    c.o.caption = "Generated in 4 s";
    c.frames(2);
    for (const kiv_item* it : kivtest::items(c.ctx)) {
        const std::string text = kivtest::text_of(it);
        if (text == "Sunset" || text == "Generated in 4 s") {
            EXPECT_EQ(it->text_color, text == "Sunset" ? 0xFFFFFFFFu : 0xC7FFFFFFu) << text;
        }
    }
}

TEST(ResultCard, BadgeDotAndClick) {
    CardHost c;
    c.o.badge = "Upscaled";
    c.o.badge_tone = KIV_TONE_VIOLET;
    c.frames(3);
    const kiv_color dot = kiv_color_set_lightness(kiv_theme_tone_color(c.ctx, KIV_TONE_VIOLET), 0.78f, 1.0f);
    bool found_dot = false, found_text = false;
    for (const kiv_item* it : kivtest::items(c.ctx)) {
        found_dot |= it->bg_color == dot && it->width.value == 6.0f;
        found_text |= kivtest::text_of(it) == "Upscaled";
    }
    EXPECT_TRUE(found_dot);
    EXPECT_TRUE(found_text);
    // No badge tone: the success colour.
    c.o.badge_tone = 0;
    c.frames(1);
    const kiv_color success = kiv_color_set_lightness(kiv_palette_get(c.ctx, KIV_PAL_SUCCESS), 0.78f, 1.0f);
    found_dot = false;
    for (const kiv_item* it : kivtest::items(c.ctx)) found_dot |= it->bg_color == success && it->width.value == 6.0f;
    EXPECT_TRUE(found_dot);
    c.ui.click_through(kiv_id_hash(c.ctx, "card"), c.body());
    EXPECT_EQ(c.clicked, 1);
}

struct TagHost {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_status_tag_options o{};
    uint32_t status = KIV_STATUS_SUCCESS;
    const char* label = nullptr;
    int removed = 0;
    TagHost() { kiv_ctx_set_display(ctx, 600, 300, 1.0f); }
    std::function<void()> body() {
        return [this] {
            kiv_box_options page = kivtest::page_box(20, 10);
            kiv_column_begin(ctx, &page);
            kiv_button(ctx, "Before", nullptr);
            removed |= kiv_status_tag(ctx, label, status, &o);
            kiv_item_parent_pop(ctx);
        };
    }
    void frames(int n) { ui.frames(n, body()); }
    // The tag's row: the last row whose height is the tag's.
    const kiv_item* pill(float height) {
        const kiv_item* found = nullptr;
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->dir == KIV_ROW && it->height.mode == KIV_SIZE_FIXED && it->height.value == height) found = it;
        return found;
    }
};

TEST(StatusTag, NamesIconsColoursAndSizes) {
    struct Case {
        uint32_t status;
        const char* name;
        const char* icon; // "" for none, "spin" for the spinner
    } cases[] = {
        {0, "Pending", "\xEE\x86\x93"},   {1, "In progress", "spin"}, {2, "Submitted", "\xEE\x85\x92"},
        {3, "In review", "\xEE\x82\xBA"}, {4, "Success", "\xEE\x88\xA6"}, {5, "Failed", "\xEE\x82\x84"},
        {6, "Expired", "\xEE\x82\x87"},  {7, "", ""},                   {9, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        TagHost t;
        t.status = c.status;
        t.frames(2);
        const kiv_item* pill = t.pill(30.0f);
        ASSERT_NE(pill, nullptr);
        const auto parts = kivtest::children(t.ctx, pill);
        std::string texts;
        bool spinner = false;
        for (const kiv_item* p : parts) {
            texts += kivtest::text_of(p) + "|";
            spinner |= p->draw == kiv_status_tag_spinner_draw;
        }
        const std::string icon = c.icon;
        if (icon == "spin") {
            EXPECT_TRUE(spinner);
        } else if (!icon.empty()) {
            EXPECT_EQ(texts.rfind(icon + "|", 0), 0u) << texts;
        }
        EXPECT_NE(texts.find(std::string(c.name) + "|"), std::string::npos) << texts;
        // Icon, gap, label; status 7 has neither icon nor gap.
        EXPECT_EQ(parts.size(), icon.empty() ? 1u : 3u);
        EXPECT_EQ(pill->id, 0); // a plain tag has no id
    }

    // Colours: the text reaches 4.5 against its tinted backing; amber's slot for "In review".
    TagHost t;
    t.status = KIV_STATUS_IN_REVIEW;
    t.frames(2);
    const kiv_item* pill = t.pill(30.0f);
    const kiv_color amber = kiv_theme_palette(t.ctx)[KIV_PAL_TONE_AMBER];
    ASSERT_EQ(amber >> 24, 255u); // the tone slot itself, not the public slots' transparent fallback
    EXPECT_EQ(pill->bg_color, kiv_color_scale_alpha(amber, 0.10f));
    EXPECT_EQ(pill->border_color, kiv_color_scale_alpha(amber, 0.16f));
    const kiv_color backing = kiv_color_mix(kiv_palette_get(t.ctx, KIV_PAL_SURFACE), amber, 0.10f);
    EXPECT_EQ(kivtest::children(t.ctx, pill).back()->text_color, kiv_color_ensure_contrast(amber, backing, 4.5f));
    // A tone replaces the status colour; the small size.
    t.o.tone = KIV_TONE_TEAL;
    t.o.size = KIV_SIZE_SM;
    t.frames(2);
    pill = t.pill(24.0f);
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->bg_color, kiv_color_scale_alpha(kiv_theme_tone_color(t.ctx, KIV_TONE_TEAL), 0.10f));
    EXPECT_FLOAT_EQ(pill->pad_left, 6.0f);
    EXPECT_FLOAT_EQ(pill->radii[0], 7.0f);
}

TEST(StatusTag, RemovedByClickOrByKeysOnlyWithFocus) {
    TagHost t;
    t.label = "Draft##7";
    t.o.removable = 1;
    t.frames(2);
    const uint32_t id = kiv_id_hash(t.ctx, "Draft##7");
    EXPECT_NE(t.pill(30.0f), nullptr);
    EXPECT_EQ(kivtest::text_of(kivtest::children(t.ctx, t.pill(30.0f)).back()), "Draft");
    t.ui.click_through(id, t.body());
    EXPECT_EQ(t.removed, 1);

    for (int32_t key : {KIV_KEY_DELETE, KIV_KEY_BACKSPACE}) {
        SCOPED_TRACE(key);
        TagHost k;
        k.label = "Draft";
        k.o.removable = 1;
        k.frames(2);
        // Focus on the button before it: the key is not the tag's.
        k.ui.click_through(kiv_id_hash(k.ctx, "Before"), k.body());
        k.ui.key(key);
        k.frames(1);
        EXPECT_EQ(k.removed, 0);
        // Tab brings the focus to the tag.
        k.ui.key(KIV_KEY_TAB);
        k.frames(2);
        ASSERT_EQ(kiv_focus_id(k.ctx), kiv_id_hash(k.ctx, "Draft"));
        k.ui.key(key);
        k.frames(1);
        EXPECT_EQ(k.removed, 1);
    }

    // Not removable: clicks and keys never report.
    TagHost plain;
    plain.label = "Draft";
    plain.frames(2);
    const kiv_item* pill = plain.pill(30.0f);
    ASSERT_NE(pill, nullptr);
    plain.ui.click_point(pill->x + 4, pill->y + 4, plain.body());
    plain.ui.key(KIV_KEY_DELETE);
    plain.frames(1);
    EXPECT_EQ(plain.removed, 0);
}

} // namespace
