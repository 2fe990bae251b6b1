// Spinners: sizes, widths and grid cells, the four plane colours, the stepped phase
// with its single wake-up, each dot-matrix picture at its still phase against levels
// computed independently from the formulas, grids that never write outside themselves,
// and the status spinner's timeline.
#include "support/ui.h"
#include "widgets/basic/internal.h"

#include <math.h>
#include <stdlib.h>

#include <vector>

using kivtest::Ui;
using kivtest::slot;

namespace {

struct Built {
    const kiv_item* item = nullptr;
    bool arc = false;
};

// The first spinner item the last frame built.
Built spinner_built(kiv_ctx* ctx) {
    for (const kiv_item* it : kivtest::items(ctx)) {
        if (it->draw == kiv_spinner_arc_draw) return {it, true};
        if (it->draw == kiv_spinner_grid_draw || (it->draw_data && it->draw == nullptr && it->w > 0)) return {it, false};
    }
    return {};
}

const kiv_spinner_frame& frame_of(const kiv_item* it) { return *(const kiv_spinner_frame*)it->draw_data; }

// The picture of a frame record on a grid of C x R cells.
struct Planes {
    int32_t C, R;
    std::vector<float> levels;
    kiv_spinner_grid grid;
    Planes(int32_t c, int32_t r, float phase) : C(c), R(r), levels((size_t)(4 * c * r), 0.0f) {
        const size_t n = (size_t)(c * r);
        grid = {c, r, phase, {&levels[0], &levels[n], &levels[2 * n], &levels[3 * n]}};
    }
    float at(int32_t plane, int32_t x, int32_t y) const { return grid.planes[plane][y * C + x]; }
};

TEST(Spinner, SizesWidthsCellsAndStyles) {
    struct Case {
        int32_t style;
        float size;
        float w, h;
        bool arc;
        float cell; // dot-matrix styles
    };
    const Case cases[] = {
        {KIV_SPINNER_DOT_MATRIX, 0.0f, 20, 20, false, 1},
        {KIV_SPINNER_DOT_MATRIX, -5.0f, 20, 20, false, 1},
        {KIV_SPINNER_DOT_MATRIX, NAN, 20, 20, false, 1},
        {KIV_SPINNER_DOT_MATRIX, INFINITY, 20, 20, false, 1},
        {KIV_SPINNER_ARC, 0.0f, 20, 20, true, 0},
        {15, 24.0f, 24, 24, true, 0},
        {-1, 24.0f, 24, 24, true, 0},
        {1000, 24.0f, 24, 24, true, 0},
        {KIV_SPINNER_TRANSFER, 20.0f, 31, 20, false, 1}, // roundf(31.25)
        {KIV_SPINNER_BOUNCE, 20.0f, 29, 20, false, 1},   // 28.57
        {KIV_SPINNER_SCAN, 20.0f, 18, 20, false, 1},     // 17.5 rounds away from zero
        {KIV_SPINNER_UPLOAD, 20.0f, 16, 20, false, 1},   // 15.625
        {KIV_SPINNER_COMET, 31.0f, 31, 31, false, 1},
        {KIV_SPINNER_COMET, 32.0f, 32, 32, false, 2},
        {KIV_SPINNER_PLASMA, 64.0f, 64, 64, false, 2},
        {KIV_SPINNER_RADAR, 300.0f, 300, 300, false, 3},
        {KIV_SPINNER_TRANSFER, 300.0f, 469, 300, false, 4}, // ceil(469 / 128)
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 800, 600, 1.0f);
        kiv_spinner_options o{};
        o.style = c.style;
        ui.frame([&] { kiv_spinner(ctx, c.size, &o); });
        SCOPED_TRACE(testing::Message() << "style " << c.style << " size " << c.size);
        const Built b = spinner_built(ctx);
        ASSERT_NE(b.item, nullptr);
        EXPECT_EQ(b.arc, c.arc);
        EXPECT_EQ(b.item->w, c.w);
        EXPECT_EQ(b.item->h, c.h);
        EXPECT_EQ(b.item->align_self, KIV_ALIGN_CENTER);
        if (c.arc) {
            EXPECT_EQ(*(const kiv_color*)b.item->draw_data, slot(ctx, KIV_PAL_TEXT_SECONDARY));
        } else {
            EXPECT_EQ(frame_of(b.item).cell, c.cell);
            EXPECT_EQ(frame_of(b.item).style, c.style);
            EXPECT_EQ(frame_of(b.item).colors[2], slot(ctx, KIV_PAL_FOREGROUND));
        }
    }
}

