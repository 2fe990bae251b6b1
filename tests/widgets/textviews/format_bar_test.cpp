// The format bar through the harness: every control of a wide bar (colour grid, bold,
// underline, link, style menu, alignment and list popups, delete with its bubble,
// More), the overflow rows of a narrow one (alignment cycling, delete without a
// bubble, the list cycling), the keyboard path through the colour grid, the popup
// trigger rule, and the state values outside their ranges.
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// The button ids are hashed from these strings together with the tooltip, so they must match the
// bar's own glyphs byte for byte or `tool` finds no button.
constexpr const char* kGlyphBold = "\xEE\x81\x9D";
constexpr const char* kGlyphUnderline = "\xEE\x86\x9A";
constexpr const char* kGlyphLink = "\xEE\x84\x82";
constexpr const char* kGlyphList = "\xEE\x84\x86";
constexpr const char* kGlyphTrash = "\xEE\x86\x8E";
constexpr const char* kGlyphMore = "\xEE\x82\xB6";

// A bar in a box of fixed width, with the state and options it works on. A test sets `s` and `o`,
// runs frames, acts by id or by text, then reads `s` and the bits collected in `seen`.
struct FormatHost {
    explicit FormatHost(float width = 900.0f) : width(width) { kiv_ctx_set_display(ctx, 1000.0f, 500.0f, 1.0f); }

    // Builds one frame and adds its bits to `seen`. A click spans several frames and the bar may
    // report in just one of them, so the return value of a single frame could miss it.
    int32_t frame() {
        int32_t bits = 0;
        ui.frame([&] {
            kiv_kit_box_open(ctx, 0, {.pad = kiv_pad_all(20.0f), .width = kiv_fixed(width)});
            bits = kiv_format_bar(ctx, "fb", &s, &o);
            kiv_item_parent_pop(ctx);
        });
        seen |= bits;
        return bits;
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // An id inside the bar's toolbar scope.
    uint32_t in_bar(const std::function<uint32_t()>& hash) {
        // The hash depends on the id scope on top of the stack, so the caller passes a function to
        // run between push and pop instead of a ready id.
        kiv_id_push(ctx, "fb");
        const uint32_t id = hash();
        kiv_id_pop(ctx);
        return id;
    }
    uint32_t named(const char* label) {
        return in_bar([&] { return kiv_id_hash(ctx, label); });
    }
    uint32_t tool(const char* icon, const char* tooltip) {
        // The tooltip's hash seeds the icon's, so the same glyph under two tooltips gives two ids.
        // "More" and "More tools" rely on this, as both use kGlyphMore.
        return in_bar([&] { return kiv_id_hash_str(icon, kiv_id_hash(ctx, tooltip)); });
    }
    // The pointer move, the press and the release each get their own frame, so the bar sees them
    // as separate events. The extra frame at the end gives a popup opened by the click time to
    // appear before the next lookup.
    void click_at(kiv_vec2 c) {
        ui.move(c.x, c.y);
        frame();
        ui.press();
        frame();
        ui.release();
        frame();
        frame();
    }
    void click(uint32_t id) {
        // A failed assertion here returns from `click` only. The calling test goes on, and its
        // later checks may fail as well.
        ASSERT_NE(kivtest::item_with_id(ctx, id), nullptr) << "no item " << id;
        click_at(kivtest::centre_of(ctx, id));
    }
    // A menu row by its text.
    void click_row(const std::string& text) {
        // The first item with exactly this text wins. The click goes to the centre of its parent,
        // the row, and not to the text itself. The loop must end after the click, because click_at
        // runs new frames and so rebuilds the items being walked.
        for (const kiv_item* it : kivtest::items(ctx)) {
            if ((it->flags & KIV_ITEM_TEXT) && kivtest::text_of(it) == text) {
                const kiv_item* row = kiv_item_at(ctx, it->parent);
                click_at(kiv_vec2{row->x + row->w * 0.5f, row->y + row->h * 0.5f});
                return;
            }
        }
        ADD_FAILURE() << "no row " << text;
    }
    // The second frame lets a change of focus or a popup caused by the key settle before the test
    // looks.
    void key(int32_t k) {
        ui.key(k);
        frame();
        frame();
    }
    // Tells whether the item is in the tree of the last frame, so a frame must run after a change
    // before this can see it.
    bool shows(uint32_t id) const { return kivtest::item_with_id(ctx, id) != nullptr; }

    Ui ui;
    // Initialised from `ui`, which must stay declared before it. The constructor body already uses
    // `ctx`.
    kiv_ctx* ctx = ui.ctx();
    float width;
    kiv_format_state s{};
    kiv_format_bar_options o{};
    int32_t seen = 0; // the bits of every frame since the last reset
};

// The size is fixed at 16 and the underline stays off. Cases that need another value set it
// afterwards.
kiv_format_state state_of(int32_t color, uint8_t bold, uint8_t link, int32_t style, int32_t align, int32_t list) {
    kiv_format_state s{};
    s.color = color;
    s.bold = bold;
    s.link = link;
    s.style = style;
    s.size = 16.0f;
    s.align = align;
    s.list = list;
    return s;
}

// `bits` is the exact union of everything reported from the start of `act` to the end of the case,
// so an unexpected extra bit fails as much as a missing one.
struct control_case {
    const char* name;
    kiv_format_state before;
    std::function<void(FormatHost&)> act;
    kiv_format_state after;
    int32_t bits;
};

void expect_state(const kiv_format_state& got, const kiv_format_state& want, const char* name) {
    EXPECT_EQ(got.color, want.color) << name;
    EXPECT_EQ(got.bold, want.bold) << name;
    EXPECT_EQ(got.underline, want.underline) << name;
    EXPECT_EQ(got.link, want.link) << name;
    EXPECT_EQ(got.style, want.style) << name;
    EXPECT_EQ(got.size, want.size) << name;
    EXPECT_EQ(got.align, want.align) << name;
    EXPECT_EQ(got.list, want.list) << name;
}

// Each case gets a fresh host, so no popup, focus or state carries over. The first frames let the
// layout settle, and `seen` is cleared after them so that only the action's bits count. Two more
// frames follow the action to catch a late report or state change.
void run_cases(const std::vector<control_case>& cases, float width) {
    for (const control_case& c : cases) {
        FormatHost h(width);
        h.s = c.before;
        h.frames(4);
        h.seen = 0;
        c.act(h);
        h.frames(2);
        expect_state(h.s, c.after, c.name);
        EXPECT_EQ(h.seen, c.bits) << c.name;
    }
}

} // namespace

