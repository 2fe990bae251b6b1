// The button, toggle and choice kinds through kiv_doc_emit: what each widget shows,
// which value it binds and what the node reports, with a store and without one.

#include "emitted.h"
#include "support/ui.h"
#include "text/font_bytes.h"
#include "text/internal.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using doctest::load;
using kivtest::Ui;

namespace {

// The emitted document with the lookups and clicks of these tests.
struct emitted : doctest::emitted {
    using doctest::emitted::emitted;
    // Matches the whole text exactly, so a label with stray spaces around it is not found. The
    // first match in item order is returned, or null if the frame shows no such text.
    const kiv_item* text_item(const std::string& text) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == text) return it;
        return nullptr;
    }
    // Presses and releases over the widget that holds the text (its nearest ancestor
    // with a laid-out rectangle), a frame each; the events of the release frame and of
    // the frame after it.
    std::vector<int32_t> click(const std::string& text) {
        // Two frames first, so that the widget has a laid-out rectangle to aim at, also when the
        // text only appeared after the previous click.
        frames(2);
        const kiv_item* it = text_item(text);
        // This is an EXPECT because ASSERT cannot be used in a function that returns a value. With
        // a null item the click still runs, at the zero rectangle's corner.
        EXPECT_NE(it, nullptr) << text;
        return click_item(it);
    }
    // Reads the item before it runs a frame, so a pointer from the frame just emitted is enough.
    // It must not be used again after the call, since new frames have replaced the items by then.
    std::vector<int32_t> click_item(const kiv_item* it) {
        kiv_rect r{};
        while (it) {
            r = kiv_state_rect(ctx(), (uint32_t)it->id);
            // A text item may have no id or no stored rectangle of its own, so the walk climbs to
            // the widget around it. A negative parent index ends the walk at the top.
            if (it->id != 0 && r.w > 0) break;
            it = it->parent >= 0 ? kiv_item_at(ctx(), it->parent) : nullptr;
        }
        ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        frame();
        ui.press();
        frame();
        ui.release();
        frame();
        // The next frame overwrites events, so the release frame's count is saved first. Tests
        // that check only element 0 look at the release; the pair shows whether the event lingers.
        const int32_t released = events;
        frame();
        return {released, events};
    }
};

TEST(DocChoiceKinds, ToggleKindsFlipTheirBoundByteAndReportThatFrameOnly) {
    for (const char* type : {"checkbox", "switch", "chip"}) {
        emitted doc(std::string(R"({"type":")") + type + R"(","id":"opt","text":"Wrap lines"})");
        uint8_t host = 0;
        // Bound before the first frame, so the widget works on this byte from the start and not on
        // a value of the store's own.
        kiv_bind_bool(doc.store, "opt", &host);
        EXPECT_EQ(doc.click("Wrap lines"), (std::vector<int32_t>{1, 0})) << type;
        EXPECT_EQ(host, 1) << type;
        // click() ends with a quiet frame, and that frame has already emptied the name of the last
        // event.
        EXPECT_STREQ(kiv_bind_last_event(doc.store), "") << type;
        // A host byte holding another non-zero value reads as on and is left as it is.
        host = 7;
        doc.frames(2);
        EXPECT_EQ(doc.events, 0) << type;
        EXPECT_EQ(host, 7) << type;
        EXPECT_EQ(doc.click("Wrap lines")[0], 1) << type;
        // From 7 the flip gives 0. Toggling the lowest bit instead would leave 6, which still
        // reads as on.
        EXPECT_EQ(host, 0) << type;
    }
}

TEST(DocChoiceKinds, TwoRadioNodesShareOneIntAndReportOnlyAChangeToZero) {
    emitted doc(R"({"type":"column","children":[{"type":"radio","id":"size","text":"Small"},
        {"type":"radio","id":"size","text":"Large"}]})");
    // Neither node gives a value, so both stand for 0. Starting at 3 leaves both unselected, which
    // makes the first click a real change.
    int32_t size = 3;
    kiv_bind_int(doc.store, "size", &size);
    EXPECT_EQ(doc.click("Large")[0], 1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(doc.click("Small")[0], 0) << "already 0: no change, no event";
    EXPECT_EQ(size, 0);
}

