// Private declarations of the Win32 side of the host: the window record and the
// calls the window, its procedure, the platform hooks and the presenters share.
#pragma once

#include "host/app_internal.h"

#include <windows.h>

struct kiv_presenter;

// One per app, zero-filled from the C runtime.
struct kiv_window {
    HWND hwnd;
    kiv_presenter* presenter; // the composition presenter, or null
    uint8_t present_failed;
    HDC dc;
    HGLRC gl_context;
    int32_t client_width, client_height; // pixels
    float scale;                         // device pixels per logical pixel
    uint8_t leave_tracking;
    uint16_t pending_surrogate;
    int32_t ime_rect[4]; // left, top, right, bottom, client pixels
    uint8_t ime_valid;
    int32_t caret_height; // 0: no system caret
    HCURSOR cursors[7];   // in kiv_cursor order
    uint32_t cursor_shape;
    uint8_t in_size_move;
    double vsync_pause_end;
    uint8_t vsync_pause;
    uint8_t vsync_on;
    BOOL(WINAPI* swap_interval)(int);
    BITMAPINFO dib_info;
    HBITMAP dib;
    HDC dib_dc;
    HGDIOBJ dib_previous;
    void* dib_pixels;
    int32_t dib_width, dib_height; // pixels of the section
    uint8_t* readback;
    uint64_t readback_capacity;
    uint8_t composition_format;
    int32_t region_width, region_height, region_radius;
    uint8_t region_guard;
    int32_t region_insets[64];
    HANDLE timer;
    kiv_backdrop_state backdrop; // the dark flag given to DWM and the older Mica flag
};

// ---- Window (host/win32/window.cpp) ----------------------------------------------

// DPI functions of user32, resolved at run time once per process; a missing entry
// means the plain function serves.
struct kiv_win_dpi_fns {
    UINT(WINAPI* get_dpi_for_window)(HWND);
    BOOL(WINAPI* adjust_window_rect_ex_for_dpi)(LPRECT, DWORD, BOOL, DWORD, UINT);
    int(WINAPI* get_system_metrics_for_dpi)(int, UINT);
};
extern kiv_win_dpi_fns kiv_win_dpi;

// A system metric at a DPI (0: the plain system metric).
int kiv_win_metric(int index, UINT dpi);
// Frame insets {left, top, right, bottom} of a window style at a DPI (0: no DPI).
RECT kiv_win_frame_insets(int custom_frame, DWORD style, UINT dpi);
// The frame insets of the live window.
RECT kiv_win_frame_border(kiv_app* app, HWND hwnd);
// A Desktop Window Manager attribute, through dwmapi.dll loaded at run time.
HRESULT kiv_win_dwm_set(HWND hwnd, DWORD attribute, const void* value, DWORD size);
HRESULT kiv_win_dwm_get(HWND hwnd, DWORD attribute, void* value, DWORD size);
// The frame extended into the client area by `margin` on all four sides (-1: the
// whole client area, 0: not extended).
HRESULT kiv_win_dwm_extend_frame(HWND hwnd, int margin);

int kiv_win_create(kiv_app* app);
void kiv_win_destroy(kiv_app* app);
float kiv_win_scale(HWND hwnd);
void kiv_win_update_region(kiv_window* win, int32_t width, int32_t height, int maximised);
BOOL CALLBACK kiv_win_monitor_enum_proc(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data);
LRESULT CALLBACK kiv_win_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// The "AppsUseLightTheme" value of the current user; false when it cannot be read.
bool kiv_win_read_apps_light_theme(uint32_t* value);

// ---- Dialogs (host/win32/dialog.cpp) -----------------------------------------------

// What the folder dialog's thread shares with the caller waiting for it; the caller
// reads the path once the thread has ended.
struct kiv_win_folder_request {
    HWND owner;
    const uint16_t* title;
    uint16_t* path; // KIV_DIALOG_PATH_UNITS
};
// Thread entry of the folder dialog (a kiv_win_folder_request): 0 when a folder was
// chosen, 1 when not, the failing HRESULT when COM cannot be initialised.
DWORD WINAPI kiv_win_folder_thread(LPVOID request);

// ---- Window control (host/win32/control.cpp) -------------------------------------

// The context's dark flag and the window's follow the system's app theme, when it
// can be read.
void kiv_win_apply_system_dark(kiv_app* app);

