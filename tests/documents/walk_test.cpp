// The document walk: the order it visits nodes in, how it sums results and which id it
// leaves as the last event, containers that open nothing, and the accessors a host
// reads a tree with.

#include "doc_test_support.h"
#include "support/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using doctest::load;
using kivtest::Ui;

namespace {

// ---- A test-local registry row of counting handlers -------------------------------------
//
// Each handler appends what it saw to the trace; a leaf returns its numeric property
// "r", a container's begin opens nothing when the node says "closed".

std::vector<std::string> trace;

// The cast drops any fraction, and a node without "r" reads as 0, so a leaf that leaves "r" out
// visits quietly. The label goes into the trace, not the id, so nodes without an id can still be
// told apart.
int32_t count_emit(kiv_ctx*, kiv_doc_node* node, kiv_bind_store*, void*) {
    trace.push_back(std::string("emit ") + kiv_doc_node_label(node));
    return (int32_t)kiv_doc_node_number(node, "r");
}

// The result only says whether the container opened: 0 makes the walk pass over the children and
// the matching end. "closed" has to be a number in the JSON, since booleans do not become numeric
// properties.
int32_t count_begin(kiv_ctx*, kiv_doc_node* node, kiv_bind_store*, void*) {
    trace.push_back(std::string("begin ") + kiv_doc_node_label(node));
    return kiv_doc_node_number(node, "closed") != 0.0f ? 0 : 1;
}

// An end receives no node, so its trace line cannot name the container; expected traces pair ends
// with begins by nesting, innermost first.
void count_end(kiv_ctx*) { trace.push_back("end"); }

// Nodes keep plain pointers to these two rows, so the rows must outlive every tree that uses them;
// at namespace scope they do. The leaf fills only the emit slot, the box only begin and end.
const kiv_kind counting_leaf = {"leaf", 0, nullptr, 0, 0, count_emit, nullptr, nullptr};
const kiv_kind counting_box = {"box", 0, nullptr, 0, 1, nullptr, count_begin, count_end};

// The node types "leaf" and "group" load as unknown kinds; the test gives them its rows.
void use_counting_rows(kiv_doc_node* node) {
    // The match is on the type string, and a node of any other type keeps the kind the loader gave
    // it. The tests rely on that to mix in unknown kinds that leave no trace.
    if (strcmp(node->type, "leaf") == 0) node->kind = &counting_leaf;
    if (strcmp(node->type, "group") == 0) node->kind = &counting_box;
    // The descent covers children of every node, not just of groups, because leaves and unknown
    // nodes in these tests also carry leaves that need the row.
    for (int32_t i = 0; i < node->child_count; i++) use_counting_rows(node->children[i]);
}

// One loaded tree with the counting rows, plus its own store and UI, so nothing carries over
// between cases. The trace is the exception: it is shared by the whole file, so two of these
// objects alive at once would mix their visits.
struct counted {
    doctest::tree tree;
    kiv_bind_store* store = kiv_bind_store_create();
    Ui ui;
    explicit counted(const char* json) : tree(load(json).node) {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is reported with EXPECT and the JSON.
        EXPECT_NE(tree, nullptr) << json;
        use_counting_rows(tree.get());
        // This is the only automatic reset. Further emits on the same object append to the trace,
        // so a test that looks at a later walk alone has to clear it first.
        trace.clear();
    }
    // The store is a raw handle and is freed here, before the members ui and tree are destroyed in
    // reverse order of declaration.
    ~counted() { kiv_bind_store_free(store); }
    // One frame that emits the subtree of node (the top node when null).
    template <typename Emit>
    int32_t in_frame(Emit emit) {
        // The frame callback's result is carried out through this captured variable, so the caller
        // gets the walk's sum after the frame has finished.
        int32_t events = 0;
        ui.frame([&] { events = emit(ui.ctx()); });
        return events;
    }
    int32_t emit() {
        return in_frame([&](kiv_ctx* ctx) { return kiv_doc_emit(ctx, tree.get(), store); });
    }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    // The parentheses matter, since + binds tighter than ?: does. The first line gets no
    // separator: "a" and "b" become "a; b".
    for (const std::string& l : lines) out += (out.empty() ? "" : "; ") + l;
    return out;
}

TEST(DocWalk, VisitsInPreOrderWithALeafsChildrenAfterIt) {
    counted doc(R"({"type":"group","text":"top","children":[
        {"type":"leaf","text":"a","children":[{"type":"leaf","text":"a1"}]},
        {"type":"nothing-known","text":"plain","children":[{"type":"leaf","text":"b"}]},
        {"type":"group","text":"inner","children":[{"type":"leaf","text":"c"}]}]})");
    // No leaf here has an "r", so each returns 0 and the sum stays 0 although the trace is full.
    EXPECT_EQ(doc.emit(), 0);
    // "plain" is missing because its kind is unknown, yet its child b is still visited. The first
    // "end" closes inner, the second top.
    EXPECT_EQ(joined(trace), "begin top; emit a; emit a1; emit b; begin inner; emit c; end; end");
}