TEST(DocChoiceKinds, OptionListsBecomeChoicesOverTheBoundValue) {
    for (const char* type : {"segmented", "tabs"}) {
        // The spaces around the bars are deliberate: the exact lookups below succeed only if each
        // option is trimmed.
        emitted doc(std::string(R"({"type":")") + type + R"(","id":"view","text":"a | b |c"})");
        doc.frames(2);
        for (const char* label : {"a", "b", "c"}) EXPECT_NE(doc.text_item(label), nullptr) << type << label;
        EXPECT_EQ(kiv_bind_get_int(doc.store, "view"), 0) << type;
        EXPECT_EQ(doc.click("c")[0], 1) << type;
        // The bound value is the option's zero-based position, so "c" gives 2.
        EXPECT_EQ(kiv_bind_get_int(doc.store, "view"), 2) << type;
        // The override changes the shown text, not the choices.
        kiv_doc_set_text(doc.tree.get(), "view", "x|y");
        doc.frames(2);
        EXPECT_NE(doc.text_item("b"), nullptr) << type;
    }
    // Without text there are no options to split out; the node still has to emit without reporting
    // anything.
    emitted empty(R"({"type":"segmented","id":"none"})");
    empty.frames(2);
    EXPECT_EQ(empty.events, 0);
}

TEST(DocChoiceKinds, AToggleGroupKeepsOneIndependentBytePerOption) {
    // The options' values live in two places: the first in the byte bound to the node id, the
    // others in the node's scratch block at their own option index.
    emitted doc(R"({"type":"toggle_group","id":"fmt","text":"Bold|Italic|Under"})");
    uint8_t bold = 0;
    kiv_bind_bool(doc.store, "fmt", &bold);
    EXPECT_EQ(doc.click("Italic")[0], 1);
    EXPECT_EQ(doc.click("Under")[0], 1);
    EXPECT_EQ(bold, 0) << "the first byte is the first option's alone";
    // Asks for the same 32-byte size as the node's block. Index 0 is left unchecked because the
    // first option uses the bound byte. The pointer is kept over the later clicks, so the block
    // has to stay where it is.
    const uint8_t* rest = (const uint8_t*)kiv_bind_scratch(doc.store, "fmt", 32);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest[1], 1);
    EXPECT_EQ(rest[2], 1);
    EXPECT_EQ(doc.click("Bold")[0], 1);
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(doc.click("Italic")[0], 1);
    // The second click on Italic clears its own byte, while Under next to it must keep its 1.
    EXPECT_EQ(rest[1], 0);
    EXPECT_EQ(rest[2], 1);
}

TEST(DocChoiceKinds, ButtonsReportTheirClick) {
    // One button kind and the text by which its clickable part is found.
    struct row {
        const char* json;
        const char* target; // the text to click
    };
    // The split button's main part shows the node's text unsplit, bars included, so the whole
    // string is its click target.
    const row rows[] = {
        {R"({"type":"menu_item","id":"n","text":"Rename"})", "Rename"},
        {R"({"type":"nav_item","id":"n","text":"Inbox"})", "Inbox"},
        {R"({"type":"split_button","id":"n","text":"Save|As copy|As template"})", "Save|As copy|As template"},
        {R"({"type":"status_button","id":"n","text":"Deploy"})", "Deploy"},
    };
    for (const row& r : rows) {
        emitted doc(r.json);
        doc.frames(2);
        // Checked before the click, so that a kind which reports merely by being shown fails here
        // and does not pass as clicked.
        EXPECT_EQ(doc.events, 0) << r.json << ": untouched, no event";
        EXPECT_EQ(doc.click(r.target)[0], 1) << r.json;
    }
}

