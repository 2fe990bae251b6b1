// The toolbar: the widths items charge (gaps, separators, groups, icon-only and
// labelled buttons, radio sets), the budget from the last frame with its tolerance,
// the overflow list and its menu, clicks reaching items through the menu in the next
// frame, the items' own behaviours and the bar stack's life across frames.
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <math.h>

#include <functional>
#include <string>
#include <vector>

using kivtest::Ui;

namespace {

constexpr float kToolbarWidth = 600.0f;
constexpr const char* kCheckGlyph = "\xEE\x81\xAC"; // U+E06C, a menu row's check mark

// Builds one toolbar named "tb" per frame around the items a test supplies. What is known only
// while the toolbar is open is read from seen, and what lasts between frames, such as needed and
// pending, from state().
struct Bar {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_toolbar_options options{};
    kiv_toolbar_frame* open = nullptr; // the record of the frame being built
    kiv_toolbar_frame seen{};          // a copy of it taken just before the end

    explicit Bar(int32_t style = KIV_TOOLBAR_PLAIN, float width = kToolbarWidth) {
        options.style = style;
        kiv_ctx_set_display(ctx, width, 400.0f, 1.0f);
    }
    void frame(const std::function<void()>& items) {
        ui.frame([&] {
            // The call returns the bar stack, whose toolbar field is the record just opened.
            open = kiv_toolbar_begin(ctx, "tb", &options)->toolbar;
            items();
            // The copy has to come after the items, which fill the record, and before the end,
            // which takes the record off the stack.
            seen = *open;
            kiv_toolbar_end(ctx);
        });
    }
    uint32_t id() { return kiv_id_hash(ctx, "tb"); }
    kiv_toolbar_state* state() {
        // Finds the state by the toolbar's id. Read after a frame, its needed is the total which
        // that frame charged.
        return (kiv_toolbar_state*)kiv_state_find(ctx, id(), sizeof(kiv_toolbar_state), 0);
    }
    const kiv_metrics& m() { return kiv_kit_metrics(ctx); }
};

// The texts of the open overflow menu's rows in order, "|" for a separator, "*" after
// a checked row's text and "~" before a disabled one's.
std::vector<std::string> menu_rows(kiv_ctx* ctx, uint32_t popup) {
    std::vector<std::string> rows;
    const auto all = kivtest::items(ctx);
    // Set at the popup's layer item and never cleared, so everything built after that item counts
    // as part of the menu. The popup has to be the last thing in the frame.
    bool inside = false;
    for (size_t i = 0; i < all.size(); i++) {
        const kiv_item* it = all[i];
        if ((uint32_t)it->id == popup && (it->flags & KIV_ITEM_LAYER)) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        // A separator is known by its shape: a fixed height of 1 and no children.
        if (it->height.mode == KIV_SIZE_FIXED && it->height.value == 1.0f && it->first_child < 0) {
            rows.push_back("|");
        } else if ((it->flags & KIV_ITEM_TEXT) && it->font != KIV_FONT_ICON) {
            // Being disabled shows in the opacity of the row, which is the parent of the text.
            const kiv_item* row = kiv_item_at(ctx, it->parent);
            rows.push_back((row->opacity < 1.0f ? "~" : "") + kivtest::text_of(it));
        } else if ((it->flags & KIV_ITEM_TEXT) && kivtest::text_of(it) == kCheckGlyph) {
            // The check mark follows its row's label in item order, so the last row added is the
            // one it belongs to. Other icon glyphs are skipped.
            rows.back() += "*";
        }
    }
    return rows;
}

// The row of a menu whose text is `text`: its centre.
kiv_vec2 row_centre(kiv_ctx* ctx, const std::string& text) {
    // Takes the first match in item order, so the text should appear only once in the frame.
    for (const kiv_item* it : kivtest::items(ctx)) {
        if ((it->flags & KIV_ITEM_TEXT) && kivtest::text_of(it) == text) {
            const kiv_item* row = kiv_item_at(ctx, it->parent);
            return kiv_vec2{row->x + row->w * 0.5f, row->y + row->h * 0.5f};
        }
    }
    // This records a failure without leaving the test, so a point is still returned, one that lies
    // outside the window.
    ADD_FAILURE() << "no row " << text;
    return kiv_vec2{-1, -1};
}

} // namespace

