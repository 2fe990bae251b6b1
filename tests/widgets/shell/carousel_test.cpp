// The carousel driven through the pointer, the wheel and the keys: the index kept
// within the slides, slow and quick drags, the rubber band at the ends, the arrows with
// and without loop, the automatic step and its pause, the page dots, too few slides,
// animations off, and an end without its carousel.
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <math.h>

#include <vector>

using kivtest::Ui;

namespace {

struct Show {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t count = 5;
    int32_t index = 0;
    kiv_carousel_options options{};

    Show() { kiv_ctx_set_display(ctx, 800.0f, 600.0f, 1.0f); }
    void build() {
        kiv_carousel_begin(ctx, "show", count, &index, &options);
        for (int32_t i = 0; i < count; i++) {
            kiv_carousel_slide_begin(ctx);
            kiv_label(ctx, "Slide");
            kiv_carousel_slide_end(ctx);
        }
        kiv_carousel_end(ctx);
    }
    void frame(float dt = 1.0f / 60.0f) {
        ui.frame([&] { build(); }, dt);
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; i++) frame(dt);
    }
    uint32_t id() { return kiv_id_hash(ctx, "show"); }
    uint32_t track_id() { return id() ^ 0x71E3u; }
    kiv_rect track() { return kiv_state_rect(ctx, track_id()); }
    // The distance from one slide to the next.
    float pitch() { return track().w + (options.gap > 0.0f ? options.gap : 12.0f); }
    // How far the strip is moved across.
    float strip_offset() {
        const kiv_item* t = kivtest::item_with_id(ctx, track_id());
        return kiv_item_at(ctx, t->first_overlay)->offset_x;
    }
    // Presses the track's middle, moves `dx` in `steps` frames of `dt`, holds still for
    // `rest` frames and releases.
    void drag(float dx, int steps, float dt, int rest = 0) {
        const kiv_rect r = track();
        const float x = r.x + r.w * 0.5f, y = r.y + r.h * 0.5f;
        ui.move(x, y);
        frame(dt);
        ui.press();
        frame(dt);
        for (int i = 1; i <= steps; i++) {
            ui.move(x + dx * (float)i / (float)steps, y);
            frame(dt);
        }
        frames(rest, dt);
        ui.release();
        frame(dt);
    }
    void hover_track() {
        const kiv_rect r = track();
        ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    }
    // Clicks the arrow on the left (step -1) or the right.
    void arrow(int32_t step) {
        const kiv_rect r = track();
        const float x = step < 0 ? r.x + 30.0f : r.x + r.w - 30.0f;
        ui.click_point(x, r.y + r.h * 0.5f, [&] { build(); });
    }
};

TEST(Carousel, TheIndexIsKeptWithinTheSlides) {
    struct Case {
        int32_t count, index, kept;
    };
    const Case cases[] = {{5, -3, 0}, {5, 9, 4}, {5, 5, 4}, {5, 2, 2}, {0, 2, 0}, {1, 1, 0}, {-4, 3, 0}};
    for (const Case& c : cases) {
        Show s;
        s.count = c.count;
        s.index = c.index;
        s.frame();
        EXPECT_EQ(s.index, c.kept) << c.count << " " << c.index;
    }
}

TEST(Carousel, ADragMovesOnlyPastHalfASlideOrWithAFlick) {
    struct Case {
        float share; // of the pitch, to the left
        int steps;
        float dt;
        int32_t index;
    };
    const Case cases[] = {
        {0.6f, 60, 1.0f / 60.0f, 1}, // slow, past half a slide
        {0.4f, 60, 1.0f / 60.0f, 0}, // slow, short of it: back
        {0.05f, 3, 1.0f / 120.0f, 1}, // a short flick above 1.2 slides per second
    };
    for (const Case& c : cases) {
        Show s;
        s.frames(3);
        const float w = s.pitch();
        // Slow drags rest a moment before the release, so the speed settles near 0.
        s.drag(-c.share * w, c.steps, c.dt, c.steps > 10 ? 20 : 0);
        s.frames(120);
        EXPECT_EQ(s.index, c.index) << c.share;
        EXPECT_NEAR(s.strip_offset(), -(float)c.index * w, 0.01f) << c.share;
    }
}