// Track, dim, main and strong at 12 %, 24 %, 100 % and 70 % of the colour's alpha,
// rounded half up; tokens name live palette slots, slots past the palette are
// transparent, and a token or literal track is used as it is.
TEST(Spinner, PlaneColours) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_color fg = slot(ctx, KIV_PAL_FOREGROUND), primary = slot(ctx, KIV_PAL_PRIMARY);
    auto alpha = [](kiv_color c, uint32_t a) { return (c & 0x00FFFFFFu) | (a << 24); };
    struct Case {
        kiv_color color, track;
        kiv_color expected[4];
    };
    const Case cases[] = {
        {0xFF112233u, 0, {0x1F112233u, 0x3D112233u, 0xFF112233u, 0xB3112233u}}, // 31, 61, 255, 179
        {0x80112233u, 0, {0x0F112233u, 0x1F112233u, 0x80112233u, 0x5A112233u}}, // 15, 31, 128, 90
        {0, 0, {alpha(fg, ((fg >> 24) * 12 + 50) / 100), alpha(fg, ((fg >> 24) * 24 + 50) / 100), fg,
                alpha(fg, ((fg >> 24) * 70 + 50) / 100)}},
        {0x001DC500u, 0, {alpha(fg, 31), alpha(fg, 61), fg, alpha(fg, 179)}}, // slot 0 is no token
        {0x00112233u, 0, {alpha(fg, 31), alpha(fg, 61), fg, alpha(fg, 179)}}, // no alpha: the default
        {KIV_COLOR_TOKEN(35), 0, {0, 0, 0, 0}},
        {KIV_COLOR_TOKEN(35), KIV_COLOR_TOKEN(KIV_PAL_PRIMARY), {primary, 0, 0, 0}},
        {KIV_COLOR_TOKEN(KIV_PAL_PRIMARY), 0x40FFFFFFu, {0x40FFFFFFu, alpha(primary, 61), primary, alpha(primary, 179)}},
    };
    ASSERT_EQ(fg >> 24, 255u);
    for (const Case& c : cases) {
        kiv_spinner_options o{};
        o.style = KIV_SPINNER_PULSE;
        o.color = c.color;
        o.track = c.track;
        ui.frame([&] { kiv_spinner(ctx, 20, &o); });
        const kiv_spinner_frame& f = frame_of(spinner_built(ctx).item);
        for (int k = 0; k < 4; k++) EXPECT_EQ(f.colors[k], c.expected[k]) << std::hex << c.color << " plane " << k;
    }
    // The arc takes one resolved colour: a slot past the palette draws nothing.
    kiv_spinner_options arc{};
    arc.color = KIV_COLOR_TOKEN(35);
    ui.frame([&] { kiv_spinner(ctx, 20, &arc); });
    EXPECT_EQ(*(const kiv_color*)spinner_built(ctx).item->draw_data, 0u);
}

