/*
 * Runs the text-like widgets (text styles, headings, code chips, icons, key caps, links) and the
 * control colour ramps, and checks what each call leaves in the frame's item list. A test owns a
 * Ui, issues widget calls inside ui.frame, then inspects the items through last, items or
 * children. Those lookups are repeated after a new frame, because each frame has its own items.
 * Tests that depend on measured text install the fake text functions before their first frame.
 * Expected colours come from the live palette through slot, and font sizes mostly from the live
 * metrics, so they follow the theme.
 */
#include "core/layout_fake_text.h"
#include "support/ui.h"

using kivtest::Ui;
using kivtest::children;
using kivtest::items;
using kivtest::slot;
using kivtest::text_of;

namespace {

// The item a call pushed: the last one of the frame.
const kiv_item* last(kiv_ctx* ctx) { return items(ctx).back(); }

// ---- Text styles ----------------------------------------------------------------------

struct StyleCase {
    // Also becomes the suffix of the generated test name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    void (*call)(kiv_ctx*, const char*);
    int32_t font;
    // A pointer to member instead of a number: the size is read from the context's live metrics
    // when the test runs.
    float kiv_metrics::*metric;
    // Palette index, resolved through slot() once a context exists.
    int32_t color_slot;
    bool wraps;
    float line_height;
    // Tells the two behaviours apart: "Name" where the style drops the part from "##" on,
    // "Name##id" where it shows the text as given.
    const char* shown; // of the text "Name##id"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StyleCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

// label and field_label differ only in wrapping. secondary and muted use the regular font and a
// taller line, and treat "##" as ordinary text.
const StyleCase kStyles[] = {
    {"label", kiv_label, KIV_FONT_MEDIUM, &kiv_metrics::text_body, 5, true, 1.35f, "Name"},
    {"field_label", kiv_field_label, KIV_FONT_MEDIUM, &kiv_metrics::text_body, 5, false, 1.35f, "Name"},
    {"secondary", kiv_secondary, KIV_FONT_REGULAR, &kiv_metrics::text_body, 6, true, 1.45f, "Name##id"},
    {"muted", kiv_muted, KIV_FONT_REGULAR, &kiv_metrics::text_sm, 7, true, 1.45f, "Name##id"},
};

class Style : public testing::TestWithParam<StyleCase> {};

TEST_P(Style, PushesOneTextItem) {
    const StyleCase& c = GetParam();
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] { c.call(ctx, "Name##id"); });
    const kiv_item* it = last(ctx);
    EXPECT_EQ(text_of(it), c.shown);
    EXPECT_EQ(it->font, c.font);
    // The .* operator binds more loosely than the dots, so this reads the member chosen by
    // c.metric out of the live metrics.
    EXPECT_FLOAT_EQ(it->font_size, ctx->theme.live.metrics.*c.metric);
    EXPECT_EQ(it->text_color, slot(ctx, c.color_slot));
    EXPECT_EQ((it->flags & KIV_ITEM_WRAP_TEXT) != 0, c.wraps);
    EXPECT_FLOAT_EQ(it->line_height, c.line_height);
}

INSTANTIATE_TEST_SUITE_P(Text, Style, testing::ValuesIn(kStyles),
                         [](const testing::TestParamInfo<StyleCase>& i) { return std::string(i.param.name); });

// Null or empty input must not crash, but it does not always mean "no item": text, label and
// heading still push their item, code pushes the chip and its text, and kbd pushes a row without
// caps. Field labels, hints and icons push nothing.
TEST(Text, NullAndEmptyTexts) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    struct Case {
        const char* name;
        void (*call)(kiv_ctx*);
        int pushed;
    } cases[] = {
        {"text", [](kiv_ctx* c) { kiv_text(c, nullptr, nullptr); }, 1},
        {"label", [](kiv_ctx* c) { kiv_label(c, nullptr); }, 1},
        {"heading", [](kiv_ctx* c) { kiv_heading(c, nullptr, 1); }, 1},
        {"code", [](kiv_ctx* c) { kiv_code(c, nullptr); }, 2},
        {"field_label null", [](kiv_ctx* c) { kiv_field_label(c, nullptr); }, 0},
        {"field_label empty", [](kiv_ctx* c) { kiv_field_label(c, ""); }, 0},
        {"field_hint none", [](kiv_ctx* c) { kiv_field_hint(c, "", nullptr); }, 0},
        {"icon", [](kiv_ctx* c) { kiv_icon(c, nullptr, 0, 0); }, 0},
        {"kbd", [](kiv_ctx* c) { kiv_kbd(c, nullptr); }, 1},
    };
    for (const Case& c : cases) {
        // Taken inside the frame, just before the call, so that items the frame already holds are
        // not counted as the widget's.
        size_t before = 0;
        ui.frame([&] {
            before = items(ctx).size();
            c.call(ctx);
        });
        EXPECT_EQ(items(ctx).size() - before, (size_t)c.pushed) << c.name;
    }
}

