// The chat composer and the send button: Enter with and without modifiers, the blank
// test, send and stop, the field's growth up to its line limit, the chips and their
// remove buttons, the tool bits, the recording row with its focus moves, Escape and
// send, the recording time, and the buffers it refuses.
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

using kivtest::children;
using kivtest::item_with_id;
using kivtest::items;
using kivtest::text_of;
using kivtest::Ui;

// Each frame builds the composer once and ORs its result into bits, so a bit reported in one frame
// of a click survives the frames after it. The click and key helpers clear bits first. Plain
// frames() does not, so a test that queues its own input has to reset them itself.
struct ComposerRig {
    Ui ui;
    char buffer[512] = {};
    size_t capacity = sizeof buffer;
    kiv_chat_composer_options o{};
    // The bits as the tests below meet them: 1 send, 2 stop, 4 attach, 8 remove a chip, 16 model
    // picked, 32 mic, 64 cancel the recording, 128 send the recording.
    uint32_t bits = 0;
    int32_t remove = -1;
    kiv_ctx* ctx() { return ui.ctx(); }
    // The options point into this very rig, so a copied rig would still report into the remove of
    // the one it came from. The starting value of -1 shows that no index was written.
    ComposerRig() { o.remove_index = &remove; }
    void build() {
        kiv_box_options page{};
        page.pad_top = 360; // room above for the model list
        page.width = {KIV_SIZE_GROW, 1};
        // The column opened here stays the parent until the pop below, so the two calls must stay
        // paired around the composer.
        kiv_column_begin(ctx(), &page);
        bits |= kiv_chat_composer(ctx(), "composer", buffer, capacity, &o);
        kiv_item_parent_pop(ctx());
    }
    void frames(int n = 1) { ui.frames(n, [&] { build(); }); }
    void set(const char* text) { snprintf(buffer, sizeof buffer, "%s", text); }
    uint32_t id() { return kiv_id_hash(ctx(), "composer"); }
    // Each part's id is the composer's id XORed with a constant of its own. The constants must
    // equal those the widget uses, or lookups and clicks find no item.
    uint32_t field() { return id() ^ 0xf1e1du; }
    uint32_t send() { return id() ^ 0x5e7du; }
    uint32_t mic() { return id() ^ 0x41c0u; }
    uint32_t cancel() { return id() ^ 0xca9cu; }
    // Clears bits before the click, so what a test reads afterwards comes from this click's frames
    // alone.
    void click(uint32_t part) {
        bits = 0;
        ui.click_through(part, [&] { build(); });
    }
    // The key is queued first and handled by the one frame built after it. A test that expects a
    // later effect has to run more frames.
    void key(int32_t k, int32_t mods = 0) {
        bits = 0;
        ui.key(k, mods);
        frames(1);
    }
    // Focuses by a real click, which also clears bits. A failed ASSERT leaves this helper but not
    // the test that called it.
    void focus_field() {
        click(field());
        ASSERT_EQ(kiv_focus_id(ctx()), field());
    }
    // The field's box, and the text area inside it that holds whole lines.
    float field_height() { return kiv_state_rect(ctx(), field()).h; }
    float area_height() { return kiv_state_rect(ctx(), field() ^ 0xed17u).h; }
    const kiv_item* send_item() { return item_with_id(ctx(), send()); }
    // The texts the last frame showed outside the icon font.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const kiv_item* it : items(ctx()))
            if ((it->flags & KIV_ITEM_TEXT) && it->font != KIV_FONT_ICON) out.push_back(text_of(it));
        return out;
    }
    // Compares whole text items, so a label that merely contains the text does not count.
    bool shows(const std::string& text) {
        for (const std::string& t : texts())
            if (t == text) return true;
        return false;
    }
};

