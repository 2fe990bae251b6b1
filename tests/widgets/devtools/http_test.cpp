// The HTTP vocabulary and the URL query helpers: the tables, decoding each escape
// form, the encoder's safe set and room rule, and rebuilding a URL, including a "?"
// inside the fragment and fragments longer than any fixed cut.
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

namespace {

kiv_url_param param(const char* name, const char* value, uint8_t enabled = 1) {
    kiv_url_param p;
    memset(&p, 0, sizeof p);
    strncpy(p.name, name, sizeof p.name - 1);
    strncpy(p.value, value, sizeof p.value - 1);
    p.enabled = enabled;
    return p;
}

std::vector<kiv_url_param> parse(const char* url, int32_t max = 16) {
    std::vector<kiv_url_param> out((size_t)(max > 0 ? max : 1));
    int32_t n = kiv_url_parse_query(url, out.data(), max);
    out.resize((size_t)n);
    return out;
}

// Rebuilds `url` in a buffer of `capacity` bytes; returns the result and the buffer.
std::pair<int, std::string> rebuild(const std::string& url, size_t capacity, const std::vector<kiv_url_param>& params) {
    std::vector<char> buffer(capacity, '\x7f');
    memcpy(buffer.data(), url.c_str(), std::min(url.size() + 1, capacity));
    int ok = kiv_url_set_query(buffer.data(), capacity, params.data(), (int32_t)params.size());
    return {ok, std::string(buffer.data(), strnlen(buffer.data(), capacity))};
}

TEST(Http, MethodNames) {
    const char* expected[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"};
    for (int32_t i = 0; i < 7; i++) EXPECT_STREQ(kiv_http_method_name(i), expected[i]);
    for (int32_t i : {7, 8, -1, INT32_MIN, INT32_MAX}) EXPECT_STREQ(kiv_http_method_name(i), "") << i;
}

TEST(Http, ReasonPhrases) {
    struct Case {
        int32_t code;
        const char* phrase;
    };
    const Case cases[] = {
        {100, "Continue"},         {101, "Switching Protocols"},  {200, "OK"},
        {204, "No Content"},       {308, "Permanent Redirect"},   {413, "Content Too Large"},
        {418, "I'm a teapot"},     {422, "Unprocessable Content"}, {504, "Gateway Timeout"},
        {205, ""},                 {999, ""},                     {0, ""},
        {-404, ""},                {404 + 65536, ""}, // would alias 404 through a 16-bit code
    };
    for (const Case& c : cases) EXPECT_STREQ(kiv_http_reason(c.code), c.phrase) << c.code;
    int32_t known = 0;
    for (int32_t code = -1000; code < 70000; code++) known += kiv_http_reason(code)[0] != 0;
    EXPECT_EQ(known, 33);
}

TEST(UrlParse, Pieces) {
    struct Expect {
        const char* name;
        const char* value;
    };
    struct Case {
        const char* url;
        std::vector<Expect> params;
    };
    const Case cases[] = {
        {"p?a=1&&b", {{"a", "1"}, {"b", ""}}},
        {"p?&a&", {{"a", ""}}},
        {"p?=x", {{"", "x"}}},
        {"p?q=a+b%2Bc#top", {{"q", "a b+c"}}},
        {"p?x=%zz&y=%4&z=%4g&w=%", {{"x", "%zz"}, {"y", "%4"}, {"z", "%4g"}, {"w", "%"}}},
        {"p?x=a=b", {{"x", "a=b"}}},
        {"p?%41%62=%c3%A9&sp%20ace", {{"Ab", "\xc3\xa9"}, {"sp ace", ""}}},
        // An escape never reaches across the "=" or the "&" that ends its name or value.
        {"p?a%=1&b=2%&c", {{"a%", "1"}, {"b", "2%"}, {"c", ""}}},
        {"p?a=1?b=2", {{"a", "1?b=2"}}},
        {"p?a=1#x&b=2", {{"a", "1"}}},
        {"p?", {}},
        {"p?#a=1", {}},
        {"p", {}},
        {"", {}},
        // A "?" after the first "#" belongs to the fragment: there is no query.
        {"p#sec?x=1", {}},
    };
    for (const Case& c : cases) {
        std::vector<kiv_url_param> got = parse(c.url);
        ASSERT_EQ(got.size(), c.params.size()) << c.url;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_STREQ(got[i].name, c.params[i].name) << c.url;
            EXPECT_STREQ(got[i].value, c.params[i].value) << c.url;
            EXPECT_EQ(got[i].enabled, 1) << c.url;
            EXPECT_EQ(got[i].secret, 0) << c.url;
        }
    }
}

TEST(UrlParse, LimitsAndMissingArguments) {
    kiv_url_param out[2];
    memset(out, 0x55, sizeof out);
    EXPECT_EQ(kiv_url_parse_query("p?a&b&c", out, 2), 2);
    EXPECT_STREQ(out[1].name, "b");
    EXPECT_EQ(kiv_url_parse_query("p?a&b&c", out, 1), 1);
    EXPECT_EQ(kiv_url_parse_query("p?a", out, 0), 0);
    EXPECT_EQ(kiv_url_parse_query("p?a", out, -3), 0);
    EXPECT_EQ(kiv_url_parse_query(nullptr, out, 2), 0);
    EXPECT_EQ(kiv_url_parse_query("p?a", nullptr, 2), 0);

    // Names stop at 63 bytes and values at 255; the rest is dropped, escapes count
    // once they are decoded.
    std::string url = "p?" + std::string(70, 'n') + "=" + std::string(300, 'v') + "&k=" + std::string(254, 'w') + "%41%42";
    std::vector<kiv_url_param> got = parse(url.c_str());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::string(got[0].name), std::string(63, 'n'));
    EXPECT_EQ(std::string(got[0].value), std::string(255, 'v'));
    EXPECT_EQ(std::string(got[1].value), std::string(254, 'w') + "A");
}

