// The key-value editor: the draft row and its commit, key warnings, removal, read-only
// editors, arguments it refuses, the stacked layout below 480 px and the secret toggle.
#include "support/ui.h"
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Runs the key-value editor on a fixed array of four entries and checks what typing and clicks do
// to the array, the count and the returned change flag. KvHarness owns everything the editor edits
// and builds it in body(), which frame() and click() share, so a click meets the same editor as a
// plain frame. A test fills the array with add(), runs frames, then finds the editor's items by
// computing their ids again. Those ids match only while the helpers push the same scopes as the
// editor: the name "env", then the row index.
struct KvHarness {
    Ui ui;
    kiv_kv_entry entries[4] = {};
    int32_t count = 0;
    kiv_kv_editor_options o{};
    float width = 800.0f;
    // result holds the return of the latest frame only. changed gathers the returns of all frames,
    // so a report from an earlier frame still counts after later frames return 0.
    int result = 0, changed = 0;
    KvHarness() { kiv_ctx_set_display(ui.ctx(), 1000.0f, 700.0f, 1.0f); }
    kiv_ctx* ctx() { return ui.ctx(); }
    // The slot is not checked against the array, so a test may add at most four pairs, and each
    // text must fit its field with the terminator.
    void add(const char* key, const char* value, uint8_t enabled = 1) {
        kiv_kv_entry& e = entries[count++];
        strcpy(e.key, key);
        strcpy(e.value, value);
        e.enabled = enabled;
    }
    void body() {
        // The width is written again in each frame, so a test sets the harness's width and not
        // o.width, which would be overwritten here.
        o.width = kiv_size_spec{KIV_SIZE_FIXED, width};
        result = kiv_kv_editor(ctx(), "env", entries, &count, 4, &o);
        changed |= result;
    }
    void frame() { ui.frame([&] { body(); }); }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // An id inside row i's scope.
    uint32_t in_row(int32_t i, const char* part) {
        // The pushes and pops must balance, or later ids in the same context would be hashed under
        // the wrong scope.
        kiv_id_push(ctx(), "env");
        kiv_id_push_int(ctx(), i);
        const uint32_t id = kiv_id_hash(ctx(), part);
        kiv_id_pop(ctx());
        kiv_id_pop(ctx());
        return id;
    }
    uint32_t icon_button(int32_t i, const char* tooltip, const char* icon) {
        kiv_id_push(ctx(), "env");
        kiv_id_push_int(ctx(), i);
        // The tooltip's hash seeds the icon's hash, so a button whose tooltip or icon changes also
        // gets a new id.
        const uint32_t id = kiv_id_hash_str(icon, kiv_id_hash(ctx(), tooltip));
        kiv_id_pop(ctx());
        kiv_id_pop(ctx());
        return id;
    }
    uint32_t remove(int32_t i) { return icon_button(i, "Remove", "\xee\x86\xb2"); }
    uint32_t checkbox(int32_t i) { return in_row(i, "##on") ^ 0xc0ec0001u; }
    void click(uint32_t id) { ui.click_through(id, [&] { body(); }); }
    bool exists(uint32_t id) { return kivtest::item_with_id(ctx(), id) != nullptr; }
    bool shows(const std::string& text) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == text) return true;
        return false;
    }
    // What the row's key or value field draws.
    const kiv_text_field_draw_data* field(int32_t i, const char* part) {
        const uint32_t id = in_row(i, part);
        for (const kiv_item* it : kivtest::items(ctx())) {
            if (it->draw != kiv_text_field_draw) continue;
            // The item that draws the text may lie below the one that carries the id, so the walk
            // starts at the drawing item and climbs through its parents until the id matches or
            // the root is passed.
            for (const kiv_item* up = it; up; up = up->parent >= 0 ? kiv_item_at(ctx(), up->parent) : nullptr)
                if ((uint32_t)up->id == id) return (const kiv_text_field_draw_data*)it->draw_data;
        }
        return nullptr;
    }
};

