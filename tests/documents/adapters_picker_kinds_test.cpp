// The picker, overlay and date kinds through kiv_doc_emit: a select on its bound int, a
// multi select keeping every flag, toasts queued per emission, a dialog and a sheet on
// a host bool and their sizes, a virtual list holding its children, the calendars and
// the gantt reporting nothing while idle, a query builder that only keeps its values,
// and every kind emitted without a store.

#include "emitted.h"
#include "support/ui.h"
#include "widgets/overlays/kiv_overlays.h"
#include "widgets/pickers/kiv_pickers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using doctest::emitted;

namespace {

// Returns the first item whose whole text matches, or null. Callers look an item up again after
// running frames, since each frame builds its items anew.
const kiv_item* picker_kind_text(kiv_ctx* ctx, const std::string& text) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == text) return it;
    return nullptr;
}

// A left click on a point, over three frames, keeping the events of the last.
void picker_kind_click(emitted& e, kiv_vec2 p) {
    // The click drives the frames itself, so the callback emits the tree instead of calling
    // e.frame(). Each pass overwrites the events, which leaves those of the release.
    e.ui.click_point(p.x, p.y, [&] { e.events = kiv_doc_emit(e.ctx(), e.tree.get(), e.store); });
}

TEST(DocPickerKinds, ASelectStartsOnTheFirstOptionAndWritesTheChosenIndex) {
    emitted e(R"({"type":"select","id":"fruit","text":"a|b|c"})");
    kiv_ctx* ctx = e.ctx();
    e.frames(3);
    EXPECT_NE(picker_kind_text(ctx, "a"), nullptr) << "the unbound int is 0: the first option";
    picker_kind_click(e, kivtest::centre_of(ctx, kiv_id_hash(ctx, "fruit")));
    // The option list needs some frames to open before its rows can be found and clicked.
    e.frames(20);
    const kiv_item* c = picker_kind_text(ctx, "c");
    ASSERT_NE(c, nullptr);
    // Clearing the last event here makes sure that the name checked at the end comes from the
    // choice and not from the click that opened the list.
    kiv_bind_clear_last_event(e.store);
    int32_t events = 0;
    e.ui.click_point(c->x + c->w * 0.5f, c->y + c->h * 0.5f,
                     [&] { events += kiv_doc_emit(ctx, e.tree.get(), e.store); });
    // Rows are counted from 0, so "c" in "a|b|c" is 2.
    EXPECT_EQ(kiv_bind_get_int(e.store, "fruit"), 2);
    EXPECT_EQ(events, 1);
    EXPECT_STREQ(kiv_bind_last_event(e.store), "fruit");
}

TEST(DocPickerKinds, AMultiSelectKeepsItsFirstFlagBoundAndTheOthersInItsNode) {
    emitted e(R"({"type":"multi_select","id":"tags","text":"red|green|blue"})");
    kiv_ctx* ctx = e.ctx();
    uint8_t host = 0;
    // Only one byte can be bound to the node, and it stands for the first option, "red". The flags
    // of "green" and "blue" have to live elsewhere.
    kiv_bind_bool(e.store, "tags", &host);
    e.frames(3);
    picker_kind_click(e, kivtest::centre_of(ctx, kiv_id_hash(ctx, "tags")));
    e.frames(20);
    // "green" is clicked first so that a flag outside the host's byte is set and has to survive
    // the click on "red". The row is looked up afresh for each option because frames have run in
    // between.
    for (const char* option : {"green", "red"}) {
        const kiv_item* row = picker_kind_text(ctx, option);
        ASSERT_NE(row, nullptr) << option;
        picker_kind_click(e, {row->x + row->w * 0.5f, row->y + row->h * 0.5f});
        EXPECT_EQ(e.events, 1) << option;
    }
    EXPECT_EQ(host, 1) << "the first flag is the host's byte";
    e.frames(30);
    EXPECT_NE(picker_kind_text(ctx, "2 selected"), nullptr) << "the second flag is kept across frames";
    // Clearing the host's byte takes "red" away and leaves "green", so the count falls from 2 to 1
    // without a click.
    host = 0;
    e.frames(2);
    EXPECT_NE(picker_kind_text(ctx, "1 selected"), nullptr) << "the host's change reaches the widget";
}

