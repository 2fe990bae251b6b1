// The schedule picker in each of its modes drawn through the software rasteriser in
// light and dark. The pictures stay in the test output folder for a person to look at;
// the checks are what a reader sees first: the summary with its run lines.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>

using kivtest::slot;
using kivtest::Ui;

namespace {

struct ScheduleCase {
    int dark;
    // Goes into both the picture's file name and the test's name, so it must be unique for each
    // value of dark and hold only letters, digits and underscores.
    const char* name;
    const char* text;
};

class SchedulePicture : public testing::TestWithParam<ScheduleCase> {};

TEST_P(SchedulePicture, Pictured) {
    const ScheduleCase c = GetParam();
    kiv_ctx_options o{};
    o.dark = c.dark;
    o.accent = 2;
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 520, 300, 1.0f);
    // The picker takes a writable buffer, so the case's constant text is copied into one first.
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%s", c.text);
    kiv_schedule_options options{};
    options.now = 1709640000; // 2024-03-05 12:00 UTC
    options.utc = 1;
    options.next_count = 3;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        kiv_schedule_picker(ctx, "schedule", buffer, sizeof buffer, &options);
        kiv_item_parent_pop(ctx);
    };
    // Parks the pointer in the page's corner, so that no control is drawn hovered.
    ui.move(1, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 40; i++) dd = ui.frame(body);

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string("schedule_") + c.name + (c.dark ? "_dark.png" : "_light.png");
    EXPECT_TRUE(kivtest::write_png(image, name));
    // Drawing alone must leave the text as it was, even after 40 frames.
    EXPECT_STREQ(buffer, c.text);
    // The sentence and the first run line are drawn.
    const uint32_t background = slot(ctx, KIV_PAL_BACKGROUND);
    int32_t found = 0;
    for (const kiv_item* it : kivtest::items(ctx)) {
        const std::string t = kivtest::text_of(it);
        // Keeps the texts that hold the middle dot of a run line or begin with one of the
        // summary's openings; find returns 0 only for a match at the very start.
        if (t.find("\xC2\xB7") == std::string::npos && t.find("Every") != 0 && t.find("On day") != 0 &&
            t.find("Custom schedule") != 0)
            continue;
        // The controls' captions share those openings, so they are dropped by exact match. For "0
        // 9 * * *" the caption "Every day at" is skipped here, while the sentence "Every day at
        // 09:00" goes on to be counted.
        if (t == "Every" || t == "Every hour at minute" || t == "Every day at" || t == "On day") continue; // captions
        // Looks for pixels that differ from the background inside the item's own rectangle, so a
        // text that is laid out but not painted fails.
        const kivtest::Ink ink = kivtest::ink_in(image, background, (int)it->x, (int)it->y, (int)(it->x + it->w),
                                                 (int)(it->y + it->h));
        EXPECT_GT(ink.pixels, 0) << t;
        found++;
    }
    // One sentence plus next_count run lines, 1 + 3 = 4; a change to next_count changes this
    // number.
    EXPECT_EQ(found, 4) << "the sentence and three run lines";
    kivtest::keep_png_on_failure(image, name);
}

// Each text is one that the picker reads as the named mode, once in light and once in dark. The
// custom one sets both a day of the month and a weekday, which neither Monthly nor Weekly can
// express.
const ScheduleCase kScheduleCases[] = {
    {0, "minutes", "*/15 * * * *"}, {1, "minutes", "*/15 * * * *"}, {0, "hourly", "30 * * * *"},
    {1, "hourly", "30 * * * *"},    {0, "daily", "0 9 * * *"},      {1, "daily", "0 9 * * *"},
    {0, "weekly", "0 9 * * 1,3,5"}, {1, "weekly", "0 9 * * 1,3,5"}, {0, "monthly", "0 9 15 * *"},
    {1, "monthly", "0 9 15 * *"},   {0, "custom", "0 9 15 * 1"},    {1, "custom", "0 9 15 * 1"},
};

INSTANTIATE_TEST_SUITE_P(Widgets, SchedulePicture, testing::ValuesIn(kScheduleCases),
                         [](const testing::TestParamInfo<ScheduleCase>& i) {
                             return std::string(i.param.name) + (i.param.dark ? "_dark" : "_light");
                         });

} // namespace