TEST(KvEditor, TypingIntoTheDraftRowMakesAPair) {
    KvHarness k;
    k.frames(2);
    EXPECT_TRUE(k.exists(k.in_row(0, "key"))) << "an empty array shows one blank draft row";
    EXPECT_FALSE(k.exists(k.in_row(1, "key")));
    // The draft is row 0 while the array is empty. Once the first letter makes it pair 0 the row
    // index is the same, so the field keeps its id.
    k.click(k.in_row(0, "key"));
    kiv_input_text(k.ctx(), "P");
    k.frame();
    EXPECT_EQ(k.count, 1);
    EXPECT_STREQ(k.entries[0].key, "P");
    EXPECT_EQ(k.entries[0].enabled, 1);
    EXPECT_NE(k.changed, 0);
    // There is no second click: these letters reach the field only if it kept the focus through
    // the commit, giving "P" + "ATH".
    kiv_input_text(k.ctx(), "ATH");
    k.frame();
    EXPECT_STREQ(k.entries[0].key, "PATH") << "the focus stays with the new pair's field";
    EXPECT_TRUE(k.exists(k.in_row(1, "key"))) << "a new draft row follows";
    EXPECT_EQ(k.count, 1);
}

TEST(KvEditor, AnUntouchedDraftIsClearedEveryFrame) {
    KvHarness k;
    k.add("A", "1");
    // With one pair held, entries[1] is the scratch entry behind the draft row. Whatever a host
    // left in it must be gone after a single frame.
    strcpy(k.entries[1].key, "left over");
    k.entries[1].secret = 1;
    k.frames(1);
    EXPECT_EQ(k.count, 1);
    EXPECT_EQ(k.entries[1].key[0], 0);
    EXPECT_EQ(k.entries[1].secret, 0);
    EXPECT_EQ(k.changed, 0) << "clearing the scratch entry is no change";
}

