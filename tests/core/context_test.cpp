/*
 * Drives a context through whole frames and checks what its begin and end calls settle: clocks,
 * display size, wake-ups, cursor, text focus, hooks, and the periodic trimming of buffers. Most
 * tests use a harness that owns the context, while a few create one directly to control its
 * options or lifetime. Several write internal fields between a begin and an end, or between
 * frames, because the next of those calls is what reads them. Frame counts therefore matter: an
 * extra frame would move the idle, blink and trim checks.
 */
#include "core/draw_internal.h"
#include "core/input_internal.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <math.h>

using kivtest::Harness;

TEST(Context, DefaultsWithNullOptions) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    ASSERT_NE(ctx, nullptr);
    kiv_vec2 size = kiv_ctx_display_size(ctx);
    EXPECT_EQ(size.x, 800.0f);
    EXPECT_EQ(size.y, 600.0f);
    EXPECT_EQ(kiv_ctx_scale(ctx), 1.0f);
    EXPECT_EQ(ctx->state.bucket_count, 1024);
    // A new context already has two frames to draw, so it does not start idle.
    EXPECT_EQ(ctx->frames_to_draw, 2);
    // -1 means that no wake is scheduled; 0 would mean at once.
    EXPECT_EQ(kiv_ctx_wake_delay(ctx), -1.0f);
    EXPECT_EQ(kiv_ctx_frame_number(ctx), 0u);
    kiv_ctx_destroy(ctx);
    // Destroying null is allowed and does nothing.
    kiv_ctx_destroy(nullptr);
}

TEST(Context, EveryAllocationIsReturned) {
    kivtest::CountingAllocator counts;
    // The context allocates through these counters until it is destroyed, so counts must outlive
    // it.
    kiv_ctx_options o = kivtest::counting_options(&counts);
    kiv_ctx* ctx = kiv_ctx_create(&o);
    for (int i = 0; i < 3; i++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_arena_alloc(ctx, 100000); // overflow blocks, then a grown base
        kiv_state_get(ctx, 7, 64);
        kiv_ctx_end_frame(ctx);
    }
    // Memory must still be held here, or the zero after the destroy would prove nothing.
    EXPECT_GT(counts.live, 0);
    kiv_ctx_destroy(ctx);
    EXPECT_EQ(counts.live, 0);
}

TEST(Context, CreateReturnsNullWhenTheRecordCannotBeAllocated) {
    kivtest::CountingAllocator a;
    a.fail_after = 0;
    kiv_ctx_options o = {};
    // The lambdas capture nothing, so they convert to plain function pointers. With no memory for
    // its own record, create reports null to the caller, whereas a failed arena allocation inside
    // a frame ends the process.
    o.malloc_fn = [](size_t, void*) -> void* { return nullptr; };
    o.realloc_fn = [](void*, size_t, void*) -> void* { return nullptr; };
    o.free_fn = [](void*, void*) {};
    EXPECT_EQ(kiv_ctx_create(&o), nullptr);
}

// One input step and the three values it yields, each with its own limit: the frame's dt, the dt
// for animations, and the time added to the clock.
struct DtCase {
    const char* name;
    float dt;
    bool busy;
    float frame_dt;
    float anim_dt;
    double time_added;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const DtCase& c, std::ostream* os) { *os << c.name; }

class TimeStep : public testing::TestWithParam<DtCase> {};

TEST_P(TimeStep, ClampsAsTheFrameCycleRequires) {
    const DtCase& c = GetParam();
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.frames(1, 0.5f);
    double before = kiv_ctx_time(ctx);
    // Set between frames because the begin that follows uses it to choose the animation step.
    ctx->busy = c.busy ? 1 : 0;
    h.begin(c.dt);
    EXPECT_FLOAT_EQ(kiv_ctx_dt(ctx), c.frame_dt);
    EXPECT_FLOAT_EQ(ctx->anim_dt, c.anim_dt);
    // The clock already runs from the first frame, so only the difference is compared.
    EXPECT_DOUBLE_EQ(kiv_ctx_time(ctx) - before, c.time_added);
    h.end();
}