// An error replaces the hint and brings the danger colour with it; the two are never shown
// together here.
TEST(Text, FieldHintPrefersTheError) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] { kiv_field_hint(ctx, "Hint", "Error"); });
    EXPECT_EQ(text_of(last(ctx)), "Error");
    EXPECT_EQ(last(ctx)->text_color, slot(ctx, KIV_PAL_DANGER));
    // An empty error counts as no error, so the hint and its secondary colour return. Callers can
    // therefore pass their error buffer unconditionally.
    ui.frame([&] { kiv_field_hint(ctx, "Hint", ""); });
    EXPECT_EQ(text_of(last(ctx)), "Hint");
    EXPECT_EQ(last(ctx)->text_color, slot(ctx, KIV_PAL_TEXT_SECONDARY));
    EXPECT_FLOAT_EQ(last(ctx)->line_height, 1.4f);
}

// Levels outside 1 to 4 take the nearest end: -3 and 0 give the h1 size, 9 gives the h4 size.
// Wrapping and colour are the same at each tested level.
TEST(Text, HeadingLevelsClampToOneToFour) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_metrics& m = ctx->theme.live.metrics;
    struct Case {
        int32_t level;
        float size;
    } cases[] = {{-3, m.h1}, {0, m.h1}, {1, m.h1}, {2, m.h2}, {3, m.h3}, {4, m.h4}, {9, m.h4}};
    for (const Case& c : cases) {
        ui.frame([&] { kiv_heading(ctx, "Title", c.level); });
        EXPECT_FLOAT_EQ(last(ctx)->font_size, c.size) << "level " << c.level;
        EXPECT_TRUE(last(ctx)->flags & KIV_ITEM_WRAP_TEXT);
        EXPECT_EQ(last(ctx)->text_color, slot(ctx, KIV_PAL_FOREGROUND));
    }
}

// Sets options to values that differ from the label defaults, so an option that got lost on the
// way would show up.
TEST(Text, OptionsReachTheItem) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_text_options o{};
    o.font = KIV_FONT_MONO;
    o.size = 20;
    o.color = KIV_COLOR_TOKEN(KIV_PAL_SUCCESS);
    o.nowrap = 1;
    o.tabular = 1;
    o.line_height = 2;
    o.direction = KIV_DIRECTION_RTL;
    ui.frame([&] { kiv_text(ctx, "12:30", &o); });
    // This pointer belongs to the frame just built; its checks come before the colour loop runs
    // further frames.
    const kiv_item* it = last(ctx);
    EXPECT_EQ(it->font, KIV_FONT_MONO);
    EXPECT_FLOAT_EQ(it->font_size, 20);
    EXPECT_EQ(it->text_color, slot(ctx, KIV_PAL_SUCCESS));
    EXPECT_FALSE(it->flags & KIV_ITEM_WRAP_TEXT);
    EXPECT_TRUE(it->flags & KIV_ITEM_TABULAR);
    EXPECT_FLOAT_EQ(it->line_height, 2);
    EXPECT_EQ(it->text_direction, KIV_DIRECTION_RTL);

    // The top byte is alpha, and a colour with zero alpha means "use the default": 0x00FF0000 has
    // red set but still gives slot 5. A literal with alpha, such as 0x80102030, passes unchanged.
    // Token 40 resolves to 0 and does not fall back to the default.
    struct ColorCase {
        kiv_color color, want;
    } colors[] = {{0, slot(ctx, 5)}, {0x00FF0000u, slot(ctx, 5)}, {KIV_COLOR_TOKEN(40), 0}, {0x80102030u, 0x80102030u}};
    for (const ColorCase& c : colors) {
        kiv_text_options co{};
        co.color = c.color;
        ui.frame([&] { kiv_text(ctx, "ink", &co); });
        EXPECT_EQ(last(ctx)->text_color, c.want);
    }
}