TEST(KvEditor, KeyWarnings) {
    struct Pair {
        const char* key;
        uint8_t enabled;
    };
    struct Case {
        const char* what;
        std::vector<Pair> pairs;
        // The position shows which pair is meant to be marked, but the loop below compares only
        // how often each warning appears.
        std::vector<const char*> warnings; // per pair, "" none
    };
    const Case cases[] = {
        {"a trailing space", {{"HOME ", 1}}, {"Has a space"}},
        {"a tab, even when disabled", {{"A\tB", 0}}, {"Has a space"}},
        {"the later duplicate only", {{"PORT", 1}, {"PORT", 1}, {"PORT", 1}}, {"", "Used twice", "Used twice"}},
        {"a disabled first pair never collides", {{"PORT", 0}, {"PORT", 1}}, {"", ""}},
        {"a disabled later pair is not marked", {{"PORT", 1}, {"PORT", 0}}, {"", ""}},
        {"keys compare exactly", {{"port", 1}, {"PORT", 1}}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvHarness k;
        // No case has more than three pairs, so an empty draft row is on screen too. The totals
        // therefore also require that the draft gets no warning.
        for (const Pair& p : c.pairs) k.add(p.key, "v", p.enabled);
        k.frames(2);
        int expected_space = 0, expected_twice = 0, space = 0, twice = 0;
        for (const char* w : c.warnings) {
            // The comparison adds 1 or 0. Three enabled PORT pairs expect "Used twice" two times,
            // as the first holder of a key is not marked.
            expected_space += strcmp(w, "Has a space") == 0;
            expected_twice += strcmp(w, "Used twice") == 0;
        }
        for (const kiv_item* it : kivtest::items(k.ctx())) {
            space += kivtest::text_of(it) == "Has a space";
            twice += kivtest::text_of(it) == "Used twice";
        }
        EXPECT_EQ(space, expected_space);
        EXPECT_EQ(twice, expected_twice);
    }
    // Switching a duplicate off clears its warning.
    KvHarness k;
    k.add("PORT", "1");
    k.add("PORT", "2");
    k.frames(2);
    ASSERT_TRUE(k.shows("Used twice"));
    // Only enabled pairs take part in the duplicate check, so with the second PORT off the first
    // stands alone and neither row is marked.
    k.click(k.checkbox(1));
    EXPECT_EQ(k.entries[1].enabled, 0);
    k.frame();
    EXPECT_FALSE(k.shows("Used twice"));
}

TEST(KvEditor, RemovingAPairMovesTheRestDown) {
    KvHarness k;
    k.add("A", "1");
    k.add("B", "2");
    k.add("C", "3");
    k.click(k.remove(1));
    EXPECT_EQ(k.count, 2);
    EXPECT_STREQ(k.entries[0].key, "A");
    EXPECT_STREQ(k.entries[1].key, "C");
    EXPECT_STREQ(k.entries[1].value, "3");
    // C moved from slot 2 to slot 1. Slot 2 is now the draft's entry and must be blank, or the old
    // C would show up again as a draft.
    EXPECT_EQ(k.entries[2].key[0], 0);
    EXPECT_NE(k.changed, 0);
}

TEST(KvEditor, AFullArrayShowsNoDraftAndTheDraftCannotBeRemoved) {
    KvHarness k;
    for (const char* key : {"A", "B", "C", "D"}) k.add(key, "x");
    k.frames(2);
    // The draft needs a free slot at entries[count]. With four of four used that index would lie
    // past the array, so no row is built for it.
    EXPECT_FALSE(k.exists(k.in_row(4, "key")));
    KvHarness d;
    d.frames(2);
    // The button has to exist first, otherwise the click below would prove nothing about it being
    // disabled.
    ASSERT_TRUE(d.exists(d.remove(0)));
    d.click(d.remove(0));
    EXPECT_EQ(d.count, 0) << "the draft's remove button is disabled";
    EXPECT_EQ(d.changed, 0);
}

TEST(KvEditor, ReadOnly) {
    KvHarness k;
    k.o.read_only = 1;
    k.add("A", "1");
    k.frames(2);
    EXPECT_FALSE(k.exists(k.in_row(1, "key"))) << "no draft row";
    // The remove button is left out altogether, while the checkbox and the secret button are
    // clicked below and must do nothing.
    EXPECT_FALSE(k.exists(k.remove(0)));
    k.click(k.checkbox(0));
    EXPECT_EQ(k.entries[0].enabled, 1) << "the checkbox is disabled";
    k.click(k.icon_button(0, "Mark as secret", "\xee\x84\x8c"));
    EXPECT_EQ(k.entries[0].secret, 0);
    k.click(k.in_row(0, "value"));
    // The text is sent after a click on the field, the same steps that edit a pair in a writable
    // editor, and the value must still be "1".
    kiv_input_text(k.ctx(), "z");
    k.frame();
    EXPECT_STREQ(k.entries[0].value, "1");
    EXPECT_EQ(k.changed, 0);
}

TEST(KvEditor, RefusedArgumentsDrawNothing) {
    Ui ui;
    kiv_kv_entry e[2] = {};
    int32_t count = 1;
    struct Case {
        const char* what;
        kiv_kv_entry* entries;
        int32_t* count;
        int32_t capacity;
    };
    const Case cases[] = {
        {"null entries", nullptr, &count, 2},
        {"null count", e, nullptr, 2},
        {"no capacity", e, &count, 0},
        {"negative capacity", e, &count, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at -1 shows that the 0 checked below was really returned by the call.
        int r = -1;
        size_t before = 0, after = 0;
        ui.frame([&] {
            // The items are counted right before and after the call inside one frame, so items
            // that belong to the frame itself do not matter.
            before = kivtest::items(ui.ctx()).size();
            r = kiv_kv_editor(ui.ctx(), "kv", c.entries, c.count, c.capacity, nullptr);
            after = kivtest::items(ui.ctx()).size();
        });
        EXPECT_EQ(r, 0);
        EXPECT_EQ(after, before);
    }
}

TEST(KvEditor, ACountOutsideTheArrayIsClamped) {
    for (int32_t given : {-3, 9}) {
        KvHarness k;
        k.count = given;
        k.frame();
        // The editor writes the corrected count back through the pointer: -3 becomes 0 and 9
        // becomes the capacity, 4.
        EXPECT_EQ(k.count, given < 0 ? 0 : 4);
    }
}

TEST(KvEditor, NarrowEditorsStackKeyAndValue) {
    struct Case {
        float width;
        bool stacked;
    };
    for (const Case c : {Case{400.0f, true}, Case{800.0f, false}}) {
        SCOPED_TRACE(c.width);
        KvHarness k;
        k.width = c.width;
        k.add("A", "1");
        k.frames(3);
        const kiv_rect key = kiv_state_rect(k.ctx(), k.in_row(0, "key"));
        const kiv_rect value = kiv_state_rect(k.ctx(), k.in_row(0, "value"));
        // Stacked means that the value starts at or below the key's lower edge, with one pixel of
        // slack for rounding. Side by side, the two tops are close and the test is false.
        EXPECT_EQ(value.y > key.y + key.h - 1.0f, c.stacked);
        if (!c.stacked) {
            // Shares of 2 and 3 give a width ratio of 3 / 2 = 1.5.
            EXPECT_NEAR(value.w / key.w, 1.5f, 0.05f) << "key and value share 2 : 3";
        }
        EXPECT_EQ(kivtest::item_with_id(k.ctx(), kiv_id_hash(k.ctx(), "env"))->gap, c.stacked ? 12.0f : 6.0f);
    }
}

TEST(KvEditor, SecretToggleMasksTheValueAndSwapsItsTooltip) {
    KvHarness k;
    k.add("TOKEN", "hunter2");
    // Both ids are worked out in advance because the toggle swaps icon and tooltip, and with them
    // the button's id. The item under one id vanishes when the other appears.
    const uint32_t hidden = k.icon_button(0, "Mark as secret", "\xee\x84\x8c");
    const uint32_t shown = k.icon_button(0, "Secret: shown as dots", "\xee\x84\x8b");
    k.frames(2);
    ASSERT_NE(k.field(0, "value"), nullptr);
    EXPECT_EQ(k.field(0, "value")->masked, 0);
    k.click(hidden);
    EXPECT_EQ(k.entries[0].secret, 1);
    EXPECT_NE(k.changed, 0);
    k.frames(2);
    EXPECT_EQ(k.field(0, "value")->masked, 1);
    EXPECT_STREQ(k.entries[0].value, "hunter2") << "the text itself is unchanged";
    EXPECT_TRUE(k.exists(shown));
    EXPECT_FALSE(k.exists(hidden));
    // The pointer still rests on the button after the click, and these frames give the tooltip
    // time to open.
    for (int i = 0; i < 90; i++) k.frame();
    EXPECT_EQ(kivtest::tooltip_text(k.ctx()), "Secret: shown as dots");
    k.click(shown);
    EXPECT_EQ(k.entries[0].secret, 0);
}

TEST(KvEditor, OptionsHideTogglesAndSecrets) {
    KvHarness k;
    k.o.no_toggles = 1;
    k.o.no_secrets = 1;
    k.o.key_placeholder = "Header";
    k.add("A", "1");
    k.frames(2);
    EXPECT_FALSE(k.exists(k.checkbox(0)));
    EXPECT_FALSE(k.exists(k.icon_button(0, "Mark as secret", "\xee\x84\x8c")));
    EXPECT_TRUE(k.exists(k.remove(0)));
    // Row 1 is the draft after the one pair. An empty field is where a placeholder shows.
    ASSERT_NE(k.field(1, "key"), nullptr);
    EXPECT_STREQ(k.field(1, "key")->placeholder, "Header") << "the draft's placeholders";
    // No value placeholder was set in the options, so the editor falls back to its own.
    EXPECT_STREQ(k.field(1, "value")->placeholder, "Value");
}

} // namespace
