// The application record: start-up in its fixed order, the frame step and the run
// loops, frames during a modal move or resize, reading a frame back, the
// environment-requested screenshot, and teardown.
#include "host/win32/internal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr double kMinFrameTime = 1.0 / 120.0; // seconds, for two frames within one counter tick

void read_dark_and_accent(kiv_app* app) {
    kiv_app_config* s = &app->settings;
    uint32_t light = 0;
    if (s->follow_system && kiv_win_read_apps_light_theme(&light)) s->dark = kiv_app_dark_from_system(light);
    s->dark = kiv_app_theme_override(s->dark, getenv("KIV_THEME"));
    s->accent = kiv_app_accent_override(s->accent, getenv("KIV_ACCENT"));
}

// A WGL context and the OpenGL renderer on it, given up again for a software driver
// when `drop_software_driver` says so; false leaves neither behind.
bool use_opengl(kiv_app* app, int drop_software_driver) {
    if (!kiv_win_create_gl_context(app, !app->settings.vsync_off)) return false;
    app->gl = kiv_gl_renderer_create(kiv_gl_get_proc);
    if (app->gl && drop_software_driver && kiv_gl_is_software(app->gl)) {
        kiv_gl_renderer_destroy(app->gl);
        app->gl = nullptr;
    }
    if (!app->gl) {
        kiv_win_destroy_gl_context(app);
        return false;
    }
    kiv_texture_ops ops;
    kiv_ctx_set_texture_ops(app->ctx, kiv_gl_texture_ops(&ops, app->gl));
    return true;
}

bool use_software(kiv_app* app) {
    if (!app->soft) app->soft = kiv_soft_renderer_create();
    if (!app->soft) return false;
    kiv_soft_set_damage_tracking(app->soft, 1);
    app->software = 1;
    kiv_texture_ops ops;
    kiv_ctx_set_texture_ops(app->ctx, kiv_soft_texture_ops(&ops, app->soft));
    return true;
}

bool choose_renderer(kiv_app* app) {
    const char* env = getenv("KIV_RENDERER");
    int32_t choice = app->settings.renderer;
    if (kiv_app_tries_opengl(app->presenter_in_use, choice, env) &&
        use_opengl(app, kiv_app_drops_software_gl(choice, env)))
        return true;
    if (choice == KIV_RENDERER_OPENGL) fputs("kiv: OpenGL unavailable, using the software renderer\n", stderr);
    return use_software(app);
}

bool read_screenshot_settings(kiv_app* app) {
    const char* path = getenv("KIV_SCREENSHOT");
    if (!path) return true;
    // Copied: the environment may change while the app runs.
    size_t len = strlen(path);
    app->screenshot_path = (char*)malloc(len + 1);
    if (!app->screenshot_path) return false;
    memcpy(app->screenshot_path, path, len + 1);
    app->screenshot_frames = kiv_app_screenshot_frames(getenv("KIV_SCREENSHOT_FRAMES"));
    app->settings.continuous = 1;
    return true;
}

// The frame's draw data with the clear alpha of the backdrop in effect: opaque,
// the transparent backdrop's alpha, or nothing over a system backdrop.
kiv_draw_data frame_draw_data(const kiv_app* app) {
    kiv_draw_data dd = *kiv_draw_data_get(app->ctx);
    uint32_t alpha = app->current_backdrop == 0 ? 255u : app->current_backdrop == 1 ? app->backdrop_alpha : 0u;
    dd.clear_color = (dd.clear_color & 0x00FFFFFFu) | (alpha << 24);
    return dd;
}

// Whether rows of `width` pixels have a stride that fits the renderer's 32 bits.
bool row_fits(int32_t width) { return (uint64_t)width * 4u <= (uint64_t)INT32_MAX; }

// Bytes of a width x height RGBA or BGRA buffer; 0 when it cannot be addressed.
size_t frame_bytes(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || !row_fits(width)) return 0;
    uint64_t n = (uint64_t)width * (uint64_t)height * 4u;
    return n <= (uint64_t)SIZE_MAX ? (size_t)n : 0;
}

