// Alerts, chips, navigation items, empty states and metric cards: tone looks and
// default icons, dismissal kept across frames, chips with and without a flag, the nav
// groups' sliding highlights and their forgetting, the empty state's action, and the
// metric's delta colours, arrows and sparkline.
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::children;
using kivtest::item_with_id;
using kivtest::slot;
using kivtest::text_of;

namespace {

// Icons reach the item tree as ordinary text, so the tests compare them byte for byte through
// text_of. The first two are the arrows expected beside a metric's delta, the third is the mark a
// selected chip puts in front of its label.
constexpr const char* kUp = "\xEE\x86\x91";
constexpr const char* kDown = "\xEE\x86\x90";
constexpr const char* kFeedbackCheck = "\xEE\x81\xAC";

// Fixes the display size at scale 1 before the first frame, because several tests depend on it: a
// navigation row is expected to fill the whole 480 width, and the chip test parks the pointer at
// (400, 500), which has to lie inside the display and away from the chip.
struct Wide : Ui {
    explicit Wide(const kiv_ctx_options* o = nullptr) : Ui(o) { kiv_ctx_set_display(ctx(), 480.0f, 600.0f, 1.0f); }
};

// Finds items by their draw callback, for widgets whose parts have no id known to the test. The
// result keeps the order of kivtest::items, and the navigation tests rely on that when they take
// index 0 as the first group and index 1 as the second.
std::vector<const kiv_item*> drawn_by(kiv_ctx* ctx, kiv_item_draw_fn fn) {
    std::vector<const kiv_item*> out;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == fn) out.push_back(it);
    return out;
}

// The first text item of the frame with this text, or null.
const kiv_item* text_item(kiv_ctx* ctx, const std::string& text) {
    // The flag is tested first, so text_of runs only on text items. The whole string has to match,
    // not a part of it.
    for (const kiv_item* it : kivtest::items(ctx))
        if ((it->flags & KIV_ITEM_TEXT) && text_of(it) == text) return it;
    return nullptr;
}

// Only moves the pointer to the item's centre. The caller still has to run a frame, press, run a
// frame, release and run another. The item needs its layout from an earlier frame, since its
// position and size are read here.
void click_item(Ui& ui, const kiv_item* it) {
    ui.move(it->x + it->w * 0.5f, it->y + it->h * 0.5f);
}

// ---- Alert -------------------------------------------------------------------------

uint32_t alert_id(kiv_ctx* ctx, const char* title) { return kiv_id_hash(ctx, title) ^ 0xa1e70010u; }

