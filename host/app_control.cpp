// The public window-control functions that only read and change the app record: the
// backdrop through the window's hook, the custom frame through its hook, the names of
// the backend, the context, quitting and the renderer in use. The ones that call
// Windows are in host/win32/control.cpp.
#include "app_internal.h"

extern "C" {

int kiv_app_set_backdrop(kiv_app* app, int32_t type) {
    app = kiv_app_or_current(app);
    if (!app || type < 0 || type > KIV_BACKDROP_LAST) return 0;
    if ((uint32_t)type == app->current_backdrop && !app->backdrop_reapply) return 1;
    if (!app->backdrop_hook) return 0;
    app->backdrop_reapply = 0;
    app->current_backdrop = app->backdrop_hook(app, (uint32_t)type);
    kiv_app_redraw(app);
    return app->current_backdrop == (uint32_t)type;
}

void kiv_app_note_backdrop(kiv_app* app, int32_t type) {
    if (!app || type < 0 || type > KIV_BACKDROP_LAST) return;
    app->current_backdrop = (uint32_t)type;
    kiv_app_redraw(app);
}

int32_t kiv_app_backdrop(kiv_app* app) {
    app = kiv_app_or_current(app);
    return app ? (int32_t)app->current_backdrop : 0;
}

void kiv_app_set_backdrop_alpha(kiv_app* app, uint8_t alpha) {
    app = kiv_app_or_current(app);
    if (!app || app->backdrop_alpha == alpha) return;
    app->backdrop_alpha = alpha;
    // Only the transparent backdrop clears with it.
    if (app->current_backdrop == KIV_BACKDROP_TRANSPARENT) kiv_ctx_request_frame(app->ctx);
}

uint8_t kiv_app_backdrop_alpha(kiv_app* app) {
    app = kiv_app_or_current(app);
    return app ? app->backdrop_alpha : 0;
}

int kiv_app_custom_frame(kiv_app* app) {
    app = kiv_app_or_current(app);
    return app && app->custom_frame_on ? 1 : 0;
}

int kiv_app_set_custom_frame(kiv_app* app, int on) {
    app = kiv_app_or_current(app);
    if (!app || !app->custom_frame_hook) return 0;
    int ok = app->custom_frame_hook(app, on) ? 1 : 0;
    if (ok) kiv_app_redraw(app);
    return ok;
}

const char* kiv_app_backend_name(void) { return "win32"; }

const char* kiv_app_platform_name(void) { return kiv_app_backend_name(); }

kiv_ctx* kiv_app_ctx(kiv_app* app) {
    app = kiv_app_or_current(app);
    return app ? app->ctx : nullptr;
}

void kiv_app_quit(kiv_app* app) {
    app = kiv_app_or_current(app);
    if (app) app->running = 0;
}

int kiv_app_is_software(kiv_app* app) {
    app = kiv_app_or_current(app);
    return app && app->software ? 1 : 0;
}

} // extern "C"