// NaN, negative and infinite steps count as 0. A step of 5000 s adds at most 3600 s to the clock
// and gives a frame dt of 0.25. The animation dt follows the frame dt while busy, but when idle a
// long step becomes 1/60, so an animation that starts after a wait does not jump: 0.04 passes
// unchanged and 0.06 is replaced. The casts from float match the clock, which adds the float step
// widened to double.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeStep,
    testing::Values(DtCase{"nan", NAN, true, 0.0f, 0.0f, 0.0},
                    DtCase{"negative", -1.0f, true, 0.0f, 0.0f, 0.0},
                    DtCase{"infinite", INFINITY, true, 0.0f, 0.0f, 0.0},
                    DtCase{"huge_idle", 5000.0f, false, 0.25f, 1.0f / 60.0f, 3600.0},
                    DtCase{"huge_busy", 5000.0f, true, 0.25f, 0.25f, 3600.0},
                    DtCase{"after_idle_wait", 2.0f, false, 0.25f, 1.0f / 60.0f, 2.0},
                    DtCase{"busy_long", 2.0f, true, 0.25f, 0.25f, 2.0},
                    DtCase{"idle_short", 0.04f, false, 0.04f, 0.04f, (double)0.04f},
                    DtCase{"idle_over_limit", 0.06f, false, 0.06f, 1.0f / 60.0f, (double)0.06f}),
    [](const testing::TestParamInfo<DtCase>& i) { return std::string(i.param.name); });

TEST(Context, SecondBeginEndsTheOpenFrame) {
    Harness h;
    h.begin();
    EXPECT_TRUE(h.ctx()->frame_open);
    h.begin();
    EXPECT_EQ(kiv_ctx_frame_number(h.ctx()), 2u);
    // The first frame was never ended by the caller, yet its draw data is there, so the second
    // begin finished it before opening frame 2.
    EXPECT_EQ(kiv_draw_data_get(h.ctx())->width, 800);
    h.end();
    EXPECT_FALSE(h.ctx()->frame_open);
}

TEST(Context, DisplayChangeWakesAndBadScaleBecomesOne) {
    Harness h;
    // Three frames use up the two a new context has to draw, leaving it idle.
    h.frames(3);
    EXPECT_FALSE(kiv_ctx_wants_frame(h.ctx()));
    kiv_ctx_set_display(h.ctx(), 1024, 768, -2.0f);
    EXPECT_EQ(kiv_ctx_scale(h.ctx()), 1.0f);
    EXPECT_TRUE(kiv_ctx_wants_frame(h.ctx()));
    // A display change asks for two frames, after which the context is idle again.
    h.frames(2);
    EXPECT_FALSE(kiv_ctx_wants_frame(h.ctx()));
    // The scale of -2 was stored as 1, so this call changes nothing and must not wake.
    kiv_ctx_set_display(h.ctx(), 1024, 768, 1.0f);
    EXPECT_FALSE(kiv_ctx_wants_frame(h.ctx()));
    kiv_ctx_set_display(h.ctx(), 1024, 768, 1.5f);
    // The comma expression runs begin first and keeps the result of end. Pixel sizes are the
    // display size times the scale: 1024 * 1.5 = 1536 and 768 * 1.5 = 1152.
    const kiv_draw_data* dd = (h.begin(), h.end());
    EXPECT_EQ(dd->width, 1536);
    EXPECT_EQ(dd->height, 1152);
}

TEST(Context, DisplayRefusesSizesThatAreNotPositiveFiniteNumbers) {
    const float inf = INFINITY, nan = NAN;
    // A refused width or height keeps its previous value, separately for each axis. A NaN or
    // infinite scale also keeps the previous one, but a finite scale of 0 or less becomes 1.
    struct Case {
        float width, height, scale;
        float want_width, want_height, want_scale;
        int32_t want_pixels_w, want_pixels_h;
    } cases[] = {
        {nan, 500, 2, 640, 500, 2, 1280, 1000},
        {640, -inf, 2, 640, 480, 2, 1280, 960},
        {inf, 0, 1, 640, 480, 1, 640, 480},
        {-3, 480, nan, 640, 480, 1.5f, 960, 720},
        {640, 480, inf, 640, 480, 1.5f, 960, 720},
        {640, 480, 0, 640, 480, 1, 640, 480},
        // Finite but past every pixel count: the pixel size saturates instead of wrapping.
        {3e38f, 480, 4, 3e38f, 480, 4, INT32_MAX, 1920},
    };
    for (const Case& c : cases) {
        Harness h;
        // Gives each case known good values to fall back on. The 1.5 tells a kept scale apart from
        // one reset to 1.
        kiv_ctx_set_display(h.ctx(), 640, 480, 1.5f);
        kiv_ctx_set_display(h.ctx(), c.width, c.height, c.scale);
        kiv_vec2 size = kiv_ctx_display_size(h.ctx());
        EXPECT_EQ(size.x, c.want_width) << c.width;
        EXPECT_EQ(size.y, c.want_height) << c.height;
        EXPECT_EQ(kiv_ctx_scale(h.ctx()), c.want_scale) << c.scale;
        const kiv_draw_data* dd = (h.begin(), h.end());
        EXPECT_EQ(dd->width, c.want_pixels_w) << c.width;
        EXPECT_EQ(dd->height, c.want_pixels_h) << c.height;
    }
}

