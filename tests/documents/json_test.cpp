// The layout documents' JSON reader: values, errors with their offsets, depth,
// numbers, strings and escapes.

#include "documents/internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct parsed {
    kiv_doc_json_value* value;
    std::string message;
    int32_t depth_after;
    int64_t cursor; // offset of the cursor after the parse
};

parsed parse_bytes(const char* text, size_t length, uint64_t buffer_size = 256) {
    char buffer[256];
    memset(buffer, 0x55, sizeof buffer);
    buffer[0] = '\0';
    kiv_doc_json_reader r = {text, text + length, text, buffer, buffer_size, 0, 0};
    kiv_doc_json_value* v = kiv_doc_json_parse(&r);
    return {v, buffer_size ? std::string(buffer) : std::string(), r.depth, r.cursor - text};
}

parsed parse(const std::string& text) { return parse_bytes(text.data(), text.size()); }

struct holder {
    kiv_doc_json_value* v;
    explicit holder(kiv_doc_json_value* value) : v(value) {}
    ~holder() { kiv_doc_json_free(v); }
};

std::string failure(const char* message, int offset) {
    return std::string(message) + "（偏移 " + std::to_string(offset) + "）";
}

struct error_case {
    const char* text;
    const char* message;
    int offset;
};

// One case for each message the reader writes, with the byte offset of the fault.
const error_case error_cases[] = {
    {"", "意外结束", 0},
    {"  // comment", "意外结束", 12},
    {"[1,", "意外结束", 3},
    {"/* never closed", "注释未闭合", 0},
    {"{1:2}", "期望字符串", 1},
    {"{,}", "期望字符串", 1},
    {"{\"a\":1,}", "期望字符串", 7},
    {"\"abc", "字符串未闭合", 4},
    {"\"ab\\\"", "字符串未闭合", 5},
    {"[1 2]", "数组里期望 ',' 或 ']'", 3},
    {"[1", "数组里期望 ',' 或 ']'", 2},
    {"{\"a\" 1}", "期望 ': '", 5},
    {"{\"a\"", "期望 ': '", 4},
    {"{\"a\":1 \"b\":2}", "对象里期望 ',' 或 '}'", 7},
    {"{\"a\":1", "对象里期望 ',' 或 '}'", 6},
    {"[1,]", "非法字符", 3},
    {"}", "非法字符", 0},
    {"-", "非法字符", 0},
    {"\f", "非法字符", 0},
    {"tru", "非法字面量", 0},
    {"nan", "非法字面量", 0},
    {"True", "非法字符", 0},
    {"[nul]", "非法字面量", 1},
    {"falsy", "非法字面量", 0},
};

TEST(DocJson, ErrorsCarryTheirMessageAndOffset) {
    for (const error_case& c : error_cases) {
        parsed p = parse(c.text);
        EXPECT_EQ(p.value, nullptr) << c.text;
        EXPECT_EQ(p.message, failure(c.message, c.offset)) << c.text;
        EXPECT_EQ(p.depth_after, 0) << c.text;
    }
}

TEST(DocJson, PartCasesOfWhitespaceAndComments) {
    // Two spaces and a seven-byte line comment.
    parsed p = parse("  // note");
    EXPECT_EQ(p.message, failure("意外结束", 9));
    holder a(parse("/*/ still a comment */ 1").value);
    ASSERT_NE(a.v, nullptr);
    EXPECT_EQ(a.v->number, 1);
    holder b(parse("/**/2").value);
    ASSERT_NE(b.v, nullptr);
    EXPECT_EQ(b.v->number, 2);
    holder c(parse("// line\n\r\t 3").value);
    ASSERT_NE(c.v, nullptr);
    EXPECT_EQ(c.v->number, 3);
    // A single slash at the last byte is no comment, and no number either.
    EXPECT_EQ(parse("/").message, failure("非法字符", 0));
}