// Alignment shows only if the item is wider than its text, so centre, right and end make the item
// stretch across its parent. Start and left need no extra room and keep the default. An explicit
// width also keeps it: the text is then aligned within those 50 pixels.
TEST(Text, AlignedTextSpansItsParent) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    struct Case {
        int32_t align;
        kiv_size_spec width;
        uint8_t align_self;
    } cases[] = {{KIV_TEXT_START, {}, KIV_ALIGN_DEFAULT},
                 {KIV_TEXT_LEFT, {}, KIV_ALIGN_DEFAULT},
                 {KIV_TEXT_CENTER, {}, KIV_ALIGN_STRETCH},
                 {KIV_TEXT_RIGHT, {}, KIV_ALIGN_STRETCH},
                 {KIV_TEXT_END, {}, KIV_ALIGN_STRETCH},
                 {KIV_TEXT_CENTER, {KIV_SIZE_FIXED, 50}, KIV_ALIGN_DEFAULT}};
    for (const Case& c : cases) {
        kiv_text_options o{};
        o.align = c.align;
        o.width = c.width;
        ui.frame([&] { kiv_text(ctx, "Centred", &o); });
        EXPECT_EQ(last(ctx)->align_self, c.align_self);
        EXPECT_EQ(last(ctx)->text_align, c.align);
        EXPECT_EQ(last(ctx)->width.mode, c.width.mode);
    }
}

// A one-line run of 12 bytes (120 px with the stand-in measure) in a given width.
std::string tooltip_of_squeezed(float room) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Set before the first frame, so that the 120 pixel width holds from the first layout on.
    ctx->layout.text_fns = &layouttest::kFakeText;
    kiv_text_options o{};
    o.nowrap = 1;
    o.width = {KIV_SIZE_FIXED, room};
    auto body = [&] { kiv_text(ctx, "abcdefghijkl", &o); };
    ui.frames(2, body);
    // The id is usable here because one-line text gets one; wrapping text has id 0 and could not
    // be looked up this way.
    kiv_rect r = kiv_state_rect(ctx, (uint32_t)last(ctx)->id);
    EXPECT_FLOAT_EQ(r.w, room);
    ui.move(r.x + 5, r.y + 5);
    // The pointer rests inside the text for ten more frames, which leaves time for a tooltip to
    // appear.
    ui.frames(10, body, 0.1f);
    return kivtest::tooltip_text(ctx);
}

// At 80 pixels the 120 pixel run is cut, so hovering offers the full text. At 120.4 it fits, and
// the empty string stands for no tooltip.
TEST(Text, SqueezedOneLineTextShowsItselfOnHover) {
    EXPECT_EQ(tooltip_of_squeezed(80.0f), "abcdefghijkl");
    EXPECT_EQ(tooltip_of_squeezed(120.4f), "");
}

// One-line text has no label id from its caller, so its id mixes the hash of the text with its
// position in the item list. Equal texts at different places then get different ids, and inserting
// an item earlier in the frame changes the ids of the cut texts after it.
TEST(Text, CutTextIdFollowsItsPlace) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_text_options o{};
    o.nowrap = 1;
    uint32_t want = 0;
    ui.frame([&] {
        kiv_text(ctx, "run", &o);
        // Computed inside the frame right after the call, when the item count includes the text
        // itself and nothing pushed later. The multiplication wraps at 32 bits by design of
        // unsigned arithmetic.
        want = ((uint32_t)items(ctx).size() * 0x9e3779b1u) ^ kiv_id_hash(ctx, "run");
    });
    EXPECT_EQ((uint32_t)last(ctx)->id, want);
    ui.frame([&] { kiv_text(ctx, "run", nullptr); });
    EXPECT_EQ(last(ctx)->id, 0) << "wrapping text needs no id";
}

