// The control tile: toggling by click and key, "##" ids, the minimum heights of both
// layouts, the detail line, a null value, the colour scheme by colour, theme and
// accent, and the focus ring standing in for the sheen.
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <functional>
#include <string>
#include <vector>

using kivtest::Ui;

namespace control_tile_test {

// Keeps one tile's inputs and results between frames. A test changes `label`, `value` or
// `options`, and the next frame() builds the page from them again. `toggled` holds the return
// value of the latest frame, so a result must be read before another frame runs; it is -1 until
// the first one.
struct TileWindow {
    Ui ui;
    // Declared after `ui`, because members are initialised in declaration order and this one calls
    // into it.
    kiv_ctx* ctx = ui.ctx();
    std::string label = "Wi-Fi";
    uint8_t value = 0;
    bool null_value = false;
    kiv_control_tile_options options{};
    int toggled = -1;

    explicit TileWindow(const kiv_ctx_options* o = nullptr) : ui(o) { kiv_ctx_set_display(ctx, 400.0f, 300.0f, 1.0f); }
    // Hashes the whole label, including anything after "##", so it follows a change of `label` at
    // once.
    uint32_t id() { return kiv_id_hash(ctx, label.c_str()); }
    const kiv_draw_data* frame() {
        return ui.frame([&] {
            kiv_box_options page{};
            page.pad = 20.0f;
            kiv_column_begin(ctx, &page);
            toggled = kiv_control_tile(ctx, label.c_str(), null_value ? nullptr : &value, &options);
            kiv_item_parent_pop(ctx);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // Move, press and release each get a frame of their own. The result joins the press frame and
    // the release frame, since each frame overwrites `toggled`; the move frame's result is
    // dropped.
    bool click() {
        const kiv_vec2 c = kivtest::centre_of(ctx, id());
        ui.move(c.x, c.y);
        frame();
        ui.press();
        frame();
        bool any = toggled != 0;
        ui.release();
        frame();
        return any || toggled != 0;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        // Text in the icon font is skipped, which leaves the label and the status line to compare
        // as plain strings.
        for (const kiv_item* it : kivtest::items(ctx))
            if ((it->flags & KIV_ITEM_TEXT) && it->font != KIV_FONT_ICON) out.push_back(kivtest::text_of(it));
        return out;
    }
};

TEST(ControlTile, TogglesOnEveryClickAndKey) {
    TileWindow w;
    w.frames(2);
    EXPECT_TRUE(w.click());
    EXPECT_EQ(w.value, 1);
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"Wi-Fi", "On"}));
    EXPECT_TRUE(w.click());
    EXPECT_EQ(w.value, 0);
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"Wi-Fi", "Off"}));
    EXPECT_EQ(w.ctx->cursor, KIV_CURSOR_HAND);
    // Space under the focus toggles once, in its frame.
    w.ui.move(390.0f, 290.0f);
    // The tile spans x 20 to 380, so the pointer at 390, 290 is off it and the key can act through
    // the focus alone, which the clicks above left on the tile.
    w.frame();
    w.ui.key(KIV_KEY_SPACE);
    w.frame();
    EXPECT_EQ(w.toggled, 1);
    EXPECT_EQ(w.value, 1);
    // A frame without input reports 0 again: the toggle is an event of one frame, while `value`
    // keeps the state.
    w.frame();
    EXPECT_EQ(w.toggled, 0);
}

TEST(ControlTile, HidesWhatFollowsHashHashButHashesAll) {
    TileWindow w;
    w.label = "Bluetooth##radio";
    w.frames(2);
    EXPECT_NE(kivtest::item_with_id(w.ctx, kiv_id_hash(w.ctx, "Bluetooth##radio")), nullptr);
    // The visible part alone finds no item, so tiles showing the same text can be told apart by
    // their suffix.
    EXPECT_EQ(kivtest::item_with_id(w.ctx, kiv_id_hash(w.ctx, "Bluetooth")), nullptr);
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"Bluetooth", "Off"}));
}