TEST(Carousel, DraggingPastAnEndMovesTheStripByAThird) {
    struct Case {
        int32_t index;
        float dx;
    };
    for (const Case c : {Case{0, 100.0f}, Case{4, -100.0f}}) {
        Show s;
        s.index = c.index;
        s.frames(3);
        const float w = s.pitch();
        const kiv_rect r = s.track();
        s.ui.move(r.x + r.w * 0.5f, r.y + 10.0f);
        s.frame();
        s.ui.press();
        s.frame();
        s.ui.move(r.x + r.w * 0.5f + c.dx, r.y + 10.0f);
        s.frame();
        EXPECT_NEAR(s.strip_offset(), -(float)c.index * w + 0.3f * c.dx, 0.01f) << c.index;
        s.ui.release();
        s.frames(120);
        EXPECT_EQ(s.index, c.index);
        EXPECT_NEAR(s.strip_offset(), -(float)c.index * w, 0.01f);
    }
}

TEST(Carousel, ArrowsStepAndWrapOnlyWithLoop) {
    struct Case {
        uint8_t loop;
        int32_t from, step, to;
    };
    const Case cases[] = {
        {0, 0, 1, 1}, {0, 0, -1, 0}, {0, 4, 1, 4}, {0, 3, -1, 2},
        {1, 4, 1, 0}, {1, 0, -1, 4}, {1, 2, 1, 3},
    };
    for (const Case& c : cases) {
        Show s;
        s.options.loop = c.loop;
        s.index = c.from;
        s.frames(3);
        s.arrow(c.step);
        s.frame();
        EXPECT_EQ(s.index, c.to) << (int)c.loop << " " << c.from << " " << c.step;
    }
}

TEST(Carousel, ArrowsFadeInOverTheTrackAndShowDisabled) {
    Show s;
    s.frames(3);
    const auto arrow_opacities = [&] {
        std::vector<float> out;
        const kiv_item* t = kivtest::item_with_id(s.ctx, s.track_id());
        for (int32_t o = t->first_overlay; o >= 0; o = kiv_item_at(s.ctx, o)->next_sibling) {
            const kiv_item* box = kiv_item_at(s.ctx, o);
            if (box->first_child >= 0) {
                const kiv_item* button = kiv_item_at(s.ctx, box->first_child);
                if (box->w == 36.0f) out.push_back(button->opacity);
            }
        }
        return out;
    };
    EXPECT_EQ(arrow_opacities(), (std::vector<float>{0.001f * 0.4f, 0.001f}));
    s.hover_track();
    s.frames(60);
    EXPECT_EQ(arrow_opacities(), (std::vector<float>{0.4f, 1.0f}));
}

TEST(Carousel, WheelAndKeysStepOneSlide) {
    struct Case {
        float wheel;
        std::vector<int32_t> keys;
        bool focused;
        int32_t to;
    };
    const Case cases[] = {
        // A positive amount scrolls toward the start, as in a sideways scroll box.
        {1.0f, {}, false, 1}, {-1.0f, {}, false, 3},
        {0.0f, {KIV_KEY_RIGHT}, true, 3}, {0.0f, {KIV_KEY_LEFT}, true, 1},
        // One arrow press a frame reaches the input: Left and Right come one after the other.
        {0.0f, {KIV_KEY_LEFT, KIV_KEY_RIGHT}, true, 2}, {0.0f, {KIV_KEY_RIGHT}, false, 2},
    };
    for (const Case& c : cases) {
        Show s;
        s.index = 2;
        s.frames(3);
        if (c.focused) {
            // A click on the track gives it the focus and moves nothing.
            const kiv_rect r = s.track();
            s.ui.click_point(r.x + r.w * 0.5f, r.y + 10.0f, [&] { s.build(); });
            EXPECT_EQ(kiv_focus_id(s.ctx), s.track_id());
        }
        s.hover_track();
        s.frame();
        if (c.wheel != 0.0f) kiv_input_wheel(s.ctx, c.wheel, 0.0f);
        for (int32_t k : c.keys) s.ui.key(k);
        s.frames(4);
        EXPECT_EQ(s.index, c.to) << c.wheel << " " << c.keys.size() << c.focused;
    }
}

