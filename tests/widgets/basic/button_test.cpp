/*
 * Tests how buttons look, get their ids and react to input, by building them in a kivtest Ui frame
 * by frame and reading back the items that result. Expected scheme colours are held as recipes,
 * which make() turns into colours from the same context's palette at the moment of comparison, so
 * one table serves light, dark and half-finished themes. Later tests compare item colours with
 * kiv_button_colors_get, which the scheme tests check against that table. Interaction tests first
 * run a few frames to lay a button out, because the pointer is aimed at its laid-out centre, and
 * then move, press or tab with a frame after the input.
 */
#include "support/ui.h"

#include <math.h>

using kivtest::Ui;
using kivtest::children;
using kivtest::item_with_id;
using kivtest::slot;
using kivtest::text_of;

namespace {

// ---- Colour schemes --------------------------------------------------------------

// How a scheme colour is made from the live palette.
enum class Make { Zero, Slot, Mix, ForegroundAt, Literal };
// The make value decides which fields count: a and b are palette slot numbers, t is the mix weight
// for Mix but the alpha factor for ForegroundAt, and literal is read for Literal alone. Slot
// numbers are stored instead of colours so that a recipe can be worked out again after the palette
// has changed.
struct Recipe {
    Make make;
    int32_t a = 0, b = 0;
    float t = 0.0f;
    kiv_color literal = 0;
};
// These builders fill Recipe by position, which is why fg_at and rgba pass zeros for the fields
// they skip. A field added in the middle of Recipe would shift their arguments.
Recipe zero() { return {Make::Zero}; }
Recipe s(int32_t n) { return {Make::Slot, n}; }
Recipe mix(int32_t a, int32_t b, float t) { return {Make::Mix, a, b, t}; }
Recipe fg_at(float k) { return {Make::ForegroundAt, 0, 0, k}; }
Recipe rgba(kiv_color c) { return {Make::Literal, 0, 0, 0.0f, c}; }

// Reads the palette at the time of the call, so during a transition the result is good for the
// current step alone. Call it with no frame between it and the kiv_button_colors_get it is
// compared with.
kiv_color make(kiv_ctx* ctx, const Recipe& r) {
    switch (r.make) {
    case Make::Zero: return 0;
    case Make::Slot: return slot(ctx, r.a);
    case Make::Mix: return kiv_color_mix(slot(ctx, r.a), slot(ctx, r.b), r.t);
    case Make::ForegroundAt: {
        kiv_color fg = slot(ctx, KIV_PAL_FOREGROUND);
        // Scales the foreground's own alpha, held in the top byte, and rounds to nearest. With
        // alpha 255 and a factor of 0.065 that is 16.575 + 0.5, floored to 17; the low 24 colour
        // bits stay as they are.
        uint32_t a = (uint32_t)floorf(r.t * (float)(fg >> 24) + 0.5f);
        return (fg & 0xFFFFFFu) | (a << 24);
    }
    case Make::Literal: return r.literal;
    }
    // Reached just for a value outside the enum, since the five cases above all return.
    return 0;
}

// One row of the scheme table. The four integers choose the theme and the button asked for; the
// six recipes say what each field of the returned kiv_button_colors must equal.
struct SchemeCase {
    const char* name;
    int32_t dark, accent, variant, selected;
    Recipe bg, bg_hover, bg_active, fg, border, border_hover;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SchemeCase. Failures then show the row's name instead of its raw bytes.
void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }

constexpr kiv_color kWhite = 0xFFFFFFFFu;
// The lowest byte is red and the highest is alpha: 0x1A is 26, 0x0A is 10 and 0x0C is 12.
constexpr kiv_color kDangerInk = 0xFF0C0A1Au; // R 26, G 10, B 12

// Accent 0 moves primary from slots 11 and 14 to 19 and 20, and link text from 12 to 5. Selecting
// a ghost gives slot 26 in all three fills, so hovering leaves it unchanged, while a selected
// default or secondary differs in its resting fill alone. Variant 42 must give the recipes of an
// unselected default. Row names become test names, so they must be unique and made of letters,
// digits and underscores.
const SchemeCase kSchemes[] = {
    {"primary_light", 0, 2, KIV_BUTTON_PRIMARY, 0, s(11), mix(11, 1, 0.14f), mix(11, 1, 0.06f), s(14), zero(), zero()},
    {"primary_dark_selected", 1, 2, KIV_BUTTON_PRIMARY, 1, s(11), mix(11, 1, 0.14f), mix(11, 1, 0.06f), s(14), zero(),
     zero()},
    {"primary_neutral", 0, 0, KIV_BUTTON_PRIMARY, 0, s(19), mix(19, 1, 0.14f), mix(19, 1, 0.06f), s(20), zero(), zero()},
    {"primary_neutral_dark", 1, 0, KIV_BUTTON_PRIMARY, 0, s(19), mix(19, 1, 0.14f), mix(19, 1, 0.06f), s(20), zero(),
     zero()},
    {"outline_light", 0, 2, KIV_BUTTON_OUTLINE, 0, zero(), s(25), s(26), s(5), mix(8, 10, 0.35f), s(10)},
    {"outline_dark_selected", 1, 2, KIV_BUTTON_OUTLINE, 1, zero(), s(25), s(26), s(5), mix(8, 10, 0.35f), s(10)},
    {"ghost_light", 0, 2, KIV_BUTTON_GHOST, 0, zero(), s(25), s(26), s(5), zero(), zero()},
    {"ghost_dark", 1, 2, KIV_BUTTON_GHOST, 0, zero(), s(25), s(26), s(5), zero(), zero()},
    {"ghost_selected", 0, 2, KIV_BUTTON_GHOST, 1, s(26), s(26), s(26), s(5), zero(), zero()},
    {"ghost_selected_dark", 1, 2, KIV_BUTTON_GHOST, 1, s(26), s(26), s(26), s(5), zero(), zero()},
    {"danger_light", 0, 2, KIV_BUTTON_DANGER, 0, s(17), mix(17, 1, 0.12f), mix(17, 1, 0.05f), rgba(kWhite), zero(),
     zero()},
    {"danger_dark", 1, 2, KIV_BUTTON_DANGER, 1, s(17), mix(17, 1, 0.12f), mix(17, 1, 0.05f), rgba(kDangerInk), zero(),
     zero()},
    {"link_light", 0, 2, KIV_BUTTON_LINK, 0, zero(), zero(), zero(), s(12), zero(), zero()},
    {"link_dark_selected", 1, 2, KIV_BUTTON_LINK, 1, zero(), zero(), zero(), s(12), zero(), zero()},
    {"link_neutral", 0, 0, KIV_BUTTON_LINK, 0, zero(), zero(), zero(), s(5), zero(), zero()},
    {"default_light", 0, 2, KIV_BUTTON_DEFAULT, 0, fg_at(0.065f), fg_at(0.10f), fg_at(0.13f), s(5), zero(), zero()},
    {"secondary_dark", 1, 2, KIV_BUTTON_SECONDARY, 0, fg_at(0.065f), fg_at(0.10f), fg_at(0.13f), s(5), zero(),
     zero()},
    {"secondary_selected", 0, 2, KIV_BUTTON_SECONDARY, 1, mix(26, 5, 0.1f), fg_at(0.10f), fg_at(0.13f), s(5), zero(),
     zero()},
    {"default_selected_dark", 1, 2, KIV_BUTTON_DEFAULT, 1, mix(26, 5, 0.1f), fg_at(0.10f), fg_at(0.13f), s(5), zero(),
     zero()},
    {"unknown_variant", 0, 2, 42, 0, fg_at(0.065f), fg_at(0.10f), fg_at(0.13f), s(5), zero(), zero()},
};

// Holds no state of its own; it carries the table row to the tests below, which run once per row.
class Scheme : public testing::TestWithParam<SchemeCase> {};

TEST_P(Scheme, FollowsTheLivePalette) {
    const SchemeCase& c = GetParam();
    kiv_ctx_options o{};
    o.dark = c.dark;
    o.accent = c.accent;
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_button_colors got = kiv_button_colors_get(ctx, c.variant, c.selected);
    EXPECT_EQ(got.bg, make(ctx, c.bg));
    EXPECT_EQ(got.bg_hover, make(ctx, c.bg_hover));
    EXPECT_EQ(got.bg_active, make(ctx, c.bg_active));
    EXPECT_EQ(got.fg, make(ctx, c.fg));
    EXPECT_EQ(got.border, make(ctx, c.border));
    EXPECT_EQ(got.border_hover, make(ctx, c.border_hover));
}

// Colours asked for under one theme are not served under the next: every step of a
// theme transition gives the colours of the palette shown at that step.
TEST_P(Scheme, FollowsThePaletteThroughAThemeChange) {
    const SchemeCase& c = GetParam();
    kiv_ctx_options o{};
    // Starts from the opposite darkness and the other accent (2 for 0, 0 for 2), so both halves of
    // the theme have to change on the way to the row's values.
    o.dark = !c.dark;
    o.accent = c.accent == 0 ? 2 : 0;
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    // The result is dropped, but the call matters: colours kept from this first request would show
    // up as stale ones in the loop below.
    kiv_button_colors_get(ctx, c.variant, c.selected);
    kiv_theme_set_dark(ctx, c.dark);
    kiv_theme_set_accent(ctx, c.accent);
    for (int step = 0; step < 4; step++) {
        // The frame advances the transition first; the colours and the recipes are then both read
        // at the same step.
        ui.frame();
        kiv_button_colors got = kiv_button_colors_get(ctx, c.variant, c.selected);
        EXPECT_EQ(got.bg, make(ctx, c.bg)) << step;
        EXPECT_EQ(got.bg_hover, make(ctx, c.bg_hover)) << step;
        EXPECT_EQ(got.bg_active, make(ctx, c.bg_active)) << step;
        EXPECT_EQ(got.fg, make(ctx, c.fg)) << step;
        EXPECT_EQ(got.border, make(ctx, c.border)) << step;
        EXPECT_EQ(got.border_hover, make(ctx, c.border_hover)) << step;
    }
}

// A named theme rewrites the live palette at once when no transition runs, and the
// transition's end when one does: the colours asked for next follow either way.
TEST_P(Scheme, FollowsANamedThemeAtRestAndMidTransition) {
    const SchemeCase& c = GetParam();
    kiv_ctx_options o{};
    o.dark = c.dark;
    o.accent = c.accent;
    for (bool mid_transition : {false, true}) {
        // A new context per pass, so the second does not begin with the theme applied in the
        // first.
        Ui ui(&o);
        kiv_ctx* ctx = ui.ctx();
        if (mid_transition) {
            // Heads for the opposite darkness and runs one frame, so that the named theme arrives
            // while this change is still under way.
            kiv_theme_set_dark(ctx, !c.dark);
            ui.frame();
        }
        // Asks once under the old palette, so that an answer kept from here would fail the checks
        // after the theme is applied.
        kiv_button_colors_get(ctx, c.variant, c.selected);
        const kiv_color before = slot(ctx, KIV_PAL_FOREGROUND);
        // The last theme of this darkness whose foreground differs from the one shown.
        const char* name = nullptr;
        for (int32_t i = 0; i < kiv_theme_count(); i++) {
            if (kiv_theme_is_dark(i) != c.dark) continue;
            // Each candidate is tried in a context of its own, which leaves ctx and its transition
            // untouched. The probe is at rest, so its palette can be read straight after the
            // apply, without a frame.
            Ui probe(&o);
            kiv_theme_apply(probe.ctx(), kiv_theme_id(i));
            if (slot(probe.ctx(), KIV_PAL_FOREGROUND) != before) name = kiv_theme_id(i);
        }
        // With no theme that differs from the foreground shown, the checks below could pass
        // without the palette having changed.
        ASSERT_NE(name, nullptr);
        ASSERT_EQ(kiv_theme_apply(ctx, name), 1);
        // At rest there is a single check, made before any frame has run. Mid-transition there are
        // three: right after the apply, then after one and two more frames.
        for (int step = 0; step < (mid_transition ? 3 : 1); step++) {
            if (step > 0) ui.frame();
            kiv_button_colors got = kiv_button_colors_get(ctx, c.variant, c.selected);
            // The two values are printed side by side: "12" means mid-transition, step 2.
            EXPECT_EQ(got.bg, make(ctx, c.bg)) << mid_transition << step;
            EXPECT_EQ(got.bg_hover, make(ctx, c.bg_hover)) << mid_transition << step;
            EXPECT_EQ(got.bg_active, make(ctx, c.bg_active)) << mid_transition << step;
            EXPECT_EQ(got.fg, make(ctx, c.fg)) << mid_transition << step;
            EXPECT_EQ(got.border, make(ctx, c.border)) << mid_transition << step;
            EXPECT_EQ(got.border_hover, make(ctx, c.border_hover)) << mid_transition << step;
        }
        // Proves that the live palette moved, so the matches above were not made against the old
        // one. This is asked at rest alone, because mid-transition the apply changes where the
        // transition ends.
        if (!mid_transition) {
            EXPECT_NE(slot(ctx, KIV_PAL_FOREGROUND), before);
        }
    }
}

// The lambda names each instance after its row, as in
// Buttons/Scheme.FollowsTheLivePalette/ghost_dark, so one row can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Buttons, Scheme, testing::ValuesIn(kSchemes),
                         [](const testing::TestParamInfo<SchemeCase>& i) { return std::string(i.param.name); });

