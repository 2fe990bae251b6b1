// Runs inside tarn64.dll under Wine: the curve mode names are a data export, read
// through the import table, and the URL helpers take the C runtime heap of the DLL.
#include "kiv.h"
#include "widgets/creative/kiv_creative.h"
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <string.h>

TEST(WindowsCurves, ModeNamesAndEvaluation) {
    EXPECT_STREQ(kiv_curve_mode_names[KIV_CURVE_SMOOTH], "Smooth");
    EXPECT_STREQ(kiv_curve_mode_names[KIV_CURVE_STEP], "Step");
    kiv_curve_key keys[2] = {};
    keys[1].x = 1;
    keys[1].y = 1;
    EXPECT_FLOAT_EQ(kiv_curve_eval(keys, 2, 0.5f), 0.5f);
    EXPECT_NEAR(kiv_curve_eval(keys, 2, 0.25f), 0.15625f, 2e-6);
}

TEST(WindowsUrls, RebuildKeepsTheFragment) {
    kiv_url_param params[4];
    ASSERT_EQ(kiv_url_parse_query("p?q=a+b%2Bc&x#top", params, 4), 2);
    EXPECT_STREQ(params[0].value, "a b+c");
    char url[64] = "p#sec?x=1";
    ASSERT_EQ(kiv_url_set_query(url, sizeof url, params, 2), 1);
    EXPECT_STREQ(url, "p?q=a%20b%2Bc&x#sec?x=1");
    EXPECT_STREQ(kiv_http_reason(418), "I'm a teapot");
}
