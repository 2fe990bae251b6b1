// The test explorer: the outline's aggregates and display rows, toggles and the filter
// with the counts kept, durations, the key walk with Left and Right swapped right to
// left, Enter against a double click on a suite, run buttons and Run all, and the
// 65th collapsed suite.
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// The suite of the Part's example: a passed test, a failed one with a message.
std::vector<kiv_test_case> example() {
    // The values are name, depth, status, duration and message. Nothing marks "math" as a suite
    // except that the next entry lies deeper; its own status and duration are left at 0 and the
    // shown ones are gathered from its tests.
    return {{"math", 0, 0, 0.0f, nullptr},
            {"adds", 1, KIV_TEST_PASSED, 0.2f, nullptr},
            {"divides", 1, KIV_TEST_FAILED, 1.5f, "boom\nstack"}};
}

// Harness that owns the test list and rebuilds the explorer from it each frame. Row ids are
// computed from the same list, so row() and built() fit only the list that was last built.
// Selection, toggles and collapsed suites live in the context's state block, which tests read and
// write through state() once a frame has been built.
struct Explorer {
    Ui ui;
    std::vector<kiv_test_case> tests;
    kiv_test_explorer_options o{};
    kiv_test_explorer_result result{};
    // A negative value stands for the size of tests; 0 and above is passed as it is, so 3 with an
    // empty list hands over a null array with a count.
    int32_t count = -1;
    bool rtl = false;
    explicit Explorer(std::vector<kiv_test_case> t) : tests(std::move(t)) {
        kiv_ctx_set_display(ui.ctx(), 900.0f, 700.0f, 1.0f);
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frame() {
        ui.frame([&] {
            const int32_t n = count >= 0 ? count : (int32_t)tests.size();
            if (rtl) {
                kiv_kit_box_open(ctx(), 0, {.width = kiv_grow, .height = kiv_grow});
                // The box just opened is the last item, and its direction must be set before the
                // explorer is built inside it. The pop after the call closes the box again.
                kiv_item_at(ctx(), kiv_kit_item_count(ctx()) - 1)->text_direction = KIV_DIRECTION_RTL;
            }
            result = kiv_test_explorer(ctx(), "tests", tests.empty() ? nullptr : tests.data(), n, &o);
            if (rtl) kiv_item_parent_pop(ctx());
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "tests"); }
    // The key and the size must both match what the widget uses for its block. Writes take effect
    // when a later frame reads them.
    kiv_test_explorer_state* state() {
        return (kiv_test_explorer_state*)kivtest::state_block(ctx(), id() ^ 0x7e51u, sizeof(kiv_test_explorer_state));
    }
    // i is an index into tests and not a display position, so a row keeps its id while others are
    // filtered out or collapsed.
    uint32_t row(int32_t i) { return id() ^ (kiv_test_group_key(tests.data(), i) * 0x9e3779b1u); }
    bool built(int32_t i) { return kivtest::item_with_id(ctx(), row(i)) != nullptr; }
    const kiv_item* text(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) return it;
        return nullptr;
    }
    // Direct children with text, in build order, so the last entry is the duration if the row has
    // one. A row that is not built gives an empty list.
    std::vector<std::string> row_texts(int32_t i) {
        std::vector<std::string> out;
        const kiv_item* r = kivtest::item_with_id(ctx(), row(i));
        if (!r)
            return out;
        for (const kiv_item* c : kivtest::children(ctx(), r))
            if (!kivtest::text_of(c).empty()) out.push_back(kivtest::text_of(c));
        return out;
    }
    // The pointer rests on the item for one frame before the press. Press and release are queued
    // together but taken over two frames, so result afterwards belongs to the second one.
    void click(uint32_t item) {
        const kiv_vec2 at = kivtest::centre_of(ctx(), item);
        ui.move(at.x, at.y);
        frame();
        ui.press();
        ui.release();
        frame(); // the press
        frame();
    }
    // The list needs a first frame before it can take the focus, and its id differs from the state
    // block's key.
    void focus_list() {
        frame();
        kiv_focus_set(ctx(), id() ^ 0x7e50u);
        frames(2);
    }
    // Runs a single frame, so result is that of the frame which took the key. Rows that a key
    // opens or closes show up one frame later, hence the extra frame() calls in the key tests.
    void key(int32_t k) {
        ui.key(k);
        frame();
    }
};

TEST(TestExplorer, SuiteAggregatesAndTheMessageRow) {
    Explorer e(example());
    e.frames(2);
    EXPECT_EQ(e.result.total, 2) << "suites are not counted";
    EXPECT_EQ(e.result.passed, 1);
    // The suite's cells are sums over its tests: one of two passed, and 0.2 s + 1.5 s give "1.70
    // s". Its status icon too is derived, as the entry itself has status 0.
    EXPECT_EQ(e.result.failed, 1);
    // Chevron, status, name, passed of all, duration.
    EXPECT_EQ(e.row_texts(0), (std::vector<std::string>{"\xee\x81\xad", "\xee\x82\x84", "math", "1/2", "1.70 s"}));
    const kiv_item* seconds = e.text("1.70 s");
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(seconds->text_color, kivtest::slot(e.ctx(), KIV_PAL_WARNING));
    EXPECT_NE(e.text("boom"), nullptr) << "the message up to its line break";
    EXPECT_EQ(e.text("boom\nstack"), nullptr);
    const kiv_rect failed = kiv_state_rect(e.ctx(), e.row(2));
    const kiv_item* message = e.text("boom");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text_color, kivtest::slot(e.ctx(), KIV_PAL_DANGER));
    EXPECT_GT(kiv_state_rect(e.ctx(), e.row(2)).y, kiv_state_rect(e.ctx(), e.row(1)).y);
    // The failed row keeps its 28 px because the message takes a display row of its own beneath
    // it.
    EXPECT_FLOAT_EQ(failed.h, 28.0f);
}