// ---- The button item ----------------------------------------------------------------

const kiv_item* button_item(kiv_ctx* ctx, const char* label) { return item_with_id(ctx, kiv_id_hash(ctx, label)); }

TEST(Button, DefaultIsSecondaryAloneAndGhostInGroupsAndAsIcon) {
    for (int dark = 0; dark <= 1; dark++) {
        kiv_ctx_options o{};
        o.dark = dark;
        Ui ui(&o);
        kiv_ctx* ctx = ui.ctx();
        uint32_t icon_id = 0;
        ui.frame([&] {
            kiv_button(ctx, "Alone", nullptr);
            kiv_button_group_begin(ctx);
            kiv_button(ctx, "Grouped", nullptr);
            kiv_button_group_end(ctx);
            // Built after the group has ended, to show that the ghost default stops with the
            // group.
            kiv_button(ctx, "After", nullptr);
            kiv_icon_button(ctx, "\xEE\x80\x80", nullptr);
            // Must be read right after the icon button, before another item takes its place as the
            // last one.
            icon_id = kiv_last_item_id(ctx);
        });
        kiv_color secondary = kiv_button_colors_get(ctx, KIV_BUTTON_SECONDARY, 0).bg;
        kiv_color ghost = kiv_button_colors_get(ctx, KIV_BUTTON_GHOST, 0).bg;
        EXPECT_EQ(button_item(ctx, "Alone")->bg_color, secondary);
        EXPECT_EQ(button_item(ctx, "Grouped")->bg_color, ghost);
        EXPECT_EQ(button_item(ctx, "After")->bg_color, secondary);
        EXPECT_EQ(item_with_id(ctx, icon_id)->bg_color, ghost);
    }
}