TEST(Carousel, TheAutomaticStepWrapsAndPausesWhileHovered) {
    Show s;
    s.count = 3;
    s.options.auto_advance = 2.0f;
    s.frame(0.5f);
    std::vector<int32_t> seen;
    for (int i = 0; i < 12; i++) {
        s.frame(0.5f);
        seen.push_back(s.index);
    }
    // A step every 2 s, from the last slide back to the first without loop.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0}));
    // The next step is due in 2 s less the half second since the last one.
    s.frame(0.5f);
    EXPECT_NEAR(kiv_ctx_wake_delay(s.ctx), 1.51f, 1e-3f);
    // Hovering pauses it without resetting its time; leaving steps at once.
    s.hover_track();
    s.frames(10, 0.5f);
    EXPECT_EQ(s.index, 0);
    s.ui.move(5.0f, 590.0f);
    s.frame(0.5f);
    EXPECT_EQ(s.index, 1);
}

// The arrows lie on the track: a pointer resting on one is over the track. The arrows
// stay shown, the automatic step waits, and a click then moves exactly one slide.
TEST(Carousel, RestingOnAnArrowCountsAsOverTheTrack) {
    Show s;
    s.options.auto_advance = 2.0f;
    s.frames(3);
    const kiv_rect r = s.track();
    s.ui.move(r.x + r.w - 30.0f, r.y + r.h * 0.5f); // on Next
    s.frames(12, 0.5f);
    EXPECT_EQ(s.index, 0) << "the automatic step ran under the pointer";
    const kiv_item* t = kivtest::item_with_id(s.ctx, s.track_id());
    float next_opacity = 0.0f;
    for (int32_t o = t->first_overlay; o >= 0; o = kiv_item_at(s.ctx, o)->next_sibling) {
        const kiv_item* box = kiv_item_at(s.ctx, o);
        if (box->first_child >= 0 && box->w == 36.0f) next_opacity = kiv_item_at(s.ctx, box->first_child)->opacity;
    }
    EXPECT_FLOAT_EQ(next_opacity, 1.0f) << "the arrow under the pointer faded out";
    s.arrow(1);
    s.frames(3);
    EXPECT_EQ(s.index, 1);
}

TEST(Carousel, AtMost64DotsAndAClickedDotIsTheIndex) {
    Show s;
    s.count = 70;
    s.frames(3);
    const kiv_item* carousel = kivtest::item_with_id(s.ctx, s.id());
    const std::vector<const kiv_item*> parts = kivtest::children(s.ctx, carousel);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1]->child_count, 64);
    // The current dot is wide, the others small.
    EXPECT_EQ(kiv_item_at(s.ctx, parts[1]->first_child)->w, 20.0f);
    const uint32_t dot = kiv_id_hash_int(s.id() ^ 0xD07u, 40);
    const kiv_vec2 p = kivtest::centre_of(s.ctx, dot);
    EXPECT_EQ(kiv_state_rect(s.ctx, dot).w, 6.0f);
    s.ui.click_point(p.x, p.y, [&] { s.build(); });
    EXPECT_EQ(s.index, 40);
    s.frames(60);
    EXPECT_EQ(kiv_state_rect(s.ctx, dot).w, 20.0f);
    EXPECT_EQ(kiv_focus_id(s.ctx), 0u);
}