TEST(FormatBar, EachControlOfAWideBar) {
    // Choosing a style also writes its size: the "Title" row sets style 1 and changes the size
    // from 16 to 56.
    kiv_format_state titled = state_of(0, 0, 0, 1, 0, 0);
    titled.size = 56.0f;
    kiv_format_state underlined = state_of(0, 0, 0, 0, 0, 0);
    underlined.underline = 1;
    // The width of 900 keeps these controls on the bar itself. Link and More only report and leave
    // the state alone, and so does Delete, which needs a second step in its bubble before it
    // reports.
    const std::vector<control_case> cases = {
        {"bold on", state_of(0, 0, 0, 0, 0, 0), [](FormatHost& h) { h.click(h.tool(kGlyphBold, "Bold")); },
         state_of(0, 1, 0, 0, 0, 0), KIV_FORMAT_CHANGED},
        {"bold off", state_of(0, 1, 0, 0, 0, 0), [](FormatHost& h) { h.click(h.tool(kGlyphBold, "Bold")); },
         state_of(0, 0, 0, 0, 0, 0), KIV_FORMAT_CHANGED},
        {"underline", state_of(0, 0, 0, 0, 0, 0),
         [](FormatHost& h) { h.click(h.tool(kGlyphUnderline, "Underline")); }, underlined, KIV_FORMAT_CHANGED},
        {"link reports, never changes the flag", state_of(0, 0, 1, 0, 0, 0),
         [](FormatHost& h) { h.click(h.tool(kGlyphLink, "Link")); }, state_of(0, 0, 1, 0, 0, 0), KIV_FORMAT_LINK},
        {"link off stays off", state_of(0, 0, 0, 0, 0, 0),
         [](FormatHost& h) { h.click(h.tool(kGlyphLink, "Link")); }, state_of(0, 0, 0, 0, 0, 0), KIV_FORMAT_LINK},
        {"colour from the grid", state_of(0, 0, 0, 0, 0, 0),
         [](FormatHost& h) {
             // The popup's id is the trigger's id XOR a constant, and each swatch is hashed from
             // that with its index. Index 2 is the danger tone.
             const uint32_t trigger = h.named("#color");
             h.click(trigger);
             h.click(kiv_id_hash_int(trigger ^ 0xc0105u, 2));
         },
         state_of(KIV_TONE_DANGER, 0, 0, 0, 0, 0), KIV_FORMAT_CHANGED},
        {"the current colour again", state_of(KIV_TONE_ROSE, 0, 0, 0, 0, 0),
         [](FormatHost& h) {
             // Index 1 is rose, the colour already set, so the click reports no change.
             const uint32_t trigger = h.named("#color");
             h.click(trigger);
             h.click(kiv_id_hash_int(trigger ^ 0xc0105u, 1));
         },
         state_of(KIV_TONE_ROSE, 0, 0, 0, 0, 0), 0},
        {"style and its size", state_of(0, 0, 0, 0, 0, 0),
         [](FormatHost& h) {
             h.click(h.named("#style"));
             h.click_row("Title");
         },
         titled, KIV_FORMAT_CHANGED},
        {"alignment from its popup", state_of(0, 0, 0, 0, 0, 0),
         [](FormatHost& h) {
             // The alignment popup builds its ids in the same way with its own constant, and the
             // index is the alignment value itself: 2 gives align 2.
             const uint32_t button = h.tool("", "Alignment");
             h.click(button);
             h.click(kiv_id_hash_int(button ^ 0xa119u, 2));
         },
         state_of(0, 0, 0, 0, 2, 0), KIV_FORMAT_CHANGED},
        {"list type chosen", state_of(0, 0, 0, 0, 0, 0),
         [](FormatHost& h) {
             h.click(h.tool(kGlyphList, "List"));
             h.click_row("Numbered list");
         },
         state_of(0, 0, 0, 0, 0, 2), KIV_FORMAT_CHANGED},
        {"list type chosen again clears it", state_of(0, 0, 0, 0, 0, 2),
         [](FormatHost& h) {
             // The list is already 2, the numbered one, so choosing that row again puts it back to
             // 0.
             h.click(h.tool(kGlyphList, "List"));
             h.click_row("Numbered list");
         },
         state_of(0, 0, 0, 0, 0, 0), KIV_FORMAT_CHANGED},
        {"delete asks first", state_of(0, 0, 0, 0, 0, 0),
         [](FormatHost& h) { h.click(h.tool(kGlyphTrash, "Delete")); }, state_of(0, 0, 0, 0, 0, 0), 0},
        {"delete confirmed in the bubble", state_of(0, 0, 0, 0, 0, 0),
         [](FormatHost& h) {
             h.click(h.tool(kGlyphTrash, "Delete"));
             h.click_row("Delete");
         },
         state_of(0, 0, 0, 0, 0, 0), KIV_FORMAT_DELETE},
        {"delete confirmed by Enter", state_of(0, 0, 0, 0, 0, 0),
         [](FormatHost& h) {
             // Enter goes to the bubble with no Tab before it, so the open bubble must take the
             // key on its own.
             h.click(h.tool(kGlyphTrash, "Delete"));
             h.key(KIV_KEY_ENTER);
         },
         state_of(0, 0, 0, 0, 0, 0), KIV_FORMAT_DELETE},
        {"more", state_of(0, 0, 0, 0, 0, 0), [](FormatHost& h) { h.click(h.tool(kGlyphMore, "More")); },
         state_of(0, 0, 0, 0, 0, 0), KIV_FORMAT_MORE},
    };
    run_cases(cases, 900.0f);
}

