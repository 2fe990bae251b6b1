// The query builder: the root made for an empty array, inserts with their capacity and
// depth rules, the enum default, field and operator changes, the read-only form, the
// two-line rows of a narrow editor, removals with their subtrees, bad arguments, and
// a stored tree far too deep to show.
#include "support/ui.h"
#include "tests/widgets/pickers/query_tree.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string.h>

#include <initializer_list>
#include <string>
#include <vector>

using kivtest::Ui;

namespace {

using namespace qtree;

// Every frame goes through body(), which hands the fixture's own fields, nodes, count, capacity
// and opts to the builder. A test therefore sets those members between frames, runs frames or
// clicks, and then reads back what the builder wrote into nodes and count.
class BuilderTest : public testing::Test {
protected:
    // changed is overwritten by each frame, while changes adds up over all of them. After click(),
    // changed describes only the trailing frame, so tests that click look at changes or at the
    // nodes.
    void body() {
        kiv_box_options col{};
        col.width = kiv_fixed(width);
        col.pad = 10;
        kiv_column_begin(ctx, &col);
        // The push and its pop both sit inside the column and test the same flag, so
        // disabled_scope must not change during a frame.
        if (disabled_scope) kiv_disabled_push(ctx, 1);
        changed = kiv_query_builder(ctx, "qb", fields.data(), (int32_t)fields.size(), nodes.data(), &count,
                                    capacity, &opts) != 0;
        if (changed) changes++;
        if (disabled_scope) kiv_disabled_pop(ctx);
        kiv_container_end(ctx);
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    // Refills all 16 slots, so nothing of an earlier tree survives behind the new one. There is no
    // bounds check: a tree may have at most 16 nodes. The changes counter is left as it is.
    void set(std::initializer_list<kiv_query_node> tree) {
        nodes.assign(16, kiv_query_node{});
        int32_t i = 0;
        for (const kiv_query_node& n : tree) nodes[(size_t)i++] = n;
        count = i;
    }
    void click_at(float x, float y) { ui.click_point(x, y, [&] { body(); }); }
    void click(uint32_t target) {
        // The two frames lay out the tree as it stands now. Without them the centre could come
        // from the items of a tree that set() has just replaced.
        frames(2);
        const kiv_vec2 c = kivtest::centre_of(ctx, target);
        click_at(c.x, c.y);
        frames(1);
    }
    // The last text item showing the text, clicked in its middle.
    void click_text(const char* text) {
        // The last match wins. This matters when a closed select and its open list show the same
        // text, as with "Name" in FieldAndOperatorChanges.
        const kiv_item* found = nullptr;
        for (const kiv_item* it : kivtest::items(ctx))
            if (kivtest::text_of(it) == text) found = it;
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(found, nullptr) << text;
        click_at(found->x + found->w * 0.5f, found->y + found->h * 0.5f);
        frames(1);
    }
    // An id in the scope of the groups at these node indices (outermost first), or of
    // a condition's row when the last index is its own.
    uint32_t id_in(std::initializer_list<int32_t> scopes, const char* label) const {
        // Repeats the scopes the builder opens: its own id, then one integer per node index. The
        // pop loop runs once more than there are scopes, to take off "qb" too: for {0, 1} there
        // are three pushes and three pops. The integers are positions in nodes, not depths, so a
        // node's ids change when an earlier node is removed.
        kiv_id_push(ctx, "qb");
        for (int32_t s : scopes) kiv_id_push_int(ctx, s);
        const uint32_t id = kiv_id_hash(ctx, label);
        for (size_t i = 0; i <= scopes.size(); i++) kiv_id_pop(ctx);
        return id;
    }
    // Icon buttons take their id from the tooltip and the glyph.
    uint32_t icon_in(std::initializer_list<int32_t> scopes, const char* tooltip, const char* glyph) const {
        return kiv_id_hash_str(glyph, id_in(scopes, tooltip));
    }
    bool built(uint32_t id) const { return kivtest::item_with_id(ctx, id) != nullptr; }
    bool shows(const std::string& text) const {
        for (const kiv_item* it : kivtest::items(ctx))
            if (kivtest::text_of(it) == text) return true;
        return false;
    }

    Ui ui;
    // Initialised from ui, so ui has to stay declared above it.
    kiv_ctx* const ctx = ui.ctx();
    // A copy, so a test can put in its own fields without touching the shared array.
    std::vector<kiv_query_field> fields = {std::begin(qtree::fields), std::end(qtree::fields)};
    std::vector<kiv_query_node> nodes = std::vector<kiv_query_node>(16);
    // capacity is what the builder is told, not the size of nodes. It has to stay at or below the
    // 16 slots of the vector.
    int32_t count = 0, capacity = 8;
    kiv_query_options opts{};
    float width = 700.0f;
    bool disabled_scope = false;
    bool changed = false;
    int changes = 0;
};

// Both glyphs are hashed into the button ids, so they must equal the ones the builder uses. With a
// wrong glyph, the checks that a button is absent would pass without proving anything.
constexpr const char* kRemoveGlyph = "\xEE\x86\xB2";
constexpr const char* kRemoveGroupGlyph = "\xEE\x86\x8E";

TEST_F(BuilderTest, AnEmptyArrayGetsItsRoot) {
    // Junk in slot 0 with a count of 0 shows that the root is written afresh and not taken over
    // from what the array held.
    nodes[0] = cond(5, kAge, 3, "junk");
    count = 0;
    frames(1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(nodes[0].is_group, 1);
    EXPECT_EQ(nodes[0].depth, 0);
    EXPECT_EQ(nodes[0].join_any, 0);
    EXPECT_EQ(nodes[0].value[0], 0) << "node 0 was cleared";
    // The root now exists, so a second frame has nothing to report.
    frames(1);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(shows("No conditions: everything matches."));
    EXPECT_TRUE(shows("Match"));
    EXPECT_TRUE(shows("of these conditions"));
    EXPECT_TRUE(built(id_in({0}, "Condition")));
    EXPECT_TRUE(built(id_in({0}, "Group")));
    EXPECT_FALSE(built(icon_in({0}, "Remove group", kRemoveGroupGlyph))) << "the root is never removed";
}

TEST_F(BuilderTest, GroupInsertsAGroupWithOneCondition) {
    set({group(0)});
    click(id_in({0}, "Group"));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(nodes[1].is_group, 1);
    EXPECT_EQ(nodes[1].depth, 1);
    EXPECT_EQ(nodes[2].is_group, 0);
    EXPECT_EQ(nodes[2].depth, 2);
    EXPECT_EQ(nodes[2].field, 0);
    // The group and its first condition are two nodes but one reported change, counted over all
    // the frames of the click.
    EXPECT_EQ(changes, 1);
    // The new node goes behind the group's whole subtree: nodes 1 and 2 belong to the nested
    // group, so it lands at index 3.
    click(id_in({0}, "Condition"));
    ASSERT_EQ(count, 4);
    EXPECT_EQ(nodes[3].depth, 1) << "a new node is the group's last child";
    EXPECT_EQ(nodes[3].is_group, 0);
}

TEST_F(BuilderTest, CapacityDisablesTheButtons) {
    // With the root stored, one node is free. Group needs two and is refused, Condition takes the
    // last one, and a second Condition finds the array full.
    capacity = 2;
    set({group(0)});
    click(id_in({0}, "Group"));
    EXPECT_EQ(count, 1) << "a group needs two free nodes";
    click(id_in({0}, "Condition"));
    EXPECT_EQ(count, 2);
    click(id_in({0}, "Condition"));
    EXPECT_EQ(count, 2) << "full";
    EXPECT_EQ(nodes[1].depth, 1);
}

TEST_F(BuilderTest, MaxDepthLimitsTheGroupButton) {
    struct Case {
        int32_t max_depth;
        bool root, depth1, depth2; // a "Group" button in the group at each depth
    };
    // The expected values follow one rule: a group at depth d offers "Group" while d + 1 is below
    // the limit. For a limit of 3, depth 1 gives 2 < 3 and has the button, depth 2 gives 3 < 3 and
    // has none. A max_depth of 0 behaves like 3. Four nodes of a capacity of 8 leave room, so
    // capacity plays no part.
    const Case cases[] = {{0, true, true, false}, {3, true, true, false}, {1, false, false, false},
                          {4, true, true, true}};
    for (const Case& c : cases) {
        opts.max_depth = c.max_depth;
        set({group(0), group(1), group(2), cond(3, kName, 0, "x")});
        frames(2);
        EXPECT_EQ(built(id_in({0}, "Group")), c.root) << c.max_depth;
        EXPECT_EQ(built(id_in({0, 1}, "Group")), c.depth1) << c.max_depth;
        EXPECT_EQ(built(id_in({0, 1, 2}, "Group")), c.depth2) << c.max_depth;
        // The limit only stops new groups: a stored group deeper than max_depth is still shown and
        // still takes conditions.
        EXPECT_TRUE(built(id_in({0, 1, 2}, "Condition"))) << c.max_depth;
    }
}

TEST_F(BuilderTest, ANewConditionTakesTheFirstOptionOfAnEnumFirstField) {
    static const char* long_options[] = {
        "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
        "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
        "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}; // 33 two-byte characters
    struct Case {
        kiv_query_field first;
        std::string value;
    };
    // The second case has options on a text field and still expects an empty value, so the type
    // decides and not the options pointer. In the third, 66 bytes meet a 64-byte value: 63 bytes
    // fit beside the NUL, which would split a character, so 62 bytes or 31 characters remain.
    const Case cases[] = {
        {{"Plan", KIV_QUERY_ENUM, plans, 2}, "pro"},
        {{"Name", KIV_QUERY_TEXT, plans, 2}, ""},
        {{"Plan", KIV_QUERY_ENUM, long_options, 1}, std::string(long_options[0], 62)}, // whole characters only
    };
    for (const Case& c : cases) {
        fields = {c.first, {"Age", KIV_QUERY_NUMBER, nullptr, 0}};
        set({group(0)});
        click(id_in({0}, "Condition"));
        ASSERT_EQ(count, 2);
        EXPECT_EQ(std::string(nodes[1].value), c.value) << c.first.name;
    }
}

TEST_F(BuilderTest, FieldAndOperatorChanges) {
    set({group(0), cond(1, kName, 4, "ab")});
    frames(2);
    click(id_in({0, 1}, "field"));
    click_text("Name");
    EXPECT_EQ(nodes[1].op, 4) << "the same field keeps the operator";
    EXPECT_STREQ(nodes[1].value, "ab");
    click(id_in({0, 1}, "field"));
    click_text("Age");
    EXPECT_EQ(nodes[1].field, kAge);
    EXPECT_EQ(nodes[1].op, 0) << "another field starts over";
    EXPECT_STREQ(nodes[1].value, "");
    EXPECT_EQ(kiv_state_rect(ctx, id_in({0, 1}, "op")).w, 76.0f) << "a number's operators are short";
    // The operator labels are looked for while this list is open. Their order is the stored index,
    // so ">=" gives op 3.
    click(id_in({0, 1}, "op"));
    for (const char* label : {"=", "!=", ">", ">=", "<", "<="}) EXPECT_TRUE(shows(label)) << label;
    click_text(">=");
    EXPECT_EQ(nodes[1].op, 3);
}

TEST_F(BuilderTest, ValueEditorsByFieldType) {
    set({group(0), cond(1, kActive, 1), cond(1, kPlan, 0, "free"), cond(1, kAge, 0, "3"), cond(1, kPlan, 0, "")});
    frames(2);
    EXPECT_FALSE(built(id_in({0, 1}, "value"))) << "a bool has no value";
    EXPECT_TRUE(shows("is false"));
    EXPECT_TRUE(built(id_in({0, 2}, "value")));
    EXPECT_TRUE(shows("free")) << "the enum's select shows the node's value";
    EXPECT_TRUE(built(id_in({0, 3}, "value")));
    // Building alone wrote this value; nothing was clicked. ReadOnlyWritesNothing stores the same
    // empty enum value to show that the write does not happen there.
    EXPECT_STREQ(nodes[4].value, "pro") << "an empty enum value takes the first option";
}

TEST_F(BuilderTest, AStoredValueWithoutANulIsCutAtACharacter) {
    kiv_query_node n = cond(1, kName, 0);
    memset(n.value, 'a', sizeof n.value);
    // Bytes 62 and 63 are one character and no NUL follows. Ending the text at byte 63 would leave
    // half of it, so the cut moves back to 62.
    n.value[62] = '\xC3'; // a character cut by the array's end
    n.value[63] = '\xA9';
    set({group(0), n});
    frames(2);
    EXPECT_EQ(strlen(nodes[1].value), 62u);
}

TEST_F(BuilderTest, ReadOnlyWritesNothing) {
    // Form 0 sets the read_only option, form 1 wraps the builder in a disabled scope, and form 2
    // is read-only with a count of 0, where not even the root may be stored.
    for (int form = 0; form < 3; form++) {
        opts.read_only = form == 0;
        disabled_scope = form == 1;
        set({group(0, true), cond(1, kName, 2, "ab"), cond(1, kPlan, 0, "")});
        if (form == 2) {
            count = 0;
            opts.read_only = 1;
        }
        // The copy covers all 16 slots, so a write behind count is caught as well.
        const std::vector<kiv_query_node> before = nodes;
        const int32_t count_before = count;
        changes = 0;
        frames(3);
        click(id_in({0, 1}, "field"));
        EXPECT_EQ(changes, 0) << form;
        EXPECT_EQ(count, count_before) << form;
        EXPECT_EQ(memcmp(before.data(), nodes.data(), sizeof(kiv_query_node) * before.size()), 0) << form;
        EXPECT_FALSE(built(id_in({0}, "Condition"))) << form;
        EXPECT_FALSE(built(id_in({0}, "Group"))) << form;
        EXPECT_FALSE(built(icon_in({0, 1}, "Remove condition", kRemoveGlyph))) << form;
        EXPECT_FALSE(built(id_in({0}, "join"))) << form;
        // In form 2 the array still holds an "any" root, but count is 0, so the builder shows the
        // "all" of an empty root and not what slot 0 says.
        EXPECT_TRUE(shows(form == 2 ? "all" : "any")) << form;
        if (form != 2) {
            // The popup's id is the select's id combined with a salt. A null result is fine too:
            // no popup was ever made.
            const kiv_popup* p = kiv_popup_lookup(ctx, id_in({0, 1}, "field") ^ kiv_salt_select_popup, 0);
            EXPECT_TRUE(p == nullptr || !p->open) << "a disabled select never opens";
        }
    }
}

TEST_F(BuilderTest, NarrowRowsTakeTwoLines) {
    for (float w : {700.0f, 400.0f}) {
        width = w;
        set({group(0), cond(1, kName, 0, "x")});
        frames(3);
        const kiv_rect field = kiv_state_rect(ctx, id_in({0, 1}, "field"));
        const kiv_rect value = kiv_state_rect(ctx, id_in({0, 1}, "value"));
        const kiv_rect remove = kiv_state_rect(ctx, icon_in({0, 1}, "Remove condition", kRemoveGlyph));
        // 520 only tells the two tested widths apart here; the test does not pin the width at
        // which the layout switches.
        if (w < 520.0f) {
            EXPECT_GT(value.y, field.y + field.h) << "the value on its own line";
            EXPECT_NEAR(remove.y, field.y, field.h) << "the remove button on the first";
            EXPECT_GT(field.w, 150.0f) << "selects take the width";
        } else {
            // Centres are compared, not tops, so controls of different heights still count as one
            // line.
            EXPECT_EQ(value.y + value.h * 0.5f, field.y + field.h * 0.5f) << "one line";
            EXPECT_EQ(field.w, 150.0f);
            EXPECT_GE(value.w, 120.0f);
        }
    }
}

TEST_F(BuilderTest, RemovalsTakeTheSubtree) {
    set({group(0), cond(1, kName, 0, "a"), group(1, true), cond(2, kAge, 2, "1"), group(2), cond(3, kAge, 0, "2"),
         cond(1, kActive, 0)});
    // The group at index 2 owns nodes 2 to 5, because their depths stay above 1 after the group
    // itself. Seven nodes become three and the Active condition moves from index 6 to 2.
    click(icon_in({0, 2}, "Remove group", kRemoveGroupGlyph));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(nodes[1].field, kName);
    EXPECT_EQ(nodes[2].field, kActive);
    EXPECT_EQ(nodes[2].depth, 1);
    click(icon_in({0, 1}, "Remove condition", kRemoveGlyph));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(nodes[1].field, kActive);
}

TEST_F(BuilderTest, JoinChanges) {
    set({group(0), cond(1, kName, 0, "a"), cond(1, kName, 0, "b")});
    frames(2);
    // The editable join has the label "Any"; the read-only form shows "any" in lower case, which
    // this exact match would not find.
    click_text("Any");
    EXPECT_EQ(nodes[0].join_any, 1);
    EXPECT_GE(changes, 1);
}

TEST_F(BuilderTest, BadArgumentsBuildNothing) {
    int32_t n = 1;
    kiv_query_node one = group(0);
    ui.frame([&] {
        // Each of the next three calls has one bad argument: no nodes, no count, or a capacity of
        // 0. Comparing the item count within the frame shows that none of them left an item
        // behind.
        const int32_t before = kiv_kit_item_count(ctx);
        EXPECT_FALSE(kiv_query_builder(ctx, "a", nullptr, 0, nullptr, &n, 4, nullptr));
        EXPECT_FALSE(kiv_query_builder(ctx, "b", nullptr, 0, &one, nullptr, 4, nullptr));
        EXPECT_FALSE(kiv_query_builder(ctx, "c", nullptr, 0, &one, &n, 0, nullptr));
        EXPECT_EQ(kiv_kit_item_count(ctx), before);
        EXPECT_EQ(kiv_query_group_ui(nullptr, 0), 0);
    });
    // The field count of 7 comes with a null array, so the count must not be believed without the
    // array.
    ui.frame([&] { EXPECT_FALSE(kiv_query_builder(ctx, "d", nullptr, 7, &one, &n, 1, nullptr)); });
    EXPECT_TRUE(shows("No conditions: everything matches.")) << "no fields: the root still shows";
}

TEST_F(BuilderTest, ATreeTooDeepToShowStopsAtSixtyFourLevels) {
    std::vector<kiv_query_node> deep;
    // Each group is the only child of the one before it, which makes 5001 nodes with the
    // condition.
    for (int32_t d = 0; d < 5000; d++) deep.push_back(group(d));
    deep.push_back(cond(5000, kName, 0, "x"));
    int32_t n = (int32_t)deep.size();
    ui.frames(2, [&] {
        kiv_query_builder(ctx, "deep", fields.data(), 4, deep.data(), &n, n, nullptr);
    });
    // Only the display stops early; the stored tree keeps all its nodes.
    EXPECT_EQ(n, 5001);
    int32_t shown = 0;
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == "Match") shown++;
    // Each group shown has one "Match" text, so this counts the levels built.
    EXPECT_EQ(shown, 64);
}

} // namespace
