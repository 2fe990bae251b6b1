// The loader: item sizes and the default colour, the dots', bars' and grid's geometry
// at the clock of the frame, frames asked with animations off, and the empty styles.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

namespace {

using kivtest::Ui;

constexpr kiv_color kLoaderInk = 0xC0CC6633u; // alpha 192, so the alpha rules show

// The loader's item (the last one pushed by the call) and its draw record.
struct LoaderBuilt {
    const kiv_item* item = nullptr;
    const kiv_loader_data* data = nullptr;
    std::vector<kivtest::DrawnQuad> quads; // in the ink's colour, any alpha
};

// Runs one frame holding just the loader and gathers what the tests compare. The item's index is
// taken inside the build, but the item is read after the frame, when its size and draw record are
// filled in. The returned pointers lead into the context, and the tests read them before they
// build another frame.
LoaderBuilt build_loader(Ui& ui, const kiv_loader_options* o, float dt = 1.0f / 60.0f) {
    kiv_ctx* ctx = ui.ctx();
    int32_t index = -1;
    const kiv_draw_data* dd = ui.frame(
        [&] {
            kiv_loader(ctx, o);
            index = kiv_kit_item_count(ctx) - 1;
        },
        dt);
    LoaderBuilt b;
    b.item = kiv_item_at(ctx, index);
    // The cast relies on the item being the loader's; the size test confirms that through its draw
    // callback.
    b.data = b.item ? (const kiv_loader_data*)b.item->draw_data : nullptr;
    // Alpha is left out of the match because dots and grid cells change theirs with the clock.
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
        if ((q.color & 0x00FFFFFFu) == (kLoaderInk & 0x00FFFFFFu) && q.mode == 1) b.quads.push_back(q);
    return b;
}

Ui& loader_sized(Ui& ui) {
    kiv_ctx_set_display(ui.ctx(), 400, 300, 1.0f);
    return ui;
}

TEST(Loader, SizesAndDefaultColour) {
    struct Case {
        bool null_options;
        int32_t style;
        float size;
        float w, h;
    };
    // Dots take half their width as height, 40 by 20, and the other styles are square. A negative
    // or NaN size falls back to 24. Null options act as style 0 at 24, and the unknown style 5
    // still gets its full square.
    const Case cases[] = {
        {true, 0, 0, 24, 12},
        {false, KIV_LOADER_DOTS, 40, 40, 20},
        {false, KIV_LOADER_BARS, 48, 48, 48},
        {false, KIV_LOADER_PULSE, -3, 24, 24},
        {false, KIV_LOADER_ORBIT, NAN, 24, 24},
        {false, KIV_LOADER_GRID, 30, 30, 30},
        {false, 5, 30, 30, 30},
    };
    for (const Case& c : cases) {
        Ui ui;
        loader_sized(ui);
        // The colour stays 0, which makes the loader take the palette's secondary text colour.
        kiv_loader_options o{};
        o.style = c.style;
        o.size = c.size;
        const LoaderBuilt b = build_loader(ui, c.null_options ? nullptr : &o);
        ASSERT_NE(b.data, nullptr);
        EXPECT_EQ(b.item->draw, kiv_loader_draw);
        EXPECT_FLOAT_EQ(b.item->w, c.w) << c.style << " " << c.size;
        EXPECT_FLOAT_EQ(b.item->h, c.h) << c.style << " " << c.size;
        EXPECT_EQ(b.data->color, kiv_palette_get(ui.ctx(), KIV_PAL_TEXT_SECONDARY));
        EXPECT_EQ(b.data->style, c.style);
    }
}

TEST(Loader, ClockWrapsAtAThousandSeconds) {
    Ui ui;
    loader_sized(ui);
    // 40 steps of 30 s bring the clock to 1200 s; the loader's own frame adds 1/60 s, so the
    // record should carry about 200.017.
    for (int i = 0; i < 40; i++) ui.frame(30.0f);
    const LoaderBuilt b = build_loader(ui, nullptr);
    const double clock = kiv_ctx_time(ui.ctx());
    // Makes sure the clock really passed the wrap, without which the next check would hold for an
    // unwrapped time as well.
    ASSERT_GT(clock, 1000.0);
    EXPECT_NEAR(b.data->t, fmod(clock, 1000.0), 1e-3);
}

// Expected shapes worked out from the clock the draw record carries.
TEST(Loader, GeometryAtTheFramesClock) {
    // Three steps put the waves at three different phases. The expected shapes use the time in the
    // draw record, so they don't depend on how the clock got there.
    for (float dt : {0.1f, 0.37f, 0.9f}) {
        SCOPED_TRACE(dt);
        const double two_pi = 6.283185307179586;
        {
            Ui ui;
            loader_sized(ui);
            kiv_loader_options o{KIV_LOADER_DOTS, 40.0f, kLoaderInk};
            const LoaderBuilt b = build_loader(ui, &o, dt);
            ASSERT_EQ(b.quads.size(), 3u);
            const float cx = b.item->x + 20.0f, cy = b.item->y + 10.0f, d = 40.0f;
            const double w = two_pi * b.data->t;
            for (int i = 0; i < 3; i++) {
                // Just the upper half of the sine lifts a dot; during the lower half it rests.
                // Each dot trails the one before by 0.7 rad. At rest the centre is 4 px below the
                // middle with an alpha of floor(192 * 0.45) = 86; at the top it is 6.4 px higher
                // with the full 192.
                const double hop = fmax(0.0, sin(1.2 * w - 0.7 * i));
                const kivtest::DrawnQuad& q = b.quads[(size_t)i];
                EXPECT_NEAR(q.w, 0.2f * d, 1e-3);
                EXPECT_NEAR(q.radii[0], 0.1f * d, 1e-3);
                EXPECT_NEAR(q.x + q.w / 2, cx + 0.3 * d * (i - 1), 1e-3);
                EXPECT_NEAR(q.y + q.h / 2, cy + 0.1 * d - 0.16 * d * hop, 1e-3);
                EXPECT_NEAR((double)(q.color >> 24), floor(192.0 * (0.45 + 0.55 * hop)), 1.0);
            }
        }
        {
            Ui ui;
            loader_sized(ui);
            kiv_loader_options o{KIV_LOADER_BARS, 48.0f, kLoaderInk};
            const LoaderBuilt b = build_loader(ui, &o, dt);
            ASSERT_EQ(b.quads.size(), 4u);
            // 0.12 and 0.1 of the size of 48. Four bars and three gaps span 4 * 5.76 + 3 * 4.8 =
            // 37.44 px, centred in the item.
            const float f = 5.76f, g = 4.8f;
            const float cx = b.item->x + 24.0f, cy = b.item->y + 24.0f;
            const double w = two_pi * b.data->t;
            for (int i = 0; i < 4; i++) {
                // The height swings between 0.32 * 48 = 15.36 and 0.82 * 48 = 39.36 px. The bars
                // stay centred on cy, so they grow up and down alike, and their colour doesn't
                // change.
                const double h = ((0.5 * sin(1.1 * w - 0.9 * i) + 0.5) * 0.5 + 0.32) * 48.0;
                const kivtest::DrawnQuad& q = b.quads[(size_t)i];
                EXPECT_NEAR(q.x, cx - (4 * f + 3 * g) / 2 + i * (f + g), 1e-3);
                EXPECT_NEAR(q.w, f, 1e-3);
                EXPECT_NEAR(q.h, h, 1e-3);
                EXPECT_NEAR(q.y + q.h / 2, cy, 1e-3);
                EXPECT_NEAR(q.radii[2], f / 2, 1e-3);
                EXPECT_EQ(q.color, kLoaderInk);
            }
        }
        {
            Ui ui;
            loader_sized(ui);
            kiv_loader_options o{KIV_LOADER_GRID, 48.0f, kLoaderInk};
            const LoaderBuilt b = build_loader(ui, &o, dt);
            ASSERT_EQ(b.quads.size(), 9u);
            // A cell is 0.24 and a gap 0.1 of the size, so the block is 3 * 11.52 + 2 * 4.8 =
            // 44.16 px and leaves 1.92 px on each side.
            const float c = 11.52f, g = 4.8f, block = 3 * c + 2 * g;
            const float left = b.item->x + 24.0f - block / 2, top = b.item->y + 24.0f - block / 2;
            const double w = two_pi * b.data->t;
            for (int i = 0; i < 3; i++) {
                for (int j = 0; j < 3; j++) {
                    // The phase depends on i + j, so cells on the same diagonal pulse together and
                    // the wave runs from the top left to the bottom right.
                    const double wave = 0.5 * sin(w - 0.55 * (i + j)) + 0.5;
                    // A cell shrinks to 0.55 of its full side about its own centre, so the centres
                    // checked below stay fixed while size, corner radius and alpha follow the
                    // wave.
                    const double side = (0.55 + 0.45 * wave) * c;
                    // Cells are drawn row by row, so the one in row i and column j is number i * 3
                    // + j.
                    const kivtest::DrawnQuad& q = b.quads[(size_t)(i * 3 + j)];
                    EXPECT_NEAR(q.x + q.w / 2, left + j * (c + g) + c / 2, 1e-3);
                    EXPECT_NEAR(q.y + q.h / 2, top + i * (c + g) + c / 2, 1e-3);
                    EXPECT_NEAR(q.w, side, 1e-3);
                    EXPECT_NEAR(q.radii[1], 0.25 * side, 1e-3);
                    EXPECT_NEAR((double)(q.color >> 24), floor(192.0 * (0.3 + 0.7 * wave)), 1.0);
                }
            }
        }
    }
}

TEST(Loader, AsksForFramesWithAnimationsOff) {
    Ui ui;
    loader_sized(ui);
    kiv_ctx* ctx = ui.ctx();
    for (int i = 0; i < 3; i++) ui.frame();
    kiv_anim_set_off(ctx, 1);
    // A frame without a loader must ask for nothing, which shows that the requests below come from
    // the loader.
    ui.frame();
    EXPECT_FALSE(kiv_ctx_wants_frame(ctx));
    // Style 5 draws nothing but is included: it asks for frames like the others.
    for (int32_t style = 0; style <= 5; style++) {
        kiv_loader_options o{style, 24.0f, kLoaderInk};
        const float first = build_loader(ui, &o, 0.25f).data->t;
        EXPECT_TRUE(kiv_ctx_wants_frame(ctx)) << style;
        const float second = build_loader(ui, &o, 0.25f).data->t;
        // The loader's time moves on by the full frame step although animations are off.
        EXPECT_NEAR(second - first, 0.25f, 1e-4) << style;
    }
}

TEST(Loader, OtherStylesDrawNothing) {
    for (int32_t style : {5, 9, -1}) {
        Ui ui;
        loader_sized(ui);
        kiv_loader_options o{style, 30.0f, kLoaderInk};
        const LoaderBuilt b = build_loader(ui, &o);
        EXPECT_TRUE(b.quads.empty()) << style;
        // An unknown style still takes up its place in the layout, so what surrounds it doesn't
        // move.
        EXPECT_FLOAT_EQ(b.item->w, 30.0f);
    }
}

} // namespace
