// The OpenGL path under Wine (WGL on Mesa's llvmpipe): the renderer on the app's
// context draws every vertex mode as the software rasteriser does, screenshots of an
// app drawn with OpenGL match the software run, the renderer choice keeps or drops
// the software driver as asked, and two apps each draw with their own context.
#include "kiv.h"

#include "smoke_support.h"
#include "tests/support/gl_scene.h"
#include "tests/support/gl_target.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

using kivsmoke::EnvVar;
using kivsmoke::load_png;
using kivsmoke::Png;
using kivsmoke::temp_file;

namespace {

constexpr int32_t kMaxDifference = 2; // per channel, 0..255

// The GL context current on this thread, through the opengl32.dll the library loaded.
HGLRC current_gl_context() {
    using CurrentFn = HGLRC(WINAPI*)(void);
    HMODULE opengl32 = GetModuleHandleW(L"opengl32.dll");
    auto current = opengl32 ? (CurrentFn)(void*)GetProcAddress(opengl32, "wglGetCurrentContext") : nullptr;
    return current ? current() : nullptr;
}

kiv_app_config hidden_config(int32_t renderer) {
    kiv_app_config config{};
    config.width = 320;
    config.height = 200;
    config.start_hidden = 1;
    config.renderer = renderer;
    return config;
}

struct UiRun {
    int frames = 0;
    bool gl_current = false;
    bool with_image = true;
    uint64_t image = 0;
    const kiv_app_config* other_config = nullptr; // made on the first frame
    kiv_app* other = nullptr;
};

// A frame of shapes, text, a dithered ramp and (optionally) an image texture made
// through the app's texture hooks.
void draw_ui(kiv_ctx* ctx, void* user) {
    UiRun* run = (UiRun*)user;
    if (run->other_config && !run->other) run->other = kiv_app_create(run->other_config);
    run->frames++;
    run->gl_current = current_gl_context() != nullptr;
    const float r8[4] = {8, 8, 8, 8};
    kiv_draw_shadow(ctx, kiv_rect{20, 20, 180, 90}, r8, 8.0f, 0.0f, 0.0f, 4.0f, 0x60000000);
    kiv_draw_rect_border(ctx, kiv_rect{20, 20, 180, 90}, r8, 0xfff4f0ea, 0xff8090a0, 1.0f);
    const char* text = "OpenGL and software agree";
    kiv_text_draw(ctx, 0, 14.0f, 30.0f, 32.0f, 0xff202020, text, (int32_t)strlen(text), 0);
    kiv_draw_circle(ctx, kiv_vec2{250.0f, 60.0f}, 24.5f, 0xc03060c0);
    kiv_dither_style dither;
    memset(&dither, 0, sizeof dither);
    dither.color = 0xffc040ff;
    dither.cell = 2.0f;
    kiv_draw_dither_ramp(ctx, &dither, kiv_rect{20, 130, 120, 40}, 0.0f, 1.0f, 0);
    if (!run->with_image) return;
    if (!run->image) {
        uint8_t rgba[8 * 8 * 4];
        for (int i = 0; i < 8 * 8; i++) {
            rgba[i * 4 + 0] = (uint8_t)(i * 29);
            rgba[i * 4 + 1] = (uint8_t)(255 - i * 3);
            rgba[i * 4 + 2] = (uint8_t)(i * 71);
            rgba[i * 4 + 3] = 255;
        }
        run->image = kiv_texture_create(ctx, 8, 8, rgba);
    }
    const float r6[4] = {6, 6, 6, 6};
    kiv_draw_image(ctx, run->image, kiv_rect{170, 120, 48, 48}, 0.0f, 0.0f, 1.0f, 1.0f, r6, 0);
}

// A screenshot run of draw_ui; returns the picture and what the error stream said.
Png screenshot(const kiv_app_config& config, const char* renderer_env, UiRun* run, std::string* err) {
    std::string path = temp_file("kiv_gl_smoke.png");
    remove(path.c_str());
    EnvVar renderer("KIV_RENDERER", renderer_env);
    EnvVar shot("KIV_SCREENSHOT", path.c_str());
    EnvVar frames("KIV_SCREENSHOT_FRAMES", "3");
    testing::internal::CaptureStderr();
    EXPECT_EQ(kiv_app_run(&config, draw_ui, run), 0);
    *err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(*err, "kiv: saved " + path + "\n");
    Png png = load_png(path);
    remove(path.c_str());
    return png;
}

void expect_alike(const Png& a, const Png& b) {
    ASSERT_EQ(a.w, b.w);
    ASSERT_EQ(a.h, b.h);
    ASSERT_FALSE(a.rgba.empty());
    kivtest::PictureDifference d = kivtest::compare_pictures(a.rgba, b.rgba, a.w);
    EXPECT_LE(d.worst, kMaxDifference) << "at pixel " << d.x << ", " << d.y;
}

} // namespace

