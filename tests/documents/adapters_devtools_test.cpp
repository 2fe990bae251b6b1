// The developer-tool kinds through kiv_doc_emit: the log view shows its empty log with
// a disabled clear button, laid out left to right; the hex view shows as many zero bytes
// as the text bound under its id holds, never more than its own block, and keeps its
// selection apart from the bytes; the trace view shows "No spans" over the window 0..1
// and resets a bound selection to -1; the waterfall, problems panel and test explorer
// show their empty states at the node's height (the waterfall, without an id, under
// "waterfall"), the problems toolbar gone with "no_toolbar"; the request bar edits the
// bound method and URL and reports nothing; the response status shows "No response"
// with the node's seconds and 0 bytes; the stack trace shows its title over "No frames";
// the API explorer shows "No endpoints" at the node's height; the inspector's rows read
// the panel before them and edit bound values, the enum row offers the label's pieces,
// colour rows keep a block of their own, and the pipeline shows empty stages.

#include "documents/internal.h"
#include "emitted.h"
#include "support/ui.h"
#include "widgets/devtools/kiv_devtools.h"
#include "widgets/salts.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

// The frame record the hex view's body was given this frame.
const kiv_hex_view_draw* hex_draw(kiv_ctx* ctx, const char* id) {
    // The body is an item of its own, apart from the root that carries the node's id. Its id is
    // the root's hash xor the body salt, so the lookup works only while the widget derives it the
    // same way.
    const kiv_item* body = kivtest::item_with_id(ctx, kiv_id_hash(ctx, id) ^ kiv_salt_hex_view_body);
    // The cast is unchecked: finding the item by its salted id is the sole evidence that draw_data
    // holds a hex view record. A missing body gives null, which the caller asserts on before
    // reading.
    return body ? (const kiv_hex_view_draw*)body->draw_data : nullptr;
}

// Runs one document per row of the table. A bound of 0 skips the binding, 16 fits the block and is
// shown whole, and 100000 exceeds it and is cut to 256.
TEST(DocDevtoolsKinds, HexViewShowsTheBoundLengthOfZeroBytes) {
    struct Case {
        const char* name;
        uint64_t bound; // 0: nothing bound
        uint64_t shown;
    };
    const Case cases[] = {
        {"nothing bound shows the empty state", 0, 0},
        {"a 16-byte host buffer shows 16 bytes", 16, 16},
        {"a larger buffer is cut at the block", 100000, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doctest::emitted doc(R"({"type":"hex_view","id":"dump"})");
        // The buffer is filled with a non-zero character so that a zero read back can't have come
        // from the host's text. The unbound case still allocates one byte, which is never handed
        // to the store.
        std::vector<char> host(c.bound > 0 ? c.bound : 1, 'x');
        if (c.bound > 0) kiv_bind_text(doc.store, "dump", host.data(), c.bound);
        doc.frames(3);
        const kiv_hex_view_draw* d = hex_draw(doc.ctx(), "dump");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->length, c.shown);
        EXPECT_EQ(d->no_data, c.shown == 0 ? 1 : 0);
        // The first limit keeps the index within the rows the record describes, the second cuts
        // off the unused end of a partial last row. In the empty case c.shown is 0, so the bytes
        // pointer is not read at all.
        for (uint64_t i = 0; i < d->row_count * (uint64_t)d->layout.bytes_per_row && i < c.shown; i++)
            ASSERT_EQ(d->bytes[i], 0) << "the host's text is not shown as bytes";
    }
}

// Runs once with a binding store and once without, since the same empty log, height and disabled
// button must come out either way.
TEST(DocDevtoolsKinds, LogViewShowsItsEmptyLog) {
    for (bool with_store : {true, false}) {
        SCOPED_TRACE(with_store ? "with a store" : "without a store");
        doctest::emitted doc(R"({"type":"log_view","id":"events","timestamps":true,"height":200})", with_store);
        doc.frames(3);
        bool empty_text = false;
        for (const kiv_item* it : kivtest::items(doc.ctx()))
            if (kivtest::text_of(it) == "No log lines yet") empty_text = true;
        EXPECT_TRUE(empty_text);
        EXPECT_EQ(doc.events, 0);
        const kiv_item* root = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "events"));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text_direction, KIV_DIRECTION_LTR);
        EXPECT_FLOAT_EQ(root->height.value, 200.0f);
        // The button's id depends on the id scope: "Clear log" is hashed inside "events", and that
        // hash then seeds the hash of the button's glyph string. The pop has to follow, because
        // later lookups on this context hash against whatever scope is open.
        kiv_id_push(doc.ctx(), "events");
        const uint32_t clear = kiv_id_hash_str("\xee\x86\x8e", kiv_id_hash(doc.ctx(), "Clear log"));
        kiv_id_pop(doc.ctx());
        const kiv_item* button = kivtest::item_with_id(doc.ctx(), clear);
        ASSERT_NE(button, nullptr);
        // The disabled state is read from the drawn opacity. The limit sits just below 1 so that a
        // fully opaque button fails the check despite float rounding.
        EXPECT_LT(button->opacity, 0.99f);
    }
}

