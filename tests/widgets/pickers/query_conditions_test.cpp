// Condition trees without a widget: operator labels, the one-line text through its
// bounded writer, the evaluation of records, and trees too deep to walk whole.
#include "tests/widgets/pickers/query_tree.h"
#include "widgets/pickers/kiv_pickers.h"

#include <gtest/gtest.h>

#include <math.h>
#include <pthread.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

using namespace qtree;
// Used with a field count of 4, so an index such as 7 or -1 in a test node names no field.
const kiv_query_field* const kFields = qtree::fields;

using Tree = std::vector<kiv_query_node>;

// Name contains ab and (Age > 30 or Active is true) and Plan is pro.
Tree sample_tree() {
    // Other tests rely on these positions: the "any" group is node 2, its subtree ends before node
    // 5, and the whole text is 67 bytes long.
    return {group(0), cond(1, kName, 2, "ab"), group(1, true), cond(2, kAge, 2, "30"), cond(2, kActive, 0),
            cond(1, kPlan, 0, "pro")};
}

// The buffer is filled with 'x' first, so the length check holds only if the writer ends the text
// itself. The returned length is that of the whole text, so a tree whose text does not fit in 512
// bytes fails here.
std::string text_of(const Tree& t, const kiv_query_field* fields = kFields, int32_t field_count = 4) {
    char out[512];
    memset(out, 'x', sizeof out);
    const uint64_t n = kiv_cond_tree_text(fields, field_count, t.data(), (int32_t)t.size(), out, sizeof out);
    EXPECT_EQ(n, strlen(out)) << out;
    return out;
}

bool eval_of(const Tree& t, const char** values) {
    return kiv_cond_tree_eval(kFields, 4, t.data(), (int32_t)t.size(), values) != 0;
}

