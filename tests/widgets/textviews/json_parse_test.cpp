// The strict JSON parser: every message at its offset, nesting and capacity limits,
// node links and spans, a differential fixture against Python's json module, and
// mutated documents under the sanitizers.

#include "support/paths.h"
#include "widgets/textviews/kiv_textviews.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs texts through the JSON parser and compares the verdict, message, error offset and nodes
// with what each table or test expects. The parse helper does this for whole documents and returns
// copies, so results outlive the parser and its node array. Two tests instead fill a parser by
// hand and call the string, number and value functions directly. The fixture loader feeds both the
// comparison with Python and the mutation test, which uses its documents as starting points and
// checks structural rules instead of known answers.
struct parse_result {
    bool ok;
    std::string message;
    int32_t offset;
    std::vector<kiv_json_node> nodes;
};

// Parses with room for `capacity` nodes, and checks that nothing was written past it.
parse_result parse(const std::string& text, int32_t capacity = 256) {
    // The one extra node is a guard behind the capacity handed to the parser. It also keeps the
    // array non-empty when capacity is 0.
    std::vector<kiv_json_node> nodes((size_t)capacity + 1);
    // A non-zero fill means a field the parser forgets to set does not pass for a plausible 0.
    memset((void*)nodes.data(), 0xA5, nodes.size() * sizeof(kiv_json_node));
    kiv_json_parser p;
    bool ok = kiv_json_parse_document(&p, text.data(), (int32_t)text.size(), nodes.data(), capacity);
    kiv_json_node untouched;
    memset((void*)&untouched, 0xA5, sizeof untouched);
    // Comparing raw bytes is sound here because both sides had the same fill over the whole
    // struct, padding included.
    EXPECT_EQ(memcmp(&nodes[(size_t)capacity], &untouched, sizeof untouched), 0) << "wrote past the capacity";
    // The checks in this helper are EXPECT, since ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_LE(p.node_count, capacity);
    // Drops the guard and the unused tail. After a failed parse, what remains is the nodes counted
    // before the error.
    nodes.resize((size_t)p.node_count);
    // A null message becomes an empty string, which expect_consistent takes as the sign of
    // success.
    return {ok, p.message ? p.message : "", p.error_offset, nodes};
}

// The text is a std::string so that a case can hold a NUL byte, given with an explicit length.
struct error_case {
    std::string text;
    const char* message;
    int32_t offset;
};

const error_case error_cases[] = {
    {"", "unexpected end", 0},
    {" \t\r\n", "unexpected end", 4},
    {"[", "unexpected end", 1},
    {"[1,", "unexpected end", 3},
    {"{\"a\":", "unexpected end", 5},
    {"[1,]", "unexpected character", 3},
    {"'a'", "unexpected character", 0},
    {"// comment\n1", "unexpected character", 0},
    {"tru", "unexpected character", 0},
    {"[nul]", "unexpected character", 1},
    {"True", "unexpected character", 0},
    {"+1", "unexpected character", 0},
    {"\f1", "unexpected character", 0},
    {"{\"a\" 1}", "expected ':'", 5},
    {"{\"a\"", "expected ':'", 4},
    {std::string("{\"a\"\x01:1}"), "expected ':'", 4},
    {"{\"a\":1 \"b\":2}", "expected ',' or '}'", 7},
    {"{\"a\":1", "expected ',' or '}'", 6},
    {"{\"a\":1 ", "expected ',' or '}'", 7},
    {"{\"a\":1]", "expected ',' or '}'", 6},
    {"[1 2]", "expected ',' or ']'", 3},
    {"[1", "expected ',' or ']'", 2},
    {"[1\v]", "expected ',' or ']'", 2},
    {"{,}", "expected a string", 1},
    {"{\"a\":1,}", "expected a string", 7},
    {"{1:2}", "expected a string", 1},
    {"{", "expected a string", 1},
    {"\"a\tb\"", "control character in string", 2},
    {std::string("\"a\0b\"", 5), "control character in string", 2},
    {"\"ab\\", "incomplete string escape", 4},
    {"\"\\x\"", "invalid string escape", 2},
    {"\"\\U0041\"", "invalid string escape", 2},
    {"\"\\u12G4\"", "expected four hexadecimal digits in Unicode escape", 5},
    {"\"\\u123\"", "expected four hexadecimal digits in Unicode escape", 6},
    {"\"\\u12", "expected four hexadecimal digits in Unicode escape", 5},
    {"\"abc", "unterminated string", 4},
    {"\"ab\\\"", "unterminated string", 5},
    {"-", "expected an integer digit", 1},
    {"-a", "expected an integer digit", 1},
    {"[-]", "expected an integer digit", 2},
    {"01", "leading zero in number", 1},
    {"-00", "leading zero in number", 2},
    {"1.", "expected a fractional digit", 2},
    {"1.e5", "expected a fractional digit", 2},
    {"1e", "expected an exponent digit", 2},
    {"1e+", "expected an exponent digit", 3},
    {"1E-x", "expected an exponent digit", 3},
    {"truex", "unexpected text after the value", 4},
    {"1 2", "unexpected text after the value", 2},
    {"{} x", "unexpected text after the value", 3},
    {"\"a\"\"b\"", "unexpected text after the value", 3},
    {"0x10", "unexpected text after the value", 1},
};