// At T = 1.01 s each style shows step floor(T n) of its rate and asks for one wake-up
// at the next step, never for continuous frames; two spinners of one style agree. With
// animations off every style rests at its still phase and asks for nothing.
TEST(Spinner, SteppedPhaseAndOneWakeUp) {
    for (bool animated : {true, false})
        for (int32_t style = KIV_SPINNER_COMET; style <= KIV_SPINNER_PLASMA; style++) {
            Ui ui;
            kiv_ctx* ctx = ui.ctx();
            kiv_anim_set_off(ctx, !animated);
            kiv_spinner_options o{};
            o.style = style;
            auto body = [&] {
                kiv_spinner(ctx, 20, &o);
                kiv_spinner(ctx, 40, &o);
            };
            ui.frame(body, 0.5f);
            ui.frame(body, 0.51f);
            SCOPED_TRACE(testing::Message() << "style " << style << " animated " << animated);
            const double T = kiv_ctx_time(ctx);
            ASSERT_NEAR(T, 1.01, 1e-6);
            const kiv_spinner_style_row& row = kiv_spinner_styles[style];
            std::vector<const kiv_item*> drawn;
            for (const kiv_item* it : kivtest::items(ctx))
                if (it->draw == kiv_spinner_grid_draw) drawn.push_back(it);
            ASSERT_EQ(drawn.size(), 2u);
            EXPECT_EQ(frame_of(drawn[0]).phase, frame_of(drawn[1]).phase);
            EXPECT_FALSE(kiv_ctx_wants_frame(ctx));
            if (animated) {
                const double k = floor(T * row.steps_per_second);
                EXPECT_NEAR(frame_of(drawn[0]).phase, k / row.steps_per_second, 1e-6);
                EXPECT_NEAR(kiv_ctx_wake_delay(ctx), (k + 1) / row.steps_per_second - T, 1e-6);
                EXPECT_GT(kiv_ctx_wake_delay(ctx), 0.0f);
            } else {
                EXPECT_EQ(frame_of(drawn[0]).phase, row.still_phase);
                EXPECT_EQ(frame_of(drawn[0]).wake, 0.0f);
                EXPECT_EQ(kiv_ctx_wake_delay(ctx), -1.0f);
            }
        }
    // The comet at 30 steps a second: step 30, the next one 1/30 s later.
    Ui ui;
    kiv_spinner_options comet{};
    comet.style = KIV_SPINNER_COMET;
    ui.frame([&] { kiv_spinner(ui.ctx(), 20, &comet); }, 0.5f);
    ui.frame([&] { kiv_spinner(ui.ctx(), 20, &comet); }, 0.51f);
    EXPECT_NEAR(frame_of(spinner_built(ui.ctx()).item).phase, 1.0f, 1e-6f);
    EXPECT_NEAR(kiv_ctx_wake_delay(ui.ctx()), 31.0 / 30.0 - 1.01, 1e-5);
}

