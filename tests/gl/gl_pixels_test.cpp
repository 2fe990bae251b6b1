// The OpenGL renderer on a real driver (Mesa's llvmpipe through surfaceless EGL):
// the same draw data, drawn by OpenGL and by the software rasteriser, agrees within
// 2 per channel; so do whole context frames with text; and a frame over a
// transparent backdrop reaches the layered window's section as the software one does.
#include "host/app_internal.h"
#include "support/egl_context.h"
#include "support/gl_scene.h"
#include "support/gl_target.h"
#include "support/render.h"

#include <gtest/gtest.h>
#include <string.h>

#include <vector>

using kivtest::EglContext;
using kivtest::GlTarget;
using kivtest::Image;

namespace {

constexpr int32_t kMaxDifference = 2; // per channel, 0..255

class GlPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(egl_.ok()) << egl_.failure();
        gl_ = kiv_gl_renderer_create(EglContext::load);
        ASSERT_NE(gl_, nullptr);
        soft_ = kiv_soft_renderer_create();
        ASSERT_NE(soft_, nullptr);
    }
    void TearDown() override {
        kiv_gl_renderer_destroy(gl_);
        kiv_soft_renderer_destroy(soft_);
    }

    kiv_texture_ops gl_ops() {
        kiv_texture_ops ops;
        return *kiv_gl_texture_ops(&ops, gl_);
    }
    kiv_texture_ops soft_ops() {
        kiv_texture_ops ops;
        return *kiv_soft_texture_ops(&ops, soft_);
    }

    // Both pictures of the draw data, RGBA rows top down.
    void draw_both(const kiv_draw_data* dd, Image* by_gl, Image* by_soft) {
        GlTarget target(EglContext::load, dd->width, dd->height);
        ASSERT_TRUE(target.ok());
        for (Image* img : {by_gl, by_soft}) {
            img->width = dd->width;
            img->height = dd->height;
            img->rgba.assign((size_t)dd->width * dd->height * 4, 0);
        }
        kiv_gl_render(gl_, dd, 1);
        kiv_gl_read_pixels(gl_, dd->width, dd->height, by_gl->rgba.data());
        kiv_soft_render_full(soft_, dd, by_soft->rgba.data(), dd->width * 4);
    }

    void expect_alike(const Image& by_gl, const Image& by_soft) {
        kivtest::PictureDifference d = kivtest::compare_pictures(by_gl.rgba, by_soft.rgba, by_gl.width);
        EXPECT_LE(d.worst, kMaxDifference) << "at pixel " << d.x << ", " << d.y;
        kivtest::keep_png_on_failure(by_gl, "opengl");
        kivtest::keep_png_on_failure(by_soft, "software");
    }

    EglContext egl_;
    kiv_gl_renderer* gl_ = nullptr;
    kiv_soft_renderer* soft_ = nullptr;
};

} // namespace

TEST_F(GlPixels, EveryModeAndATextureUpdateAgreeWithTheSoftwareRasteriser) {
    EXPECT_TRUE(kiv_gl_is_software(gl_)); // llvmpipe
    kiv_texture_ops g = gl_ops(), s = soft_ops();
    kivtest::SceneTextures gt = kivtest::make_scene_textures(g), st = kivtest::make_scene_textures(s);
    ASSERT_EQ(gt.atlas, st.atlas);
    ASSERT_EQ(gt.image, st.image);
    ASSERT_EQ(gt.decal, st.decal);
    kivtest::DrawBuilder b(kivtest::kSceneWidth, kivtest::kSceneHeight);
    kivtest::build_scene(b, gt);
    const kiv_draw_data* dd = b.data();
    for (int updated = 0; updated < 2; updated++) {
        if (updated) {
            kivtest::update_scene_textures(g, gt);
            kivtest::update_scene_textures(s, st);
        }
        Image by_gl, by_soft;
        draw_both(dd, &by_gl, &by_soft);
        SCOPED_TRACE(updated ? "after the texture updates" : "before the texture updates");
        expect_alike(by_gl, by_soft);
        // The scene is drawn at all: the box's blue fill shows inside its border.
        EXPECT_EQ(by_gl.pixel(50, 40), 0xff3a6ea5u);
    }
}