TEST(JsonParse, EveryMessageAtItsOffset) {
    for (const error_case& c : error_cases) {
        parse_result r = parse(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
        EXPECT_EQ(r.offset, c.offset) << c.text;
    }
}

TEST(JsonParse, ValidDocuments) {
    struct valid_case {
        const char* text;
        // Counts values, containers included; keys get no node. [true,false,null] is the array
        // plus three literals, so 4.
        int32_t nodes;
        uint8_t kind;
    };
    const valid_case cases[] = {
        {"0", 1, KIV_JSON_NUMBER},
        {"-0.5e+3", 1, KIV_JSON_NUMBER},
        {"1E-0", 1, KIV_JSON_NUMBER},
        {" \"\\u00e9\\n\\/\" ", 1, KIV_JSON_STRING},
        {"true", 1, KIV_JSON_BOOL},
        {"false", 1, KIV_JSON_BOOL},
        {"null", 1, KIV_JSON_NULL},
        {"[]", 1, KIV_JSON_ARRAY},
        {"{ }", 1, KIV_JSON_OBJECT},
        {"[true,false,null]", 4, KIV_JSON_ARRAY},
        {"{\"a\":1,\"a\":2}", 3, KIV_JSON_OBJECT}, // duplicate keys: a node each
        {"\"\x7f\xff\xc3\"", 1, KIV_JSON_STRING},   // bytes are not checked as UTF-8
    };
    for (const valid_case& c : cases) {
        parse_result r = parse(c.text);
        EXPECT_TRUE(r.ok) << c.text << ": " << r.message;
        // Stops the test on a wrong count, because the next check reads node 0.
        ASSERT_EQ((int32_t)r.nodes.size(), c.nodes) << c.text;
        EXPECT_EQ(r.nodes[0].kind, c.kind) << c.text;
    }
}

// nested_arrays(2) is [[]]. Each level is one node and one opening byte, so node i starts at
// offset i.
std::string nested_arrays(int levels) { return std::string((size_t)levels, '[') + std::string((size_t)levels, ']'); }

TEST(JsonParse, SixtyFiveLevelsParseAndOneMoreIsTooDeep) {
    parse_result deepest = parse(nested_arrays(65));
    ASSERT_TRUE(deepest.ok) << deepest.message;
    ASSERT_EQ(deepest.nodes.size(), 65u);
    // The outermost value has depth 0, so the 65th level has depth 64, the deepest allowed.
    EXPECT_EQ(deepest.nodes[64].depth, 64);
    EXPECT_EQ(deepest.nodes[64].parent, 63);

    parse_result deeper = parse(nested_arrays(66));
    EXPECT_FALSE(deeper.ok);
    EXPECT_EQ(deeper.message, "nested too deeply");
    // The 66th bracket, at offset 65, is the first that would have depth 65.
    EXPECT_EQ(deeper.offset, 65);

    // Each piece is 6 bytes, 390 in total. The 65 objects take depths 0 to 64, so the number would
    // be at 65: the limit holds for plain values as well as containers. The error is at 389, the
    // space after the last colon, because depth is checked before white space is skipped.
    std::string objects;
    for (int i = 0; i < 65; i++) objects += "{\"k\": ";
    parse_result deep_objects = parse(objects + "1" + std::string(65, '}'));
    EXPECT_FALSE(deep_objects.ok);
    EXPECT_EQ(deep_objects.message, "nested too deeply");
    EXPECT_EQ(deep_objects.offset, (int32_t)objects.size() - 1) << "at the position, before the white space";
}

TEST(JsonParse, CapacityNHoldsNValues) {
    const std::string text = "[1, [2, 3], {\"a\": null}]"; // 7 values
    parse_result fits = parse(text, 7);
    EXPECT_TRUE(fits.ok) << fits.message;
    EXPECT_EQ(fits.nodes.size(), 7u);

    // Six nodes hold the outer array, 1, the inner array, 2, 3 and the object. The null is the
    // seventh value and fails where it starts.
    parse_result over = parse(text, 6);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.message, "too large");
    EXPECT_EQ(over.offset, 18); // the null

    parse_result one = parse("[1]", 1);
    EXPECT_EQ(one.message, "too large");
    EXPECT_EQ(one.offset, 1);
    // Unlike the depth error, this one comes after white space is skipped, so it points at the 7
    // and not at 0.
    parse_result none = parse(" 7", 0);
    EXPECT_EQ(none.message, "too large");
    EXPECT_EQ(none.offset, 1);
}

