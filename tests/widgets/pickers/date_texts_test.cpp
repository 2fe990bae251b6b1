// Dates as the pickers and calendars write them: a year below 1000 takes four digits
// ("January 0001", as ISO 8601 writes it, never a bare "January 1" that reads as a
// date), and a range of one day shows that one date. Each widget is built as a user
// sees it; the Yesterday preset is picked with clicks.
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string.h>

#include <functional>
#include <string>

namespace date_texts_test {

using kivtest::Ui;

namespace {

std::string shown_texts(kiv_ctx* ctx) {
    std::string out;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->flags & KIV_ITEM_TEXT) out += "|" + kivtest::text_of(it);
    return out + "|";
}

} // namespace

TEST(DateTexts, YearsTakeFourDigits) {
    struct Case {
        const char* name;
        std::function<void(kiv_ctx*)> build;
        const char* want;
    };
    static kiv_date view{1, 1, 15}, picked{5, 3, 9}, gantt_start{999, 12, 30};
    static kiv_date_range range{{42, 6, 1}, {42, 6, 3}};
    static kiv_gantt_task task{};
    task.name = "Plan";
    task.end = 3;
    const Case cases[] = {
        {"month calendar title of year 1",
         [](kiv_ctx* ctx) { kiv_month_calendar(ctx, "cal", &view, nullptr, 0, nullptr); }, "|January 0001|"},
        {"date picker field", [](kiv_ctx* ctx) { kiv_date_picker(ctx, "date", &picked, nullptr); }, "|Mar 9, 0005|"},
        {"date range field", [](kiv_ctx* ctx) { kiv_date_range_picker(ctx, "range", &range, nullptr); },
         "|Jun 1 \xE2\x80\x93 Jun 3, 0042|"},
        {"gantt month header",
         [](kiv_ctx* ctx) { kiv_gantt(ctx, "plan", &task, 1, &gantt_start, 4, nullptr); }, "|Dec 0999|"},
    };
    for (const Case& c : cases) {
        Ui ui;
        ui.frames(3, [&] { c.build(ui.ctx()); });
        EXPECT_NE(shown_texts(ui.ctx()).find(c.want), std::string::npos) << c.name << ": " << shown_texts(ui.ctx());
    }
}

// The Yesterday preset, picked with clicks, gives a range of one day: the field reads
// that one date, not the day twice.
TEST(DateTexts, AOneDayRangeShowsOneDate) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_date_range value{};
    const auto body = [&] { kiv_date_range_picker(ctx, "range", &value, nullptr); };
    ui.click_through(kiv_id_hash(ctx, "range"), body);
    ui.frames(10, body);
    const kiv_item* yesterday = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == "Yesterday") yesterday = it;
    ASSERT_NE(yesterday, nullptr) << shown_texts(ctx);
    ui.click_point(yesterday->x + 4.0f, yesterday->y + yesterday->h * 0.5f, body);
    ui.frames(20, body);
    ASSERT_NE(value.start.year, 0);
    EXPECT_EQ(memcmp(&value.start, &value.end, sizeof value.start), 0);
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char want[64];
    snprintf(want, sizeof want, "|%s %d, %04d|", months[value.start.month - 1], value.start.day, value.start.year);
    EXPECT_NE(shown_texts(ctx).find(want), std::string::npos) << shown_texts(ctx);
    EXPECT_EQ(shown_texts(ctx).find("\xE2\x80\x93"), std::string::npos) << "no range dash";
}

} // namespace date_texts_test