// Each style's grid at its still phase: per plane, the cells lit (level above 0.002,
// the least a dither can show) and the sum of their levels (capped at 1), computed from
// the formulas by an independent program in double precision. `ties` counts the cells
// where a test of the formulas falls within 1e-4 of its threshold without meeting it
// exactly: single precision may decide those either way.
TEST(Spinner, StillPicturesMatchTheirFormulas) {
    struct Plane {
        int32_t lit;
        float sum;
    };
    struct Case {
        int32_t style;
        float size;
        int32_t C, R;
        int32_t ties;
        Plane planes[4];
    };
    const Case cases[] = {
        {1, 20, 20, 20, 0, {{128, 128.0000f}, {0, 0.0000f}, {99, 49.9417f}, {0, 0.0000f}}},
        {2, 20, 20, 20, 0, {{225, 225.0000f}, {0, 0.0000f}, {225, 134.8280f}, {0, 0.0000f}}},
        {3, 20, 20, 20, 0, {{304, 304.0000f}, {68, 68.0000f}, {206, 166.9455f}, {0, 0.0000f}}},
        {4, 20, 20, 20, 0, {{80, 80.0000f}, {0, 0.0000f}, {113, 48.2912f}, {0, 0.0000f}}},
        {5, 20, 20, 20, 0, {{0, 0.0000f}, {0, 0.0000f}, {308, 95.4850f}, {0, 0.0000f}}},
        {6, 20, 16, 20, 0, {{0, 0.0000f}, {0, 0.0000f}, {42, 30.7003f}, {0, 0.0000f}}},
        {7, 20, 16, 20, 0, {{0, 0.0000f}, {0, 0.0000f}, {42, 30.7003f}, {0, 0.0000f}}},
        {8, 20, 31, 20, 0, {{0, 0.0000f}, {0, 0.0000f}, {42, 30.5978f}, {42, 30.5978f}}},
        {9, 20, 20, 20, 0, {{0, 0.0000f}, {0, 0.0000f}, {108, 51.0279f}, {0, 0.0000f}}},
        {10, 20, 29, 20, 0, {{0, 0.0000f}, {0, 0.0000f}, {102, 48.8236f}, {0, 0.0000f}}},
        {11, 20, 18, 20, 0, {{43, 43.0000f}, {60, 60.0000f}, {41, 21.0434f}, {0, 0.0000f}}},
        {12, 20, 20, 20, 0, {{0, 0.0000f}, {0, 0.0000f}, {268, 109.2181f}, {0, 0.0000f}}},
        {13, 20, 20, 20, 0, {{0, 0.0000f}, {0, 0.0000f}, {262, 99.7561f}, {0, 0.0000f}}},
        {14, 20, 20, 20, 0, {{368, 368.0000f}, {0, 0.0000f}, {368, 142.1302f}, {0, 0.0000f}}},
        {1, 64, 32, 32, 0, {{340, 340.0000f}, {0, 0.0000f}, {261, 131.4910f}, {0, 0.0000f}}},
        {2, 64, 32, 32, 0, {{300, 300.0000f}, {0, 0.0000f}, {300, 179.7707f}, {0, 0.0000f}}},
        {3, 64, 32, 32, 0, {{868, 868.0000f}, {116, 116.0000f}, {556, 452.9091f}, {0, 0.0000f}}},
        {4, 64, 32, 32, 0, {{104, 104.0000f}, {0, 0.0000f}, {297, 126.6555f}, {0, 0.0000f}}},
        {5, 64, 32, 32, 0, {{0, 0.0000f}, {0, 0.0000f}, {528, 156.5600f}, {0, 0.0000f}}},
        {6, 64, 25, 32, 6, {{0, 0.0000f}, {0, 0.0000f}, {105, 77.9914f}, {0, 0.0000f}}},
        {7, 64, 25, 32, 6, {{0, 0.0000f}, {0, 0.0000f}, {105, 77.9914f}, {0, 0.0000f}}},
        {8, 64, 50, 32, 0, {{0, 0.0000f}, {0, 0.0000f}, {114, 81.9029f}, {114, 81.9029f}}},
        {9, 64, 32, 32, 0, {{0, 0.0000f}, {0, 0.0000f}, {178, 67.3343f}, {0, 0.0000f}}},
        {10, 64, 46, 32, 0, {{0, 0.0000f}, {0, 0.0000f}, {248, 116.8514f}, {0, 0.0000f}}},
        {11, 64, 28, 32, 0, {{124, 124.0000f}, {100, 100.0000f}, {117, 52.9877f}, {0, 0.0000f}}},
        {12, 64, 32, 32, 0, {{0, 0.0000f}, {0, 0.0000f}, {716, 291.1729f}, {0, 0.0000f}}},
        {13, 64, 32, 32, 0, {{0, 0.0000f}, {0, 0.0000f}, {705, 269.4674f}, {0, 0.0000f}}},
        {14, 64, 32, 32, 0, {{968, 968.0000f}, {0, 0.0000f}, {968, 382.0139f}, {0, 0.0000f}}},
    };
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 800, 600, 1.0f);
    kiv_anim_set_off(ctx, 1);
    for (const Case& c : cases) {
        kiv_spinner_options o{};
        o.style = c.style;
        ui.frame([&] { kiv_spinner(ctx, c.size, &o); });
        SCOPED_TRACE(testing::Message() << "style " << c.style << " size " << c.size);
        const kiv_item* it = spinner_built(ctx).item;
        ASSERT_NE(it, nullptr);
        const kiv_spinner_frame& f = frame_of(it);
        ASSERT_EQ(roundf(it->w / f.cell), (float)c.C);
        ASSERT_EQ(roundf(it->h / f.cell), (float)c.R);
        Planes p(c.C, c.R, f.phase);
        kiv_spinner_grid_fill(&p.grid, &f);
        for (int k = 0; k < 4; k++) {
            int32_t lit = 0;
            double sum = 0;
            for (int32_t i = 0; i < c.C * c.R; i++) {
                const float v = p.grid.planes[k][i];
                if (v > 0.002f) lit++, sum += fmin(v, 1.0);
            }
            EXPECT_LE(abs(lit - c.planes[k].lit), c.ties) << "plane " << k;
            EXPECT_NEAR(sum, c.planes[k].sum, 0.01 + 1.15 * c.ties) << "plane " << k;
        }
    }
}