TEST(UrlEncode, SafeSetAndEscapes) {
    char out[64];
    size_t pos = 0;
    ASSERT_EQ(kiv_url_encode_append("aZ09-._~,/:@{}", out, sizeof out, &pos), 1);
    EXPECT_STREQ(out, "aZ09-._~,/:@{}");
    EXPECT_EQ(pos, 14u);
    // Everything else is escaped in upper case; a space is never "+".
    ASSERT_EQ(kiv_url_encode_append(" +%&=?#|\x01\x7f\xc3\xff", out, sizeof out, &pos), 1);
    EXPECT_STREQ(out + 14, "%20%2B%25%26%3D%3F%23%7C%01%7F%C3%FF");
    EXPECT_EQ(pos, strlen(out));

    // Every byte against the set, independently of the encoder's own table.
    const std::string safe = "-._~,/:@{}";
    for (int b = 1; b < 256; b++) {
        char text[2] = {(char)b, 0};
        char one[8];
        size_t p = 0;
        ASSERT_EQ(kiv_url_encode_append(text, one, sizeof one, &p), 1);
        bool kept = isalnum(b) || safe.find((char)b) != std::string::npos;
        EXPECT_EQ(p, kept ? 1u : 3u) << b;
    }
}

TEST(UrlEncode, RoomForFourBytesBeforeEachByte) {
    // Each byte needs position + 4 <= capacity, escaped or not; a failed call keeps
    // what it wrote so far.
    char out[8];
    size_t pos = 0;
    EXPECT_EQ(kiv_url_encode_append("abcd", out, 8, &pos), 1);
    EXPECT_EQ(pos, 4u);
    pos = 0;
    EXPECT_EQ(kiv_url_encode_append("abcdef", out, 8, &pos), 0); // "f" at 5: 5 + 4 > 8
    EXPECT_EQ(pos, 5u);
    EXPECT_EQ(std::string(out, 5), "abcde");
    pos = 4;
    EXPECT_EQ(kiv_url_encode_append(" ", out, 8, &pos), 1);
    EXPECT_STREQ(out + 4, "%20");
    pos = 5;
    EXPECT_EQ(kiv_url_encode_append(" ", out, 8, &pos), 0);
    EXPECT_EQ(pos, 5u);
    // An empty text only needs its NUL; a position at the capacity has no room for it.
    pos = 7;
    EXPECT_EQ(kiv_url_encode_append("", out, 8, &pos), 1);
    EXPECT_EQ(out[7], 0);
    pos = 8;
    EXPECT_EQ(kiv_url_encode_append("", out, 8, &pos), 0);
    EXPECT_EQ(pos, 8u);
    EXPECT_EQ(kiv_url_encode_append("a", nullptr, 8, &pos), 0);
    EXPECT_EQ(kiv_url_encode_append("a", out, 8, nullptr), 0);
}

