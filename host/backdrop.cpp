// Backdrops through the Desktop Window Manager, decided without Windows: which calls
// the backdrop hook makes in which order, how a failure falls back to an opaque
// window, the older Mica attribute, the dark-mode attribute and the blur's tint, and
// what a composition present tells the app about the host backdrop.
#include "app_internal.h"

namespace {

constexpr uint32_t kAccentBlurBehind = 4; // ACCENT_ENABLE_ACRYLICBLURBEHIND
constexpr uint32_t kTintDark = 0x66000000u;  // black at alpha 0x66, AABBGGRR
constexpr uint32_t kTintLight = 0x66FFFFFFu; // white at alpha 0x66

bool dark_flag(const kiv_app* app) { return kiv_theme_dark(app->ctx) == 1; }

// The system backdrop value of a type; types 0, 1, 3 and unknown ones have none.
uint32_t system_value(uint32_t type) {
    switch (type) {
    case KIV_BACKDROP_ACRYLIC:
    case KIV_BACKDROP_ACRYLIC_ALT:
        return KIV_DWMSBT_TRANSIENTWINDOW;
    case KIV_BACKDROP_MICA:
        return KIV_DWMSBT_MAINWINDOW;
    case KIV_BACKDROP_MICA_ALT:
        return KIV_DWMSBT_TABBEDWINDOW;
    default:
        return KIV_DWMSBT_NONE;
    }
}

// Immersive dark mode under its own attribute, else under the older number.
void set_dark_attribute(const kiv_backdrop_ops* ops, bool dark) {
    if (!ops->dwm_set(ops->user, KIV_DWM_DARK_MODE, dark ? 1 : 0))
        ops->dwm_set(ops->user, KIV_DWM_DARK_MODE_OLD, dark ? 1 : 0);
}

// With the composition presenter the presenter's alpha carries transparency, so only
// the system backdrop attribute and the host backdrop change.
uint32_t apply_with_presenter(kiv_app* app, const kiv_backdrop_ops* ops, uint32_t type) {
    void* u = ops->user;
    if (type == KIV_BACKDROP_BLUR) {
        if (!ops->dwm_set(u, KIV_DWM_SYSTEM_BACKDROP_TYPE, KIV_DWMSBT_NONE) || !ops->host_backdrop(u, true)) {
            ops->host_backdrop(u, false);
            ops->dwm_set(u, KIV_DWM_SYSTEM_BACKDROP_TYPE, KIV_DWMSBT_NONE);
            return KIV_BACKDROP_OPAQUE;
        }
        if (ops->host_backdrop_attached(u)) return KIV_BACKDROP_BLUR;
        // Attached by a later present, which then records the blur.
        app->backdrop_reapply = KIV_BACKDROP_BLUR;
        return KIV_BACKDROP_OPAQUE;
    }
    ops->host_backdrop(u, false);
    if (ops->dwm_set(u, KIV_DWM_SYSTEM_BACKDROP_TYPE, system_value(type))) return type;
    ops->dwm_set(u, KIV_DWM_SYSTEM_BACKDROP_TYPE, KIV_DWMSBT_NONE);
    return KIV_BACKDROP_OPAQUE;
}

// The DWM half of a type on a window whose styles already fit it; false sends the
// caller to the opaque fallback.
bool apply_attributes(kiv_backdrop_state* state, const kiv_backdrop_ops* ops, uint32_t type, bool dark) {
    void* u = ops->user;
    switch (type) {
    case KIV_BACKDROP_OPAQUE:
        ops->extend_frame(u, false);
        return kiv_win_set_system_backdrop(state, ops, KIV_DWMSBT_NONE);
    case KIV_BACKDROP_TRANSPARENT:
        ops->extend_frame(u, true);
        return kiv_win_set_system_backdrop(state, ops, KIV_DWMSBT_NONE);
    case KIV_BACKDROP_BLUR:
        ops->extend_frame(u, true);
        if (kiv_win_set_system_backdrop(state, ops, KIV_DWMSBT_NONE) && ops->accent_blur(u, true, dark)) return true;
        ops->accent_blur(u, false, dark);
        return false;
    default:
        return ops->extend_frame(u, true) && kiv_win_set_system_backdrop(state, ops, system_value(type));
    }
}

uint32_t apply_plain(kiv_app* app, kiv_backdrop_state* state, const kiv_backdrop_ops* ops, uint32_t type) {
    void* u = ops->user;
    if (ops->opaque_only) type = KIV_BACKDROP_OPAQUE;
    if (type == app->current_backdrop) return type;
    bool layered = type == KIV_BACKDROP_TRANSPARENT || type == KIV_BACKDROP_BLUR;
    if (!ops->set_style(u, layered, type != KIV_BACKDROP_OPAQUE && !layered)) return app->current_backdrop;
    bool dark = dark_flag(app);
    if (app->current_backdrop == KIV_BACKDROP_BLUR && type != KIV_BACKDROP_BLUR) ops->accent_blur(u, false, dark);
    set_dark_attribute(ops, dark);
    state->dark_state = dark ? 1 : 0;
    if (apply_attributes(state, ops, type, dark)) return type;
    // Whatever failed, the window ends opaque; only a style that cannot be reset
    // leaves it layered, and then the transparent type is the honest answer.
    kiv_win_set_system_backdrop(state, ops, KIV_DWMSBT_NONE);
    ops->extend_frame(u, false);
    if (ops->set_style(u, false, false)) return KIV_BACKDROP_OPAQUE;
    return ops->layered(u) ? KIV_BACKDROP_TRANSPARENT : KIV_BACKDROP_OPAQUE;
}

} // namespace

