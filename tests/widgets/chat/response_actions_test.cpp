// Response actions and the model picker: the rating the thumbs keep, the buttons the
// options hide, the selected thumb's colour; the picker's normalised index, how its
// trigger opens and closes the list, what a choice reports, and a full popup list.
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivtest::children;
using kivtest::items;
using kivtest::text_of;
using kivtest::Ui;

// Both glyphs are spelled as UTF-8 bytes, so text_of can be compared with them directly.
constexpr const char kThumbUpGlyph[] = "\xee\x86\x8a"; // U+E18A
constexpr const char kThumbDownGlyph[] = "\xee\x86\x89";  // U+E189

// The buttons of the actions row the last frame built, in order.
std::vector<const kiv_item*> action_buttons(kiv_ctx* ctx, int32_t row) { return children(ctx, kiv_item_at(ctx, row)); }

// The glyph text inside a button.
const kiv_item* action_glyph(kiv_ctx* ctx, const kiv_item* button) {
    // Gives the first text child only, and null for a button without one, so callers that read a
    // colour through it need a button that has a glyph.
    for (const kiv_item* c : children(ctx, button))
        if (c->flags & KIV_ITEM_TEXT) return c;
    return nullptr;
}

// Runs the actions with the options, returning the row's index and OR-ing the bits.
struct ResponseRow {
    Ui ui;
    // Value-initialised, so every option a test leaves alone is zero or null; a null rating
    // pointer is one of the cases covered below.
    kiv_response_actions_options o{};
    int32_t rating = 0;
    uint32_t bits = 0;
    int32_t row = -1;
    void build() {
        // The count before the call is the index the next item will get, which is the row that
        // kiv_response_actions adds first. It is taken afresh on each build because indices belong
        // to one frame.
        row = kiv_kit_item_count(ui.ctx());
        // OR-ed rather than assigned, since a click spans several frames and its bit must survive
        // the frames that report nothing.
        bits |= kiv_response_actions(ui.ctx(), "answer", &o);
    }
    // Needs a build beforehand, because the button's place comes from the last frame. The index n
    // counts the buttons that are present, so it shifts when options hide some of them.
    void click(int32_t n) {
        const kiv_item* b = action_buttons(ui.ctx(), row)[(size_t)n];
        // The centre is copied out before click_point runs new frames, because b points at an item
        // of the old one.
        const float x = b->x + b->w * 0.5f, y = b->y + b->h * 0.5f;
        // Cleared so that bits afterwards holds just what this click reported.
        bits = 0;
        ui.click_point(x, y, [&] { build(); });
    }
};

// Clicking the thumb that is already chosen clears the rating to 0; clicking the other one moves
// straight to 1 or -1. The bit names the thumb clicked and not the result, so clearing a good
// rating still reports 4.
TEST(ResponseActions, ThumbsKeepTheRating) {
    struct Case {
        const char* name;
        int32_t start;
        bool good; // the thumb clicked
        int32_t rating;
        uint32_t bits;
    };
    const Case cases[] = {
        {"good from none", 0, true, 1, 4},      {"good again clears", 1, true, 0, 4},
        {"good from bad", -1, true, 1, 4},      {"bad from none", 0, false, -1, 8},
        {"bad again clears", -1, false, 0, 8}, {"bad from good", 1, false, -1, 8},
    };
    // Each case gets its own context, so no hover, focus or rating carries over from the case
    // before.
    for (const Case& c : cases) {
        ResponseRow a;
        a.o.copy_text = "answer text";
        a.o.rating = &a.rating;
        a.rating = c.start;
        a.ui.frames(3, [&] { a.build(); });
        // An assertion and not an expectation, because click indexes the button list without a
        // range check.
        ASSERT_EQ(action_buttons(a.ui.ctx(), a.row).size(), 5u) << c.name;
        // With all five buttons present the thumbs stand at 2 and 3, matching their bits 1 << 2 =
        // 4 and 1 << 3 = 8.
        a.click(c.good ? 2 : 3);
        EXPECT_EQ(a.rating, c.rating) << c.name;
        EXPECT_EQ(a.bits, c.bits) << c.name;
    }
}