TEST(UrlSetQuery, Rebuilds) {
    struct Case {
        const char* url;
        std::vector<kiv_url_param> params;
        const char* result;
    };
    const Case cases[] = {
        {"p?old=1#f", {param("a", "x y"), param("b", "")}, "p?a=x%20y&b#f"},
        {"p?a=1#f", {param("a", "1", 0), param("b", "2", 0)}, "p#f"},
        {"p?a=1#f", {}, "p#f"},
        {"p?a=1", {param("", "skipped"), param("k", "v")}, "p?k=v"},
        {"p", {param("a", "1")}, "p?a=1"},
        {"p#f", {param("a", "1")}, "p?a=1#f"},
        {"", {param("a", "1")}, "?a=1"},
        {"http://h/x?y", {param("q", "a&b=c#d"), param("m", "é")}, "http://h/x?q=a%26b%3Dc%23d&m=%C3%A9"},
        // A "?" inside the fragment is the fragment's: the query goes before the "#".
        {"p#sec?x=1", {param("a", "1")}, "p?a=1#sec?x=1"},
        {"p?q#sec?x=1", {}, "p#sec?x=1"},
    };
    for (const Case& c : cases) {
        auto [ok, text] = rebuild(c.url, 64, c.params);
        EXPECT_EQ(ok, 1) << c.url;
        EXPECT_EQ(text, c.result) << c.url;
    }
}

TEST(UrlSetQuery, LongFragmentKeptWhole) {
    std::string fragment = "#" + std::string(400, 'f');
    auto [ok, text] = rebuild("p?a=1" + fragment, 512, {param("b", "2")});
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(text, "p?b=2" + fragment);
    // A fragment that no longer fits fails the call and leaves the buffer alone.
    std::string url = "p" + fragment;
    auto [tight_ok, tight] = rebuild(url, url.size() + 1, {param("b", "2")});
    EXPECT_EQ(tight_ok, 0);
    EXPECT_EQ(tight, url);
}

TEST(UrlSetQuery, ExactFitAndOneByteShort) {
    const std::string url = "p?old=1#f";
    const std::vector<kiv_url_param> params = {param("a", "x y"), param("b", "")};
    const std::string result = "p?a=x%20y&b#f";
    auto [fits, text] = rebuild(url, result.size() + 1, params);
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(text, result);
    for (size_t capacity = url.size() + 1; capacity <= result.size(); capacity++) {
        auto [ok, kept] = rebuild(url, capacity, params);
        EXPECT_EQ(ok, 0) << capacity;
        EXPECT_EQ(kept, url) << capacity;
    }
}

TEST(UrlSetQuery, RefusedInputs) {
    kiv_url_param p = param("a", "1");
    EXPECT_EQ(kiv_url_set_query(nullptr, 16, &p, 1), 0);
    char buffer[16] = "p?x";
    EXPECT_EQ(kiv_url_set_query(buffer, 0, &p, 1), 0);
    // A buffer whose text has no NUL inside the capacity is not a URL of that buffer.
    char unterminated[4] = {'p', 'q', 'r', 's'};
    EXPECT_EQ(kiv_url_set_query(unterminated, sizeof unterminated, &p, 1), 0);
    EXPECT_EQ(memcmp(unterminated, "pqrs", 4), 0);
    // A null array reads as no parameters.
    EXPECT_EQ(kiv_url_set_query(buffer, sizeof buffer, nullptr, 3), 1);
    EXPECT_STREQ(buffer, "p");
}

TEST(UrlSetQuery, UnterminatedFieldsReadToTheirEnd) {
    kiv_url_param p;
    memset(&p, 0, sizeof p);
    memset(p.name, 'n', sizeof p.name);
    memset(p.value, 'v', sizeof p.value);
    p.enabled = 1;
    auto [ok, text] = rebuild("p", 512, {p});
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(text, "p?" + std::string(64, 'n') + "=" + std::string(256, 'v'));
}

TEST(UrlSetQuery, ParsedRecordsRoundTrip) {
    const char* url = "x?a=1+2&b=%26%3D&c&%C3%A9=%2F#frag";
    std::vector<kiv_url_param> params = parse(url);
    ASSERT_EQ(params.size(), 4u);
    auto [ok, text] = rebuild(url, 128, params);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(text, "x?a=1%202&b=%26%3D&c&%C3%A9=/#frag");
    std::vector<kiv_url_param> again = parse(text.c_str());
    ASSERT_EQ(again.size(), params.size());
    for (size_t i = 0; i < params.size(); i++) {
        EXPECT_STREQ(again[i].name, params[i].name);
        EXPECT_STREQ(again[i].value, params[i].value);
    }
}

} // namespace
