// The wait between two frame steps: sleep until input when nothing changes, else
// pace frames to the display with a high-resolution waitable timer; every wait ends
// at once when input arrives, and pumps the message queue.
#include "host/win32/internal.h"

namespace {

constexpr DWORD kWakeMask = 0x1FF; // key, mouse, button, posted, timer, paint, sent, hot-key, all posted
constexpr DWORD kHighResolutionTimer = 2;
constexpr double kRateReadInterval = 2.0; // seconds between refresh-rate reads
constexpr double kEarlyStop = 0.0005;     // seconds; a shorter remaining wait is not waited for
constexpr double kMaxTicks = 9.0e18;      // 100-ns units: the longest due time a timer takes

using CreateTimerExFn = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);

HANDLE frame_timer(kiv_window* win) {
    if (win->timer) return win->timer;
    CreateTimerExFn create_ex = nullptr;
    if (HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll"))
        create_ex = (CreateTimerExFn)(void*)GetProcAddress(kernel32, "CreateWaitableTimerExW");
    if (create_ex) win->timer = create_ex(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    if (!win->timer) win->timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    return win->timer;
}

void wait_for(kiv_window* win, double seconds) {
    HANDLE timer = frame_timer(win);
    if (timer) {
        LARGE_INTEGER due;
        double ticks = seconds * 10000000.0; // relative, 100-ns units
        due.QuadPart = -(LONGLONG)(ticks < kMaxTicks ? ticks : kMaxTicks);
        if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
            MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, kWakeMask, MWMO_INPUTAVAILABLE);
            return;
        }
    }
    double ms = seconds * 1000.0 + 0.5;
    DWORD timeout = ms < (double)(INFINITE - 1) ? (DWORD)ms : INFINITE - 1;
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, kWakeMask, MWMO_INPUTAVAILABLE);
}

double refresh_rate(kiv_app* app, double now) {
    if (app->refresh_rate <= 0.0 || now - app->refresh_read_time > kRateReadInterval) {
        app->refresh_rate = kiv_app_usable_refresh(app->window->dc ? GetDeviceCaps(app->window->dc, VREFRESH) : 0);
        app->refresh_read_time = now;
    }
    return app->refresh_rate;
}

} // namespace

void kiv_app_wait_events(kiv_app* app, double seconds) {
    kiv_win_sync_dark_mode(app);
    if (seconds > 0.0)
        wait_for(app->window, seconds);
    else if (seconds < 0.0)
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, kWakeMask, MWMO_INPUTAVAILABLE);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            app->running = 0;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void kiv_app_wait_for_frame(kiv_app* app) {
    if (kiv_app_step_idle(app)) {
        app->vsync_window_frames = 0;
        app->vsync_failed_tests = 0;
        float delay = kiv_ctx_wake_delay(app->ctx);
        kiv_app_wait_events(app, delay < 0.0f ? -1.0 : (double)delay);
        return;
    }
    double now = kiv_app_clock();
    // A period of 0: the OpenGL swap blocks until the display takes the frame.
    double period = kiv_app_pace_period(app, refresh_rate(app, now));
    if (period > 0.0) {
        double target = app->last_frame_time + period;
        while (target - now > kEarlyStop && app->running) {
            kiv_app_wait_events(app, target - now);
            now = kiv_app_clock();
        }
    }
    kiv_app_wait_events(app, 0.0);
}
