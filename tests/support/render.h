// Frames rasterised with the toolkit's own software renderer, and PNG pictures of
// them kept as test artefacts.
#pragma once

#include "kiv.h"
#include "support/harness.h"

#include <stdint.h>
#include <memory>
#include <string>
#include <vector>

namespace kivtest {

struct SoftRendererDeleter {
    void operator()(kiv_soft_renderer* r) const { kiv_soft_renderer_destroy(r); }
};
// A software renderer destroyed with its owner.
using SoftRenderer = std::unique_ptr<kiv_soft_renderer, SoftRendererDeleter>;

// A premultiplied RGBA picture, rows top down, width x 4 bytes each.
struct Image {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The pixel's bytes R, G, B, A read as 0xAABBGGRR.
    uint32_t pixel(int32_t x, int32_t y) const;
    // The same un-premultiplied back to straight alpha, to compare with a kiv_color.
    kiv_color straight_pixel(int32_t x, int32_t y) const;
};

// A software renderer holding copies of the harness's textures under the same ids.
kiv_soft_renderer* soft_renderer_for(const MemoryTextures& textures);
// The whole frame of the draw data's size.
Image rasterize(kiv_soft_renderer* renderer, const kiv_draw_data* dd);
// A path in the test output folder ($KIV_TEST_OUT, else the working folder), which
// is created when missing.
std::string test_out_path(const std::string& name);
// Where a picture differs from a colour: the bounding box (inclusive) and the count of
// such pixels; left > right when there are none.
struct Ink {
    int32_t left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
    int64_t pixels = 0;
};
// The pixels that differ from `clear` inside [x0, x1) x [y0, y1).
Ink ink_in(const Image& img, uint32_t clear, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The whole frame rasterised by a software renderer holding copies of the textures;
// an empty picture (width 0) when no renderer can be made.
Image picture(const MemoryTextures& textures, const kiv_draw_data* dd);
// The context options the pictures are drawn with: light or dark, the second accent.
kiv_ctx_options picture_options(int dark);
// A box filling the display in the theme's background: the page a picture shows.
kiv_box_options page_box(float pad, float gap = 0);
// fg over an opaque bg in straight alpha, per sRGB channel as the rasteriser blends.
kiv_color over(kiv_color bg, kiv_color fg);
// The contrast ratio of two opaque colours, 1 to 21.
double contrast_ratio(kiv_color a, kiv_color b);
// Writes the picture as a PNG in the test output folder; false when it cannot.
bool write_png(const Image& image, const std::string& name);
// Writes the picture, named after the running test, when that test has failed.
void keep_png_on_failure(const Image& image, const std::string& name);
// A premultiplied pixel back in straight alpha, as 0xAABBGGRR.
kiv_color straight(uint32_t premultiplied);
// Whether each of the two colours' four bytes differ by at most the tolerance.
bool near(kiv_color a, kiv_color b, int tolerance);

} // namespace kivtest