// A narrow bar: the colour, size and style controls are left out, the tool buttons go
// to "More tools", and their rows act at once.
TEST(FormatBar, OverflowRowsOfANarrowBar) {
    // Shows that 130 is narrow enough to push these controls off the bar. Without this the cases
    // below would not prove that they go through the overflow menu.
    FormatHost probe(130.0f);
    probe.frames(4);
    EXPECT_FALSE(probe.shows(probe.named("#color")));
    EXPECT_FALSE(probe.shows(probe.named("#style")));
    EXPECT_FALSE(probe.shows(probe.tool(kGlyphBold, "Bold")));

    // Returns an action that opens the menu and clicks the row. It captures only the pointer,
    // which is fine for the string literals passed here, as they live as long as the program.
    auto row = [](const char* text) {
        return [text](FormatHost& h) {
            h.click(h.tool(kGlyphMore, "More tools"));
            h.click_row(text);
        };
    };
    // Alignment and list have no popup here, so each click steps to the next of four values.
    // Negative values wrap and are not clamped: -6 counts as 2, so the next is 3, where clamping
    // to 0 would have given 1. A list of -1 counts as 3 and steps to 0.
    const std::vector<control_case> cases = {
        {"bold", state_of(0, 0, 0, 0, 0, 0), row("Bold"), state_of(0, 1, 0, 0, 0, 0), KIV_FORMAT_CHANGED},
        {"link", state_of(0, 0, 1, 0, 0, 0), row("Link"), state_of(0, 0, 1, 0, 0, 0), KIV_FORMAT_LINK},
        {"alignment cycles", state_of(0, 0, 0, 0, 1, 0), row("Alignment"), state_of(0, 0, 0, 0, 2, 0),
         KIV_FORMAT_CHANGED},
        {"alignment wraps", state_of(0, 0, 0, 0, 3, 0), row("Alignment"), state_of(0, 0, 0, 0, 0, 0),
         KIV_FORMAT_CHANGED},
        {"negative alignment cycles within 0..3", state_of(0, 0, 0, 0, -6, 0), row("Alignment"),
         state_of(0, 0, 0, 0, 3, 0), KIV_FORMAT_CHANGED},
        {"list cycles", state_of(0, 0, 0, 0, 0, 3), row("List"), state_of(0, 0, 0, 0, 0, 0), KIV_FORMAT_CHANGED},
        {"negative list cycles within 0..3", state_of(0, 0, 0, 0, 0, -1), row("List"), state_of(0, 0, 0, 0, 0, 0),
         KIV_FORMAT_CHANGED},
        {"delete without a bubble", state_of(0, 0, 0, 0, 0, 0), row("Delete"), state_of(0, 0, 0, 0, 0, 0),
         KIV_FORMAT_DELETE},
        {"more", state_of(0, 0, 0, 0, 0, 0), row("More"), state_of(0, 0, 0, 0, 0, 0), KIV_FORMAT_MORE},
    };
    run_cases(cases, 130.0f);
}