TEST(Context, DrawingBeforeTheFirstFrameMeetsValidStacks) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    // The identity transform must be in place from creation, since no begin has set up the stacks
    // yet.
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    EXPECT_EQ(t->scale, 1.0f);
    EXPECT_EQ(t->opacity, 1.0f);
    kiv_draw_push_clip(ctx, kiv_rect{10, 10, 50, 50});
    kiv_draw_rect(ctx, kiv_rect{0, 0, 100, 100}, nullptr, 0xFF808080u);
    kiv_draw_pop_clip(ctx);
    kiv_draw_push_transform(ctx, 2.0f, 0, 0, 0.5f, 0, 0);
    kiv_draw_pop_transform(ctx);
    // Depth 1 is the base entry, which stays after each push has met its pop.
    EXPECT_EQ(ctx->draw.clip.depth, 1);
    EXPECT_EQ(ctx->draw.transform_depth, 1);
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_ctx_end_frame(ctx);
    kiv_ctx_destroy(ctx);
}

TEST(Context, EarliestWakeRequestWins) {
    Harness h;
    h.begin();
    EXPECT_EQ(kiv_ctx_wake_delay(h.ctx()), -1.0f);
    kiv_ctx_request_wake(h.ctx(), 0.5f);
    kiv_ctx_request_wake(h.ctx(), 0.8f);
    EXPECT_EQ(kiv_ctx_wake_delay(h.ctx()), 0.5f);
    // A negative delay counts as 0, which is earlier than the pending 0.5 and so replaces it.
    kiv_ctx_request_wake(h.ctx(), -3.0f);
    EXPECT_EQ(kiv_ctx_wake_delay(h.ctx()), 0.0f);
    h.end();
    h.begin();
    // Requests last for one frame: begin clears them, so a caller that still needs a wake must ask
    // again.
    EXPECT_EQ(kiv_ctx_wake_delay(h.ctx()), -1.0f);
    h.end();
}

TEST(Context, CaretBlinkSchedulesTheNextToggle) {
    Harness h;
    h.frames(1);
    kiv_ctx* ctx = h.ctx();
    ctx->caret_blink_start = kiv_ctx_time(ctx);
    h.begin(1.0f / 60.0f);
    // one second of frames later
    for (int i = 0; i < 59; i++) {
        h.end();
        h.begin(1.0f / 60.0f);
    }
    ctx->text_field_focused = 1234; // as a focused text field does when it registers
    h.end();
    EXPECT_TRUE(ctx->text_input_wanted);
    double elapsed = kiv_ctx_time(ctx) - ctx->caret_blink_start;
    // The caret toggles every 0.53 s. After 1 s the current phase is 0.47 s old, so the next
    // toggle is 0.06 s away.
    double expect = 0.53 - fmod(elapsed, 0.53);
    EXPECT_NEAR(kiv_ctx_wake_delay(ctx), expect, 1e-4);
    // Checks the computed expectation against a plain number, so that a wrong frame count in the
    // loop is noticed.
    EXPECT_NEAR(expect, 0.06, 1e-3);
}

TEST(Context, NoCaretWakeWithoutAFocusedField) {
    Harness h;
    h.frames(2);
    EXPECT_FALSE(h.ctx()->text_input_wanted);
    EXPECT_EQ(kiv_ctx_wake_delay(h.ctx()), -1.0f);
}