// With a store, the selection starts at 3, an index that can't exist without spans, so the reset
// to -1 is visible. Without one nothing is bound and the local is not checked.
TEST(DocDevtoolsKinds, TraceViewShowsNoSpansAndDropsABoundSelection) {
    for (bool with_store : {true, false}) {
        SCOPED_TRACE(with_store ? "with a store" : "without a store");
        doctest::emitted doc(R"({"type":"trace_view","id":"trace","marker_count":2,"link_count":3,"height":160})",
                             with_store);
        int32_t selected = 3;
        // The store is given the address of the local, and the reset is observed through it, so
        // the variable has to outlive the frames run below.
        if (with_store) kiv_bind_int(doc.store, "trace", &selected);
        doc.frames(3);
        EXPECT_EQ(doc.events, 0);
        if (with_store) {
            EXPECT_EQ(selected, -1);
        }
        const kiv_item* root = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "trace"));
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->height.value, 160.0f);
        // The draw function identifies which record draw_data points to. This has to be an ASSERT,
        // since the cast on the next line would otherwise read some other widget's data as a trace
        // record.
        ASSERT_EQ(root->draw, kiv_trace_view_draw);
        const auto* d = (const kiv_trace_draw*)root->draw_data;
        EXPECT_EQ(d->empty, 1);
        EXPECT_EQ(d->start, 0.0);
        EXPECT_EQ(d->end, 1.0);
        EXPECT_EQ(d->header_extra, 18.0f) << "two markers make the header taller though none are given";
        // The node's marker_count of 2 affects the header height checked above, but no markers
        // reach the record.
        EXPECT_EQ(d->marker_count, 0);
        EXPECT_EQ(d->path_count, 0);
    }
}

TEST(DocDevtoolsKinds, PanelsShowTheirEmptyStates) {
    struct Case {
        const char* json;
        const char* id;
        const char* empty;
        float height;
        const char* toolbar; // a text of the panel's toolbar, when it has one
    };
    // A height of 0 means the height is not checked, as for the problems panel whose node gives
    // none. The waterfall without an id also gives no height and is expected at 320.
    const Case cases[] = {
        {R"({"type":"waterfall","id":"net","height":200})", "net", "No requests", 200.0f, nullptr},
        {R"({"type":"waterfall"})", "waterfall", "No requests", 320.0f, nullptr},
        {R"({"type":"problems","id":"p","height":180})", "p", "No problems", 180.0f, "Errors 0"},
        {R"({"type":"problems","id":"p","no_toolbar":true})", "p", "No problems", 0.0f, nullptr},
        {R"({"type":"test_explorer","id":"t","height":240})", "t", "No tests", 240.0f, "Run all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        doctest::emitted doc(c.json);
        doc.frames(3);
        EXPECT_EQ(doc.events, 0);
        bool empty_text = false, toolbar = false;
        for (const kiv_item* it : kivtest::items(doc.ctx())) {
            const std::string text = kivtest::text_of(it);
            if (text == c.empty) empty_text = true;
            // A row without a toolbar text searches for "Errors 0" instead, so the no_toolbar row
            // proves that the text is gone. For the waterfall rows that search finds nothing in
            // any case.
            if (text == (c.toolbar ? c.toolbar : "Errors 0")) toolbar = true;
        }
        EXPECT_TRUE(empty_text);
        EXPECT_EQ(toolbar, c.toolbar != nullptr);
        const kiv_item* root = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), c.id));
        ASSERT_NE(root, nullptr);
        if (c.height > 0.0f) {
            EXPECT_FLOAT_EQ(root->height.value, c.height);
        }
    }
}