// What each call charges, with the gaps between items: 2, or 6 between the top-level
// items of a GROUPED toolbar; separators 11 first, 17 at a GROUPED top level, else
// 13; a GROUPED group's box 8 first, else 14, with gap 2 inside it.
TEST(Toolbar, NeededAddsEveryChargeWithItsGap) {
    struct Case {
        const char* name;
        int32_t style;
        std::function<void(kiv_ctx*)> items;
        float needed;
    };
    // Charges a bare width without building an item, which keeps the sums free of fonts and
    // metrics. The cases hold it by reference, so it must outlive them.
    auto fits = [](kiv_ctx* ctx, float w) { kiv_toolbar_fits(ctx, w); };
    // A separator is charged with no gap before it, while the item after it does pay one. The
    // plain separators thus come to 11 + 2 + 10 + 13 + 2 + 10 = 48. A PLAIN group costs the same
    // 13 as a separator.
    const std::vector<Case> cases = {
        {"plain items", KIV_TOOLBAR_PLAIN, [&](kiv_ctx* c) { fits(c, 10); fits(c, 20); }, 32},
        {"plain separators", KIV_TOOLBAR_PLAIN,
         [&](kiv_ctx* c) { kiv_toolbar_separator(c); fits(c, 10); kiv_toolbar_separator(c); fits(c, 10); },
         11 + 2 + 10 + 13 + 2 + 10},
        {"plain group", KIV_TOOLBAR_PLAIN,
         [&](kiv_ctx* c) { fits(c, 10); kiv_toolbar_group_begin(c); fits(c, 10); kiv_toolbar_group_end(c); },
         10 + 13 + 2 + 10},
        {"grouped items", KIV_TOOLBAR_GROUPED, [&](kiv_ctx* c) { fits(c, 10); fits(c, 10); }, 26},
        {"grouped separator", KIV_TOOLBAR_GROUPED, [&](kiv_ctx* c) { fits(c, 10); kiv_toolbar_separator(c); }, 27},
        {"grouped first group", KIV_TOOLBAR_GROUPED,
         [&](kiv_ctx* c) {
             // The box's 8 comes before the first item with no gap, the separator inside costs 13
             // and not 17, and the item after the closed group pays the outer gap of 6: 59 in all.
             kiv_toolbar_group_begin(c); fits(c, 10); fits(c, 10); kiv_toolbar_separator(c); kiv_toolbar_group_end(c);
             fits(c, 10);
         },
         8 + 10 + 2 + 10 + 13 + 6 + 10},
        {"grouped later group", KIV_TOOLBAR_GROUPED,
         [&](kiv_ctx* c) { fits(c, 10); kiv_toolbar_group_begin(c); fits(c, 5); fits(c, 5); kiv_toolbar_group_end(c); },
         10 + 14 + 5 + 2 + 5},
        {"floating", KIV_TOOLBAR_FLOATING,
         [&](kiv_ctx* c) { fits(c, 10); kiv_toolbar_separator(c); fits(c, 10); }, 10 + 13 + 2 + 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Bar bar(k.style);
        // One frame is enough, as its charges are in the state once it has ended.
        bar.frame([&] { k.items(bar.ctx); });
        EXPECT_FLOAT_EQ(bar.state()->needed, k.needed);
    }
}

TEST(Toolbar, ItemsChargeTheirWidths) {
    struct Case {
        int32_t style;
        float icon_width; // icon-only tool button
        float control;    // the radio set's segment height
    };
    for (int32_t style : {KIV_TOOLBAR_PLAIN, KIV_TOOLBAR_GROUPED, KIV_TOOLBAR_FLOATING}) {
        SCOPED_TRACE(style);
        Bar bar(style);
        const kiv_metrics& m = bar.m();
        // The expected sizes differ by style: only GROUPED gives an icon button a fixed 40, and
        // only PLAIN uses the small control height for the radio set.
        const Case k = style == KIV_TOOLBAR_PLAIN      ? Case{style, m.control_sm, m.control_sm}
                       : style == KIV_TOOLBAR_GROUPED ? Case{style, 40.0f, m.control_md}
                                                      : Case{style, m.control_md, m.control_md};
        const bool plain = style == KIV_TOOLBAR_PLAIN;
        const float size = kiv_text_scaled(bar.ctx, plain ? m.text_sm : m.text_body);

        // With no label the button charges the width of the icon-only form.
        bar.frame([&] { kiv_toolbar_button(bar.ctx, "\xEE\x81\xB6", nullptr); });
        EXPECT_FLOAT_EQ(bar.state()->needed, k.icon_width);
        const kiv_rect icon = kiv_state_rect(bar.ctx, kiv_last_item_id(bar.ctx));
        EXPECT_FLOAT_EQ(icon.w, k.icon_width) << "laid out as wide as it charges";

        int32_t value = 0;
        bar.frame([&] { kiv_toolbar_radio(bar.ctx, "r", nullptr, 5, &value, nullptr); });
        // Each segment is 6 narrower than the control height, and 6 is added once for the whole
        // set. A control height of 30 would give 5 * 24 + 6 = 126.
        EXPECT_FLOAT_EQ(bar.state()->needed, 5 * (k.control - 6) + 6);
        // Forty null entries go past the limit, so only 32 segments may be charged.
        std::vector<const char*> many(40, nullptr);
        bar.frame([&] { kiv_toolbar_radio(bar.ctx, "r", many.data(), 40, &value, nullptr); });
        EXPECT_FLOAT_EQ(bar.state()->needed, 32 * (k.control - 6) + 6) << "at most 32 options";

        // Labelled: the visible part of the label only, with or without an icon.
        const float label = kiv_text_measure(bar.ctx, KIV_FONT_MEDIUM, size, "Save", 4, 0);
        kiv_toolbar_item item{};
        // Only "Save" is measured, 4 bytes; the part from "##" on must add no width.
        item.label = "Save##file";
        bar.frame([&] { kiv_toolbar_button(bar.ctx, nullptr, &item); });
        EXPECT_FLOAT_EQ(bar.state()->needed, label + (plain ? 22 : 28));
        bar.frame([&] { kiv_toolbar_button(bar.ctx, "\xEE\x81\xB6", &item); });
        // An icon beside the label adds 20 in a PLAIN toolbar and 22 in the other styles.
        EXPECT_FLOAT_EQ(bar.state()->needed, label + (plain ? 22 : 28) + (plain ? 20 : 22));
        bar.frame([&] { kiv_toolbar_primary(bar.ctx, nullptr, &item); });
        // The primary button charges as the labelled tool button does, except that GROUPED makes
        // it 8 wider.
        EXPECT_FLOAT_EQ(bar.state()->needed, label + (plain ? 22 : 28) + (style == KIV_TOOLBAR_GROUPED ? 8 : 0));
        const int32_t primary_size = plain ? KIV_SIZE_SM : style == KIV_TOOLBAR_GROUPED ? KIV_SIZE_LG : KIV_SIZE_MD;
        // With neither icon nor label its charge is the control height of the size for that style.
        bar.frame([&] { kiv_toolbar_primary(bar.ctx, nullptr, nullptr); });
        EXPECT_FLOAT_EQ(bar.state()->needed, kiv_control_height(bar.ctx, primary_size));

        const char* options[] = {"100%", "Fill"}; // measured with tabular digits, as drawn
        int32_t index = 0;
        bar.frame([&] { kiv_toolbar_cycle(bar.ctx, "zoom", options, 2, &index, nullptr); });
        // The text width is rounded up before 34 is added, so the charge can be up to a pixel more
        // than the plain sum.
        EXPECT_FLOAT_EQ(bar.state()->needed, ceilf(kiv_text_measure(bar.ctx, KIV_FONT_MEDIUM, size, "100%", 4, 1)) + 34);
    }
}

// The budget comes from the last frame: none at first, then the room less the
// overflow button's, once needed exceeds the room by more than half a pixel.
TEST(Toolbar, BudgetFollowsTheLastFrameWithItsTolerance) {
    for (int32_t style : {KIV_TOOLBAR_PLAIN, KIV_TOOLBAR_GROUPED, KIV_TOOLBAR_FLOATING}) {
        SCOPED_TRACE(style);
        // The toolbar has 12 less than its width for items: 600 leaves 588.
        const float room = kToolbarWidth - 12.0f;
        // 588.5 is still within the tolerance and 588.75 is past it, so the two values pin the
        // limit from both sides.
        for (float over : {0.5f, 0.75f}) {
            Bar bar(style);
            // The overflow button's width plus its gap. FLOATING sets aside 6 for the gap here,
            // although its items stand only 2 apart.
            const float reserve = style == KIV_TOOLBAR_PLAIN     ? bar.m().control_sm + 2.0f
                                  : style == KIV_TOOLBAR_GROUPED ? 40.0f + 6.0f
                                                                 : bar.m().control_md + 6.0f;
            std::vector<int> fits;
            // The results pile up over the three frames, one from each, so the whole history can
            // be compared.
            auto items = [&] { fits.push_back(kiv_toolbar_fits(bar.ctx, room + over)); };
            bar.frame(items);
            EXPECT_EQ(bar.seen.budget, 1e9f) << "the first frame has no width to go by";
            bar.frame(items);
            bar.frame(items);
            if (over == 0.5f) {
                EXPECT_EQ(bar.seen.budget, 1e9f);
                EXPECT_EQ(fits, (std::vector<int>{1, 1, 1}));
            } else {
                // For GROUPED this is 588 - 46 = 542. The item that no longer fits is still
                // charged, so needed stays at 588.75 and the third frame keeps the lower budget
                // instead of going back to none.
                EXPECT_FLOAT_EQ(bar.seen.budget, room - reserve);
                EXPECT_EQ(fits.back(), 0);
            }
        }
    }
}

TEST(Toolbar, EverythingAfterTheFirstOverflowOverflows) {
    // A width of 200 leaves 188 for items, less the overflow button once the 230 charged by the
    // first frame is known.
    Bar bar(KIV_TOOLBAR_PLAIN, 200.0f);
    std::vector<int> fits;
    auto items = [&] {
        fits.clear();
        for (float w : {60.0f, 60.0f, 100.0f, 4.0f}) fits.push_back(kiv_toolbar_fits(bar.ctx, w));
    };
    bar.frame(items);
    EXPECT_EQ(fits, (std::vector<int>{1, 1, 1, 1}));
    bar.frame(items);
    // The first two take 60 + 2 + 60 = 122. The third would reach 224, and from then on the
    // toolbar counts as full, which is why even the 4 wide item is refused.
    EXPECT_EQ(fits, (std::vector<int>{1, 1, 0, 0})) << "the narrow last one overflows too";
    EXPECT_TRUE(bar.seen.full);
    EXPECT_FLOAT_EQ(bar.state()->needed, 60 + 2 + 60 + 2 + 100 + 2 + 4) << "overflowed items still count";
    // Neither the spacers nor the oversized width may leave an entry in the overflow list.
    bar.frame([&] { kiv_toolbar_spacer(bar.ctx); fits.assign(1, kiv_toolbar_fits(bar.ctx, 300)); kiv_toolbar_spacer(bar.ctx); });
    EXPECT_EQ(bar.seen.entry_count, 0) << "fits lists nothing";
    // Called after the frame, when no toolbar is open.
    EXPECT_EQ(kiv_toolbar_fits(bar.ctx, 1e6f), 1) << "outside a toolbar everything fits";
}

TEST(Toolbar, TheOverflowListHolds64Entries) {
    Bar bar(KIV_TOOLBAR_PLAIN, 100.0f);
    // item.label points into these strings, so they are kept outside the lambda for the whole
    // test.
    std::vector<std::string> labels;
    for (int i = 0; i < 70; i++) labels.push_back("Item " + std::to_string(i));
    auto items = [&] {
        for (const std::string& l : labels) {
            kiv_toolbar_item item{};
            item.label = l.c_str();
            kiv_toolbar_button(bar.ctx, nullptr, &item);
        }
    };
    bar.frame(items);
    bar.frame(items);
    EXPECT_EQ(bar.seen.entry_count, 64);
    // The numbering goes on past the full list, so the buttons beyond the 64th entry still use up
    // their numbers.
    EXPECT_EQ(bar.seen.sequence, 70);
    EXPECT_STREQ(bar.seen.entries[63].text, "Item 63");
    EXPECT_LT(bar.seen.entries[0].sequence, 3) << "the first rows are the first items that did not fit";
}

TEST(Toolbar, OverflowMenuRows) {
    Bar bar(KIV_TOOLBAR_PLAIN, 40.0f);
    uint8_t on = 1;
    auto items = [&] {
        // These cover where a row's text comes from: the label, else the tooltip as for c, else
        // the word "Tool" for a button with neither.
        kiv_toolbar_item a{}, b{}, c{}, empty{};
        a.label = "Alpha";
        b.label = "Beta";
        b.disabled = 1;
        c.tooltip = "Gamma";
        c.toggle = &on;
        kiv_toolbar_fits(bar.ctx, 100); // fills the row: everything after overflows
        // Four separators are called here, but the menu shows one: the leading and trailing ones
        // are dropped and the adjacent pair becomes a single line.
        kiv_toolbar_separator(bar.ctx);
        kiv_toolbar_button(bar.ctx, nullptr, &a);
        kiv_toolbar_separator(bar.ctx);
        kiv_toolbar_separator(bar.ctx);
        kiv_toolbar_button(bar.ctx, nullptr, &b);
        kiv_toolbar_button(bar.ctx, "\xEE\x81\xB6", &c);
        kiv_toolbar_button(bar.ctx, "\xEE\x81\xB6", &empty);
        kiv_toolbar_separator(bar.ctx);
    };
    bar.frame(items);
    // The second frame is the first to overflow, since the budget needs the widths charged by the
    // first.
    bar.frame(items);
    // The menu's popup id is the toolbar's id with these bits flipped, so the test can open the
    // menu without clicking its button.
    const uint32_t popup = bar.id() ^ 0xf10fu;
    kiv_popup_set_open(bar.ctx, popup, 1);
    // The menu's rows exist only in a frame built while the popup is open.
    bar.frame(items);
    EXPECT_EQ(menu_rows(bar.ctx, popup), (std::vector<std::string>{"Alpha", "|", "~Beta", "Gamma*", "Tool"}));
}

// A row click closes the menu and sets pending; the item reports the click in the next
// frame, toggling its flag as a direct click would; a disabled item never does.
TEST(Toolbar, ARowClickReachesItsItemNextFrame) {
    Bar bar;
    uint8_t on = 0, off = 0;
    std::vector<int> clicks;
    auto items = [&] {
        kiv_toolbar_item t{}, d{};
        t.label = "Wrap";
        t.toggle = &on;
        d.label = "Locked";
        d.toggle = &off;
        d.disabled = 1;
        // Wider than the whole toolbar, so both buttons go to the menu. It takes no sequence
        // number: "Wrap" is still 0 and "Locked" is 1.
        kiv_toolbar_fits(bar.ctx, 1000);
        clicks.push_back(kiv_toolbar_button(bar.ctx, nullptr, &t));
        clicks.push_back(kiv_toolbar_button(bar.ctx, nullptr, &d));
    };
    bar.frame(items);
    bar.frame(items);
    kiv_popup_set_open(bar.ctx, bar.id() ^ 0xf10fu, 1);
    // The menu gets twenty frames before its row is measured, because the click then aims at that
    // one point for three more.
    for (int i = 0; i < 20; i++) bar.frame(items);
    const kiv_vec2 row = row_centre(bar.ctx, "Wrap");
    bar.ui.move(row.x, row.y);
    bar.frame(items);
    bar.ui.press();
    bar.frame(items);
    bar.ui.release();
    bar.frame(items);
    // pending holds the sequence number plus one, which leaves 0 free to mean that no click is
    // waiting.
    EXPECT_EQ(bar.state()->pending, 1) << "sequence 0 + 1, set by the row";
    EXPECT_EQ(on, 0);
    // Drops the results so far, so that only the frame delivering the click is compared.
    clicks.clear();
    bar.frame(items);
    EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
    EXPECT_EQ(on, 1);
    EXPECT_EQ(bar.state()->pending, 0);

    bar.state()->pending = 2; // the disabled item's number, as a stale click would leave it
    clicks.clear();
    bar.frame(items);
    // Being disabled wins over a matching number: 2 is sequence 1 plus one, which is "Locked", yet
    // nothing is reported and its flag stays 0.
    EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
    EXPECT_EQ(off, 0);
}

TEST(Toolbar, ARadioSetTakesTheChoiceOfItsRow) {
    Bar bar(KIV_TOOLBAR_PLAIN, 40.0f);
    int32_t value = 0;
    int changed = 0;
    const char* labels[] = {"Left", "Centre", "Right"};
    kiv_toolbar_radio_options o{};
    o.labels = labels;
    auto items = [&] {
        kiv_toolbar_fits(bar.ctx, 100);
        // Takes the first number so that an option's index and its sequence differ, which shows
        // that the set subtracts its own start.
        kiv_toolbar_button(bar.ctx, nullptr, nullptr); // sequence 0
        changed = kiv_toolbar_radio(bar.ctx, "align", nullptr, 3, &value, &o); // 1, 2, 3
    };
    bar.frame(items);
    bar.frame(items);
    // One entry for the button and one for each of the three options.
    ASSERT_EQ(bar.seen.entry_count, 4);
    EXPECT_STREQ(bar.seen.entries[2].text, "Centre");
    // Entry 0 is the button, so entry 1 is the first option, checked because value is 0.
    EXPECT_TRUE(bar.seen.entries[1].checked);
    // Pending 3 means sequence 2, and the set starts at 1, so the chosen option is 2 - 1 = 1.
    bar.state()->pending = 3; // the row of sequence 2: the set's second option
    bar.frame(items);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(bar.state()->pending, 0);
    // The click was used up in the frame before, so this one must not report it again.
    bar.frame(items);
    EXPECT_EQ(changed, 0);
}

TEST(Toolbar, CycleSteps) {
    Bar bar;
    // The option in the middle has no text but still counts as a step.
    const char* options[] = {"One", nullptr, "Three"};
    int32_t index = 3;
    int result = 0;
    uint32_t id = 0;
    auto items = [&] {
        // Hashed between the toolbar's begin and end, the same place where the cycle button is
        // given its name.
        id = kiv_id_hash(bar.ctx, "c");
        result = kiv_toolbar_cycle(bar.ctx, "c", options, 3, &index, nullptr);
    };
    bar.frame(items);
    EXPECT_EQ(index, 0) << "an index past the options shows the first and writes 0";
    // Putting the index right is not reported as a change.
    EXPECT_EQ(result, 0);
    std::vector<int32_t> seen;
    for (int i = 0; i < 4; i++) {
        // Two frames lay the button out with the text it now shows before its centre is read.
        bar.frame(items);
        bar.frame(items);
        const kiv_vec2 c = kivtest::centre_of(bar.ctx, id);
        bar.ui.move(c.x, c.y);
        bar.frame(items);
        int results = 0;
        bar.ui.press();
        bar.frame(items);
        results += result;
        bar.ui.release();
        bar.frame(items);
        results += result;
        // Adding up the press and release frames shows that a click steps exactly once, whichever
        // of them reports it.
        EXPECT_EQ(results, 1);
        seen.push_back(index);
    }
    // Starting from 0, four clicks go to 1 and 2, round to 0 and on to 1.
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1}));
    int32_t* none = nullptr;
    // No options, a null array and a null index must each give 0 without being used.
    bar.frame([&] {
        EXPECT_EQ(kiv_toolbar_cycle(bar.ctx, "c", options, 0, &index, nullptr), 0);
        EXPECT_EQ(kiv_toolbar_cycle(bar.ctx, "c", nullptr, 3, &index, nullptr), 0);
        EXPECT_EQ(kiv_toolbar_cycle(bar.ctx, "c", options, 3, none, nullptr), 0);
    });
}