TEST(Text, CodeSitsOnAChip) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_item* chip = nullptr;
    ui.frame([&] { kiv_code(ctx, "x = 1"); });
    auto all = items(ctx);
    // The chip is pushed just before its only child, the text, which makes it the second item from
    // the end.
    chip = all[all.size() - 2];
    EXPECT_FLOAT_EQ(chip->pad_top, 2);
    EXPECT_FLOAT_EQ(chip->pad_bottom, 2);
    EXPECT_FLOAT_EQ(chip->pad_left, 6);
    EXPECT_FLOAT_EQ(chip->pad_right, 6);
    EXPECT_EQ(chip->bg_color, slot(ctx, KIV_PAL_PRESSED));
    EXPECT_FLOAT_EQ(chip->radii[2], 6);
    EXPECT_FLOAT_EQ(chip->border_width, 0);
    EXPECT_EQ(chip->align_self, KIV_ALIGN_NATURAL);
    auto kids = children(ctx, chip);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]->font, KIV_FONT_MONO);
    // The code stays on one line, unlike a label.
    EXPECT_FALSE(kids[0]->flags & KIV_ITEM_WRAP_TEXT);
}

// ---- Icons ----------------------------------------------------------------------------

TEST(Icon, DefaultsAndColours) {
    // Sizes of zero or below fall back to 16, and colours with zero alpha fall back to slot 5,
    // even when their other bytes are set (0x00123456). Tokens and opaque colours are honoured.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    struct Case {
        float size;
        kiv_color color;
        float want_size;
        kiv_color want_color;
    } cases[] = {{0, 0, 16, slot(ctx, 5)},
                 {-1, 0x00123456u, 16, slot(ctx, 5)},
                 {20, KIV_COLOR_TOKEN(17), 20, slot(ctx, 17)},
                 {12, 0xFF00FF00u, 12, 0xFF00FF00u}};
    for (const Case& c : cases) {
        ui.frame([&] { kiv_icon(ctx, "\xEE\x80\x80", c.size, c.color); });
        const kiv_item* it = last(ctx);
        EXPECT_EQ(it->font, KIV_FONT_ICON);
        EXPECT_FLOAT_EQ(it->font_size, c.want_size);
        EXPECT_EQ(it->text_color, c.want_color);
        EXPECT_FLOAT_EQ(it->line_height, 1);
        EXPECT_EQ(it->align_self, KIV_ALIGN_CENTER);
    }
}

TEST(Icon, CrossfadeShowsBothWhileSwitching) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const char* icon = "\xEE\x80\x80";
    // Captures icon by reference, so assigning to it below switches the icon from the next frame
    // on while the id 77 stays the same.
    auto body = [&] { kiv_icon_crossfade(ctx, 77, icon, 16, 0xFFFFFFFFu); };
    ui.frames(3, body);
    EXPECT_EQ(text_of(last(ctx)), icon) << "the first icon shows at once";
    // Compared exactly: the first icon must not fade in.
    EXPECT_EQ(last(ctx)->opacity, 1.0f);

    icon = "\xEE\x80\x81";
    ui.frame(body);
    auto all = items(ctx);
    // While switching, the call pushes three items: the stack, the old icon, the new icon. The
    // stack is therefore third from the end.
    const kiv_item* stack = all[all.size() - 3];
    EXPECT_EQ(stack->dir, KIV_STACK);
    EXPECT_FLOAT_EQ(stack->width.value, 16);
    auto kids = children(ctx, stack);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(text_of(kids[0]), "\xEE\x80\x80");
    EXPECT_EQ(text_of(kids[1]), "\xEE\x80\x81");
    // One frame into the switch the old icon still dominates, and the new one is still growing
    // towards full size.
    EXPECT_GT(kids[0]->opacity, kids[1]->opacity);
    EXPECT_LT(kids[1]->scale, 1.0f);

    ui.frames(60, body);
    EXPECT_EQ(text_of(last(ctx)), "\xEE\x80\x81");
    EXPECT_EQ(last(ctx)->parent, 0) << "settled: the stack is gone";

    // Icons equal in their first seven bytes count as the same icon.
    icon = "1234567A";
    // Lets the switch to this icon settle first, so that a stack seen after the next change could
    // only come from that change.
    ui.frames(60, body);
    icon = "1234567B";
    ui.frame(body);
    // The two strings differ in their eighth byte only. No crossfade starts, yet the new text is
    // what gets drawn.
    EXPECT_EQ(text_of(last(ctx)), "1234567B");
    EXPECT_EQ(last(ctx)->parent, 0);
}