// Returns the first item whose whole text equals the argument, or null. With a text that occurs
// twice in the document, the result depends on item order, so callers pass texts that single out
// one item.
const kiv_item* devtools_kind_text(kiv_ctx* ctx, const std::string& text) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == text) return it;
    return nullptr;
}

// The item a property row's text sits in (its label cell), or one of a text's ancestors
// with that id (a field's item).
const kiv_item* devtools_parent_of(kiv_ctx* ctx, const std::string& text) {
    const kiv_item* it = devtools_kind_text(ctx, text);
    return it ? kiv_item_at(ctx, it->parent) : nullptr;
}

// The panel and its rows are siblings in the JSON, yet in the item tree the rows sit inside the
// panel. The test reaches cells by walking that tree from a known text: text, label cell, row,
// panel.
TEST(DocDevtoolsKinds, InspectorRowsFollowTheirPanelAndEditBoundValues) {
    doctest::emitted doc(
        R"({"type":"column","children":[)"
        R"({"type":"inspector_begin","id":"props"},)"
        R"({"type":"prop_bool","id":"shown","text":"Shown","checkbox":true},)"
        R"({"type":"prop_int","id":"count","text":"Count","min":0,"max":50},)"
        R"({"type":"prop_float","id":"alpha","text":"Alpha","min":0,"max":1},)"
        R"({"type":"prop_text","id":"title","text":"Title"},)"
        R"({"type":"prop_vec","id":"mix","text":"Mix","min":0,"max":1}]})");
    kiv_ctx* ctx = doc.ctx();
    int32_t count = 7;
    // Only "count" gets a host variable. The other rows edit values the test never binds, and the
    // checkbox result is read back from the store by id.
    kiv_bind_int(doc.store, "count", &count);
    doc.frames(3);
    EXPECT_EQ(doc.events, 0) << "idle rows and the panel report nothing";
    const kiv_item* label = devtools_parent_of(ctx, "Count");
    ASSERT_NE(label, nullptr);
    // label is the cell around the text, so its parent is the row and the row's parent is the
    // panel.
    const kiv_item* panel = kiv_item_at(ctx, kiv_item_at(ctx, label->parent)->parent);
    // The label column takes 38 percent of the panel, rounded to a whole pixel: a panel 300 wide
    // gives 114. Rounding the same way here is what allows an exact comparison.
    EXPECT_EQ(label->width.value, roundf(0.38f * panel->w)) << "the rows read the open panel";
    EXPECT_NE(devtools_kind_text(ctx, "0.00"), nullptr) << "the float row shows two decimals for 0..1";
    EXPECT_NE(devtools_kind_text(ctx, "7"), nullptr);

    // A click on the checkbox reports one event and writes the bound bool.
    const kiv_item* row = kiv_item_at(ctx, devtools_parent_of(ctx, "Shown")->parent);
    // The editor cell is the row's last child and the checkbox is the first child inside it.
    // Adding a cell after the editor, or an item before the box, would break this walk.
    const kiv_item* editor = kiv_item_at(ctx, row->last_child);
    const uint32_t box = (uint32_t)kiv_item_at(ctx, editor->first_child)->id;
    int32_t events = 0;
    // Events are summed over all the emits made during the click, so a second report in a later
    // frame would fail the count of one.
    doc.ui.click_through(box, [&] { events += kiv_doc_emit(ctx, doc.tree.get(), doc.store); });
    EXPECT_EQ(kiv_bind_get_bool(doc.store, "shown"), 1);
    EXPECT_EQ(events, 1);

    // Dragging the vector's X field 10 px moves it ten steps of 0.01.
    const kiv_item* field = devtools_parent_of(ctx, "X");
    ASSERT_NE(field, nullptr);
    const kiv_vec2 x = kivtest::centre_of(ctx, (uint32_t)field->id);
    // Move, press and drag each get a frame of their own, so that the field is hovered before the
    // press and the press is registered at the starting point. The drag distance is then exactly
    // 10 px.
    doc.ui.move(x.x, x.y);
    doc.frame();
    doc.ui.press();
    doc.frame();
    doc.ui.move(x.x + 10.0f, x.y);
    doc.frame();
    EXPECT_EQ(doc.events, 1);
    doc.ui.release();
    doc.frames(2);
    // The field starts at 0, so ten steps of 0.01 read 0.10 at two decimals.
    EXPECT_NE(devtools_kind_text(ctx, "0.10"), nullptr);
}