TEST(TestExplorer, TreeBuildTable) {
    struct Case {
        const char* name;
        std::vector<kiv_test_case> tests;
        uint8_t show[3];
        const char* filter;
        // An entry of 0 or more is a row's index in tests; ~i is the message row of test i, so ~2,
        // which is -3, follows 2.
        std::vector<int32_t> display;
    };
    // Hiding failed tests takes the message row ~2 along with row 2, and a suite whose tests are
    // all hidden goes too. Under a filter a null name matches nothing, while the suite stays for
    // the sake of the test that matches.
    const Case cases[] = {
        {"all shown", example(), {1, 1, 1}, "", {0, 1, 2, ~2}},
        {"failed off", example(), {1, 0, 1}, "", {0, 1}},
        {"passed and failed off", example(), {0, 0, 1}, "", {}},
        {"filter folds ASCII case", {{"s", 0, 0, 0, nullptr}, {"xabcx", 1, 2, 0, nullptr}, {nullptr, 1, 2, 0, nullptr}},
         {1, 1, 1}, "ABC", {0, 1}},
        {"pending and odd statuses always pass",
         {{"s", 0, 0, 0, nullptr}, {"p", 1, 0, 0, nullptr}, {"odd", 1, 9, 0, nullptr}}, {0, 0, 0}, "", {0, 1, 2}},
        {"a lone test", {{"t", 5, 2, 0, nullptr}}, {1, 1, 1}, "", {0}},
    };
    for (const Case& c : cases) {
        std::vector<kiv_test_node> nodes(c.tests.size() + 1);
        // A test can need two entries, its row and its message, so the buffer holds twice the
        // count. The extra one keeps the pointer usable for an empty list.
        std::vector<int32_t> display(2 * c.tests.size() + 1);
        kiv_test_explorer_result r{};
        kiv_test_tree tree{c.tests.data(), (int32_t)c.tests.size(), c.show, c.filter, nullptr, 0, nodes.data(),
                           display.data(), 0, &r};
        kiv_test_tree_build(&tree);
        // Only the first display_count entries are written by the build; the rest of the buffer
        // says nothing.
        EXPECT_EQ(std::vector<int32_t>(display.begin(), display.begin() + tree.display_count), c.display) << c.name;
    }
    // Counts ignore the toggles; odd statuses count as pending in the suite and only in total.
    std::vector<kiv_test_case> t = {{"s", 0, 0, 0, nullptr},        {"a", 1, 2, 0.5f, nullptr},
                                    {"b", 1, 9, -3.0f, nullptr},     {"c", 1, 5, 0.25f, nullptr},
                                    {"d", 1, KIV_TEST_RUNNING, 0, nullptr}};
    std::vector<kiv_test_node> nodes(t.size());
    std::vector<int32_t> display(2 * t.size());
    kiv_test_explorer_result r{};
    const uint8_t none[3] = {0, 0, 0};
    kiv_test_tree tree{t.data(), (int32_t)t.size(), none, nullptr, nullptr, 0, nodes.data(), display.data(), 0, &r};
    kiv_test_tree_build(&tree);
    // a, b, c and d count, the suite does not. Status 9 on b reaches total alone, while the
    // suite's node files it under pending, so the two views of the same list differ on purpose.
    EXPECT_EQ(r.total, 4);
    EXPECT_EQ(r.passed, 1);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(nodes[0].pending, 1);
    EXPECT_EQ(nodes[0].running, 1);
    EXPECT_EQ(nodes[0].skipped, 1);
    // 0.5 + 0.25, with the -3 of b left out.
    EXPECT_FLOAT_EQ(nodes[0].duration, 0.75f) << "negative durations add nothing";
    EXPECT_EQ(nodes[0].visible, 2) << "running and the odd status";
    kiv_test_tree_build(nullptr);
}

