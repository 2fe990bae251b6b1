// The problems panel: severities and counts, the filter, grouping by exact file name,
// positions and origins, both empty states, the keys (with Left and Right swapped
// right to left through the direction probe), header clicks, the 65th collapsed file
// and the tooltip.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Builds lists of problems, runs them through kiv_problems frame by frame and checks the returned
// result, the items built and the panel's kept state. An entry from problem() borrows its strings,
// so they must outlive the frames that draw it. Panel owns the Ui, the list and the options, and
// its helpers queue input and then run the frames that take it up. Its result and the item tree
// describe the latest frame, so a check has to follow the frame that shows the change. Item ids
// are recomputed here with the panel's own hash constants, so the two must change together.
kiv_problem problem(int32_t severity, const char* message, const char* file, int32_t line = 0, int32_t column = 0) {
    return kiv_problem{severity, message, file, line, column, nullptr, nullptr};
}

struct Panel {
    Ui ui;
    std::vector<kiv_problem> problems;
    kiv_problems_options o{};
    kiv_problems_result result{};
    // A value of 0 or more replaces the list's size in the call; -1 passes the real size. A count
    // of 4 over an empty list therefore hands kiv_problems a null array with four claimed entries.
    int32_t count = -1;
    bool rtl = false;
    explicit Panel(std::vector<kiv_problem> p, float width = 900.0f, float height = 700.0f) : problems(std::move(p)) {
        kiv_ctx_set_display(ui.ctx(), width, height, 1.0f);
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frame() {
        ui.frame([&] {
            const int32_t n = count >= 0 ? count : (int32_t)problems.size();
            // The direction is set on the box just opened, which is the last item, before the
            // panel is built inside it. The box stays the open parent until the pop below, which
            // must run under the same condition to keep the parents balanced.
            if (rtl) {
                kiv_kit_box_open(ctx(), 0, {.width = kiv_grow, .height = kiv_grow});
                kiv_item_at(ctx(), kiv_kit_item_count(ctx()) - 1)->text_direction = KIV_DIRECTION_RTL;
            }
            result = kiv_problems(ctx(), "problems", problems.empty() ? nullptr : problems.data(), n, &o);
            if (rtl) kiv_item_parent_pop(ctx());
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "problems"); }
    // This is the live block the panel keeps between frames, not a copy: a test that writes to it
    // changes what the next frame draws. The block is looked up by id and size, so a frame has to
    // run first.
    kiv_problems_state* state() {
        return (kiv_problems_state*)kivtest::state_block(ctx(), id() ^ 0x9b0bu, sizeof(kiv_problems_state));
    }
    // The index is the problem's place in the caller's array, not its place on screen, so it still
    // names the same problem after grouping or filtering.
    uint32_t row(int32_t i) { return kivtest::index_id_oracle(id() ^ 0x811c00dfu ^ 0x811C9DC5u, i); }
    // Headers are keyed by file name. Problems with a null or empty name share the header found
    // under "No file".
    uint32_t header(const char* file) {
        return ((kiv_problems_group_key(file) * 0x9e3779b1u) ^ id()) ^ 0x9e01u;
    }
    bool built(uint32_t item) { return kivtest::item_with_id(ctx(), item) != nullptr; }
    const kiv_item* text(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) return it;
        return nullptr;
    }
    // The pointer rests on the item for one frame before the press, and the position is read at
    // call time, so the item must already be laid out. Two frames follow because the press and the
    // release are taken up one after the other.
    void click(uint32_t item) {
        const kiv_vec2 at = kivtest::centre_of(ctx(), item);
        ui.move(at.x, at.y);
        frame();
        ui.press();
        ui.release();
        frame(); // the press
        frame();
    }
    // The first frame builds the list so that there is something to focus; two more let the focus
    // and the direction probe settle before a key is sent.
    void focus_list() {
        frame();
        kiv_focus_set(ctx(), id() ^ 0xb0b5u);
        frames(2);
    }
    void key(int32_t k) {
        ui.key(k);
        frame();
    }
};

TEST(Problems, SeveritiesAreClampedAndCounted) {
    Panel p({problem(7, "seven", "a.c"), problem(-1, "minus", "a.c"), problem(1, "warn", "a.c"),
             problem(1, "warn 2", "b.c")});
    p.frames(2);
    // Severity 7 is held to 3, a hint, and -1 to 0, an error. With the two warnings that gives 1 +
    // 2 + 0 + 1 = 4 shown, so an out-of-range severity is neither dropped nor left uncounted.
    for (const char* label : {"Errors 1", "Warnings 2", "Info 0", "Hints 1"}) EXPECT_NE(p.text(label), nullptr) << label;
    EXPECT_EQ(p.result.shown, 4);
    const kiv_item* seven = kivtest::item_with_id(p.ctx(), p.row(0));
    const kiv_item* minus = kivtest::item_with_id(p.ctx(), p.row(1));
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(minus, nullptr);
    EXPECT_EQ(kivtest::text_of(kivtest::children(p.ctx(), seven)[0]), "\xee\x82\x82") << "a hint";
    EXPECT_EQ(kivtest::children(p.ctx(), seven)[0]->text_color, kivtest::slot(p.ctx(), KIV_PAL_TEXT_MUTED));
    EXPECT_EQ(kivtest::text_of(kivtest::children(p.ctx(), minus)[0]), "\xee\x82\x84") << "an error";
    EXPECT_EQ(kivtest::children(p.ctx(), minus)[0]->text_color, kivtest::slot(p.ctx(), KIV_PAL_DANGER));

    // Every toggle off: the filtered empty state, the counts kept.
    memset(p.state()->show, 0, 4);
    p.frames(2);
    EXPECT_EQ(p.result.shown, 0);
    EXPECT_NE(p.text("No problems match the filters"), nullptr);
    EXPECT_NE(p.text("Warnings 2"), nullptr);
}

TEST(Problems, FilterFoldsAsciiOnly) {
    struct Case {
        const char* filter;
        std::vector<int32_t> shown;
    };
    const std::vector<kiv_problem> ps = {
        problem(0, "ABC def", "src/x.c"), problem(0, "other", "notes/Abc.md"), problem(0, "caf\xc3\xa9", "y.c"),
        kiv_problem{1, "z", "z.c", 0, 0, "lint", "ABC-1"},   kiv_problem{1, "w", "w.c", 0, 0, "abcheck", nullptr},
        problem(2, nullptr, nullptr)};
    // "abc" is found in a message (0), a file name (1), a code (3) and a source (4). The bytes C3
    // A9 match only themselves, while the ASCII letters before them fold. "no file" finds problem
    // 5 through the label that stands in for its null name.
    const Case cases[] = {
        {"abc", {0, 1, 3, 4}},
        {"CAF\xc3\xa9", {2}},
        {"caf\xc3\x89", {}},
        {"no file", {5}},
        {"", {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        Panel p(ps);
        p.frame();
        strcpy(p.state()->filter, c.filter);
        p.frames(2);
        EXPECT_EQ(p.result.shown, (int32_t)c.shown.size()) << c.filter;
        for (int32_t i = 0; i < (int32_t)ps.size(); i++) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            EXPECT_EQ(p.built(p.row(i)), expected) << c.filter << " " << i;
        }
        if (c.filter[0]) {
            EXPECT_NE(p.text(std::to_string(c.shown.size())), nullptr) << "the field's suffix";
        }
    }
}

TEST(Problems, GroupsByExactNameInOrderOfFirstAppearance) {
    Panel p({problem(0, "one", "b.c"), problem(0, "two", "b.c "), problem(0, "three", "b.c"), problem(0, "four", nullptr),
             problem(0, "five", "")});
    p.frames(2);
    const kiv_rect b = kiv_state_rect(p.ctx(), p.header("b.c"));
    const kiv_rect spaced = kiv_state_rect(p.ctx(), p.header("b.c "));
    const kiv_rect none = kiv_state_rect(p.ctx(), p.header("No file"));
    ASSERT_TRUE(p.built(p.header("b.c")));
    ASSERT_TRUE(p.built(p.header("b.c ")));
    ASSERT_TRUE(p.built(p.header("No file")));
    // b.c, its two problems, then "b.c ", its one, then No file with two.
    EXPECT_FLOAT_EQ(kiv_state_rect(p.ctx(), p.row(0)).y - b.y, 28.0f);
    // Every row is 28 px high. Problem 2 is second under b.c, at 28 + 28 = 56, because problem 1
    // belongs to the name with the trailing space. That header follows at 84, and its own height
    // plus one problem puts "No file" 56 below it.
    EXPECT_FLOAT_EQ(kiv_state_rect(p.ctx(), p.row(2)).y - b.y, 56.0f);
    EXPECT_FLOAT_EQ(spaced.y - b.y, 84.0f);
    EXPECT_FLOAT_EQ(none.y - spaced.y, 56.0f);
    EXPECT_NE(p.text("No file"), nullptr);
}

TEST(Problems, PositionsOriginsAndDirectories) {
    // A column of 0 leaves the line alone, "12", and a line of 0 drops the position even though
    // the column is 9. A source and a code join as "cc(E1)"; a code alone stands bare.
    std::vector<kiv_problem> ps = {problem(0, "a", "src/lib/x.c", 12, 0), problem(0, "b", "src/lib/x.c", 3, 4),
                                   problem(0, "c", "src/lib/x.c", 0, 9)};
    ps[0].source = "cc";
    ps[0].code = "E1";
    ps[1].code = "W2";
    Panel p(ps);
    p.frames(2);
    EXPECT_NE(p.text("12"), nullptr);
    EXPECT_NE(p.text("3:4"), nullptr);
    EXPECT_NE(p.text("cc(E1)"), nullptr);
    EXPECT_NE(p.text("W2"), nullptr);
    EXPECT_NE(p.text("x.c"), nullptr);
    EXPECT_NE(p.text("src/lib"), nullptr);
    const kiv_item* c = kivtest::item_with_id(p.ctx(), p.row(2));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(kivtest::children(p.ctx(), c).size(), 2u) << "no position without a line";

    Panel narrow(ps, 900.0f);
    // The display stays 900 wide, so it is the panel's own width that makes it drop origins and
    // directories and shorten "Errors 3" to "3".
    narrow.o.width = kiv_size_spec{KIV_SIZE_FIXED, 500.0f};
    narrow.frames(2);
    EXPECT_EQ(narrow.text("cc(E1)"), nullptr);
    EXPECT_EQ(narrow.text("src/lib"), nullptr);
    EXPECT_NE(narrow.text("3"), nullptr) << "counts alone on the toggles";
    EXPECT_EQ(narrow.text("Errors 3"), nullptr);
}

TEST(Problems, EmptyStates) {
    for (int32_t count : {0, -1, 4}) {
        Panel p({});
        p.count = count;
        p.frames(2);
        EXPECT_NE(p.text("No problems"), nullptr) << count;
        EXPECT_EQ(p.result.shown, 0);
        EXPECT_EQ(p.result.selected, -1);
    }
}

TEST(Problems, KeysWalkCollapseAndSwapRightToLeft) {
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        Panel p({problem(0, "a", "one.c"), problem(0, "b", "one.c"), problem(1, "c", "two.c")});
        p.rtl = rtl;
        p.focus_list();
        EXPECT_EQ(p.state()->rtl, rtl ? 1 : 0) << "the probe's byte";
        const int32_t collapse = rtl ? KIV_KEY_RIGHT : KIV_KEY_LEFT, expand = rtl ? KIV_KEY_LEFT : KIV_KEY_RIGHT;
        p.key(KIV_KEY_DOWN); // row 0: the header of one.c
        EXPECT_EQ(p.result.selected, -1);
        EXPECT_EQ(p.state()->selected_group, kiv_problems_group_key("one.c"));
        p.key(KIV_KEY_DOWN);
        EXPECT_EQ(p.result.selected, 0);
        // Collapsing from a problem folds its whole group and moves the selection to the header,
        // so the selection never stays on a row that is no longer built.
        p.key(collapse);
        p.frame();
        EXPECT_EQ(p.result.selected, -1) << "the header is selected";
        EXPECT_EQ(p.state()->selected_group, kiv_problems_group_key("one.c"));
        EXPECT_FALSE(p.built(p.row(0)));
        EXPECT_FALSE(p.built(p.row(1)));
        p.key(expand);
        p.frame();
        EXPECT_TRUE(p.built(p.row(1)));
        // The last row is problem 2 under two.c; the headers count as rows for the keys but report
        // -1 as the selected problem.
        p.key(KIV_KEY_END);
        EXPECT_EQ(p.result.selected, 2);
        p.key(KIV_KEY_ENTER);
        EXPECT_EQ(p.result.activated, 2);
        p.key(KIV_KEY_HOME);
        p.key(KIV_KEY_ENTER); // on a header: collapses
        p.frame();
        EXPECT_FALSE(p.built(p.row(0)));
        EXPECT_EQ(p.result.activated, -1);
    }
}

TEST(Problems, ClicksAndTheSixtyFifthFile) {
    std::vector<std::string> names;
    for (int32_t k = 0; k < 65; k++) names.push_back("f" + std::to_string(k) + ".c");
    std::vector<kiv_problem> ps;
    // The entries keep pointers into names, so names must be complete before this loop, and the
    // loop must take each string by reference: a copy's buffer would be gone after its turn.
    for (const std::string& n : names) ps.push_back(problem(0, "x", n.c_str()));
    // Tall enough that every header, folded or not, stays on screen to be clicked.
    Panel p(ps, 900.0f, 3000.0f);
    p.o.height = 2900.0f;
    p.frames(2);
    p.click(p.row(0));
    EXPECT_EQ(p.result.selected, 0);
    // The pointer has not moved since the click on row 0, so this second press at the same point
    // makes the double click.
    p.ui.press();
    p.ui.release();
    p.frame();
    p.frame();
    EXPECT_EQ(p.result.activated, 0) << "a double click";
    // Collapse every file from the top: each header moves up as the one above folds.
    for (const std::string& n : names) {
        // When file k is reached, the k files above are folded to one 28 px header each, so the
        // last header lies 64 * 28 = 1792 px down the list, well inside its 2900 px.
        p.click(p.header(n.c_str()));
        p.frames(2);
    }
    // The state holds at most 64 collapsed files. The click on the 65th header still selects it,
    // but its group cannot be recorded as folded.
    EXPECT_EQ(p.state()->collapsed_count, 64);
    EXPECT_EQ(p.state()->selected_group, kiv_problems_group_key("f64.c")) << "the header is still selected";
    p.frame();
    EXPECT_TRUE(p.built(p.row(64))) << "the 65th stays open";
}

TEST(Problems, Tooltip) {
    Panel p({problem(0, "bad thing", "src/a.c", 3, 7), problem(0, "plain", nullptr)});
    p.frames(2);
    struct Case {
        int32_t row;
        const char* text;
    };
    for (const Case& c : {Case{0, "bad thing\nsrc/a.c:3:7"}, Case{1, "plain"}}) {
        const kiv_vec2 at = kivtest::centre_of(p.ctx(), p.row(c.row));
        p.ui.move(at.x, at.y);
        // The tooltip appears only after the pointer has rested, so the frames are run with no
        // further movement.
        for (int i = 0; i < 90; i++) p.frame();
        EXPECT_EQ(kivtest::tooltip_text(p.ctx()), c.text);
    }
}

} // namespace