// Each tone's panel colours and default icon, in both themes.
TEST(Alert, ToneLooksAndDefaultIcons) {
    struct Case {
        int32_t tone;
        const char* icon;
    };
    // Neutral, info and violet share one default icon, while success, warning and danger each have
    // their own.
    const Case cases[] = {{KIV_TONE_NEUTRAL, "\xEE\x83\xB9"}, {KIV_TONE_INFO, "\xEE\x83\xB9"},
                          {KIV_TONE_SUCCESS, "\xEE\x88\xA6"}, {KIV_TONE_WARNING, "\xEE\x86\x93"},
                          {KIV_TONE_DANGER, "\xEE\x81\xB7"},  {KIV_TONE_VIOLET, "\xEE\x83\xB9"}};
    for (int dark : {0, 1}) {
        kiv_ctx_options co{};
        co.dark = dark;
        Wide ui(&co);
        kiv_ctx* ctx = ui.ctx();
        for (const Case& c : cases) {
            kiv_alert_options o{};
            o.tone = c.tone;
            o.description = "Details";
            // All tones reuse one context and one title, and the colours are read after a single
            // frame. A panel that faded from one tone to the next would fail the exact comparisons
            // below. The return value 1 means the alert is still showing.
            ui.frame([&] { EXPECT_EQ(kiv_alert(ctx, "Heads up##x", &o), 1); });
            // The id is hashed from the full title including "##x", while the text drawn is
            // expected to be "Heads up" alone. Looking the panel up by the visible text would give
            // a different id.
            const kiv_item* panel = item_with_id(ctx, alert_id(ctx, "Heads up##x"));
            ASSERT_NE(panel, nullptr);
            SCOPED_TRACE(std::to_string(dark) + " tone " + std::to_string(c.tone));
            // Tone zero is the neutral case: it takes its accent from the secondary text colour
            // and leaves the panel on plain palette colours. Any other value goes through the tone
            // colour and the mixes.
            const kiv_color t = c.tone ? kiv_theme_tone_color(ctx, c.tone) : slot(ctx, KIV_PAL_TEXT_SECONDARY);
            if (c.tone) {
                EXPECT_EQ(panel->bg_color, kiv_color_mix(slot(ctx, KIV_PAL_SURFACE), t, dark ? 0.12f : 0.07f));
                EXPECT_EQ(panel->border_color, kiv_color_mix(slot(ctx, KIV_PAL_BORDER), t, dark ? 0.2f : 0.12f));
            } else {
                EXPECT_EQ(panel->bg_color, slot(ctx, KIV_PAL_SURFACE_MUTED));
                EXPECT_EQ(panel->border_color, slot(ctx, KIV_PAL_BORDER));
            }
            EXPECT_EQ(panel->dir, KIV_ROW);
            EXPECT_FLOAT_EQ(panel->pad_left, 16.0f);
            EXPECT_FLOAT_EQ(panel->pad_top, 14.0f);
            const auto parts = children(ctx, panel);
            // Two parts, the icon's holder and the column of lines, because this alert is not
            // dismissible. A dismissible one adds its button after them.
            ASSERT_EQ(parts.size(), 2u);
            const kiv_item* icon = children(ctx, parts[0]).at(0);
            EXPECT_EQ(text_of(icon), c.icon);
            EXPECT_EQ(icon->text_color, t);
            EXPECT_FLOAT_EQ(icon->font_size, 16.0f);
            const auto lines = children(ctx, parts[1]);
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(text_of(lines[0]), "Heads up");
            EXPECT_EQ(lines[0]->font, KIV_FONT_MEDIUM);
            // The description is tinted as well, but here the dark theme uses the smaller fraction
            // (0.18 against 0.22), the reverse of the fill and the border.
            EXPECT_EQ(lines[1]->text_color,
                      c.tone ? kiv_color_mix(slot(ctx, KIV_PAL_TEXT_SECONDARY), t, dark ? 0.18f : 0.22f)
                             : slot(ctx, KIV_PAL_TEXT_SECONDARY));
        }
    }
}