// Tab to the colour trigger, Down opens the grid on the current swatch, the arrows move
// through the grid, Enter chooses and gives the focus back to the trigger.
TEST(FormatBar, KeyboardThroughTheColourGrid) {
    FormatHost h;
    h.s.color = KIV_TONE_ROSE; // swatch 1
    h.frames(3);
    const uint32_t trigger = h.named("#color");
    const uint32_t popup = trigger ^ 0xc0105u;
    // Tab moves on until the trigger has the focus, at most 8 times, so a trigger that cannot be
    // reached ends in the assertion below and not in an endless loop.
    for (int i = 0; i < 8 && !kiv_kit_has_focus(h.ctx, trigger); i++) h.key(KIV_KEY_TAB);
    ASSERT_TRUE(kiv_kit_has_focus(h.ctx, trigger));
    h.key(KIV_KEY_DOWN);
    EXPECT_TRUE(kiv_kit_has_focus(h.ctx, kiv_id_hash_int(popup, 1)));
    h.key(KIV_KEY_DOWN); // 1 + 4
    // From swatch 5 to 6. Another Down would ask for 6 + 4 = 10, which the grid does not have, so
    // the focus stays.
    h.key(KIV_KEY_RIGHT);
    EXPECT_TRUE(kiv_kit_has_focus(h.ctx, kiv_id_hash_int(popup, 6)));
    h.key(KIV_KEY_DOWN); // past the last row: stays
    EXPECT_TRUE(kiv_kit_has_focus(h.ctx, kiv_id_hash_int(popup, 6)));
    // Cleared so that the bits checked below come from Enter alone and not from opening the grid
    // or moving in it.
    h.seen = 0;
    h.key(KIV_KEY_ENTER);
    EXPECT_EQ(h.s.color, KIV_TONE_INFO);
    EXPECT_EQ(h.seen, KIV_FORMAT_CHANGED);
    EXPECT_TRUE(kiv_kit_has_focus(h.ctx, trigger));
}

