// The rules of app start-up and of the window that need no Windows: defaults,
// placement, environment values, the renderer and composition choices, the rounded
// region and small text conversions of the platform hooks.
#include "app_internal.h"

#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

// Holds the pointer to the current app and turns a configuration, a saved placement and
// environment strings into usable values. The start-up path fills the app record in place: it
// copies the configuration, then replaces unusable fields and aims the title and placement
// pointers at the record's own storage. The environment, renderer and region rules work from their
// arguments alone, so the caller reads the variables and passes their text in.
kiv_app* kiv_current_app = nullptr;

namespace {

constexpr int32_t kDefaultWidth = 1080, kDefaultHeight = 720;     // logical pixels
constexpr int32_t kDefaultMinWidth = 360, kDefaultMinHeight = 280; // logical pixels
constexpr int32_t kLastBackdrop = 6;
constexpr int32_t kDefaultScreenshotFrames = 90;
constexpr int32_t kMaxRegionRadius = 64; // pixels

// The position of a name is the accent index returned, so reordering the list changes what a name
// selects.
constexpr const char* kAccentNames[8] = {"neutral", "violet", "blue", "green", "amber", "orange", "coral", "rose"};

// A null value matches no name, so an unset variable falls through to the caller's fallback. Case
// counts.
bool equals(const char* value, const char* name) { return value && strcmp(value, name) == 0; }

} // namespace

void kiv_app_copy_title(kiv_app* app, const char* title) {
    if (!title) title = "";
    size_t len = strlen(title);
    // Here the text has at least 256 bytes, so the length given to the clamp stays inside it.
    if (len > sizeof app->title - 1) {
        // Never leave half a character at the end of the window title.
        len = (size_t)kiv_utf8_clamp(title, (int32_t)(sizeof app->title), (int32_t)(sizeof app->title - 1));
    }
    memcpy(app->title, title, len);
    app->title[len] = 0;
}

void kiv_app_settings_init(kiv_app* app, const kiv_app_config* config, int32_t backdrop, uint8_t alpha,
                           int composition_allowed) {
    // A shallow copy: text still points at the caller's string. Without a config the record's
    // existing settings stay, and zeros there select the defaults below.
    if (config) app->settings = *config;

    if (backdrop < 0 || backdrop > kLastBackdrop) {
        backdrop = 0;
        composition_allowed = 0;
    }
    app->requested_backdrop = backdrop;
    app->composition_allowed = composition_allowed ? 1 : 0;
    app->backdrop_alpha = alpha;

    kiv_app_config* s = &app->settings;
    kiv_app_copy_title(app, s->title ? s->title : "KIV");
    // The pointer aims into this same record, so a bytewise copy of the record would still refer
    // to the old one.
    s->title = app->title;
    if (s->text && !s->text[0]) s->text = nullptr;

    if (s->width < 1) s->width = kDefaultWidth;
    if (s->height < 1) s->height = kDefaultHeight;
    if (s->min_width < 1) s->min_width = kDefaultMinWidth;
    if (s->min_height < 1) s->min_height = kDefaultMinHeight;

    if (s->placement) {
        app->placement = *s->placement;
        s->placement = &app->placement;
        if (app->placement.width > 0) s->width = app->placement.width;
        if (app->placement.height > 0) s->height = app->placement.height;
        // Only a saved placement is raised to the minimum. With default settings, a saved 200 x 0
        // becomes 360 x 720: the width is raised and the missing height keeps the default.
        if (s->width < s->min_width) s->width = s->min_width;
        if (s->height < s->min_height) s->height = s->min_height;
        app->placement.width = s->width;
        app->placement.height = s->height;
        if (app->placement.maximised != 1 || s->fixed_size) app->placement.maximised = 0;
    }
}

int32_t kiv_app_dark_from_system(uint32_t apps_use_light_theme) { return apps_use_light_theme == 0 ? 1 : 0; }

int32_t kiv_app_theme_override(int32_t dark, const char* value) {
    if (equals(value, "dark")) return 1;
    if (equals(value, "light")) return 0;
    return dark;
}

int32_t kiv_app_accent_override(int32_t accent, const char* value) {
    for (int32_t i = 0; i < 8; i++)
        if (equals(value, kAccentNames[i])) return i;
    return accent;
}