uint32_t kiv_backdrop_apply(kiv_app* app, kiv_backdrop_state* state, const kiv_backdrop_ops* ops, uint32_t type) {
    // No such type: asked for, it means no backdrop.
    if (type > KIV_BACKDROP_LAST) type = KIV_BACKDROP_OPAQUE;
    if (ops->presenter) return apply_with_presenter(app, ops, type);
    return apply_plain(app, state, ops, type);
}

bool kiv_win_set_system_backdrop(kiv_backdrop_state* state, const kiv_backdrop_ops* ops, uint32_t value) {
    void* u = ops->user;
    if (state->older_mica && value != KIV_DWMSBT_MAINWINDOW && ops->dwm_set(u, KIV_DWM_MICA_OLD, 0))
        state->older_mica = 0;
    if (ops->dwm_set(u, KIV_DWM_SYSTEM_BACKDROP_TYPE, value)) return true;
    // A system without backdrop types has no backdrop to turn off, and knows Mica
    // only by its older attribute.
    if (value == KIV_DWMSBT_NONE) return true;
    if (value != KIV_DWMSBT_MAINWINDOW) return false;
    state->older_mica = ops->dwm_set(u, KIV_DWM_MICA_OLD, 1) ? 1 : 0;
    return state->older_mica != 0;
}

void kiv_backdrop_sync_dark(kiv_app* app, kiv_backdrop_state* state, const kiv_backdrop_ops* ops) {
    bool dark = dark_flag(app);
    if ((dark ? 1 : 0) == state->dark_state) return;
    state->dark_state = dark ? 1 : 0;
    set_dark_attribute(ops, dark);
    // The blur's tint is part of the accent policy: given again, it follows the theme.
    if (!ops->presenter && app->current_backdrop == KIV_BACKDROP_BLUR) ops->accent_blur(ops->user, true, dark);
}

kiv_accent_policy kiv_backdrop_accent_policy(bool on, bool dark) {
    kiv_accent_policy p = {0, 0, 0, 0};
    if (on) {
        p.state = kAccentBlurBehind;
        p.gradient = dark ? kTintDark : kTintLight;
    }
    return p;
}

void kiv_backdrop_after_present(kiv_app* app, const kiv_backdrop_ops* ops, bool presented, uint8_t* present_failed) {
    if (!presented) {
        // One more frame per run of failures, not one per failed present.
        app->force_present = 1;
        if (!*present_failed) kiv_ctx_request_frame(app->ctx);
        *present_failed = 1;
        return;
    }
    *present_failed = 0;
    if (ops->update_backdrop(ops->user)) {
        if (app->backdrop_reapply == KIV_BACKDROP_BLUR && ops->host_backdrop_attached(ops->user)) {
            app->current_backdrop = KIV_BACKDROP_BLUR;
            app->backdrop_reapply = 0;
            app->force_present = 1;
            kiv_ctx_request_frame(app->ctx);
        }
        return;
    }
    if ((app->current_backdrop || app->backdrop_reapply) && app->backdrop_hook) {
        app->backdrop_reapply = 0;
        app->current_backdrop = app->backdrop_hook(app, KIV_BACKDROP_OPAQUE);
        app->force_present = 1;
        kiv_ctx_request_frame(app->ctx);
    }
}
