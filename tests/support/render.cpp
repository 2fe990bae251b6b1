/*
 * Turns draw data into pictures and gives tests the means to measure and keep them. picture builds
 * a renderer with soft_renderer_for, runs rasterize and frees the renderer on return. Image bytes
 * are premultiplied, so straight_pixel converts through straight before a comparison with a
 * kiv_color. keep_png_on_failure writes through write_png, which takes its folder from
 * test_out_path.
 */
#include "support/render.h"

#include "stb_image_write.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <system_error>

namespace kivtest {

uint32_t Image::pixel(int32_t x, int32_t y) const {
    uint32_t v;
    // The copy avoids an unaligned or aliased read. x and y must lie inside the picture: at width
    // 10, pixel (3, 2) starts at byte 92.
    memcpy(&v, &rgba[((size_t)y * width + x) * 4], 4);
    return v;
}

kiv_color Image::straight_pixel(int32_t x, int32_t y) const { return straight(pixel(x, y)); }

Image picture(const MemoryTextures& textures, const kiv_draw_data* dd) {
    SoftRenderer renderer(soft_renderer_for(textures));
    return renderer ? rasterize(renderer.get(), dd) : Image{};
}

kiv_ctx_options picture_options(int dark) {
    kiv_ctx_options o{};
    o.dark = dark;
    o.accent = 2;
    return o;
}

double contrast_ratio(kiv_color a, kiv_color b) {
    const auto lum = [](kiv_color c) {
        return (double)kiv_color_luminance((uint8_t)c, (uint8_t)(c >> 8), (uint8_t)(c >> 16));
    };
    const double x = lum(a), y = lum(b);
    // Taking the larger value first makes the argument order irrelevant; black and white give 1.05
    // / 0.05 = 21.
    return (fmax(x, y) + 0.05) / (fmin(x, y) + 0.05);
}

kiv_box_options page_box(float pad, float gap) {
    kiv_box_options page{};
    page.pad = pad;
    page.gap = gap;
    page.width = {KIV_SIZE_GROW, 1};
    page.height = {KIV_SIZE_GROW, 1};
    page.bg = KIV_COLOR_TOKEN(KIV_PAL_BACKGROUND);
    return page;
}

kiv_color over(kiv_color bg, kiv_color fg) {
    const float a = (float)(fg >> 24) / 255.0f;
    kiv_color out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        // Black at alpha 128 over white leaves 255 * 127 / 255 = 127 per channel. The background's
        // own alpha is ignored.
        const float v = (float)((fg >> shift) & 0xFF) * a + (float)((bg >> shift) & 0xFF) * (1.0f - a);
        out |= (kiv_color)(v + 0.5f) << shift;
    }
    return out;
}

// The caller owns the result and must destroy it; null means that creation failed.
kiv_soft_renderer* soft_renderer_for(const MemoryTextures& textures) {
    kiv_soft_renderer* r = kiv_soft_renderer_create();
    if (!r) return nullptr;
    // Ids are slot numbers: recreate every texture in order, then free the dead ones
    // so that the live ones keep their ids.
    for (const Texture& t : textures.textures)
        kiv_soft_texture_create(r, t.width, t.height, t.channels, t.alive ? t.pixels.data() : nullptr);
    for (size_t i = 0; i < textures.textures.size(); i++)
        if (!textures.textures[i].alive) kiv_soft_texture_destroy(r, i + 1);
    return r;
}

Image rasterize(kiv_soft_renderer* renderer, const kiv_draw_data* dd) {
    Image image;
    // Null or empty draw data gives a picture of width 0, which write_png refuses.
    if (!dd || dd->width <= 0 || dd->height <= 0) return image;
    image.width = dd->width;
    image.height = dd->height;
    image.rgba.assign((size_t)dd->width * dd->height * 4, 0);
    kiv_soft_render_full(renderer, dd, image.rgba.data(), dd->width * 4);
    return image;
}

Ink ink_in(const Image& img, uint32_t clear, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Ink k;
    // Only the right and bottom limits are cut to the picture, so x0 and y0 must not be negative.
    for (int32_t y = y0; y < y1 && y < img.height; y++)
        for (int32_t x = x0; x < x1 && x < img.width; x++) {
            if (img.pixel(x, y) == clear) continue;
            k.pixels++;
            if (x < k.left) k.left = x;
            if (x > k.right) k.right = x;
            if (y < k.top) k.top = y;
            if (y > k.bottom) k.bottom = y;
        }
    return k;
}

std::string test_out_path(const std::string& name) {
    const char* dir = getenv("KIV_TEST_OUT");
    // An empty variable counts as unset.
    std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : std::filesystem::current_path();
    std::error_code ec;
    // The error code form does not throw for a folder that cannot be made; the later write then
    // reports failure.
    std::filesystem::create_directories(folder, ec);
    return (folder / name).string();
}

bool write_png(const Image& image, const std::string& name) {
    if (image.width <= 0 || image.height <= 0) return false;
    std::string path = test_out_path(name);
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

void keep_png_on_failure(const Image& image, const std::string& name) {
    // Must run while the test is still current, since both the failure state and the name come
    // from it.
    if (!::testing::Test::HasFailure()) return;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string file = info ? std::string(info->test_suite_name()) + "." + info->name() + "." + name + ".png"
                            : name + ".png";
    // Parameterised tests have slashes in their names, which would otherwise name folders that do
    // not exist.
    for (char& c : file)
        if (c == '/') c = '_';
    if (write_png(image, file)) fprintf(stderr, "picture kept: %s\n", test_out_path(file).c_str());
}

kiv_color straight(uint32_t premultiplied) {
    uint32_t a = premultiplied >> 24;
    // Alpha 0 holds no colour to recover and would divide by zero below.
    if (a == 0) return 0;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        // Division truncates: 64 at alpha 128 gives 127. A channel above its alpha would pass 255
        // and spill into the next byte, hence the limit.
        uint32_t c = ((premultiplied >> shift) & 0xFF) * 255 / a;
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

bool near(kiv_color a, kiv_color b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        // Signed integers let the difference go below zero; the loop covers alpha too.
        int d = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

} // namespace kivtest