int32_t kiv_app_screenshot_frames(const char* value) {
    if (!value) return kDefaultScreenshotFrames;
    // A screenshot run must always end: nothing usable counts as one frame.
    char* end = nullptr;
    errno = 0;
    long long n = strtoll(value, &end, 10);
    // Tested before the range error, so a huge negative number gives 1 and not the maximum.
    // Trailing text is ignored: "12abc" gives 12.
    if (end == value || n < 1) return 1;
    if (errno == ERANGE || n > INT32_MAX) return INT32_MAX;
    return (int32_t)n;
}

float kiv_env_scale(const char* value) {
    if (!value) return 0.0f;
    char* end = nullptr;
    double s = strtod(value, &end);
    // The negated range test also refuses NaN, which fails both comparisons.
    if (end == value || !(s > 0.25 && s < 8.0)) return 0.0f;
    return (float)s;
}

int kiv_win_composition_wanted(int composition_allowed, int32_t choice, const char* renderer_env) {
    if (!composition_allowed || choice == KIV_RENDERER_AUTO_NO_COMPOSITION) return 0;
    if (!renderer_env) return choice != KIV_RENDERER_OPENGL;
    if (equals(renderer_env, "gpu") || equals(renderer_env, "d3d12")) return 0;
    // "software" wins even over an OpenGL choice; an unknown value acts as if the variable were
    // unset.
    return equals(renderer_env, "software") || (choice != KIV_RENDERER_OPENGL && !equals(renderer_env, "opengl"));
}

int kiv_app_tries_opengl(int has_presenter, int32_t choice, const char* renderer_env) {
    return !has_presenter && choice != KIV_RENDERER_SOFTWARE && !equals(renderer_env, "software");
}

int kiv_app_drops_software_gl(int32_t choice, const char* renderer_env) {
    return choice == KIV_RENDERER_AUTO && !equals(renderer_env, "opengl");
}

int32_t kiv_win_region_radius(float scale, int maximised, int32_t width, int32_t height) {
    int32_t r = 0;
    if (!maximised) {
        r = (int32_t)lroundf(8.0f * scale);
        if (r > kMaxRegionRadius) r = kMaxRegionRadius;
    }
    int32_t side = width < height ? width : height;
    // Keeps two corners from meeting: scale 1.5 gives 12, but a side of 20 limits it to 9. A side
    // of 0 ends at 0.
    if (r > (side - 1) / 2) r = (side - 1) / 2;
    return r > 0 ? r : 0;
}

void kiv_win_region_insets(int32_t radius, int32_t* insets) {
    double r = (double)radius;
    for (int32_t i = 0; i < radius; i++) {
        // Height of the row's pixel centre above the circle's centre. Radius 8 gives insets 5, 3,
        // 2, 1, 1, 0, 0, 0.
        double d = r - (double)i - 0.5;
        insets[i] = (int32_t)ceil(r - sqrt(r * r - d * d) - 0.5);
    }
}

int64_t kiv_text_strip_cr(char* text) {
    int64_t out = 0;
    for (int64_t i = 0; text[i]; i++)
        if (text[i] != '\r') text[out++] = text[i];
    text[out] = 0;
    return out;
}

// A pixel count the system can take: far past any screen is pinned, and a value that
// is not a number gives 0, so the sums below cannot overflow.
namespace {
int32_t ime_pixels(double v) {
    constexpr double kFar = 1 << 29;
    // Written as a negation so that NaN lands here too, before any cast to an integer.
    if (!(v > -kFar)) return isnan(v) ? 0 : -(int32_t)kFar;
    return v < kFar ? (int32_t)v : (int32_t)kFar;
}
} // namespace

void kiv_win_ime_pixels(float scale, const float* xywh, int32_t* ltrb) {
    int32_t w = ime_pixels(ceil((double)xywh[2] * scale));
    int32_t h = ime_pixels(ceil((double)xywh[3] * scale));
    ltrb[0] = ime_pixels(floor((double)xywh[0] * scale));
    ltrb[1] = ime_pixels(floor((double)xywh[1] * scale));
    // At least one pixel wide and high. At scale 1.5, x 3 and width 5 give left 4 and right 12.
    ltrb[2] = ltrb[0] + (w > 0 ? w : 1);
    ltrb[3] = ltrb[1] + (h > 0 ? h : 1);
}
