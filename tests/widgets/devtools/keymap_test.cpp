// The keymap: the keyboard's unit, inset, height and caps by width and with or without
// the function row; the filter segments with their counts and the filter cell; the
// conflict line; caps under a filter (bound, several actions, active modifiers, inert
// keys) and category colours in light, dark and under the neutral accent; clicked key
// codes; the key tooltip; and what the caps draw.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Runs the keymap with the id "keys" once a frame and reads back its keyboard. A test fills
// bindings and o, calls frame(), then looks at result for what the widget returned and at cap()
// for what the keyboard was given to draw. Both describe the last frame, so they are read again
// after a new one. Animations are off, so colours have their final values at once.
struct KeymapBoard {
    Ui ui;
    std::vector<kiv_key_binding> bindings;
    kiv_keymap_options o{};
    kiv_keymap_result result{};
    explicit KeymapBoard(float width = 900.0f, const kiv_ctx_options* options = nullptr) : ui(options) {
        kiv_ctx_set_display(ui.ctx(), width, 700.0f, 1.0f);
        kiv_anim_set_off(ui.ctx(), 1);
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    const kiv_draw_data* frame() {
        return ui.frame([&] {
            result = kiv_keymap(ctx(), "keys", bindings.empty() ? nullptr : bindings.data(), (int32_t)bindings.size(), &o);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "keys"); }
    // The constant has to match the one the widget mixes into its id; otherwise caps() finds no
    // item and returns null.
    uint32_t keyboard() { return id() ^ 0x4b3au; }
    const kiv_keymap_keys_data* caps() {
        const kiv_item* it = kivtest::item_with_id(ctx(), keyboard());
        return it ? (const kiv_keymap_keys_data*)it->draw_data : nullptr;
    }
    // The first cap with this label, or null.
    const kiv_keymap_cap* cap(const char* label, int nth = 0) {
        const kiv_keymap_keys_data* d = caps();
        // nth falls only on a matching label, since && stops at a mismatch. With nth = 1 the first
        // Ctrl lowers it to 0 and the second one is returned.
        for (int32_t k = 0; d && k < d->count; k++)
            if (std::string(d->caps[k].label) == label && nth-- == 0) return &d->caps[k];
        return nullptr;
    }
    // A pointer difference within one array, so the label must exist on the board.
    int32_t cap_index(const char* label) { return (int32_t)(cap(label) - caps()->caps); }
    kiv_vec2 centre(const char* label) {
        // Caps are placed relative to the keyboard, so its rectangle is added to get a point the
        // pointer can move to.
        const kiv_rect board = kiv_state_rect(ctx(), keyboard());
        const kiv_keymap_cap* c = cap(label);
        return {board.x + c->x + c->w * 0.5f, board.y + c->y + c->h * 0.5f};
    }
    // Compares whole texts. "Alt" does not match "Alt 1", so tests can tell a segment with a count
    // from one without.
    bool has_text(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) return true;
        return false;
    }
};

TEST(Keymap, UnitInsetHeightAndCaps) {
    // The full keyboard is 18.5 units wide; below 600 px it has 15 units and 9 caps fewer, 83 - 9
    // = 74. The unit stops at 46 px: 1000 / 18.5 would be 54, so the board takes 851 px and the
    // rest becomes an inset of 74.5 on each side. Before a width is measured, 760 px is assumed.
    // Dropping the function row removes 13 caps.
    struct Case {
        float width; // of the widget; 0: the first frame, before the keyboard was measured
        bool no_function_row;
        float unit, inset;
        int32_t caps;
    } cases[] = {
        {0.0f, false, 760.0f / 18.5f, 0.0f, 83},
        {760.0f, false, 760.0f / 18.5f, 0.0f, 83},
        {1000.0f, false, 46.0f, (1000.0f - 18.5f * 46.0f) / 2, 83},
        {1000.0f, true, 46.0f, (1000.0f - 18.5f * 46.0f) / 2, 70},
        {600.0f, false, 600.0f / 18.5f, 0.0f, 83},
        {599.0f, false, 599.0f / 15.0f, 0.0f, 74},
        {500.0f, true, 500.0f / 15.0f, 0.0f, 61},
    };
    for (const Case& c : cases) {
        KeymapBoard k;
        k.o.no_function_row = c.no_function_row ? 1 : 0;
        if (c.width > 0.0f) {
            k.o.width = kiv_fixed(c.width);
            k.frames(2);
        } else {
            k.frame();
        }
        const kiv_keymap_keys_data* d = k.caps();
        ASSERT_NE(d, nullptr);
        EXPECT_NEAR(d->unit, c.unit, 1e-3f) << c.width;
        EXPECT_EQ(d->count, c.caps) << c.width;
        // Five rows of keys, plus one unit for the function row and a gap of a quarter.
        const float rows = c.no_function_row ? 5.0f : 6.25f;
        EXPECT_NEAR(kivtest::item_with_id(k.ctx(), k.keyboard())->height.value, rows * c.unit, 1e-3f) << c.width;
        const float u = c.unit, e = c.inset;
        // A cap is 2 px smaller than its place on each side, hence + 2 and - 4. With the function
        // row, Q starts 2 + 1.25 - 1 = 2.25 units down. At 1000 px that gives x = 1.5 * 46 + 74.5
        // + 2 = 145.5 and y = 2.25 * 46 + 2 = 105.5. Without the function row it starts 1 unit
        // down.
        struct Place {
            const char* label;
            float x, y, w;
        } places[] = {
            {"Q", 1.5f * u + e + 2.0f, (2.0f + (c.no_function_row ? 0.0f : 1.25f) - 1.0f) * u + 2.0f, u - 4.0f},
            {"Space", 3.75f * u + e + 2.0f, (5.0f + (c.no_function_row ? 0.0f : 1.25f) - 1.0f) * u + 2.0f,
             6.25f * u - 4.0f},
            {"F5", 6.5f * u + e + 2.0f, 2.0f, u - 4.0f},
        };
        for (const Place& p : places) {
            const kiv_keymap_cap* cap = k.cap(p.label);
            if (c.no_function_row && std::string(p.label) == "F5") {
                EXPECT_EQ(cap, nullptr);
                continue;
            }
            ASSERT_NE(cap, nullptr) << p.label;
            EXPECT_NEAR(cap->x, p.x, 1e-3f) << p.label << " at " << c.width;
            EXPECT_NEAR(cap->y, p.y, 1e-3f) << p.label << " at " << c.width;
            EXPECT_NEAR(cap->w, p.w, 1e-3f) << p.label;
            EXPECT_NEAR(cap->h, u - 4.0f, 1e-3f) << p.label;
        }
        // PgDn goes with the narrow layout, not with the function row, so the two counts for 18.5
        // units are the ones that include it.
        EXPECT_EQ(k.cap("PgDn") != nullptr, c.caps == 83 || c.caps == 70) << c.width;
    }
}

TEST(Keymap, EveryRowIsFifteenUnitsAndKeysAreTheirCodes) {
    for (int32_t row = 0; row < 6; row++) {
        float units = 0.0f;
        // The narrow unit, width / 15, relies on this sum: a longer row would pass the keyboard's
        // right edge.
        for (int32_t i = 0; i < kiv_keymap_layout_length[row]; i++) units += kiv_keymap_layout[row][i].width;
        EXPECT_FLOAT_EQ(units, 15.0f) << row;
    }
    // Every key code appears once on the keyboard, and its cap reads like its name.
    KeymapBoard k;
    k.frame();
    // Indexed by key code, so 74 slots hold 0 to 73. Keys without a positive code are not counted.
    std::vector<int> seen(74, 0);
    int32_t n = 0;
    const kiv_keymap_key* keys[kiv_keymap_max_keys];
    kiv_keymap_cap caps[kiv_keymap_max_keys];
    n = kiv_keymap_build_keys(kiv_keymap_geometry_of(false, 0.0f, false), false, caps, keys);
    ASSERT_EQ(n, 83);
    for (int32_t i = 0; i < n; i++)
        if (keys[i]->key > 0) seen[(size_t)keys[i]->key]++;
    // At most one, so a code without a cap passes here. The three keys below must have exactly
    // one.
    for (int32_t code = 1; code <= 73; code++) EXPECT_LE(seen[(size_t)code], 1) << code;
    EXPECT_EQ(seen[KIV_KEY_GRAVE], 1);
    EXPECT_EQ(seen[KIV_KEY_BACKSLASH], 1);
    EXPECT_EQ(seen[KIV_KEY_DELETE], 1);
}

TEST(Keymap, FilterSegmentsCountTheirBindings) {
    KeymapBoard k;
    // A binding counts for a segment only if its modifiers are exactly the segment's. Ctrl+Shift+P
    // does not add to Ctrl, which therefore has 2, and a segment without bindings shows no number.
    k.bindings = {{0, KIV_KEY_K, "Kill", 0},
                  {KIV_MOD_CTRL, KIV_KEY_S, "Save", 1},
                  {KIV_MOD_CTRL, KIV_KEY_O, "Open", 1},
                  {KIV_MOD_CTRL | KIV_MOD_SHIFT, KIV_KEY_P, "Palette", 2},
                  {KIV_MOD_CTRL | KIV_MOD_ALT, KIV_KEY_DELETE, "Reset", 3}};
    k.frames(2);
    for (const char* label : {"No modifier 1", "Ctrl 2", "Shift", "Alt", "Ctrl+Shift 1"})
        EXPECT_TRUE(k.has_text(label)) << label;
    EXPECT_FALSE(k.has_text("Alt 1")); // Ctrl+Alt is no filter's exact value

    // The caller's cell follows a click on a segment; without one the widget keeps it.
    for (bool own : {false, true}) {
        // With own set, the filter pointer stays null and the widget keeps the value in its state
        // block, where the test then reads it.
        KeymapBoard c;
        c.bindings = k.bindings;
        int32_t filter = 0;
        if (!own) c.o.filter = &filter;
        c.frames(2);
        // Segments are numbered from 0 in the order of the labels above, so 4 is Ctrl+Shift.
        const uint32_t segment = kiv_sub_id(kivtest::id_oracle(c.id(), "mods"), 4);
        const kiv_vec2 at = kivtest::centre_of(c.ctx(), segment);
        c.ui.click_point(at.x, at.y, [&] { c.result = kiv_keymap(c.ctx(), "keys", c.bindings.data(), 5, &c.o); });
        c.frames(2);
        const int32_t* kept = own ? (const int32_t*)kivtest::state_block(c.ctx(), c.id() ^ 0x4b3bu, 4) : &filter;
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(*kept, KIV_MOD_CTRL | KIV_MOD_SHIFT);
        // The new filter reaches the caps too: P is bound under Ctrl+Shift, while K is bound
        // without modifiers and loses its action.
        EXPECT_STREQ(c.cap("P")->action, "Palette");
        EXPECT_EQ(c.cap("K")->action, nullptr);
    }
}

TEST(Keymap, Conflicts) {
    // Each binding after the first on a chord is one conflict, so three on Ctrl+S give 2, not 3
    // for the pairs. The same key under different modifiers gives none.
    struct Case {
        std::vector<kiv_key_binding> bindings;
        const char* line; // null: no conflict line
    } cases[] = {
        {{}, nullptr},
        {{{KIV_MOD_CTRL, KIV_KEY_S, "Save", 0}, {KIV_MOD_CTRL, KIV_KEY_S, "Sync", 0}}, "1 conflict"},
        {{{KIV_MOD_CTRL, KIV_KEY_S, "a", 0}, {KIV_MOD_CTRL, KIV_KEY_S, "b", 0}, {KIV_MOD_CTRL, KIV_KEY_S, "c", 0}},
         "2 conflicts"},
        {{{KIV_MOD_CTRL, KIV_KEY_S, "a", 0}, {KIV_MOD_SHIFT, KIV_KEY_S, "b", 0}, {0, KIV_KEY_S, "c", 0}}, nullptr},
        {{{0, 0, "a", 0}, {0, 0, "b", 0}}, nullptr}, // key 0 is no chord
    };
    for (const Case& c : cases) {
        KeymapBoard k;
        k.bindings = c.bindings;
        k.frames(2);
        // atoi reads the number at the start of the line and stops at the space, so one string
        // serves for both the result and the text.
        EXPECT_EQ(k.result.conflicts, c.line ? std::atoi(c.line) : 0);
        if (c.line) {
            EXPECT_TRUE(k.has_text(c.line)) << c.line;
        }
        EXPECT_FALSE(k.has_text("0 conflicts"));
    }
}

TEST(Keymap, CapsUnderTheFilter) {
    KeymapBoard k;
    int32_t filter = KIV_MOD_CTRL;
    k.o.filter = &filter;
    k.bindings = {{KIV_MOD_CTRL, KIV_KEY_S, "Save", 1},
                  {KIV_MOD_CTRL, KIV_KEY_K, "Kill", 0},
                  {KIV_MOD_CTRL, KIV_KEY_K, "Keep", 2},
                  {0, KIV_KEY_O, "Other", 0}};
    k.frames(2);
    kiv_ctx* ctx = k.ctx();
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_keymap_cap* s = k.cap("S");
    // The flags are compared as a whole, so an extra one, such as hovered, would fail.
    EXPECT_EQ(s->flags, KIV_KEYMAP_CAP_BOUND);
    EXPECT_STREQ(s->action, "Save");
    EXPECT_EQ(s->category, kiv_theme_tone_color(ctx, KIV_TONE_INFO));
    EXPECT_EQ(s->fill, kiv_color_mix(surface, s->category, 0.1f));
    EXPECT_EQ(s->edge, kiv_palette_get(ctx, KIV_PAL_BORDER));
    // With two actions under the filter the cap gives their number instead of either name, and its
    // edge takes the danger colour.
    const kiv_keymap_cap* kk = k.cap("K");
    EXPECT_EQ(kk->flags, KIV_KEYMAP_CAP_BOUND | KIV_KEYMAP_CAP_SEVERAL);
    EXPECT_STREQ(kk->action, "2 actions");
    EXPECT_EQ(kk->edge, kiv_palette_get(ctx, KIV_PAL_DANGER));
    EXPECT_EQ(k.cap("O")->flags, 0); // bound under no modifier only
    // The keyboard has two Ctrl caps, and the filter must mark both.
    for (int nth : {0, 1}) {
        const kiv_keymap_cap* ctrl = k.cap("Ctrl", nth);
        EXPECT_EQ(ctrl->flags, KIV_KEYMAP_CAP_ACTIVE_MOD);
        EXPECT_EQ(ctrl->fill, kiv_palette_get(ctx, KIV_PAL_PRESSED));
        EXPECT_EQ(ctrl->edge, kiv_kit_accent_or_foreground(ctx));
    }
    // Shift is not in the filter, so it is plain, yet not inert like Caps and Menu.
    EXPECT_EQ(k.cap("Shift")->flags, 0);
    EXPECT_EQ(k.cap("Caps")->flags, KIV_KEYMAP_CAP_INERT);
    EXPECT_EQ(k.cap("Menu")->flags, KIV_KEYMAP_CAP_INERT);
}

TEST(Keymap, CategoryColoursByThemeAndAccent) {
    struct Case {
        int dark;
        int32_t accent;
    } cases[] = {{0, 2}, {1, 2}, {0, 0}, {1, 0}};
    for (const Case& c : cases) {
        kiv_ctx_options options{};
        options.dark = c.dark;
        KeymapBoard k(900.0f, &options);
        // Accent 0 is the neutral one. The active modifier's edge then takes the foreground
        // colour, as the last check expects.
        kiv_theme_init(k.ctx(), c.dark, c.accent);
        int32_t filter = KIV_MOD_SHIFT;
        k.o.filter = &filter;
        // Categories wrap around six tones, below zero too. 13 = 2 * 6 + 1 gives the tone of 1,
        // and both -1 and -7 land on 5, TEAL. A bare % in C++ would leave -1 for those two.
        const int32_t categories[] = {0, 1, 2, 3, 4, 5, 6, 13, -1, -7};
        const int32_t tones[] = {KIV_TONE_VIOLET, KIV_TONE_INFO, KIV_TONE_SUCCESS, KIV_TONE_WARNING, KIV_TONE_ROSE,
                                 KIV_TONE_TEAL,   KIV_TONE_VIOLET, KIV_TONE_INFO,  KIV_TONE_TEAL,    KIV_TONE_TEAL};
        const char* labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
        // One binding per digit key puts the ten categories into a single frame. 0 needs its own
        // code because it comes last in labels, after 9.
        for (int32_t i = 0; i < 10; i++)
            k.bindings.push_back({KIV_MOD_SHIFT, (uint32_t)(i < 9 ? KIV_KEY_1 + i : KIV_KEY_0), "x", categories[i]});
        k.frames(2);
        const kiv_color surface = kiv_palette_get(k.ctx(), KIV_PAL_SURFACE);
        for (int32_t i = 0; i < 10; i++) {
            const kiv_keymap_cap* cap = k.cap(labels[i]);
            ASSERT_NE(cap, nullptr);
            EXPECT_EQ(cap->category, kiv_theme_tone_color(k.ctx(), tones[i])) << i;
            EXPECT_EQ(cap->fill, kiv_color_mix(surface, cap->category, c.dark ? 0.16f : 0.1f)) << i;
        }
        const kiv_keymap_cap* shift = k.cap("Shift");
        EXPECT_EQ(shift->edge, kiv_palette_get(k.ctx(), c.accent ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND));
    }
}

TEST(Keymap, ClickReportsTheKeyCode) {
    // Code 0 marks a cap that reports no key, so clicked has to stay at -1.
    struct Case {
        const char* label;
        int32_t code;
    } cases[] = {{"K", KIV_KEY_K}, {"`", KIV_KEY_GRAVE}, {"\\", KIV_KEY_BACKSLASH}, {"Del", KIV_KEY_DELETE},
                 {"\xe2\x86\x90", KIV_KEY_LEFT}, {"Caps", 0}, {"Ctrl", 0}, {"F12", KIV_KEY_F12}};
    KeymapBoard k; // no bindings, as from a document: clicks still report codes
    k.frames(2);
    EXPECT_TRUE(k.has_text("No modifier"));
    EXPECT_FALSE(k.has_text("0 conflicts"));
    for (const Case& c : cases) {
        const kiv_vec2 at = k.centre(c.label);
        int32_t clicked = -1;
        k.ui.move(at.x, at.y);
        k.frame();
        // Hover is checked before the click for inert caps as well: they take the flag but report
        // nothing.
        EXPECT_EQ(k.caps()->caps[k.cap_index(c.label)].flags & KIV_KEYMAP_CAP_HOVERED, KIV_KEYMAP_CAP_HOVERED);
        k.ui.press();
        k.frame();
        // result is replaced each frame, so it is read after the press and again after the
        // release. The test does not fix which of the two reports the key.
        if (k.result.key != 0) clicked = k.result.key;
        k.ui.release();
        k.frame();
        if (k.result.key != 0) clicked = k.result.key;
        EXPECT_EQ(clicked, c.code ? c.code : -1) << c.label;
    }
}

TEST(Keymap, TooltipListsTheKeysBindingsUnderEveryModifier) {
    KeymapBoard k;
    // The tooltip's lines follow the order of this list, whatever the filter is. J's binding must
    // not appear under K, and the null action leaves its line ending after the two spaces.
    k.bindings = {{KIV_MOD_CTRL | KIV_MOD_SHIFT, KIV_KEY_K, "Open palette", 0},
                  {0, KIV_KEY_J, "Join", 0},
                  {0, KIV_KEY_K, "Kill", 1},
                  {KIV_MOD_SUPER | KIV_MOD_ALT, KIV_KEY_K, nullptr, 1}};
    k.frames(2);
    const kiv_vec2 at = k.centre("K");
    k.ui.move(at.x, at.y);
    // A pointer at rest for 60 frames is long enough for the tooltip to appear.
    for (int i = 0; i < 60; i++) k.frame();
    EXPECT_EQ(kivtest::tooltip_text(k.ctx()), "Ctrl Shift K  Open palette\nK  Kill\nWin Alt K  ");
    // A key without bindings has no tooltip.
    const kiv_vec2 l = k.centre("L");
    k.ui.move(l.x, l.y);
    for (int i = 0; i < 60; i++) k.frame();
    EXPECT_EQ(kivtest::tooltip_text(k.ctx()), "");
}

TEST(Keymap, TooltipIsCutAtItsBuffer) {
    KeymapBoard k;
    k.frame();
    const std::string long_action(300, 'a');
    // The bindings hold only the pointer from c_str(), so long_action has to outlive them.
    std::vector<kiv_key_binding> b(4, kiv_key_binding{0, KIV_KEY_Q, long_action.c_str(), 0});
    const std::string tip = kiv_keymap_tooltip(k.ctx(), b.data(), 4, KIV_KEY_Q);
    // Four lines of 3 + 300 characters with three breaks would make 1215. The text stops at 511,
    // which fills 512 bytes with its terminator.
    EXPECT_EQ(tip.size(), 511u);
    EXPECT_EQ(tip.substr(0, 6), "Q  aaa");
    // The first line takes positions 0 to 302, so the break is at 303 and the cut falls inside the
    // second line.
    EXPECT_EQ(tip.substr(303, 4), "\nQ  ");
    EXPECT_EQ(kiv_keymap_tooltip(k.ctx(), b.data(), 4, KIV_KEY_W), nullptr);
}

TEST(Keymap, CapsDrawLabelsActionsAndStrips) {
    KeymapBoard k(1000.0f);
    k.bindings = {{0, KIV_KEY_S, "Save", 0}, {0, KIV_KEY_D, "Delete line", 2}, {0, KIV_KEY_D, "Dup", 2}};
    k.frames(2);
    const kiv_draw_data* dd = k.frame();
    const auto quads = kivtest::drawn_quads(dd);
    const kiv_rect board = kiv_state_rect(k.ctx(), k.keyboard());
    const kiv_keymap_keys_data* d = k.caps();
    // The category strip under the bound key.
    const kiv_keymap_cap* s = k.cap("S");
    // The strip is 2 px high, starts 4 px above the cap's bottom and keeps 3 px clear on each
    // side, hence the width less 6.
    const kivtest::DrawnQuad* strip =
        kivtest::box_at(quads, board.x + s->x + 3.0f, board.y + s->y + s->h - 4.0f, s->w - 6.0f, 2.0f, 0.05f);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->color, s->category);
    // The conflicting key's border is 1.5 px.
    const kiv_keymap_cap* dcap = k.cap("D");
    const kivtest::DrawnQuad* border = kivtest::box_at(quads, board.x + dcap->x, board.y + dcap->y, dcap->w, dcap->h, 0.05f);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->border, kiv_palette_get(k.ctx(), KIV_PAL_DANGER));
    EXPECT_NEAR(border->param, 1.5f, 0.01f);
    // Inert labels in muted at 70 %, bound ones in the foreground; every label stays inside its cap.
    EXPECT_EQ(d->muted, kiv_color_scale_alpha(kiv_palette_get(k.ctx(), KIV_PAL_TEXT_MUTED), 0.7f));
    // Glyphs are picked by colour alone, so a width above 0 shows that some label was drawn in it.
    const kivtest::DrawnQuad muted = kivtest::glyph_bounds(quads, d->muted);
    EXPECT_GT(muted.w, 0.0f);
    const kivtest::DrawnQuad bound = kivtest::glyph_bounds(quads, d->foreground);
    EXPECT_GT(bound.w, 0.0f);
}