// The two buttons that ask more than a click: the confirm button reports the second
// click on its armed face, the hold button the end of a long enough press.
TEST(DocChoiceKinds, AConfirmButtonReportsItsConfirmationAndAHoldButtonItsHold) {
    emitted confirm(R"({"type":"confirm_button","id":"del","text":"Delete"})");
    EXPECT_EQ(confirm.click("Delete")[0], 0) << "the first click only arms it";
    // The armed face has a different text, so this lookup also proves that the first click changed
    // the button. The arming has to last through the two frames that click() runs before it
    // searches.
    EXPECT_EQ(confirm.click("Click to confirm")[0], 1);

    emitted hold(R"({"type":"hold_button","id":"reset","text":"Hold to reset","duration":0.5})");
    hold.frames(2);
    const kiv_item* it = hold.text_item("Hold to reset");
    ASSERT_NE(it, nullptr);
    // The rectangle is looked up under the shown text and not under the node id "reset", because
    // the text is what this widget's id is hashed from.
    const kiv_rect r = kiv_state_rect(hold.ctx(), kiv_id_hash(hold.ctx(), "Hold to reset"));
    hold.ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    hold.frame();
    hold.ui.press();
    // The events of all frames are added up, because the hold completes while the button is still
    // down. The 60 frames have to outlast the duration of 0.5.
    int32_t fired = 0;
    for (int i = 0; i < 60; i++) {
        hold.frame();
        fired += hold.events;
    }
    hold.ui.release();
    hold.frame();
    // A total of exactly 1 means that holding on past the end does not fire again and that letting
    // go adds no second event.
    EXPECT_EQ(fired + hold.events, 1);
}

TEST(DocChoiceKinds, ASplitButtonReportsItsMainPartAndAChosenMenuItem) {
    emitted doc(R"({"type":"split_button","id":"n","text":"Save|As copy|As template"})");
    kiv_ctx* ctx = doc.ctx();
    const char* label = "Save|As copy|As template";
    // Rebuilds the id of the menu part by hand: inside the label's scope, the hash of "More
    // options" seeds the hash of the byte string. The pop has to match the push, or the document's
    // own ids would be hashed inside the label's scope.
    kiv_id_push(ctx, label);
    const uint32_t chevron = kiv_id_hash_str("\xEE\x81\xAD", kiv_id_hash(ctx, "More options"));
    kiv_id_pop(ctx);
    doc.frames(2);
    EXPECT_EQ(doc.click_item(kivtest::item_with_id(ctx, chevron))[0], 0) << "opening the menu is no event";
    // Gives the opened menu time to appear before its entry is looked up by text.
    doc.frames(3);
    EXPECT_EQ(doc.click("As copy")[0], 1);
}