TEST(TestExplorer, TogglesKeepTheCountsAndEmptyStates) {
    Explorer e(example());
    e.frame();
    // Set in the state block directly, which needs the frame before it; index 1 is the failed
    // toggle and index 0, further down, the passed one.
    e.state()->show[1] = 0;
    e.frames(2);
    EXPECT_TRUE(e.built(0));
    EXPECT_FALSE(e.built(2));
    EXPECT_EQ(e.text("boom"), nullptr);
    e.state()->show[0] = 0;
    e.frames(2);
    EXPECT_NE(e.text("No tests match the filters"), nullptr);
    // No rows are left, and text() compares whole strings, so these can only be the counts beside
    // the toggles: they still show what the list holds, not what is visible.
    for (const char* label : {"1", "0"}) EXPECT_NE(e.text(label), nullptr) << label;
    EXPECT_EQ(e.result.passed, 1);
    EXPECT_EQ(e.result.failed, 1);

    for (int32_t count : {0, -2, 3}) {
        Explorer empty({});
        empty.count = count;
        empty.frames(2);
        EXPECT_NE(empty.text("No tests"), nullptr) << count;
    }
}

TEST(TestExplorer, Durations) {
    struct Case {
        int32_t status;
        float duration;
        const char* shown; // null: no duration cell
    };
    // A duration of 0 is shown for a test that ran and left out for a pending or skipped one; a
    // negative one is left out even for a passed test. 0.9996 s is still under a second, so it is
    // rounded within milliseconds to "1000 ms".
    const Case cases[] = {{KIV_TEST_PENDING, 0.0f, nullptr}, {KIV_TEST_SKIPPED, 0.0f, nullptr},
                          {KIV_TEST_PASSED, 0.0f, "0 ms"},    {KIV_TEST_PASSED, 0.9996f, "1000 ms"},
                          {KIV_TEST_PASSED, 1.0f, "1.00 s"},  {KIV_TEST_FAILED, 0.25f, "250 ms"},
                          {KIV_TEST_PENDING, 0.5f, "500 ms"}, {KIV_TEST_PASSED, -1.0f, nullptr}};
    for (const Case& c : cases) {
        Explorer e({{"t", 0, c.status, c.duration, nullptr}});
        e.frames(2);
        const std::vector<std::string> texts = e.row_texts(0);
        // Status icon and name are there in any case, so without a duration the last text is the
        // name.
        ASSERT_GE(texts.size(), 2u);
        if (c.shown)
            EXPECT_EQ(texts.back(), c.shown) << c.duration;
        else
            EXPECT_EQ(texts.back(), "t") << c.duration;
    }
}

TEST(TestExplorer, KeyWalk) {
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        Explorer e({{"outer", 0, 0, 0, nullptr},
                    {"inner", 1, 0, 0, nullptr},
                    {"a", 2, KIV_TEST_PASSED, 0, nullptr},
                    {"b", 2, KIV_TEST_FAILED, 0, "bad"}});
        e.rtl = rtl;
        e.focus_list();
        EXPECT_EQ(e.state()->rtl, rtl ? 1 : 0);
        // Collapse points towards the start of the line, which is on the right when the text runs
        // right to left.
        const int32_t collapse = rtl ? KIV_KEY_RIGHT : KIV_KEY_LEFT, expand = rtl ? KIV_KEY_LEFT : KIV_KEY_RIGHT;
        e.key(KIV_KEY_DOWN);
        EXPECT_EQ(e.result.selected, 0) << "down from none";
        // The display ends with b at 3 and then its message ~3; messages cannot be selected, so
        // End stops at 3.
        e.key(KIV_KEY_END);
        EXPECT_EQ(e.result.selected, 3) << "end skips the trailing message row";
        e.key(collapse);
        EXPECT_EQ(e.result.selected, 1) << "a test selects its suite";
        // The selection is on "inner", still open, so this press closes it and does not move. Only
        // the next one climbs to "outer".
        e.key(collapse);
        e.frame();
        EXPECT_FALSE(e.built(2)) << "the expanded suite collapses";
        e.key(collapse);
        EXPECT_EQ(e.result.selected, 0) << "the collapsed suite selects its parent";
        e.key(collapse);
        // The press before closed "outer"; with no parent above it there is nowhere left to go.
        e.key(collapse);
        EXPECT_EQ(e.result.selected, 0) << "a collapsed top-level suite stays";
        // Opens "outer" alone, which is enough for "inner" at row 1 to be built again, itself
        // still collapsed.
        e.key(expand);
        e.frame();
        EXPECT_TRUE(e.built(1));
        e.key(KIV_KEY_DOWN);
        e.key(KIV_KEY_UP);
        EXPECT_EQ(e.result.selected, 0) << "up from row 1";
        e.key(KIV_KEY_ENTER);
        // The keyboard differs from the mouse here: Enter reports a suite as activated, a double
        // click does not.
        EXPECT_EQ(e.result.activated, 0) << "Enter on a suite";
    }
}