TEST(JsonParse, NodeLinksAndSpans) {
    const std::string text = "{\"a\": [1, \"x\", {\"b\": null}], \"c d\": true}";
    parse_result r = parse(text);
    ASSERT_TRUE(r.ok) << r.message;
    // Links are indices into the node array, which is in pre-order, and -1 means no link. Node 1
    // has next_sibling 6 because nodes 2 to 5 are its own subtree; child_count covers direct
    // children, here 3.
    struct expected_node {
        uint8_t kind;
        const char* key; // null: no key
        const char* value;
        int32_t parent, first_child, next_sibling, child_count, depth;
    };
    const expected_node expected[] = {
        {KIV_JSON_OBJECT, nullptr, "{\"a\": [1, \"x\", {\"b\": null}], \"c d\": true}", -1, 1, -1, 2, 0},
        {KIV_JSON_ARRAY, "a", "[1, \"x\", {\"b\": null}]", 0, 2, 6, 3, 1},
        {KIV_JSON_NUMBER, nullptr, "1", 1, -1, 3, 0, 2},
        {KIV_JSON_STRING, nullptr, "\"x\"", 1, -1, 4, 0, 2},
        {KIV_JSON_OBJECT, nullptr, "{\"b\": null}", 1, 5, -1, 1, 2},
        {KIV_JSON_NULL, "b", "null", 4, -1, -1, 0, 3},
        {KIV_JSON_BOOL, "c d", "true", 0, -1, -1, 0, 1},
    };
    ASSERT_EQ(r.nodes.size(), std::size(expected));
    for (size_t i = 0; i < r.nodes.size(); i++) {
        const kiv_json_node& n = r.nodes[i];
        const expected_node& e = expected[i];
        EXPECT_EQ(n.kind, e.kind) << "node " << i;
        if (e.key) {
            // A key's span leaves out the quotes, while the value span of a string keeps them, as
            // node 3 shows.
            EXPECT_EQ(text.substr((size_t)n.key_start, (size_t)n.key_length), e.key) << "node " << i;
        } else {
            EXPECT_EQ(n.key_start, 0) << "node " << i;
            // The length tells a missing key from an empty one: -1 is no key, 0 would be the key
            // "".
            EXPECT_EQ(n.key_length, -1) << "node " << i;
        }
        EXPECT_EQ(text.substr((size_t)n.value_start, (size_t)n.value_length), e.value) << "node " << i;
        EXPECT_EQ(n.parent, e.parent) << "node " << i;
        EXPECT_EQ(n.first_child, e.first_child) << "node " << i;
        EXPECT_EQ(n.next_sibling, e.next_sibling) << "node " << i;
        EXPECT_EQ(n.child_count, e.child_count) << "node " << i;
        EXPECT_EQ(n.depth, e.depth) << "node " << i;
    }
}