TEST(QueryOps, LabelsByTypeAndIndex) {
    struct Case {
        int32_t type, op;
        const char* label; // null: none
    };
    // The cases sit at the edges of each type's range: text ends at operator 5, enum and bool at
    // 1, and the next index has no label. Unknown types follow the text range, so type 99 has none
    // at 6.
    const Case cases[] = {
        {KIV_QUERY_TEXT, 0, "is"},          {KIV_QUERY_TEXT, 3, "does not contain"},
        {KIV_QUERY_TEXT, 5, "ends with"},   {KIV_QUERY_TEXT, 6, nullptr},
        {KIV_QUERY_NUMBER, 5, "<="},        {KIV_QUERY_NUMBER, 1, "!="},
        {KIV_QUERY_ENUM, 1, "is not"},      {KIV_QUERY_ENUM, 2, nullptr},
        {KIV_QUERY_BOOL, 1, "is false"},    {KIV_QUERY_BOOL, 2, nullptr},
        {KIV_QUERY_BOOL, -1, nullptr},      {-4, 4, "starts with"}, // any other type is text
        {99, 6, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = kiv_query_op_label(c.type, c.op);
        if (c.label) EXPECT_STREQ(got, c.label) << c.type << "," << c.op;
        else EXPECT_EQ(got, nullptr) << c.type << "," << c.op;
    }
}

TEST(QueryText, RendersTrees) {
    kiv_query_node full_value = cond(1, kName, 0);
    // All 64 bytes are text, so the renderer has to stop at the end of the array and not look for
    // a NUL.
    memset(full_value.value, 'v', sizeof full_value.value); // no NUL in the stored value
    struct Case {
        const char* what;
        Tree tree;
        const char* text;
    };
    // A nested group gets parentheses when more than one child renders, even if it is the root's
    // only child, as in "deep parentheses". A join is written only between children that render. A
    // subtree runs until a node whose depth is not greater than its group's, so a depth that jumps
    // from 0 to 3 still makes a direct child.
    const Case cases[] = {
        {"nested any group of two in parentheses", sample_tree(),
         "Name contains \"ab\" and (Age > 30 or Active is true) and Plan is pro"},
        {"nested group of one is bare",
         {group(0), cond(1, kName, 2, "ab"), group(1, true), cond(2, kAge, 2, "30"), cond(1, kPlan, 0, "pro")},
         "Name contains \"ab\" and Age > 30 and Plan is pro"},
        {"any root joins with or", {group(0, true), cond(1, kAge, 5, "1.5"), cond(1, kActive, 1)},
         "Age <= 1.5 or Active is false"},
        {"empty root", {group(0)}, ""},
        {"a condition as the root", {cond(0, kPlan, 1, "free")}, "Plan is not free"},
        {"operator out of range", {group(0), cond(1, kName, 9, "x")}, "Name ? \"x\""},
        {"deep parentheses",
         {group(0, true), group(1), cond(2, kAge, 0, "1"), group(2, true), cond(3, kActive, 0), cond(3, kAge, 4, "2")},
         "(Age = 1 and (Active is true or Age < 2))"},
        {"missing field takes no join", {group(0), cond(1, 7, 0, "a"), cond(1, kAge, 1, "3"), cond(1, -1, 0)},
         "Age != 3"},
        {"group of missing fields renders nothing",
         {group(0), cond(1, kAge, 1, "3"), group(1), cond(2, 9, 0), cond(2, 9, 0), cond(1, kActive, 0)},
         "Age != 3 and Active is true"},
        {"empty nested group", {group(0), group(1), cond(1, kAge, 3, "0")}, "Age >= 0"},
        {"value of 64 bytes without a NUL", {group(0), full_value}, nullptr},
        {"nodes after the root's subtree are not its", {group(0), cond(1, kAge, 0, "1"), cond(0, kAge, 0, "2")},
         "Age = 1"},
        {"depths that jump still make direct children", {group(0), cond(3, kAge, 0, "1"), cond(1, kAge, 0, "2")},
         "Age = 1 and Age = 2"},
    };
    for (const Case& c : cases) {
        // A null text marks the 64-byte case, whose expected string is put together here.
        const std::string expected = c.text ? c.text : "Name is \"" + std::string(64, 'v') + "\"";
        EXPECT_EQ(text_of(c.tree), expected) << c.what;
    }
}

TEST(QueryText, FieldNamesAndFieldArrays) {
    const kiv_query_field unnamed[] = {{nullptr, KIV_QUERY_NUMBER, nullptr, 0}, {"", KIV_QUERY_BOOL, nullptr, 0}};
    const Tree t = {group(0), cond(1, 0, 2, "4"), cond(1, 1, 0)};
    // A null name renders as "?", but an empty one as nothing, which leaves two spaces after
    // "and".
    EXPECT_EQ(text_of(t, unnamed, 2), "? > 4 and  is true");
    EXPECT_EQ(text_of(t, nullptr, 2), "") << "no field array: every condition renders nothing";
    // With a count of 1, field 1 does not exist, so its condition and the join before it both
    // vanish.
    EXPECT_EQ(text_of(t, unnamed, 1), "? > 4");
}

TEST(QueryText, BoundedLikeSnprintf) {
    const Tree t = sample_tree();
    const std::string whole = text_of(t);
    struct Case {
        uint64_t size;
        const char* stored;
    };
    // A size of 10 holds nine characters and the NUL. 68 is the exact fit for 67 characters, and
    // 67 loses the last one. A null stored text means the first size - 1 characters of the whole.
    const Case cases[] = {{10, "Name cont"}, {1, ""}, {2, "N"}, {68, nullptr}, {67, nullptr}};
    for (const Case& c : cases) {
        char out[80];
        memset(out, 'x', sizeof out);
        // The result is the full length whatever the size, as with snprintf, so a caller can tell
        // that the text was cut.
        EXPECT_EQ(kiv_cond_tree_text(kFields, 4, t.data(), (int32_t)t.size(), out, c.size), 67u) << c.size;
        const std::string stored = c.stored ? c.stored : whole.substr(0, c.size - 1);
        EXPECT_EQ(std::string(out), stored) << c.size;
        // The array has 80 bytes, so this index is valid even for the largest size, 68.
        EXPECT_EQ(out[c.size], 'x') << "nothing written past the buffer, size " << c.size;
    }
    // A null buffer only measures, even when a size of 16 comes with it.
    EXPECT_EQ(kiv_cond_tree_text(kFields, 4, t.data(), (int32_t)t.size(), nullptr, 0), 67u);
    EXPECT_EQ(kiv_cond_tree_text(kFields, 4, t.data(), (int32_t)t.size(), nullptr, 16), 67u);

    char out[8] = "xxxxxxx";
    EXPECT_EQ(kiv_cond_tree_text(kFields, 4, t.data(), 0, out, sizeof out), 0u);
    EXPECT_STREQ(out, "") << "the buffer starts as the empty text";
    // Filled again so that the next check cannot pass on the empty text left by the call before.
    strcpy(out, "xxxxxxx");
    EXPECT_EQ(kiv_cond_tree_text(kFields, 4, nullptr, 6, out, sizeof out), 0u);
    EXPECT_STREQ(out, "");
}

TEST(QueryText, NodeStepsAppendAndReturnTheSubtreeEnd) {
    const Tree t = sample_tree();
    char out[64] = "";
    uint64_t position = 0;
    // Starting at node 2 on level 1 returns 5, the index of the next sibling. position carries the
    // length from call to call: 28 after this one and 39 after the next.
    EXPECT_EQ(kiv_cond_node_text(kFields, 4, t.data(), 6, 2, 1, out, sizeof out, &position), 5);
    EXPECT_STREQ(out, "(Age > 30 or Active is true)");
    // No " and " comes between the two texts, because joins are the work of the group that walks
    // its children, not of the node.
    EXPECT_EQ(kiv_cond_node_text(kFields, 4, t.data(), 6, 5, 1, out, sizeof out, &position), 6);
    EXPECT_STREQ(out, "(Age > 30 or Active is true)Plan is pro");
    // An index equal to the node count writes nothing and comes back unchanged.
    EXPECT_EQ(kiv_cond_node_text(kFields, 4, t.data(), 6, 6, 1, out, sizeof out, &position), 6);
    EXPECT_EQ(position, strlen(out));
    // position moves on without a buffer too: 39 plus the 26 characters of the bare group.
    EXPECT_EQ(kiv_cond_node_text(kFields, 4, t.data(), 6, 2, 0, nullptr, 0, &position), 5);
    EXPECT_EQ(position, strlen(out) + strlen("Age > 30 or Active is true")) << "level 0 is never wrapped";
}

TEST(QueryEval, ComparesByTypeAndOperator) {
    // c is the condition's value and v the record's. The record stands on the left: operator 2
    // with c "30" and v "31" asks whether 31 > 30.
    struct Case {
        int32_t field, op;
        const char* c;
        const char* v; // null: a null entry
        bool match;
    };
    // An operator out of range acts as the last one of its type, although the label function
    // returns null for it and the text shows "?". A null record value reads as empty text, which
    // is 0 as a number. NaN follows the usual floating-point rules: only "not equal" is true for
    // it.
    const Case cases[] = {
        // Text, ASCII case folded.
        {kName, 0, "abc", "ABC", true},      {kName, 0, "abc", "ABCD", false},   {kName, 1, "abc", "aBc", false},
        {kName, 1, "abc", "ab", true},       {kName, 2, "", "", true},           {kName, 2, "", nullptr, true},
        {kName, 2, "b", "", false},          {kName, 2, "LL", "hello", true},    {kName, 2, "lo!", "hello", false},
        {kName, 3, "", "abc", false},        {kName, 3, "x", "", true},          {kName, 3, "EL", "hello", false},
        {kName, 4, "", "", true},            {kName, 4, "HE", "hello", true},    {kName, 4, "hello!", "hello", false},
        {kName, 5, "", "x", true},           {kName, 5, "LO", "hello", true},    {kName, 5, "he", "hello", false},
        {kName, 99, "lo", "hello", true},    {kName, -3, "he", "hello", false}, // out of range: ends with
        {kName, 0, "é", "É", false},         // only ASCII folds
        // Numbers, strtod-style prefixes, NaN.
        {kAge, 0, "1000", "1e3", true},      {kAge, 0, "0", "abc", true},        {kAge, 0, "12", "12abc", true},
        {kAge, 2, "30", "31", true},         {kAge, 2, "30", "30", false},       {kAge, 3, "30", "30", true},
        {kAge, 4, "-1", "-1.5", true},       {kAge, 5, "0x10", "16", true},      {kAge, 0, "0", nullptr, true},
        {kAge, 1, "1", " 1", false},         {kAge, 0, "inf", "1e999", true},
        {kAge, 0, "nan", "nan", false},      {kAge, 1, "nan", "nan", true},      {kAge, 2, "1", "nan", false},
        {kAge, 3, "nan", "1", false},        {kAge, 4, "1", "nan", false},       {kAge, 5, "nan", "1", false},
        {kAge, 7, "2", "2", true},           {kAge, -1, "2", "3", false}, // out of range: <=
        // Enums, exact bytes.
        {kPlan, 0, "pro", "pro", true},      {kPlan, 0, "abc", "ABC", false},    {kPlan, 1, "abc", "ABC", true},
        {kPlan, 0, "", nullptr, true},       {kPlan, 5, "pro", "pro", false}, // out of range: is not
        // Booleans: the node's value is not read.
        {kActive, 0, "", "YES", true},       {kActive, 0, "", "True", true},     {kActive, 0, "", "1", true},
        {kActive, 0, "", "y", false},        {kActive, 0, "", "on", false},      {kActive, 0, "", "2", false},
        {kActive, 0, "", "", false},         {kActive, 0, "yes", nullptr, false}, {kActive, 1, "", "yes", false},
        {kActive, 1, "", "no", true},        {kActive, 2, "", "no", true}, // out of range: is false
        {kActive, 0, "", "truth", false},
        // A field that does not exist never filters anything out.
        {7, 0, "x", "y", true},              {-1, 0, "x", "y", true},
    };
    for (const Case& c : cases) {
        // A lone condition at depth 0 serves as the whole tree, so no group logic affects the
        // result.
        const Tree t = {cond(0, c.field, c.op, c.c)};
        const char* values[4] = {"", "", "", ""};
        // Fields 7 and -1 have no slot in values, so the record stays all empty for them.
        if (c.field >= 0 && c.field < 4) values[c.field] = c.v;
        EXPECT_EQ(eval_of(t, values), c.match)
            << "field " << c.field << " op " << c.op << " c '" << c.c << "' v '" << (c.v ? c.v : "(null)") << "'";
    }
}

TEST(QueryEval, GroupsAndTrees) {
    // Ada matches the sample tree. Each of the others fails in one place only: Bob's name lacks
    // "ab", Cy is neither over 30 nor active, and Dee has the wrong plan.
    const char* ada[] = {"Abba", "31", "no", "pro"};
    const char* bob[] = {"Bob", "20", "yes", "pro"};
    const char* cy[] = {"Cyab", "20", "no", "pro"};
    const char* dee[] = {"Dab", "40", "1", "free"};
    struct Case {
        const char* what;
        Tree tree;
        const char** values;
        bool match;
    };
    // An empty group is true even when it joins with "any", where a plain "or" over nothing would
    // be false. In the last case 31 > 50 fails inside the group and 31 > 30 holds after it. Were
    // that second condition taken as part of the "any" group, the result would turn true.
    const Case cases[] = {
        {"sample: contains ab, older than 30", sample_tree(), ada, true},
        {"sample: no ab", sample_tree(), bob, false},
        {"sample: neither inner condition", sample_tree(), cy, false},
        {"sample: wrong plan", sample_tree(), dee, false},
        {"empty root", {group(0)}, ada, true},
        {"empty any root", {group(0, true)}, ada, true},
        {"empty nested any group", {group(0), group(1, true), cond(1, kAge, 0, "31")}, ada, true},
        {"any root, none true", {group(0, true), cond(1, kAge, 2, "50"), cond(1, kActive, 0)}, ada, false},
        {"any root, last true", {group(0, true), cond(1, kAge, 2, "50"), cond(1, kPlan, 0, "pro")}, ada, true},
        {"condition on field 7 of 4", {group(0), cond(1, 7, 0, "zzz")}, ada, true},
        {"null values: text against the empty text", {group(0), cond(1, kName, 0, "")}, nullptr, true},
        {"null values: contains", {group(0), cond(1, kName, 2, "a")}, nullptr, false},
        {"child group skipped with its subtree", {group(0), group(1, true), cond(2, kAge, 2, "50"), cond(1, kAge, 2, "30")},
         ada, false},
    };
    for (const Case& c : cases) EXPECT_EQ(eval_of(c.tree, c.values), c.match) << c.what;
    // With no nodes, a count of 0 or no fields there is nothing to filter by, and every record
    // matches.
    EXPECT_TRUE(kiv_cond_tree_eval(kFields, 4, nullptr, 3, ada));
    EXPECT_TRUE(kiv_cond_tree_eval(kFields, 4, sample_tree().data(), 0, bob)) << "a count of 0 is true";
    EXPECT_TRUE(kiv_cond_tree_eval(nullptr, 4, sample_tree().data(), 6, bob)) << "no fields: nothing filters";
    // Evaluates the inner group on its own, starting at node 2. Ada passes by 31 > 30; Cy fails
    // both conditions.
    EXPECT_TRUE(kiv_cond_node_eval(kFields, 4, sample_tree().data(), 6, 2, 1, ada));
    EXPECT_FALSE(kiv_cond_node_eval(kFields, 4, sample_tree().data(), 6, 2, 1, cy));
    EXPECT_TRUE(kiv_cond_node_eval(kFields, 4, sample_tree().data(), 6, 6, 0, cy)) << "past the end";
}

// A chain of nested groups, `groups` deep, around one condition that fails for the
// record {"", "0", "", ""}.
Tree chain(int32_t groups) {
    Tree t;
    t.reserve((size_t)groups + 1);
    // The joins alternate, but each group has a single child, so they affect neither the result
    // nor the text, and no parentheses appear.
    for (int32_t d = 0; d < groups; d++) t.push_back(group(d, d % 2 == 1));
    t.push_back(cond(groups, kAge, 2, "5"));
    return t;
}

// groups is the input; length and match are filled in by the thread. An entry with groups 0 ends
// the array.
struct DeepRun {
    int32_t groups;
    uint64_t length;
    bool match;
};

void* run_deep_trees(void* arg) {
    const char* values[] = {"", "0", "", ""};
    // Writes the results back into the caller's array, which may be read only once the thread has
    // been joined.
    for (DeepRun* r = (DeepRun*)arg; r->groups > 0; r++) {
        const Tree t = chain(r->groups);
        char out[64];
        r->length = kiv_cond_tree_text(kFields, 4, t.data(), (int32_t)t.size(), out, sizeof out);
        r->match = eval_of(t, values);
    }
    return nullptr;
}

TEST(QueryDepth, DeepTreesStopAtSixtyFourLevelsOnASmallStack) {
    // match starts as the opposite of what each run should give, so a run that never happened
    // fails the checks below.
    DeepRun runs[] = {{64, 0, true}, {65, 0, false}, {200000, 0, false}, {0, 0, false}};
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    // 1 MiB over 200000 levels leaves about 5 bytes a level, so a walk that recursed through the
    // whole chain would overflow this stack.
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, run_deep_trees, runs), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);

    // The 64 groups take levels 0 to 63, and the condition inside the last one is still read.
    EXPECT_EQ(runs[0].length, strlen("Age > 5")) << "64 levels: the condition is reached";
    EXPECT_FALSE(runs[0].match);
    EXPECT_EQ(runs[1].length, 0u) << "a 65th level counts as an empty group";
    // The condition would fail for this record. The result is true because the walk stops before
    // it, and the empty group's true passes up through the single-child groups.
    EXPECT_TRUE(runs[1].match);
    EXPECT_EQ(runs[2].length, 0u);
    EXPECT_TRUE(runs[2].match);
}

} // namespace
