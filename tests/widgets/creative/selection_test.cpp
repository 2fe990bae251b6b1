// The selection ring (its geometry, colours and name tag in both directions, nothing
// when no widget came first) and the selection bar (counts from flags, formats, the
// clear button and Esc, actions and their tones, placement, the inert fade-out).
#include "support/render.h"
#include "support/ui.h"
#include "widgets/creative/kiv_creative.h"

#include <math.h>

#include <functional>
#include <string>

using kivtest::Ui;

namespace {

// Runs the selection ring and the selection bar in small pages and reads back the drawn quads, the
// laid out items and the bar's return value. The ring tests place a box at a known spot and let a
// callback add the ring right after it, since the ring takes its place from the widget before it.
// The bar tests share host-owned flags with the bar: the bar counts them, shows or fades by that
// count and zeroes them when cleared. Ids are rebuilt with the same scopes the bar uses, so those
// helpers must match its nesting.
constexpr float kTargetX = 40.0f, kTargetY = 60.0f, kTargetW = 120.0f, kTargetH = 80.0f;

// A page with one fixed box at (40, 60), 120 x 80, corner radius 10, and what follows it.
struct RingHost {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Given to the target, not to the page; the name tag picks its side from it.
    uint8_t direction = KIV_DIRECTION_INHERIT;
    // Accent 0 is the neutral one and 1 the violet one, as the colour cases use them. The theme is
    // the light one.
    explicit RingHost(int32_t accent = 0) {
        kiv_ctx_set_display(ctx, 400, 300, 1.0f);
        kiv_theme_init(ctx, 0, accent);
    }
    // Returns the draw data of the last of three frames. The callback runs straight after the
    // target is made, so a ring opened first in it surrounds the target.
    const kiv_draw_data* frame(const std::function<void()>& after) {
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 3; i++)
            dd = ui.frame([&] {
                // The padding alone puts the target at (kTargetX, kTargetY), which the expected
                // rectangles start from.
                kiv_kit_box_open(ctx, 0, {.pad = {.top = kTargetY, .left = kTargetX}});
                const int32_t target = kiv_kit_box(ctx, kiv_id_hash(ctx, "target"),
                                                   {.width = kiv_fixed(kTargetW), .height = kiv_fixed(kTargetH),
                                                    .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED), .radius = 10.0f});
                // Has to be set before the callback runs, because the ring is built there, in the
                // same frame.
                kiv_item_at(ctx, target)->text_direction = direction;
                after();
                kiv_item_parent_pop(ctx);
            });
        return dd;
    }
};

TEST(SelectionRing, HaloAndRingAroundTheTargetWithItsRadius) {
    RingHost h;
    // Colours are packed as alpha, blue, green, red from the top byte down, so this is red E0,
    // green 30, blue 20.
    const kiv_color red = 0xFF2030E0u;
    const auto quads = kivtest::drawn_quads(h.frame([&] { kiv_selection_ring(h.ctx, red, nullptr); }));
    // The halo reaches 5 px beyond the target on each side, and its radius grows by as much: 10 +
    // 5 = 15. Its 3.5 and the ring's 1.5 add up to that 5.
    const kivtest::DrawnQuad* halo = kivtest::box_at(quads, kTargetX - 5, kTargetY - 5, kTargetW + 10, kTargetH + 10);
    ASSERT_NE(halo, nullptr);
    EXPECT_FLOAT_EQ(halo->radii[0], 15.0f);
    EXPECT_FLOAT_EQ(halo->param, 3.5f);
    // The halo is the ring's colour at 18 percent alpha: 255 x 0.18 = 45.9, rounded to 46.
    EXPECT_EQ(halo->border >> 24, (uint32_t)(0xFF * 0.18f + 0.5f));
    const kivtest::DrawnQuad* ring = kivtest::box_at(quads, kTargetX - 1.5f, kTargetY - 1.5f, kTargetW + 3, kTargetH + 3);
    ASSERT_NE(ring, nullptr);
    EXPECT_FLOAT_EQ(ring->radii[0], 11.5f);
    EXPECT_FLOAT_EQ(ring->param, 1.5f);
    EXPECT_EQ(ring->border, red);

    // A radius of its own replaces the target's.
    kiv_selection_ring_options o{};
    // The 1.5 px outset is still added to a radius given by the caller: 4 + 1.5 = 5.5.
    o.radius = 4.0f;
    const auto own = kivtest::drawn_quads(h.frame([&] { kiv_selection_ring(h.ctx, red, &o); }));
    ring = kivtest::box_at(own, kTargetX - 1.5f, kTargetY - 1.5f, kTargetW + 3, kTargetH + 3);
    ASSERT_NE(ring, nullptr);
    EXPECT_FLOAT_EQ(ring->radii[0], 5.5f);
}