TEST_F(GlPixels, ContextFramesWithTextAgree) {
    // Two contexts build the same frames, one drawing through each renderer's hooks,
    // so the glyph atlas is created and updated through them as in an app.
    kiv_ctx_options options;
    memset(&options, 0, sizeof options);
    options.texture_ops = gl_ops();
    kiv_ctx* with_gl = kiv_ctx_create(&options);
    options.texture_ops = soft_ops();
    kiv_ctx* with_soft = kiv_ctx_create(&options);
    ASSERT_NE(with_gl, nullptr);
    ASSERT_NE(with_soft, nullptr);
    const char* lines[] = {"Renderers agree 0123", "Quick brown fox: jumps over wide gaps!"};
    for (int frame = 0; frame < 2; frame++) {
        const kiv_draw_data* dd[2];
        kiv_ctx* ctxs[2] = {with_gl, with_soft};
        for (int k = 0; k < 2; k++) {
            kiv_ctx* ctx = ctxs[k];
            kiv_ctx_set_display(ctx, 180.0f, 90.0f, 1.5f);
            kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
            const float r8[4] = {8, 8, 8, 8};
            kiv_draw_shadow(ctx, kiv_rect{10, 10, 150, 60}, r8, 6.0f, 0.0f, 0.0f, 3.0f, 0x60000000);
            kiv_draw_rect_border(ctx, kiv_rect{10, 10, 150, 60}, r8, 0xfff4f0ea, 0xff8090a0, 1.0f);
            for (int i = 0; i <= frame; i++)
                kiv_text_draw(ctx, 0, 13.0f, 18.0f, 18.0f + 20.0f * (float)i, 0xff202020, lines[i],
                              (int32_t)strlen(lines[i]), 0);
            kiv_ctx_end_frame(ctx);
            dd[k] = kiv_draw_data_get(ctx);
        }
        ASSERT_EQ(dd[0]->index_count, dd[1]->index_count);
        ASSERT_GT(dd[0]->index_count, 0);
        Image by_gl, by_soft, unused;
        draw_both(dd[0], &by_gl, &unused);
        draw_both(dd[1], &unused, &by_soft);
        SCOPED_TRACE(frame);
        expect_alike(by_gl, by_soft);
    }
    kiv_ctx_destroy(with_gl);
    kiv_ctx_destroy(with_soft);
}

TEST_F(GlPixels, TransparentBackdropFrameReachesTheLayeredSection) {
    // Backdrop 1 with alpha 128: the clear colour carries that alpha.
    kivtest::DrawBuilder b(64, 48, 0x80302820);
    b.rounded(8.5f, 6.0f, 40.0f, 30.0f, 6.0f, 0xc04080ff, KIV_VERTEX_MODE_BOX, 1.0f, 0xffffffff);
    const kiv_draw_data* dd = b.data();
    GlTarget target(EglContext::load, dd->width, dd->height);
    ASSERT_TRUE(target.ok());
    std::vector<uint8_t> frame((size_t)dd->width * dd->height * 4);
    kiv_gl_render(gl_, dd, 1);
    kiv_gl_read_pixels(gl_, dd->width, dd->height, frame.data());
    kiv_present_swap_red_blue(frame.data(), (int64_t)dd->width * dd->height);

    // The same frame drawn by the software rasteriser straight in BGRA.
    std::vector<uint8_t> soft_frame(frame.size());
    kiv_soft_render_region(soft_, dd, soft_frame.data(), dd->width, dd->height, dd->width * 4, 1, 0, 0, dd->width,
                           dd->height);

    std::vector<uint32_t> section((size_t)dd->width * dd->height), soft_section(section.size());
    for (auto [pixels, out] : {std::pair{&frame, &section}, std::pair{&soft_frame, &soft_section}})
        kiv_present_compose_layered(out->data(), dd->width, dd->height, pixels->data(), dd->width, dd->height,
                                    dd->width * 4, 0, 0, 1, nullptr, 0, 0);
    // The clear colour premultiplied by 128/255: red 0x20, green 0x28 and blue 0x30
    // become 16, 20 and 24, stored blue first.
    EXPECT_EQ(section[0], 0x80101418u);
    int32_t worst = 0;
    for (size_t i = 0; i < section.size(); i++)
        for (int c = 0; c < 4; c++)
            worst = std::max(worst, abs((int32_t)((section[i] >> (8 * c)) & 0xff) -
                                        (int32_t)((soft_section[i] >> (8 * c)) & 0xff)));
    EXPECT_LE(worst, kMaxDifference);
}