// Every style at every size from 1 to 40 px, at a few moments, drawn in full: the
// sanitizers see every plane write. Hand-made records and stamps far off the grid
// write nothing outside it either.
TEST(Spinner, GridsNeverWriteOutsideThemselves) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 400, 300, 1.0f);
    for (float dt : {0.013f, 0.7f, 1.9f})
        ui.frame(
            [&] {
                kiv_box_options wrap{};
                wrap.dir = KIV_ROW;
                wrap.wrap = 1;
                kiv_row_begin(ctx, &wrap);
                for (int32_t style = 1; style <= 14; style++)
                    for (float size = 1; size <= 40; size++) {
                        kiv_spinner_options o{};
                        o.style = style;
                        kiv_spinner(ctx, size, &o);
                    }
                kiv_item_parent_pop(ctx);
            },
            dt);

    // A plane inside sentinels: stamps at and past every edge, huge, tiny and not a number.
    constexpr int32_t C = 5, R = 4, pad = 64;
    std::vector<float> buffer(C * R + 2 * pad, -7.0f);
    float* plane = buffer.data() + pad;
    for (int32_t i = 0; i < C * R; i++) plane[i] = 0.0f;
    const float spots[][3] = {{-1, -1, 2},     {5, 4, 2},      {0, 3.5f, 1.5f}, {4.9f, 0, 3},   {-1e30f, 2, 5},
                              {2, 1e30f, 5},   {NAN, 1, 3},    {1, 1, NAN},     {2, 2, 1e30f},  {2, 2, INFINITY},
                              {-INFINITY, 0, 2}, {2, 2, -3},   {100, 100, 99.5f}};
    for (const auto& s : spots) kiv_spinner_grid_disc(C, R, plane, s[0], s[1], s[2], 0.5f);
    for (int32_t i = 0; i < pad; i++) {
        EXPECT_EQ(buffer[i], -7.0f);
        EXPECT_EQ(buffer[pad + C * R + i], -7.0f);
    }
    EXPECT_EQ(plane[0], 0.5f); // the corner stamp reached the corner cell
    kiv_spinner_grid_disc(C, R, nullptr, 1, 1, 2, 1);
    kiv_spinner_grid_disc(0, R, plane, 1, 1, 2, 1);

    // Chevrons on a plane that is not there, and on grids of one row or one column.
    Planes one(1, 1, 0.3f), wide(9, 1, 0.3f), tall(1, 9, 0.3f);
    for (int32_t plane_index : {-1, 4, 2}) kiv_spinner_grid_chevrons(&one.grid, 0, 1, plane_index);
    kiv_spinner_grid_chevrons(&wide.grid, 4, -1, 3);
    kiv_spinner_grid_chevrons(&tall.grid, 0, 1, 0);
    kiv_spinner_grid_chevrons(nullptr, 0, 1, 0);
    EXPECT_EQ(one.at(2, 0, 0), 0.0f); // a single row has no height to show a chevron

    // A record filled by hand: no cell size, a cell size that is not a number.
    for (float cell : {0.0f, NAN, -3.0f, 1e-30f}) {
        ui.frame([&] {
            kiv_spinner_frame* f = (kiv_spinner_frame*)kiv_arena_alloc(ctx, sizeof(kiv_spinner_frame));
            f->style = KIV_SPINNER_DOT_MATRIX;
            f->cell = cell;
            f->colors[2] = 0xFF000000u;
            const int32_t index = kiv_item_push_anon_sized(ctx, {KIV_SIZE_FIXED, 30}, {KIV_SIZE_FIXED, 30});
            kiv_item* it = (kiv_item*)kiv_item_at(ctx, index);
            it->draw = kiv_spinner_grid_draw;
            it->draw_data = f;
        });
    }
}