TEST(Toolbar, TheFlyoutMarkKeepsTheLastItem) {
    Bar bar;
    kiv_toolbar_item item{};
    item.flyout = 1;
    item.tooltip = "Shapes";
    uint32_t last = 0, button = 0;
    bar.frame([&] {
        kiv_toolbar_button(bar.ctx, "\xEE\x81\xB6", &item);
        last = kiv_last_item_id(bar.ctx);
        // The button's id is its tooltip's hash carried on over the icon's bytes, so it has to be
        // worked out inside the toolbar.
        button = kiv_id_hash_str("\xEE\x81\xB6", kiv_id_hash(bar.ctx, "Shapes"));
    });
    // The mark is an item of its own, yet code that asks for the last item after the call must
    // still get the button.
    EXPECT_EQ(last, button);
    const kiv_item* mark = nullptr;
    for (const kiv_item* it : kivtest::items(bar.ctx))
        if (it->draw == kiv_flyout_mark_draw) mark = it;
    ASSERT_NE(mark, nullptr);
    const kiv_item* target = kiv_item_at(bar.ctx, ((const kiv_flyout_mark*)mark->draw_data)->target);
    EXPECT_EQ((uint32_t)target->id, button);
    EXPECT_EQ(mark->flags & KIV_ITEM_OVERLAY, (uint32_t)KIV_ITEM_OVERLAY);
}

