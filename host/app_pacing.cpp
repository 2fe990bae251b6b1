// The pacing decisions of a frame step that need no Windows: whether the step is
// idle, the usable refresh rate, and the frame period with the test that finds a
// swap interval the driver ignores.
#include "app_internal.h"

namespace {

constexpr double kFastPeriod = 1.0 / 120.0; // seconds: the vsync-off pace on slower displays
constexpr int32_t kTestPresents = 20;       // presents per vsync test window
constexpr double kTooFast = 1.3;            // x the refresh rate: the swap does not block

// Counts one paced step; after 20 presents, judges whether they came faster than the
// display can show them. Two such windows in a row give up on the swap interval.
void vsync_test(kiv_app* app, double rate) {
    if (app->vsync_window_frames++ == 0) app->vsync_window_start = app->last_present_time;
    if (app->vsync_window_frames < kTestPresents + 1) return;
    double elapsed = app->last_present_time - app->vsync_window_start;
    if (elapsed > 0.0 && (double)kTestPresents / elapsed > kTooFast * rate) {
        if (++app->vsync_failed_tests > 1) app->vsync_ineffective = 1;
    } else {
        app->vsync_failed_tests = 0;
    }
    app->vsync_window_frames = 0;
}

} // namespace

bool kiv_app_step_idle(const kiv_app* app) {
    return !app->settings.continuous && !kiv_ctx_wants_frame(app->ctx) && app->presented_once;
}

double kiv_app_usable_refresh(int32_t hz) { return hz >= 24 && hz <= 1000 ? (double)hz : 60.0; }

double kiv_app_pace_period(kiv_app* app, double rate) {
    const double at_rate = 1.0 / rate;
    if (app->settings.vsync_off) return rate < 120.0 ? kFastPeriod : at_rate;
    if (!app->gl) return at_rate;
    if (!app->vsync_ineffective && !app->vsync_paused) vsync_test(app, rate);
    return app->vsync_ineffective || app->vsync_paused ? at_rate : 0.0;
}
