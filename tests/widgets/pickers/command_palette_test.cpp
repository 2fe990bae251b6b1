// The command palette: the match score and the ranking it gives, headings, the
// keyboard's wrapping highlight and the pointer that takes it only when it moves,
// choosing by Enter and by a click, Esc and the scrim, the layer above every dialog,
// the inert close, the highlighted row kept in view, and a long list built only near
// its view.
#include "support/ui.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

TEST(CommandMatch, Scores) {
    struct Case {
        const char* query;
        const char* label;
        int32_t score; // -1: no match
    };
    // The cases fix the scoring. A letter that starts a word gives 5, one inside a word 2, and
    // each further letter in an unbroken run adds 1, 2, 3 on top of the 2. So "open" in "open" is
    // 5 + 3 + 4 + 5 = 17. Letters are taken at their first place after the previous match, with no
    // search for a better one: the a of "fa" lands in "save", not at the start of "as". Case and
    // the query's spaces do not count.
    const Case cases[] = {
        {"o f", "Open file", 10},     // both letters start words
        {"o f", "Toggle offline", 4}, // the o inside Toggle, then the f inside offline
        {"o p", "Open", 8},           // 5, then 2 + 1 for the p right after
        {"o p", "Go up", 4},
        {"OPEN", "open", 5 + 3 + 4 + 5},
        {"open", "OPEN FILE", 5 + 3 + 4 + 5},
        {"zz", "Fizz", 2 + 3},
        {"zz", "Size", -1},
        {"ab", "ba", -1},
        {"", "Anything", 0},
        {"   ", "Anything", 0},
        {"a", "", -1},
        {"fa", "File save as", 5 + 2}, // the run resets over skipped bytes
        {"sa", "File save as", 5 + 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv_command_match_score(c.query, c.label), c.score) << '"' << c.query << "\" in " << c.label;
}

TEST(CommandMatch, SortKeepsArrayOrderForEqualScores) {
    // Pairs of array index and score. The two tens come first, then the seven, then the fours as
    // 0, 2, 5.
    std::vector<kiv_command_match> m = {{0, 4}, {1, 10}, {2, 4}, {3, 10}, {4, 7}, {5, 4}};
    kiv_command_matches_sort(m.data(), (int32_t)m.size());
    const int32_t expect[] = {1, 3, 4, 0, 2, 5};
    for (size_t i = 0; i < m.size(); i++) EXPECT_EQ(m[i].index, expect[i]) << i;
}

const char* kOpen = "\xEE\x84\x80";

class PaletteTest : public testing::Test {
protected:
    // Builds one frame: the optional dialog first, then the palette, then what a widget built
    // after it would see. `chosen` is reset by each frame, while `last_chosen` keeps the latest
    // real choice for tests whose clicks run over several frames.
    void body() {
        if (with_dialog && kiv_dialog_begin(ctx, "Below", &dialog_open, nullptr)) kiv_dialog_end(ctx);
        chosen = kiv_command_palette(ctx, &open, commands.data(), (int32_t)commands.size());
        if (chosen >= 0) last_chosen = chosen;
        query = kiv_command_palette_query(ctx);
        // Has to come after the palette call, since it tells whether the palette took the Enter or
        // left it for others.
        enter_seen_after = kiv_input_key_pressed(ctx, KIV_KEY_ENTER) != 0;
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    void key(int32_t k) {
        ui.key(k);
        frames(1);
    }
    void type(const char* text) {
        kiv_input_text(ctx, text);
        frames(2);
    }
    void click_at(kiv_vec2 p) { ui.click_point(p.x, p.y, [&] { body(); }); }
    // Runs enough frames for the opening to settle before a test measures rows or clicks on them.
    void open_settled() {
        open = 1;
        frames(30);
    }
    uint32_t id() const { return kiv_id_hash(ctx, "#command-palette"); }
    // A row's id comes from the command's place in the array, not from its rank, so it stays the
    // same when a query reorders the list.
    uint32_t row_id(int32_t command) const { return kiv_id_hash_int(id(), command); }
    const kiv_command_palette_state* state() const {
        return (const kiv_command_palette_state*)kiv_state_find(ctx, id(), sizeof(kiv_command_palette_state), 0);
    }
    // The labels of the rows the last frame built, top to bottom.
    std::vector<std::string> rows() const {
        // Walks the items in push order and keeps those whose id belongs to a command. Rows
        // skipped for being out of view are absent, so this is not the full list of matches.
        std::vector<std::string> out;
        for (const kiv_item* it : kivtest::items(ctx))
            for (int32_t c = 0; c < (int32_t)commands.size(); c++)
                if ((uint32_t)it->id == row_id(c)) out.push_back(commands[c].label);
        return out;
    }
    // The texts of the last frame, in push order.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->flags & KIV_ITEM_TEXT) out.push_back(kivtest::text_of(it));
        return out;
    }
    bool shows(const std::string& text) const {
        for (const std::string& t : texts())
            if (t == text) return true;
        return false;
    }
    bool lit(int32_t command) const {
        // A row that was not built counts as unlit.
        const kiv_item* it = kivtest::item_with_id(ctx, row_id(command));
        return it && it->bg_color == kiv_palette_get(ctx, KIV_PAL_PRESSED);
    }

    // Declared before `ctx`, which is initialised from it.
    Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    // The groups lie in runs, File twice and Go twice, and the last command has none. Four labels
    // contain an o and two an f, which gives the ranking queries something to sort and drop.
    std::vector<kiv_command> commands = {
        {"Open file", kOpen, "File", "Ctrl O"}, {"Toggle offline", nullptr, "File", nullptr},
        {"Go up", nullptr, "Go", "Alt Up"}, {"Open", nullptr, "Go", nullptr},
        {"Settings", nullptr, nullptr, "Ctrl ,"},
    };
    uint8_t open = 0, dialog_open = 0;
    bool with_dialog = false;
    int32_t chosen = -1, last_chosen = -1;
    std::string query;
    bool enter_seen_after = false;
};

TEST_F(PaletteTest, RanksTheMatchesOfTheQuery) {
    struct Case {
        const char* query;
        std::vector<std::string> rows;
    };
    // For "o p", "Open file" and "Open" both score 5 + 3 = 8, "Go up" scores 2 + 2 = 4, and the
    // others lack a letter and drop out. A blank query scores 0 everywhere and so leaves the array
    // order.
    const Case cases[] = {
        {"o f", {"Open file", "Toggle offline"}},
        {"o p", {"Open file", "Open", "Go up"}}, // 8, 8 in array order, then 4
        {"OF", {"Open file", "Toggle offline"}},
        {"zz", {}},
        {"  ", {"Open file", "Toggle offline", "Go up", "Open", "Settings"}},
    };
    for (const Case& c : cases) {
        // Each case closes the palette fully and opens it again, which empties the query;
        // otherwise the new text would be added to the last case's.
        open = 0;
        frames(30);
        open_settled();
        type(c.query);
        EXPECT_EQ(query, c.query);
        EXPECT_EQ(rows(), c.rows) << '"' << c.query << '"';
        EXPECT_EQ(shows("No results found"), c.rows.empty()) << '"' << c.query << '"';
        EXPECT_FALSE(shows("File")) << "no headings under a query";
    }
}

TEST_F(PaletteTest, HeadingsOnlyWithoutAQuery) {
    open_settled();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Open file", "Toggle offline", "Go up", "Open", "Settings"}));
    const std::vector<std::string> t = texts();
    std::vector<std::string> headings;
    // The match is on a whole text, so the label "Open file" is not taken for a heading.
    for (const std::string& s : t)
        if (s == "File" || s == "Go") headings.push_back(s);
    EXPECT_EQ(headings, (std::vector<std::string>{"File", "Go"})) << "one heading a run of a group";
    // The shortcut "Ctrl O" is split at the space, so "Ctrl" appears as a text of its own.
    EXPECT_TRUE(shows("Ctrl")) << "shortcut key caps";
    for (const char* hint : {"Navigate", "Select", "Close", "Esc"}) EXPECT_TRUE(shows(hint)) << hint;
}

TEST_F(PaletteTest, UpAndDownWrap) {
    open_settled();
    EXPECT_EQ(state()->highlight, 0);
    EXPECT_TRUE(lit(0));
    // With five rows the highlight runs from 0 to 4, and one step up from 0 wraps to 4.
    key(KIV_KEY_UP);
    EXPECT_EQ(state()->highlight, 4) << "Up on the first row lights the last";
    EXPECT_TRUE(lit(4));
    EXPECT_FALSE(lit(0));
    key(KIV_KEY_DOWN);
    EXPECT_EQ(state()->highlight, 0) << "Down on the last lights the first";
    key(KIV_KEY_DOWN);
    key(KIV_KEY_DOWN);
    EXPECT_EQ(state()->highlight, 2);
    type("o");
    EXPECT_EQ(state()->highlight, 0) << "an edit of the query starts over";
}

TEST_F(PaletteTest, ThePointerTakesTheHighlightOnlyWhenItMoves) {
    open_settled();
    const kiv_vec2 third = kivtest::centre_of(ctx, row_id(2));
    ui.move(third.x, third.y);
    frames(2);
    EXPECT_EQ(state()->highlight, 2);
    EXPECT_TRUE(lit(2));
    EXPECT_FALSE(lit(0)) << "one row lit at a time";
    // The pointer still lies over row 2 during these frames. If hovering alone took the highlight,
    // it would jump back from 3 to 2.
    key(KIV_KEY_DOWN);
    frames(5);
    EXPECT_EQ(state()->highlight, 3) << "a resting pointer leaves the keyboard's highlight";
    EXPECT_TRUE(lit(3));
    EXPECT_FALSE(lit(2));
    // Three pixels sideways stay on the same row, so it is the movement that counts, not entering
    // a new row.
    ui.move(third.x + 3.0f, third.y);
    frames(1);
    EXPECT_EQ(state()->highlight, 2);
}

TEST_F(PaletteTest, EnterChoosesClosesAndIsConsumed) {
    open_settled();
    key(KIV_KEY_DOWN);
    ui.key(KIV_KEY_ENTER);
    frames(1);
    // `chosen` can be read directly because a single frame has run since the key; another frame
    // would set it back to -1.
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(open, 0);
    EXPECT_FALSE(enter_seen_after) << "widgets built later do not see the Enter";
    EXPECT_EQ(query, "");
    // The scrim is still drawn while the palette fades, so its absence is checked after the fade
    // has had time to end.
    frames(30);
    EXPECT_EQ(kivtest::item_with_id(ctx, id() ^ kiv_salt_modal_scrim), nullptr) << "faded out";
}

TEST_F(PaletteTest, NoResultsAndEnterDoesNothing) {
    open_settled();
    type("qqq");
    EXPECT_TRUE(shows("No results found"));
    ui.key(KIV_KEY_ENTER);
    frames(1);
    EXPECT_EQ(chosen, -1);
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(enter_seen_after) << "an Enter that chose nothing is not taken";
}

TEST_F(PaletteTest, AClickChooses) {
    open_settled();
    click_at(kivtest::centre_of(ctx, row_id(3)));
    // The click's later frames overwrite `chosen`, so the kept value is checked.
    EXPECT_EQ(last_chosen, 3);
    EXPECT_EQ(open, 0);
}

TEST_F(PaletteTest, EscAndTheScrimCloseButThePanelDoesNot) {
    open_settled();
    key(KIV_KEY_ESCAPE);
    EXPECT_EQ(open, 0);

    frames(30);
    open_settled();
    const kiv_rect panel = kiv_state_rect(ctx, id() ^ kiv_salt_modal_panel);
    // Four pixels in from the panel's top right corner: inside the panel but not on a row.
    click_at({panel.x + panel.w - 4.0f, panel.y + 4.0f});
    EXPECT_EQ(open, 1) << "a click on the panel";
    EXPECT_EQ(last_chosen, -1);
    // Twenty pixels below the panel's bottom edge, where the scrim is what gets hit.
    click_at({panel.x + panel.w * 0.5f, panel.y + panel.h + 20.0f});
    EXPECT_EQ(open, 0) << "a click on the scrim";
}

TEST_F(PaletteTest, ReopeningEmptiesTheQuery) {
    open_settled();
    type("set");
    key(KIV_KEY_DOWN);
    EXPECT_EQ(query, "set");
    // Here the caller closes the palette by clearing the flag, without Esc or a choice, and one
    // frame is enough for the query to read empty.
    open = 0;
    frames(1);
    EXPECT_EQ(query, "") << "the query reads empty once closed";
    frames(30);
    open_settled();
    EXPECT_EQ(query, "");
    EXPECT_EQ(state()->highlight, 0);
}

TEST_F(PaletteTest, InertWhileClosing) {
    open_settled();
    // Measured while the palette is still open, so that the press below lands where a live row
    // was.
    const kiv_vec2 row = kivtest::centre_of(ctx, row_id(2));
    key(KIV_KEY_ESCAPE);
    ui.move(row.x, row.y);
    ui.press();
    frames(1);
    ui.release();
    // The text and the Enter arrive in the same frame as the release, so one frame tries the
    // mouse, typing and choosing together.
    kiv_input_text(ctx, "x");
    ui.key(KIV_KEY_ENTER);
    frames(1);
    EXPECT_EQ(last_chosen, -1);
    EXPECT_EQ(state()->query[0], 0) << "typing goes nowhere";
    EXPECT_EQ(open, 0);
}

TEST_F(PaletteTest, SitsAboveDialogsAndTakesTheirEsc) {
    with_dialog = true;
    dialog_open = 1;
    frames(30);
    open_settled();
    const kiv_item* layer = kivtest::item_with_id(ctx, id());
    ASSERT_NE(layer, nullptr);
    // This is 0x7FFF0000, 65535 below the largest int32_t.
    EXPECT_EQ(layer->layer_z, 2147418112);
    // The dialog is built earlier in the frame than the palette, yet it must leave this key alone
    // because the palette lies above it.
    key(KIV_KEY_ESCAPE);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(dialog_open, 1) << "the dialog below ignores the Esc";
    // Lets the palette finish closing before the second Esc, which is meant for the dialog.
    frames(30);
    key(KIV_KEY_ESCAPE);
    EXPECT_EQ(dialog_open, 0) << "and takes the next one";
}

TEST_F(PaletteTest, TheHighlightedRowStaysInView) {
    // The commands hold pointers to these buffers, not copies, so the labels must outlive the
    // frames that show them.
    static char labels[40][16];
    commands.clear();
    for (int32_t i = 0; i < 40; i++) {
        snprintf(labels[i], sizeof labels[i], "Command %d", i);
        commands.push_back({labels[i], nullptr, nullptr, nullptr});
    }
    open_settled();
    // The list's id is hashed in the scope "#palette", a different name from the
    // "#command-palette" behind id(). The scope is popped again so that later hashes are
    // unaffected.
    const uint32_t list = [&] {
        kiv_id_push(ctx, "#palette");
        const uint32_t l = kiv_id_hash(ctx, "#list");
        kiv_id_pop(ctx);
        return l;
    }();
    auto in_view = [&](int32_t c) {
        // A row must have a height and lie wholly inside the list's rectangle, with half a pixel
        // of slack at the top and bottom for fractional scroll positions.
        const kiv_rect r = kiv_state_rect(ctx, row_id(c)), v = kiv_state_rect(ctx, list);
        return r.h > 0.0f && r.y >= v.y - 0.5f && r.y + r.h <= v.y + v.h + 0.5f;
    };
    EXPECT_TRUE(in_view(0));
    key(KIV_KEY_UP);
    // Gives the scroll time to reach the far end before positions are read.
    frames(40);
    EXPECT_EQ(state()->highlight, 39);
    EXPECT_TRUE(in_view(39)) << "Up from the first row scrolls to the last";
    EXPECT_EQ(kivtest::item_with_id(ctx, row_id(0)), nullptr) << "the first row is far out of view";
    key(KIV_KEY_DOWN);
    frames(40);
    EXPECT_TRUE(in_view(0)) << "and Down back to the first";
    EXPECT_LE(rows().size(), 20u) << "only rows near the view are built";
}

TEST_F(PaletteTest, ALongListBuildsWhatShows) {
    static char labels[10000][16];
    commands.clear();
    for (int32_t i = 0; i < 10000; i++) {
        snprintf(labels[i], sizeof labels[i], "Item %d", i);
        // Groups alternate, so each command starts a new run with its own heading. That is the
        // worst case for headings: the limit below holds only if those out of view are skipped as
        // well.
        commands.push_back({labels[i], nullptr, i % 2 ? "Odd" : "Even", nullptr});
    }
    open_settled();
    EXPECT_LT(kivtest::items(ctx).size(), 200u);
    // Wraps from row 0 to row 9999, and the Enter follows in the very next frame. The choice
    // therefore has to come from the highlight's index and not from an item on screen.
    key(KIV_KEY_UP);
    ui.key(KIV_KEY_ENTER);
    frames(1);
    EXPECT_EQ(last_chosen, 9999) << "Enter reaches a row that was not built";
}

} // namespace