TEST(DocJson, ScalarsAndLiterals) {
    holder t(parse("true").value), f(parse(" false").value), n(parse("null").value);
    ASSERT_TRUE(t.v && f.v && n.v);
    EXPECT_EQ(t.v->type, KIV_JSON_BOOL);
    EXPECT_EQ(t.v->boolean, 1);
    EXPECT_EQ(f.v->type, KIV_JSON_BOOL);
    EXPECT_EQ(f.v->boolean, 0);
    EXPECT_EQ(n.v->type, KIV_JSON_NULL);
    // A literal cut off by the end of the text.
    EXPECT_EQ(parse_bytes("true", 3).message, failure("非法字面量", 0));
}

struct number_case {
    const char* text;
    size_t length; // 0: the whole text
    double value;
    int64_t consumed;
};

const number_case number_cases[] = {
    {"NaN", 0, NAN, 3},         {"+5", 0, 5, 2},          {".5", 0, 0.5, 2},
    {"0x10", 0, 16, 4},         {"1e3", 0, 1000, 3},      {"12345", 3, 123, 3},
    {"-2.5e-1", 0, -0.25, 7},   {"5.", 0, 5, 2},          {"1e", 0, 1, 1},
    {"1e+", 0, 1, 1},           {"0x", 0, 0, 1},          {"0x1.8p1", 0, 3, 7},
    {"0X1P-2", 0, 0.25, 6},     {"inf", 0, INFINITY, 3},  {"-Infinity", 0, -INFINITY, 9},
    {"INFINITE", 0, INFINITY, 3}, {"NAN(abc_1)", 0, NAN, 10}, {"NaN(x", 0, NAN, 3},
    {"1e400", 0, INFINITY, 5},  {"-1e400", 0, -INFINITY, 6}, {"1e-400", 0, 0, 6},
    {"0.000001e-320", 0, 0, 13}, {"1.5.5", 0, 1.5, 3},    {"\f7", 0, 7, 2},
    {"0.1", 0, 0.1, 3},          {"123456789012345678901234567890", 0, 1.2345678901234568e29, 30},
    {"0x1p1024", 0, INFINITY, 8}, {"0x1p-1100", 0, 0, 9}, {"4.9e-324", 0, 4.9e-324, 8},
    {"0x.8", 0, 0.5, 4},        {"1.e2", 0, 100, 4},      {"-0x", 0, -0.0, 2},
    {"00012", 0, 12, 5},        {"1e+05", 0, 1e5, 5},     {"0x1g", 0, 1, 3},
    {"1e5", 2, 1, 1},           {"0x10", 3, 1, 3},        {"-.5e-1x", 0, -0.05, 6},
};

TEST(DocJson, NumbersFollowTheRuntimeConversionInTheCLocale) {
    for (const number_case& c : number_cases) {
        parsed p = parse_bytes(c.text, c.length ? c.length : strlen(c.text));
        holder h(p.value);
        ASSERT_NE(h.v, nullptr) << c.text << " " << p.message;
        EXPECT_EQ(h.v->type, KIV_JSON_NUMBER) << c.text;
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(h.v->number)) << c.text;
        else
            EXPECT_EQ(h.v->number, c.value) << c.text;
        EXPECT_EQ(p.cursor, c.consumed) << c.text;
    }
}

struct string_case {
    const char* json;
    const char* bytes; // expected value
    size_t length;
};