// The id follows the shown text: an override is a new widget with a fresh state.
TEST(DocChoiceKinds, AButtonTakesANewIdWhenItsTextChanges) {
    emitted doc(R"({"type":"button","id":"b","text":"Save"})");
    kiv_ctx* ctx = doc.ctx();
    doc.frame();
    EXPECT_NE(kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Save")), nullptr);
    kiv_doc_set_text(doc.tree.get(), "b", "Store");
    doc.frame();
    // The old id has to be gone in the same frame in which the new one appears, as one node makes
    // one button.
    EXPECT_EQ(kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Save")), nullptr);
    EXPECT_NE(kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Store")), nullptr);
}

// Has to be a global because the hook is a plain function pointer and its first argument is not
// used here.
std::string clipboard;
// Null is turned into an empty string, since a std::string cannot be assigned from a null pointer.
int take_clipboard(void*, const char* text) {
    clipboard = text ? text : "";
    return 1;
}

TEST(DocChoiceKinds, ACopyButtonHandsTheShownTextToTheClipboard) {
    emitted doc(R"({"type":"copy_button","id":"key","text":"ssh-ed25519 AAAA"})");
    kiv_ctx* ctx = doc.ctx();
    kiv_platform_hooks hooks{};
    hooks.clipboard_set = take_clipboard;
    kiv_ctx_set_platform_hooks(ctx, &hooks);
    // The string is shared by the whole program, so a value left from elsewhere could otherwise
    // satisfy the check at the end.
    clipboard.clear();
    doc.frames(3);
    // The icon button inside the copy button's scope, which the node id names.
    kiv_id_push(ctx, "key");
    const uint32_t id = kiv_id_hash(ctx, "#copy-button");
    kiv_id_pop(ctx);
    EXPECT_EQ(doc.click_item(kivtest::item_with_id(ctx, id))[0], 1);
    EXPECT_EQ(clipboard, "ssh-ed25519 AAAA");
}

// Without a store every value is a zeroed frame value: the widgets show and work for
// the frame, nothing is kept and nothing reports.
TEST(DocChoiceKinds, EveryKindRunsWithoutAStore) {
    for (const char* type : {"checkbox", "switch", "radio", "chip", "toggle_group", "segmented", "tabs", "menu_item",
                             "nav_item", "hold_button", "confirm_button", "split_button", "status_button",
                             "copy_button"}) {
        // The text "one|two" gives the option kinds two choices, and the other kinds take it as a
        // plain label. The false argument leaves the document without a store.
        emitted doc(std::string(R"({"type":")") + type + R"(","id":"k","text":"one|two"})", false);
        doc.frames(3);
        EXPECT_EQ(doc.events, 0) << type;
    }
}

// ---- The leaves that act on other widgets: popups, the signature pad, the emoji font ----

TEST(DocControlKinds, APopoverToggleFlipsItsPopupEveryFrameAndOpenAndCloseHold) {
    // The node acts on being emitted and not on a click, so four frames give open, closed, open,
    // closed.
    emitted doc(R"({"type":"popover_toggle","id":"menu"})");
    std::vector<int> open;
    for (int i = 0; i < 4; i++) {
        doc.frame();
        open.push_back(kiv_popup_is_open(doc.ctx(), "menu"));
    }
    EXPECT_EQ(open, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(doc.events, 0);

    // The nodes act in document order within a frame: the toggle opens the popup and the close
    // shuts it again, so each frame ends at 0.
    emitted close(R"({"type":"column","children":[{"type":"popover_toggle","id":"m"},{"type":"popover_close","id":"m"}]})");
    close.frames(2);
    EXPECT_EQ(kiv_popup_is_open(close.ctx(), "m"), 0) << "the close after the toggle wins";
    // In frame 1 the toggle opens the popup and the open changes nothing. In frame 2 the toggle
    // closes it and the open brings it back, so it is 1 after both.
    emitted reopen(R"({"type":"column","children":[{"type":"popover_toggle","id":"m"},{"type":"popover_open","id":"m"}]})");
    reopen.frames(2);
    EXPECT_EQ(kiv_popup_is_open(reopen.ctx(), "m"), 1) << "an open after the toggle keeps it open";
}

TEST(DocControlKinds, SignatureClearEmptiesThePadOfTheNodeId) {
    emitted doc(R"({"type":"signature_clear","id":"sig"})");
    kiv_ctx* ctx = doc.ctx();
    bool clear = false;
    // The host draws the pad itself and emits the document after it, only once clear is set. The
    // flag is captured by reference, so the same body serves for drawing and for clearing.
    auto body = [&] {
        kiv_box_options box{};
        box.width = {KIV_SIZE_FIXED, 300.0f};
        kiv_column_begin(ctx, &box);
        kiv_signature_pad(ctx, "sig", nullptr);
        kiv_item_parent_pop(ctx);
        if (clear) kiv_doc_emit(ctx, doc.tree.get(), doc.store);
    };
    doc.ui.frames(3, body);
    // The drawing area has an id of its own, the pad's id combined with a salt. Strokes have to
    // start inside that rectangle.
    const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "sig") ^ kiv_salt_signature_canvas);
    doc.ui.move(r.x + 20, r.y + 30);
    doc.ui.press();
    // Each pass shows the previous position and then moves on by 10, so the frames see x offsets
    // 20, 30, 40, 50 and 60. The last move, to 70, is seen together with the release.
    for (int i = 1; i < 6; i++) {
        doc.ui.frame(body);
        doc.ui.move(r.x + 20 + 10.0f * (float)i, r.y + 30);
    }
    doc.ui.release();
    doc.ui.frame(body);
    // Asks for the strokes afresh on each call. Only the returned count matters here; the pointers
    // are passed because the function fills them in.
    auto points = [&] {
        const float* p = nullptr;
        const int32_t* list = nullptr;
        int32_t n = 0;
        return kiv_signature_pad_strokes(ctx, "sig", &p, &list, &n);
    };
    ASSERT_GT(points(), 0) << "the stroke was drawn";
    clear = true;
    doc.ui.frame(body);
    EXPECT_EQ(points(), 0);
}

TEST(DocControlKinds, AnEmojiFontFileLoadsEveryFrameAndAMissingOneKeepsTheFont) {
    // The path goes into the JSON text as it is, so one containing a quote or a backslash would
    // have to be escaped first.
    const std::string good = kivtest::font_path("emoji_sbix.ttf");
    emitted doc(R"({"type":"emoji_font_load_file","id":"font","text":")" + good + R"("})");
    doc.frame();
    EXPECT_EQ(doc.events, 1);
    EXPECT_EQ(doc.ctx()->emoji->ready, 1);
    // A newly loaded font asks for another frame, so that what is already on screen gets drawn
    // with it.
    EXPECT_TRUE(kiv_ctx_wants_frame(doc.ctx()));
    doc.frame();
    EXPECT_EQ(doc.events, 1) << "it reloads in every frame that emits it";

    kiv_doc_set_text(doc.tree.get(), "font", "/nonexistent/emoji.ttf");
    doc.frame();
    EXPECT_EQ(doc.events, 0);
    EXPECT_EQ(doc.ctx()->emoji->ready, 1) << "the loaded font stays";

    emitted missing(R"({"type":"emoji_font_load_file","id":"font","text":"/nonexistent/emoji.ttf"})");
    missing.frame();
    EXPECT_EQ(missing.events, 0);
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(missing.ctx()->emoji, nullptr) << "the context has its emoji record all the same";
    EXPECT_EQ(missing.ctx()->emoji->ready, 0);
}

TEST(DocControlKinds, TheSmallControlLeavesShowTheirWidgetAndReportNothingUntouched) {
    struct row {
        const char* json;
        bool draws;
    };
    const row rows[] = {{R"({"type":"menu_separator"})", true},
                        {R"({"type":"theme_toggle"})", true},
                        {R"({"type":"emoji","text":"😀","size":32})", true},
                        {R"({"type":"toast_action_clicked","id":"t"})", false}};
    for (const row& r : rows) {
        emitted doc(r.json);
        doc.frames(2);
        EXPECT_EQ(doc.events, 0) << r.json;
        // More than one item means that the node added something to the frame's own root item. The
        // toast node only asks a question, so it must add none.
        EXPECT_EQ(kivtest::items(doc.ctx()).size() > 1, r.draws) << r.json;
    }
}

// Outside a data grid a cell's text is one unwrapped line at line height 1.3.
TEST(DocControlKinds, AGridCellTextOutsideAGridIsOneUnwrappedLine) {
    // The column is 60 wide, too narrow for this text, so a cell that wrapped would have had
    // reason to.
    emitted doc(R"({"type":"column","width":{"mode":"fixed","value":60},"children":[
        {"type":"data_grid_cell_text","text":"a rather long cell text"}]})");
    doc.frames(2);
    const kiv_item* cell = doc.text_item("a rather long cell text");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->line_height, 1.3f);
    EXPECT_FALSE(cell->flags & KIV_ITEM_WRAP_TEXT);
}

