// Numbers in layout documents, and the numbers of their size texts, read the same under
// a locale whose decimal point is a comma. A process of its own: it switches the
// process locale.

#include "documents/internal.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double parse_number(const char* text) {
    kiv_doc_json_reader r = {text, text + strlen(text), text, nullptr, 0, 0, 0};
    kiv_doc_json_value* v = kiv_doc_json_parse(&r);
    EXPECT_NE(v, nullptr) << text;
    if (!v) return 0;
    EXPECT_EQ(v->type, KIV_JSON_NUMBER) << text;
    double number = v->number;
    kiv_doc_json_free(v);
    return number;
}

TEST(DocJsonLocale, NumbersIgnoreACommaDecimalLocale) {
    if (!kivtest::use_comma_locale())
        GTEST_SKIP() << "no " << kivtest::comma_locale << " locale and localedef could not build one";
    ASSERT_STREQ(localeconv()->decimal_point, ",");
    // The C runtime's own conversion now stops at the point: the reader must not use it.
    EXPECT_EQ(strtod("1.5", nullptr), 1.0);

    struct number_case {
        const char* text;
        double value;
    };
    const number_case cases[] = {
        {"1.5", 1.5}, {"-0.25", -0.25}, {".5", 0.5}, {"2.5e3", 2500}, {"0x1.8p1", 3}, {"1,5", 1},
    };
    for (const number_case& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << c.text;

    // A comma after a number still separates array elements.
    const char* text = "[1.25, 2,5]";
    kiv_doc_json_reader r = {text, text + strlen(text), text, nullptr, 0, 0, 0};
    kiv_doc_json_value* v = kiv_doc_json_parse(&r);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->item_count, 3);
    EXPECT_EQ(v->items[0]->number, 1.25);
    EXPECT_EQ(v->items[1]->number, 2);
    EXPECT_EQ(v->items[2]->number, 5);
    kiv_doc_json_free(v);
    setlocale(LC_ALL, "C");
}

// Size texts of a loaded document read their number the way the reader does.
TEST(DocJsonLocale, SizeTextsIgnoreACommaDecimalLocale) {
    if (!kivtest::use_comma_locale())
        GTEST_SKIP() << "no " << kivtest::comma_locale << " locale and localedef could not build one";
    struct size_case {
        const char* text;
        int32_t mode;
        float value;
    };
    const size_case cases[] = {
        {"12.5%", KIV_SIZE_PERCENT, 12.5f}, {"12.5px", KIV_SIZE_FIXED, 12.5f}, {"12,5%", KIV_SIZE_PERCENT, 12}};
    for (const size_case& c : cases) {
        std::string text = std::string("{\"type\":\"box\",\"width\":\"") + c.text + "\"}";
        kiv_doc_node* node = kiv_doc_load(text.c_str(), 0, nullptr, 0);
        ASSERT_NE(node, nullptr) << c.text;
        const kiv_size_spec width = ((const kiv_box_options*)node->props)->width;
        EXPECT_EQ(width.mode, c.mode) << c.text;
        EXPECT_EQ(width.value, c.value) << c.text;
        kiv_doc_free(node);
    }
    setlocale(LC_ALL, "C");
}

} // namespace