TEST(Toolbar, PrimaryIsTheForegroundSteppingTowardTheBackground) {
    Bar bar;
    kiv_toolbar_item item{};
    item.label = "Run";
    auto items = [&] { kiv_toolbar_primary(bar.ctx, nullptr, &item); };
    bar.frame(items);
    bar.frame(items);
    const kiv_color fg = kivtest::slot(bar.ctx, KIV_PAL_FOREGROUND), bg = kivtest::slot(bar.ctx, KIV_PAL_BACKGROUND);
    // Searches again on each call, because the items are rebuilt in every frame. The button is the
    // item that takes hits and whose last child reads "Run".
    auto look = [&] {
        const kiv_item* found = nullptr;
        for (const kiv_item* it : kivtest::items(bar.ctx))
            if ((it->flags & KIV_ITEM_HIT) && it->first_child >= 0 && kivtest::text_of(kiv_item_at(bar.ctx, it->last_child)) == "Run")
                found = it;
        return found;
    };
    ASSERT_NE(look(), nullptr);
    EXPECT_EQ(look()->bg_color, fg);
    // Used only to place the pointer, before the next frame replaces the items.
    const kiv_item* at_rest = look();
    bar.ui.move(at_rest->x + 3, at_rest->y + 3);
    bar.frame(items);
    bar.frame(items);
    EXPECT_EQ(look()->bg_color, kiv_color_mix(fg, bg, 0.14f)) << "hovered";
    bar.ui.press();
    bar.frame(items);
    // Pressing mixes in less of the background than hovering does, 6% against 14%, so the button
    // moves back toward its resting colour.
    EXPECT_EQ(look()->bg_color, kiv_color_mix(fg, bg, 0.06f)) << "pressed";
}