// ---- Key caps -------------------------------------------------------------------------

TEST(Kbd, OneCapPerWord) {
    // Runs of spaces separate words, and leading or trailing spaces add no cap. Text of spaces
    // alone, or none, still leaves an empty row.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    struct Case {
        const char* text;
        std::vector<std::string> caps;
    } cases[] = {{"Ctrl   Shift  K", {"Ctrl", "Shift", "K"}}, {"  Esc ", {"Esc"}}, {"    ", {}}, {"", {}}};
    for (const Case& c : cases) {
        const kiv_item* row = nullptr;
        ui.frame([&] {
            kiv_kbd(ctx, c.text);
            row = nullptr;
        });
        // The caps and words have other parents, so the row is the KIV_ROW item directly under the
        // root, whose index is 0.
        for (const kiv_item* it : items(ctx))
            if (it->parent == 0 && it->dir == KIV_ROW) row = it;
        ASSERT_NE(row, nullptr);
        // Left to right is set on the row itself, so the keys keep their written order.
        EXPECT_EQ(row->text_direction, KIV_DIRECTION_LTR);
        EXPECT_FLOAT_EQ(row->gap, 3);
        auto caps = children(ctx, row);
        // An assertion, not an expectation, because the loop below indexes c.caps with the same
        // counter.
        ASSERT_EQ(caps.size(), c.caps.size()) << c.text;
        for (size_t i = 0; i < caps.size(); i++) {
            EXPECT_FLOAT_EQ(caps[i]->height.value, 20);
            // Height and minimum width are equal, so a one-letter cap such as "K" is never
            // narrower than it is high.
            EXPECT_FLOAT_EQ(caps[i]->min_width, 20);
            EXPECT_FLOAT_EQ(caps[i]->pad_left, 5);
            EXPECT_EQ(caps[i]->bg_color, slot(ctx, KIV_PAL_SURFACE));
            // 0.5775 is the control border ramp at 0.35: 0.35 + 0.65 * 0.35. The ramp itself is
            // checked in BorderAndStrokeRamps.
            EXPECT_EQ(caps[i]->border_color, kiv_color_mix(slot(ctx, 8), slot(ctx, 10), 0.5775f));
            auto word = children(ctx, caps[i]);
            ASSERT_EQ(word.size(), 1u);
            EXPECT_EQ(text_of(word[0]), c.caps[i]);
            EXPECT_EQ(word[0]->font, KIV_FONT_MEDIUM);
            EXPECT_FLOAT_EQ(word[0]->font_size, ctx->theme.live.metrics.text_xs);
        }
    }
}

// ---- Link -----------------------------------------------------------------------------

TEST(Link, UnderlinesOnHoverAndClicks) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ctx->layout.text_fns = &layouttest::kFakeText; // the link needs a size to be hovered
    int clicks = 0;
    // Adds up the return value over all frames, so the final count of 1 also shows that hovering
    // and pressing report nothing.
    auto body = [&] { clicks += kiv_link(ctx, "Docs##help"); };
    ui.frames(2, body);
    // The id is hashed from the whole label, "##help" included, while only "Docs" is shown. Two
    // links with the same visible text can thus be told apart.
    uint32_t id = kiv_id_hash(ctx, "Docs##help") ^ 0x11ac0009u;
    const kiv_item* it = kivtest::item_with_id(ctx, id);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(text_of(it), "Docs");
    EXPECT_TRUE(it->flags & KIV_ITEM_HIT);
    EXPECT_TRUE(it->flags & KIV_ITEM_DRAW_LATE);
    EXPECT_FLOAT_EQ(((const kiv_underline*)it->draw_data)->amount, 0);
    // The underline amount is stored only once there is something to animate; until then the link
    // draws with 0.
    EXPECT_EQ(kiv_state_find(ctx, id, sizeof(float), 0), nullptr) << "idle links keep no state";

    kiv_vec2 c = kivtest::centre_of(ctx, id);
    ui.move(c.x, c.y);
    ui.frames(30, body);
    // Looked up again, since the earlier pointer belongs to a frame that has been replaced.
    it = kivtest::item_with_id(ctx, id);
    EXPECT_FLOAT_EQ(((const kiv_underline*)it->draw_data)->amount, 1);
    EXPECT_EQ(kiv_ctx_cursor(ctx), KIV_CURSOR_HAND);
    EXPECT_EQ(kiv_last_item_id(ctx), id);
    // Press and release fall in separate frames, as they would with a real mouse.
    ui.press();
    ui.frame(body);
    ui.release();
    ui.frame(body);
    EXPECT_EQ(clicks, 1);
}