TEST(ChatComposer, EnterSendsOnlyTextThatIsNotBlank) {
    struct Case {
        const char* text;
        bool busy;
        uint32_t bits;
    };
    // Spaces, tabs and line breaks alone count as blank, while " x " sends. When busy, Enter
    // reports nothing at all: neither send nor the stop bit that the button would give.
    const Case cases[] = {
        {"  \n ", false, 0}, {"", false, 0}, {"\t", false, 0}, {"hello", false, 1}, {" x ", false, 1},
        {"hello", true, 0},  {"", true, 0},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case keeps focus, text and bits from leaking into the next one.
        ComposerRig r;
        r.set(c.text);
        r.o.busy = c.busy;
        r.focus_field();
        r.key(KIV_KEY_ENTER);
        EXPECT_EQ(r.bits, c.bits) << "\"" << c.text << "\" busy " << c.busy;
        EXPECT_STREQ(r.buffer, c.text) << "plain Enter breaks no line";
    }
}

TEST(ChatComposer, ModifiedEnterReachesTheField) {
    struct Case {
        int32_t mods;
        const char* after;
    };
    // Shift and Super break the line at the caret, which stands behind "hi" after the focusing
    // click. Ctrl changes nothing in the text, and none of the three sends.
    const Case cases[] = {{KIV_MOD_SHIFT, "hi\n"}, {KIV_MOD_SUPER, "hi\n"}, {KIV_MOD_CTRL, "hi"}};
    for (const Case& c : cases) {
        ComposerRig r;
        r.set("hi");
        r.focus_field();
        r.key(KIV_KEY_ENTER, c.mods);
        // Masks out the send bit, so this check says nothing about the other bits.
        EXPECT_EQ(r.bits & 1u, 0u) << c.mods;
        EXPECT_STREQ(r.buffer, c.after) << c.mods;
    }
}

TEST(ChatComposer, SendButtonSendsStopsOrWaits) {
    struct Case {
        const char* text;
        bool busy;
        bool enabled;
        uint32_t bits;
        const char* tooltip;
    };
    // Busy outranks the text: the button offers Stop and stays enabled even over an empty field. A
    // blank text disables it when idle, yet the tooltip still reads "Send".
    const Case cases[] = {
        {"hello", false, true, 1, "Send"},
        {"  \n ", false, false, 0, "Send"},
        {"", true, true, 2, "Stop"},
        {"hello", true, true, 2, "Stop"},
    };
    for (const Case& c : cases) {
        ComposerRig r;
        kiv_theme_init(r.ctx(), 0, 2);
        r.set(c.text);
        r.o.busy = c.busy;
        r.frames(2);
        // The looks are read before the click below, while this test has not yet moved the pointer
        // onto the button.
        const kiv_item* b = r.send_item();
        const kiv_item* glyph = kiv_item_at(r.ctx(), b->first_child);
        if (c.enabled) {
            EXPECT_EQ(b->bg_color, kiv_palette_get(r.ctx(), KIV_PAL_ACCENT)) << c.text;
            EXPECT_EQ(b->elevation, KIV_ELEVATION_RESTING);
        } else {
            EXPECT_EQ(b->bg_color, kiv_palette_get(r.ctx(), 21)) << c.text;
            EXPECT_EQ(glyph->text_color, kiv_palette_get(r.ctx(), KIV_PAL_TEXT_MUTED));
        }
        // Busy shows the stop square, otherwise the arrow glyph.
        EXPECT_EQ((glyph->flags & KIV_ITEM_TEXT) == 0, c.busy) << c.text;
        if (c.busy) {
            EXPECT_FLOAT_EQ(glyph->w, 10.0f);
        }
        r.click(r.send());
        EXPECT_EQ(r.bits, c.bits) << c.text << " busy " << c.busy;
        // The pointer still rests on the button after the click, and these frames give the tooltip
        // time to open.
        r.frames(60);
        EXPECT_EQ(kivtest::tooltip_text(r.ctx()), c.tooltip);
    }
}