TEST(Context, CursorIsResetEveryFrameAndCheckedSetterIgnoresUnknownShapes) {
    Harness h;
    // -1 is not a cursor the test expects, so it shows whether the hook ran at all.
    int shown = -1;
    kiv_platform_hooks hooks = {};
    hooks.user = &shown;
    // The lambda cannot capture, so it reaches the local variable through the user pointer.
    hooks.set_cursor = [](void* user, kiv_cursor c) { *static_cast<int*>(user) = c; };
    kiv_ctx_set_platform_hooks(h.ctx(), &hooks);
    h.begin();
    kiv_ctx_set_cursor_checked(h.ctx(), KIV_CURSOR_IBEAM);
    // The unknown shape is ignored and the earlier choice stays, rather than falling back to the
    // arrow.
    kiv_ctx_set_cursor_checked(h.ctx(), (kiv_cursor)7);
    EXPECT_EQ(kiv_ctx_cursor(h.ctx()), KIV_CURSOR_IBEAM);
    h.end();
    EXPECT_EQ(shown, KIV_CURSOR_IBEAM);
    h.begin();
    EXPECT_EQ(kiv_ctx_cursor(h.ctx()), KIV_CURSOR_ARROW);
    h.end();
    EXPECT_EQ(shown, KIV_CURSOR_ARROW);
}

TEST(Context, ClipboardGoesThroughTheHooks) {
    Harness h;
    // Without a hook a read gives an empty string, not null, so callers can use the result
    // directly.
    EXPECT_STREQ(kiv_clipboard_get(h.ctx()), "");
    kiv_clipboard_set(h.ctx(), "ignored without a hook");
    // Static because the hooks are lambdas without captures and can only reach objects with static
    // storage.
    static std::string board;
    kiv_platform_hooks hooks = {};
    hooks.clipboard_set = [](void*, const char* t) {
        board = t;
        return 1;
    };
    hooks.clipboard_get = [](void*) -> const char* { return board.c_str(); };
    kiv_ctx_set_platform_hooks(h.ctx(), &hooks);
    kiv_clipboard_set(h.ctx(), "hello");
    // Null must not reach the hook, which would build a string from it; the board keeps its text.
    kiv_clipboard_set(h.ctx(), nullptr);
    EXPECT_STREQ(kiv_clipboard_get(h.ctx()), "hello");
    kiv_ctx_set_platform_hooks(h.ctx(), nullptr);
    EXPECT_STREQ(kiv_clipboard_get(h.ctx()), "");
}

TEST(Context, NotificationCodesArriveInOrder) {
    static std::vector<int> codes;
    // The vector is static, so a repeated run in the same process would otherwise see the old
    // codes.
    codes.clear();
    {
        Harness h;
        kiv_ctx_set_notify_hook(h.ctx(), [](kiv_ctx*, int32_t code) { codes.push_back(code); });
        h.frames(1);
        kivtest::MemoryTextures other;
        kiv_texture_ops ops = kivtest::memory_texture_ops(&other);
        kiv_ctx_set_texture_ops(h.ctx(), &ops);
    }
    // Compared after the inner scope closes, so that codes sent while the harness is torn down are
    // counted too.
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2}));
}

TEST(Context, EventHookUserIsKeptOnlyWithAHook) {
    Harness h;
    int user = 0;
    // With no hook to receive it the pointer is dropped, so the context does not hold on to an
    // object it has no use for.
    kiv_ctx_set_event_hook(h.ctx(), nullptr, &user);
    EXPECT_EQ(h.ctx()->event_user, nullptr);
    kiv_ctx_set_event_hook(h.ctx(), [](kiv_ctx*, kiv_input_event*, void*) { return 0; }, &user);
    EXPECT_EQ(h.ctx()->event_user, &user);
}

