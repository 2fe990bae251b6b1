// Tab strips: the sideways-only strip with its rule and fades, a newly selected tab
// brought into view with a 24-px margin (one frame late when it has no rectangle yet),
// the clamp of an invalid selection, and the full-width pill row without a strip.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "core/upcalls_internal.h" // kiv_scroll_state: the strip's fade colour

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::item_with_id;
using kivtest::slot;

namespace {

constexpr float kStripWidth = 240.0f;

struct Strip {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<std::string> names;
    std::vector<const char*> labels;
    int32_t selected = 0;
    int changed = 0;
    kiv_tabs_options options{};
    kiv_color page_bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
    float width = kStripWidth;

    explicit Strip(int32_t count = 9) {
        for (int32_t i = 0; i < count; i++) names.push_back("Section " + std::to_string(i));
        for (const std::string& n : names) labels.push_back(n.c_str());
    }
    void frame() {
        ui.frame([&] {
            kiv_box_options box{};
            box.width = {KIV_SIZE_FIXED, width};
            box.bg = page_bg;
            kiv_column_begin(ctx, &box);
            changed = kiv_tabs(ctx, "views", labels.data(), (int32_t)labels.size(), &selected, &options);
            kiv_item_parent_pop(ctx);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx, "views"); }
    uint32_t strip_id() { return id() ^ 0x7ab5u; }
    uint32_t tab(int32_t i) {
        const std::string bytes = {(char)(i & 0xFF), (char)((i >> 8) & 0xFF), (char)((i >> 16) & 0xFF),
                                   (char)((i >> 24) & 0xFF)};
        return kivtest::id_oracle(id(), bytes);
    }
    kiv_rect rect(uint32_t of) { return kiv_state_rect(ctx, of); }
    float strip_right() { return rect(strip_id()).x + rect(strip_id()).w; }
    // The first tab that the strip's right edge cuts.
    int32_t cut_at_right() {
        for (int32_t i = 0; i < (int32_t)labels.size(); i++) {
            const kiv_rect t = rect(tab(i));
            if (t.x < strip_right() && t.x + t.w > strip_right()) return i;
        }
        return -1;
    }
    void click(int32_t i) {
        const kiv_rect t = rect(tab(i));
        const float right = fminf(t.x + t.w, strip_right());
        ui.click_at(0.5f * (t.x + right), t.y + 0.5f * t.h);
        frame(); // the press
        frame();
    }
};

TEST(Tabs, NoTabsBuildNothing) {
    for (int32_t variant : {KIV_TABS_UNDERLINE, KIV_TABS_PILL}) {
        Strip s(0);
        s.options.variant = variant;
        s.options.full_width = 1;
        s.selected = 3;
        s.frame();
        EXPECT_EQ(s.changed, 0);
        EXPECT_EQ(s.selected, 3);
        EXPECT_EQ(item_with_id(s.ctx, s.strip_id()), nullptr);
        EXPECT_EQ(item_with_id(s.ctx, s.id()), nullptr);
    }
}

TEST(Tabs, AHalfHiddenTabScrollsTo24PxInsideAndNoFurther) {
    Strip s;
    s.frames(3);
    const int32_t cut = s.cut_at_right();
    ASSERT_GT(cut, 0);
    s.click(cut);
    EXPECT_EQ(s.selected, cut);
    EXPECT_EQ(s.changed, 1);
    s.frames(60);
    // Offsets move in whole device pixels, so the edge lands within half a pixel.
    const kiv_rect t = s.rect(s.tab(cut));
    EXPECT_NEAR(t.x + t.w, s.strip_right() - 24.0f, 0.5f);
    const float settled = t.x;

    s.click(cut);
    EXPECT_EQ(s.changed, 0);
    s.frames(30);
    EXPECT_FLOAT_EQ(s.rect(s.tab(cut)).x, settled);
}

// A tab inside the strip but closer to its edge than the margin lies under the edge's
// fade: selecting it scrolls it 24 px inside as well.
TEST(Tabs, ATabUnderTheEdgeFadeScrollsToTheMargin) {
    Strip s;
    s.frames(2);
    const float right = s.rect(s.tab(2)).x + s.rect(s.tab(2)).w - s.rect(s.strip_id()).x;
    s.width = right + 10.0f;
    s.frames(3);
    ASSERT_NEAR(s.strip_right() - (s.rect(s.tab(2)).x + s.rect(s.tab(2)).w), 10.0f, 0.01f);
    s.click(2);
    s.frames(60);
    const kiv_rect t = s.rect(s.tab(2));
    EXPECT_NEAR(t.x + t.w, s.strip_right() - 24.0f, 0.5f);
}

TEST(Tabs, ATabCutAtTheLeftScrollsBackWithTheMargin) {
    Strip s;
    s.selected = 8;
    s.frames(60);
    int32_t cut = -1;
    const float left = s.rect(s.strip_id()).x;
    for (int32_t i = 0; i < 9 && cut < 0; i++) {
        const kiv_rect t = s.rect(s.tab(i));
        if (t.x < left && t.x + t.w > left + 4.0f) cut = i;
    }
    ASSERT_GE(cut, 1);
    const kiv_rect t = s.rect(s.tab(cut));
    s.ui.click_at(0.5f * (left + t.x + t.w), t.y + 0.5f * t.h);
    s.frames(60);
    EXPECT_EQ(s.selected, cut);
    EXPECT_NEAR(s.rect(s.tab(cut)).x, left + 24.0f, 0.5f);
}

// The host selects the last tab before the strip was ever laid out: its rectangle is
// unknown in the first frame, so the strip asks for another and scrolls then.
TEST(Tabs, AHostSelectionScrollsIntoViewOneFrameLater) {
    Strip s;
    s.selected = 8;
    s.frame();
    const kiv_item* strip = item_with_id(s.ctx, s.strip_id());
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->draw, &kiv_tabs_strip_draw);
    EXPECT_EQ(((const kiv_tabs_strip*)strip->draw_data)->pending, 1);
    EXPECT_EQ(kiv_ctx_wants_frame(s.ctx), 1);
    s.frame();
    EXPECT_EQ(((const kiv_tabs_strip*)item_with_id(s.ctx, s.strip_id())->draw_data)->pending, 0);
    s.frames(60);
    const kiv_rect t = s.rect(s.tab(8));
    EXPECT_LE(t.x + t.w, s.strip_right() + 0.5f);
    EXPECT_GE(t.x, s.rect(s.strip_id()).x);
}

// An out-of-range selection is clamped and reported, the clamped tab is drawn
// selected, and the strip does not scroll in that frame; the next frame brings the
// tab into view.
TEST(Tabs, AnInvalidSelectionClampsAndScrollsOnlyOnceValid) {
    Strip s;
    s.frames(3);
    s.selected = 99;
    s.frame();
    EXPECT_EQ(s.selected, 8);
    EXPECT_EQ(s.changed, 1);
    EXPECT_FLOAT_EQ(item_with_id(s.ctx, s.strip_id())->scroll_x, 0.0f);
    const kiv_item* label = kivtest::children(s.ctx, item_with_id(s.ctx, s.tab(8)))[0];
    EXPECT_EQ(label->text_color, slot(s.ctx, KIV_PAL_FOREGROUND));
    s.frames(60);
    const kiv_rect t = s.rect(s.tab(8));
    EXPECT_LE(t.x + t.w, s.strip_right() + 0.5f);
}

TEST(Tabs, TheStripScrollsOnlySideways) {
    Strip s;
    s.frames(3);
    const kiv_item* strip = item_with_id(s.ctx, s.strip_id());
    EXPECT_TRUE(strip->flags & KIV_ITEM_SCROLL_X);
    EXPECT_FALSE(strip->flags & KIV_ITEM_SCROLL_Y);
    const kiv_rect r = s.rect(s.strip_id());
    s.ui.move(r.x + 20, r.y + r.h * 0.5f);
    s.frame();
    kiv_input_wheel(s.ctx, 0, -2);
    s.frames(30);
    EXPECT_FLOAT_EQ(item_with_id(s.ctx, s.strip_id())->scroll_x, 0.0f);
    kiv_input_wheel(s.ctx, -2, 0);
    s.frames(30);
    EXPECT_GT(item_with_id(s.ctx, s.strip_id())->scroll_x, 0.0f);
    EXPECT_FLOAT_EQ(item_with_id(s.ctx, s.strip_id())->scroll_y, 0.0f);
}

// The underline look draws a 1-px rule in the border colour along the strip's bottom;
// the pill look draws none. The fades take the colour behind the strip.
TEST(Tabs, RuleAndFadesPerVariant) {
    struct Case {
        int32_t variant;
        bool rule;
    };
    for (const Case& c : {Case{KIV_TABS_UNDERLINE, true}, Case{KIV_TABS_PILL, false}}) {
        Strip s;
        s.options.variant = c.variant;
        s.page_bg = 0xFF2040C0u;
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 3; i++) dd = s.ui.frame([&] {
            kiv_box_options box{};
            box.width = {KIV_SIZE_FIXED, kStripWidth};
            box.bg = s.page_bg;
            kiv_column_begin(s.ctx, &box);
            kiv_tabs(s.ctx, "views", s.labels.data(), (int32_t)s.labels.size(), &s.selected, &s.options);
            kiv_item_parent_pop(s.ctx);
        });
        const kiv_rect r = s.rect(s.strip_id());
        const auto quads = kivtest::drawn_quads(dd);
        const kivtest::DrawnQuad* rule = kivtest::box_at(quads, r.x, r.y + r.h - 1.0f, r.w, 1.0f);
        EXPECT_EQ(rule != nullptr, c.rule) << c.variant;
        if (rule) {
            EXPECT_EQ(rule->color, slot(s.ctx, KIV_PAL_BORDER));
        }
        const auto* scroll =
            (const kiv_scroll_state*)kiv_state_find(s.ctx, s.strip_id(), sizeof(kiv_scroll_state), 0);
        ASSERT_NE(scroll, nullptr);
        const uint8_t fade[4] = {0xC0, 0x40, 0x20, 0xFF};
        EXPECT_EQ(memcmp(scroll->fade_color, fade, 4), 0) << c.variant;
    }
}