TEST(DocWalk, SumsResultsAndTheLastFiringNodeWithAnIdWins) {
    // The expected last id is "" when no node with an id fired.
    struct walk_case {
        const char* json;
        int32_t events;
        const char* last;
    };
    const walk_case cases[] = {
        // A bit set adds its value, not its number of bits.
        {R"({"type":"leaf","id":"bits","r":6})", 6, "bits"},
        // Later in pre-order wins, a parent before its children.
        {R"({"type":"group","children":[{"type":"leaf","id":"first","r":1},
            {"type":"leaf","id":"second","r":1,"children":[{"type":"leaf","id":"child","r":1}]}]})",
         3, "child"},
        // A firing node without an id counts but leaves the id alone; so do quiet ones.
        {R"({"type":"group","children":[{"type":"leaf","id":"fired","r":1},
            {"type":"leaf","r":1},{"type":"leaf","id":"quiet"}]})",
         2, "fired"},
        // A negative result is an event too, and lowers the sum.
        {R"({"type":"group","children":[{"type":"leaf","r":3},{"type":"leaf","id":"browse","r":-1}]})", 2,
         "browse"},
        // Unknown kinds and containers add nothing of their own.
        {R"({"type":"unheard-of","id":"group","children":[{"type":"group","id":"box"}]})", 0, ""},
    };
    // Each case builds a fresh object, so a last event left by one case cannot satisfy the next.
    // In the final case the inner group's begin returns 1 and the sum is still 0: an opened
    // container is not an event.
    for (const walk_case& c : cases) {
        counted doc(c.json);
        EXPECT_EQ(doc.emit(), c.events) << c.json;
        EXPECT_STREQ(kiv_bind_last_event(doc.store), c.last) << c.json;
    }
}

TEST(DocWalk, EmitClearsTheLastEventAndEmitNodeKeepsIt) {
    counted doc(R"({"type":"group","children":[{"type":"leaf","id":"a","r":1},{"type":"leaf","id":"b"}]})");
    doc.emit();
    ASSERT_STREQ(kiv_bind_last_event(doc.store), "a");
    // b has no "r" and so stays quiet. That is needed here: if it fired, its own id would replace
    // "a" and hide whether the walk cleared the event.
    kiv_doc_node* b = doc.tree->children[1];
    EXPECT_EQ(doc.in_frame([&](kiv_ctx* ctx) { return kiv_doc_emit_node(ctx, b, doc.store); }), 0);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "a");
    // Same quiet node, but through the entry point that clears first, so "a" disappears even
    // though nothing fired in its place.
    EXPECT_EQ(doc.in_frame([&](kiv_ctx* ctx) { return kiv_doc_emit(ctx, b, doc.store); }), 0);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "");
    // Makes "a" the last event again, so that the explicit clear has something to remove.
    doc.emit();
    kiv_bind_clear_last_event(doc.store);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "");
}