bool ensure_frame_buffer(kiv_app* app, int32_t width, int32_t height) {
    if (app->frame_pixels && app->frame_width == width && app->frame_height == height) return true;
    free(app->frame_pixels);
    app->frame_pixels = nullptr;
    app->frame_width = app->frame_height = 0;
    size_t bytes = frame_bytes(width, height);
    if (bytes) app->frame_pixels = (uint8_t*)malloc(bytes);
    if (!app->frame_pixels) return false;
    app->frame_width = width;
    app->frame_height = height;
    return true;
}

void take_screenshot(kiv_app* app) {
    const kiv_draw_data* dd = kiv_draw_data_get(app->ctx);
    int32_t w = dd->width, h = dd->height;
    size_t bytes = frame_bytes(w, h);
    uint8_t* rgba = bytes ? (uint8_t*)malloc(bytes) : nullptr;
    if (rgba && kiv_app_read_frame(app, rgba, w, h)) kiv_app_write_png(app->screenshot_path, rgba, w, h);
    free(rgba);
}

int run_loop(kiv_app* app, kiv_frame_fn frame, void* user) {
    if (!app) return 1;
    app->frame_fn = frame;
    app->frame_user = user;
    while (kiv_app_frame(app))
        if (frame) frame(app->ctx, user);
    kiv_app_destroy(app);
    return 0;
}

} // namespace

double kiv_app_clock(void) {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return (double)f.QuadPart;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / frequency;
}

kiv_app* kiv_app_create_internal(const kiv_app_config* config, int32_t backdrop, uint8_t alpha,
                                 int composition_allowed) {
    kiv_app* app = (kiv_app*)calloc(1, sizeof(kiv_app));
    if (!app) return nullptr;
    kiv_app_settings_init(app, config, backdrop, alpha, composition_allowed);
    read_dark_and_accent(app);

    kiv_ctx_options options;
    memset(&options, 0, sizeof options);
    options.dark = app->settings.dark;
    options.accent = app->settings.accent;
    app->ctx = kiv_ctx_create(&options);
    if (!app->ctx) {
        free(app);
        return nullptr;
    }
    if (!kiv_win_create(app)) {
        fprintf(stderr, "kiv: could not create a window (%s backend)\n", "win32");
        kiv_ctx_destroy(app->ctx);
        free(app);
        return nullptr;
    }
    // An app that could draw no frame, or whose screenshot could never be written,
    // is not handed out.
    if (!choose_renderer(app)) {
        kiv_app_destroy(app);
        return nullptr;
    }
    kiv_app_set_backdrop(app, app->requested_backdrop);
    app->running = 1;
    app->last_frame_time = kiv_app_clock();
    if (!read_screenshot_settings(app)) {
        kiv_app_destroy(app);
        return nullptr;
    }
    if (!app->settings.start_hidden) kiv_app_show(app);
    kiv_current_app = app;
    return app;
}

void kiv_app_begin_frame(kiv_app* app) {
    // The frame's texture hooks reach this app's GL context, not another app's.
    kiv_win_make_gl_current(app);
    kiv_window* win = app->window;
    float scale = win->scale > 0.0f ? win->scale : 1.0f;
    kiv_ctx_set_display(app->ctx, (float)win->client_width / scale, (float)win->client_height / scale, scale);
    double now = kiv_app_clock();
    double dt = now - app->last_frame_time;
    app->last_frame_time = now;
    if (dt <= 0.0) dt = kMinFrameTime;
    kiv_ctx_begin_frame(app->ctx, (float)dt);
    app->skip_present = 0;
    app->frame_open = 1;
}

void kiv_app_end_frame(kiv_app* app) {
    kiv_win_make_gl_current(app);
    if (app->frame_open) {
        kiv_ctx_end_frame_if_open(app->ctx);
        app->frame_open = 0;
    }
    if (app->skip_present) return;
    kiv_draw_data dd = frame_draw_data(app);
    if (dd.width <= 0 || dd.height <= 0) return;
    if (app->gl) {
        kiv_gl_render(app->gl, &dd, 1);
        kiv_present_gl(app);
        app->force_present = 0;
    } else {
        if (!ensure_frame_buffer(app, dd.width, dd.height)) return;
        kiv_soft_render(app->soft, &dd, app->frame_pixels, dd.width, dd.height, dd.width * 4, 1);
        // Only changed frames reach the window, but the first always does, and so does
        // one the window asked for again.
        int32_t dx, dy, dw, dh;
        if (kiv_soft_damage_rect(app->soft, &dx, &dy, &dw, &dh)) {
            kiv_present_soft_frame(app, app->frame_pixels, dd.width, dd.height, dd.width * 4);
        } else if (app->force_present || !app->presented_once) {
            kiv_present_soft_frame(app, app->frame_pixels, dd.width, dd.height, dd.width * 4);
            app->force_present = 0;
        }
    }
    app->presented_once = 1;
    app->last_present_time = kiv_app_clock();
}