TEST(Button, SizeClassesFollowTheMetrics) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Expected heights and text sizes come from the live metrics, so they follow the theme; the
    // side paddings are fixed numbers.
    const kiv_metrics m = ctx->theme.live.metrics;
    // The last row passes size 9, which matches none of the three named sizes and must behave as
    // KIV_SIZE_MD. The large label is one unit smaller than text_lg.
    struct Case {
        int32_t size;
        float height, label, pad;
    } cases[] = {{KIV_SIZE_MD, m.control_md, m.text_body, 14}, {KIV_SIZE_SM, m.control_sm, m.text_sm, 11},
                 {KIV_SIZE_LG, m.control_lg, m.text_lg - 1, 18}, {9, m.control_md, m.text_body, 14}};
    for (const Case& c : cases) {
        kiv_button_options o{};
        o.size = c.size;
        ui.frame([&] { kiv_button(ctx, "Size", &o); });
        const kiv_item* b = button_item(ctx, "Size");
        EXPECT_EQ(b->height.mode, KIV_SIZE_FIXED);
        EXPECT_FLOAT_EQ(b->height.value, c.height);
        EXPECT_FLOAT_EQ(b->pad_left, c.pad);
        // The corner radius is capped at half the height, beyond which the corners of a side would
        // overlap.
        EXPECT_FLOAT_EQ(b->radii[0], fminf(m.radius_control, c.height / 2));
        EXPECT_EQ(b->align_self, KIV_ALIGN_NATURAL);
        auto kids = children(ctx, b);
        ASSERT_EQ(kids.size(), 1u);
        EXPECT_FLOAT_EQ(kids[0]->font_size, c.label);
        EXPECT_EQ(kids[0]->font, KIV_FONT_MEDIUM);
    }
    // A link button has a padding of 2, where an ordinary one of the same default size has 14.
    kiv_button_options link{};
    link.variant = KIV_BUTTON_LINK;
    ui.frame([&] { kiv_button(ctx, "Link", &link); });
    EXPECT_FLOAT_EQ(button_item(ctx, "Link")->pad_right, 2.0f);
}

