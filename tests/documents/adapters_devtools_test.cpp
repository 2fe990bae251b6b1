// The developer-tool kinds through kiv_doc_emit: the log view shows its empty log with
// a disabled clear button, laid out left to right; the hex view shows as many zero bytes
// as the text bound under its id holds, never more than its own block, and keeps its
// selection apart from the bytes; the trace view shows "No spans" over the window 0..1
// and resets a bound selection to -1; the waterfall, problems panel and test explorer
// show their empty states at the node's height (the waterfall, without an id, under
// "waterfall"), the problems toolbar gone with "no_toolbar"; the request bar edits the
// bound method and URL and reports nothing; the response status shows "No response"
// with the node's seconds and 0 bytes; the stack trace shows its title over "No frames".

#include "emitted.h"
#include "support/ui.h"
#include "widgets/devtools/kiv_devtools.h"
#include "widgets/salts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The frame record the hex view's body was given this frame.
const kiv_hex_view_draw* hex_draw(kiv_ctx* ctx, const char* id) {
    const kiv_item* body = kivtest::item_with_id(ctx, kiv_id_hash(ctx, id) ^ kiv_salt_hex_view_body);
    return body ? (const kiv_hex_view_draw*)body->draw_data : nullptr;
}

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
        std::vector<char> host(c.bound > 0 ? c.bound : 1, 'x');
        if (c.bound > 0) kiv_bind_text(doc.store, "dump", host.data(), c.bound);
        doc.frames(3);
        const kiv_hex_view_draw* d = hex_draw(doc.ctx(), "dump");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->length, c.shown);
        EXPECT_EQ(d->no_data, c.shown == 0 ? 1 : 0);
        for (uint64_t i = 0; i < d->row_count * (uint64_t)d->layout.bytes_per_row && i < c.shown; i++)
            ASSERT_EQ(d->bytes[i], 0) << "the host's text is not shown as bytes";
    }
}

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
        kiv_id_push(doc.ctx(), "events");
        const uint32_t clear = kiv_id_hash_str("\xee\x86\x8e", kiv_id_hash(doc.ctx(), "Clear log"));
        kiv_id_pop(doc.ctx());
        const kiv_item* button = kivtest::item_with_id(doc.ctx(), clear);
        ASSERT_NE(button, nullptr);
        EXPECT_LT(button->opacity, 0.99f);
    }
}

TEST(DocDevtoolsKinds, TraceViewShowsNoSpansAndDropsABoundSelection) {
    for (bool with_store : {true, false}) {
        SCOPED_TRACE(with_store ? "with a store" : "without a store");
        doctest::emitted doc(R"({"type":"trace_view","id":"trace","marker_count":2,"link_count":3,"height":160})",
                             with_store);
        int32_t selected = 3;
        if (with_store) kiv_bind_int(doc.store, "trace", &selected);
        doc.frames(3);
        EXPECT_EQ(doc.events, 0);
        if (with_store) {
            EXPECT_EQ(selected, -1);
        }
        const kiv_item* root = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "trace"));
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->height.value, 160.0f);
        ASSERT_EQ(root->draw, kiv_trace_view_draw);
        const auto* d = (const kiv_trace_draw*)root->draw_data;
        EXPECT_EQ(d->empty, 1);
        EXPECT_EQ(d->start, 0.0);
        EXPECT_EQ(d->end, 1.0);
        EXPECT_EQ(d->header_extra, 18.0f) << "two markers make the header taller though none are given";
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

bool devtools_doc_shows(kiv_ctx* ctx, const std::string& text) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == text) return true;
    return false;
}

TEST(DocDevtoolsKinds, RequestBarEditsTheBoundValues) {
    doctest::emitted doc(R"({"type":"request_bar","id":"req","placeholder":"URL"})");
    int32_t method = 9;
    char url[64] = "https://x.test";
    kiv_bind_int(doc.store, "req", &method);
    kiv_bind_text(doc.store, "req", url, sizeof url);
    doc.frames(3);
    EXPECT_EQ(method, 0) << "an index past OPTIONS reads GET";
    EXPECT_TRUE(devtools_doc_shows(doc.ctx(), "GET"));
    EXPECT_TRUE(devtools_doc_shows(doc.ctx(), "Send"));
    kiv_id_push(doc.ctx(), "req");
    const kiv_vec2 field = kivtest::centre_of(doc.ctx(), kiv_id_hash(doc.ctx(), "url"));
    kiv_id_pop(doc.ctx());
    doc.ui.move(field.x, field.y);
    doc.frame();
    doc.ui.press();
    doc.frame();
    doc.ui.release();
    doc.frame();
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
    EXPECT_NE(kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "crash")), nullptr);
}

} // namespace
