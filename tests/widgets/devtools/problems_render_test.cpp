// A build's problems beside a test run, drawn through the software rasteriser at scale
// 2, light and dark, left to right and right to left. The pictures are kept in the test
// output folder for a person to look at; the checks are what a reader sees first: the
// focused selection's tint and, on the side the text direction puts it, a suite's slow
// duration in the warning colour.
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

constexpr float kListsScale = 2.0f;

const kiv_problem kBuildProblems[] = {
    {0, "use of undeclared identifier 'cart_total'", "src/checkout.c", 42, 13, "clang", "E0425"},
    {1, "unused variable 'discount'", "src/checkout.c", 57, 9, "clang", nullptr},
    {0, "expected ';' after expression", "src/cart.c", 12, 30, "clang", nullptr},
    {3, "prefer 'const'", "src/cart.c", 88, 5, "lint", nullptr},
    {2, "build cache was cold", nullptr, 0, 0, "make", nullptr},
};

const kiv_test_case kRun[] = {
    {"checkout", 0, 0, 0.0f, nullptr},
    {"adds items", 1, KIV_TEST_PASSED, 0.004f, nullptr},
    {"applies a coupon", 1, KIV_TEST_FAILED, 0.012f, "expected 90.00, got 100.00"},
    {"totals", 1, 0, 0.0f, nullptr},
    {"sums taxes", 2, KIV_TEST_PASSED, 1.7f, nullptr},
    {"syncs", 1, KIV_TEST_SKIPPED, 0.0f, nullptr},
};

class ListsPicture : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(ListsPicture, SelectionAndSlowSuite) {
    const auto [dark, rtl] = GetParam();
    kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, 900, 330, kListsScale);
    auto body = [&] {
        kiv_box_options page = kivtest::page_box(10.0f, 12.0f);
        page.dir = KIV_ROW;
        kiv_row_begin(ctx, &page);
        kiv_item_at(ctx, kiv_kit_item_count(ctx) - 1)->text_direction = rtl ? KIV_DIRECTION_RTL : KIV_DIRECTION_LTR;
        kiv_problems_options p{};
        p.width = kiv_fixed(430.0f);
        p.height = 300.0f;
        kiv_problems(ctx, "problems", kBuildProblems, 5, &p);
        kiv_test_explorer_options t{};
        t.width = kiv_fixed(430.0f);
        t.height = 300.0f;
        kiv_test_explorer(ctx, "tests", kRun, 6, &t);
        kiv_item_close(ctx);
    };
    ui.frames(2, body);
    const uint32_t problems = kiv_id_hash(ctx, "problems");
    kiv_focus_set(ctx, problems ^ 0xb0b5u);
    ui.frame(body);
    ui.key(KIV_KEY_DOWN); // the first file's header
    ui.frame(body);
    ui.key(KIV_KEY_DOWN); // its first problem
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name =
        std::string("problems_tests_") + (dark ? "dark" : "light") + (rtl ? "_rtl" : "") + ".png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kListsScale), (int32_t)(y * kListsScale)));
    };

    const kiv_rect sel = kiv_state_rect(ctx, kivtest::index_id_oracle(problems ^ 0x811c00dfu ^ 0x811C9DC5u, 0));
    ASSERT_GT(sel.w, 0.0f);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    EXPECT_TRUE(kivtest::near(at(sel.x + 3.0f, sel.y + sel.h * 0.5f),
                              kiv_color_mix(surface, kiv_palette_get(ctx, KIV_PAL_ACCENT), 0.16f), 6))
        << "the focused selection's tint";

    // "1.70 s" of the suite "totals" sits at the row's end: the right in a left-to-right
    // layout, the left in a right-to-left one.
    const uint32_t tests = kiv_id_hash(ctx, "tests");
    const kiv_rect suite = kiv_state_rect(ctx, tests ^ (kiv_test_group_key(kRun, 3) * 0x9e3779b1u));
    ASSERT_GT(suite.w, 0.0f);
    const kiv_color warning = kiv_palette_get(ctx, KIV_PAL_WARNING);
    int32_t left = 0, right = 0;
    for (float y = suite.y; y < suite.y + suite.h; y += 0.5f)
        for (float x = suite.x; x < suite.x + suite.w; x += 0.5f)
            if (kivtest::near(at(x, y), warning, 24)) (x < suite.x + suite.w * 0.5f ? left : right)++;
    EXPECT_GT(rtl ? left : right, 4) << "the slow suite's duration in the warning colour";
    EXPECT_EQ(rtl ? right : left, 0);
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Devtools, ListsPicture, testing::Combine(testing::Values(0, 1), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return std::string(std::get<0>(i.param) ? "dark" : "light") +
                                    (std::get<1>(i.param) ? "_rtl" : "");
                         });

} // namespace
