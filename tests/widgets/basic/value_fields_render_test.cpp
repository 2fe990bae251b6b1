// The scrub field's bar, a money input, inline titles and a shortcut recorder that is
// recording, drawn through the software rasteriser in light and dark. The pictures are
// kept in the test output folder for a person to look at; the checks are the bar's two
// colours and the recording dot.
#include "support/render.h"
#include "support/ui.h"

#include <math.h>

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kValueFieldsWidth = 420, kValueFieldsHeight = 400;

// Lives outside the frame loop because the widgets edit it through pointers and expect the same
// storage in each frame.
struct ValueFieldsValues {
    float x = 25.0f, opacity = 100.0f;
    double price = 1234567.5;
    // A true array, so sizeof at the call site gives the full 32 byte capacity rather than a
    // pointer's size.
    char title[32] = "Launch plan";
    char empty[32] = "";
    kiv_chord chord = {KIV_MOD_CTRL, KIV_KEY_S};
    kiv_chord recording = {0, 0};
};

void build_value_fields(kiv_ctx* ctx, ValueFieldsValues& v) {
    kiv_box_options page = kivtest::page_box(20, 12);
    kiv_column_begin(ctx, &page);
    kiv_inline_edit(ctx, "Title", v.title, sizeof v.title, nullptr);
    kiv_inline_edit(ctx, "Empty", v.empty, sizeof v.empty, nullptr);
    kiv_scrub_options px{};
    px.suffix = "px";
    // 25 on a range of 0 to 100 fills a quarter of the bar, which the two pixel samples in the
    // test rely on.
    kiv_scrub(ctx, "X", &v.x, 0.0f, 100.0f, &px);
    kiv_scrub(ctx, "Opacity", &v.opacity, 0.0f, 100.0f, nullptr);
    kiv_money_input_options money{};
    money.code = "USD";
    kiv_money_input(ctx, "Price", &v.price, &money);
    kiv_shortcut_recorder(ctx, "Save", &v.chord, nullptr);
    kiv_shortcut_recorder(ctx, "Record", &v.recording, nullptr);
    // Closes the column opened at the top, so the parent stack is balanced at the end of each
    // frame.
    kiv_item_parent_pop(ctx);
}

class ValueFields : public testing::TestWithParam<int> {};

TEST_P(ValueFields, TheScrubBarAndTheRecordingDot) {
    const int dark = GetParam();
    kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kValueFieldsWidth, kValueFieldsHeight, 1.0f);
    ValueFieldsValues v;
    const kiv_draw_data* dd = nullptr;
    auto body = [&] { build_value_fields(ctx, v); };
    for (int i = 0; i < 3; i++) dd = ui.frame(body);
    // The centre is known only after the frames above have laid the recorder out.
    const kiv_vec2 rec = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Record"));
    ui.move(rec.x, rec.y);
    ui.frame(body);
    // Move, press and release each get their own frame, so the recorder sees a full click and
    // starts recording.
    ui.press();
    ui.frame(body);
    ui.release();
    ui.frame(body);
    // Rest away from every widget, so the fades settle at rest.
    ui.move(kValueFieldsWidth - 2, kValueFieldsHeight - 2);
    // dd is replaced in each pass, so the picture comes from the last, settled frame.
    for (int i = 0; i < 40; i++) dd = ui.frame(body);
    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_EQ(image.width, kValueFieldsWidth);
    const std::string name = std::string("widgets_value_fields_") + (dark ? "dark" : "light") + ".png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) { return kivtest::straight(image.pixel((int)x, (int)y)); };

    const kiv_item* pill = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "X"));
    ASSERT_TRUE(pill);
    const kiv_color surface = slot(ctx, KIV_PAL_SURFACE);
    // The bar's colours are translucent, so the expected pixels are the accent at 0.55 and the
    // border at 0.5 blended over the surface.
    const kiv_color fill = kivtest::over(surface, kiv_color_scale_alpha(slot(ctx, KIV_PAL_ACCENT), 0.55f));
    const kiv_color line = kivtest::over(surface, kiv_color_scale_alpha(slot(ctx, KIV_PAL_BORDER), 0.5f));
    // The bar starts clear of the rounded corners. With a radius of 6, a height of 28 and a width
    // of 200, the inset is 0.9 * 6 + 2 = 7.4 and the length 185.2.
    const float inset = 0.9f * fminf(pill->radii[3], pill->h * 0.5f) + 2.0f;
    const float length = pill->w - 2.0f * inset;
    // For a pill at y = 100 with a height of 28 this gives floor(124.5) + 1 = 125, a whole pixel
    // row inside the bar.
    const float bar_y = floorf(pill->y + pill->h - 3.5f) + 1.0f;
    // Samples at 15% and 60% lie well to either side of the 25% boundary, so blended edge pixels
    // are not hit.
    EXPECT_TRUE(kivtest::near(at(pill->x + inset + 0.15f * length, bar_y), fill, 20))
        << "the bar's first quarter is in the fill colour";
    EXPECT_TRUE(kivtest::near(at(pill->x + inset + 0.6f * length, bar_y), line, 20))
        << "the rest of it is the line";

    const kiv_item* dot = nullptr;
    // The dot is recognised by its draw callback. If nothing is recording the pointer stays null,
    // and the assertion stops the test before the dot is read.
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_shortcut_recorder_dot_draw) dot = it;
    ASSERT_TRUE(dot) << "the recorder records";
    EXPECT_TRUE(kivtest::near(at(dot->x + dot->w * 0.5f, dot->y + dot->h * 0.5f), slot(ctx, KIV_PAL_DANGER), 24))
        << "the dot is drawn in the danger colour";
    kivtest::keep_png_on_failure(image, name);
}

// Parameter 0 is the light theme and 1 the dark one; the lambda turns them into readable, distinct
// test name suffixes.
INSTANTIATE_TEST_SUITE_P(Widgets, ValueFields, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