// The rating pointer stays null here, so buttons 2 and 3 have nowhere to store a choice and must
// still report their bits.
TEST(ResponseActions, EveryButtonReportsItsBitAndThumbsWorkWithoutARating) {
    ResponseRow a;
    a.o.copy_text = "answer text";
    a.ui.frames(3, [&] { a.build(); });
    for (int32_t n = 0; n < 5; n++) {
        a.click(n);
        // Equality rather than a mask test, so a click that also reported a neighbour would fail.
        // The five expected values are 1, 2, 4, 8 and 16.
        EXPECT_EQ(a.bits, 1u << n) << "button " << n;
    }
}

// Copy text is left null as well, which removes the copy button; with the two switches that leaves
// two of the five.
TEST(ResponseActions, HiddenButtonsLeaveTheThumbs) {
    ResponseRow a;
    a.o.no_regenerate = 1;
    a.o.no_share = 1;
    a.o.rating = &a.rating;
    a.ui.frames(3, [&] { a.build(); });
    const std::vector<const kiv_item*> buttons = action_buttons(a.ui.ctx(), a.row);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(text_of(action_glyph(a.ui.ctx(), buttons[0])), kThumbUpGlyph);
    EXPECT_EQ(text_of(action_glyph(a.ui.ctx(), buttons[1])), kThumbDownGlyph);
    // Index 1 is now the down thumb, yet its bit is still 8: bits belong to the action and do not
    // move with the position in the row.
    a.click(1);
    EXPECT_EQ(a.bits, 8u);
    EXPECT_EQ(a.rating, -1);
}

TEST(ResponseActions, SelectedThumbTakesTheAccent) {
    struct Case {
        int accent;
        int32_t rating;
        int lit; // index among the two thumbs, -1 none
    };
    // Read as accent, rating, lit thumb. The third case uses accent 0, where the chosen thumb
    // takes the foreground colour instead; the last has no rating, so neither thumb may show the
    // accent.
    const Case cases[] = {{2, 1, 0}, {2, -1, 1}, {0, 1, 0}, {2, 0, -1}};
    for (const Case& c : cases) {
        ResponseRow a;
        // The theme is set before the build so that the glyph colours and the palette read below
        // come from the same accent.
        kiv_theme_init(a.ui.ctx(), 0, c.accent);
        a.o.no_regenerate = 1;
        a.o.no_share = 1;
        a.o.rating = &a.rating;
        a.rating = c.rating;
        a.ui.frame([&] { a.build(); });
        kiv_ctx* ctx = a.ui.ctx();
        const kiv_color lit = kiv_palette_get(ctx, c.accent ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND);
        const std::vector<const kiv_item*> buttons = action_buttons(ctx, a.row);
        for (int n = 0; n < 2; n++) {
            const kiv_color glyph = action_glyph(ctx, buttons[(size_t)n])->text_color;
            if (n == c.lit) {
                EXPECT_EQ(glyph, lit) << "accent " << c.accent << " rating " << c.rating;
            } else if (c.accent) {
                // Checked only with a real accent; for accent 0 the test says nothing about the
                // colour of the thumb that is not chosen.
                EXPECT_NE(glyph, lit) << "accent " << c.accent << " rating " << c.rating << " thumb " << n;
            }
        }
    }
}

// ---- Model picker -----------------------------------------------------------------------------

const kiv_model_info kPickerModels[] = {
    {"Swift", "Fast answers for everyday questions", nullptr, "\xee\x86\x81"},
    {"Deep", "Longer reasoning", "New", nullptr},
    {"Tiny", nullptr, nullptr, nullptr},
};