TEST(DocPickerKinds, EveryToastEmissionQueuesOneAndTheFirstCountsAsNoEvent) {
    emitted e(R"({"type":"toast","id":"t","text":"Saved","duration":-1})");
    int32_t firing = 0;
    for (int i = 0; i < 3; i++) {
        e.frame();
        // The node reports the sequence number, not a count: the three frames give 0, 1 and 2. The
        // first toast is therefore indistinguishable from no event, and only two of the three
        // frames fire.
        EXPECT_EQ(e.events, i) << "each frame reports its toast's sequence number";
        firing += e.events != 0;
    }
    EXPECT_EQ(firing, 2);
    EXPECT_STREQ(kiv_bind_last_event(e.store), "t");
    // A toast pushed directly continues the same numbering, so 3 proves that the document queued
    // exactly one per frame.
    EXPECT_EQ(kiv_toast_push(e.ctx(), "next", nullptr), 3) << "three were queued before it";
}

TEST(DocPickerKinds, ADialogOpensFromItsHostBoolAndItsCloseButtonClearsIt) {
    emitted e(R"({"type":"dialog","id":"d","text":"Settings","children":[{"type":"text","text":"inside"}]})");
    kiv_ctx* ctx = e.ctx();
    uint8_t open = 0;
    kiv_bind_bool(e.store, "d", &open);
    e.frames(3);
    EXPECT_EQ(picker_kind_text(ctx, "inside"), nullptr);
    open = 1;
    // The dialog opens over several frames, so its content is looked for only after it has had
    // time to appear.
    e.frames(40);
    EXPECT_NE(picker_kind_text(ctx, "inside"), nullptr);
    uint32_t close = 0;
    // The close button is recognised by its icon. The icon is a text item inside the button, so
    // the id to click is that of its parent.
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == "\xEE\x86\xB2") close = (uint32_t)kiv_item_at(ctx, it->parent)->id;
    ASSERT_NE(close, 0u);
    picker_kind_click(e, kivtest::centre_of(ctx, close));
    EXPECT_EQ(open, 0);
    // The byte is cleared at once, but the content may stay while the dialog closes, hence the
    // wait before checking that it is gone.
    e.frames(40);
    EXPECT_EQ(picker_kind_text(ctx, "inside"), nullptr);
}

TEST(DocPickerKinds, ASheetIsItsSizeWideOr400WithoutOne) {
    struct Case {
        const char* props;
        float width;
    };
    // A missing size, 0 and -5 all fall back to 400; a positive size such as 280 is used as it is.
    const Case cases[] = {{"", 400.0f}, {R"(,"size":0)", 400.0f}, {R"(,"size":-5)", 400.0f}, {R"(,"size":280)", 280.0f}};
    for (const Case& c : cases) {
        emitted e(std::string(R"({"type":"sheet","id":"s","text":"Filters")") + c.props +
                  R"(,"children":[{"type":"text","text":"inside"},{"type":"dialog_footer","children":[{"type":"text","text":"footer"}]}]})");
        kiv_ctx* ctx = e.ctx();
        // The display is set to a known size, wide enough for a 400 panel and 600 high, which the
        // height test below relies on.
        kiv_ctx_set_display(ctx, 900, 600, 1.0f);
        *kiv_bind_bool_ptr(e.store, "s") = 1;
        e.frames(60);
        ASSERT_NE(picker_kind_text(ctx, "inside"), nullptr) << c.props;
        EXPECT_NE(picker_kind_text(ctx, "footer"), nullptr) << c.props;
        const kiv_item* panel = nullptr;
        // The panel has no id known here, so it is picked out by its exact width and by a height
        // above 500, which on a 600 high display only something close to full height reaches.
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->w == c.width && it->h > 500.0f) panel = it;
        EXPECT_NE(panel, nullptr) << c.props;
    }
}

TEST(DocPickerKinds, AVirtualListHoldsItsChildrenAndWritesAnEmptyRange) {
    emitted e(R"({"type":"virtual_list","id":"v","height":120,"children":[{"type":"text","text":"inside"}]})");
    kiv_ctx* ctx = e.ctx();
    *kiv_bind_int_ptr(e.store, "v") = 7;
    e.frames(3);
    const kiv_item* inside = picker_kind_text(ctx, "inside");
    ASSERT_NE(inside, nullptr);
    // The slot held 7 before the frames ran. The list writes the start of its range into it, and
    // an empty range starts at 0.
    EXPECT_EQ(kiv_bind_get_int(e.store, "v"), 0);
    bool under_list = false;
    // Climbs from the text towards the root, whose parent index is negative. Any ancestor with the
    // list's id will do, so containers in between don't matter.
    for (int32_t p = inside->parent; p >= 0; p = kiv_item_at(ctx, p)->parent)
        under_list |= (uint32_t)kiv_item_at(ctx, p)->id == kiv_id_hash(ctx, "v");
    EXPECT_TRUE(under_list);
}