// The small dot-matrix grids: one-cell blocks and a negative margin keep the blocks
// that fall inside the grid.
TEST(Spinner, TinyDotMatrixKeepsTheBlocksInside) {
    struct Case {
        int32_t C;
        int32_t lit; // cells of plane 0
    };
    // C = 4: gap 1, blocks of 1, margin (0 - 5) / 2 = -2: blocks at -2, 0, 2, 4, 6.
    const Case cases[] = {{1, 1}, {4, 4}, {8, 16}, {9, 25}, {10, 25}};
    for (const Case& c : cases) {
        Planes p(c.C, c.C, 0.9f);
        kiv_spinner_frame f{};
        f.style = KIV_SPINNER_DOT_MATRIX;
        kiv_spinner_grid_fill(&p.grid, &f);
        int32_t lit = 0;
        for (int32_t i = 0; i < c.C * c.C; i++) lit += p.grid.planes[0][i] > 0.0f;
        EXPECT_EQ(lit, c.lit) << c.C;
    }
}

// The status spinner against the clock: the mark grows in thirtieths of a second for
// 0.35 s (the glyph from 0.2 s), holds until 1.8 s, fades until 2.4 s, then hides;
// each step asks for a wake-up at the next change.
TEST(StatusSpinner, MarkTimeline) {
    struct Case {
        float elapsed;
        bool shown;
        float level;
        bool glyph;
        float wake; // -1: none
    };
    const Case cases[] = {
        {0.105f, true, (3.0f / 30.0f) / 0.35f, false, 1.0f / 30.0f + 0.1f - 0.105f},
        {0.25f, true, (7.0f / 30.0f) / 0.35f, true, 1.0f / 30.0f + 7.0f / 30.0f - 0.25f},
        {1.0f, true, 1.0f, true, 0.8f},
        {2.05f, true, 1.0f - (61.0f / 30.0f - 1.8f) / 0.6f, true, 1.0f / 30.0f + 61.0f / 30.0f - 2.05f},
        {2.5f, false, 0.0f, true, -1.0f},
    };
    for (uint32_t state : {2u, 3u})
        for (const Case& c : cases) {
            Ui ui;
            kiv_ctx* ctx = ui.ctx();
            int shown = -1;
            auto body = [&] { shown = kiv_status_spinner(ctx, "upload", state, nullptr); };
            ui.frame(body, 0.5f);
            ui.frame(body, c.elapsed);
            SCOPED_TRACE(testing::Message() << "state " << state << " at " << c.elapsed);
            EXPECT_EQ(shown != 0, c.shown);
            const kiv_item* it = spinner_built(ctx).item;
            ASSERT_NE(it, nullptr);
            EXPECT_EQ(it->w, 20.0f); // a hidden spinner keeps its room
            EXPECT_EQ(it->draw == kiv_spinner_grid_draw, c.shown);
            const kiv_spinner_frame& f = frame_of(it);
            EXPECT_EQ(f.mark, (int32_t)state - 1);
            EXPECT_EQ(f.colors[2], slot(ctx, state == 2 ? KIV_PAL_SUCCESS : KIV_PAL_DANGER));
            EXPECT_EQ(f.colors[3], slot(ctx, KIV_PAL_BACKGROUND));
            EXPECT_NEAR(f.mark_level, c.level, 1e-5f);
            if (c.shown) {
                EXPECT_EQ(f.glyph != 0, c.glyph);
            }
            EXPECT_NEAR(kiv_ctx_wake_delay(ctx), c.wake, 1e-5f);
            EXPECT_FALSE(kiv_ctx_wants_frame(ctx));
        }
}