TEST(ChatComposer, FieldGrowsALineAtATimeUpToItsLimit) {
    for (int32_t max_lines : {0, 3}) {
        ComposerRig r;
        r.o.max_lines = max_lines;
        // A max_lines of 0 stands for the default of 8 lines.
        const int32_t limit = max_lines > 0 ? max_lines : 8;
        // The scaled body text size. A line is 1.5 times as high, and the field adds 12 px in
        // total around its lines.
        const float size = kiv_kit_metrics(r.ctx()).text_body * kiv_text_scaled(r.ctx(), 1.0f);
        r.set("line");
        r.focus_field();
        r.frames(2);
        EXPECT_FLOAT_EQ(r.field_height(), 1.5f * size + 12.0f);
        EXPECT_FLOAT_EQ(r.area_height(), 1.5f * size);
        // Runs two lines past the limit to see the height stop. With a limit of 3, lines goes 2,
        // 3, 4, 5 while the shown count goes 2, 3, 3, 3.
        for (int32_t lines = 2; lines <= limit + 2; lines++) {
            r.key(KIV_KEY_ENTER, KIV_MOD_SHIFT);
            kiv_input_text(r.ctx(), "x");
            // The height is read a few frames after the typing, so that the layout has followed
            // the new text.
            r.frames(3);
            const int32_t shown = lines < limit ? lines : limit;
            EXPECT_FLOAT_EQ(r.field_height(), 1.5f * size * (float)shown + 12.0f) << lines << " lines";
            EXPECT_FLOAT_EQ(r.area_height(), 1.5f * size * (float)shown) << lines << " whole lines";
        }
        // The limit holds back the height but not the text. "line" gives 4 characters and each of
        // the limit + 1 rounds adds a line break and an "x": 4 + 2 * 4 = 12 for a limit of 3, 22
        // for 8.
        EXPECT_EQ(std::string(r.buffer).size(), 4u + 2u * (size_t)(limit + 1));
    }
}

TEST(ChatComposer, ChipsReportTheirRemoveButton) {
    // The null name still gets a chip with a remove button, so the reported index stays an index
    // into the caller's array.
    const char* names[] = {"report.pdf", "photo.png", nullptr};
    ComposerRig r;
    r.o.attachments = names;
    r.o.attachment_count = 3;
    r.frames(2);
    EXPECT_TRUE(r.shows("report.pdf"));
    EXPECT_TRUE(r.shows("photo.png"));
    // The remove buttons, 22 px square, in the order of their chips.
    std::vector<const kiv_item*> removes;
    // The buttons are picked out by their size, and items without an id are passed over. Another
    // 22 px square item with an id in the composer would upset the count below.
    for (const kiv_item* it : items(r.ctx()))
        if (it->id != 0 && it->w == 22.0f && it->h == 22.0f) removes.push_back(it);
    ASSERT_EQ(removes.size(), 3u);
    r.click((uint32_t)removes[1]->id);
    EXPECT_EQ(r.bits, 8u);
    EXPECT_EQ(r.remove, 1);
    r.o.remove_index = nullptr; // reported without being written
    r.remove = -1;
    r.click((uint32_t)removes[2]->id);
    EXPECT_EQ(r.bits, 8u);
    EXPECT_EQ(r.remove, -1);
}

TEST(ChatComposer, NoChipRowWithoutNames) {
    ComposerRig with, without;
    const char* names[] = {"a.txt"};
    with.o.attachments = names;
    with.o.attachment_count = 1;
    // A count without an array: attachments is still null here, and that must give no chip row
    // whatever the count says.
    without.o.attachment_count = 3;
    with.frames(1);
    without.frames(1);
    // The field follows the card's first child: the chip row, or nothing.
    for (ComposerRig* r : {&with, &without}) {
        const kiv_item* card = item_with_id(r->ctx(), r->id());
        const kiv_item* first = kiv_item_at(r->ctx(), card->first_child);
        // Item ids are signed while the hashes are unsigned, hence the cast. The field must come
        // first in the rig without names and must not in the other.
        EXPECT_EQ(first->id == (int32_t)r->field(), r == &without);
    }
}