TEST(DocWalk, AClosedContainerSkipsItsChildrenAndItsEnd) {
    counted doc(R"({"type":"group","text":"open","children":[
        {"type":"group","text":"closed","closed":1,"children":[{"type":"leaf","id":"inside","r":1}]},
        {"type":"leaf","text":"after"}]})");
    EXPECT_EQ(doc.emit(), 0);
    // There is one end for two begins, and it belongs to "open". Had the walk entered the closed
    // group, "inside" would have raised the sum to 1 and become the last event.
    EXPECT_EQ(joined(trace), "begin open; begin closed; emit after; end");
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "");
}

TEST(DocWalk, NullsAndANullStore) {
    counted doc(R"({"type":"leaf","id":"x","r":2})");
    EXPECT_EQ(doc.in_frame([&](kiv_ctx* ctx) { return kiv_doc_emit(ctx, nullptr, doc.store); }), 0);
    // Without a store the handlers still run and the sum is still returned; there is just nowhere
    // to record the id.
    EXPECT_EQ(doc.in_frame([&](kiv_ctx* ctx) { return kiv_doc_emit(ctx, doc.tree.get(), nullptr); }), 2);
    // Without a context nothing is emitted, and the last event is still cleared.
    doc.emit();
    // The null-context calls below prove a clear only if an event is present beforehand, hence
    // ASSERT.
    ASSERT_STREQ(kiv_bind_last_event(doc.store), "x");
    trace.clear();
    EXPECT_EQ(kiv_doc_emit(nullptr, doc.tree.get(), doc.store), 0);
    EXPECT_EQ(kiv_doc_emit_node(nullptr, doc.tree.get(), doc.store), 0);
    EXPECT_TRUE(trace.empty());
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "");
    // Reading from a null store gives an empty string, not a null pointer, so the result can be
    // compared directly.
    EXPECT_STREQ(kiv_bind_last_event(nullptr), "");
    kiv_bind_clear_last_event(nullptr);
}

// ---- Node access ------------------------------------------------------------------------

TEST(DocNodes, FindSearchesPreOrderFromTheNodeItself) {
    // Two nodes share the id "twin". The deeper one comes first in pre-order, so it is found; a
    // level-by-level search would return "shallow" instead.
    doctest::tree top = load(R"({"type":"row","id":"top","children":[
        {"type":"column","children":[{"type":"label","id":"twin","text":"deep"}]},
        {"type":"label","id":"twin","text":"shallow"}]})")
                            .node;
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(kiv_doc_find(top.get(), "top"), top.get());
    EXPECT_STREQ(kiv_doc_node_label(kiv_doc_find(top.get(), "twin")), "deep");
    EXPECT_EQ(kiv_doc_find(top.get(), "nowhere"), nullptr);
    EXPECT_EQ(kiv_doc_find(top.get(), nullptr), nullptr);
    EXPECT_EQ(kiv_doc_find(nullptr, "top"), nullptr);
}