// The dismissing click's frame returns 0; from the next frame nothing is built, and
// the dismissal outlives the state map's idle passes while the alert is still called.
TEST(Alert, DismissedForGood) {
    Wide ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_alert_options o{};
    o.dismissible = 1;
    o.icon = "\xEE\x80\x80";
    // Starts at a value the alert is not expected to return, so a body that never ran can't pass
    // for 0 or 1.
    int result = -1;
    auto body = [&] { result = kiv_alert(ctx, "Update ready", &o); };
    ui.frames(3, body);
    EXPECT_EQ(result, 1);
    const kiv_item* panel = item_with_id(ctx, alert_id(ctx, "Update ready"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(text_of(children(ctx, children(ctx, panel)[0])[0]), "\xEE\x80\x80");
    // The dismiss button is the last child, whatever comes before it. The pointer is used before
    // the next frame rebuilds the items.
    const kiv_item* button = children(ctx, panel).back();
    EXPECT_FLOAT_EQ(button->w, 24.0f);
    EXPECT_FLOAT_EQ(button->h, 24.0f);
    click_item(ui, button);
    // A frame runs after each change of input, so the alert meets the hover, the press and the
    // release one at a time. Hovering alone must leave the result at 1.
    ui.frame(body);
    EXPECT_EQ(result, 1);
    ui.press();
    ui.frame(body);
    ui.release();
    ui.frame(body);
    EXPECT_EQ(result, 0) << "the frame of the click";
    ui.frames(200, body);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(item_with_id(ctx, alert_id(ctx, "Update ready")), nullptr);
    // The root has no children at all, so a dismissed alert leaves no empty box behind that would
    // still take up space or a gap.
    EXPECT_EQ(kiv_item_at(ctx, 0)->child_count, 0);
}

// ---- Chip ----------------------------------------------------------------------------

uint32_t chip_id(kiv_ctx* ctx, const char* label) { return kiv_id_hash(ctx, label) ^ 0xc41b0004u; }

TEST(Chip, WithoutAFlagItActsAsAButton) {
    Wide ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_chip_options o{};
    o.icon = "\xEE\x80\x81";
    int clicks = 0;
    // Results are summed over every frame, so the final 2 also proves that the chip returns 0 in
    // the frames without a click.
    auto body = [&] { clicks += kiv_chip(ctx, "Filter", nullptr, &o); };
    const uint32_t id = chip_id(ctx, "Filter");
    ui.click_through(id, body);
    ui.click_through(id, body);
    EXPECT_EQ(clicks, 2);
    const kiv_item* chip = item_with_id(ctx, id);
    const auto parts = children(ctx, chip);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(text_of(parts[0]), "\xEE\x80\x81");
    EXPECT_EQ(parts[0]->text_color, slot(ctx, KIV_PAL_TEXT_SECONDARY));
    EXPECT_FLOAT_EQ(chip->h, 30.0f);
    // Half of the 30 height, which makes the ends fully round. The two numbers have to change
    // together.
    EXPECT_FLOAT_EQ(chip->radii[0], 15.0f);
    EXPECT_EQ(chip->align_self, KIV_ALIGN_NATURAL);
}

// A click flips the flag before drawing: the check shows in the frame of the click.
TEST(Chip, ClickFlipsTheFlagBeforeDrawing) {
    Wide ui;
    kiv_ctx* ctx = ui.ctx();
    bool on = false;
    int result = 0;
    auto body = [&] { result = kiv_chip(ctx, "Remote", &on, nullptr); };
    const uint32_t id = chip_id(ctx, "Remote");
    ui.frames(3, body);
    // An unselected chip without an icon holds just its label. The check later becomes child 0 and
    // moves the label to index 1.
    EXPECT_EQ(children(ctx, item_with_id(ctx, id)).size(), 1u);
    ui.move(kivtest::centre_of(ctx, id).x, kivtest::centre_of(ctx, id).y);
    ui.frame(body);
    ui.press();
    ui.frame(body);
    ui.release();
    ui.frame(body);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(on);
    const auto parts = children(ctx, item_with_id(ctx, id));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(text_of(parts[0]), kFeedbackCheck);
    // Settled, the selected look: accent-subtle fill and accent-strong content.
    ui.move(400, 500);
    // With the pointer off the chip, 60 frames give the hover and selection transitions time to
    // finish. The colours below are compared exactly, so a shorter wait could catch them halfway.
    ui.frames(60, body);
    const kiv_item* chip = item_with_id(ctx, id);
    EXPECT_EQ(chip->bg_color, slot(ctx, KIV_PAL_ACCENT_SUBTLE));
    EXPECT_EQ(children(ctx, chip)[1]->text_color, slot(ctx, KIV_PAL_ACCENT_STRONG));
    EXPECT_EQ(chip->border_color,
              kiv_color_mix(slot(ctx, KIV_PAL_ACCENT), slot(ctx, KIV_PAL_BACKGROUND), 0.45f));
    // A chip that first appears selected shows selected at once.
    bool preset = true;
    ui.frame([&] { kiv_chip(ctx, "Preset", &preset, nullptr); });
    EXPECT_EQ(item_with_id(ctx, chip_id(ctx, "Preset"))->bg_color, slot(ctx, KIV_PAL_ACCENT_SUBTLE));
}

TEST(Chip, DisabledIgnoresClicksAndPressShrinks) {
    Wide ui;
    kiv_ctx* ctx = ui.ctx();
    bool on = false;
    kiv_chip_options off{};
    off.disabled = 1;
    int clicks = 0;
    const uint32_t id = chip_id(ctx, "Archived");
    // The flag is passed in as well, so this shows both that no click is reported and that the
    // caller's bool stays untouched. The pointer remains over the chip afterwards, which the
    // cursor check and the press below depend on.
    ui.click_through(id, [&] { clicks += kiv_chip(ctx, "Archived", &on, &off); });
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(on);
    EXPECT_FLOAT_EQ(item_with_id(ctx, id)->opacity, 0.45f);
    EXPECT_EQ(kiv_ctx_cursor(ctx), KIV_CURSOR_NOT_ALLOWED);

    // The same label gives the same id, so this is the same chip with the disabled option gone.
    auto body = [&] { kiv_chip(ctx, "Archived", &on, nullptr); };
    ui.press();
    ui.frames(6, body);
    // The button is still held, and the shrink is animated, so the test asks only for a scale
    // clearly below 1 and not for a final value.
    EXPECT_LT(item_with_id(ctx, id)->scale, 0.99f);
    EXPECT_EQ(kiv_ctx_cursor(ctx), KIV_CURSOR_HAND);
    ui.release();
}

// ---- Navigation items ---------------------------------------------------------------

struct Nav {
    int32_t a = 1, b = 0; // selected entries, -1 none
};

// The first three entries leave the group null and so share the default group; the last two name
// "admin". The tests capture Nav by reference, so changing a field between frames moves the
// selection in the next one.
void build_nav(kiv_ctx* ctx, const Nav& n) {
    const char* a_labels[] = {"Home", "Inbox", "Drafts"};
    const char* b_labels[] = {"Team", "Settings"};
    for (int32_t i = 0; i < 3; i++) {
        kiv_nav_item_options o{};
        o.selected = i == n.a;
        kiv_nav_item(ctx, a_labels[i], &o);
    }
    for (int32_t i = 0; i < 2; i++) {
        kiv_nav_item_options o{};
        o.selected = i == n.b;
        o.group = "admin";
        kiv_nav_item(ctx, b_labels[i], &o);
    }
}

// The highlights of the frame: the index of the first item each is anchored to, its
// offset below it and its height.
struct Highlight {
    int32_t anchor;
    float offset, height;
};

// Copies plain numbers, so the list stays readable after later frames. The anchor is an item
// index, though, and has to be resolved with kiv_item_at against the frame it was read from.
std::vector<Highlight> highlights(kiv_ctx* ctx) {
    std::vector<Highlight> out;
    for (const kiv_item* it : drawn_by(ctx, kiv_nav_indicator_draw))
        out.push_back({it->overlay_anchor, it->pos_y, it->height.value});
    return out;
}

uint32_t nav_id(kiv_ctx* ctx, const char* label) { return kiv_id_hash(ctx, label) ^ 0x4a570005u; }

TEST(NavItem, TwoGroupsKeepSeparateHighlightsThatSlide) {
    Wide ui;
    kiv_ctx* ctx = ui.ctx();
    Nav n;
    auto body = [&] { build_nav(ctx, n); };
    ui.frames(4, body);
    auto hs = highlights(ctx);
    ASSERT_EQ(hs.size(), 2u);
    // Rows are 32 high and stacked without a gap: "Inbox" is 32 below "Home"; "Team" is
    // the first of its group.
    EXPECT_FLOAT_EQ(hs[0].offset, 32.0f);
    EXPECT_FLOAT_EQ(hs[0].height, 32.0f);
    EXPECT_FLOAT_EQ(hs[1].offset, 0.0f);
    EXPECT_EQ((uint32_t)kiv_item_at(ctx, hs[1].anchor)->id, nav_id(ctx, "Team"));
    const kiv_item* home = item_with_id(ctx, nav_id(ctx, "Home"));
    // The anchor is the group's first row and not the selected one, so the offset is the selected
    // index times the row height: "Inbox" is index 1, giving 32, and "Drafts" is index 2, giving
    // 64.
    EXPECT_EQ(kiv_item_at(ctx, hs[0].anchor), home);

    // Moving the first group's selection slides its highlight; the other stays.
    n.a = 2;
    // Two frames are enough to start the slide but not to finish it, so the offset has to lie
    // strictly between 32 and 64.
    ui.frames(2, body);
    hs = highlights(ctx);
    EXPECT_GT(hs[0].offset, 32.0f);
    EXPECT_LT(hs[0].offset, 64.0f);
    EXPECT_FLOAT_EQ(hs[1].offset, 0.0f);
    ui.frames(90, body);
    // The tolerance leaves room for a slide that comes to rest a hair short of its target.
    EXPECT_NEAR(highlights(ctx)[0].offset, 64.0f, 0.01f);
}

// Two frames without a selected item lose the highlight; the next selection shows in
// place without sliding from the old one.
TEST(NavItem, AGroupWithoutSelectionForgetsItsHighlight) {
    Wide ui;
    kiv_ctx* ctx = ui.ctx();
    Nav n;
    auto body = [&] { build_nav(ctx, n); };
    ui.frames(4, body);
    // No entry has index -1, so the first group loses its selection while "admin" keeps its own.
    // The old highlight is still drawn in the next two frames and is gone in the third, leaving
    // only the one anchored to "Team".
    n.a = -1;
    ui.frame(body);
    EXPECT_EQ(highlights(ctx).size(), 2u) << "one frame without";
    ui.frame(body);
    EXPECT_EQ(highlights(ctx).size(), 2u);
    ui.frame(body);
    ASSERT_EQ(highlights(ctx).size(), 1u) << "two frames without";
    EXPECT_EQ((uint32_t)kiv_item_at(ctx, highlights(ctx)[0].anchor)->id, nav_id(ctx, "Team"));
    n.a = 2;
    ui.frame(body);
    ui.frame(body);
    const auto hs = highlights(ctx);
    ASSERT_EQ(hs.size(), 2u);
    // Exactly 64 after two frames is the proof that nothing slid: in the test above, a highlight
    // that started from 32 was still on its way after the same number of frames.
    EXPECT_FLOAT_EQ(hs[0].offset, 64.0f);
}

TEST(NavItem, LookAndClick) {
    Wide ui;
    kiv_ctx* ctx = ui.ctx();
    int clicked = 0;
    auto body = [&] {
        kiv_nav_item_options sel{};
        sel.selected = 1;
        sel.icon = "\xEE\x80\x82";
        kiv_nav_item(ctx, "Home", &sel);
        kiv_nav_item_options other{};
        other.badge = "12";
        clicked += kiv_nav_item(ctx, "Inbox", &other);
    };
    const uint32_t inbox = nav_id(ctx, "Inbox");
    // Leaves the pointer on "Inbox", which the hover tint at the end of the test needs.
    ui.click_through(inbox, body);
    EXPECT_EQ(clicked, 1);
    const auto home = children(ctx, item_with_id(ctx, nav_id(ctx, "Home")));
    // Icon and label, with no badge. "Inbox" below has two parts as well, but they are label and
    // badge, so index 0 means something different in each row.
    ASSERT_EQ(home.size(), 2u);
    EXPECT_EQ(home[0]->text_color, slot(ctx, KIV_PAL_FOREGROUND));
    EXPECT_EQ(home[1]->font, KIV_FONT_MEDIUM);
    const kiv_item* row = item_with_id(ctx, inbox);
    EXPECT_FLOAT_EQ(row->h, 32.0f);
    EXPECT_FLOAT_EQ(row->w, 480.0f);
    const auto parts = children(ctx, row);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->font, KIV_FONT_REGULAR);
    EXPECT_EQ(text_of(parts[1]), "12");
    EXPECT_TRUE(parts[1]->flags & KIV_ITEM_TABULAR);
    EXPECT_NE(row->bg_color >> 24, 0u) << "a hovered row tints";
}

// ---- Empty state ---------------------------------------------------------------------

TEST(EmptyState, ContentAndAction) {
    Wide ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_empty_state_options o{};
    o.icon = "\xEE\x80\x83";
    o.description = "Create a project to get started.";
    o.action = "New project";
    int clicked = 0;
    auto body = [&] { clicked += kiv_empty_state(ctx, "No projects", &o); };
    ui.frames(3, body);
    // The column is reached by its place in the tree, as the root's first child, so the empty
    // state has to be the only thing the body builds.
    const kiv_item* column = kiv_item_at(ctx, kiv_item_at(ctx, 0)->first_child);
    EXPECT_FLOAT_EQ(column->pad_top, 40.0f);
    EXPECT_EQ(column->align, KIV_ALIGN_CENTER);
    const kiv_item* title = text_item(ctx, "No projects");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text_align, KIV_TEXT_CENTER);
    const kiv_item* description = text_item(ctx, o.description);
    ASSERT_NE(description, nullptr);
    EXPECT_FLOAT_EQ(description->max_width, 360.0f);
    const kiv_item* label = text_item(ctx, "New project");
    ASSERT_NE(label, nullptr);
    // The button is found as the parent of its label, and its own id then drives the click.
    const kiv_item* button = kiv_item_at(ctx, label->parent);
    EXPECT_EQ(button->align_self, KIV_ALIGN_CENTER);
    ui.click_through((uint32_t)button->id, body);
    EXPECT_EQ(clicked, 1);

    // Without the options it is a title alone.
    ui.frame([&] { EXPECT_EQ(kiv_empty_state(ctx, "Nothing here", nullptr), 0); });
    // Null options leave out the icon, the description and the button, so no empty holders may
    // remain in the column.
    EXPECT_EQ(children(ctx, kiv_item_at(ctx, kiv_item_at(ctx, 0)->first_child)).size(), 1u);
}