TEST(JsonParse, PiecesParseAtThePosition) {
    const char text[] = "\"k\\\"ey\" -12.5e3 ]";
    // Zeroed by hand because kiv_json_parse_document, which otherwise sets the parser up, is not
    // called here.
    kiv_json_parser p = {};
    p.text = text;
    p.size = (int32_t)strlen(text);
    int32_t start = -1, length = -1;
    ASSERT_TRUE(kiv_json_parse_string(&p, &start, &length));
    EXPECT_EQ(start, 1);
    // The span is the raw text between the quotes, so the escaped quote counts as two bytes: k,
    // backslash, quote, e, y.
    EXPECT_EQ(length, 5);
    EXPECT_EQ(p.position, 7);
    EXPECT_FALSE(kiv_json_parse_number(&p)) << "a number does not skip white space";
    EXPECT_EQ(std::string(p.message), "expected an integer digit");
    // A recorded error stays in the parser, so it is cleared before the retry from offset 8, the
    // minus sign.
    p.message = nullptr;
    p.position = 8;
    ASSERT_TRUE(kiv_json_parse_number(&p));
    EXPECT_EQ(p.position, 15);

    // A value skips white space first and stops right after itself.
    kiv_json_node nodes[2];
    p = {};
    p.text = "  [ ] ,";
    p.size = 7;
    p.nodes = nodes;
    p.node_capacity = 2;
    // The array lands in nodes[0]. It opens at 2 and closes at 4, so its length is 3 and the
    // position stops at 5, leaving the comma unread.
    EXPECT_EQ(kiv_json_parse_value(&p, -1, 0, 0, -1), 0);
    EXPECT_EQ(p.position, 5);
    EXPECT_EQ(nodes[0].value_start, 2);
    EXPECT_EQ(nodes[0].value_length, 3);
}

TEST(JsonParse, FirstErrorWins) {
    kiv_json_parser p = {};
    p.text = "\"unterminated";
    p.size = 13;
    // Both output pointers may be null when the caller does not need the span.
    EXPECT_FALSE(kiv_json_parse_string(&p, nullptr, nullptr));
    // On its own this call would report a missing digit; the message and offset checked below must
    // still be those of the string.
    EXPECT_FALSE(kiv_json_parse_number(&p));
    EXPECT_EQ(std::string(p.message), "unterminated string");
    EXPECT_EQ(p.error_offset, 13);
}

// ---- Differential against Python's json module ---------------------------------------------

std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        // Decodes just the \xHH form. Other backslashes pass through, so JSON escapes such as \n
        // reach the parser as two characters. Output is not scanned again: \x5cx41 yields a
        // backslash followed by x41.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            out += (char)std::stoi(s.substr(i + 2, 2), nullptr, 16);
            // Together with the loop's own step this passes the four bytes of the escape.
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Writes the tree as one line in node order. {"a":[1,2],"b":null} gives o2.a2.n.n.z; the child
// counts are what make the nesting recoverable from a flat list.
std::string shape_of(const std::vector<kiv_json_node>& nodes) {
    std::string s;
    for (const kiv_json_node& n : nodes) {
        if (!s.empty()) s += '.';
        switch (n.kind) {
        case KIV_JSON_NULL: s += 'z'; break;
        case KIV_JSON_BOOL: s += 'b'; break;
        case KIV_JSON_NUMBER: s += 'n'; break;
        case KIV_JSON_STRING: s += 's'; break;
        case KIV_JSON_ARRAY: s += "a" + std::to_string(n.child_count); break;
        default: s += "o" + std::to_string(n.child_count); break;
        }
    }
    return s;
}

struct fixture_doc {
    bool ok;
    std::string shape;
    std::string text;
};

std::vector<fixture_doc> load_fixture() {
    std::ifstream in(kivtest::source_path(KIV_TEST_TEXT_FIXTURES "/json_differential.txt"));
    std::vector<fixture_doc> docs;
    std::string line;
    while (std::getline(in, line)) {
        // A line is a verdict word, a space, the shape, a tab and the escaped document. Both
        // searches take the first match, so later spaces and tabs belong to the document.
        size_t space = line.find(' '), tab = line.find('\t');
        // Skips lines without both separators. A file that cannot be opened gives an empty list,
        // which the callers must check for.
        if (space == std::string::npos || tab == std::string::npos) continue;
        docs.push_back({line.compare(0, space, "ok") == 0, line.substr(space + 1, tab - space - 1),
                        unescape(line.substr(tab + 1))});
    }
    return docs;
}