// A node has its label from the document and an optional override. The text accessor prefers the
// override while the label accessor keeps returning the original, which is what makes restoring
// possible.
TEST(DocNodes, SetTextOverridesAndEmptyRestoresTheLabel) {
    doctest::tree top = load(R"({"type":"row","id":"top","text":"Top","children":[
        {"type":"label","id":"a","text":"one|two"}]})")
                            .node;
    ASSERT_NE(top, nullptr);
    kiv_doc_node* a = top->children[0];
    // The result tells whether a node with that id was found: 1 here, 0 for "missing" below, which
    // leaves the tree as it was.
    EXPECT_EQ(kiv_doc_set_text(top.get(), "top", "New top"), 1);
    EXPECT_STREQ(kiv_doc_node_text(top.get()), "New top");
    EXPECT_STREQ(kiv_doc_node_label(top.get()), "Top");

    EXPECT_EQ(kiv_doc_set_text(top.get(), "missing", "x"), 0);
    EXPECT_STREQ(kiv_doc_node_text(a), "one|two");

    EXPECT_EQ(kiv_doc_set_text(top.get(), "a", "Changed"), 1);
    EXPECT_STREQ(kiv_doc_node_text(a), "Changed");
    int32_t count = 0;
    // The options come from the label "one|two", which gives 2; splitting the override "Changed"
    // would give 1.
    kiv_doc_node_options(a, &count);
    EXPECT_EQ(count, 2) << "the override does not change the options";

    // The host may hand back the text it read from the node.
    kiv_doc_node_set_text(a, kiv_doc_node_text(a));
    // The argument pointed at the node's own current text, so the setter has to cope with a source
    // that is the very string it replaces.
    EXPECT_STREQ(kiv_doc_node_text(a), "Changed");

    EXPECT_EQ(kiv_doc_set_text(top.get(), "a", ""), 1);
    EXPECT_STREQ(kiv_doc_node_text(a), "one|two");
    // Sets an override first, so that passing null has something to remove; null then acts like
    // the empty string.
    kiv_doc_node_set_text(a, "again");
    kiv_doc_node_set_text(a, nullptr);
    EXPECT_STREQ(kiv_doc_node_text(a), "one|two");
    kiv_doc_node_set_text(nullptr, "ignored");
}

TEST(DocNodes, AccessorsGiveEmptyTextsAndZerosForNothing) {
    // With a "root" member the returned node is the root itself, and the theme from "meta" is
    // readable from it but not from its children.
    doctest::tree doc = load(R"({"meta":{"theme":"dark"},"root":{"type":"row","id":"r","text":"Row",
        "children":[{"type":"mystery"},{"type":"label"}]}})")
                            .node;
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(kiv_doc_node_type(doc.get()), "row");
    EXPECT_STREQ(kiv_doc_node_id(doc.get()), "r");
    EXPECT_STREQ(kiv_doc_node_name(doc.get()), "r");
    EXPECT_STREQ(kiv_doc_node_label(doc.get()), "Row");
    EXPECT_EQ(kiv_doc_node_child_count(doc.get()), 2);
    EXPECT_STREQ(kiv_doc_theme(doc.get()), "dark");
    EXPECT_STREQ(kiv_doc_theme(doc->children[0]), "");
    const kiv_doc_node* bare = doc->children[1];
    // The cast gives both list entries one type; a bare nullptr would stop the list's type from
    // being deduced. A label without members and no node at all must answer alike.
    for (const kiv_doc_node* n : {bare, (const kiv_doc_node*)nullptr}) {
        EXPECT_STREQ(kiv_doc_node_id(n), "");
        EXPECT_STREQ(kiv_doc_node_text(n), "");
        EXPECT_STREQ(kiv_doc_node_label(n), "");
        EXPECT_EQ(kiv_doc_node_child_count(n), 0);
    }
    EXPECT_STREQ(kiv_doc_node_type(nullptr), "");
    EXPECT_STREQ(kiv_doc_theme(nullptr), "");
    EXPECT_EQ(kiv_doc_zero_stub(), 0);
    EXPECT_STREQ(kiv_doc_empty_text(), "");
}

