// Number conditions read "1.5" as one and a half under a locale whose decimal point is
// a comma. A process of its own: it switches the process locale.
#include "support/comma_locale.h"
#include "widgets/pickers/kiv_pickers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

TEST(QueryLocale, NumbersReadTheSameUnderACommaDecimalLocale) {
    if (!kivtest::use_comma_locale())
        GTEST_SKIP() << "no " << kivtest::comma_locale << " locale and localedef could not build one";
    ASSERT_EQ(strtod("1.5", nullptr), 1.0) << "the C library no longer follows the locale: this test shows nothing";

    const kiv_query_field fields[] = {{"Size", KIV_QUERY_NUMBER, nullptr, 0}};
    struct Case {
        int32_t op;
        const char* c;
        const char* v;
        bool match;
    };
    const Case cases[] = {{0, "1.5", "1.5", true}, {2, "1", "1.5", true}, {4, "1.25", "1.5", false},
                          {0, "1.5", "1", false}};
    for (const Case& c : cases) {
        kiv_query_node n = {};
        n.field = 0;
        n.op = c.op;
        snprintf(n.value, sizeof n.value, "%s", c.c);
        const char* values[] = {c.v};
        EXPECT_EQ(kiv_cond_tree_eval(fields, 1, &n, 1, values) != 0, c.match) << c.v << " op " << c.op << " " << c.c;
    }
    setlocale(LC_ALL, "C");
}

} // namespace