TEST(ChatComposer, ToolButtonsReportTheirBits) {
    const kiv_model_info models[] = {{"Swift", nullptr, nullptr, nullptr}, {"Deep", nullptr, nullptr, nullptr}};
    int32_t model = 0;
    ComposerRig r;
    r.o.mic = 1;
    r.o.models = models;
    r.o.model_count = 2;
    // The composer writes the picked index through this pointer, so model has to outlive the
    // frames.
    r.o.model_index = &model;
    r.frames(2);
    r.click(r.mic());
    EXPECT_EQ(r.bits, 32u);
    EXPECT_EQ(kivtest::tooltip_text(r.ctx()), "");
    // The attach button is the first item of the tool row.
    const kiv_item* field = item_with_id(r.ctx(), r.field());
    const kiv_item* tools = kiv_item_at(r.ctx(), field->next_sibling);
    const kiv_item* attach = kiv_item_at(r.ctx(), tools->first_child);
    r.click((uint32_t)attach->id);
    EXPECT_EQ(r.bits, 4u);
    EXPECT_FLOAT_EQ(attach->radii[0], kiv_non_negative(kiv_kit_metrics(r.ctx()).radius_surface - 10.0f));

    // The picker's id is hashed as "model" inside the composer's id scope, unlike the XORed part
    // ids. The pop must come before the next build, or every id in it would hash differently.
    kiv_id_push(r.ctx(), "composer");
    const uint32_t picker = kiv_id_hash(r.ctx(), "model");
    kiv_id_pop(r.ctx());
    // This click opens the list, and the frames after it lay out its entries so that "Deep" has a
    // place to be clicked.
    r.click(picker);
    r.frames(2);
    const kiv_item* deep = nullptr;
    for (const kiv_item* it : items(r.ctx()))
        if (text_of(it) == "Deep") deep = it;
    ASSERT_NE(deep, nullptr);
    // click_point goes past the rig's click helper, so the bits are cleared by hand. The 16 then
    // belongs to the pick and not to the opening of the list.
    r.bits = 0;
    r.ui.click_point(deep->x + deep->w * 0.5f, deep->y + deep->h * 0.5f, [&] { r.build(); });
    EXPECT_EQ(r.bits, 16u);
    EXPECT_EQ(model, 1);
}

TEST(ChatComposer, RecordingMovesTheFocusInAndOut) {
    // The recording starts once from the mic button and once from the field, since the focus must
    // go back to wherever it was.
    for (uint8_t mic : {1, 0}) {
        ComposerRig r;
        r.o.mic = mic;
        r.set("draft");
        if (mic) {
            r.frames(3);
            // Each Tab gets a frame of its own so the focus moves one step at a time. The ASSERT
            // below confirms that three steps end on the mic button.
            r.ui.key(KIV_KEY_TAB); // the attach button
            r.frames(1);
            r.ui.key(KIV_KEY_TAB);
            r.frames(1);
            r.ui.key(KIV_KEY_TAB);
            r.frames(1);
            ASSERT_EQ(kiv_focus_id(r.ctx()), r.mic());
        } else {
            r.focus_field();
        }
        // The test switches recording itself: the composer takes it from the options, as it does
        // busy.
        r.o.recording = 1;
        r.frames(1);
        EXPECT_EQ(kiv_focus_id(r.ctx()), r.send()) << "mic " << (int)mic;
        EXPECT_EQ(item_with_id(r.ctx(), r.field()), nullptr) << "the recording row takes the field's place";
        r.frames(2);
        EXPECT_EQ(kiv_focus_id(r.ctx()), r.send()) << "only the first recording frame moves it";

        // Escape on the send button cancels, and no widget after it sees the key.
        bool seen_after = true;
        r.bits = 0;
        r.ui.key(KIV_KEY_ESCAPE);
        // Builds by hand to ask for the key in the same frame, right after the composer. A later
        // frame could not tell a consumed key from one that had simply passed.
        r.ui.frame([&] {
            r.build();
            seen_after = kiv_input_key_pressed(r.ctx(), KIV_KEY_ESCAPE) != 0;
        });
        EXPECT_EQ(r.bits, 64u);
        EXPECT_FALSE(seen_after);

        r.o.recording = 0;
        r.frames(1);
        // The focus returns to the widget that had it before the recording, and the draft comes
        // back unchanged.
        EXPECT_EQ(kiv_focus_id(r.ctx()), mic ? r.mic() : r.field()) << "mic " << (int)mic;
        EXPECT_STREQ(r.buffer, "draft");
    }
}