// Keep holds the finished mark for good; a change of state restarts the timeline,
// a return to the earlier state restarts it again; a state other than 1, 2 or 3 shows
// nothing yet keeps its room; busy is the comet.
TEST(StatusSpinner, KeepRestartAndOtherStates) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_status_spinner_options keep{};
    keep.keep = 1;
    keep.size = 28;
    uint32_t state = 2;
    int shown = 0;
    auto body = [&] { shown = kiv_status_spinner(ctx, "save", state, &keep); };
    ui.frame(body, 0.5f);
    ui.frame(body, 3.0f);
    EXPECT_TRUE(shown);
    EXPECT_EQ(frame_of(spinner_built(ctx).item).mark_level, 1.0f);
    EXPECT_EQ(kiv_ctx_wake_delay(ctx), -1.0f);

    keep.keep = 0;
    state = 3;
    ui.frame(body, 0.1f); // restarted: the cross begins to grow
    EXPECT_TRUE(shown);
    EXPECT_EQ(frame_of(spinner_built(ctx).item).mark, 2);
    EXPECT_EQ(frame_of(spinner_built(ctx).item).mark_level, 0.0f);
    ui.frame(body, 2.5f);
    EXPECT_FALSE(shown);
    state = 2; // back again: restarted with the check
    ui.frame(body, 0.5f);
    EXPECT_TRUE(shown);
    EXPECT_EQ(frame_of(spinner_built(ctx).item).mark, 1);
    EXPECT_EQ(frame_of(spinner_built(ctx).item).mark_level, 0.0f);
    ui.frame(body, 0.5f);
    EXPECT_EQ(frame_of(spinner_built(ctx).item).mark_level, 1.0f);

    for (uint32_t other : {0u, 4u, 0xFFFFFFFFu}) {
        state = other;
        ui.frame(body, 0.1f);
        EXPECT_FALSE(shown) << other;
        const kiv_item* it = spinner_built(ctx).item;
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->draw, nullptr);
        EXPECT_EQ(it->w, 28.0f);
        EXPECT_EQ(it->h, 28.0f);
    }

    state = 1;
    ui.frame(body, 0.1f);
    EXPECT_TRUE(shown);
    const kiv_spinner_frame& busy = frame_of(spinner_built(ctx).item);
    EXPECT_EQ(busy.style, KIV_SPINNER_COMET);
    EXPECT_EQ(busy.mark, 0);
    EXPECT_GT(kiv_ctx_wake_delay(ctx), 0.0f);
}

// With animations off the mark is whole from the start with its glyph, shown for
// 2.4 s with one wake-up at the end, or for good with keep.
TEST(StatusSpinner, StillWithAnimationsOff) {
    for (uint8_t keep : {0, 1}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_anim_set_off(ctx, 1);
        kiv_status_spinner_options o{};
        o.keep = keep;
        int shown = 0;
        auto body = [&] { shown = kiv_status_spinner(ctx, "sync", 2, &o); };
        ui.frame(body, 0.5f);
        ui.frame(body, 1.0f);
        const kiv_spinner_frame& f = frame_of(spinner_built(ctx).item);
        EXPECT_TRUE(shown);
        EXPECT_EQ(f.mark_level, 1.0f);
        EXPECT_EQ(f.glyph, 1);
        EXPECT_NEAR(kiv_ctx_wake_delay(ctx), keep ? -1.0f : 1.4f, 1e-6f);
        ui.frame(body, 1.5f);
        EXPECT_EQ(shown != 0, keep != 0);
    }
}

// The mark's disc and glyph: inside the disc every cell holds the level, on the strong
// plane where the glyph passes once it is cut out, else on the main plane.
TEST(StatusSpinner, MarkCellsAndGlyph) {
    for (int32_t mark : {1, 2})
        for (uint8_t glyph : {0, 1}) {
            Planes p(28, 28, 0.0f);
            kiv_spinner_frame f{};
            f.mark = mark;
            f.mark_level = 0.75f;
            f.glyph = glyph;
            kiv_spinner_grid_fill(&p.grid, &f);
            SCOPED_TRACE(testing::Message() << "mark " << mark << " glyph " << (int)glyph);
            // The centre lies on the cross; the check's corner is at (-1.5, 5) from it.
            const int32_t gx = mark == 1 ? 12 : 13, gy = mark == 1 ? 18 : 13;
            EXPECT_EQ(p.at(glyph ? 3 : 2, gx, gy), 0.75f);
            EXPECT_EQ(p.at(glyph ? 2 : 3, gx, gy), 0.0f);
            EXPECT_EQ(p.at(2, 13, 2), 0.75f);  // inside the disc, away from the glyph
            EXPECT_EQ(p.at(2, 0, 0), 0.0f);    // a corner lies outside the disc
            EXPECT_EQ(p.at(0, 13, 13), 0.0f);  // no track behind a mark
        }
}

} // namespace
