// The launcher dock: the fitting of tile size, gap and magnification to the window
// from the last frame's counts, the magnification's cosine rule, separators, badges,
// tile colours, clicks and keys, and the calls made outside a dock or left open.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/shell/internal.h"

#include <math.h>

#include <functional>
#include <string>
#include <vector>

using kivtest::Ui;

namespace launcher_dock_test {

constexpr const char* kGlyph = "\xEE\x81\xB6";

// Mirrors the dock's own derivation of tile ids; tile() and the id lookups depend on the two
// agreeing. The index counts the tiles of this dock in the order of their calls.
uint32_t tile_id(uint32_t dock, int32_t i) {
    return kivtest::index_id_oracle(dock ^ 0x811c90c9u ^ 0x811C9DC5u, i);
}

// A window with one dock of `tiles` tiles and `separators` separators after the first
// tile; the results of the tile calls of the last frame.
struct DockWindow {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t tiles = 10, separators = 0;
    kiv_launcher_dock_options options{};
    // May be shorter than the number of tiles; those past its end are built with null options.
    std::vector<kiv_launcher_item_options> items;
    std::vector<int> clicked;
    uint32_t dock = 0;

    explicit DockWindow(float width, const kiv_ctx_options* o = nullptr) : ui(o) {
        kiv_ctx_set_display(ctx, width, 400.0f, 1.0f);
        // Hashed with no id scope open, as the dock's name is in build(), so both give the same
        // id.
        dock = kiv_id_hash(ctx, "dock");
    }
    void build() {
        // Starts from zeros in each build, so clicked describes the last frame only and an earlier
        // click does not linger.
        clicked.assign((size_t)tiles, 0);
        kiv_item_spacer(ctx, 200.0f); // room above the dock for the magnified tiles
        kiv_launcher_dock_begin(ctx, "dock", &options);
        for (int32_t i = 0; i < tiles; i++) {
            // Separators are placed just before tile 1, so a window with a single tile gets none
            // whatever `separators` says.
            if (i == 1)
                for (int32_t s = 0; s < separators; s++) kiv_launcher_dock_separator(ctx);
            const kiv_launcher_item_options* o = (size_t)i < items.size() ? &items[(size_t)i] : nullptr;
            clicked[(size_t)i] = kiv_launcher_dock_item(ctx, kGlyph, i == 0 ? "Mail" : nullptr, o);
        }
        kiv_launcher_dock_end(ctx);
    }
    const kiv_draw_data* frame() {
        return ui.frame([&] { build(); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    kiv_rect tile(int32_t i) { return kiv_state_rect(ctx, tile_id(dock, i)); }
    // Moves the pointer to the middle of tile i as the last frame laid it out.
    void point_at(int32_t i) {
        // Magnification shifts and widens the tiles, so the target is read from the last layout at
        // the moment of the call.
        const kiv_rect r = tile(i);
        ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    }
};

TEST(LauncherDock, FitsTilesToTheWindowFromTheLastFrameCounts) {
    struct Case {
        float window;
        float size;  // tile size after the fitting
        float gap;
        bool magnifies;
    };
    // The 48 is taken off the window for the dock's own space, and ten tiles have nine gaps. For
    // 500 that is (500 - 48 - 72) / 10 = 38, which is at least 36 and keeps the gap of 8. For 200
    // even the small gap leaves (200 - 48 - 36) / 10 = 11.6, so the lower bound of 24 applies.
    const Case cases[] = {
        {600.0f, 46.0f, 8.0f, true},  // (600 - 48 - 72) / 10 = 48: keeps 46
        {500.0f, 38.0f, 8.0f, false}, // 38: shrinks and stops magnifying
        {420.0f, 33.0f, 4.0f, false}, // 30 < 36: gap 4, (372 - 36) / 10 = 33.6
        {200.0f, 24.0f, 4.0f, false}, // never below 24
    };
    for (const Case& c : cases) {
        DockWindow w(c.window);
        w.frame();
        // The first frame knows no counts: the tiles start at their own size.
        EXPECT_FLOAT_EQ(w.tile(0).w, 46.0f) << c.window;
        w.frame();
        EXPECT_FLOAT_EQ(w.tile(0).w, c.size) << c.window;
        EXPECT_FLOAT_EQ(w.tile(1).x - (w.tile(0).x + w.tile(0).w), c.gap) << c.window;
        const kiv_rect dock = kiv_state_rect(w.ctx, w.dock);
        // The pill is 20 taller than its tiles, so 46 gives 66 and 24 gives 44.
        EXPECT_FLOAT_EQ(dock.h, c.size + 20.0f) << c.window;

        w.point_at(5);
        w.frames(60);
        // One comparison covers both outcomes: the tile must grow where magnification is on and
        // must stay within a pixel of its fitted size where it is off.
        EXPECT_EQ(w.tile(5).w > c.size + 1.0f, c.magnifies) << c.window;
    }
}

TEST(LauncherDock, SeparatorsCountInTheFitting) {
    // 10 tiles and 4 separators in 560: (560 - 48 - 4 - 8 x 13) / 10 = 40.4, floored to 40.
    DockWindow w(560.0f);
    // Ten tiles and four separators are 14 children with 13 gaps, and each separator is 1 wide.
    // Without counting them the result would be (560 - 48 - 72) / 10 = 44.
    w.separators = 4;
    // The first frame only records the counts; the second is the first one fitted with them.
    w.frames(2);
    EXPECT_FLOAT_EQ(w.tile(0).w, 40.0f);
}

TEST(LauncherDock, TilesFollowTheCosineRuleUnderThePointer) {
    DockWindow w(1000.0f);
    w.tiles = 7;
    w.frames(2);
    // Taken before anything grows. Tile 3 is the middle of seven, so the row widens evenly around
    // it and its centre stays under the pointer.
    const float px = w.tile(3).x + w.tile(3).w * 0.5f;
    w.point_at(3);
    // A growing tile moves its neighbours' centres, which changes their own target sizes, so the
    // row needs many frames to come to rest.
    w.frames(240);
    // The middle tile under the pointer (e = 0) reaches the full 1.55.
    EXPECT_NEAR(w.tile(3).w, 46.0f * 1.55f, 0.05f);
    for (int32_t i = 0; i < 7; i++) {
        const kiv_rect r = w.tile(i);
        // The distance from the pointer to the tile's magnified centre, in units of 2.4 tiles or
        // 110.4 pixels. At e = 0.5 the cosine is 0 and the factor is 1.275; at e = 1 it has come
        // down to 1, so the rule meets the flat part without a step.
        const float e = (px - (r.x + r.w * 0.5f)) / (2.4f * 46.0f);
        const float rule = fabsf(e) < 1.0f ? 1.0f + 0.55f * (0.5f + 0.5f * cosf(3.14159265f * e)) : 1.0f;
        EXPECT_NEAR(r.w / 46.0f, rule, 0.003f) << "tile " << i << " e " << e;
    }
    // At rest the tiles ask for frames only while the pointer is over the dock.
    w.ui.move(w.tile(3).x, 390.0f);
    w.frames(240);
    EXPECT_FLOAT_EQ(w.tile(3).w, 46.0f);
    w.frame();
    EXPECT_EQ(w.ctx->want_frame, 0);
}

TEST(LauncherDock, TheActiveZoneReachesAboveThePill) {
    struct Case {
        float dy; // pointer above the dock's top edge
        bool active;
    };
    // (1.55 - 1) x 46 + 16 = 41.3 pixels above the pill still count.
    const Case cases[] = {{-10.0f, true}, {41.0f, true}, {42.0f, false}};
    for (const Case& c : cases) {
        DockWindow w(1000.0f);
        w.tiles = 3;
        w.frames(2);
        const kiv_rect dock = kiv_state_rect(w.ctx, w.dock);
        const kiv_rect middle = w.tile(1);
        w.ui.move(middle.x + middle.w * 0.5f, dock.y - c.dy);
        w.frames(30);
        EXPECT_EQ(w.tile(1).w > 47.0f, c.active) << c.dy;
    }
}

TEST(LauncherDock, KeepsItsCountsAndSizesItsSeparators) {
    DockWindow w(800.0f);
    w.tiles = 3;
    w.separators = 2;
    w.frame();
    // The counts live in a state block of 8 bytes under an id derived from the dock's. They are
    // there after a single frame, ready for the fitting of the next one.
    const auto* counts = (const kiv_launcher_dock_counts*)kivtest::state_block(w.ctx, w.dock ^ 0xd0c5u, 8);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->items, 3);
    EXPECT_EQ(counts->separators, 2);

    std::vector<float> heights;
    w.ui.frame([&] {
        w.build();
        // Called after build() has ended its dock, so this separator stands on its own.
        kiv_launcher_dock_separator(w.ctx);
    });
    // Separators carry no id here and are recognised by their fixed width of 1.
    for (const kiv_item* it : kivtest::items(w.ctx))
        if (it->width.mode == KIV_SIZE_FIXED && it->width.value == 1.0f) heights.push_back(it->height.value);
    // Inside the dock a separator is 0.7 of the tile size, 32.2 for tiles of 46; the one outside
    // has no tile size to follow and gets 30.
    EXPECT_EQ(heights, (std::vector<float>{0.7f * 46.0f, 0.7f * 46.0f, 30.0f}));
}

TEST(LauncherDock, BadgesShowTheCountOrNinetyNinePlus) {
    struct Case {
        int32_t badge;
        const char* text; // "" for no badge
    };
    const Case cases[] = {{0, ""}, {7, "7"}, {99, "99"}, {100, "99+"}, {250, "99+"}};
    for (const Case& c : cases) {
        DockWindow w(800.0f);
        w.tiles = 1;
        w.items.assign(1, kiv_launcher_item_options{});
        w.items[0].badge = c.badge;
        w.frame();
        const kiv_draw_data* dd = w.frame();
        const auto quads = kivtest::drawn_quads(dd);
        const auto badges = kivtest::boxes_with_color(quads, kivtest::slot(w.ctx, KIV_PAL_DANGER));
        if (!c.text[0]) {
            EXPECT_TRUE(badges.empty()) << c.badge;
            continue;
        }
        ASSERT_EQ(badges.size(), 1u) << c.badge;
        // The text's width plus 10, but at least 18, so that a short count does not make a badge
        // narrower than it is high.
        const float bw = fmaxf(18.0f, kiv_text_measure_medium(w.ctx, 11.0f, c.text, -1, 0) + 10.0f);
        const kiv_rect t = w.tile(0);
        EXPECT_NEAR(badges[0].w, bw, 0.01f) << c.badge;
        EXPECT_NEAR(badges[0].h, 18.0f, 0.01f) << c.badge;
        // Both branches place 0.6 of the badge over the tile, as 10.8 is 0.6 x 18. A badge of 18
        // therefore sticks out 7.2 past the tile's right edge.
        EXPECT_NEAR(badges[0].x, t.x + t.w - (bw <= 18.0f ? 10.8f : 0.6f * bw), 0.01f) << c.badge;
        EXPECT_NEAR(badges[0].y, t.y - 5.0f, 0.01f) << c.badge;
    }
}

TEST(LauncherDock, TileColoursFollowTheOptionOrTheTheme) {
    struct Case {
        int dark;
        kiv_color color;
        // A function because theme colours can be looked up only once the case's own window
        // exists.
        std::function<kiv_color(kiv_ctx*)> fill;
    };
    // A plain colour is used as given and a palette token is resolved by the theme. Colour 0 means
    // the default: the raised surface with a tenth of foreground mixed in when dark, the muted
    // surface when light.
    const Case cases[] = {
        {1, 0xFF3366CCu, [](kiv_ctx*) { return 0xFF3366CCu; }},
        {0, KIV_COLOR_TOKEN(KIV_PAL_SUCCESS), [](kiv_ctx* c) { return kivtest::slot(c, KIV_PAL_SUCCESS); }},
        {1, 0, [](kiv_ctx* c) {
             return kiv_color_mix(kivtest::slot(c, KIV_PAL_SURFACE_RAISED), kivtest::slot(c, KIV_PAL_FOREGROUND), 0.1f);
         }},
        {0, 0, [](kiv_ctx* c) { return kivtest::slot(c, KIV_PAL_SURFACE_MUTED); }},
    };
    for (const Case& c : cases) {
        kiv_ctx_options o{};
        o.dark = c.dark;
        DockWindow w(800.0f, &o);
        w.tiles = 1;
        w.items.assign(1, kiv_launcher_item_options{});
        w.items[0].color = c.color;
        w.frame();
        const auto quads = kivtest::drawn_quads(w.frame());
        const kiv_rect t = w.tile(0);
        const kivtest::DrawnQuad* fill = kivtest::box_at(quads, t.x, t.y, t.w, t.h);
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->color, c.fill(w.ctx)) << c.dark << " " << std::hex << c.color;
        EXPECT_NEAR(fill->radii[0], 0.26f * t.w, 0.01f);
    }
}

TEST(LauncherDock, ClicksEnterAndSpaceReportTheirTile) {
    DockWindow w(800.0f);
    w.tiles = 3;
    w.frames(2);
    w.point_at(1);
    w.frame();
    EXPECT_EQ(w.ctx->cursor, KIV_CURSOR_HAND);
    w.ui.press();
    w.frame();
    w.ui.release();
    w.frame();
    // The click is reported in the frame of the release, the last one built.
    EXPECT_EQ(w.clicked, (std::vector<int>{0, 1, 0}));

    // The click focused the middle tile: Tab moves on to the last, and Enter and Space
    // activate it.
    w.ui.move(10.0f, 10.0f);
    w.frame();
    w.ui.key(KIV_KEY_TAB);
    w.frame();
    for (int32_t key : {KIV_KEY_ENTER, KIV_KEY_SPACE}) {
        w.ui.key(key);
        w.frame();
        // Tile 2 must answer in the very frame of each key, since clicked holds nothing from the
        // frame before.
        EXPECT_EQ(w.clicked, (std::vector<int>{0, 0, 1})) << key;
    }
}

TEST(LauncherDock, ShowsItsTooltipWhileHovered) {
    DockWindow w(800.0f);
    w.tiles = 2;
    w.frames(2);
    // Tile 0 is the one tile that build() gives a name, so it is the one with a tooltip to show.
    w.point_at(0);
    w.frames(50);
    EXPECT_EQ(kivtest::tooltip_text(w.ctx), "Mail");
}

TEST(LauncherDock, CallsOutsideADockAndADockLeftOpen) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t depth = -1, items_before = -1, items_after = -1;
    // Starts at -1 so that the 0 checked below can only come from the call.
    int clicked = -1;
    ui.frame([&] {
        depth = kiv_kit_parent_depth(ctx);
        items_before = kiv_kit_item_count(ctx);
        clicked = kiv_launcher_dock_item(ctx, kGlyph, "Mail", nullptr);
        items_after = kiv_kit_item_count(ctx);
        kiv_launcher_dock_end(ctx);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth);
    });
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(items_after, items_before);