TEST(DocPickerKinds, IdleCalendarsAndChartsReportNothing) {
    for (const char* type : {"week_calendar", "gantt", "month_calendar", "date_range_picker", "path_bar",
                             "multi_select", "select", "query_builder"}) {
        emitted e(std::string(R"({"type":")") + type + R"(","id":"k","text":"a|b"})");
        int32_t events = 0;
        for (int i = 0; i < 5; i++) {
            e.frame();
            // Added up over five frames, so a report made only in the first frame, while the
            // widget sets itself up, is caught as well.
            events += e.events;
        }
        EXPECT_EQ(events, 0) << type;
    }
}

TEST(DocPickerKinds, AQueryBuilderKeepsItsValuesAndShowsNothing) {
    emitted e(R"({"type":"query_builder","id":"q"})");
    e.frames(2);
    EXPECT_EQ(kivtest::items(e.ctx()).size(), 1u) << "the root alone";
    // The slot exists although the test never bound or asked for one: emitting the node created
    // it.
    EXPECT_NE(kiv_bind_find_slot(e.store, "q", KIV_BIND_INT), nullptr);
    std::string keys;
    for (int32_t i = 0; i < e.store->scratch_count; i++) keys += std::string(e.store->scratch[i].key) + " ";
    // A key is the node id followed by the block's size in bytes: 80 times 8 is 640, and 32 times
    // 8 is 256. Two blocks of different sizes can therefore share one id.
    EXPECT_EQ(keys, "q#640 q#256 ") << "blocks of 80 and 32: 8 bytes each, 256 at least";
}

// A node's scratch block may be another kind's record under the same id: the month
// calendar and the multi select leave it as it is until the user moves the month or
// flips a flag.
TEST(DocPickerKinds, CalendarsAndMultiSelectsWriteTheirBlocksOnlyForTheUser) {
    for (const char* type : {"month_calendar", "multi_select"}) {
        emitted e(std::string(R"({"type":")") + type + R"(","id":"k","text":"a|b|c"})");
        // Twelve units of 8 bytes are 96, which is below the least size, so the block is the 256
        // byte one and the 32 bytes filled below fit in it.
        auto* block = (uint8_t*)kiv_bind_scratch(e.store, "k", 12);
        ASSERT_NE(block, nullptr);
        // The pattern is neither zero nor a likely default, so a widget that cleared or
        // initialised the block would change it visibly.
        memset(block, 0xA5, 32);
        e.frames(5);
        for (int i = 0; i < 32; i++) ASSERT_EQ(block[i], 0xA5) << type << " byte " << i;
    }
}

TEST(DocPickerKinds, EveryKindRunsWithoutAStore) {
    // The kinds sit side by side in one column, so one that failed to close its container would
    // disturb those after it.
    emitted e(R"({"type":"column","children":[)"
              R"({"type":"select","id":"a","text":"x|y"},{"type":"multi_select","id":"b","text":"x|y"},)"
              R"({"type":"path_bar","id":"c","text":"home|docs"},{"type":"date_range_picker","id":"d"},)"
              R"({"type":"month_calendar","id":"e"},{"type":"week_calendar","id":"f"},{"type":"gantt","id":"g"},)"
              R"({"type":"query_builder","id":"h"},{"type":"virtual_list","id":"i","children":[{"type":"text","text":"row"}]},)"
              R"({"type":"dialog","id":"j","text":"D"},{"type":"sheet","id":"k","text":"S"},)"
              R"({"type":"dialog_footer","children":[{"type":"text","text":"foot"}]}]})",
              false);
    int32_t events = 0;
    for (int i = 0; i < 5; i++) {
        e.frame();
        events += e.events;
    }
    EXPECT_EQ(events, 0);
    // Containers still emit their children without a store: "row" comes from the virtual list and
    // "foot" from a dialog footer that stands outside any dialog.
    EXPECT_NE(picker_kind_text(e.ctx(), "row"), nullptr);
    EXPECT_NE(picker_kind_text(e.ctx(), "foot"), nullptr);
}

} // namespace