// The bar stack never outlives its frame: a toolbar left open is gone in the next
// frame, and a toolbar begun inside another hands the row back at its end.
TEST(Toolbar, TheBarStackLivesOneFrame) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kToolbarWidth, 400.0f, 1.0f);
    // Begun and deliberately not ended, to leave a record open when the frame closes.
    ui.frame([&] { kiv_toolbar_begin(ctx, "left open", nullptr); });
    kiv_bar_stack* stack = nullptr;
    ui.frame([&] {
        stack = (kiv_bar_stack*)kiv_state_get_global(ctx, sizeof(kiv_bar_stack));
        EXPECT_EQ(stack->toolbar, nullptr);
        // The same answer as with no toolbar at all: the open one from the frame before no longer
        // limits anything.
        EXPECT_EQ(kiv_toolbar_fits(ctx, 1e6f), 1);
        kiv_toolbar_end(ctx); // nothing to end
        // A group end with no toolbar open has to be harmless as well.
        kiv_toolbar_group_end(ctx);
    });
    ui.frame([&] {
        // One stack serves both toolbars, so s stays valid while its toolbar field changes from
        // outer to inner, back to outer and finally to null.
        kiv_bar_stack* s = kiv_toolbar_begin(ctx, "outer", nullptr);
        kiv_toolbar_frame* outer = s->toolbar;
        kiv_toolbar_begin(ctx, "inner", nullptr);
        EXPECT_NE(s->toolbar, outer);
        kiv_toolbar_end(ctx);
        EXPECT_EQ(s->toolbar, outer);
        kiv_toolbar_end(ctx);
        EXPECT_EQ(s->toolbar, nullptr);
    });
}