TEST(ChatComposer, RecordingRowCancelsOrSends) {
    ComposerRig r;
    r.o.recording = 1;
    r.frames(2);
    r.click(r.cancel());
    EXPECT_EQ(r.bits, 64u);
    // The same button that reports 1 for a text reports 128 during a recording, and the blank test
    // does not hold it back.
    r.click(r.send());
    EXPECT_EQ(r.bits, 128u) << "the recording sends with an empty text";
    r.ui.key(KIV_KEY_ESCAPE); // the send button holds the focus after its click
    // The key is already queued, but bits change only when a frame is built, so clearing them here
    // loses nothing.
    r.bits = 0;
    r.frames(1);
    EXPECT_EQ(r.bits, 64u);
}

TEST(ChatComposer, RecordingTimeAndPulse) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are cut, not rounded: 125.9 becomes 125, which is 2 * 60 + 5. Minutes run on past an
    // hour, so 3600 gives 60:00. Negative, NaN and infinite times read as 0:00.
    const Case cases[] = {{125.9f, "2:05"}, {-3.0f, "0:00"}, {0.0f, "0:00"}, {59.99f, "0:59"},
                          {NAN, "0:00"},    {INFINITY, "0:00"}, {3600.0f, "60:00"}};
    for (const Case& c : cases) {
        ComposerRig r;
        r.o.recording = 1;
        r.o.record_seconds = c.seconds;
        r.frames(3);
        EXPECT_TRUE(r.shows(c.text)) << c.seconds;
        // The pulse must ask for its next frame within a thirtieth of a second. The lower bound
        // rules out a negative delay.
        const float wake = kiv_ctx_wake_delay(r.ctx());
        EXPECT_GE(wake, 0.0f);
        EXPECT_LE(wake, 1.0f / 30.0f) << "the pulsing dot wakes the frame";
    }
    ComposerRig still;
    kiv_anim_set_off(still.ctx(), 1);
    still.o.recording = 1;
    still.frames(3);
    // The dot is recognised by its 8 px square. The pulse works on its opacity, which must stay at
    // 1 here.
    for (const kiv_item* it : items(still.ctx()))
        if (it->w == 8.0f && it->h == 8.0f) {
            EXPECT_EQ(it->opacity, 1.0f) << "no pulse without animations";
        }
}

TEST(ChatComposer, RefusedBuffersBuildNothing) {
    ComposerRig r;
    r.capacity = 0;
    int32_t before = -1, after = -1;
    char* buffer = r.buffer;
    // The first pass has a real buffer with capacity 0, the second a null buffer with capacity 16,
    // so each reason to refuse is tried alone. The options are null in both.
    for (int pass = 0; pass < 2; pass++) {
        r.ui.frame([&] {
            // Counted right around the call, so items the frame holds for other reasons do not
            // disturb the comparison.
            before = kiv_kit_item_count(r.ctx());
            r.bits |= kiv_chat_composer(r.ctx(), "composer", buffer, r.capacity, nullptr);
            after = kiv_kit_item_count(r.ctx());
        });
        EXPECT_EQ(before, after);
        EXPECT_EQ(r.bits, 0u);
        buffer = nullptr;
        r.capacity = 16;
    }
}

TEST(ChatComposer, CardFollowsTheFieldFocus) {
    ComposerRig r;
    r.frames(2);
    const kiv_item* card = item_with_id(r.ctx(), r.id());
    EXPECT_EQ(card->border_color, kiv_palette_get(r.ctx(), KIV_PAL_BORDER));
    EXPECT_FLOAT_EQ(card->elevation_strength, 0.6f);
    r.focus_field();
    // Gives the shadow strength time to ease from 0.6 to 1.
    r.frames(60);
    // The card is looked up again because the frames in between have rebuilt the items.
    card = item_with_id(r.ctx(), r.id());
    EXPECT_EQ(card->border_color, kiv_palette_get(r.ctx(), KIV_PAL_BORDER_STRONG));
    EXPECT_FLOAT_EQ(card->elevation_strength, 1.0f);
}

} // namespace
