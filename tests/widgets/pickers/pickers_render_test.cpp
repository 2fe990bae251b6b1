// The pickers open, drawn through the software rasteriser in light and dark: the date
// picker's calendar in the days, months and years views, and the twelve-hour time
// picker's columns. The pictures stay in the test output folder for a person to look
// at; the checks are what a reader sees first: the selected cell's fill and the field's
// open border.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/dates/dates.h"
#include "widgets/pickers/kiv_pickers.h"

using kivtest::slot;
using kivtest::Ui;

namespace {

constexpr int32_t kPickersWidth = 420, kPickersHeight = 440;

struct PickersMay15 {
    static int64_t now() { return 1715774400; }
    static bool fields(int64_t, kiv_clock_time* out) {
        *out = {2024, 5, 15, 135, 12, 0};
        return true;
    }
};
const kiv_clock kPickersMay15 = {PickersMay15::now, PickersMay15::fields, PickersMay15::fields};

struct Case {
    int dark;
    int32_t view; // title clicks before the picture; 3: the time picker
};

class OpenPicker : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { kiv_clock_set(&kPickersMay15); }
    void TearDown() override { kiv_clock_set(nullptr); }
};

TEST_P(OpenPicker, Pictured) {
    const Case c = GetParam();
    kiv_ctx_options o{};
    o.dark = c.dark;
    o.accent = 2;
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kPickersWidth, kPickersHeight, 1.0f);
    kiv_date value = {2024, 5, 10};
    int32_t hour = 15, minute = 30;
    const bool time = c.view == 3;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        if (time) {
            kiv_time_picker_options opts{};
            opts.label = "Meeting";
            opts.twelve_hour = 1;
            kiv_time_picker(ctx, "due", &hour, &minute, &opts);
        } else {
            kiv_date_picker_options opts{};
            opts.label = "Due date";
            kiv_date_picker(ctx, "due", &value, &opts);
        }
        kiv_item_parent_pop(ctx);
    };
    const uint32_t field = kiv_id_hash(ctx, "due");
    ui.click_through(field, body);
    ui.frames(30, body);
    // The title sits first in the calendar's header: the item with the title's text.
    for (int32_t i = 0; i < (time ? 0 : c.view); i++) {
        uint32_t title = 0;
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->id != 0 && it->pad_left == 6.0f && it->pad_right == 4.0f) title = (uint32_t)it->id;
        ASSERT_NE(title, 0u);
        ui.click_through(title, body);
    }
    ui.move(1, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame(body);

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    static const char* views[] = {"date_picker_days", "date_picker_months", "date_picker_years", "time_picker"};
    const std::string name = std::string(views[c.view]) + (c.dark ? "_dark.png" : "_light.png");
    EXPECT_TRUE(kivtest::write_png(image, name));

    const kiv_rect f = kiv_state_rect(ctx, field);
    // The open field's border, sampled on its left edge (the caption leaves its top edge
    // between pixel rows).
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)f.x, (int)(f.y + f.h * 0.5f)), slot(ctx, KIV_PAL_ACCENT), 8));
    // The selected cell (the 10th in days, May in months, 2024 in years; 3, 30 and PM of
    // the time) in the primary fill.
    const kiv_item* selected = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->id != 0 && it->bg_color == slot(ctx, KIV_PAL_PRIMARY)) selected = it;
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(selected->x + selected->w * 0.5f), (int)(selected->y + 3)),
                              slot(ctx, KIV_PAL_PRIMARY), 8));
    kivtest::keep_png_on_failure(image, name);
}

std::string case_name(const testing::TestParamInfo<Case>& i) {
    static const char* views[] = {"days", "months", "years", "time"};
    return std::string(views[i.param.view]) + (i.param.dark ? "_dark" : "_light");
}

INSTANTIATE_TEST_SUITE_P(Widgets, OpenPicker,
                         testing::Values(Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}, Case{0, 2}, Case{1, 2}, Case{0, 3},
                                         Case{1, 3}),
                         case_name);

// A countdown caught mid-roll from 10 to 9 seconds: both numbers in the seconds tile,
// clipped to it, the tile's surface around them.
class RollingCountdown : public testing::TestWithParam<int> {};

TEST_P(RollingCountdown, Pictured) {
    kiv_ctx_options o{};
    o.dark = GetParam();
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kPickersWidth, 200, 1.0f);
    double seconds = 3600.0 + 10.0;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20, 16);
        kiv_column_begin(ctx, &page);
        kiv_countdown(ctx, "normal", seconds, nullptr);
        kiv_countdown_options compact{};
        compact.compact = 1;
        kiv_countdown(ctx, "compact", seconds, &compact);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(4, body);
    seconds -= 1.0;
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = GetParam() ? "countdown_roll_dark.png" : "countdown_roll_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    // Two numbers share the seconds tile while it rolls.
    const kiv_item* row = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "normal"));
    ASSERT_NE(row, nullptr);
    const kiv_item* tile = kivtest::children(ctx, kivtest::children(ctx, row).back()).at(0);
    EXPECT_EQ(tile->child_count, 2);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)tile->x + 4, (int)(tile->y + tile->h * 0.5f)), slot(ctx, KIV_PAL_SURFACE), 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, RollingCountdown, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