TEST(SelectionRing, ColoursAndNothingFirstInAFrame) {
    struct Case {
        const char* name;
        int32_t accent;
        // 0 leaves the choice to the theme; a token names a palette slot and is resolved to that
        // slot's colour.
        kiv_color color;
        int32_t slot; // the palette slot the ring takes
    } cases[] = {
        {"neutral accent: the foreground", 0, 0, KIV_PAL_FOREGROUND},
        {"violet accent: the accent", 1, 0, KIV_PAL_ACCENT},
        {"a token: its slot", 1, KIV_COLOR_TOKEN(KIV_PAL_DANGER), KIV_PAL_DANGER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingHost h(c.accent);
        const auto quads = kivtest::drawn_quads(h.frame([&] { kiv_selection_ring(h.ctx, c.color, nullptr); }));
        const kivtest::DrawnQuad* ring =
            kivtest::box_at(quads, kTargetX - 1.5f, kTargetY - 1.5f, kTargetW + 3, kTargetH + 3);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->border, kiv_palette_get(h.ctx, c.slot));
    }
    // First in the frame: the only item before it is the frame's root.
    Ui ui;
    kiv_ctx_set_display(ui.ctx(), 400, 300, 1.0f);
    const kiv_draw_data* dd = ui.frame([&] { kiv_selection_ring(ui.ctx(), 0xFF0000FFu, nullptr); });
    EXPECT_TRUE(kivtest::boxes_with_color(kivtest::drawn_quads(dd), 0xFF0000FFu).empty());
    // The halo has a fainter colour than the one searched for above, so this looks for a box of
    // any colour.
    EXPECT_TRUE(kivtest::find_quads(kivtest::drawn_quads(dd), {.mode = KIV_VERTEX_MODE_BOX}).empty());
}

TEST(SelectionRing, NameTagFlushWithTheRingInBothDirections) {
    const kiv_color blue = 0xFFE06020u;
    kiv_selection_ring_options o{};
    o.name = "Pick";
    for (uint8_t direction : {(uint8_t)KIV_DIRECTION_LTR, (uint8_t)KIV_DIRECTION_RTL}) {
        SCOPED_TRACE(direction);
        RingHost h;
        h.direction = direction;
        const auto quads = kivtest::drawn_quads(h.frame([&] { kiv_selection_ring(h.ctx, blue, &o); }));
        // The ring carries the colour in its border, so matching the fill colour leaves the tag
        // alone.
        const auto tags = kivtest::find_quads(quads, {.mode = KIV_VERTEX_MODE_BOX, .match_color = true, .color = blue});
        ASSERT_EQ(tags.size(), 1u);
        const kivtest::DrawnQuad& tag = tags[0];
        const float size = kiv_text_scaled(h.ctx, kiv_kit_metrics(h.ctx).text_xs);
        // The tag is as wide as its text, rounded up to whole pixels, plus 6 px on each side.
        const float width = ceilf(kiv_text_measure(h.ctx, KIV_FONT_MEDIUM, size, "Pick", -1, 0)) + 12.0f;
        EXPECT_NEAR(tag.w, width, 0.01f);
        EXPECT_NEAR(tag.h, 18.0f, 0.01f);
        // The tag stands on the ring's top edge: 60 - 1.5 - 18 = 40.5.
        EXPECT_NEAR(tag.y, kTargetY - 1.5f - 18.0f, 0.01f);
        // The tag ends flush with the ring on the trailing side, at 40 + 120 + 1.5 = 161.5 from
        // left to right and at 38.5 from right to left. Its bottom corner on that side is square
        // where it meets the ring, and the other one keeps its 6 px radius.
        if (direction == KIV_DIRECTION_LTR) {
            EXPECT_NEAR(tag.x + tag.w, kTargetX + kTargetW + 1.5f, 0.01f);
            EXPECT_FLOAT_EQ(tag.radii[2], 0.0f);
            EXPECT_FLOAT_EQ(tag.radii[3], 6.0f);
        } else {
            EXPECT_NEAR(tag.x, kTargetX - 1.5f, 0.01f);
            EXPECT_FLOAT_EQ(tag.radii[2], 6.0f);
            EXPECT_FLOAT_EQ(tag.radii[3], 0.0f);
        }
        // The tag's text reads on the ring colour.
        const kivtest::DrawnQuad text = kivtest::glyph_bounds(quads, kiv_color_readable_on(0x20, 0x60, 0xE0));
        EXPECT_GT(text.w, 0.0f);
        // The text starts 6 px in; the check allows a pixel for the shape of the first glyph.
        EXPECT_GE(text.x, tag.x + 5.0f);
    }
}

