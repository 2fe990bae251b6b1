// The JSON view: error rows with line and column, the first expansion by depth, the
// rows' texts, selection by click with its path and decoded value, and node capacity.
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

#include <functional>
#include <string>

using kivtest::Ui;
using kivtest::children;
using kivtest::item_with_id;
using kivtest::text_of;

namespace {

// A node's row id: its index's four bytes, least significant first, hashed from the view's id.
uint32_t row_id(uint32_t view, int32_t n) {
    const uint8_t bytes[4] = {(uint8_t)n, (uint8_t)(n >> 8), (uint8_t)(n >> 16), (uint8_t)(n >> 24)};
    return kiv_id_hash_bytes(bytes, 4, view);
}

struct JsonHost {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::string text;
    kiv_json_view_options o{};
    int valid = -1;
    explicit JsonHost(std::string t, kiv_json_view_options options = {}) : text(std::move(t)), o(options) {
        kiv_ctx_set_display(ctx, 700, 2000, 1.0f);
        ui.frames(3, body());
    }
    std::function<void()> body() {
        return [this] { valid = kiv_json_view(ctx, "json", text.c_str(), &o); };
    }
    uint32_t id() { return kiv_id_hash(ctx, "json"); }
    // The texts of a node's row, in order; empty when the row is not built.
    std::string row(int32_t n) {
        const kiv_item* it = item_with_id(ctx, row_id(id(), n));
        std::string out;
        if (!it) return out;
        for (const kiv_item* c : children(ctx, it)) out += text_of(c);
        return out;
    }
    void click(int32_t n) { ui.click_through(row_id(id(), n), body()); }
    // Every text of the frame, in push order, one line each.
    std::string all_text() {
        std::string out;
        for (const kiv_item* it : kivtest::items(ctx))
            if (!text_of(it).empty()) out += text_of(it) + "|";
        return out;
    }
    std::string path() {
        const char* p = kiv_json_view_selected_path(ctx, "json");
        return p ? p : "(null)";
    }
    std::string value() {
        const char* v = kiv_json_view_selected_value(ctx, "json");
        return v ? v : "(null)";
    }
};

TEST(JsonView, InvalidTextsShowOneErrorRowWithLineAndColumn) {
    kiv_json_view_options one{};
    one.max_nodes = 1;
    struct Case {
        const char* text;
        kiv_json_view_options o;
        const char* message;
    } cases[] = {
        {"", {}, "Invalid JSON: unexpected end (line 1, column 1)"},
        {"  \n ", {}, "Invalid JSON: unexpected end (line 2, column 2)"},
        {"[1,\n 2,\n    x]", {}, "Invalid JSON: unexpected character (line 3, column 5)"},
        {"[1]", one, "Invalid JSON: too large (line 1, column 2)"},
        {"{\"a\": 1,}", {}, "Invalid JSON: expected a string (line 1, column 9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonHost v(c.text, c.o);
        EXPECT_EQ(v.valid, 0);
        EXPECT_NE(v.all_text().find(c.message), std::string::npos) << v.all_text();
        EXPECT_EQ(v.path(), "(null)");
        EXPECT_EQ(v.value(), "(null)");
    }
    JsonHost none("");
    none.text.clear();
    none.ui.frame([&] { none.valid = kiv_json_view(none.ctx, "json", nullptr, nullptr); });
    EXPECT_EQ(none.valid, 0);
}

TEST(JsonView, FirstExpansionOpensContainersShallowerThanTheDepth) {
    // Nodes: 0 {, 1 a {, 2 b {, 3 c, 4 d [, 5 1, 6 2
    const char* doc = "{\"a\": {\"b\": {\"c\": 1}}, \"d\": [1, 2]}";
    struct Case {
        int32_t depth;
        const char* rows[7];
    } cases[] = {
        {0, {"{", "\"a\": {", "\"b\": { 1 key }", "", "\"d\": [", "1,", "2"}},
        {1, {"{", "\"a\": { 1 key },", "", "", "\"d\": [ 2 items ]", "", ""}},
        {2, {"{", "\"a\": {", "\"b\": { 1 key }", "", "\"d\": [", "1,", "2"}},
        {3, {"{", "\"a\": {", "\"b\": {", "\"c\": 1", "\"d\": [", "1,", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        kiv_json_view_options o{};
        o.expand_depth = c.depth;
        JsonHost v(doc, o);
        EXPECT_EQ(v.valid, 1);
        for (int32_t n = 0; n < 7; n++) EXPECT_EQ(v.row(n), c.rows[n]) << n;
    }
    // Closing rows carry a comma unless the container is its parent's last value.
    JsonHost v(doc);
    EXPECT_NE(v.all_text().find("}|},|\"d\""), std::string::npos) << v.all_text();
    EXPECT_NE(v.all_text().find("2|]|}|"), std::string::npos) << v.all_text();
    JsonHost one("[[1], {}]");
    EXPECT_EQ(one.row(1), "[");
    EXPECT_EQ(one.row(3), "{");
}

TEST(JsonView, ClickFoldsAndSelectsAndLaterTextsKeepTheFolds) {
    kiv_json_view_options o{};
    o.expand_depth = 1;
    JsonHost v("[{\"k\": 1}, 7]", o);
    EXPECT_EQ(v.row(1), "{ 1 key },");
    v.click(1);
    EXPECT_EQ(v.row(1), "{");
    EXPECT_EQ(v.row(2), "\"k\": 1");
    EXPECT_EQ(v.path(), "[0]");
    EXPECT_EQ(v.value(), "{\"k\": 1}");
    v.click(1);
    EXPECT_EQ(v.row(1), "{ 1 key },");
    EXPECT_EQ(v.path(), "[0]");
    // The first expansion ran once: a new text keeps the open and closed bits by index.
    v.text = "[{\"k\": 2, \"j\": 3}, {\"x\": {}}]";
    v.ui.frames(2, v.body());
    EXPECT_EQ(v.row(1), "{ 2 keys },");
    EXPECT_EQ(v.row(4), "{");
    // An invalid text clears the selection; the folds stay.
    v.text = "[";
    v.ui.frames(2, v.body());
    EXPECT_EQ(v.path(), "(null)");
    v.text = "[{\"k\": 1}, 7]";
    v.ui.frames(2, v.body());
    EXPECT_EQ(v.row(1), "{ 1 key },");
    EXPECT_EQ(v.path(), "(null)");
}

TEST(JsonView, SelectedPathsAndDecodedValues) {
    const std::string doc =
        "{\"users\": [{\"name\": \"Ann\", \"a b\": true}], \"$x_1\": \"caf\\u00e9\", \"1a\": \"\\ud83d\\ude00!\","
        " \"\": \"\\\"q\\\\\\/\\b\\f\\n\\r\\t\", \"lone\": \"\\ud800x\", \"n\": -1.5e3, \"z\": null}";
    // Nodes: 0 {, 1 users [, 2 {, 3 name, 4 a b, 5 $x_1, 6 1a, 7 "", 8 lone, 9 n, 10 z
    struct Case {
        int32_t node;
        const char* path;
        std::string value;
    } cases[] = {
        {3, "users[0].name", "Ann"},
        {4, "users[0][\"a b\"]", "true"},
        {5, "$x_1", "caf\xC3\xA9"},
        {6, "[\"1a\"]", "\xF0\x9F\x98\x80!"},
        {7, "[\"\"]", "\"q\\/\b\f\n\r\t"},
        {8, "lone", "\xED\xA0\x80x"},
        {9, "n", "-1.5e3"},
        {10, "z", "null"},
        // Containers last: a click on one also closes it.
        {1, "users", "[{\"name\": \"Ann\", \"a b\": true}]"},
        {0, "", doc},
    };
    kiv_json_view_options o{};
    o.expand_depth = 5;
    JsonHost v(doc, o);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        v.click(c.node);
        EXPECT_EQ(v.path(), c.path);
        EXPECT_EQ(v.value(), c.value);
    }
    JsonHost zero("[\"a\\u0000b\", 2, 3]");
    zero.click(1);
    EXPECT_EQ(zero.value(), "a");
    zero.click(3);
    EXPECT_EQ(zero.path(), "[2]");
}

TEST(JsonView, LongKeysAndStringsAreStoredWhole) {
    std::string key(5000, 'k');
    key[4000] = ' ';
    std::string body;
    for (int i = 0; i < 3000; i++) body += "\\u00e9";
    const std::string doc = "{\"" + key + "\": \"" + body + "\"}";
    JsonHost v(doc);
    v.click(1);
    EXPECT_EQ(v.path(), "[\"" + key + "\"]");
    std::string decoded;
    for (int i = 0; i < 3000; i++) decoded += "\xC3\xA9";
    EXPECT_EQ(v.value(), decoded);
}

TEST(JsonView, NodeCapacityFollowsMaxNodesAndTheText) {
    struct Case {
        int32_t max_nodes;
        const char* text;
        int valid;
    } cases[] = {
        {1, "[1]", 0}, {1, "7", 1}, {2, "[1]", 1}, {2000000000, "[1, [2, {\"a\": 3}]]", 1}, {0, "[1, 2]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        kiv_json_view_options o{};
        o.max_nodes = c.max_nodes;
        JsonHost v(c.text, o);
        EXPECT_EQ(v.valid, c.valid);
    }
    std::string big = "[";
    for (int i = 0; i < 5000; i++) big += i ? ",0" : "0";
    big += "]";
    EXPECT_EQ(JsonHost(big).valid, 0);
    kiv_json_view_options more{};
    more.max_nodes = 5001;
    EXPECT_EQ(JsonHost(big, more).valid, 1);
}

} // namespace

// A long array in a short view builds only the rows around the scroll window; the
// skipped rows still take their height, so what is built lands where it is clicked.
TEST(JsonView, RowsOutsideTheScrollWindowAreCountedNotBuilt) {
    std::string doc = "[";
    for (int i = 0; i < 2000; i++) doc += (i ? ", " : "") + std::to_string(i);
    doc += "]";
    kiv_json_view_options o{};
    o.max_height = 300.0f;
    JsonHost v(doc, o);
    const uint32_t scroll_id = v.id() ^ kiv_salt_json_view_scroll;
    const kiv_scroll_state* scroll = kiv_kit_state_find<kiv_scroll_state>(v.ctx, scroll_id);
    ASSERT_NE(scroll, nullptr);
    EXPECT_FLOAT_EQ(scroll->content_h, 2002 * 24.0f + 16.0f); // 2000 values, "[" and "]"
    EXPECT_EQ(v.row(1), "0,");
    EXPECT_EQ(v.row(1500), "");

    const kiv_vec2 at = kivtest::centre_of(v.ctx, row_id(v.id(), 3));
    v.ui.move(at.x, at.y);
    for (int i = 0; i < 40; i++) {
        kiv_input_wheel(v.ctx, 0.0f, -10.0f);
        v.ui.frame(v.body());
    }
    v.ui.frames(30, v.body());
    const int32_t first = (int32_t)((scroll->offset_y - 8.0f) / 24.0f); // the row at the top
    ASSERT_GT(first, 100);
    EXPECT_FLOAT_EQ(scroll->content_h, 2002 * 24.0f + 16.0f);
    EXPECT_EQ(v.row(1), "");
    for (int32_t n = first; n < first + 10; n++) EXPECT_EQ(v.row(n), std::to_string(n - 1) + ",") << n;
    v.click(first + 4);
    EXPECT_EQ(v.path(), "[" + std::to_string(first + 3) + "]"); // node n holds n - 1

    // The end of the array: the last value and the closing row.
    for (int i = 0; i < 400; i++) {
        kiv_input_wheel(v.ctx, 0.0f, -10.0f);
        v.ui.frame(v.body());
    }
    v.ui.frames(30, v.body());
    EXPECT_EQ(v.row(2000), "1999");
    EXPECT_NE(v.all_text().find("1999|]|"), std::string::npos) << v.all_text();
}

// A large document is parsed once and kept compact: the context holds at most 16 bytes
// a text byte for it (an array of one-digit numbers, the most values a byte), scrolling
// builds only the rows in view, and a change the caller makes in place, the length the
// same, is still seen.
TEST(JsonView, ALargeTextIsKeptCompactAndChangesInPlaceAreSeen) {
    auto doc_of = [](int32_t values) {
        std::string doc = "[";
        for (int32_t i = 0; i < values; i++) doc += i ? ",0" : "0";
        return doc + "]";
    };
    kiv_json_view_options o{};
    o.max_nodes = 2000000000;
    o.max_height = 400.0f;
    JsonHost small(doc_of(16), o);
    const int64_t base = small.ui.h.alloc.bytes;
    JsonHost large(doc_of(400000), o);
    large.ui.h.alloc.peak_bytes = large.ui.h.alloc.bytes;
    large.text[2 * 200000 + 1] = '7'; // value 200000, node 200001
    large.ui.frames(2, large.body());
    const double per_byte = (double)(large.ui.h.alloc.bytes - base) / (double)large.text.size();
    const double peak_per_byte = (double)(large.ui.h.alloc.peak_bytes - base) / (double)large.text.size();
    EXPECT_LE(per_byte, 16.0);
    EXPECT_LE(peak_per_byte, 16.0) << "while the changed text was parsed again";

    const kiv_vec2 at = kivtest::centre_of(large.ctx, row_id(large.id(), 3));
    large.ui.move(at.x, at.y);
    const kiv_scroll_state* scroll =
        kiv_kit_state_find<kiv_scroll_state>(large.ctx, large.id() ^ kiv_salt_json_view_scroll);
    ASSERT_NE(scroll, nullptr);
    // Wheel steps down to the changed value, 24 px a row: long ones, then single notches.
    const float goal = 200001.0f * 24.0f - 100.0f;
    while (scroll->target_y < goal) {
        kiv_input_wheel(large.ctx, 0.0f, scroll->target_y < goal - 20000.0f ? -400.0f : -1.0f);
        large.ui.frame(large.body());
    }
    large.ui.frames(30, large.body());
    EXPECT_EQ(large.row(200001), "7,");
    EXPECT_LT(kivtest::items(large.ctx).size(), 400u) << "rows in a 400-px view and their parts";
    large.text[2 * 200000 + 1] = '5';
    large.ui.frame(large.body());
    EXPECT_EQ(large.row(200001), "5,");
}
