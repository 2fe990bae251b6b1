// The colour picker: HSV to RGB against reference values (and out-of-range arguments
// folded and clamped), the trigger's swatch and hex code, opening and closing, the
// square and the strip dragged with the hue kept through black, the alpha byte kept by
// every edit, presets, an outside change of the colour, and opening from the caller.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string>

using kivtest::Ui;

namespace {

// The byte order puts red lowest, so blue at 128 is 0xFF800000 and red at 255 is 0xFF0000FF.
struct HsvCase {
    float hue, saturation, value;
    kiv_color rgba; // 0xAABBGGRR
};

TEST(ColorHsvToRgb, MatchesReferenceValuesAndClampsWhatIsOutOfRange) {
    // The mixed case, worked: hue 200 lies a third of the way from cyan to blue. Blue is 0.6 * 255
    // = 153 (0x99), red 0.6 * 0.75 * 255 = 114.75, rounded to 115 (0x73), and green 0.6 * (1 -
    // 0.25 / 3) * 255 = 140.25, rounded to 140 (0x8C).
    const HsvCase cases[] = {
        {0.0f, 0.0f, 1.0f, 0xFFFFFFFFu},   // white
        {120.0f, 1.0f, 1.0f, 0xFF00FF00u}, // pure green
        {240.0f, 1.0f, 0.5f, 0xFF800000u}, // blue 128
        {0.0f, 1.0f, 1.0f, 0xFF0000FFu},   // red
        {360.0f, 1.0f, 1.0f, 0xFF0000FFu}, // a full turn is red again
        {200.0f, 0.25f, 0.6f, 0xFF998C73u},
        {330.0f, 1.0f, 1.0f, 0xFF8000FFu},
        // Outside the ranges: the hue folds, saturation and value clamp, no channel wraps.
        {-30.0f, 1.0f, 1.0f, 0xFF8000FFu},  // as 330
        {690.0f, 1.0f, 1.0f, 0xFF8000FFu},  // as 330
        {-360.0f, 1.0f, 1.0f, 0xFF0000FFu}, // as 0
        {0.0f, 2.0f, 1.0f, 0xFF0000FFu},    // saturation 1
        {120.0f, -1.0f, 1.0f, 0xFFFFFFFFu}, // saturation 0: grey at full value
        {0.0f, 1.0f, 3.0f, 0xFF0000FFu},    // value 1
        {60.0f, 1.0f, -0.5f, 0xFF000000u},  // value 0: black
        {NAN, 1.0f, 1.0f, 0xFF0000FFu},     // no hue reads as 0
        {0.0f, NAN, NAN, 0xFF000000u},
    };
    // The comparison is exact, so it pins the rounding as well: cutting 114.75 down to 114 would
    // fail.
    for (const HsvCase& c : cases)
        EXPECT_EQ(kiv_color_hsv_to_rgb(c.hue, c.saturation, c.value), c.rgba)
            << c.hue << " " << c.saturation << " " << c.value;
}

class ColorPickerTest : public testing::Test {
protected:
    // Builds one frame of the page. `changed` is overwritten on each call, so after several frames
    // it tells about the last one alone; a test that spans frames has to gather it as it goes.
    void body() {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        changed = kiv_color_picker(ctx, "Tint", &color);
        last_widget = kiv_last_item_id(ctx);
        kiv_item_parent_pop(ctx);
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    void click(uint32_t target) { ui.click_through(target, [&] { body(); }); }
    // Presses at a point, drags to another and releases there; whether any frame of the
    // drag reported a change.
    bool drag(kiv_vec2 from, kiv_vec2 to) {
        // Gathers the result after the press and after the move, since an edit can be reported in
        // either frame. The release frame runs too, but its result is not counted.
        bool any = false;
        ui.move(from.x, from.y);
        frames(1);
        ui.press();
        frames(1);
        any |= changed != 0;
        ui.move(to.x, to.y);
        frames(1);
        any |= changed != 0;
        ui.release();
        frames(1);
        return any;
    }

    uint32_t id() const { return kiv_id_hash(ctx, "Tint"); }
    uint32_t popup_id() const { return id() ^ kiv_salt_color_picker_popup; }
    // The square and the strip are hashed inside the popup's own id scope, so the lookup enters
    // that scope first. The pop must match the push, or later hashes such as id() would come out
    // different.
    uint32_t in_popup(const char* part) const {
        kiv_id_push_int(ctx, (int32_t)popup_id());
        const uint32_t q = kiv_id_hash(ctx, part);
        kiv_id_pop(ctx);
        return q;
    }
    uint32_t square_id() const { return in_popup(kiv_subid_color_picker_square); }
    uint32_t strip_id() const { return in_popup(kiv_subid_color_picker_hue); }
    // Presets are hashed straight from the popup's id and their index, counted from 0, without
    // entering the scope.
    uint32_t preset_id(int32_t i) const { return kiv_id_hash_int(popup_id(), i); }
    // A popup that the lookup does not find counts as closed, so this can be asked before the
    // first opening.
    bool open() const {
        const kiv_popup* p = kiv_popup_lookup(ctx, popup_id(), 0);
        return p && p->open;
    }
    const kiv_color_picker_state* state() const {
        return (const kiv_color_picker_state*)kiv_state_find(ctx, id(), sizeof(kiv_color_picker_state), 0);
    }
    // The extra frames run before the tests read the popup's rectangles. A failed ASSERT in here
    // leaves this helper alone; the calling test carries on.
    void open_popup() {
        click(id());
        frames(20);
        ASSERT_TRUE(open());
    }
    // A point of the square at saturation s and value v.
    kiv_vec2 square_at(float s, float v) const {
        // Value falls as y grows: v = 1 is the top edge and v = 0 the bottom. Arguments outside 0
        // to 1 are allowed and give points off the square; v = -0.2 lies a fifth of the height
        // below it.
        const kiv_rect r = kiv_state_rect(ctx, square_id());
        return {r.x + s * r.w, r.y + (1.0f - v) * r.h};
    }
    // Here too t may leave 0 to 1: 1.5 is half a width past the right end.
    kiv_vec2 strip_at(float t) const {
        const kiv_rect r = kiv_state_rect(ctx, strip_id());
        return {r.x + t * r.w, r.y + r.h * 0.5f};
    }

    // Must stay declared before `ctx`, which is initialised from it; members are initialised in
    // order of declaration.
    Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    kiv_color color = 0xFF3C8CE6u; // #E68C3C
    int changed = 0;
    uint32_t last_widget = 0;
};

TEST_F(ColorPickerTest, TriggerShowsTheSwatchAndTheHexCode) {
    color = 0x80204060u; // #604020 at alpha 128
    frames(2);
    const kiv_item* trigger = kivtest::item_with_id(ctx, id());
    ASSERT_NE(trigger, nullptr);
    const auto parts = kivtest::children(ctx, trigger);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->bg_color, color) << "the swatch shows the colour translucent";
    // The code lists red, green, blue, the reverse of the stored bytes, and leaves the alpha out.
    EXPECT_EQ(kivtest::text_of(parts[1]), "#604020");
    EXPECT_EQ(parts[1]->font, KIV_FONT_MONO);
    EXPECT_EQ(trigger->h, 36.0f);
    EXPECT_EQ(last_widget, id());
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(open());
}

TEST_F(ColorPickerTest, AClickOpensThePopupAndASecondClosesIt) {
    open_popup();
    EXPECT_NE(kivtest::item_with_id(ctx, square_id()), nullptr);
    EXPECT_NE(kivtest::item_with_id(ctx, strip_id()), nullptr);
    for (int32_t i = 0; i < 8; i++) EXPECT_NE(kivtest::item_with_id(ctx, preset_id(i)), nullptr) << i;
    click(id());
    EXPECT_FALSE(open());
    EXPECT_EQ(color, 0xFF3C8CE6u) << "opening and closing edit nothing";
}

TEST_F(ColorPickerTest, TheSquareDraggedToBlackAndBackKeepsTheHue) {
    open_popup();
    // The starting colour #E68C3C has a hue of about 28 degrees: 60 * (140 - 60) / (230 - 60).
    // Black has no hue of its own, so this one can survive only in the picker's state.
    const float hue = state()->hue;
    EXPECT_TRUE(drag(square_at(0.5f, 0.5f), square_at(0.5f, -0.2f))) << "past the bottom edge: value 0";
    EXPECT_EQ(color, 0xFF000000u);
    EXPECT_EQ(state()->value, 0.0f);
    EXPECT_FLOAT_EQ(state()->hue, hue);
    // Starts from black and drags past the top edge, so the value ends at 1 and the colour shows
    // which hue was kept.
    EXPECT_TRUE(drag(square_at(0.9f, 0.05f), square_at(0.9f, 1.2f)));
    EXPECT_FLOAT_EQ(state()->hue, hue) << "black did not reset the hue to red";
    // The saturation is read back instead of assuming 0.9, because it comes from where the pointer
    // landed.
    EXPECT_EQ(color, kiv_color_hsv_to_rgb(hue, state()->saturation, 1.0f));
    EXPECT_NE(color & 0xFFFFFFu, 0x0000FFu);
}

TEST_F(ColorPickerTest, TheStripEndsJustBelowAFullTurn) {
    open_popup();
    EXPECT_TRUE(drag(strip_at(0.5f), strip_at(1.5f)));
    // 359.964 is 0.9999 * 360. A full 360 would convert to the same red as 0, the other end of the
    // strip.
    EXPECT_NEAR(state()->hue, 359.964f, 1e-3f);
    drag(strip_at(0.5f), strip_at(-1.0f));
    EXPECT_EQ(state()->hue, 0.0f);
}

TEST_F(ColorPickerTest, EveryEditKeepsTheAlphaByte) {
    color = 0x803C8CE6u;
    open_popup();
    EXPECT_TRUE(drag(square_at(0.5f, 0.5f), square_at(0.2f, 0.7f)));
    EXPECT_EQ(color >> 24, 0x80u) << "square";
    EXPECT_TRUE(drag(strip_at(0.1f), strip_at(0.6f)));
    EXPECT_EQ(color >> 24, 0x80u) << "strip";
    click(preset_id(2));
    // The whole colour is compared: #0562EF stored blue first is EF6205, under the old alpha 0x80.
    EXPECT_EQ(color, 0x80EF6205u) << "preset #0562EF";
    EXPECT_TRUE(open()) << "a preset leaves the popup open";
}

TEST_F(ColorPickerTest, APresetShowsAndReportsAChangeOnlyWhenItDiffers) {
    color = 0xFF4B8600u; // #00864B, the fourth preset
    open_popup();
    const kiv_item* same = kivtest::item_with_id(ctx, preset_id(3));
    const kiv_item* other = kivtest::item_with_id(ctx, preset_id(4));
    ASSERT_TRUE(same && other);
    EXPECT_EQ(same->border_width, 2.0f) << "the current preset is ringed";
    EXPECT_EQ(same->border_color, kivtest::slot(ctx, KIV_PAL_SURFACE_RAISED));
    EXPECT_EQ(same->elevation, 1);
    EXPECT_EQ(other->border_width, 0.0f);

    // A click takes several frames and `changed` may be set in just one of them, so the callback
    // collects it across them all.
    bool any = false;
    const kiv_vec2 p = kivtest::centre_of(ctx, preset_id(3));
    ui.click_point(p.x, p.y, [&] {
        body();
        any |= changed != 0;
    });
    EXPECT_FALSE(any) << "a preset equal to the colour reports nothing";
    EXPECT_EQ(color, 0xFF4B8600u);

    any = false;
    const kiv_vec2 q = kivtest::centre_of(ctx, preset_id(4));
    ui.click_point(q.x, q.y, [&] {
        body();
        any |= changed != 0;
    });
    EXPECT_TRUE(any);
    EXPECT_EQ(color, 0xFF20ADF3u);
}

TEST_F(ColorPickerTest, AnOutsideChangeOfTheRgbRetakesTheHsvButAlphaAloneDoesNot) {
    color = 0xFF000000u;
    frames(1);
    color = 0xFF00FF00u; // green
    frames(1);
    EXPECT_FLOAT_EQ(state()->hue, 120.0f);
    color = 0x4000FF00u;
    frames(1);
    EXPECT_FLOAT_EQ(state()->hue, 120.0f);
    // The remembered colour includes the alpha, so it follows this change although the hue stays.
    EXPECT_EQ(state()->last_color, 0x4000FF00u);
    EXPECT_EQ(changed, 0) << "the caller's own change is no edit";
    color = 0xFFFF0000u; // blue
    frames(1);
    EXPECT_FLOAT_EQ(state()->hue, 240.0f);
}

TEST_F(ColorPickerTest, SetFromTheCallerOpensThePopupWithTheColoursHsv) {
    frames(2);
    EXPECT_FALSE(open());
    kiv_color_picker_set(ctx, (int32_t)id(), 0xFF808000u); // #008080, teal
    // The call above is given no pointer to `color`, so the test stores the same value itself.
    // Otherwise the next frame would pass the picker the old orange.
    color = 0xFF808000u;
    frames(20);
    EXPECT_TRUE(open());
    // Teal has no red and equal green and blue, which puts it at 180 degrees.
    EXPECT_FLOAT_EQ(state()->hue, 180.0f);
    EXPECT_EQ(state()->initialised, 1);
    const kiv_popup* p = kiv_popup_lookup(ctx, popup_id(), 0);
    ASSERT_NE(p, nullptr);
    // The popup hangs from the trigger, not from a point, even though no click opened it.
    EXPECT_EQ(p->at_point, 0);
    const kiv_rect trigger = kiv_state_rect(ctx, id());
    const kiv_rect square = kiv_state_rect(ctx, square_id());
    EXPECT_GT(square.y, trigger.y + trigger.h) << "opened under the trigger";
}

TEST_F(ColorPickerTest, KeysOpenItUnderTheVisibleFocusAndANullColourChangesNothing) {
    frames(2);
    ui.key(KIV_KEY_TAB);
    frames(2);
    ui.key(KIV_KEY_ENTER);
    frames(2);
    EXPECT_TRUE(open());
    ui.key(KIV_KEY_SPACE);
    frames(2);
    EXPECT_FALSE(open()) << "a key activation toggles as a click does";

    // Starts at 1 so that the 0 checked below must have come from the call.
    int result = 1;
    ui.frames(2, [&] { result = kiv_color_picker(ctx, "Null", nullptr); });
    EXPECT_EQ(result, 0);
}

} // namespace