// Inside a table the host opened, the node brings the first row back into the body's
// view once the user scrolled it away.
TEST(DocControlKinds, ATableRevealRowNodeScrollsTheFirstRowBackIntoView) {
    emitted doc(R"({"type":"table_reveal_row"})");
    kiv_ctx* ctx = doc.ctx();
    static const kiv_table_column columns[] = {{"Name", {KIV_SIZE_FIXED, 160}, KIV_TEXT_START, 0, 0}};
    kiv_table_options tall{};
    tall.height = {KIV_SIZE_FIXED, 200};
    bool reveal = false;
    auto body = [&] {
        // The node names no table; it acts on the one that is open. It therefore has to be emitted
        // between the table's begin and end.
        kiv_table_begin(ctx, "t", columns, 1, &tall);
        for (int i = 0; i < 40; i++) {
            kiv_table_row(ctx, 0);
            kiv_table_cell_textf(ctx, "row %d", i);
        }
        if (reveal) kiv_doc_emit(ctx, doc.tree.get(), doc.store);
        kiv_table_end(ctx);
    };
    doc.ui.frames(3, body);
    // The id of row 0: the table's id combined with the rows' salt, then hashed with the row
    // index. It has to be built the same way as in the table.
    const uint32_t first = kiv_id_hash_int(kiv_id_hash(ctx, "t") ^ kiv_salt_table_rows, 0);
    const kiv_rect view = kiv_state_rect(ctx, first);
    // The pointer must be over the table's body for the wheel to reach it. The view rectangle is a
    // copy and stays as the unscrolled position for both checks below.
    doc.ui.move(view.x + 20, view.y + 100);
    for (int i = 0; i < 30; i++) {
        kiv_input_wheel(ctx, 0, -3);
        doc.ui.frame(body);
    }
    // The scrolling may still be gliding after the last wheel step, so it gets 30 frames to come
    // to rest.
    doc.ui.frames(30, body);
    ASSERT_LT(kiv_state_rect(ctx, first).y, view.y - 100) << "the wheel scrolled the first row away";
    reveal = true;
    doc.ui.frames(60, body);
    // Allows one pixel of difference, as the scroll may stop just short of its target.
    EXPECT_GE(kiv_state_rect(ctx, first).y, view.y - 1.0f);
}