TEST(Button, HiddenLabelShowsNoTextAndKeepsTheWholeLabelAsId) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Text from "##" on is hashed but not shown. Nothing stands before it here, so the button must
    // have no label child at all; "Save##toolbar" below shows "Save" and still hashes the whole
    // string.
    ui.frame([&] { kiv_button(ctx, "##secret", nullptr); });
    const kiv_item* b = item_with_id(ctx, kiv_id_hash(ctx, "##secret"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->child_count, 0);
    ui.frame([&] { kiv_button(ctx, "Save##toolbar", nullptr); });
    auto kids = children(ctx, item_with_id(ctx, kiv_id_hash(ctx, "Save##toolbar")));
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(text_of(kids[0]), "Save");
}

TEST(Button, ContentColourOverride) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Colour 0 means unset and gives the scheme's own foreground. Token 17 is looked up in the
    // live palette, token 40 gives 0, and a plain colour passes through unchanged.
    struct Case {
        kiv_color color;
        kiv_color want;
    } cases[] = {{0, kiv_button_colors_get(ctx, KIV_BUTTON_SECONDARY, 0).fg},
                 {KIV_COLOR_TOKEN(40), 0},
                 {KIV_COLOR_TOKEN(17), slot(ctx, 17)},
                 {0xFF112233u, 0xFF112233u}};
    for (const Case& c : cases) {
        kiv_button_options o{};
        o.color = c.color;
        ui.frame([&] { kiv_button(ctx, "Ink", &o); });
        EXPECT_EQ(children(ctx, button_item(ctx, "Ink"))[0]->text_color, c.want);
    }
}

