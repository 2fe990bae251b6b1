// Dashed lines: the pieces a pattern cuts a run into, the phase it hands on to the next
// run, and the patterns that draw solid or nothing.
#include "support/harness.h"

#include <gtest/gtest.h>
#include <math.h>

using kivtest::Harness;

namespace {

constexpr kiv_color kDashWhite = 0xFFFFFFFFu;

// Vertices one solid line makes, so a count of vertices says how many dashes were drawn.
int32_t vertices_of_one_line() {
    Harness h;
    h.begin();
    kiv_draw_line(h.ctx(), kiv_vec2{0, 0}, kiv_vec2{10, 0}, 1.0f, kDashWhite);
    return h.end()->vertex_count;
}

TEST(DrawDashed, PiecesAndPhaseAlongALine) {
    const int32_t per_line = vertices_of_one_line();
    ASSERT_GT(per_line, 0);
    struct Case {
        const char* what;
        float length, dash, gap, phase;
        int32_t dashes;
        float phase_after;
    } cases[] = {
        {"two dashes and a gap's start", 20, 6, 5, 0, 2, 20},
        {"starting inside a gap", 20, 6, 5, 8, 2, 28},
        {"starting inside a dash", 10, 6, 5, 3, 2, 13},
        {"a negative phase wraps", 5, 6, 5, -1, 1, 4},
        {"no gap is solid", 50, 6, 0, 0, 1, 50},
        {"too fine a pattern is solid", 100000, 1, 1, 0, 1, 100000},
        {"no dash draws nothing", 50, 0, 5, 2, 0, 2},
        {"a negative gap draws nothing", 50, 6, -1, 2, 0, 2},
        {"a dash that is not a number draws nothing", 50, NAN, 5, 2, 0, 2},
    };
    for (const Case& c : cases) {
        Harness h;
        h.begin();
        float phase = c.phase;
        kiv_draw_line_dashed(h.ctx(), kiv_vec2{0, 0}, kiv_vec2{c.length, 0}, 1.0f, kDashWhite, c.dash, c.gap, &phase);
        EXPECT_EQ(h.end()->vertex_count, c.dashes * per_line) << c.what;
        EXPECT_FLOAT_EQ(phase, c.phase_after) << c.what;
    }
}

TEST(DrawDashed, ARectanglesPatternRunsOnRoundTheCorners) {
    const int32_t per_line = vertices_of_one_line();
    Harness h;
    h.begin();
    // Square corners: four edges of 100 px (inset by half the 1-px width: 99 px each),
    // one pattern of 10 + 10 running on from edge to edge.
    kiv_draw_rect_dashed(h.ctx(), kiv_rect{0, 0, 100, 100}, 0.0f, kDashWhite, 1.0f, 10.0f, 10.0f);
    const int32_t vertices = h.end()->vertex_count;
    // 396 px of path in periods of 20: 20 dashes, none of them across a corner.
    EXPECT_EQ(vertices, 20 * per_line);
    h.begin();
    kiv_draw_rect_dashed(h.ctx(), kiv_rect{0, 0, 0, 100}, 4.0f, kDashWhite, 1.0f, 10.0f, 10.0f);
    EXPECT_EQ(h.end()->vertex_count, 0);
}

} // namespace