TEST(TestExplorer, DoubleClicksRunButtonsAndRunAll) {
    Explorer e(example());
    e.frames(2);
    e.click(e.row(0));
    EXPECT_EQ(e.result.selected, 0);
    // The pointer has not moved since the click, so this press follows within the multi-click time
    // and makes it a double one.
    e.ui.press();
    e.ui.release();
    e.frame();
    e.frame();
    EXPECT_EQ(e.result.activated, -1) << "a double click on a suite only toggles it";
    e.frame();
    // The suite ends up closed, so the pair of clicks counts as one toggle; two toggles would have
    // left it open.
    EXPECT_FALSE(e.built(1));
    e.frames(30); // past the 0.4-s multi-click time
    // A second double click opens the suite again, as the test at row 1 must be built for the
    // steps that follow.
    e.click(e.row(0));
    e.ui.press();
    e.ui.release();
    e.frame();
    e.frame();
    e.frames(30);
    ASSERT_TRUE(e.built(1));
    e.click(e.row(1));
    e.ui.press();
    e.ui.release();
    e.frame();
    e.frame();
    EXPECT_EQ(e.result.activated, 1) << "a double click on a test";

    // The run button of the selected row, then Run all.
    e.frames(30);
    // The run button is taken as the last child of the row that carries an id; the double click
    // above has left row 1 selected.
    const kiv_item* run = nullptr;
    for (const kiv_item* it : kivtest::children(e.ctx(), kivtest::item_with_id(e.ctx(), e.row(1))))
        if (it->id != 0) run = it;
    ASSERT_NE(run, nullptr);
    e.click((uint32_t)run->id);
    EXPECT_EQ(e.result.run_index, 1);
    const kiv_item* all = e.text("Run all");
    ASSERT_NE(all, nullptr);
    // The text is only the label inside the button, so the click must go to its parent, which has
    // the id.
    const kiv_item* button = kiv_item_at(e.ctx(), all->parent);
    e.click((uint32_t)button->id);
    EXPECT_EQ(e.result.run_all, 1);
}

TEST(TestExplorer, SixtyFifthSuiteStaysOpen) {
    // Filled completely before any c_str() is taken: a growing vector moves its strings and would
    // leave the tests with stale name pointers.
    std::vector<std::string> names;
    for (int32_t k = 0; k < 65; k++) names.push_back("suite " + std::to_string(k));
    std::vector<kiv_test_case> tests;
    // Suite k lies at index 2k and its test at 2k + 1, so the 65th suite is 128 and its test 129.
    for (const std::string& n : names) {
        tests.push_back({n.c_str(), 0, 0, 0, nullptr});
        tests.push_back({"t", 1, KIV_TEST_PASSED, 0, nullptr});
    }
    Explorer e(tests);
    e.focus_list();
    e.key(KIV_KEY_HOME);
    // Left closes the selected suite, and since its test is then hidden, Down lands on the next
    // suite. On the last turn the count stays at 64, the suite remains open, and Down reaches its
    // test instead.
    for (int32_t k = 0; k < 65; k++) {
        e.key(KIV_KEY_LEFT);
        if (k < 64) {
            EXPECT_EQ(e.state()->collapsed_count, k + 1);
        }
        e.key(KIV_KEY_DOWN);
    }
    EXPECT_EQ(e.state()->collapsed_count, 64);
    e.frame();
    EXPECT_EQ(e.result.selected, 129) << "the 65th suite's test is shown and selected";
}

} // namespace