void kiv_app_live_resize_frame(kiv_app* app) {
    if (app->frame_fn && !app->in_live_frame) {
        app->in_live_frame = 1;
        if (app->frame_open) {
            kiv_ctx_end_frame_if_open(app->ctx);
            app->frame_open = 0;
        }
        kiv_app_begin_frame(app);
        app->frame_fn(app->ctx, app->frame_user);
        kiv_app_end_frame(app);
        app->in_live_frame = 0;
    } else if (!app->frame_open && kiv_draw_data_get(app->ctx)->vertex_count > 0) {
        // The same draw data renders to the same pixels, which damage tracking would
        // keep from the resized window: it must be presented all the same.
        app->force_present = 1;
        kiv_app_end_frame(app);
    }
}

int kiv_app_read_frame(kiv_app* app, uint8_t* rgba, int32_t width, int32_t height) {
    const kiv_draw_data* last = kiv_draw_data_get(app->ctx);
    if (app->skip_present || !rgba || width < last->width || height < last->height || !row_fits(width)) return 0;
    if (app->frame_open) kiv_app_end_frame(app);
    kiv_draw_data dd = frame_draw_data(app);
    // Ending the open frame may have changed the size; the buffer must still hold it.
    if (app->skip_present || width < dd.width || height < dd.height) return 0;
    if (app->gl) {
        kiv_win_make_gl_current(app);
        kiv_gl_render(app->gl, &dd, 1);
        kiv_gl_read_pixels(app->gl, dd.width, dd.height, rgba);
        kiv_app_spread_rows(rgba, dd.width, dd.height, width);
    } else {
        kiv_soft_render_region(app->soft, &dd, rgba, width, height, width * 4, 0, 0, 0, dd.width, dd.height);
    }
    return 1;
}

extern "C" {

kiv_app* kiv_app_create(const kiv_app_config* config) { return kiv_app_create_internal(config, 0, 0, 0); }

kiv_app* kiv_app_create_ex(const kiv_app_config* config, int32_t backdrop, uint8_t alpha) {
    return kiv_app_create_internal(config, backdrop, alpha, 1);
}

void kiv_app_destroy(kiv_app* app) {
    if (!app) return;
    if (kiv_current_app == app) kiv_current_app = nullptr;
    kiv_win_make_gl_current(app);
    if (app->frame_open) {
        kiv_ctx_end_frame_if_open(app->ctx);
        app->frame_open = 0;
    }
    kiv_ctx_set_texture_ops(app->ctx, nullptr);
    kiv_gl_renderer_destroy(app->gl);
    app->gl = nullptr;
    kiv_win_destroy(app);
    kiv_soft_renderer_destroy(app->soft);
    free(app->frame_pixels);
    kiv_ctx_destroy(app->ctx);
    free(app->clipboard_text);
    free(app->screenshot_path);
    free(app);
}

int kiv_app_frame(kiv_app* app) {
    if (!app) app = kiv_current_app;
    if (!app) return 0;
    if (app->frame_open) {
        kiv_app_end_frame(app);
        if (!app->skip_present && app->screenshot_path && ++app->screenshot_counted >= app->screenshot_frames) {
            take_screenshot(app);
            app->running = 0;
            return 0;
        }
    }
    if (!app->running) return 0;
    kiv_app_wait_for_frame(app);
    if (!app->running) return 0;
    kiv_app_begin_frame(app);
    return 1;
}

int kiv_app_run(const kiv_app_config* config, kiv_frame_fn frame, void* user) {
    return run_loop(kiv_app_create(config), frame, user);
}

int kiv_app_run_ex(const kiv_app_config* config, int32_t backdrop, uint8_t alpha, kiv_frame_fn frame, void* user) {
    return run_loop(kiv_app_create_ex(config, backdrop, alpha), frame, user);
}

} // extern "C"