// ---- Ids ----------------------------------------------------------------------------

// The id rule of icon buttons with a tooltip, computed here from its definition:
// FNV-1a over the icon's bytes from (tooltip id ^ 0x811c9dc5), then the finaliser.
uint32_t icon_id_oracle(uint32_t tooltip_id, const char* icon) {
    // The tooltip's id is folded into the usual FNV offset basis, so the same glyph starts from a
    // different state for each tooltip id.
    uint32_t h = tooltip_id ^ 0x811c9dc5u;
    // The cast to uint8_t is needed where char is signed: byte 0xEE would otherwise widen to
    // 0xFFFFFFEE and change the upper bits of the hash.
    for (const char* p = icon; *p; p++) h = (h ^ (uint8_t)*p) * 16777619u;
    // Shift-xors and odd multipliers can be undone, so these steps mix the bits without making two
    // different hashes equal.
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // A result of 0 becomes 1, so the rule cannot yield a zero id.
    return h ? h : 1;
}

TEST(IconButton, IdsTellSameGlyphsApartByTooltip) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const char* glyph = "\xEE\x80\x81";
    uint32_t ids[4] = {};
    ui.frame([&] {
        // Same glyph, different tooltips: the ids must differ. The two buttons without options
        // fall back to the plain hash of the glyph and therefore share one id.
        kiv_button_options cut{}, copy{};
        cut.tooltip = "Cut";
        copy.tooltip = "Copy";
        kiv_icon_button(ctx, glyph, &cut);
        ids[0] = kiv_last_item_id(ctx);
        kiv_icon_button(ctx, glyph, &copy);
        ids[1] = kiv_last_item_id(ctx);
        kiv_icon_button(ctx, glyph, nullptr);
        ids[2] = kiv_last_item_id(ctx);
        kiv_icon_button(ctx, glyph, nullptr);
        ids[3] = kiv_last_item_id(ctx);
    });
    EXPECT_EQ(ids[0], icon_id_oracle(kiv_id_hash(ctx, "Cut"), glyph));
    EXPECT_EQ(ids[1], icon_id_oracle(kiv_id_hash(ctx, "Copy"), glyph));
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(ids[2], kiv_id_hash(ctx, glyph));
    EXPECT_EQ(ids[2], ids[3]);
    const kiv_item* b = item_with_id(ctx, ids[0]);
    EXPECT_EQ(b->width.mode, KIV_SIZE_FIXED);
    // An icon button is square: its fixed width equals its height.
    EXPECT_FLOAT_EQ(b->width.value, b->height.value);
    EXPECT_EQ(children(ctx, b)[0]->font, KIV_FONT_ICON);
}