// A bar under a button "Anchor", with host-owned flags and three actions.
struct BarHost {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Lives in the host and is written by the bar, so tests read it to see whether a clear took
    // place.
    uint8_t flags[3] = {1, 0, 1};
    kiv_selection_bar_options o{};
    kiv_action_item actions[3] = {{nullptr, "Download", 0}, {nullptr, "Share", KIV_TONE_INFO}, {nullptr, "Delete", KIV_TONE_DANGER}};
    // The latest frame's answer: an action's index from 0, -2 when the selection was cleared, -1
    // for nothing.
    int32_t result = -1;
    bool field = false;
    char text[16] = "";
    // Points the options at this object's own flags, so a host must not be copied. The 30 frames
    // bring the bar fully in before a test looks for its items.
    BarHost() {
        kiv_ctx_set_display(ctx, 600, 400, 1.0f);
        o.flags = flags;
        o.item_count = 3;
        frames(30);
    }
    std::function<void()> body() {
        return [this] {
            kiv_box_options page = kivtest::page_box(20, 10);
            page.align = KIV_ALIGN_CENTER;
            kiv_column_begin(ctx, &page);
            // The field comes before the button, so that the button stays the last widget before
            // the bar and remains its anchor.
            if (field) kiv_text_field(ctx, kiv_id_hash(ctx, "Name"), text, sizeof text, nullptr, 0, 0, nullptr);
            kiv_button(ctx, "Anchor", nullptr);
            result = kiv_selection_bar(ctx, "bar", 0, actions, 3, &o);
            kiv_item_parent_pop(ctx);
        };
    }
    void frames(int n) { ui.frames(n, body()); }
    uint32_t id() { return kiv_id_hash(ctx, "bar"); }
    // Ends each text with a bar character, so a search for "2 selected|" also proves that nothing
    // follows the words.
    std::string texts() {
        std::string out;
        for (const kiv_item* it : kivtest::items(ctx))
            if (!kivtest::text_of(it).empty()) out += kivtest::text_of(it) + "|";
        return out;
    }
    // Clicks the item with this id and returns the bar's results of the three frames.
    int32_t click(uint32_t item) {
        const kiv_vec2 c = kivtest::centre_of(ctx, item);
        int32_t seen = -1;
        ui.move(c.x, c.y);
        for (int step = 0; step < 3; step++) {
            if (step == 1) ui.press();
            if (step == 2) ui.release();
            ui.frame(body());
            if (result != -1) seen = result;
        }
        return seen;
    }
    uint32_t scoped(const char* text) {
        kiv_id_push(ctx, "bar");
        const uint32_t id = kiv_id_hash(ctx, text);
        kiv_id_pop(ctx);
        return id;
    }
    // An action's id is nested twice, by the bar and then by its index, and hashed from its label.
    // The pushes must keep that order and both need their pop.
    uint32_t action(int32_t i) {
        kiv_id_push(ctx, "bar");
        kiv_id_push_int(ctx, i);
        const uint32_t id = kiv_id_hash(ctx, actions[i].label);
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
        return id;
    }
    int32_t escape() {
        ui.key(KIV_KEY_ESCAPE);
        ui.frame(body());
        return result;
    }
};

TEST(SelectionBar, CountsFlagsAndClearsThem) {
    BarHost b;
    EXPECT_NE(b.texts().find("2 selected|"), std::string::npos) << b.texts();
    EXPECT_EQ(b.click(b.scoped(kiv_subid_selection_bar_clear)), -2);
    EXPECT_EQ(b.flags[0] + b.flags[1] + b.flags[2], 0);
    // A byte other than 1 still counts one item.
    b.flags[1] = 255;
    b.frames(20);
    EXPECT_NE(b.texts().find("1 selected|"), std::string::npos) << b.texts();
    // No flags to count: nothing at all.
    b.o.item_count = 0;
    // The bar leaves by fading, so its item is gone only after enough frames.
    b.frames(40);
    EXPECT_EQ(kivtest::item_with_id(b.ctx, b.id()), nullptr);
    EXPECT_EQ(b.result, -1);
}

