// The tag input: splitting, appending and removing tags in a comma-separated buffer,
// and the widget driven through the public input calls (typing, pasting, Enter,
// Backspace, the chips' buttons, the tag limit and small or missing buffers).
#include "support/edit_host.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <string.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// kiv_tag_split returns the number of tags found, which can exceed the 64 entries it writes, so
// the loop stops at whichever is smaller.
std::vector<std::string> tag_list_of(const char* buffer) {
    int32_t starts[64], lengths[64];
    const int32_t n = kiv_tag_split(buffer, starts, lengths);
    std::vector<std::string> out;
    for (int32_t i = 0; i < n && i < 64; i++) out.emplace_back(buffer + starts[i], (size_t)lengths[i]);
    return out;
}

// Builds "t0, t1, t2" and so on with the same ", " separator that appending writes. Each tag's
// number is its index, which shows at once which one was removed.
std::string tag_buffer_of(int32_t n) {
    std::string s;
    for (int32_t i = 0; i < n; i++) s += (i ? ", t" : "t") + std::to_string(i);
    return s;
}

// Spaces around a tag are trimmed and empty pieces dropped, but spaces inside a tag stay as they
// are, as in "san  jose".
TEST(TagBuffer, Split) {
    const struct {
        const char* buffer;
        std::vector<std::string> tags;
    } cases[] = {
        {"", {}},
        {" , ,x", {"x"}},
        {"red, green,  blue,", {"red", "green", "blue"}},
        {"  new york ,, san  jose  ", {"new york", "san  jose"}},
        {",,, ,", {}},
        {"a,b", {"a", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(tag_list_of(c.buffer), c.tags) << '"' << c.buffer << '"';
    EXPECT_EQ(kiv_tag_split(nullptr, nullptr, nullptr), 0);
    // Without output arrays the call only counts.
    EXPECT_EQ(kiv_tag_split("a, b, c", nullptr, nullptr), 3);
}

TEST(TagBuffer, SplitCountsEveryTagAndWritesSixtyFour) {
    const std::string s = tag_buffer_of(70);
    // One entry more than the split may fill. The -7 in entry 64 shows up any write past the limit
    // while the returned count still reaches 70.
    int32_t starts[65], lengths[65];
    starts[64] = lengths[64] = -7;
    EXPECT_EQ(kiv_tag_split(s.c_str(), starts, lengths), 70);
    EXPECT_EQ(std::string(s.c_str() + starts[63], (size_t)lengths[63]), "t63");
    EXPECT_EQ(starts[64], -7); // nothing past the 64th entry
    EXPECT_EQ(lengths[64], -7);
}

// The limit reserves 3 bytes for ", " and the NUL, even when the buffer is empty. With capacity 8,
// "ab" and "cde" need 2 + 3 + 3 = 8 and are refused, while "cd" needs 7 and fits. Alone, "ab"
// needs 5, so capacity 6 takes it and 5 does not.
TEST(TagBuffer, Append) {
    const struct {
        const char* before;
        int32_t capacity;
        const char* text;
        bool appended;
        const char* after;
    } cases[] = {
        {"", 16, "red", true, "red"},
        {"red", 16, "  green ", true, "red, green"},
        {"red", 16, "   ", false, "red"},
        {"red", 16, "", false, "red"},
        {"red", 16, "red", true, "red, red"},
        // length + buffer length + 3 must stay below the capacity.
        {"ab", 8, "cde", false, "ab"},
        {"ab", 8, "cd", true, "ab, cd"},
        {"", 6, "ab", true, "ab"},
        {"", 5, "ab", false, ""},
    };
    for (const auto& c : cases) {
        // Larger than the capacities in the table, so only the number passed in decides whether a
        // tag fits.
        char buffer[64] = {};
        strcpy(buffer, c.before);
        EXPECT_EQ(kiv_tag_append(buffer, c.capacity, c.text), c.appended) << c.before << " + " << c.text;
        EXPECT_STREQ(buffer, c.after);
    }
    char b[8] = "x";
    EXPECT_FALSE(kiv_tag_append(nullptr, 8, "a"));
    EXPECT_FALSE(kiv_tag_append(b, 0, "a"));
    EXPECT_FALSE(kiv_tag_append(b, 8, nullptr));
    // A buffer with no NUL inside its capacity is full, and is never read past it.
    char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_FALSE(kiv_tag_append(full, 4, "x"));
}

// The index counts non-empty tags. A tag with a successor goes from its own start up to the
// successor's start, so " , a ,, b ," without tag 0 keeps the leading " , " and then "b ,". The
// last tag goes together with everything after the end of the tag before it. An index out of range
// changes nothing.
TEST(TagBuffer, Remove) {
    const struct {
        const char* before;
        int32_t index;
        const char* after;
    } cases[] = {
        {"a, b, c", 1, "a, c"},
        {"a, b, c", 2, "a, b"},
        {"a, b", 0, "b"},
        {"a", 0, ""},
        {"a, b", 2, "a, b"},
        {"a, b", -1, "a, b"},
        {" , a ,, b ,", 1, " , a"},
        {" , a ,, b ,", 0, " , b ,"},
    };
    for (const auto& c : cases) {
        char buffer[64];
        strcpy(buffer, c.before);
        kiv_tag_remove(buffer, c.index);
        EXPECT_STREQ(buffer, c.after) << c.before << " without " << c.index;
    }
    kiv_tag_remove(nullptr, 0);
}

TEST(TagBuffer, RemovingPastTheSixtyFourthKeepsTheRest) {
    std::string s = tag_buffer_of(70);
    // Index 63 is the last entry a split can write, so the start of its successor t64 is not among
    // the 64 entries. Taking t63 for the last tag would cut off t64 to t69.
    kiv_tag_remove(s.data(), 63);
    // The removal shortens the text in place but leaves the string's size alone, so the size is
    // brought back to the NUL before find and substr are used.
    s.resize(strlen(s.c_str()));
    int32_t starts[64], lengths[64];
    ASSERT_EQ(kiv_tag_split(s.c_str(), starts, lengths), 69);
    EXPECT_EQ(s.substr(s.find("t62")), "t62, t64, t65, t66, t67, t68, t69");
    // Of the 69 tags left, index 68 is the last one, t69, and lies wholly past the 64 entries.
    kiv_tag_remove(s.data(), 68);
    EXPECT_EQ(std::string(s.c_str()).substr(s.find("t67")), "t67, t68");
}

// ---- The widget ----

constexpr uint32_t kTagFieldSalt = 0x7a6;

// Drives one tag input through public input calls. Each helper queues its input and then runs a
// frame, since the widget only reacts while it is being drawn. The tags live in the caller's
// buffer; the text still being typed lives in the widget's state.
struct TagHost {
    Ui ui;
    kivtest::EditHost edit;
    char buffer[256] = {};
    int32_t capacity = 256;
    kiv_tag_input_options options{};
    bool null_buffer = false;
    int changes = 0;
    uint32_t id = 0;

    TagHost() {
        // Comes before the first frame, so that pasting finds the clipboard of the edit host.
        edit.install(ui.ctx());
        kiv_ctx_set_display(ui.ctx(), 600.0f, 400.0f, 1.0f);
    }
    void body() {
        // Refreshed on each draw, so at least one frame must have run before a test uses id.
        id = kiv_id_hash(ui.ctx(), "tags");
        // Counts the frames in which the widget reports a change, not the number of tags added or
        // removed.
        changes += kiv_tag_input(ui.ctx(), "tags", null_buffer ? nullptr : buffer, capacity, &options) ? 1 : 0;
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    void focus() {
        // The field needs a laid-out rectangle before its centre can be clicked.
        frame();
        frame();
        const kiv_vec2 c = kivtest::centre_of(ui.ctx(), id ^ kTagFieldSalt);
        ui.click_point(c.x, c.y, [&] { body(); });
        // A failed ASSERT_TRUE returns from this helper only; the calling test carries on.
        ASSERT_TRUE(kiv_kit_has_focus(ui.ctx(), id ^ kTagFieldSalt));
    }
    void type(const char* text) {
        kiv_input_text(ui.ctx(), text);
        frame();
    }
    void paste(const char* text) {
        edit.clip.text = text;
        ui.key(KIV_KEY_V, KIV_MOD_CTRL);
        frame();
    }
    void key(int32_t k) {
        ui.key(k);
        frame();
    }
    // The field's placeholder in the last frame: "(none)" without one.
    std::string placeholder() {
        // Recognises the text field by its draw function, which also tells what type draw_data
        // points to.
        for (const kiv_item* it : kivtest::items(ui.ctx()))
            if (it->draw == kiv_text_field_draw) {
                const char* p = ((kiv_text_field_draw_data*)it->draw_data)->placeholder;
                return p ? p : "(none)";
            }
        return "(no field)";
    }
    std::string field() {
        // Reads the unfinished text from the state block kept under the widget's id. Before a
        // block exists the text counts as empty.
        auto* st = (kiv_tag_input_state*)kivtest::state_block(ui.ctx(), id, sizeof(kiv_tag_input_state));
        return st ? st->text : "";
    }
};

TEST(TagInput, PastedTextBecomesTags) {
    const struct {
        const char* paste;
        const char* buffer;
        const char* field;
    } cases[] = {
        {"red, green,  blue,", "red, green, blue", ""},
        {"red, gr", "red", "gr"},
        {",,,", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paste);
        TagHost t;
        t.focus();
        // Frames run by focus() are left out of the count, so what remains belongs to the paste.
        t.changes = 0;
        t.paste(c.paste);
        EXPECT_STREQ(t.buffer, c.buffer);
        EXPECT_EQ(t.field(), c.field);
        // Three tags from one paste are still one change, since they arrive in one frame. A paste
        // of commas alone reports none.
        EXPECT_EQ(t.changes, c.buffer[0] ? 1 : 0);
    }
}

TEST(TagInput, EnterCommaAndBackspace) {
    TagHost t;
    t.focus();
    t.type("alpha");
    EXPECT_STREQ(t.buffer, "");
    t.key(KIV_KEY_ENTER);
    EXPECT_STREQ(t.buffer, "alpha");
    EXPECT_EQ(t.field(), "");
    t.type("be");
    // The text before the comma joins what was already typed, "be" + "ta", and becomes a tag; the
    // rest stays in the field.
    t.type("ta,ga");
    EXPECT_STREQ(t.buffer, "alpha, beta");
    EXPECT_EQ(t.field(), "ga");
    // Enter on spaces clears the field and adds nothing.
    t.key(KIV_KEY_BACKSPACE);
    // Two presses delete "ga". They must stop at the empty field and not reach the chips, because
    // "alpha, beta" is expected below.
    t.key(KIV_KEY_BACKSPACE);
    t.type("   ");
    const int before = t.changes;
    t.key(KIV_KEY_ENTER);
    EXPECT_STREQ(t.buffer, "alpha, beta");
    EXPECT_EQ(t.field(), "");
    EXPECT_EQ(t.changes, before);
    // Backspace in the empty field takes the last chip, one a press.
    t.key(KIV_KEY_BACKSPACE);
    EXPECT_STREQ(t.buffer, "alpha");
    EXPECT_EQ(t.changes, before + 1);
    t.key(KIV_KEY_BACKSPACE);
    EXPECT_STREQ(t.buffer, "");
    // With no text and no chip left the key does nothing, so the count stays at the two removals.
    t.key(KIV_KEY_BACKSPACE);
    EXPECT_EQ(t.changes, before + 2);
}

// The field has to hold text before the key is handled for Backspace to spare the chips, and here
// it holds "xy".
TEST(TagInput, BackspaceWithTextOnlyEditsTheText) {
    TagHost t;
    strcpy(t.buffer, "a, b");
    t.focus();
    t.type("xy");
    t.key(KIV_KEY_BACKSPACE);
    EXPECT_STREQ(t.buffer, "a, b");
    EXPECT_EQ(t.field(), "x");
}

TEST(TagInput, MaxTags) {
    TagHost t;
    t.options.max_tags = 2;
    strcpy(t.buffer, "a");
    t.focus();
    // Pieces beyond the limit are dropped and the field is cleared at the limit.
    t.type("b,c,d");
    EXPECT_STREQ(t.buffer, "a, b");
    EXPECT_EQ(t.field(), "");
    // At the limit the field is read-only and shows no placeholder.
    t.type("e");
    EXPECT_EQ(t.field(), "");
    t.key(KIV_KEY_ENTER);
    EXPECT_STREQ(t.buffer, "a, b");
    EXPECT_EQ(t.placeholder(), "(none)");
    // Backspace still removes a chip, and typing works again.
    t.key(KIV_KEY_BACKSPACE);
    EXPECT_STREQ(t.buffer, "a");
    t.type("z");
    t.key(KIV_KEY_ENTER);
    EXPECT_STREQ(t.buffer, "a, z");
}

TEST(TagInput, PlaceholderOnlyWithoutChips) {
    TagHost t;
    t.frame();
    // No placeholder is set in the options, so the widget's own default is shown.
    EXPECT_EQ(t.placeholder(), "Add a tag");
    t.options.placeholder = "Labels";
    t.frame();
    EXPECT_EQ(t.placeholder(), "Labels");
    // The caller may rewrite the buffer between frames: the chips are read from it on each draw,
    // so the placeholder disappears in the next frame.
    strcpy(t.buffer, "one");
    t.frame();
    EXPECT_EQ(t.placeholder(), "(none)");
}

TEST(TagInput, ChipButtonRemovesItsTag) {
    TagHost t;
    strcpy(t.buffer, "one, two, three");
    t.frame();
    t.frame();
    // The button of chip 1: the glyph's id in the scopes of the label and the index.
    kiv_ctx* ctx = t.ui.ctx();
    // Ids are relative to the scope stack, so both scopes are pushed in the order the widget uses
    // and popped again before the next frame.
    kiv_id_push(ctx, "tags");
    kiv_id_push_int(ctx, 1);
    const uint32_t button = kiv_id_hash(ctx, "\xEE\x86\xB2");
    kiv_id_pop(ctx);
    kiv_id_pop(ctx);
    const kiv_rect r = kiv_state_rect(ctx, button);
    EXPECT_FLOAT_EQ(r.w, 18.0f);
    EXPECT_FLOAT_EQ(r.h, 18.0f);
    t.changes = 0;
    // Half of the 18 px button, so the click lands on its centre.
    t.ui.click_point(r.x + 9.0f, r.y + 9.0f, [&] { t.body(); });
    EXPECT_STREQ(t.buffer, "one, three");
    EXPECT_EQ(t.changes, 1);
    // The widget leaves its own id as the last item, not that of a chip or the field, even in a
    // frame that removed a chip.
    EXPECT_EQ(kiv_last_item_id(ctx), t.id);
}

TEST(TagInput, ClickOnTheBoxFocusesTheField) {
    TagHost t;
    strcpy(t.buffer, "one");
    t.frame();
    t.frame();
    const kiv_rect box = kiv_state_rect(t.ui.ctx(), t.id);
    // Only 3 px from the box's left edge, so the click hits the box itself and not the field,
    // which comes after the chip.
    t.ui.click_point(box.x + 3.0f, box.y + box.h * 0.5f, [&] { t.body(); });
    EXPECT_TRUE(kiv_kit_has_focus(t.ui.ctx(), t.id ^ kTagFieldSalt));
    EXPECT_EQ(kiv_ctx_cursor(t.ui.ctx()), KIV_CURSOR_IBEAM);
}

TEST(TagInput, SmallAndMissingBuffers) {
    // Room for "ab" only: the next tag is not appended; Enter drops it, a comma keeps
    // what follows it.
    TagHost t;
    t.capacity = 8;
    strcpy(t.buffer, "ab");
    t.focus();
    // Adding "cdef" to "ab" needs 2 + 4 + 3 = 9 bytes, more than the capacity of 8 allows.
    t.type("cdef");
    t.key(KIV_KEY_ENTER);
    EXPECT_STREQ(t.buffer, "ab");
    EXPECT_EQ(t.field(), "");
    t.type("cdef,g");
    EXPECT_STREQ(t.buffer, "ab");
    EXPECT_EQ(t.field(), "g");

    // No buffer (a document's first frame): no chips, nothing written, no crash.
    for (int32_t capacity : {0, -5, 256}) {
        TagHost m;
        // The round with 256 passes no buffer at all; the other two pass a real buffer with a
        // capacity of 0 or below.
        m.null_buffer = capacity == 256;
        m.capacity = capacity;
        strcpy(m.buffer, "keep");
        m.focus();
        m.type("x,y");
        m.key(KIV_KEY_ENTER);
        m.key(KIV_KEY_BACKSPACE);
        // In those two rounds "keep" must be neither extended by typing nor shortened by
        // Backspace, and no round may report a change.
        EXPECT_STREQ(m.buffer, "keep");
        EXPECT_EQ(m.changes, 0);
    }
}

} // namespace