TEST(Button, LinkAndButtonOfOneLabelKeepApart) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint32_t link = 0, button = 0;
    ui.frame([&] {
        kiv_link(ctx, "Open");
        link = kiv_last_item_id(ctx);
        kiv_button(ctx, "Open", nullptr);
        button = kiv_last_item_id(ctx);
    });
    EXPECT_EQ(button, kiv_id_hash(ctx, "Open"));
    // The link's id is the label's hash with a constant xored in, which lets a link and a button
    // with the same label stand in one frame without sharing an id.
    EXPECT_EQ(link, kiv_id_hash(ctx, "Open") ^ 0x11ac0009u);
}

// ---- Interaction --------------------------------------------------------------------

struct Clicks {
    int clicked = 0;
};

// Lays the button out, then presses and releases over it; counts the true results.
template <typename Body>
int click_through(Ui& ui, const char* label, Body body) {
    kiv_ctx* ctx = ui.ctx();
    int clicks = 0;
    // The body runs in every frame of the click, and the results are added up, so a click reported
    // in two frames would count as 2.
    ui.click_through(kiv_id_hash(ctx, label), [&] { clicks += body() ? 1 : 0; });
    return clicks;
}

TEST(Button, ClicksOnRelease) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    EXPECT_EQ(click_through(ui, "Go", [&] { return kiv_button(ctx, "Go", nullptr); }), 1);
    EXPECT_EQ(kiv_ctx_cursor(ctx), KIV_CURSOR_HAND);
}

TEST(Button, DisabledIsDimInertAndShowsNotAllowed) {
    // Pass 0 disables through the option and pass 1 through the stack with the option left at 0,
    // so each way is tested by itself.
    for (int by_stack = 0; by_stack <= 1; by_stack++) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_button_options o{};
        o.disabled = by_stack ? 0 : 1;
        bool hovered = false;
        int clicks = click_through(ui, "Off", [&] {
            if (by_stack) kiv_disabled_push(ctx, 1);
            int r = kiv_button(ctx, "Off", &o);
            if (by_stack) kiv_disabled_pop(ctx);
            // Despite its name, hovered records whether a kiv_button_state was found under the
            // button's id in any frame, not whether the pointer was over it.
            hovered = hovered || kiv_state_find(ctx, kiv_id_hash(ctx, "Off"), sizeof(kiv_button_state), 0);
            return r;
        });
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(hovered) << "a disabled button keeps no state";
        const kiv_item* b = button_item(ctx, "Off");
        EXPECT_FLOAT_EQ(b->opacity, 0.45f);
        // A press shrinks an enabled button, so a scale of exactly 1 after the click shows that
        // the press had no effect; the resting fill checked next shows the same for hover.
        EXPECT_FLOAT_EQ(b->scale, 1.0f);
        EXPECT_EQ(b->bg_color, kiv_button_colors_get(ctx, KIV_BUTTON_SECONDARY, 0).bg);
        EXPECT_EQ(kiv_ctx_cursor(ctx), KIV_CURSOR_NOT_ALLOWED);
        // The disabled state must not outlast the button: the option leaves the stack alone, and
        // the push is matched by its pop.
        EXPECT_EQ(kiv_is_disabled(ctx), 0);
    }
}

TEST(Button, LoadingSpinsAndNeverReportsClicks) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_button_options o{};
    o.loading = 1;
    o.icon = "\xEE\x80\x82";
    o.icon_right = "\xEE\x80\x83";
    EXPECT_EQ(click_through(ui, "Saving", [&] { return kiv_button(ctx, "Saving", &o); }), 0);
    auto kids = children(ctx, button_item(ctx, "Saving"));
    // The spinner takes the place of the left icon, so an icon on each side still gives three
    // children, not four.
    ASSERT_EQ(kids.size(), 3u); // spinner, label, right icon
    EXPECT_EQ(kids[0]->draw, &kiv_spinner_arc_draw);
    EXPECT_FLOAT_EQ(kids[0]->width.value, 14.0f);
    EXPECT_EQ(text_of(kids[1]), "Saving");
    EXPECT_EQ(text_of(kids[2]), "\xEE\x80\x83");

    uint32_t icon_id = 0;
    ui.frame([&] {
        // The same options are used again, left and right icons included, yet the icon button must
        // hold a single child: the spinner in place of its glyph.
        kiv_icon_button(ctx, "\xEE\x80\x84", &o);
        icon_id = kiv_last_item_id(ctx);
    });
    auto icon_kids = children(ctx, item_with_id(ctx, icon_id));
    ASSERT_EQ(icon_kids.size(), 1u);
    EXPECT_EQ(icon_kids[0]->draw, &kiv_spinner_arc_draw);
}