TEST(SelectionBar, CountFormatsKeptOrRefused) {
    // A format is used only when it takes the one integer count. The others ask printf for
    // something else: "%s" would read the count as a pointer, "%n" would write through it, and "%d
    // of %d" wants a second value. They fall back to the default text.
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"%d images", "2 images|"},
        {"%s", "2 selected|"},
        {"%n", "2 selected|"},
        {"%d of %d", "2 selected|"},
        {"%.1f", "2 selected|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        BarHost b;
        b.o.count_format = c.format;
        b.frames(2);
        EXPECT_NE(b.texts().find(c.text), std::string::npos) << b.texts();
    }
}

TEST(SelectionBar, ActionsReportTheirIndexInTheirTone) {
    BarHost b;
    EXPECT_EQ(b.click(b.action(1)), 1);
    // The second click finds the bar still open, since running an action leaves the flags as they
    // were.
    EXPECT_EQ(b.click(b.action(2)), 2);
    const kiv_item* share = kivtest::item_with_id(b.ctx, b.action(1));
    ASSERT_NE(share, nullptr);
    bool toned = false;
    for (const kiv_item* c : kivtest::children(b.ctx, share))
        if (kivtest::text_of(c) == "Share") toned = c->text_color == kiv_theme_tone_color(b.ctx, KIV_TONE_INFO);
    EXPECT_TRUE(toned);
    const kiv_item* download = kivtest::item_with_id(b.ctx, b.action(0));
    for (const kiv_item* c : kivtest::children(b.ctx, download)) {
        if (kivtest::text_of(c) == "Download") {
            // An action with tone 0 takes the secondary text colour.
            EXPECT_EQ(c->text_color, kiv_palette_get(b.ctx, KIV_PAL_TEXT_SECONDARY));
        }
    }
    // The bar hangs 8 px under its anchor, centred on it.
    const kiv_rect anchor = kiv_state_rect(b.ctx, kiv_id_hash(b.ctx, "Anchor"));
    const kiv_item* bar = kivtest::item_with_id(b.ctx, b.id());
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->y, anchor.y + anchor.h + 8.0f, 0.5f);
    EXPECT_NEAR(bar->x + bar->w * 0.5f, anchor.x + anchor.w * 0.5f, 0.5f);
}

TEST(SelectionBar, EscapeClearsUnlessRefusedOrAFieldHasTheKeys) {
    {
        BarHost b;
        EXPECT_EQ(b.escape(), -2);
        EXPECT_EQ(b.flags[0] + b.flags[2], 0);
    }
    {
        BarHost b;
        // The option turns off only the key; the selection stays, and so both flags are still set.
        b.o.no_escape = 1;
        EXPECT_EQ(b.escape(), -1);
        EXPECT_EQ(b.flags[0] + b.flags[2], 2);
    }
    {
        BarHost b;
        b.field = true;
        // Adding the field moves everything below it, so the page is laid out again before the
        // click looks up the field's centre.
        b.frames(3);
        b.ui.click_through(kiv_id_hash(b.ctx, "Name"), b.body());
        // Without the focus in the field, Esc would clear the bar and the checks below would test
        // the wrong thing.
        ASSERT_EQ(kiv_focus_id(b.ctx), kiv_id_hash(b.ctx, "Name"));
        EXPECT_EQ(b.escape(), -1);
        EXPECT_EQ(b.flags[0] + b.flags[2], 2);
    }
}

TEST(SelectionBar, FadingOutKeepsTheOldCountAndIgnoresClicks) {
    BarHost b;
    const uint32_t share = b.action(1);
    // Taken while the bar is fully shown, so that the later press lands where the action was.
    const kiv_vec2 at = kivtest::centre_of(b.ctx, share);
    // The host empties the selection itself, without the clear button, which starts the fade in
    // the next frame.
    b.flags[0] = b.flags[2] = 0;
    b.ui.move(at.x, at.y);
    b.ui.frame(b.body());
    // The live count is already 0, but the text keeps the last count above zero, so "0 selected"
    // does not flash up during the fade.
    EXPECT_NE(b.texts().find("2 selected|"), std::string::npos) << b.texts();
    b.ui.press();
    b.ui.frame(b.body());
    b.ui.release();
    b.ui.frame(b.body());
    // The press and release fall on Share while it is still fading, and the release must not
    // report its index, 1.
    EXPECT_EQ(b.result, -1);
    b.frames(60);
    EXPECT_EQ(kivtest::item_with_id(b.ctx, b.id()), nullptr);
}

} // namespace