// Holds one picker with everything a test may vary. Set the fields first, then run frames; the
// item lookups below read the last frame built.
struct ModelPickerRig {
    Ui ui;
    const kiv_model_info* models = kPickerModels;
    int32_t count = 3;
    int32_t selected = 0;
    // Points into the rig itself, so a copied rig would still write to the original's selection.
    int32_t* selected_ptr = &selected;
    kiv_model_picker_options o{};
    // Sums the picker's return value over every frame, so 1 means a choice was reported in one
    // frame and not repeated in the next ones.
    int changed = 0;
    int32_t trigger = -1;
    kiv_ctx* ctx() { return ui.ctx(); }
    void build() {
        kiv_box_options page{};
        page.pad_top = 360; // room above for the list
        page.pad_left = 20;
        kiv_column_begin(ctx(), &page);
        changed += kiv_model_picker(ctx(), "picker", models, count, selected_ptr, &o);
        // Read right after the picker and before the column is popped, while the trigger is the
        // latest item.
        trigger = kiv_kit_last_index(ctx());
        kiv_item_parent_pop(ctx());
    }
    void frames(int n) { ui.frames(n, [&] { build(); }); }
    uint32_t id() { return kiv_id_hash(ctx(), "picker"); }
    // The popup has an id of its own, derived from the trigger's; this must stay the same
    // derivation the picker uses or open() would look up the wrong popup.
    uint32_t list() { return id() ^ 0x30deu; }
    bool open() {
        // A null result means the list holds no popup slot, which counts as closed.
        const kiv_popup* p = kiv_popup_lookup(ctx(), list(), 0);
        return p && p->open;
    }
    void click_trigger() { ui.click_through(id(), [&] { build(); }); }
    // The list row showing a model name, null when the list shows none.
    const kiv_item* row_of(const char* name) {
        for (const kiv_item* it : items(ctx())) {
            // The trigger shows the selected model's name too, so matching text alone is not
            // enough. Items without a parent are dropped before the climb below.
            if (text_of(it) != name || it->parent < 0) continue;
            // name -> name row -> text column -> list row
            const kiv_item* up = kiv_item_at(ctx(), kiv_item_at(ctx(), kiv_item_at(ctx(), it->parent)->parent)->parent);
            // Only a list row takes hits at this height; climbing three levels from the trigger's
            // own name ends at an item outside the list, which this test rejects.
            if (up->flags & KIV_ITEM_HIT) return up;
        }
        return nullptr;
    }
    int row_count() {
        int n = 0;
        for (const char* name : {"Swift", "Deep", "Tiny"}) n += row_of(name) ? 1 : 0;
        return n;
    }
    void click_row(const char* name) {
        const kiv_item* r = row_of(name);
        // A fatal assertion leaves only this method, so the calling test goes on after a missing
        // row and its later checks may fail as well.
        ASSERT_NE(r, nullptr) << name;
        const float x = r->x + r->w * 0.5f, y = r->y + r->h * 0.5f;
        ui.click_point(x, y, [&] { build(); });
    }
    // The texts on the trigger.
    std::vector<std::string> trigger_texts() {
        std::vector<std::string> out;
        // Direct children only, in order, so an icon comes before the name.
        for (const kiv_item* c : children(ctx(), kiv_item_at(ctx(), trigger)))
            if (c->flags & KIV_ITEM_TEXT) out.push_back(text_of(c));
        return out;
    }
};

TEST(ModelPicker, SelectionOutsideTheListShowsAndWritesTheFirst) {
    // 3 is the first index past the three models, 7 is well past and -1 lies before them. All are
    // normalised to 0 and written back through the pointer in a single frame.
    for (int32_t start : {7, 3, -1}) {
        ModelPickerRig p;
        p.selected = start;
        p.frames(1);
        EXPECT_EQ(p.selected, 0) << start;
        const std::vector<std::string> texts = p.trigger_texts();
        // Swift has an icon glyph, hence two texts; a model without one would give the name alone.
        ASSERT_EQ(texts.size(), 2u) << "icon and name";
        EXPECT_EQ(texts[1], "Swift");
    }
}

TEST(ModelPicker, TriggerWithoutModelsOrNameSaysModel) {
    const kiv_model_info unnamed[] = {{nullptr, nullptr, nullptr, nullptr}};
    struct Case {
        const kiv_model_info* models;
        int32_t count;
    };
    // Covers no array, an array with a count of 0, a count of 5 with no array behind it, and one
    // model whose name is null. Each falls back to the same single word.
    for (const Case& c : {Case{nullptr, 0}, Case{kPickerModels, 0}, Case{nullptr, 5}, Case{unnamed, 1}}) {
        ModelPickerRig p;
        p.models = c.models;
        p.count = c.count;
        p.frames(1);
        EXPECT_EQ(p.trigger_texts(), std::vector<std::string>{"Model"}) << c.count;
        EXPECT_EQ(p.selected, 0);
    }
    ModelPickerRig empty;
    empty.count = 0;
    empty.click_trigger();
    EXPECT_TRUE(empty.open()) << "an empty list still opens";
    EXPECT_EQ(empty.row_count(), 0);
}

