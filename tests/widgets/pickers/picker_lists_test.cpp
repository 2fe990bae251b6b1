// The dropdowns of the select and the multi select hold lists of any length: an open
// dropdown of 100,000 entries builds what one of 16 builds and keeps no heap per entry,
// the keys reach rows outside the view (Up from the first row wraps to the last, Enter
// acts on it), and a row the wheel brings into view takes the click, with a search or
// without.
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

enum class Kind { select, multi };

const char* kind_name(Kind k) { return k == Kind::select ? "select" : "multi select"; }

// "Entry 00000", "Entry 00001", ...: each text once, their order the entries' order.
const std::vector<std::string>& entry_texts() {
    // Built once and never changed afterwards, so the c_str() pointers the dropdowns keep stay
    // valid. The zero padding makes the order of the strings the order of the numbers.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        char name[32];
        for (int32_t i = 0; i < 100000; i++) {
            snprintf(name, sizeof name, "Entry %05d", (int)i);
            out.push_back(name);
        }
        return out;
    }();
    return texts;
}

// Drives either picker through the same calls, so that each test can run for both kinds. `count`
// may be at most 100,000, the number of texts there are.
class Dropdown {
public:
    Dropdown(Kind kind, int32_t count, bool searchable = false) : kind(kind), bytes((size_t)count, 0) {
        for (int32_t i = 0; i < count; i++) entries.push_back(entry_texts()[(size_t)i].c_str());
        select_options.searchable = multi_options.searchable = searchable ? 1 : 0;
    }
    // The widget's answer is gathered with |=, because a change is reported in a single frame
    // while most helpers build several. `changed` stays true until a test clears it.
    void body() {
        kiv_box_options col{};
        col.pad = 20;
        col.width = kiv_size_spec{KIV_SIZE_GROW, 1};
        kiv_column_begin(ctx, &col);
        const int32_t n = (int32_t)entries.size();
        if (kind == Kind::select)
            changed |= kiv_select(ctx, "Pick", entries.data(), n, &selected, &select_options) != 0;
        else
            changed |= kiv_multi_select(ctx, "Pick", entries.data(), n, bytes.data(), &multi_options) != 0;
        kiv_container_end(ctx);
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    void key(int32_t k) {
        ui.key(k);
        frames(1);
    }
    // The frames after the click let the popup open and its list get a rectangle, which shown()
    // and the wheel test read.
    void open() {
        ui.click_through(id(), [&] { body(); });
        frames(8);
    }
    uint32_t id() const { return kiv_id_hash(ctx, "Pick"); }
    uint32_t popup_id() const {
        return id() ^ (kind == Kind::select ? kiv_salt_select_popup : kiv_salt_multi_select_popup);
    }
    // Rebuilds the list's id from outside: the popup's id is pushed as an integer scope and the
    // list's sub id hashed within it. The pop keeps the id stack balanced for the next frame.
    uint32_t list_id() const {
        kiv_id_push_int(ctx, (int32_t)popup_id());
        const uint32_t q = kiv_id_hash(ctx, kiv_subid_select_list);
        kiv_id_pop(ctx);
        return q;
    }
    bool is_open() const {
        const kiv_popup* p = kiv_popup_lookup(ctx, popup_id(), 0);
        return p && p->open;
    }
    // The entry texts the list shows inside its rectangle, top to bottom, each with the
    // row that holds it.
    struct Shown {
        std::string text;
        uint32_t row;
        kiv_rect rect;
    };
    std::vector<Shown> shown() const {
        std::vector<Shown> out;
        // Only rows wholly inside this rectangle count, so the centre of a returned row can be
        // clicked. It also drops an entry text drawn elsewhere, such as in the closed field.
        const kiv_rect list = kiv_state_rect(ctx, list_id());
        for (const kiv_item* it : kivtest::items(ctx)) {
            const std::string t = kivtest::text_of(it);
            // rfind from position 0 is a test for the prefix. The text's direct parent is taken as
            // its row, so a text without a parent is passed over.
            if (t.rfind("Entry ", 0) != 0 || it->parent < 0) continue;
            const kiv_item* row = kiv_item_at(ctx, it->parent);
            const kiv_rect r = kiv_state_rect(ctx, (uint32_t)row->id);
            if (row->id != 0 && r.y >= list.y && r.y + r.h <= list.y + list.h) out.push_back({t, (uint32_t)row->id, r});
        }
        return out;
    }

    Kind kind;
    Ui ui;
    // Initialised from `ui`, which therefore has to be declared above it.
    kiv_ctx* const ctx = ui.ctx();
    std::vector<const char*> entries;
    std::vector<uint8_t> bytes;
    int32_t selected = 0;
    kiv_select_options select_options{};
    kiv_multi_select_options multi_options{};
    bool changed = false;
};

constexpr Kind kKinds[] = {Kind::select, Kind::multi};

TEST(PickerLists, AnOpenDropdownBuildsTheRowsInView) {
    for (const Kind kind : kKinds) {
        Dropdown small(kind, 16), large(kind, 100000);
        small.open();
        large.open();
        ASSERT_TRUE(small.is_open() && large.is_open()) << kind_name(kind);
        // The large list may build at most half as many items again as the small one: 60 against
        // 40, for example. Its heap may grow by 16 bytes for each of the 99,984 further entries,
        // 1,599,744 in all.
        const size_t small_items = kivtest::items(small.ctx).size(), large_items = kivtest::items(large.ctx).size();
        EXPECT_LE(large_items, small_items * 3 / 2) << kind_name(kind);
        EXPECT_LE(large.ui.h.alloc.bytes - small.ui.h.alloc.bytes, 16 * (100000 - 16)) << kind_name(kind);
        EXPECT_FALSE(large.shown().empty()) << kind_name(kind);
    }
}

TEST(PickerLists, UpFromTheFirstRowReachesTheLastAndEnterActsOnIt) {
    for (const Kind kind : kKinds) {
        Dropdown d(kind, 100000);
        d.open();
        d.key(KIV_KEY_UP); // the first row is highlighted on opening; Up wraps
        // The wrap has to scroll the whole list, so the view gets time to arrive before the rows
        // are read.
        d.frames(20);
        const std::vector<Dropdown::Shown> rows = d.shown();
        ASSERT_FALSE(rows.empty()) << kind_name(kind);
        EXPECT_EQ(rows.back().text, "Entry 99999") << kind_name(kind) << ": the last row is in view";
        d.key(KIV_KEY_ENTER);
        d.frames(2);
        EXPECT_TRUE(d.changed) << kind_name(kind);
        if (kind == Kind::select) {
            EXPECT_EQ(d.selected, 99999);
        } else {
            EXPECT_EQ(d.bytes[99999], 1);
        }
    }
}

TEST(PickerLists, TheWheelBringsRowsThatTakeTheClick) {
    struct Case {
        Kind kind;
        const char* query; // typed into the search field, null: none
    };
    const Case cases[] = {{Kind::select, nullptr}, {Kind::multi, nullptr}, {Kind::select, "7"}, {Kind::multi, "7"}};
    for (const Case& c : cases) {
        Dropdown d(c.kind, 100000, c.query != nullptr);
        d.open();
        if (c.query) {
            // No click on the search field comes first: the text reaches it because opening the
            // dropdown gives it the focus.
            kiv_input_text(d.ctx, c.query);
            d.frames(4);
        }
        const kiv_rect list = kiv_state_rect(d.ctx, d.list_id());
        // Forty turns of -5 over the middle of the list add up to -200, enough to leave the first
        // hundred entries behind.
        for (int32_t turn = 0; turn < 40; turn++)
            d.ui.wheel_at({list.x + list.w * 0.5f, list.y + list.h * 0.5f}, 0.0f, -5.0f, 0, [&] { d.body(); });
        // The scrolling has to come to rest, or the row would have moved on from the rectangle
        // read here by the time of the click.
        d.frames(40);
        const std::vector<Dropdown::Shown> rows = d.shown();
        ASSERT_GE(rows.size(), 3u) << kind_name(c.kind);
        // A row from the middle, away from both edges of the list.
        const Dropdown::Shown& target = rows[rows.size() / 2];
        EXPECT_GT(target.text, "Entry 00100") << kind_name(c.kind) << ": the wheel moved the view";
        if (c.query) {
            EXPECT_NE(target.text.find(c.query), std::string::npos) << target.text;
        }
        // Skips the six characters of "Entry " and reads the number, so "Entry 00170" gives 170.
        const int32_t entry = atoi(target.text.c_str() + 6);
        // Cleared here so that only the click below can set it.
        d.changed = false;
        d.ui.click_point(target.rect.x + target.rect.w * 0.5f, target.rect.y + target.rect.h * 0.5f, [&] { d.body(); });
        EXPECT_TRUE(d.changed) << kind_name(c.kind) << " " << target.text;
        // The result is an index into all the entries, not into the rows found: with "7" typed,
        // "Entry 00017" is the second match and still has to give 17.
        if (c.kind == Kind::select) {
            EXPECT_EQ(d.selected, entry);
        } else {
            EXPECT_EQ(d.bytes[(size_t)entry], 1) << target.text;
        }
    }
}

} // namespace