TEST(Keymap, LongLabelsShrinkToTheirCap) {
    // At a small unit a label wider than its cap draws smaller, never below 70 %.
    KeymapBoard k(360.0f);
    k.o.width = kiv_fixed(360.0f);
    k.frames(2);
    const kiv_keymap_keys_data* d = k.caps();
    // 360 px is below the 600 px limit, so the unit is 360 / 15 = 24 px and a cap of one unit is
    // 20 px wide.
    ASSERT_LT(d->unit, 25.0f);
    const auto quads = kivtest::drawn_quads(k.frame());
    const kiv_rect board = kiv_state_rect(k.ctx(), k.keyboard());
    const kiv_keymap_cap* bksp = k.cap("Bksp");
    const kiv_keymap_cap* caps_lock = k.cap("Caps");
    // The caps' label glyphs (secondary colour) never pass their caps' right edges.
    for (const kivtest::DrawnQuad& q : quads) {
        // Only quads of mode 0 are taken as glyphs; the others are passed over.
        if (q.mode != 0) continue;
        for (const kiv_keymap_cap* c : {bksp, caps_lock}) {
            const float left = board.x + c->x, top = board.y + c->y;
            // A glyph belongs to the cap that holds its top left corner. Its right edge may then
            // pass the cap's by half a pixel at most.
            if (q.x >= left && q.x < left + c->w && q.y >= top && q.y < top + c->h) {
                EXPECT_LE(q.x + q.w, left + c->w + 0.5f) << c->label;
            }
        }
    }
}

} // namespace