TEST(DocNodes, OptionsSplitTheLabelAtBarsAndTrimSpacesAndTabs) {
    struct options_case {
        const char* label; // null: the node has none
        std::vector<std::string> options;
    };
    // The count is the number of bars plus one, with empty entries kept. "a | b||c |" has four
    // bars and so five options, the third and the last empty. That is also why a missing or empty
    // label gives one empty option, not none.
    const options_case cases[] = {
        {"a | b||c |", {"a", "b", "", "c", ""}},
        {"one |two\t| three ", {"one", "two", "three"}},
        {nullptr, {""}},
        {"", {""}},
        {"|", {"", ""}},
        {" solo ", {"solo"}},
    };
    for (const options_case& c : cases) {
        // A null label leaves the "text" member out, while "" writes an empty one, so both ways of
        // having no label are loaded.
        std::string json = std::string(R"({"type":"label")") + (c.label ? R"(,"text":")" + std::string(c.label) + "\"" : "") + "}";
        // Tabs go through the document as escapes.
        for (size_t at; (at = json.find('\t')) != std::string::npos;) json.replace(at, 1, "\\t");
        doctest::tree node = load(json).node;
        ASSERT_NE(node, nullptr) << json;
        // Starts at a value no list can have, so a count that was never written fails the check.
        int32_t count = -1;
        const char* const* list = kiv_doc_node_options(node.get(), &count);
        ASSERT_EQ(count, (int32_t)c.options.size()) << json;
        for (int32_t i = 0; i < count; i++) EXPECT_STREQ(list[i], c.options[i].c_str()) << json << " #" << i;
        // The list is built once and kept.
        EXPECT_EQ(kiv_doc_node_options(node.get(), nullptr), list);
    }
    // Starts nonzero to show that a null node resets the count as well as returning no list.
    int32_t count = 5;
    EXPECT_EQ(kiv_doc_node_options(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(DocNodes, OptionsGrowPastTheirFirstEightEntries) {
    // Sixteen bars give 17 entries, one more than twice eight, so even a list that doubles its
    // room must grow more than once. Each entry's text is its own index, which exposes entries
    // lost or moved on the way.
    doctest::tree node = load(R"({"type":"label","text":"0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16"})").node;
    ASSERT_NE(node, nullptr);
    int32_t count = 0;
    const char* const* list = kiv_doc_node_options(node.get(), &count);
    ASSERT_EQ(count, 17);
    for (int32_t i = 0; i < count; i++) EXPECT_EQ(std::string(list[i]), std::to_string(i));
}

TEST(DocNodes, NumberCheckedAndSize) {
    // members is spliced into the node's JSON. checked_number is the raw "checked" property, while
    // checked is the flag derived from "checked" and "value" together: either one being nonzero
    // sets it, so 0 with 3 and 2 with 0 both give 1.
    struct number_case {
        const char* members;
        float level, checked_number;
        int32_t checked;
        kiv_size_spec width, gap;
    };
    // The fallback depends on the property's name: a missing width grows, a missing gap fits. An
    // explicit 0 is not missing, so "width":0 stays fixed at 0.
    const kiv_size_spec grow = {KIV_SIZE_GROW, 1.0f}, fit = {KIV_SIZE_FIT, 0.0f};
    const number_case cases[] = {
        {"", 0.0f, 0.0f, 0, grow, fit},
        {R"("level":3,"width":300,"gap":12)", 3.0f, 0.0f, 0, {KIV_SIZE_FIXED, 300.0f}, {KIV_SIZE_FIXED, 12.0f}},
        {R"("checked":0,"value":3)", 0.0f, 0.0f, 1, grow, fit},
        {R"("checked":2,"value":0)", 0.0f, 2.0f, 1, grow, fit},
        {R"("checked":0,"value":0)", 0.0f, 0.0f, 0, grow, fit},
        // Booleans do not become numeric properties.
        {R"("checked":true)", 0.0f, 0.0f, 0, grow, fit},
        // Too small for an f32: compared as one, it is 0.
        {R"("value":1e-50)", 0.0f, 0.0f, 0, grow, fit},
        {R"("level":-2.5,"width":0)", -2.5f, 0.0f, 0, {KIV_SIZE_FIXED, 0.0f}, fit},
    };
    for (const number_case& c : cases) {
        std::string json = std::string(R"({"type":"mystery")") + (c.members[0] ? "," : "") + c.members + "}";
        doctest::tree node = load(json).node;
        ASSERT_NE(node, nullptr) << json;
        // Exact float comparison works because the expected values, such as 3 and -2.5, have exact
        // binary forms.
        EXPECT_EQ(kiv_doc_node_number(node.get(), "level"), c.level) << json;
        EXPECT_EQ(kiv_doc_node_number(node.get(), "checked"), c.checked_number) << json;
        EXPECT_EQ(kiv_doc_node_checked(node.get()), c.checked) << json;
        kiv_size_spec w = kiv_doc_node_size(node.get(), "width"), g = kiv_doc_node_size(node.get(), "gap");
        EXPECT_EQ(w.mode, c.width.mode) << json;
        EXPECT_EQ(w.value, c.width.value) << json;
        EXPECT_EQ(g.mode, c.gap.mode) << json;
        EXPECT_EQ(g.value, c.gap.value) << json;
    }
    // A NaN set by the host counts as checked.
    doctest::tree node = load(R"({"type":"mystery"})").node;
    // JSON has no way to write NaN, so it has to be set through the accessor. NaN compares unequal
    // to 0, which is why it counts as checked.
    ASSERT_EQ(kiv_doc_node_set_number(node.get(), "value", std::nan("")), 1);
    EXPECT_EQ(kiv_doc_node_checked(node.get()), 1);
    EXPECT_EQ(kiv_doc_node_size(node.get(), "height").mode, KIV_SIZE_GROW);
    EXPECT_EQ(kiv_doc_node_size(node.get(), nullptr).mode, KIV_SIZE_FIT);
    // The width fallback to grow needs a node; without one, even "width" gives fit.
    EXPECT_EQ(kiv_doc_node_size(nullptr, "width").mode, KIV_SIZE_FIT);
    EXPECT_EQ(kiv_doc_node_number(node.get(), nullptr), 0.0f);
    EXPECT_EQ(kiv_doc_node_number(nullptr, "value"), 0.0f);
    EXPECT_EQ(kiv_doc_node_checked(nullptr), 0);
}

// ---- One event's road, through a real button ------------------------------------------------

TEST(DocEvents, AClickedButtonIsOneEventForOneFrame) {
    // The second pass omits the id: the click must still be counted, but the last event stays
    // empty.
    for (const char* id : {"ok", ""}) {
        std::string json = std::string(R"({"type":"button","text":"OK")") + (id[0] ? R"(,"id":")" + std::string(id) + "\"" : "") + "}";
        doctest::tree doc = load(json).node;
        ASSERT_NE(doc, nullptr);
        kiv_bind_store* store = kiv_bind_store_create();
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        // Starts at -1 so that the 0 checked after the first frames must have come from the walk.
        int32_t events = -1;
        auto emit = [&] { events = kiv_doc_emit(ctx, doc.get(), store); };
        // The button has to be emitted before its centre can be looked up below.
        ui.frames(2, emit);
        EXPECT_EQ(events, 0);
        // The lookup hashes the label "OK" in both passes, even when the node's id is "ok": the
        // button's identity in the UI comes from its text, while the reported event uses the
        // node's id.
        kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "OK"));
        ui.move(c.x, c.y);
        ui.frame(emit);
        // Move, press and release each get their own frame, so the button sees them as separate
        // steps; the event is checked after the release frame.
        ui.press();
        ui.frame(emit);
        ui.release();
        ui.frame(emit);
        EXPECT_EQ(events, 1) << json;
        EXPECT_STREQ(kiv_bind_last_event(store), id) << json;
        // With no new input the click must not repeat, and this walk also clears the id left by
        // the previous one.
        ui.frame(emit);
        EXPECT_EQ(events, 0) << json;
        EXPECT_STREQ(kiv_bind_last_event(store), "") << json;
        kiv_bind_store_free(store);
    }
}

} // namespace