// The 600-frame trim gives back buffers a burst left behind, and keeps the ones in use.
TEST(Context, TrimShrinksOnlyOversizedArrays) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.frames(598);
    // Grown through the context's own allocator, which later resizes and frees the buffer. The
    // capacity field must be changed along with it, as the trim compares against that.
    ctx->draw.vertices = (kiv_vertex*)kiv_mem_realloc(ctx, ctx->draw.vertices, 4096 * sizeof(kiv_vertex));
    ctx->draw.vertex_capacity = 4096;
    ctx->draw.indices = (uint32_t*)kiv_mem_realloc(ctx, ctx->draw.indices, 65536 * sizeof(uint32_t));
    ctx->draw.index_capacity = 65536;
    // The target is twice the peak. For vertices that is 200, far below half of 4096, so the
    // buffer shrinks, here to 256.
    ctx->arena.peak_vertices = 100;
    ctx->arena.peak_indices = 17000;
    h.frames(1); // frame 599: no trim yet
    EXPECT_EQ(ctx->draw.vertex_capacity, 4096);
    h.frames(1); // frame 600
    EXPECT_EQ(ctx->draw.vertex_capacity, 256);
    EXPECT_EQ(ctx->draw.index_capacity, 65536); // a target of 34000 is more than half of it
    EXPECT_EQ(ctx->arena.last_trim_frame, 600u);

    ctx->draw.vertices = (kiv_vertex*)kiv_mem_realloc(ctx, ctx->draw.vertices, 4096 * sizeof(kiv_vertex));
    ctx->draw.vertex_capacity = 4096;
    // Runs frames 601 to 1199, so that the next one is 600 frames after the last trim.
    h.frames(599);
    // Twice 1500 is 3000, more than half of 4096, so this time the vertex buffer is kept.
    ctx->arena.peak_vertices = 1500;
    h.frames(1); // frame 1200
    EXPECT_EQ(ctx->draw.vertex_capacity, 4096);
}

TEST(Context, TrimReplacesAnOversizedArenaBase) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    // Frame 1 asks for 1 MiB, and by the next frame the base has grown to exactly that.
    kiv_arena_alloc(ctx, 1 << 20);
    h.end();
    h.frames(1);
    EXPECT_EQ(ctx->arena.capacity, (uint64_t)1 << 20);
    h.frames(598); // frame 600: the big frame is still within the peak
    EXPECT_EQ(ctx->arena.capacity, (uint64_t)1 << 20);
    h.frames(600); // frame 1200: only small frames since the last trim
    EXPECT_EQ(ctx->arena.capacity, 65536u);
}

// The frame end drops the text-input target of a field that was not emitted and
// hands the focus to a requested field that was.
TEST(Context, TextInputTargetFollowsTheFieldsOfTheFrame) {
    struct Case {
        const char* name;
        // An id of 0 stands for none. The request is the field that wants to take over the text
        // input.
        uint32_t focus, target, request;
        bool target_registered, request_registered, any_records;
        uint32_t want_focus, want_target;
        bool want_frame;
    };
    const Case cases[] = {
        {"no records drops the focused target", 5, 5, 0, false, false, false, 0, 0, false},
        {"no records keeps an unrelated focus", 9, 5, 0, false, false, false, 9, 0, false},
        {"live request takes focus", 5, 5, 7, true, true, true, 7, 7, true},
        {"live request already focused", 7, 5, 7, true, true, true, 7, 7, false},
        {"live target stays", 5, 5, 0, true, false, true, 5, 5, false},
        {"live target without focus is dropped", 9, 5, 0, true, false, true, 9, 0, false},
        {"dead target loses focus", 5, 5, 0, false, false, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        Harness h;
        kiv_ctx* ctx = h.ctx();
        h.begin();
        // Written after begin and before end, because end is what settles the three ids against
        // the records of this frame.
        ctx->focus_id = c.focus;
        ctx->text_input_target = c.target;
        ctx->text_input_request = c.request;
        // An unrelated record makes the list non-empty, which separates a frame with no records
        // from one where just the target is missing.
        if (c.any_records) kiv_vec_push(ctx, &ctx->focus_recs)->id = 99;
        if (c.target_registered) {
            kiv_focus_rec* r = kiv_vec_push(ctx, &ctx->focus_recs);
            r->id = (int32_t)c.target;
            // Marks the record as a text field, so that it can count as a live target or request.
            r->text_input = 1;
        }
        if (c.request_registered) {
            kiv_focus_rec* r = kiv_vec_push(ctx, &ctx->focus_recs);
            r->id = (int32_t)c.request;
            r->text_input = 1;
        }
        h.end();
        EXPECT_EQ(ctx->focus_id, c.want_focus) << c.name;
        EXPECT_EQ(ctx->text_input_target, c.want_target) << c.name;
        // The request is used up by the frame end whatever the outcome, so it cannot take focus in
        // a later frame.
        EXPECT_EQ(ctx->text_input_request, 0u) << c.name;
        // Another frame is wanted when a request moves the focus, as from 5 to 7. Dropping a focus
        // or asking for the one already held wants none.
        EXPECT_EQ((bool)ctx->want_frame, c.want_frame) << c.name;
    }
}
