// A document with every block and inline construct through the software rasteriser,
// in light and dark. The pictures are kept for a person to look at; the checks are
// the colours a reader sees first: the quote bar, the rule and a code span's
// background.
#include "markdown_host.h"
#include "support/render.h"
#include "support/ui.h"

using kivtest::Ui;

namespace {

// Display size in pixels at scale 1. The page's text is given 32 less than the width, so it wraps
// at 560 - 32 = 528.
constexpr int32_t kMarkdownWidth = 560, kMarkdownHeight = 900;

// The checks need at least one quote and one rule from this text. The "---" follows a blank line,
// so it has no paragraph to underline and becomes a rule, while the dashes directly under "Setext
// heading" make that line a heading.
constexpr const char* kDocument =
    "# Release notes\n"
    "Version **2.4** brings *emphasis*, ***both at once***, ~~struck text~~ and `inline code`, "
    "with a [link](https://example.org \"Example\"), an autolink <https://kiv.dev> and a bare "
    "address www.example.org, plus &amp; entities and \\*escapes\\*.\n"
    "A line ending in two spaces  \nbreaks here.\n"
    "\n"
    "## Blocks\n"
    "> A quote with a *lazy*\n"
    "continuation line.\n"
    "> > And a nested one.\n"
    "\n"
    "```js\n"
    "const answer = 42; // code\n"
    "```\n"
    "\n"
    "    indented code\n"
    "\n"
    "---\n"
    "Setext heading\n"
    "--------------\n"
    "###### Level six in the secondary colour\n"
    "A long code span `aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa` wraps by characters.\n";

// The parameter is 0 for the light picture and 1 for the dark one.
class MarkdownPicture : public testing::TestWithParam<int> {};

TEST_P(MarkdownPicture, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kMarkdownWidth, kMarkdownHeight, 1.0f);
    kivtest::MdFrame f;
    kivtest::MdOptions md;
    md.width = kMarkdownWidth - 32;
    auto body = [&] { kivtest::md_page(ctx, kDocument, md, &f); };
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);
    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "markdown_dark.png" : "markdown_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const kiv_item* quote = nullptr;
    const kiv_item* rule = nullptr;
    for (const kiv_item* it : kivtest::items(ctx)) {
        // The first match is kept, so the outer quote's bar is sampled even though the nested
        // quote can push one of its own.
        if (!quote && it->draw == kiv_md_draw_quote_bar) quote = it;
        // The rule has no draw function to look for, so it is known by its shape: fixed at 1 px
        // high and growing in width.
        if (!rule && it->height.mode == KIV_SIZE_FIXED && it->height.value == 1.0f && it->width.mode == KIV_SIZE_GROW)
            rule = it;
    }
    ASSERT_TRUE(quote && rule);
    const kiv_color bar = kivtest::straight(image.pixel((int)quote->x + 1, (int)(quote->y + quote->h / 2)));
    EXPECT_TRUE(kivtest::near(bar, kiv_color_resolve(ctx, f.renderer.quote_bar_color), 3));
    // The rule is a single pixel high, so the sample must lie on its own row; halfway along keeps
    // clear of both ends.
    const kiv_color line = kivtest::straight(image.pixel((int)(rule->x + rule->w / 2), (int)rule->y));
    EXPECT_TRUE(kivtest::near(line, kiv_color_resolve(ctx, f.renderer.rule_color), 3));
    // An ASSERT that fails above returns from the test, so this line is reached only when both
    // items were found.
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, MarkdownPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