TEST(FormatBar, OutOfRangeStateAndLists) {
    FormatHost none;
    // Calls the bar directly because `frame` passes the host's own state and could not pass null.
    // The bar must return 0 and add no item.
    none.ui.frame([&] { EXPECT_EQ(kiv_format_bar(none.ctx, "fb", nullptr, nullptr), 0); });
    EXPECT_FALSE(none.shows(kiv_id_hash(none.ctx, "fb")));

    // A style outside the list becomes 0 and not the nearest valid one, so 99 does not end on the
    // last style. One frame is enough for the bar to write it back to the caller's state.
    for (int32_t style : {4, 99, -1, -7}) {
        FormatHost h;
        h.s.style = style;
        h.frame();
        EXPECT_EQ(h.s.style, 0) << style;
    }

    // 40 tones: the grid shows the first 32.
    std::vector<int32_t> tones(40, KIV_TONE_INFO);
    // All the tones are equal, yet the swatches can still be told apart, since their ids come from
    // the index and not the colour. Index 31 is the last one shown.
    FormatHost h;
    h.o.colors = tones.data();
    h.o.color_count = 40;
    h.frames(3);
    const uint32_t trigger = h.named("#color");
    h.click(trigger);
    EXPECT_TRUE(h.shows(kiv_id_hash_int(trigger ^ 0xc0105u, 31)));
    EXPECT_FALSE(h.shows(kiv_id_hash_int(trigger ^ 0xc0105u, 32)));

    // A caller's style list replaces the built-in one.
    const kiv_format_style styles[2] = {{"Body", 15.0f, 0.0f, KIV_FONT_REGULAR}, {"Quote", 18.0f, 0.0f, KIV_FONT_MEDIUM}};
    FormatHost own;
    own.o.styles = styles;
    own.o.style_count = 2;
    // Beyond a list of two, so it is reset to 0. The valid range follows the caller's list.
    own.s.style = 3;
    own.frames(3);
    EXPECT_EQ(own.s.style, 0);
    own.click(own.named("#style"));
    own.click_row("Quote");
    EXPECT_EQ(own.s.style, 1);
    EXPECT_EQ(own.s.size, 18.0f);
}

TEST(FormatBar, NoDeleteNoMoreLeavesTheLastGroupOut) {
    FormatHost both;
    both.frames(3);
    // The count of a full bar at the same width, for comparison. The last check asks for at least
    // three items fewer, so removing just two would not pass.
    const size_t with_group = kivtest::items(both.ctx).size();
    FormatHost neither;
    neither.o.no_delete = 1;
    neither.o.no_more = 1;
    neither.frames(3);
    EXPECT_FALSE(neither.shows(neither.tool(kGlyphTrash, "Delete")));
    EXPECT_FALSE(neither.shows(neither.tool(kGlyphMore, "More")));
    // Two buttons, a divider and a group fewer.
    EXPECT_LT(kivtest::items(neither.ctx).size() + 2, with_group);
}

// A click toggles; the popup opening is what the rule reports.
TEST(PopupTrigger, AClickTogglesAndReportsTheOpening) {
    // One Ui serves all the steps, so each step starts from the popup state the one before it
    // left.
    Ui ui;
    const uint32_t popup = 0x5150u, anchor = 0x77u;
    // The result is 1 only in the frame that opens the popup. The third step, with no click,
    // leaves it open and gives 0, and the click that closes it gives 0 too.
    const struct {
        int clicked;
        int result;
        bool open_after;
    } steps[] = {{0, 0, false}, {1, 1, true}, {0, 0, true}, {1, 0, false}, {1, 1, true}};
    for (const auto& st : steps) {
        int result = -1;
        ui.frame([&] { result = kiv_popup_trigger(ui.ctx(), popup, anchor, st.clicked); });
        EXPECT_EQ(result, st.result);
        // The lookup may give null, which counts as closed.
        const kiv_popup* p = kiv_popup_lookup(ui.ctx(), popup, 0);
        EXPECT_EQ(p && p->open, st.open_after);
    }
    // A popup id of 0 is refused even with a click.
    ui.frame([&] { EXPECT_EQ(kiv_popup_trigger(ui.ctx(), 0, anchor, 1), 0); });
}