// ---- Metric ---------------------------------------------------------------------------

struct MetricCase {
    float delta;
    uint8_t lower_is_better;
    const char* label;
    const char* arrow;   // null: no delta row
    const char* text;
    int32_t color;       // of the delta
    int32_t spark_color; // of the sparkline
};

TEST(Metric, DeltaColoursArrowsAndSparkline) {
    // The arrow and colour follow the raw delta, not the printed text: -0.04 rounds to "+0.0%" yet
    // keeps the down arrow and the danger colour. Zero with a label counts as up and as good, even
    // when lower is better. NaN is neither below zero nor at or above it, which fits its up arrow
    // and danger colour; its text is a dash and its sparkline keeps the series colour.
    const MetricCase cases[] = {
        {-2.5f, 1, nullptr, kDown, "-2.5%", KIV_PAL_SUCCESS, KIV_PAL_SERIES_1},
        {2.5f, 1, nullptr, kUp, "+2.5%", KIV_PAL_DANGER, KIV_PAL_DANGER},
        {12.0f, 0, nullptr, kUp, "+12.0%", KIV_PAL_SUCCESS, KIV_PAL_SERIES_1},
        {-0.04f, 0, nullptr, kDown, "+0.0%", KIV_PAL_DANGER, KIV_PAL_DANGER},
        {0.0f, 1, "flat", kUp, "flat", KIV_PAL_SUCCESS, KIV_PAL_SERIES_1},
        {0.0f, 0, nullptr, nullptr, nullptr, 0, KIV_PAL_SERIES_1},
        {NAN, 0, nullptr, kUp, "\xE2\x80\x94", KIV_PAL_DANGER, KIV_PAL_SERIES_1},
    };
    const float values[] = {3, 5, 4, 8};
    for (const MetricCase& c : cases) {
        // A new context for each case, so no state from the previous metric can affect the single
        // frame that is checked.
        Wide ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_metric_options o{};
        o.delta = c.delta;
        o.lower_is_better = c.lower_is_better;
        o.delta_label = c.label;
        o.spark = values;
        o.spark_count = 4;
        const kiv_draw_data* dd = ui.frame([&] { kiv_metric(ctx, "Latency", "182 ms", &o); });
        SCOPED_TRACE(std::to_string(c.delta) + (c.lower_is_better ? " lower" : ""));
        const kiv_item* value = text_item(ctx, "182 ms");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->font, KIV_FONT_DISPLAY);
        EXPECT_FLOAT_EQ(value->font_size, 28.0f);
        EXPECT_EQ(value->text_color, slot(ctx, KIV_PAL_FOREGROUND));
        // The value and the delta row are siblings, so the value's parent gives both, with the
        // delta row second when it exists.
        const auto beside = children(ctx, kiv_item_at(ctx, value->parent));
        if (!c.arrow) {
            EXPECT_EQ(beside.size(), 1u);
        } else {
            ASSERT_EQ(beside.size(), 2u);
            const auto delta = children(ctx, beside[1]);
            ASSERT_EQ(delta.size(), 2u);
            EXPECT_EQ(text_of(delta[0]), c.arrow);
            EXPECT_EQ(text_of(delta[1]), c.text);
            EXPECT_EQ(delta[0]->text_color, slot(ctx, c.color));
            EXPECT_EQ(delta[1]->text_color, slot(ctx, c.color));
        }
        ASSERT_EQ(drawn_by(ctx, kiv_sparkline_draw).size(), 1u);
        // The colour is looked for in the quads actually drawn, so dd has to come from the same
        // frame as the items.
        EXPECT_FALSE(kivtest::boxes_with_color(kivtest::drawn_quads(dd), slot(ctx, c.spark_color)).empty());
    }
}

