// kiv_gl_render at 1080 x 720 on a frame of many draw commands: each box under a clip
// of its own, the texture changing between the glyph atlas and an image every few
// commands. On Mesa's llvmpipe through surfaceless EGL, "submit" is the renderer's
// calls alone and "finished" waits until the driver has drawn the frame; on a fake
// driver whose entry points do nothing, the renderer's own cost per frame.
#include "kiv.h"
#include "support/draw_builder.h"
#include "support/egl_context.h"
#include "support/gl_fake.h"
#include "support/gl_target.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kWidth = 1080, kHeight = 720;

// Records the frame both kinds of benchmark replay. It runs before the timed loop, so texture
// creation and command building stay out of the figures, and the fixed seed repeats the same
// random sequence for each run.
void build_frame(kivtest::DrawBuilder& builder, kiv_gl_renderer* gl, int32_t commands) {
    kiv_texture_ops ops;
    kiv_gl_texture_ops(&ops, gl);
    std::vector<uint8_t> atlas = kivtest::glyph_atlas_pixels();
    builder.set_default_texture(ops.create(ops.user, 256, 256, 1, atlas.data()));
    std::vector<uint8_t> image(64 * 64 * 4, 0xc0);
    uint64_t picture = ops.create(ops.user, 64, 64, 4, image.data());
    kivtest::Random rnd{7};
    for (int32_t i = 0; i < commands; i++) {
        // The margins keep shapes on screen: x stays below 960, so a box up to 110 wide ends
        // before 1080. The clip can reach half a pixel further, and its fractional offsets put its
        // edges between whole pixels.
        float x = rnd.range(0.0f, kWidth - 120.0f), y = rnd.range(0.0f, kHeight - 60.0f);
        builder.set_clip(x + 0.5f, y + 0.25f, rnd.range(40.0f, 120.0f), rnd.range(20.0f, 60.0f));
        // In each group of four, commands 0 and 1 are rounded boxes, 2 is a glyph run and 3
        // samples the image.
        if (i % 4 == 3) {
            builder.box(kivtest::box_at(x + 30.0f, y + 20.0f, 28.0f, 18.0f, KIV_VERTEX_MODE_IMAGE, 0xffffffff, 6.0f),
                        picture);
        } else if (i % 4 == 2) {
            // Eight 16 px glyphs at a 9 px step overlap and span 9 * 7 + 16 = 79 px, so a clip
            // narrower than that cuts the run.
            for (int g = 0; g < 8; g++)
                builder.glyph(x + 9.0f * (float)g, y, x + 9.0f * (float)g + 16.0f, y + 16.0f, 0.0f, 0.0f,
                              1.0f / 16.0f, 1.0f / 16.0f, 0xffe0e0e0);
        } else {
            builder.rounded(x, y, rnd.range(30.0f, 110.0f), rnd.range(16.0f, 50.0f), 6.0f,
                            (rnd.next() & 0x00ffffffu) | 0xff000000u, KIV_VERTEX_MODE_BOX, 1.0f, 0xff808080);
        }
    }
}

void count_commands(benchmark::State& state, const kiv_draw_data* dd) {
    state.counters["commands"] = dd->command_count;
    // kIsRate divides the total by the measured time: 1000 commands over 200 iterations in one
    // second give 200,000 per second. Call this after the loop, when the iteration count is final.
    state.counters["commands/s"] =
        benchmark::Counter((double)dd->command_count * (double)state.iterations(), benchmark::Counter::kIsRate);
}

void render_on_llvmpipe(benchmark::State& state, bool wait) {
    // Declared before the target, so the context is destroyed after it.
    kivtest::EglContext egl;
    if (!egl.ok()) {
        state.SkipWithError("no OpenGL 3.3 context through surfaceless EGL");
        return;
    }
    kivtest::GlTarget target(kivtest::EglContext::load, kWidth, kHeight);
    kiv_gl_renderer* gl = kiv_gl_renderer_create(kivtest::EglContext::load);
    auto finish = (void (*)(void))kivtest::EglContext::load("glFinish");
    if (!target.ok() || !gl || !finish) {
        kiv_gl_renderer_destroy(gl);
        state.SkipWithError("no framebuffer or renderer");
        return;
    }
    kivtest::DrawBuilder builder(kWidth, kHeight, 0xff1e1c1a);
    build_frame(builder, gl, (int32_t)state.range(0));
    const kiv_draw_data* dd = builder.data();
    for (auto _ : state) {
        kiv_gl_render(gl, dd, 1);
        if (wait) finish();
    }
    // Without wait the driver may still hold queued frames; draining them here keeps that work out
    // of the timing and ahead of the teardown.
    finish();
    count_commands(state, dd);
    kiv_gl_renderer_destroy(gl);
}

void BM_GlRenderSubmit(benchmark::State& state) { render_on_llvmpipe(state, false); }
void BM_GlRenderFinished(benchmark::State& state) { render_on_llvmpipe(state, true); }
// Wall time is needed because llvmpipe rasterizes on worker threads, whose work the main thread's
// CPU time leaves out.
BENCHMARK(BM_GlRenderSubmit)->Arg(1000)->Arg(5000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlRenderFinished)->Arg(1000)->Arg(5000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_GlRenderOnAFakeDriver(benchmark::State& state) {
    kivtest::FakeGl fake;
    fake.record = false;
    // Set before the renderer is created and cleared after it is destroyed; the fake lives on this
    // stack frame, so a pointer left behind would dangle.
    kivtest::g_fake = &fake;
    kiv_gl_renderer* gl = kiv_gl_renderer_create(kivtest::fake_loader);
    kivtest::DrawBuilder builder(kWidth, kHeight, 0xff1e1c1a);
    build_frame(builder, gl, (int32_t)state.range(0));
    const kiv_draw_data* dd = builder.data();
    for (auto _ : state) kiv_gl_render(gl, dd, 1);
    count_commands(state, dd);
    kiv_gl_renderer_destroy(gl);
    kivtest::g_fake = nullptr;
}
BENCHMARK(BM_GlRenderOnAFakeDriver)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