TEST(Tabs, FullWidthPillsSpanTheParentWithoutAStrip) {
    Strip s(3);
    s.options.variant = KIV_TABS_PILL;
    s.options.full_width = 1;
    s.frames(3);
    EXPECT_EQ(item_with_id(s.ctx, s.strip_id()), nullptr);
    EXPECT_FLOAT_EQ(s.rect(s.id()).w, kStripWidth);

    Strip u(3);
    u.labels = {"One", "Two", "Three"};
    u.options.full_width = 1;
    u.frames(3);
    EXPECT_NE(item_with_id(u.ctx, u.strip_id()), nullptr);
    EXPECT_FLOAT_EQ(u.rect(u.strip_id()).w, kStripWidth);
    EXPECT_FLOAT_EQ(u.rect(u.tab(0)).w * 3.0f + 8.0f, kStripWidth);
}

TEST(Tabs, IconsSitBeforeTheLabels) {
    Strip s(2);
    const char* icons[] = {"\xEE\x85\x91", nullptr};
    s.options.icons = icons;
    s.frames(2);
    const auto first = kivtest::children(s.ctx, item_with_id(s.ctx, s.tab(0)));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->font, KIV_FONT_ICON);
    EXPECT_FLOAT_EQ(first[0]->font_size, 16.0f);
    EXPECT_EQ(kivtest::text_of(first[1]), "Section 0");
    EXPECT_EQ(kivtest::children(s.ctx, item_with_id(s.ctx, s.tab(1))).size(), 1u);
}

} // namespace
