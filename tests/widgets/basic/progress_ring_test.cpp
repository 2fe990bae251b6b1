// The progress ring: clamped values (not a number among them) as the arc, the
// percentage and the spring see them, sizes, captions, and rings keeping their own
// values. The arc is read from the rasterised frame.
#include "support/render.h"
#include "support/ui.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kRingDisplay = 160;

const kiv_item* ring_item(kiv_ctx* ctx, int32_t n = 0) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_progress_ring_draw && n-- == 0) return it;
    return nullptr;
}

const kiv_progress_ring_frame& ring_record(const kiv_item* it) { return *(const kiv_progress_ring_frame*)it->draw_data; }

// The glyph quads of a colour inside the item's rectangle.
std::vector<kivtest::DrawnQuad> ring_glyphs(const kiv_draw_data* dd, const kiv_item* it, kiv_color color) {
    std::vector<kivtest::DrawnQuad> out;
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
        if (q.mode == 0 && q.color == color && q.x >= it->x && q.x + q.w <= it->x + it->w) out.push_back(q);
    return out;
}

// A ring of 120 px: the arc from the top, clockwise; the percentage's glyphs (one a
// character); the arc read at the top and at the left of the ring, where it passes
// only from three quarters on.
TEST(ProgressRing, ValuesAreClampedForTheArcTheTextAndTheSpring) {
    struct Case {
        float value;
        float shown;
        int32_t glyphs; // "100%" or "0%"
        bool top, left;  // the arc's colour there
    };
    const Case cases[] = {
        {1.7f, 1.0f, 4, true, true},
        {-0.2f, 0.0f, 2, false, false},
        {0.0005f, 0.0005f, 2, false, false}, // no arc, not even its round ends
        {NAN, 0.0f, 2, false, false},
        {0.8f, 0.8f, 3, true, true},
        {0.5f, 0.5f, 3, true, false},
    };
    for (const Case& c : cases) {
        const kiv_ctx_options o = kivtest::picture_options(0);
        Ui ui(&o);
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, kRingDisplay, kRingDisplay, 1.0f);
        const kiv_box_options page = kivtest::page_box(20);
        const kiv_draw_data* dd = ui.frame([&] {
            kiv_column_begin(ctx, &page);
            kiv_progress_ring(ctx, "##ring", c.value, 120.0f);
            kiv_item_parent_pop(ctx);
        });
        const kiv_item* it = ring_item(ctx);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(ring_record(it).value, c.shown) << c.value;
        EXPECT_EQ(ring_glyphs(dd, it, slot(ctx, KIV_PAL_FOREGROUND)).size(), (size_t)c.glyphs) << c.value;

        const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
        ASSERT_GT(image.width, 0);
        const float t = fmaxf(4.0f, 0.08f * 120.0f), r = 60.0f - t * 0.5f - 1.0f;
        const float cx = it->x + 60.0f, cy = it->y + 60.0f;
        const kiv_color arc = slot(ctx, KIV_PAL_PRIMARY), track = slot(ctx, KIV_PAL_TRACK);
        auto at = [&](float x, float y) { return image.straight_pixel((int)x, (int)y); };
        EXPECT_TRUE(kivtest::near(at(cx + 1.0f, cy - r), c.top ? arc : track, 4)) << c.value;
        EXPECT_TRUE(kivtest::near(at(cx - r, cy), c.left ? arc : track, 4)) << c.value;
        EXPECT_TRUE(kivtest::near(at(cx + r, cy), c.shown >= 0.25f ? arc : track, 4)) << c.value;
    }
}

TEST(ProgressRing, SizesAndCaptions) {
    struct Case {
        const char* label;
        float size;
        float side;
        const char* caption; // null: none
    };
    const Case cases[] = {
        {"a##b", 0.0f, 96.0f, "a"},
        {"##b", -3.0f, 96.0f, nullptr},
        {nullptr, 120.0f, 120.0f, nullptr},
        {"Storage", NAN, 96.0f, "Storage"},
        {"Sync###x", 40.0f, 40.0f, "Sync"},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        ui.frames(2, [&] { kiv_progress_ring(ctx, c.label, 0.5f, c.size); });
        const kiv_item* it = ring_item(ctx);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->w, c.side);
        EXPECT_EQ(it->h, c.side);
        EXPECT_EQ(it->align_self, KIV_ALIGN_NATURAL);
        const char* caption = ring_record(it).caption;
        if (c.caption)
            EXPECT_STREQ(caption, c.caption);
        else
            EXPECT_EQ(caption, nullptr);
    }
}

// With a caption the percentage sits above the middle; without, on it.
TEST(ProgressRing, PercentageRisesForACaption) {
    for (const char* label : {"Disk", "##disk"}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, kRingDisplay, kRingDisplay, 1.0f);
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 2; i++) dd = ui.frame([&] { kiv_progress_ring(ctx, label, 0.37f, 120.0f); });
        const kiv_item* it = ring_item(ctx);
        ASSERT_NE(it, nullptr);
        float top = 1e9f, bottom = -1e9f;
        for (const kivtest::DrawnQuad& q : ring_glyphs(dd, it, slot(ctx, KIV_PAL_FOREGROUND))) {
            top = fminf(top, q.y);
            bottom = fmaxf(bottom, q.y + q.h);
        }
        const float middle = 0.5f * (top + bottom), centre = it->y + it->h * 0.5f;
        if (label[0] == '#')
            EXPECT_NEAR(middle, centre, 3.0f);
        else
            EXPECT_LT(middle, centre - 2.0f);
    }
}

// Each label keeps its own spring; a ring eases to a new value.
TEST(ProgressRing, TwoRingsKeepSeparateValues) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    float a = 0.2f;
    auto body = [&] {
        kiv_progress_ring(ctx, "A", a, 0.0f);
        kiv_progress_ring(ctx, "B", 0.8f, 0.0f);
        kiv_progress_ring(ctx, nullptr, 0.6f, 0.0f);
    };
    ui.frames(2, body);
    EXPECT_EQ(ring_record(ring_item(ctx, 0)).value, 0.2f);
    a = 1.0f;
    ui.frames(2, body);
    const float moving = ring_record(ring_item(ctx, 0)).value;
    EXPECT_GT(moving, 0.2f);
    EXPECT_LT(moving, 1.0f);
    EXPECT_EQ(ring_record(ring_item(ctx, 1)).value, 0.8f);
    EXPECT_EQ(ring_record(ring_item(ctx, 2)).value, 0.6f);
    ui.frames(90, body);
    EXPECT_EQ(ring_record(ring_item(ctx, 0)).value, 1.0f);
    EXPECT_EQ(ring_record(ring_item(ctx, 1)).value, 0.8f);
}

} // namespace
