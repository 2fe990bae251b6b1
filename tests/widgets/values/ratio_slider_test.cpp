// The ratio slider driven through the public calls: the parts and grip read from the
// draw data, the allowed range with and without labels, keys and steps, right to left.
#include "support/ui.h"
#include "widgets/values/internal.h"

#include <stdint.h>

#include <vector>

using kivtest::Ui;

namespace {

// Test bed for one slider: body() runs the widget once inside a padded column, and the helpers
// feed input through ui and then run frames so that the widget sees it. The tests read and write
// value, width and o directly between frames.
struct RatioRig {
    Ui ui;
    float value = 0.7f;
    float width = 400.0f;
    kiv_ratio_slider_options o = {};
    int result = 0;
    const char* left = "Style";
    const char* right = "Content";
    explicit RatioRig(int32_t direction = KIV_DIRECTION_LTR) : ui(options(direction)) {
        kiv_ctx_set_display(ui.ctx(), 700, 200, 1.0f);
    }
    // Static because it runs while ui, the first member, is being built and nothing else in the
    // rig is ready. The array is static too, so the returned pointer stays valid, and it is
    // indexed by direction, which must stay within 0 to 3.
    static const kiv_ctx_options* options(int32_t direction) {
        static kiv_ctx_options o[4] = {};
        o[direction].text_direction = direction;
        return &o[direction];
    }
    kiv_ctx* ctx() const { return ui.ctx(); }
    // Must match how the widget derives its id: the left label is hashed in the context, and that
    // hash seeds the hash of the right label's bytes. If the two differ, data(), rect() and
    // focus() look up the wrong item.
    uint32_t id() const { return kiv_id_hash_bytes(right, (int32_t)strlen(right), kiv_id_hash(ui.ctx(), left)); }
    void body() {
        // Written on each run, so a test can change width after construction and have it take
        // effect at the next frame.
        o.width = kiv_fixed(width);
        kiv_box_options col{};
        col.pad = 20;
        kiv_column_begin(ctx(), &col);
        // Overwritten by each frame, so result tells about the last frame alone. After drag() that
        // is the release frame.
        result = kiv_ratio_slider(ctx(), left, right, &value, &o);
        kiv_item_parent_pop(ctx());
    }
    const kiv_draw_data* frame() { return ui.frame([&] { body(); }); }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    const kiv_ratio_slider_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx(), id());
        return it ? (const kiv_ratio_slider_data*)it->draw_data : nullptr;
    }
    kiv_rect rect() { return kiv_state_rect(ctx(), id()); }
    // Presses at x (absolute), drags to x2, releases.
    void drag(float x, float x2) {
        // Read once before the pointer moves, so an earlier frame must have laid the slider out. A
        // frame follows each input, which lets the widget meet hover, press, move and release one
        // after another.
        const kiv_rect r = rect();
        ui.move(x, r.y + r.h * 0.5f);
        frame();
        ui.press();
        frame();
        ui.move(x2, r.y + r.h * 0.5f);
        frame();
        ui.release();
        frame();
    }
    void focus() {
        // Tabs until the slider has the focus, giving up after ten presses. A failing ASSERT here
        // ends this helper but not the calling test.
        for (int n = 0; n < 10 && kiv_focus_id(ctx()) != id(); n++) {
            ui.key(KIV_KEY_TAB);
            frame();
        }
        ASSERT_EQ(kiv_focus_id(ctx()), id());
    }
};

TEST(RatioSlider, PartsAndGripFromTheDrawData) {
    RatioRig r;
    r.value = 0.6f;
    r.frames(3);
    const kiv_draw_data* dd = r.frame();
    const kiv_ratio_slider_data* d = r.data();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->percent, 60);
    EXPECT_EQ(d->labels, 1) << "both labels fit at 400 px";
    const kiv_rect b = r.rect();
    EXPECT_FLOAT_EQ(b.w, 400.0f);
    // The 400 px hold an 18 px gap, leaving 382 px for the two parts. At a position of 0.6 the
    // left part is 229.2 px wide, and the right part starts at 247.2 and takes the other 152.8.
    const float e = d->position * 382.0f;
    const std::vector<kivtest::DrawnQuad> q = kivtest::drawn_quads(dd);
    EXPECT_NE(kivtest::box_at(q, b.x, b.y, e, 52.0f, 0.05f), nullptr) << "the tinted left part";
    EXPECT_NE(kivtest::box_at(q, b.x + e + 18.0f, b.y, 382.0f - e, 52.0f, 0.05f), nullptr) << "the right part";
    // The 4 px grip starts 7 px into the 18 px gap, so its centre is at 9. Its 36 px height leaves
    // 8 px above and below within 52.
    const kivtest::DrawnQuad* grip = kivtest::box_at(q, b.x + e + 7.0f, b.y + 8.0f, 4.0f, 36.0f, 0.05f);
    ASSERT_NE(grip, nullptr) << "the grip 9 px right of the left part's end";
    EXPECT_EQ(grip->color, d->grip);
    // The texts sit in their parts in their colours.
    const kivtest::DrawnQuad left_label = kivtest::glyph_bounds(q, d->left_label);
    EXPECT_GE(left_label.x, b.x + 13.0f);
    EXPECT_LE(left_label.x + left_label.w, b.x + e);
    const kivtest::DrawnQuad right_label = kivtest::glyph_bounds(q, d->right_label);
    EXPECT_GE(right_label.x, b.x + e + 18.0f);
    EXPECT_LE(right_label.x + right_label.w, b.x + b.w - 13.0f);
    EXPECT_GT(kivtest::glyph_bounds(q, d->right_percent).w, 0.0f);
    EXPECT_EQ(r.result, 0);
}