TEST(JsonParse, AgreesWithPythonOnTheFixture) {
    std::vector<fixture_doc> docs = load_fixture();
    // Without this floor, a missing or cut-off fixture would let the loop below pass having
    // compared little or nothing.
    ASSERT_GT(docs.size(), 1000u) << "fixture missing: run make_json_differential.py";
    for (const fixture_doc& d : docs) {
        // Room for 4096 nodes keeps the capacity limit, which Python does not have, from deciding
        // the verdict for documents up to that size.
        parse_result r = parse(d.text, 4096);
        ASSERT_EQ(r.ok, d.ok) << "document: " << d.text << "\nmessage: " << r.message << " at " << r.offset;
        if (d.ok) {
            EXPECT_EQ(shape_of(r.nodes), d.shape) << d.text;
        }
    }
}

// ---- Mutated documents under the sanitizers -----------------------------------------------

// What any result must satisfy: an error has a message and an offset inside the text;
// a document's nodes form a pre-order tree of spans inside the text.
void expect_consistent(const std::string& text, const parse_result& r) {
    const int32_t size = (int32_t)text.size();
    if (!r.ok) {
        ASSERT_FALSE(r.message.empty());
        ASSERT_GE(r.offset, 0);
        // The offset may equal the size, since an unexpected end is reported just past the last
        // byte.
        ASSERT_LE(r.offset, size);
        return;
    }
    ASSERT_TRUE(r.message.empty());
    ASSERT_FALSE(r.nodes.empty());
    for (size_t i = 0; i < r.nodes.size(); i++) {
        const kiv_json_node& n = r.nodes[i];
        ASSERT_GE(n.value_start, 0);
        ASSERT_LE(n.value_start + n.value_length, size);
        ASSERT_GT(n.value_length, 0);
        if (i == 0) {
            ASSERT_EQ(n.parent, -1);
            continue;
        }
        ASSERT_GE(n.parent, 0);
        // A parent comes before its children in pre-order. This also keeps the lookup on the next
        // line within the array.
        ASSERT_LT(n.parent, (int32_t)i);
        const kiv_json_node& parent = r.nodes[(size_t)n.parent];
        ASSERT_EQ(n.depth, parent.depth + 1);
        ASSERT_GE(n.value_start, parent.value_start);
        ASSERT_LE(n.value_start + n.value_length, parent.value_start + parent.value_length);
        // A node has a key exactly when its parent is an object; an empty key, of length 0, counts
        // as one.
        ASSERT_EQ(n.key_length >= 0, parent.kind == KIV_JSON_OBJECT);
        int32_t children = 0;
        // Follows the sibling chain from the first child to -1. The parent check catches a link
        // that strays into another subtree, and the total must match the stored count.
        for (int32_t c = n.first_child; c >= 0; c = r.nodes[(size_t)c].next_sibling) {
            ASSERT_EQ(r.nodes[(size_t)c].parent, (int32_t)i);
            children++;
        }
        ASSERT_EQ(children, n.child_count);
    }
}

TEST(JsonParseFuzz, MutatedDocumentsNeverBreakTheParser) {
    std::vector<fixture_doc> docs = load_fixture();
    ASSERT_FALSE(docs.empty());
    // The fixed seed repeats the same sequence of random numbers on each run, so a failing trial
    // can be reproduced.
    std::mt19937 rng(135);
    const char interesting[] = ",:[]{}\"\\ \t\n0123456789.eE+-tfnu\x01\x7f\x80\xff";
    for (int trial = 0; trial < 20000; trial++) {
        std::string text = docs[rng() % docs.size()].text;
        for (unsigned m = 1 + rng() % 3; m > 0; m--) {
            // The position may be one past the last byte, which allows insertion at the end; the
            // erase below has to exclude it.
            size_t where = text.empty() ? 0 : rng() % (text.size() + 1);
            switch (rng() % 4) {
            case 0:
                if (where < text.size()) text.erase(where, 1);
                break;
            // The subtraction leaves out the literal's terminating NUL.
            case 1: text.insert(where, 1, interesting[rng() % (sizeof interesting - 1)]); break;
            case 2: text.resize(where); break;
            // Copies up to 7 bytes from a random place. substr returns a separate string, so
            // inserting it into its own source is fine.
            default: text.insert(where, text.substr(rng() % (text.size() + 1), rng() % 8)); break;
            }
        }
        // Capacities from 0 to 39 make many documents run out of nodes partway, which exercises
        // the guard node in parse.
        const int32_t capacity = (int32_t)(rng() % 40);
        parse_result r = parse(text, capacity);
        // Acceptance is not predicted: a mutated text may still be valid, so either outcome passes
        // if the result is consistent.
        expect_consistent(text, r);
    }
}

} // namespace