const string_case string_cases[] = {
    {"\"a\\u00e9b\"", "a\xC3\xA9" "b", 4},
    {"\"\\uD83D\\uDE00\"", "\xF0\x9F\x98\x80", 4},
    {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80", 4},
    {"\"\\q\"", "q", 1},
    {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t", 8},
    {"\"\\'\\x\"", "'x", 2},
    {"\"\\u0041\\u07FF\\u0800\"", "A\xDF\xBF\xE0\xA0\x80", 6},
    {"\"\\u00zz\"", "\0", 1},          // non-digits count as 0
    {"\"\\u0000x\"", "\0x", 2},
    {"\"raw\x01\xff\"", "raw\x01\xff", 5}, // raw bytes are copied
    // Unpaired surrogates become U+FFFD.
    {"\"\\uD83D\"", "\xEF\xBF\xBD", 3},
    {"\"\\uD83Dx\"", "\xEF\xBF\xBDx", 4},
    {"\"\\uD83D\\u0041\"", "\xEF\xBF\xBD" "A", 4},
    {"\"\\uD83D\\uD83D\\uDE00\"", "\xEF\xBF\xBD\xF0\x9F\x98\x80", 7},
    {"\"\\uDE00\"", "\xEF\xBF\xBD", 3},
    // Escapes cut short by the closing quote read no further; the missing positions
    // count as the digit 0.
    {"\"\\u41\"", "\xE4\x84\x80", 3},
    {"\"\\u\"", "\0", 1},
    {"\"\\uD83D\\uDE\"", "\xEF\xBF\xBD\xEF\xBF\xBD", 6},
    {"\"\\uD83D\\u\"", "\xEF\xBF\xBD\0", 4},
    {"\"\\uabc\\\\\"", "\xEA\xAF\x80\\", 4},
};

TEST(DocJson, StringsDecodeEscapes) {
    for (const string_case& c : string_cases) {
        size_t len = strlen(c.json);
        // Copy into an exact-size heap block so the sanitizer sees any overread.
        char* text = (char*)malloc(len);
        memcpy(text, c.json, len);
        parsed p = parse_bytes(text, len);
        holder h(p.value);
        ASSERT_NE(h.v, nullptr) << c.json << " " << p.message;
        ASSERT_EQ(h.v->type, KIV_JSON_STRING);
        EXPECT_EQ(std::string(h.v->string, c.length), std::string(c.bytes, c.length)) << c.json;
        EXPECT_EQ(h.v->string[c.length], '\0') << c.json;
        EXPECT_EQ(p.cursor, (int64_t)len) << c.json;
        free(text);
    }
}

TEST(DocJson, UnclosedStringReportsTheEnd) {
    // A string that opens and never closes within four bytes of text.
    EXPECT_EQ(parse_bytes("\"abc\"", 4).message, failure("字符串未闭合", 4));
    // A backslash at the last byte escapes nothing beyond the text.
    EXPECT_EQ(parse("\"ab\\").message, failure("字符串未闭合", 4));
}

std::string nested(int levels, const char* inner) {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

TEST(DocJson, DepthLimitAtItsBoundary) {
    holder ok(parse(nested(64, "")).value);
    ASSERT_NE(ok.v, nullptr);
    holder ok_number(parse(nested(63, "1")).value);
    ASSERT_NE(ok_number.v, nullptr);
    parsed deep = parse(nested(64, "1"));
    EXPECT_EQ(deep.value, nullptr);
    EXPECT_EQ(deep.message, failure("嵌套过深", 64));
    EXPECT_EQ(deep.depth_after, 0);
    EXPECT_EQ(parse(nested(65, "")).message, failure("嵌套过深", 64));
    // Far beyond the limit: no deep recursion, the same message.
    EXPECT_EQ(parse(nested(100000, "")).message, failure("嵌套过深", 64));
}

TEST(DocJson, ContainersKeepOrderAndDuplicates) {
    holder h(parse("{\"a\": 1, \"b\": [true, null, \"x\", {}], \"a\": 2}").value);
    ASSERT_NE(h.v, nullptr);
    ASSERT_EQ(h.v->type, KIV_JSON_OBJECT);
    ASSERT_EQ(h.v->member_count, 3);
    EXPECT_STREQ(h.v->keys[0], "a");
    EXPECT_STREQ(h.v->keys[2], "a");
    EXPECT_EQ(h.v->values[0]->number, 1);
    EXPECT_EQ(h.v->values[2]->number, 2);
    const kiv_doc_json_value* b = h.v->values[1];
    ASSERT_EQ(b->type, KIV_JSON_ARRAY);
    ASSERT_EQ(b->item_count, 4);
    EXPECT_EQ(b->items[2]->type, KIV_JSON_STRING);
    EXPECT_EQ(b->items[3]->type, KIV_JSON_OBJECT);
    EXPECT_EQ(b->items[3]->member_count, 0);

    // Arrays grow past their first eight slots.
    std::string many = "[";
    for (int i = 0; i < 100; i++) many += std::to_string(i) + (i < 99 ? "," : "]");
    holder m(parse(many).value);
    ASSERT_NE(m.v, nullptr);
    ASSERT_EQ(m.v->item_count, 100);
    EXPECT_EQ(m.v->items[99]->number, 99);
}

TEST(DocJson, TextAfterTheTopValueIsNotExamined) {
    parsed p = parse("{} x");
    holder h(p.value);
    ASSERT_NE(h.v, nullptr);
    EXPECT_EQ(p.message, "");
    EXPECT_EQ(p.cursor, 2);
}

TEST(DocJson, ErrorBufferSizeAndNull) {
    // Size 0 and a null buffer write nothing; the result is unchanged.
    EXPECT_EQ(parse_bytes("[1,]", 4, 0).value, nullptr);
    kiv_doc_json_reader r = {"[1,]", nullptr, nullptr, nullptr, 100, 0, 0};
    r.end = r.cursor + 4;
    r.start = r.cursor;
    EXPECT_EQ(kiv_doc_json_parse(&r), nullptr);
    // A small buffer gets the message cut and terminated.
    char small[8];
    memset(small, 'x', sizeof small);
    kiv_doc_json_reader s = {"tru", nullptr, nullptr, small, sizeof small, 0, 0};
    s.end = s.cursor + 3;
    s.start = s.cursor;
    EXPECT_EQ(kiv_doc_json_parse(&s), nullptr);
    // Cut on a whole character: the third one's first byte would fit, its others not.
    EXPECT_EQ(small[6], '\0');
    EXPECT_EQ(std::string(small), "非法");
}

TEST(DocJson, MemberNameErrorsFreeWhatWasBuilt) {
    // Under the sanitizers a leak of the pending name or the partial object fails here.
    const char* texts[] = {"{\"a\":[1,2", "{\"a\":1,\"b\"", "{\"a\":{\"b\":[", "[[1],[2],\"x"};
    for (const char* t : texts) EXPECT_EQ(parse(t).value, nullptr) << t;
}

// Deterministic fuzzing: random byte soups built from JSON's own alphabet and
// mutations of a valid document, each in an exact-size heap block, so the sanitizers
// catch any read past the end and any leak.
TEST(DocJson, FuzzNeverReadsPastTheTextOrLeaks) {
    const char alphabet[] = "{}[],:\"\\/*ux0123456789abcdefABCDEF.eE+-tfnrl \n\tDd\xC3\xA9";
    const std::string seed =
        "{ // comment\n \"root\": {\"type\": \"row\", \"kids\": [ {\"type\":\"button\",\"text\":\"\\uD83D\\uDE00\"},"
        " /* block */ {\"type\":\"text\", \"size\": 1.5e1, \"n\": [true, false, null, -0x1p3]} ] } }";
    uint32_t state = 0x12345678;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int round = 0; round < 20000; round++) {
        std::string text;
        if (round % 2) {
            size_t len = next() % 48;
            for (size_t i = 0; i < len; i++) text += alphabet[next() % (sizeof alphabet - 1)];
        } else {
            text = seed;
            int edits = 1 + (int)(next() % 4);
            for (int e = 0; e < edits; e++) {
                size_t at = next() % text.size();
                switch (next() % 3) {
                case 0: text[at] = alphabet[next() % (sizeof alphabet - 1)]; break;
                case 1: text.erase(at, 1 + next() % 3); break;
                default: text.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]); break;
                }
                if (text.empty()) text = "[";
            }
            text.resize(next() % (text.size() + 1));
        }
        char* block = (char*)malloc(text.size() ? text.size() : 1);
        memcpy(block, text.data(), text.size());
        char message[64];
        kiv_doc_json_reader r = {block, block + text.size(), block, message, sizeof message, 0, 0};
        kiv_doc_json_value* v = kiv_doc_json_parse(&r);
        EXPECT_EQ(r.depth, 0);
        EXPECT_TRUE(r.cursor >= block && r.cursor <= block + text.size());
        kiv_doc_json_free(v);
        free(block);
    }
}

} // namespace