TEST(Carousel, OneSlideOrNoneHasNoArrowsNoDotsAndNoStep) {
    for (int32_t count : {0, 1}) {
        Show s;
        s.count = count;
        s.options.auto_advance = 1.0f;
        s.frames(3);
        const kiv_item* carousel = kivtest::item_with_id(s.ctx, s.id());
        EXPECT_EQ(carousel->child_count, 1) << count;
        const kiv_item* t = kivtest::item_with_id(s.ctx, s.track_id());
        EXPECT_EQ(kiv_item_at(s.ctx, t->first_overlay)->next_sibling, -1) << count;
        s.frames(10, 0.5f);
        EXPECT_EQ(s.index, 0);
        EXPECT_EQ(kiv_ctx_wake_delay(s.ctx), -1.0f);
        // A drag only stretches and springs back.
        s.drag(-0.8f * s.pitch(), 30, 1.0f / 60.0f);
        s.frames(120);
        EXPECT_EQ(s.index, 0);
        EXPECT_NEAR(s.strip_offset(), 0.0f, 0.01f);
    }
}

TEST(Carousel, StepsAtTheEndsOfTheIntegerRangeStayInRange) {
    struct Case {
        uint8_t loop;
        int32_t to;
    };
    for (const Case c : {Case{0, INT32_MAX - 1}, Case{1, 0}}) {
        Show s;
        s.count = INT32_MAX;
        s.index = INT32_MAX - 1;
        s.options.loop = c.loop;
        // The host builds no slides of so many.
        const auto body = [&] {
            kiv_carousel_begin(s.ctx, "show", s.count, &s.index, &s.options);
            kiv_carousel_end(s.ctx);
        };
        s.ui.frames(3, body);
        s.hover_track();
        s.ui.key(KIV_KEY_TAB);
        s.ui.frame(body);
        ASSERT_EQ(kiv_focus_id(s.ctx), s.track_id());
        // The wheel and a key step on together in one frame.
        kiv_input_wheel(s.ctx, -1.0f, 0.0f);
        s.ui.key(KIV_KEY_RIGHT);
        s.ui.frame(body);
        EXPECT_EQ(s.index, c.to) << (int)c.loop;
    }
}

TEST(Carousel, WithAnimationsOffTheStripJumps) {
    Show s;
    kiv_anim_set_off(s.ctx, 1);
    s.frames(3);
    s.arrow(1);
    s.frame();
    EXPECT_EQ(s.index, 1);
    EXPECT_EQ(s.strip_offset(), -s.pitch());
}

TEST(Carousel, CarouselsNestAndAnEndWithoutOneDoesNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t outer = 0, inner = 0, depth = -1, after = -2;
    uint32_t last = 0;
    ui.frames(2, [&] {
        depth = kiv_kit_parent_depth(ctx);
        kiv_carousel_end(ctx);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth);
        kiv_carousel_begin(ctx, "outer", 2, &outer, nullptr);
        kiv_carousel_slide_begin(ctx);
        kiv_carousel_begin(ctx, "inner", 3, &inner, nullptr);
        kiv_carousel_slide_begin(ctx);
        kiv_carousel_slide_end(ctx);
        kiv_carousel_end(ctx);
        kiv_carousel_slide_end(ctx);
        kiv_carousel_end(ctx);
        last = kiv_last_item_id(ctx);
        after = kiv_kit_parent_depth(ctx);
        kiv_carousel_end(ctx);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), after);
    });
    EXPECT_EQ(after, depth);
    EXPECT_EQ(last, kiv_id_hash(ctx, "outer"));
    // A null index: the carousel keeps its own for the frame.
    ui.frame([&] {
        EXPECT_EQ(kiv_carousel_begin(ctx, "loose", 3, nullptr, nullptr), 1);
        kiv_carousel_end(ctx);
    });
}

} // namespace