TEST(ModelPicker, ClickOpensAboveChoosingReportsOnlyAnotherModel) {
    ModelPickerRig p;
    p.selected = 1;
    p.click_trigger();
    ASSERT_TRUE(p.open());
    // The rows are looked up only after further frames have built the open list.
    p.frames(2);
    EXPECT_EQ(p.row_count(), 3);
    const kiv_item* list = p.row_of("Swift");
    // Smaller y is higher on the page, so the row lies above the trigger.
    EXPECT_LT(list->y, kiv_item_at(p.ctx(), p.trigger)->y) << "the list opens above by default";
    EXPECT_EQ(p.changed, 0);

    p.click_row("Deep"); // already selected
    EXPECT_FALSE(p.open());
    // Choosing the current model closes the list but is not a change, so the caller sees no
    // report.
    EXPECT_EQ(p.changed, 0);
    EXPECT_EQ(p.selected, 1);

    p.frames(20);
    p.click_trigger();
    ASSERT_TRUE(p.open());
    p.frames(2);
    p.click_row("Tiny");
    EXPECT_FALSE(p.open());
    EXPECT_EQ(p.changed, 1);
    EXPECT_EQ(p.selected, 2);

    // A second click on the trigger closes the list.
    p.frames(20);
    p.click_trigger();
    ASSERT_TRUE(p.open());
    p.click_trigger();
    EXPECT_FALSE(p.open());
}

TEST(ModelPicker, EnterOnTheFocusedTriggerOnlyOpensAndChoosesTheHighlight) {
    ModelPickerRig p;
    p.frames(3);
    // Keys are queued before the frame that consumes them, so each press is followed by a frame of
    // its own.
    p.ui.key(KIV_KEY_TAB);
    p.frames(1);
    ASSERT_EQ(kiv_focus_id(p.ctx()), p.id());
    p.ui.key(KIV_KEY_ENTER);
    p.frames(1);
    EXPECT_TRUE(p.open());
    p.frames(2);
    p.ui.key(KIV_KEY_ENTER);
    p.frames(1);
    EXPECT_TRUE(p.open()) << "Enter does not close it";
    EXPECT_EQ(p.changed, 0) << "nothing is highlighted yet";

    // From no highlight the first Down reaches row 0 and the second row 1, so Enter chooses Deep.
    p.ui.key(KIV_KEY_DOWN);
    p.frames(1);
    p.ui.key(KIV_KEY_DOWN);
    p.frames(1);
    p.ui.key(KIV_KEY_ENTER);
    p.frames(1);
    EXPECT_FALSE(p.open());
    EXPECT_EQ(p.selected, 1);
    EXPECT_EQ(p.changed, 1);
}

TEST(ModelPicker, ListWithoutAPopupSlotStaysClosed) {
    ModelPickerRig p;
    // Opens 32 other popups, ids 0x7001 to 0x7020, so that none is left for the list when the
    // trigger is clicked.
    for (uint32_t id = 1; id <= 32; id++) kiv_popup_set_open(p.ctx(), 0x7000u + id, 1);
    p.click_trigger();
    EXPECT_EQ(kiv_popup_lookup(p.ctx(), p.list(), 0), nullptr);
    EXPECT_EQ(p.row_count(), 0);
    EXPECT_EQ(p.selected, 0);
}

TEST(ModelPicker, GhostTriggerOnlyTintsFramedOneHasABorder) {
    for (uint8_t ghost : {0, 1}) {
        ModelPickerRig p;
        p.o.ghost = ghost;
        p.frames(1);
        const kiv_item* t = kiv_item_at(p.ctx(), p.trigger);
        // Both styles keep the same height, so switching ghost does not move the layout around the
        // trigger.
        EXPECT_FLOAT_EQ(t->h, 30.0f);
        EXPECT_EQ(t->border_width, ghost ? 0.0f : 1.0f);
        // The fill must be fully transparent exactly when ghost is set; the framed trigger must
        // have some fill.
        EXPECT_EQ(kiv_color_a(t->bg_color) == 0, ghost == 1) << "at rest the ghost shows no fill";
    }
}

} // namespace