TEST(RatioSlider, TheAllowedRangeKeepsRoomForTheTexts) {
    struct Case {
        const char* what;
        float width;
        uint8_t labels;
    };
    float lo_with = 0, lo_without = 0;
    for (const Case& c : {Case{"labels fit", 400.0f, 1}, Case{"only percentages", 200.0f, 0}}) {
        RatioRig r;
        r.width = c.width;
        r.value = 0.5f;
        r.frames(3);
        const kiv_rect b = r.rect();
        // The pointer ends 50 px outside the slider, which asks for less than any allowed value,
        // so r.value comes to rest on the low limit for this width.
        r.drag(b.x + b.w * 0.5f, b.x - 50.0f);
        ASSERT_NE(r.data(), nullptr);
        EXPECT_EQ(r.data()->labels, c.labels) << c.what;
        EXPECT_GT(r.value, 0.05f) << c.what;
        EXPECT_EQ(r.result, 0) << "the release frame";
        (c.labels ? lo_with : lo_without) = r.value;
        // The left part keeps room for its texts.
        const float p = kiv_text_measure_mono(r.ctx(), r.data()->size, "100%", 4, 1);
        // The left part's width in pixels must cover the widest percentage text plus 28 px. The
        // added term forgives one percentage point, which is 3.82 px at a width of 400 and 1.82 px
        // at 200.
        EXPECT_GE(r.value * (c.width - 18.0f) + 0.01f * (c.width - 18.0f), p + 28.0f) << c.what;
    }
    // Compared in pixels, since the two fractions refer to different widths: 200 - 18 = 182 and
    // 400 - 18 = 382.
    EXPECT_LT(lo_without * 182.0f, lo_with * 382.0f) << "without labels the range widens";
    // Below 18 px: 0.05..0.95 and labels shown.
    RatioRig narrow;
    // Narrower than the 18 px gap, so no room is left for either part and a limit worked out from
    // the text widths would mean nothing.
    narrow.width = 12.0f;
    narrow.frames(3);
    EXPECT_EQ(narrow.data()->labels, 1);
    narrow.focus();
    narrow.ui.key(KIV_KEY_HOME);
    narrow.frame();
    EXPECT_FLOAT_EQ(narrow.value, 0.05f);
    narrow.ui.key(KIV_KEY_END);
    narrow.frame();
    EXPECT_FLOAT_EQ(narrow.value, 0.95f);
}

TEST(RatioSlider, ValuesStepsAndRightToLeft) {
    {
        RatioRig r;
        r.value = 1.7f;
        r.frames(3);
        EXPECT_EQ(r.data()->percent, 100);
        EXPECT_FLOAT_EQ(r.value, 1.7f) << "kept until the user moves the split";
        EXPECT_LT(r.data()->position, 1.0f) << "drawn at the top of the allowed range";
    }
    {
        RatioRig r;
        r.o.step = 0.25f;
        // The display is 700 px wide and the column pads 20 px on both sides, so 660 fills it. At
        // this width 0.25 and 0.75 both lie inside the allowed range.
        r.width = 660.0f;
        r.value = 0.5f;
        r.frames(3);
        r.focus();
        r.ui.key(KIV_KEY_RIGHT);
        r.frame();
        EXPECT_FLOAT_EQ(r.value, 0.75f);
        r.ui.key(KIV_KEY_LEFT);
        r.frame();
        r.ui.key(KIV_KEY_LEFT);
        r.frame();
        EXPECT_FLOAT_EQ(r.value, 0.25f);
        EXPECT_EQ(r.result, 1);
        r.ui.key(KIV_KEY_HOME);
        r.frame();
        // Home goes to the limit itself and not to a step: the result lies strictly between 0 and
        // 0.25, where no multiple of the step falls.
        EXPECT_GT(r.value, 0.0f) << "Home stops at the low end of the allowed range";
        EXPECT_LT(r.value, 0.25f);
    }
    {
        RatioRig r(KIV_DIRECTION_RTL);
        r.o.tone = KIV_TONE_SUCCESS;
        r.value = 0.5f;
        r.frames(3);
        const kiv_draw_data* dd = r.frame();
        const kiv_ratio_slider_data* d = r.data();
        const kiv_rect b = r.rect();
        const float e = d->position * 382.0f;
        EXPECT_EQ(d->left_fill, kiv_color_scale_alpha(kiv_theme_tone_color(r.ctx(), KIV_TONE_SUCCESS), 0.18f));
        const std::vector<kivtest::DrawnQuad> q = kivtest::drawn_quads(dd);
        // Mirrored layout: the left label's part is measured back from the right edge, so it
        // starts at b.w - e and is still e wide.
        const kivtest::DrawnQuad* tinted = kivtest::box_at(q, b.x + b.w - e, b.y, e, 52.0f, 0.05f);
        ASSERT_NE(tinted, nullptr) << "the tinted part on the right";
        EXPECT_EQ(tinted->color, d->left_fill);
        r.focus();
        r.ui.key(KIV_KEY_RIGHT);
        r.frame();
        // With no step set an arrow key moves by 0.01, so 0.5 becomes 0.49.
        EXPECT_FLOAT_EQ(r.value, 0.49f) << "Right decreases right to left";
    }
}

} // namespace