    // A dock begun and never ended is forgotten when the next frame begins.
    ui.frame([&] { kiv_launcher_dock_begin(ctx, "open", nullptr); });
    ui.frame([&] {
        items_before = kiv_kit_item_count(ctx);
        clicked = kiv_launcher_dock_item(ctx, kGlyph, nullptr, nullptr);
        items_after = kiv_kit_item_count(ctx);
    });
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(items_after, items_before);
}

TEST(LauncherDock, NestedDocksRestoreTheOuterOne) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const uint32_t outer = kiv_id_hash(ctx, "outer");
    ui.frame([&] {
        kiv_launcher_dock_begin(ctx, "outer", nullptr);
        kiv_launcher_dock_item(ctx, kGlyph, nullptr, nullptr);
        kiv_launcher_dock_begin(ctx, "inner", nullptr);
        kiv_launcher_dock_item(ctx, kGlyph, nullptr, nullptr);
        kiv_launcher_dock_end(ctx);
        kiv_launcher_dock_item(ctx, kGlyph, nullptr, nullptr);
        kiv_launcher_dock_end(ctx);
    });
    // The inner dock's tile must not use up an index of the outer one: the tile added after the
    // inner dock has ended is the outer's second, index 1, and the outer count ends at 2, not 3.
    EXPECT_NE(kivtest::item_with_id(ctx, tile_id(outer, 1)), nullptr);
    const auto* counts = (const kiv_launcher_dock_counts*)kivtest::state_block(ctx, outer ^ 0xd0c5u, 8);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->items, 2);
}

} // namespace launcher_dock_test