// The node reads the first toast's action click once, in the frame after the click.
TEST(DocControlKinds, AToastActionClickIsReadOnce) {
    emitted doc(R"({"type":"toast_action_clicked","id":"undo"})");
    kiv_ctx* ctx = doc.ctx();
    kiv_toast_options o{};
    // The toast has to be there still after the 60 quiet frames below and through the click.
    o.duration = -1;
    o.action = "Undo";
    doc.ui.frame([&] { kiv_toast_push(ctx, "Deleted", &o); });
    doc.frames(60);
    EXPECT_EQ(doc.events, 0);
    // The action's id is hashed under the integer scope 0, inside a frame that emits no document,
    // so that no other scope gets into the hash.
    uint32_t undo = 0;
    doc.ui.frame([&] {
        kiv_id_push_int(ctx, 0);
        undo = kiv_id_hash(ctx, "Undo");
        kiv_id_pop(ctx);
    });
    std::vector<int32_t> seen;
    // Every frame's count is collected, since the click is reported one frame late. Three more
    // frames follow, and the sum of 1 rules out both a missed and a repeated report.
    doc.ui.click_through(undo, [&] { seen.push_back(kiv_doc_emit(ctx, doc.tree.get(), doc.store)); });
    for (int i = 0; i < 3; i++) {
        doc.frame();
        seen.push_back(doc.events);
    }
    int32_t total = 0;
    for (int32_t e : seen) total += e;
    EXPECT_EQ(total, 1);
}

// A document dial has no actions: a click opens and closes it, and no event comes of it.
TEST(DocControlKinds, ASpeedDialOpensWithoutEvents) {
    for (bool with_store : {true, false}) {
        SCOPED_TRACE(with_store ? "with a store" : "without a store");
        emitted doc(R"({"type":"speed_dial","id":"create","tooltip":"New"})", with_store);
        kiv_ctx* ctx = doc.ctx();
        const uint32_t dial = kiv_id_hash(ctx, "create");
        std::vector<int32_t> seen;
        // Records the count of every frame of the click, so an event in the press frame or the
        // release frame would be noticed.
        auto emit = [&] { seen.push_back(kiv_doc_emit(ctx, doc.tree.get(), doc.store)); };
        doc.ui.click_through(dial, emit);
        doc.frames(3);
        // Whether the dial is open is kept in the context and not in the store, which is why it
        // also opens without a store. The pointer is read again after the second click, so the
        // block has to stay in place.
        const auto* st = (const kiv_speed_dial_state*)kivtest::state_block(ctx, dial, sizeof(kiv_speed_dial_state));
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->open, 1);
        doc.ui.click_through(dial, emit);
        doc.frames(3);
        EXPECT_EQ(st->open, 0);
        for (int32_t e : seen) EXPECT_EQ(e, 0);
        EXPECT_EQ(doc.events, 0);
    }
}

} // namespace