TEST(GlSmoke, EveryModeOnTheAppsContextAgreesWithTheSoftwareRasteriser) {
    EnvVar scale("KIV_SCALE", "1");
    EnvVar renderer("KIV_RENDERER", "opengl");
    kiv_app_config config = hidden_config(KIV_RENDERER_AUTO);
    kiv_app* app = kiv_app_create(&config);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(current_gl_context(), nullptr); // OpenGL was had, on the software driver

    // The version of the context the app made, through the app's loader.
    using GetStringFn = const char*(WINAPI*)(uint32_t);
    auto get_string = (GetStringFn)kiv_gl_get_proc("glGetString");
    ASSERT_NE(get_string, nullptr);
    const char* version = get_string(0x1F02);
    int32_t major = 0, minor = 0;
    ASSERT_EQ(kiv_gl_parse_version(version, &major, &minor), 2) << version;
    EXPECT_GE(major * 10 + minor, 33) << version;
    printf("OpenGL under Wine: %s, %s\n", version, get_string(0x1F01));

    kiv_gl_renderer* gl = kiv_gl_renderer_create(kiv_gl_get_proc);
    kiv_soft_renderer* soft = kiv_soft_renderer_create();
    ASSERT_NE(gl, nullptr);
    ASSERT_NE(soft, nullptr);
    {
        kivtest::GlTarget target(kiv_gl_get_proc, kivtest::kSceneWidth, kivtest::kSceneHeight);
        ASSERT_TRUE(target.ok());
        kiv_texture_ops g, s;
        kiv_gl_texture_ops(&g, gl);
        kiv_soft_texture_ops(&s, soft);
        kivtest::SceneTextures gt = kivtest::make_scene_textures(g), st = kivtest::make_scene_textures(s);
        ASSERT_EQ(gt.decal, st.decal);
        kivtest::update_scene_textures(g, gt);
        kivtest::update_scene_textures(s, st);
        kivtest::DrawBuilder b(kivtest::kSceneWidth, kivtest::kSceneHeight);
        kivtest::build_scene(b, gt);
        const kiv_draw_data* dd = b.data();
        std::vector<uint8_t> by_gl((size_t)dd->width * dd->height * 4), by_soft(by_gl.size());
        kiv_gl_render(gl, dd, 1);
        kiv_gl_read_pixels(gl, dd->width, dd->height, by_gl.data());
        kiv_soft_render_full(soft, dd, by_soft.data(), dd->width * 4);
        kivtest::PictureDifference d = kivtest::compare_pictures(by_gl, by_soft, dd->width);
        EXPECT_LE(d.worst, kMaxDifference) << "at pixel " << d.x << ", " << d.y;
    }
    kiv_gl_renderer_destroy(gl);
    kiv_soft_renderer_destroy(soft);
    kiv_app_destroy(app);
    EXPECT_EQ(current_gl_context(), nullptr);
}

TEST(GlSmoke, ScreenshotDrawnWithOpenGLMatchesTheSoftwareRun) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_app_config config = hidden_config(KIV_RENDERER_AUTO);
    std::string err;
    UiRun soft_run, gl_run;
    Png by_soft = screenshot(config, "software", &soft_run, &err);
    Png by_gl = screenshot(config, "opengl", &gl_run, &err);
    EXPECT_FALSE(soft_run.gl_current);
    EXPECT_TRUE(gl_run.gl_current); // the software driver was kept for KIV_RENDERER=opengl
    EXPECT_EQ(gl_run.frames, 3);
    EXPECT_EQ(by_gl.w, 320);
    expect_alike(by_gl, by_soft);
}

TEST(GlSmoke, TheSoftwareDriverIsDroppedOnlyForTheAutomaticChoice) {
    EnvVar scale("KIV_SCALE", "1");
    struct Case {
        int32_t choice;
        const char* renderer_env;
        bool opengl;
    };
    const Case cases[] = {
        {KIV_RENDERER_AUTO, nullptr, false},
        {KIV_RENDERER_AUTO, "opengl", true},
        {KIV_RENDERER_OPENGL, nullptr, true},
        {KIV_RENDERER_AUTO_NO_COMPOSITION, nullptr, true},
        {KIV_RENDERER_SOFTWARE, "opengl", false},
    };
    for (const Case& c : cases) {
        EnvVar renderer("KIV_RENDERER", c.renderer_env);
        kiv_app_config config = hidden_config(c.choice);
        testing::internal::CaptureStderr();
        kiv_app* app = kiv_app_create(&config);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(err, ""); // a fallback, if any, is silent
        EXPECT_EQ(kiv_app_frame(app), 1);
        EXPECT_EQ(current_gl_context() != nullptr, c.opengl)
            << "choice " << c.choice << ", KIV_RENDERER " << (c.renderer_env ? c.renderer_env : "unset");
        kiv_app_destroy(app);
        EXPECT_EQ(current_gl_context(), nullptr);
    }
}

TEST(GlSmoke, AnAppMadeLaterDoesNotTakeOverTheFirstAppsFrames) {
    EnvVar scale("KIV_SCALE", "1");
    std::string err;
    UiRun alone;
    alone.with_image = false;
    Png reference = screenshot(hidden_config(KIV_RENDERER_AUTO), "software", &alone, &err);

    // The second app, smaller, is made during the first one's first frame, which makes
    // its context the current one.
    kiv_app_config other = hidden_config(KIV_RENDERER_OPENGL);
    other.width = 200;
    other.height = 150;
    UiRun shared;
    shared.with_image = false;
    shared.other_config = &other;
    Png first = screenshot(hidden_config(KIV_RENDERER_OPENGL), nullptr, &shared, &err);
    ASSERT_NE(shared.other, nullptr);
    kiv_app_destroy(shared.other);
    expect_alike(first, reference);
}