TEST(ControlTile, WideAndNarrowLayoutsKeepTheirMinimumHeights) {
    struct Case {
        uint8_t wide;
        float height;
        int32_t dir;
    };
    const Case cases[] = {{1, 64.0f, KIV_ROW}, {0, 112.0f, KIV_COLUMN}};
    for (const Case& c : cases) {
        TileWindow w;
        w.options.wide = c.wide;
        w.frames(2);
        const kiv_item* tile = kivtest::item_with_id(w.ctx, w.id());
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->dir, c.dir);
        EXPECT_FLOAT_EQ(tile->h, c.height);
        // The 400 px display less 20 px of page padding on either side leaves 360.
        EXPECT_FLOAT_EQ(tile->w, 360.0f); // fit fills the width
    }
}

TEST(ControlTile, TheDetailReplacesOnAndOff) {
    TileWindow w;
    w.options.detail = "Home network";
    w.frames(2);
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"Wi-Fi", "Home network"}));
    w.click();
    EXPECT_EQ(w.value, 1);
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"Wi-Fi", "Home network"}));
}

TEST(ControlTile, ANullValueIsInertAndOff) {
    TileWindow w;
    w.null_value = true;
    w.frames(2);
    // False means that neither the press frame nor the release frame reported a toggle.
    EXPECT_FALSE(w.click());
    EXPECT_EQ(w.texts(), (std::vector<std::string>{"Wi-Fi", "Off"}));
}

TEST(ControlTile, TheColourSchemeFollowsColourThemeAndAccent) {
    // The expected colours are functions because palette slots are read from a context, and each
    // case creates its own with its theme and accent.
    struct Case {
        const char* name;
        int dark;
        int accent;
        kiv_color color;
        std::function<kiv_color(kiv_ctx*)> fill;    // the tile when on
        std::function<kiv_color(kiv_ctx*)> on_text; // the label when on
        bool sheen;
    };
    auto slot = [](int32_t n) { return [n](kiv_ctx* c) { return kivtest::slot(c, n); }; };
    auto white = [](kiv_ctx*) { return (kiv_color)0xFFFFFFFFu; };
    // A colour set in the options wins over the accent: the "colour" row has accent 2 and still
    // expects 0xFF2080E0 with white text.
    const Case cases[] = {
        {"accent", 1, 2, 0, slot(KIV_PAL_ACCENT), slot(KIV_PAL_ACCENT_FOREGROUND), true},
        {"neutral light", 0, 0, 0, slot(KIV_PAL_PRIMARY), slot(KIV_PAL_PRIMARY_FOREGROUND), true},
        {"neutral dark", 1, 0, 0,
         [](kiv_ctx* c) {
             return kiv_color_mix(kivtest::slot(c, KIV_PAL_SURFACE), kivtest::slot(c, KIV_PAL_FOREGROUND), 0.15f);
         },
         slot(KIV_PAL_FOREGROUND), false},
        {"colour", 0, 2, 0xFF2080E0u, [](kiv_ctx*) { return (kiv_color)0xFF2080E0u; }, white, true},
        {"token", 1, 0, KIV_COLOR_TOKEN(KIV_PAL_SUCCESS), slot(KIV_PAL_SUCCESS), white, true},
    };
    for (const Case& c : cases) {
        kiv_ctx_options o{};
        o.dark = c.dark;
        o.accent = c.accent;
        TileWindow w(&o);
        w.options.color = c.color;
        // Switched on directly instead of by a click, so neither hover nor focus can alter the
        // fill or the draw callback.
        w.value = 1;
        w.frames(2);
        const kiv_item* tile = kivtest::item_with_id(w.ctx, w.id());
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->bg_color, c.fill(w.ctx)) << c.name;
        EXPECT_EQ(tile->draw == kiv_item_sheen_draw, c.sheen) << c.name;
        for (const kiv_item* it : kivtest::items(w.ctx))
            if (kivtest::text_of(it) == "Wi-Fi") {
                EXPECT_EQ(it->text_color, c.on_text(w.ctx)) << c.name;
            }
    }
}

TEST(ControlTile, TheFocusRingTakesThePlaceOfTheSheen) {
    TileWindow w;
    w.value = 1;
    w.frames(2);
    const kiv_item* tile = kivtest::item_with_id(w.ctx, w.id());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->draw, kiv_item_sheen_draw);
    // The tile is the one widget on the page, so Tab brings the focus to it.
    w.ui.key(KIV_KEY_TAB);
    w.frames(2);
    // Looked up again because the frames in between have rebuilt the page.
    tile = kivtest::item_with_id(w.ctx, w.id());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->draw, kiv_item_focus_ring_draw);
}

} // namespace control_tile_test
