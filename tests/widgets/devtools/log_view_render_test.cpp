// A log view with a line of every level, timestamps and a line too long for its row,
// drawn through the software rasteriser at scale 2 in light and dark with the test font
// in the monospace role. The pictures are kept for a person to look at; the checks are
// the row backgrounds at the rows' right ends, where no glyph reaches.
#include "support/harness.h"
#include "support/paths.h"
#include "support/render.h"
#include "widgets/devtools/internal.h"
#include "widgets/salts.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

constexpr float kLogPictureScale = 2.0f;

class LogViewPicture : public testing::TestWithParam<int> {};

TEST_P(LogViewPicture, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    const int32_t font = kiv_font_add_file_face0(ctx, kivtest::source_path(KIV_TEST_FONTS "/basic.ttf").c_str());
    ASSERT_GE(font, 0);
    kiv_font_set_role(ctx, KIV_FONT_REGULAR, font);
    kiv_font_set_role(ctx, KIV_FONT_MONO, font);
    kiv_ctx_set_display(ctx, 720, 330, kLogPictureScale);

    std::vector<kiv_log_line> lines(64);
    std::vector<char> text(8192);
    kiv_log_buffer log;
    kiv_log_init(&log, lines.data(), 64, text.data(), text.size());
    kiv_log_add(&log, KIV_LOG_TRACE, 3600.125, "entering poll loop", -1);
    kiv_log_add(&log, KIV_LOG_DEBUG, 3600.5, "cache hit ratio 0.93", -1);
    kiv_log_add(&log, KIV_LOG_INFO, 3601.0, "server ready on port 8080", -1);
    kiv_log_add(&log, KIV_LOG_WARN, 3602.25, "disk 91% full", -1);
    kiv_log_add(&log, KIV_LOG_ERROR, 3603.75, "connection reset by peer", -1);
    kiv_log_add(&log, KIV_LOG_INFO, 3604.0, std::string(1500, 'x').c_str(), -1);
    kiv_log_view_options opts{};
    opts.timestamps = 1;
    opts.height = 300;
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) {
        h.begin();
        const kiv_box_options page = kivtest::page_box(10);
        kiv_column_begin(ctx, &page);
        kiv_log_view(ctx, "log", &log, &opts);
        kiv_item_parent_pop(ctx);
        dd = h.end();
    }
    const kivtest::Image image = kivtest::picture(h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "log_view_dark.png" : "log_view_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const kiv_rect list = kiv_state_rect(ctx, kiv_id_hash(ctx, "log") ^ kiv_salt_log_view_scroll);
    const float row = floorf(12.0f * ctx->theme.live.text_scale * 1.8f + 0.5f);
    const kiv_rect rows = kiv_state_rect(ctx, kiv_id_hash(ctx, "log") ^ kiv_salt_log_view_rows);
    // Inside the view, 20 px from its right edge, in the middle of row r.
    auto right_end = [&](int32_t r) {
        const float x = list.x + list.w - 20.0f;
        const float y = rows.y + 6.0f + ((float)r + 0.5f) * row;
        return kivtest::straight(image.pixel((int32_t)(x * kLogPictureScale), (int32_t)(y * kLogPictureScale)));
    };
    const kiv_color plain = right_end(2);
    EXPECT_TRUE(kivtest::near(right_end(0), plain, 6)) << "a trace row has no background";
    EXPECT_FALSE(kivtest::near(right_end(3), plain, 6)) << "a warn row is tinted";
    EXPECT_FALSE(kivtest::near(right_end(4), plain, 6)) << "an error row is tinted";
    EXPECT_FALSE(kivtest::near(right_end(3), right_end(4), 4)) << "warn and error differ";
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Devtools, LogViewPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