// What kiv_win_monitor_enum_proc is given and fills.
struct kiv_win_monitor_search {
    RECT rect; // the window's normal rectangle, workspace coordinates
    POINT offset;
    uint8_t found;
};

// ---- Platform hooks (host/win32/hooks.cpp) ---------------------------------------

int kiv_win_clipboard_set_hook(void* user, const char* text);
const char* kiv_win_clipboard_get_hook(void* user);
void kiv_win_cursor_hook(void* user, kiv_cursor shape);
void kiv_win_ime_rect_hook(void* user, const float* xywh);
int kiv_win_state_hook(void* user, uint8_t* out);
void kiv_win_command_hook(void* user, kiv_window_command command);
void kiv_win_update_ime(kiv_window* win);
void kiv_win_pause_vsync(kiv_app* app);

// ---- OpenGL context (host/win32/gl_context.cpp) -----------------------------------

// Pixel format and a 3.3 core context on the window's device context, made current,
// with the swap interval 1 for vsync and 0 otherwise; false leaves no context.
bool kiv_win_create_gl_context(kiv_app* app, bool vsync);
// Releases and deletes the window's context when it has one.
void kiv_win_destroy_gl_context(kiv_app* app);
// Makes the window's context current where another app's is: every app draws with
// its own.
void kiv_win_make_gl_current(kiv_app* app);

// ---- Backdrops (host/win32/backdrop.cpp) -------------------------------------------

// The app's backdrop hook: applies a backdrop type and returns the type that took.
uint32_t kiv_win_apply_backdrop(kiv_app* app, uint32_t type);
// The accent-policy blur on or off; false when the system has no accent call.
bool kiv_win_set_accent_blur(HWND hwnd, bool on, bool dark);
// Makes the window's dark-mode attribute follow the context's dark flag.
void kiv_win_sync_dark_mode(kiv_app* app);
// The backdrop calls on the app's live window.
kiv_backdrop_ops kiv_win_backdrop_ops(kiv_app* app);

// ---- Composition presenter (host/win32/presenter.cpp) -----------------------------

// Loads a library by its full path in the System32 folder; null when it cannot.
HMODULE kiv_win_load_system_dll(const wchar_t* name);
// A presenter for the window at that size, or null with nothing left loaded.
kiv_presenter* kiv_present_create(HWND hwnd, int32_t width, int32_t height);
void kiv_present_destroy(kiv_presenter* p);
// kiv_present_destroy when p is not null.
void kiv_present_free(kiv_presenter* p);
// The device, swap chain, upload texture and composition target and visual.
bool kiv_present_create_device(kiv_presenter* p, int32_t width, int32_t height);
void kiv_present_release_device(kiv_presenter* p);
// Uploads and presents one BGRA premultiplied frame with rounded corners.
bool kiv_present_frame(kiv_presenter* p, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                       int32_t radius, bool round_top);
bool kiv_present_set_host_backdrop(kiv_presenter* p, bool on);
// Attaches the wanted host backdrop once a frame was shown, and keeps its size.
bool kiv_present_update_backdrop(kiv_presenter* p);
bool kiv_present_host_backdrop_on(const kiv_presenter* p);
// The once-per-process resolution of the composition runtime's entry points.
BOOL CALLBACK kiv_present_winrt_init(PINIT_ONCE once, PVOID parameter, PVOID* context);

// ---- Presenting (host/win32/present.cpp) -----------------------------------------

// Presents a BGRA software frame by the route of the backdrop in effect.
void kiv_present_soft_frame(kiv_app* app, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride);
// Shows the frame as the whole layered window with per-pixel alpha.
bool kiv_present_layered(kiv_app* app, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride);
// Ends a due vsync pause and presents the OpenGL back buffer: read back into a layered
// window over the transparent and blur backdrops, else swapped.
void kiv_present_gl(kiv_app* app);
// A top-down 32-bit section of that size selected into a memory device context.
bool kiv_win_ensure_dib(kiv_window* win, int32_t width, int32_t height);

// ---- Window procedure (host/win32/proc.cpp) --------------------------------------

// A pointer update at a screen point (lParam of a non-client message).
void kiv_win_mouse_from_screen(kiv_app* app, HWND hwnd, LPARAM lparam);
// Switches the custom frame on the live window; the app's custom-frame hook.
int kiv_win_custom_frame_hook(kiv_app* app, int on);