// The bound index starts at 5, outside the three pieces, so the field shows its "Select" prompt.
// Picking the second piece must then overwrite the 5 with 1.
TEST(DocDevtoolsKinds, EnumRowOffersTheLabelsPieces) {
    doctest::emitted doc(R"({"type":"prop_enum","id":"curve","text":"Linear|Ease|Spring","disabled":false})");
    kiv_ctx* ctx = doc.ctx();
    int32_t index = 5;
    kiv_bind_int(doc.store, "curve", &index);
    doc.frames(3);
    EXPECT_NE(devtools_kind_text(ctx, "Select"), nullptr) << "a bound int outside 0..2";
    const kiv_item* row = kiv_item_at(ctx, devtools_parent_of(ctx, "Linear|Ease|Spring")->parent);
    const kiv_item* editor = kiv_item_at(ctx, row->last_child);
    const uint32_t field = (uint32_t)kiv_item_at(ctx, editor->first_child)->id;
    // This click opens the list. Its event count is not checked; the choice made below is counted
    // separately.
    doc.ui.click_through(field, [&] { doc.events = kiv_doc_emit(ctx, doc.tree.get(), doc.store); });
    doc.frames(20);
    // Texts are compared whole, so the row's own label "Linear|Ease|Spring" can't be mistaken for
    // the option. The item is looked up after the 20 frames because its rectangle gives the click
    // position.
    const kiv_item* ease = devtools_kind_text(ctx, "Ease");
    ASSERT_NE(ease, nullptr);
    int32_t events = 0;
    doc.ui.click_point(ease->x + ease->w * 0.5f, ease->y + ease->h * 0.5f,
                       [&] { events += kiv_doc_emit(ctx, doc.tree.get(), doc.store); });
    // Indices count from zero in label order: Linear 0, Ease 1, Spring 2.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(events, 1);
}

TEST(DocDevtoolsKinds, ADisabledEnumRowLeavesTheDisabledStackAsItFoundIt) {
    doctest::emitted doc(R"({"type":"prop_enum","id":"e","text":"a|b","disabled":true})");
    // Both flags start true, so the expectations can pass only if the callback ran and overwrote
    // them.
    bool before = true, after = true;
    // The document is emitted by hand here so that the disabled state can be sampled directly
    // before and after the emit, within one frame.
    doc.ui.frames(2, [&] {
        before = kiv_is_disabled(doc.ctx()) != 0;
        doc.events = kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store);
        after = kiv_is_disabled(doc.ctx()) != 0;
    });
    EXPECT_FALSE(before);
    EXPECT_FALSE(after);
}

TEST(DocDevtoolsKinds, ColorRowsStartTransparentAndShareABlockWithoutIds) {
    doctest::emitted doc(
        R"({"type":"column","children":[{"type":"prop_color","text":"Fill"},{"type":"prop_color","text":"Stroke"}]})");
    doc.frames(3);
    EXPECT_EQ(doc.events, 0);
    EXPECT_EQ(doc.store->scratch_count, 1) << "two colour rows without ids share one colour";
    const kiv_color* color = (const kiv_color*)doc.store->scratch[0].block;
    // The colour is compared as a single integer, so zero covers the alpha along with the other
    // channels.
    EXPECT_EQ(*color, 0u) << "transparent black";
}

TEST(DocDevtoolsKinds, PipelineShowsTheLabelsPiecesAsEmptyStages) {
    doctest::emitted doc(R"({"type":"pipeline","id":"ci","text":"Build|Test|Deploy"})");
    doc.frames(3);
    EXPECT_EQ(doc.events, 0);
    kiv_ctx* ctx = doc.ctx();
    for (const char* stage : {"Build", "Test", "Deploy"}) EXPECT_NE(devtools_kind_text(ctx, stage), nullptr) << stage;
    int skipped = 0;
    // Each comparison adds 1 when an item's text is exactly the skipped glyph, so three stages
    // without jobs sum to 3.
    for (const kiv_item* it : kivtest::items(ctx)) skipped += kivtest::text_of(it) == "\xee\x81\xb3";
    EXPECT_EQ(skipped, 3) << "no jobs: every stage is skipped";
}