TEST(Button, IdleButtonsKeepNoState) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frames(3, [&] { kiv_button(ctx, "Idle", nullptr); });
    // Looks the state up after three frames without pointer or key input and expects none, so many
    // resting buttons cost no stored state.
    EXPECT_EQ(kiv_state_find(ctx, kiv_id_hash(ctx, "Idle"), sizeof(kiv_button_state), 0), nullptr);
}

TEST(Button, HoverSnapsWithAnimationsOff) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The button must have been laid out before its centre can be asked for.
    ui.frames(3, [&] { kiv_button(ctx, "Snap", nullptr); });
    kiv_anim_set_off(ctx, 1);
    kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Snap"));
    ui.move(c.x, c.y);
    // One frame is enough with animations off; the fill must equal the hover colour exactly, not a
    // blend on the way to it.
    ui.frame([&] { kiv_button(ctx, "Snap", nullptr); });
    EXPECT_EQ(button_item(ctx, "Snap")->bg_color, kiv_button_colors_get(ctx, KIV_BUTTON_SECONDARY, 0).bg_hover);
}

TEST(Button, HeldShrinksAndFillsActive) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    auto body = [&] { kiv_button(ctx, "Hold", nullptr); };
    ui.frames(3, body);
    kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Hold"));
    ui.move(c.x, c.y);
    // A frame with the pointer over the button comes before the press, so the press lands on a
    // button that is already hovered.
    ui.frame(body);
    ui.press();
    // The pointer is not released, and thirty frames give the animation time to settle. The scale
    // is still compared with a tolerance, while the fill must match exactly.
    ui.frames(30, body);
    const kiv_item* b = button_item(ctx, "Hold");
    EXPECT_EQ(b->bg_color, kiv_button_colors_get(ctx, KIV_BUTTON_SECONDARY, 0).bg_active);
    EXPECT_NEAR(b->scale, 0.97f, 0.002f);
}

TEST(Button, FilledVariantsShineAndFocusShowsARing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_button_options primary{};
    primary.variant = KIV_BUTTON_PRIMARY;
    auto body = [&] { kiv_button(ctx, "Primary", &primary); };
    ui.frames(3, body);
    const kiv_item* b = button_item(ctx, "Primary");
    EXPECT_EQ(b->draw, &kiv_item_sheen_draw);
    EXPECT_FLOAT_EQ(*(const float*)b->draw_data, 0.55f);
    kiv_input_key(ctx, KIV_KEY_TAB, 1, 0);
    kiv_input_key(ctx, KIV_KEY_TAB, 0, 0);
    // Gives the ring time to appear in full; its draw data is expected to be exactly 1 below.
    ui.frames(20, body);
    // Looked up again because the items are rebuilt in every frame, so the earlier pointer no
    // longer describes the current one.
    b = button_item(ctx, "Primary");
    EXPECT_EQ(kiv_focus_visible_of(ctx, kiv_id_hash(ctx, "Primary")), 1);
    // The focus ring takes over the item's draw function from the sheen, so the float behind
    // draw_data now belongs to the ring and no longer holds the 0.55 of the sheen.
    EXPECT_EQ(b->draw, &kiv_item_focus_ring_draw);
    EXPECT_TRUE(b->flags & KIV_ITEM_DRAW_LATE);
    EXPECT_FLOAT_EQ(*(const float*)b->draw_data, 1.0f);
}

// Whether a focus ring (a 2-px border 3 px outside the rectangle) is drawn around r,
// and drawn whole: not cut by the clip of the command that draws it.
bool ring_drawn_whole(const kiv_draw_data* dd, kiv_rect r) {
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd)) {
        if (q.mode != 1 || fabsf(q.param - 2.0f) > 0.01f) continue;
        // For a rectangle at 10, 10 sized 80 by 32 the ring is expected at 7, 7 sized 86 by 38,
        // each value within half a pixel.
        if (fabsf(q.x - (r.x - 3.0f)) > 0.5f || fabsf(q.y - (r.y - 3.0f)) > 0.5f || fabsf(q.w - (r.w + 6.0f)) > 0.5f ||
            fabsf(q.h - (r.h + 6.0f)) > 0.5f)
            continue;
        const float* c = dd->commands[q.command].clip;
        // The clip is x, y, width and height, so its right edge is c[0] + c[2]. The first matching
        // quad settles the answer; later ones are not looked at.
        return c[0] <= q.x && c[1] <= q.y && q.x + q.w <= c[0] + c[2] && q.y + q.h <= c[1] + c[3];
    }
    return false;
}

