// The signature pad: strokes from presses and moves, the speed-following width, the
// stroke boundaries the host reads back, clearing, the drawing scaled into a narrower
// pad, and a pad that is full or holds more strokes than the boundary list.
#include "support/ui.h"

#include <math.h>

#include <vector>

using kivtest::Ui;

namespace {

constexpr uint32_t kCanvasSalt = 0x5161u;

struct Pad {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    float width = 400.0f;
    kiv_signature_pad_options options{};
    int result = 0;

    Pad() { frames(3); }
    void frame(float dt = 1.0f / 60.0f) {
        ui.frame(
            [&] {
                kiv_box_options box{};
                box.width = {KIV_SIZE_FIXED, width};
                kiv_column_begin(ctx, &box);
                result = kiv_signature_pad(ctx, "sig", &options);
                kiv_item_parent_pop(ctx);
            },
            dt);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    kiv_rect canvas() { return kiv_state_rect(ctx, kiv_id_hash(ctx, "sig") ^ kCanvasSalt); }
    // The pointer at a place on the canvas, from its top-left corner.
    void at(float x, float y) {
        const kiv_rect r = canvas();
        ui.move(r.x + x, r.y + y);
    }
    const kiv_signature_pad_state* state() {
        return (const kiv_signature_pad_state*)kivtest::state_block(ctx, kiv_id_hash(ctx, "sig"),
                                                                    sizeof(kiv_signature_pad_state));
    }
    // A stroke of n points, one frame each, moving `step` px right per frame.
    void stroke(int n, float x = 40.0f, float y = 60.0f, float step = 10.0f) {
        at(x, y);
        ui.press();
        frame();
        for (int i = 1; i < n; i++) {
            at(x + step * (float)i, y);
            frame();
        }
        ui.release();
        frame();
    }
    bool clear_shown() {
        for (const kiv_item* it : kivtest::items(ctx))
            if (kivtest::text_of(it) == "Clear") return true;
        return false;
    }
    std::vector<int32_t> boundaries(int32_t* points = nullptr) {
        const int32_t* list = nullptr;
        int32_t n = -1;
        const int32_t count = kiv_signature_pad_strokes(ctx, "sig", nullptr, &list, &n);
        if (points) *points = count;
        return list ? std::vector<int32_t>(list, list + n) : std::vector<int32_t>();
    }
};

TEST(SignaturePad, TapGivesOneDotAndSmallMovesAddNothing) {
    Pad p;
    EXPECT_EQ(p.state()->point_count, 0);
    p.at(50, 50);
    p.ui.press();
    p.frame();
    EXPECT_EQ(p.result, 1) << "a press on the canvas adds a point";
    // Moves of at most 1.5 px from the last point add nothing.
    for (float dx : {0.5f, 1.0f, 1.5f}) {
        p.at(50 + dx, 50);
        p.frame();
        EXPECT_EQ(p.result, 0) << dx;
    }
    p.ui.release();
    p.frame();
    const kiv_signature_pad_state* st = p.state();
    ASSERT_EQ(st->point_count, 1);
    EXPECT_FLOAT_EQ(st->widths[0], 2.6f);
    EXPECT_FLOAT_EQ(st->points[0], 50.0f);
    EXPECT_FLOAT_EQ(st->points[1], 50.0f);
    EXPECT_EQ(st->drawing, 0) << "the release ends the stroke";
    EXPECT_EQ(st->point_capacity, 512);

    // The dot is drawn as a disc of the first width.
    const kiv_draw_data* dd = p.ui.frame([&] { kiv_signature_pad(p.ctx, "sig", nullptr); });
    const kiv_color ink = kiv_palette_get(p.ctx, KIV_PAL_FOREGROUND);
    bool disc = false;
    for (const kivtest::DrawnQuad& q : kivtest::boxes_with_color(kivtest::drawn_quads(dd), ink))
        disc = disc || (fabsf(q.w - 2.6f) < 0.01f && fabsf(q.radii[0] - 1.3f) < 0.01f);
    EXPECT_TRUE(disc);
}

// Widths move 35 % of the way toward clamp(3.4 - speed x 0.0022, 1.1, 3.4), or toward
// 2.74 when the points come closer than 0.5 ms apart. Hand-worked from the first
// width 2.6 after one move.
TEST(SignaturePad, WidthFollowsTheSpeed) {
    struct Case {
        const char* what;
        float step; // px moved
        float dt;   // s between the frames
        float width;
    };
    const Case cases[] = {
        {"fast: 6000 px/s thins to the 1.1 floor", 100.0f, 1.0f / 60.0f, 2.6f + (1.1f - 2.6f) * 0.35f},
        {"slow: 120 px/s targets 3.136", 2.0f, 1.0f / 60.0f, 2.6f + (3.136f - 2.6f) * 0.35f},
        {"slower: 4 px/s targets 3.3912", 2.0f, 0.5f, 2.6f + (3.3912f - 2.6f) * 0.35f},
        {"too close in time", 30.0f, 0.0001f, 2.6f + (2.74f - 2.6f) * 0.35f},
    };
    for (const Case& c : cases) {
        Pad p;
        p.at(20, 40);
        p.ui.press();
        p.frame();
        p.at(20 + c.step, 40);
        p.frame(c.dt);
        ASSERT_EQ(p.state()->point_count, 2) << c.what;
        EXPECT_NEAR(p.state()->widths[1], c.width, 1e-3) << c.what;
    }
    // A long fast stroke settles at the floor, a long slow one toward the ceiling.
    Pad fast;
    fast.stroke(15, 10, 40, 40.0f); // 2400 px/s
    EXPECT_NEAR(fast.state()->widths[14], 1.1f, 0.01f);
    Pad slow;
    slow.at(10, 40);
    slow.ui.press();
    slow.frame();
    for (int i = 1; i < 30; i++) {
        slow.at(10 + 2.0f * (float)i, 40);
        slow.frame(1.0f);
    }
    EXPECT_NEAR(slow.state()->widths[29], 3.4f - 2.0f * 0.0022f, 0.01f);
}

TEST(SignaturePad, StrokesReadBackWithBoundaries) {
    Pad p;
    EXPECT_TRUE(p.boundaries().empty()) << "an empty pad has no boundary";
    p.stroke(10);
    p.stroke(5, 40, 90);
    p.stroke(7, 40, 120);
    int32_t count = 0;
    EXPECT_EQ(p.boundaries(&count), (std::vector<int32_t>{10, 15, 22}));
    EXPECT_EQ(count, 22);
    const float* points = nullptr;
    kiv_signature_pad_strokes(p.ctx, "sig", &points, nullptr, nullptr);
    ASSERT_NE(points, nullptr);
    EXPECT_FLOAT_EQ(points[2 * 15], 40.0f) << "the third stroke starts where it was pressed";
    EXPECT_FLOAT_EQ(points[2 * 15 + 1], 120.0f);
    EXPECT_EQ(kiv_signature_pad_strokes(p.ctx, "sig", nullptr, nullptr, nullptr), 22) << "null outputs are skipped";

    // A pad that was never built is created empty.
    const int32_t* list = nullptr;
    int32_t n = -1;
    EXPECT_EQ(kiv_signature_pad_strokes(p.ctx, "other", &points, &list, &n), 0);
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_NE(kivtest::state_block(p.ctx, kiv_id_hash(p.ctx, "other"), sizeof(kiv_signature_pad_state)), nullptr);
    EXPECT_EQ(kiv_signature_pad_strokes(nullptr, "sig", &points, &list, &n), 0);
    EXPECT_EQ(list, nullptr);
}

TEST(SignaturePad, ClearShownOnlyWithPointsAndNextStrokeIsFirst) {
    Pad p;
    EXPECT_FALSE(p.clear_shown());
    p.stroke(4);
    EXPECT_TRUE(p.clear_shown());
    p.stroke(3, 40, 100);
    ASSERT_EQ(p.boundaries(), (std::vector<int32_t>{4, 7}));

    // The host clears: arrays kept, counts 0, the button gone.
    const float* before = p.state()->points;
    kiv_signature_pad_state* st = kiv_signature_pad_clear(p.ctx, "sig");
    EXPECT_EQ(st->point_count, 0);
    EXPECT_EQ(st->stroke_count, 0);
    EXPECT_EQ(st->points, before);
    p.frame();
    EXPECT_FALSE(p.clear_shown());
    p.stroke(5);
    EXPECT_EQ(p.boundaries(), (std::vector<int32_t>{5})) << "the first stroke after clearing records no start";

    // The button clears too, and reports it.
    const uint32_t clear_id = [&] {
        kiv_id_push(p.ctx, "sig");
        const uint32_t id = kiv_id_hash(p.ctx, "Clear");
        kiv_id_pop(p.ctx);
        return id;
    }();
    int clicked = 0;
    p.ui.click_through(clear_id, [&] { clicked = kiv_signature_pad(p.ctx, "sig", nullptr); });
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(p.state()->point_count, 0);
    p.frame();
    EXPECT_FALSE(p.clear_shown());
    EXPECT_EQ(kiv_signature_pad_clear(nullptr, "sig"), nullptr);
}

// A press that did not start on the canvas draws nothing while it is held over it,
// and a pad cleared during a stroke waits for the next press.
TEST(SignaturePad, OnlyPressesOnTheCanvasDraw) {
    Pad p;
    const kiv_rect r = p.canvas();
    p.ui.move(r.x - 5, r.y - 5);
    p.ui.press();
    p.frame();
    p.at(50, 50);
    p.frame();
    p.at(80, 50);
    p.frame();
    EXPECT_EQ(p.state()->point_count, 0);
    p.ui.release();
    p.frame();

    p.at(50, 50);
    p.ui.press();
    p.frame();
    kiv_signature_pad_clear(p.ctx, "sig");
    p.at(80, 50);
    p.frame();
    EXPECT_EQ(p.state()->point_count, 0);
    p.ui.release();
    p.frame();
}

// Caps of the ink colour: round boxes whose side is their diameter.
std::vector<kivtest::DrawnQuad> caps(const kiv_draw_data* dd, kiv_color ink) {
    std::vector<kivtest::DrawnQuad> out;
    for (const kivtest::DrawnQuad& q : kivtest::boxes_with_color(kivtest::drawn_quads(dd), ink))
        if (fabsf(q.w - q.h) < 0.01f && fabsf(q.radii[0] - q.w * 0.5f) < 0.01f) out.push_back(q);
    return out;
}

TEST(SignaturePad, DrawingScalesIntoNarrowerPads) {
    Pad p;
    p.stroke(3, 100, 70, 100.0f); // at 400 px: points at x 100, 200, 300
    const kiv_signature_pad_state* st = p.state();
    ASSERT_EQ(st->point_count, 3);
    EXPECT_FLOAT_EQ(st->reference_width, p.canvas().w);
    const kiv_color ink = kiv_palette_get(p.ctx, KIV_PAL_FOREGROUND);

    struct Case {
        float pad_width;
        float position_scale, width_scale;
    };
    const float reference = st->reference_width;
    const Case cases[] = {{400, 1.0f, 1.0f}, {200, 0.5f, 0.5f}, {100, 0.25f, 0.5f}};
    for (const Case& c : cases) {
        p.width = c.pad_width;
        p.frames(2);
        const kiv_rect r = p.canvas();
        ASSERT_FLOAT_EQ(r.w / reference, c.position_scale) << "the canvas spans the pad";
        EXPECT_FLOAT_EQ(st->reference_width, reference) << "a pad with points keeps its reference width";
        const std::vector<kivtest::DrawnQuad> found = caps(kiv_draw_data_get(p.ctx), ink);
        ASSERT_EQ(found.size(), 2u) << c.pad_width;
        const float line = r.y + 0.72f * r.h;
        const float s = c.position_scale;
        for (int i = 1; i < 3; i++) {
            const kivtest::DrawnQuad& q = found[(size_t)i - 1];
            const float diameter = (st->widths[i - 1] + st->widths[i]) * 0.5f * c.width_scale;
            EXPECT_NEAR(q.w, diameter, 0.01f) << c.pad_width;
            EXPECT_NEAR(q.x + q.w * 0.5f, r.x + st->points[2 * i] * s, 0.01f) << c.pad_width;
            EXPECT_NEAR(q.y + q.h * 0.5f, line + (st->points[2 * i + 1] - 0.72f * r.h) * s, 0.01f) << c.pad_width;
        }
    }
}

// Grows the pad's arrays through the public state record to hold `points` points in
// `strokes` strokes, as a long session would leave them.
void fill(kiv_ctx* ctx, kiv_signature_pad_state* st, int32_t points, int32_t capacity, int32_t strokes) {
    st->points = (float*)kiv_mem_realloc(ctx, st->points, (size_t)capacity * 2 * sizeof(float));
    st->widths = (float*)kiv_mem_realloc(ctx, st->widths, (size_t)capacity * sizeof(float));
    st->point_capacity = capacity;
    for (int32_t i = 0; i < points; i++) {
        st->points[2 * i] = 20.0f + (float)(i % 300);
        st->points[2 * i + 1] = 40.0f;
        st->widths[i] = 2.0f;
    }
    st->point_count = points;
    st->stroke_starts = (int32_t*)kiv_mem_realloc(ctx, st->stroke_starts, (size_t)(strokes + 1) * sizeof(int32_t));
    st->stroke_capacity = strokes + 1;
    for (int32_t k = 0; k < strokes; k++) st->stroke_starts[k] = k + 1;
    st->stroke_count = strokes;
}

TEST(SignaturePad, FullPadDropsPointsAndStartsNoStroke) {
    Pad p;
    kiv_signature_pad_state* st = kiv_signature_pad_clear(p.ctx, "sig");
    fill(p.ctx, st, 65535, 65536, 10);
    // The last free point is taken by a press; moves after it are dropped.
    p.at(30, 50);
    p.ui.press();
    p.frame();
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(st->point_count, 65536);
    EXPECT_EQ(st->stroke_count, 11);
    p.at(90, 50);
    p.frame();
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(st->point_count, 65536);
    EXPECT_EQ(st->point_capacity, 65536) << "the arrays never pass 65,536 points";
    p.ui.release();
    p.frame();
    // A press on a full pad starts nothing, so no empty stroke is recorded.
    p.at(40, 80);
    p.ui.press();
    p.frame();
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(st->drawing, 0);
    p.ui.release();
    p.frame();
    EXPECT_EQ(st->stroke_count, 11);
    EXPECT_EQ(p.boundaries().back(), 65536);
    // The pad keeps working: it draws, and clearing makes room again.
    EXPECT_TRUE(p.clear_shown());
    kiv_signature_pad_clear(p.ctx, "sig");
    p.stroke(3);
    EXPECT_EQ(p.boundaries(), (std::vector<int32_t>{3}));
}

TEST(SignaturePad, BoundaryListStopsAt4095Starts) {
    Pad p;
    kiv_signature_pad_state* st = kiv_signature_pad_clear(p.ctx, "sig");
    fill(p.ctx, st, 6001, 8192, 6000);
    int32_t count = 0;
    const std::vector<int32_t> list = p.boundaries(&count);
    EXPECT_EQ(count, 6001);
    ASSERT_EQ(list.size(), 4096u);
    EXPECT_EQ(list[4094], 4095);
    EXPECT_EQ(list[4095], 6001) << "the point count closes the list";
    p.frames(2); // the pad still draws every stroke
}

// The arrays grow past their first 512 points by doubling, and the destroy callback
// gives them back through the hooks; a pad whose arrays were freed grows them afresh.
TEST(SignaturePad, ArraysGrowAndAreFreed) {
    Pad p;
    p.at(10, 60);
    p.ui.press();
    p.frame();
    for (int i = 1; i < 600; i++) {
        p.at(10.0f + (float)(i % 2) * 3.0f, 60.0f + (float)((i / 2) % 2) * 3.0f);
        p.frame();
    }
    p.ui.release();
    p.frame();
    p.stroke(1, 200, 60);
    const kiv_signature_pad_state* st = p.state();
    EXPECT_EQ(st->point_count, 601);
    EXPECT_EQ(st->point_capacity, 1024);
    EXPECT_EQ(st->stroke_capacity, 32);

    kiv_state_entry* e = kiv_state_entry_get(p.ctx, kiv_id_hash(p.ctx, "sig"));
    ASSERT_EQ(e->destructor, &kiv_signature_pad_free);
    const int64_t frees = p.ui.h.alloc.frees;
    kiv_signature_pad_free(p.ctx, e->block);
    EXPECT_EQ(p.ui.h.alloc.frees, frees + 3);
    EXPECT_EQ(st->points, nullptr);
    EXPECT_EQ(st->widths, nullptr);
    EXPECT_EQ(st->stroke_starts, nullptr);
    EXPECT_EQ(st->point_count, 0);
    kiv_signature_pad_free(p.ctx, nullptr);
    p.stroke(3);
    EXPECT_EQ(p.state()->point_capacity, 512);
    EXPECT_EQ(p.boundaries(), (std::vector<int32_t>{3}));
}

} // namespace
