// Headings across the densities: the density is process-wide, so this runs alone.
#include "support/ui.h"

using kivtest::Ui;
using kivtest::items;

namespace {

struct HeadingCase {
    int32_t density, level;
    float size;
    int32_t font;
    float line_height;
};

// The built-in densities' heading metrics decide the face: 26 px and up take the
// display face and the tighter line.
const HeadingCase kHeadings[] = {
    {KIV_DENSITY_COMPACT, 2, 25, KIV_FONT_MEDIUM, 1.3f},
    {KIV_DENSITY_COMFORTABLE, 2, 28, KIV_FONT_DISPLAY, 1.15f},
    {KIV_DENSITY_COMFORTABLE, 3, 0, KIV_FONT_MEDIUM, 1.3f},
    {KIV_DENSITY_SPACIOUS, 3, 26, KIV_FONT_DISPLAY, 1.15f},
    {KIV_DENSITY_SPACIOUS, 4, 0, KIV_FONT_MEDIUM, 1.3f},
    {KIV_DENSITY_COMPACT, 1, 0, KIV_FONT_DISPLAY, 1.15f},
    {KIV_DENSITY_SPACIOUS, 1, 0, KIV_FONT_DISPLAY, 1.15f},
};

TEST(Heading, FaceFollowsTheDensityMetric) {
    for (const HeadingCase& c : kHeadings) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        ASSERT_TRUE(kiv_density_set(ctx, c.density));
        ui.frame([&] { kiv_heading(ctx, "Title", c.level); });
        const kiv_item* it = items(ctx).back();
        if (c.size > 0) {
            EXPECT_FLOAT_EQ(it->font_size, c.size) << c.density << "/" << c.level;
        }
        EXPECT_EQ(it->font, c.font) << c.density << "/" << c.level;
        EXPECT_FLOAT_EQ(it->line_height, c.line_height) << c.density << "/" << c.level;
    }
    kiv_density_set(nullptr, KIV_DENSITY_COMFORTABLE);
}

} // namespace