// The body is a plain function pointer, so the lambdas in the table cannot capture anything and
// get the context as their argument.
struct RingCase {
    const char* name;
    const char* target; // the label Tab reaches
    int tabs;           // presses to reach it
    void (*body)(kiv_ctx*);
};

TEST(Button, KeyboardFocusShowsTheWholeRingOnEveryButtonThatCanAct) {
    // "Week" has neighbours on both sides, so its ring must show inside a group as well. "After"
    // is the third button but takes two presses, because Tab must pass over the loading one.
    const RingCase cases[] = {
        {"link", "Docs", 1,
         [](kiv_ctx* ctx) {
             kiv_button_options o{};
             o.variant = KIV_BUTTON_LINK;
             kiv_button(ctx, "Docs", &o);
         }},
        {"inside_a_group", "Week", 2,
         [](kiv_ctx* ctx) {
             kiv_button_group_begin(ctx);
             for (const char* label : {"Day", "Week", "Month"}) kiv_button(ctx, label, nullptr);
             kiv_button_group_end(ctx);
         }},
        {"past_a_loading_button", "After", 2,
         [](kiv_ctx* ctx) {
             kiv_button_options loading{};
             loading.loading = 1;
             kiv_button(ctx, "Before", nullptr);
             kiv_button(ctx, "Saving", &loading);
             kiv_button(ctx, "After", nullptr);
         }},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_box_options padded{};
        padded.pad = 10; // room for the ring inside the window
        auto body = [&] {
            // The box begun here is closed by kiv_item_parent_pop, so the two must stay paired
            // around the case's body.
            kiv_box_begin(ctx, &padded);
            c.body(ctx);
            kiv_item_parent_pop(ctx);
        };
        ui.frames(2, body);
        for (int i = 0; i < c.tabs; i++) {
            ui.key(KIV_KEY_TAB);
            // A frame after each press lets the focus move before the next Tab arrives.
            ui.frame(body);
        }
        ui.frames(20, body);
        const uint32_t id = kiv_id_hash(ctx, c.target);
        EXPECT_EQ(kiv_focus_id(ctx), id);
        // The layout has been steady for many frames by now, so it does not matter whether the new
        // frame or the rectangle is evaluated first.
        EXPECT_TRUE(ring_drawn_whole(ui.frame(body), kiv_state_rect(ctx, id)));
    }
}

// ---- Tooltips -----------------------------------------------------------------------

std::string rest_on_button(const kiv_button_options& o) {
    // Returns the tooltip shown once the pointer has rested on a button with these options. A new
    // context per call means no earlier hover time counts towards the delay.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    auto body = [&] { kiv_button(ctx, "Save", &o); };
    ui.frames(2, body);
    kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Save"));
    ui.move(c.x, c.y);
    ui.frame(body);
    EXPECT_EQ(kivtest::tooltip_text(ctx), "") << "shown before the pointer rested";
    // Eight frames with a step of 0.1 add up to 0.8 of resting, which must be past the delay; the
    // single frame above must not be.
    ui.frames(8, body, 0.1f);
    return kivtest::tooltip_text(ctx);
}

TEST(Button, TooltipCarriesTheShortcut) {
    // Tooltip and shortcut are joined by a middle dot with two spaces on either side. A shortcut
    // without a tooltip shows nothing.
    struct Case {
        const char* tooltip;
        const char* shortcut;
        const char* shown;
    } cases[] = {{"Save", "Ctrl+S", "Save  \xC2\xB7  Ctrl+S"}, {"Save", nullptr, "Save"}, {nullptr, "Ctrl+S", ""}};
    for (const Case& c : cases) {
        kiv_button_options o{};
        o.tooltip = c.tooltip;
        o.shortcut = c.shortcut;
        EXPECT_EQ(rest_on_button(o), c.shown);
    }
}

} // namespace