TEST(Toolbar, SeparatorOutsideAToolbarIsAShortLine) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] { kiv_toolbar_separator(ctx); });
    const auto all = kivtest::items(ctx);
    // The line is the last item built, and its parent is the box that gives it room at the side.
    const kiv_item* line = all.back();
    EXPECT_EQ(line->width.value, 1.0f);
    // 55% of the small control height, rounded to whole pixels: a height of 28 would give 15.4 and
    // so 15.
    EXPECT_EQ(line->height.value, roundf(kiv_kit_metrics(ctx).control_sm * 0.55f));
    EXPECT_EQ(line->bg_color, kivtest::slot(ctx, KIV_PAL_BORDER));
    EXPECT_EQ(kiv_item_at(ctx, line->parent)->pad_left, 5.0f);
}

// The bars' edge line: one logical pixel along the top or the bottom of the item,
// nothing for a transparent colour or no width; the FLOATING divider spans the
// toolbar's height less a pixel at each end.
TEST(Toolbar, HairlinesAndDividers) {
    struct Case {
        const char* name;
        kiv_bar_hairline line;
        float width;
        int quads;
        float top; // logical y of the line's top edge
    };
    // The second field of the line picks the edge, 0 for the bottom and 1 for the top. An item at
    // y 10 and 30 high has its bottom line at 39.
    const Case cases[] = {
        {"bottom", {0xFF336699u, 0}, 80, 1, 10 + 30 - 1},
        {"top", {KIV_COLOR_TOKEN(KIV_PAL_BORDER), 1}, 80, 1, 10},
        {"transparent", {0x00336699u, 0}, 80, 0, 0},
        {"no width", {0xFF336699u, 0}, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        // At scale 2 the quads come out in twice the logical units, hence the factors of 2 in the
        // checks.
        kiv_ctx_set_display(ctx, kToolbarWidth, 400.0f, 2.0f);
        std::vector<kiv_vertex> quads;
        ui.frame([&] {
            // The draw function is called directly with an item made by hand, so only this
            // rectangle decides where the line goes.
            kiv_item item{};
            item.x = 5;
            item.y = 10;
            item.w = k.width;
            item.h = 30;
            kiv_bar_hairline line = k.line;
            // Remembers where this call's vertices begin. A quad has four, so taking every fourth
            // gives one for each quad.
            const int32_t first = ctx->draw.vertex_count;
            kiv_bar_hairline_draw(ctx, &item, &line);
            for (int32_t v = first; v < ctx->draw.vertex_count; v += 4) quads.push_back(ctx->draw.vertices[v]);
        });
        ASSERT_EQ((int)quads.size(), k.quads);
        if (k.quads == 0) continue;
        const kiv_vertex& q = quads[0];
        EXPECT_FLOAT_EQ(q.half[1] * 2.0f, 2.0f) << "one logical pixel at scale 2";
        // Position less the local offset is the quad's centre, and less half the height its top
        // edge: 78 for the bottom case, which is 39 * 2.
        EXPECT_FLOAT_EQ(q.pos[1] - q.local[1] - q.half[1], k.top * 2.0f);
        EXPECT_FLOAT_EQ(q.half[0] * 2.0f, k.width * 2.0f);
    }

    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_vertex> quads;
    ui.frame([&] {
        kiv_toolbar_options floating{};
        floating.style = KIV_TOOLBAR_FLOATING;
        kiv_toolbar_begin(ctx, "tb", &floating);
        kiv_toolbar_fits(ctx, 20);
        kiv_toolbar_separator(ctx);
        kiv_toolbar_fits(ctx, 20);
        kiv_toolbar_end(ctx);
        kiv_item *toolbar = nullptr, *divider = nullptr;
        // The lookup gives null past the last item, which ends the loop.
        for (int32_t i = 0; kiv_item* it = kiv_item_at(ctx, i); i++) {
            if (it->draw == kiv_toolbar_track_width) toolbar = it;
            if (it->draw == kiv_toolbar_divider_draw) divider = it;
        }
        // A failed assertion leaves only the lambda. quads then stays empty, and the size check
        // after the frame ends the test.
        ASSERT_NE(toolbar, nullptr);
        ASSERT_NE(divider, nullptr);
        EXPECT_EQ(divider->height.value, kiv_kit_metrics(ctx).control_md);
        // Laid out by hand: the toolbar 46 high at y 100, the line inside it.
        toolbar->y = 100;
        toolbar->h = 46;
        divider->x = 50;
        divider->y = 105;
        divider->w = 1;
        divider->h = 36;
        const int32_t first = ctx->draw.vertex_count;
        kiv_toolbar_divider_draw(ctx, divider, divider->draw_data);
        for (int32_t v = first; v < ctx->draw.vertex_count; v += 4) quads.push_back(ctx->draw.vertices[v]);
    });
    ASSERT_EQ(quads.size(), 1u);
    const kiv_vertex& q = quads[0];
    // The line starts at 100 + 1 and is 46 - 2 = 44 high. These numbers come from the toolbar's
    // rectangle, not from the divider's own y of 105 and height of 36.
    EXPECT_FLOAT_EQ(q.pos[1] - q.local[1] - q.half[1], 101.0f);
    EXPECT_FLOAT_EQ(q.half[1] * 2.0f, 44.0f);
    EXPECT_FLOAT_EQ(q.half[0] * 2.0f, 1.0f);
}