// One value makes no line: no sparkline; a colour token or literal colours the value.
TEST(Metric, OneValueDrawsNoSparklineAndColourOption) {
    Wide ui;
    kiv_ctx* ctx = ui.ctx();
    const float one = 4;
    kiv_metric_options o{};
    o.spark = &one;
    o.spark_count = 1;
    // The option takes a palette token or a literal colour. The token is resolved through the
    // theme, while the literal further down has to arrive unchanged. The icon keeps its secondary
    // colour in spite of it.
    o.color = KIV_COLOR_TOKEN(KIV_PAL_INFO);
    o.icon = "\xEE\x80\x84";
    ui.frame([&] { kiv_metric(ctx, "Users", "1,204", &o); });
    EXPECT_TRUE(drawn_by(ctx, kiv_sparkline_draw).empty());
    EXPECT_EQ(text_item(ctx, "1,204")->text_color, slot(ctx, KIV_PAL_INFO));
    EXPECT_EQ(text_item(ctx, "\xEE\x80\x84")->text_color, slot(ctx, KIV_PAL_TEXT_SECONDARY));
    // A null array with a count of 5 must also draw nothing: the count alone is not enough to
    // start a sparkline.
    o.spark = nullptr;
    o.spark_count = 5;
    o.color = 0xFF0000FFu;
    ui.frame([&] { kiv_metric(ctx, "Users", "1,204", &o); });
    EXPECT_TRUE(drawn_by(ctx, kiv_sparkline_draw).empty());
    EXPECT_EQ(text_item(ctx, "1,204")->text_color, 0xFF0000FFu);
}

} // namespace