// Matches the whole text, not a part of it: looking for "0 ms" doesn't succeed on an item that
// reads "250 ms".
bool devtools_doc_shows(kiv_ctx* ctx, const std::string& text) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == text) return true;
    return false;
}

// One id carries two bindings of different types, an int for the method and a text for the URL.
// The method starts at 9, and the corrected 0 is written back to the host's variable.
TEST(DocDevtoolsKinds, RequestBarEditsTheBoundValues) {
    doctest::emitted doc(R"({"type":"request_bar","id":"req","placeholder":"URL"})");
    int32_t method = 9;
    char url[64] = "https://x.test";
    kiv_bind_int(doc.store, "req", &method);
    // The size passed is the array's full capacity, not the length of the text. That leaves room
    // for typing: 14 characters grow to 16 plus the terminator, well within 64.
    kiv_bind_text(doc.store, "req", url, sizeof url);
    doc.frames(3);
    EXPECT_EQ(method, 0) << "an index past OPTIONS reads GET";
    EXPECT_TRUE(devtools_doc_shows(doc.ctx(), "GET"));
    EXPECT_TRUE(devtools_doc_shows(doc.ctx(), "Send"));
    // The URL field's id is hashed inside the bar's scope, so "req" must be pushed for the lookup
    // and popped before the next frame.
    kiv_id_push(doc.ctx(), "req");
    const kiv_vec2 field = kivtest::centre_of(doc.ctx(), kiv_id_hash(doc.ctx(), "url"));
    kiv_id_pop(doc.ctx());
    doc.ui.move(field.x, field.y);
    doc.frame();
    doc.ui.press();
    doc.frame();
    doc.ui.release();
    doc.frame();
    // The field must have been focused by the click first. The text is expected at the end of the
    // URL, so the click at the field's centre has to leave the caret after the last character; a
    // much longer starting URL could place it inside.
    kiv_input_text(doc.ctx(), "/a");
    doc.frame();
    EXPECT_STREQ(url, "https://x.test/a");
    doc.ui.key(KIV_KEY_ENTER);
    doc.frame();
    EXPECT_EQ(doc.events, 0) << "edits and sends are not events";
    // Without a store the bar has a frame's buffer and still shows.
    doctest::emitted bare(R"({"type":"request_bar","id":"req"})", false);
    bare.frames(2);
    EXPECT_EQ(bare.events, 0);
}

TEST(DocDevtoolsKinds, ResponseStatusShowsNoResponse) {
    struct Case {
        const char* json;
        const char* time;
    };
    // Seconds are shown as milliseconds, 0.25 becoming "250 ms", and a node without the key counts
    // as 0.
    const Case cases[] = {{R"({"type":"response_status","seconds":0.25})", "250 ms"},
                          {R"({"type":"response_status"})", "0 ms"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        doctest::emitted doc(c.json);
        doc.frames(2);
        EXPECT_EQ(doc.events, 0);
        EXPECT_TRUE(devtools_doc_shows(doc.ctx(), "No response"));
        EXPECT_TRUE(devtools_doc_shows(doc.ctx(), c.time));
        EXPECT_TRUE(devtools_doc_shows(doc.ctx(), "0 bytes"));
    }
}

TEST(DocDevtoolsKinds, StackTraceShowsItsHeaderOverNoFrames) {
    doctest::emitted doc(R"({"type":"stack_trace","id":"crash","title":"TypeError","message":"x is undefined","lang":"js"})");
    doc.frames(2);
    EXPECT_EQ(doc.events, 0);
    EXPECT_TRUE(devtools_doc_shows(doc.ctx(), "TypeError"));
    EXPECT_TRUE(devtools_doc_shows(doc.ctx(), "x is undefined"));
    EXPECT_TRUE(devtools_doc_shows(doc.ctx(), "No frames"));
    // The root is found under the plain hash of the node's id, with no scope pushed.
    EXPECT_NE(kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "crash")), nullptr);
}

TEST(DocDevtoolsKinds, ApiExplorerShowsNoEndpoints) {
    doctest::emitted doc(R"({"type":"api_explorer","id":"api","height":240})");
    doc.frames(2);
    EXPECT_EQ(doc.events, 0);
    EXPECT_TRUE(devtools_doc_shows(doc.ctx(), "No endpoints"));
    const kiv_item* root = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "api"));
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->height.value, 240.0f);
}

} // namespace