// Reached with Tab, a link shows the focus ring around its text, as a button does.
TEST(Link, KeyboardFocusDrawsTheFocusRing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ctx->layout.text_fns = &layouttest::kFakeText;
    auto body = [&] { kiv_link(ctx, "Docs"); };
    const uint32_t id = kiv_id_hash(ctx, "Docs") ^ 0x11ac0009u;
    // Counts the boxes drawn around the link in the ring colour. Alpha is left out of the
    // comparison, as it may vary, but must be above zero. The box must reach past the text on all
    // four sides, which rules out one that merely fills the link's own rectangle.
    const auto rings = [&](const kiv_draw_data* dd) {
        const kiv_rect r = kiv_state_rect(ctx, id);
        const kiv_color ring = slot(ctx, KIV_PAL_FOCUS_RING) & 0x00FFFFFFu;
        int32_t n = 0;
        for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == KIV_VERTEX_MODE_BOX && (q.border & 0x00FFFFFFu) == ring && (q.border >> 24) > 0 &&
                q.x < r.x && q.y < r.y && q.x + q.w > r.x + r.w && q.y + q.h > r.y + r.h)
                n++;
        return n;
    };
    ui.frames(2, body);
    // The control: without keyboard focus no such box exists, so the one found after Tab is the
    // ring.
    EXPECT_EQ(rings(ui.frame(body)), 0);
    ui.key(KIV_KEY_TAB);
    ui.frames(20, body);
    EXPECT_EQ(kiv_focus_id(ctx), id);
    EXPECT_EQ(rings(ui.frame(body)), 1);
}

TEST(Link, ColourFollowsTheAccent) {
    // Accent 0 means no accent hue: the link uses the plain foreground, and the accent colour
    // falls back to secondary text. With accent 3 the link takes the strong accent, not the plain
    // one that kiv_accent_color returns.
    for (int accent : {0, 3}) {
        kiv_ctx_options o{};
        o.accent = accent;
        Ui ui(&o);
        kiv_ctx* ctx = ui.ctx();
        ui.frame([&] { kiv_link(ctx, "More"); });
        EXPECT_EQ(last(ctx)->text_color, slot(ctx, accent ? KIV_PAL_ACCENT_STRONG : KIV_PAL_FOREGROUND));
        EXPECT_EQ(kiv_accent_color(ctx), slot(ctx, accent ? KIV_PAL_ACCENT : KIV_PAL_TEXT_SECONDARY));
    }
}

// ---- Control colours ------------------------------------------------------------------

TEST(ControlColours, BorderAndStrokeRamps) {
    // Both ramps clamp the amount to 0..1, so -1 equals 0 and 3 equals 1. The border mixes by 0.35
    // + 0.65 * amount, which gives 0.675 at 0.5 and the strong colour at 1. The stroke starts at
    // strong and moves half as far as the amount towards muted: 0.25 at 0.5, 0.5 at 1.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_color border = slot(ctx, 8), strong = slot(ctx, 10), muted = slot(ctx, 7);
    struct Case {
        float amount;
        kiv_color border, stroke;
    } cases[] = {
        {-1, kiv_color_mix(border, strong, 0.35f), strong},
        {0, kiv_color_mix(border, strong, 0.35f), strong},
        {0.5f, kiv_color_mix(border, strong, 0.675f), kiv_color_mix(strong, muted, 0.25f)},
        {1, strong, kiv_color_mix(strong, muted, 0.5f)},
        {3, strong, kiv_color_mix(strong, muted, 0.5f)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kiv_control_border_color(ctx, c.amount), c.border) << c.amount;
        EXPECT_EQ(kiv_control_stroke_color(ctx, c.amount), c.stroke) << c.amount;
    }
}

} // namespace
