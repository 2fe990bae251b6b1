// An HTTP client (request bar over a response status), a stack trace with an open
// snippet and an API explorer with one endpoint's details open, drawn through the software rasteriser at scale 2 in light and dark. The
// pictures are kept in the test output folder for a person to look at; the checks are
// what a reader sees first: the header's danger tint, the marked line's band and the
// selected endpoint's tint.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws one page from fixed tables and compares single pixels of the finished picture with the
// colours the theme should give. A first frame creates the widgets' state, the test then opens an
// endpoint by writing to that state, and three more frames settle the layout before rasterising.
// Rectangles come back in layout units, so this scale must be the one given to the display and
// also the factor used when a pixel is looked up. The picture is written before the colour checks,
// so it exists even when one of them fails.
constexpr float kHttpStackScale = 2.0f;

const char* const kHttpStackSource[] = {"function total(cart) {", "  // Sum the prices.",
                                        "  return cart.items.reduce((s, i) => s + i.price, 0);", "}"};
const kiv_stack_frame kHttpStackFrames[] = {
    {"total", "src/cart/total.js", 3, 21, 0, kHttpStackSource, 4, 1},
    {"Layer.handle", "node_modules/express/lib/router/layer.js", 95, 5, 1, nullptr, 0, 0},
    {"next", "node_modules/express/lib/router/route.js", 149, 13, 1, nullptr, 0, 0},
    {nullptr, "src/server.js", 41, 0, 0, nullptr, 0, 0},
};

const kiv_api_param kHttpStackParams[] = {{"id", "integer", "path", 1, "The order's number."},
                                          {"expand", "string", "query", 0, nullptr}};
// The DELETE entry shares the parameter array with a count of 1, so it lists only "id".
const kiv_api_endpoint kHttpStackEndpoints[] = {
    {"GET", "/orders", "List orders", "Orders", 0, nullptr, 0},
    {"GET", "/orders/{id}", "Read one order", "Orders", 0, kHttpStackParams, 2},
    {"DELETE", "/orders/{id}", "Cancel an order", "Orders", 1, kHttpStackParams, 1},
    {"POST", "/payments", "Take a payment", "Payments", 0, nullptr, 0},
};

class HttpStackPicture : public testing::TestWithParam<int> {};

TEST_P(HttpStackPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o{};
    o.dark = dark;
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_init(ctx, dark, 2);
    // With animation off, tints reach their final colour at once and the few frames below are
    // enough.
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, 620, 780, kHttpStackScale);
    // Both are indices from 0 and are passed by pointer: endpoint 1 is "Read one order", the same
    // row that is expanded and sampled later.
    int32_t method = 1, endpoint = 1;
    char url[64] = "https://api.example.com/v1/orders";
    auto body = [&] {
        kiv_box_options box{};
        box.gap = 10.0f;
        box.pad = 10.0f;
        box.width = kiv_grow;
        kiv_box_begin(ctx, &box);
        kiv_request_bar(ctx, "client", &method, url, sizeof url, nullptr);
        kiv_response_status(ctx, 201, 0.184, 1536.0);
        kiv_stack_trace_options s{};
        s.title = "TypeError";
        s.message = "Cannot read properties of undefined (reading 'reduce')";
        s.lang = "js";
        kiv_stack_trace(ctx, "crash", kHttpStackFrames, 4, &s);
        kiv_api_explorer_options a{};
        a.selected = &endpoint;
        kiv_api_explorer(ctx, "api", kHttpStackEndpoints, 4, &a);
        // Closes the box opened at the top of the lambda, so the frame ends with its parents
        // balanced.
        kiv_item_parent_pop(ctx);
    };
    // Has to run before the state block is fetched, so that the explorer has been built once under
    // this id.
    ui.frame(body);
    // The second endpoint's details, opened as a click would.
    auto* explorer = (kiv_api_explorer_state*)kivtest::state_block(ctx, kiv_id_hash(ctx, "api") ^ 0xa91eu,
                                                                   sizeof(kiv_api_explorer_state));
    ASSERT_NE(explorer, nullptr);
    explorer->expanded[1] = 1;
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "http_stack_dark.png" : "http_stack_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    // Takes layout units and truncates after scaling: x = 10.6 reads pixel column 21.
    auto at = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kHttpStackScale), (int32_t)(y * kHttpStackScale)));
    };
    const kiv_rect trace = kiv_state_rect(ctx, kiv_id_hash(ctx, "crash"));
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE), danger = kiv_palette_get(ctx, KIV_PAL_DANGER);
    // The header mixes 5 % danger into the surface in light and 10 % in dark; the tolerance of 6
    // leaves room for rounding.
    EXPECT_TRUE(kivtest::near(at(trace.x + trace.w * 0.6f, trace.y + 4.0f),
                              kiv_color_mix(surface, danger, dark ? 0.1f : 0.05f), 6))
        << "the header's tint";
    // Found by its draw function, which also tells what type draw_data has for the cast below.
    const kiv_item* snippet = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_stack_snippet_draw) snippet = it;
    ASSERT_NE(snippet, nullptr);
    const auto* d = (const kiv_stack_snippet_data*)snippet->draw_data;
    const float band = snippet->y + 6.0f + 2.0f * d->line_height; // line 3 of lines 1..4
    EXPECT_TRUE(kivtest::near(at(snippet->x + 1.0f, band + d->line_height * 0.5f), danger, 40)) << "the marker bar";
    EXPECT_FALSE(kivtest::near(at(snippet->x + snippet->w - 3.0f, band + d->line_height * 0.5f),
                               kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED), 2))
        << "the marked line's band";
    const kiv_rect row = kiv_state_rect(ctx, kiv_id_mix_u32(kiv_id_hash(ctx, "api"), 1));
    const kiv_rect other = kiv_state_rect(ctx, kiv_id_mix_u32(kiv_id_hash(ctx, "api"), 0));
    // Compares the same spot in rows 1 and 0, near the right end, so no exact tint has to be
    // known; a difference above 2 is enough.
    EXPECT_FALSE(kivtest::near(at(row.x + row.w - 4.0f, row.y + row.h * 0.5f),
                               at(other.x + other.w - 4.0f, other.y + other.h * 0.5f), 2))
        << "the selected endpoint's tint";
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Devtools, HttpStackPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
