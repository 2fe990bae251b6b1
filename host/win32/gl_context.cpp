// The window's WGL context: a pixel format that can carry alpha to the desktop
// compositor, a 3.3 core context made through a short-lived legacy one, the swap
// interval; and the loader of GL entry points the app hands to the renderer.
#include "host/win32/internal.h"

#include <string.h>

namespace {

constexpr int kWglContextMajorVersion = 0x2091;
constexpr int kWglContextMinorVersion = 0x2092;
constexpr int kWglContextProfileMask = 0x9126;
constexpr int kWglContextCoreProfileBit = 0x0001;

using CreateContextAttribsFn = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
using SwapIntervalFn = BOOL(WINAPI*)(int);

// Some drivers answer 1, 2, 3 or -1 instead of null for a name they do not have.
void* wgl_address(const char* name) {
    intptr_t p = (intptr_t)(void*)wglGetProcAddress(name);
    return p >= -1 && p <= 3 ? nullptr : (void*)p;
}

// Releases the context from this thread when it is the current one, then deletes it.
void delete_context(HGLRC context) {
    if (wglGetCurrentContext() == context) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
}

} // namespace

bool kiv_win_create_gl_context(kiv_app* app, bool vsync) {
    kiv_window* win = app->window;
    if (!win || !win->dc) return false;
    PIXELFORMATDESCRIPTOR want;
    memset(&want, 0, sizeof want);
    want.nSize = sizeof want;
    want.nVersion = 1;
    want.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_SUPPORT_COMPOSITION;
    want.iPixelType = PFD_TYPE_RGBA;
    want.cColorBits = 32;
    want.cAlphaBits = 8;
    int format = ChoosePixelFormat(win->dc, &want);
    if (!format) return false;

    // Only a format with alpha that the compositor takes can show a backdrop.
    PIXELFORMATDESCRIPTOR chosen;
    win->composition_format = DescribePixelFormat(win->dc, format, sizeof chosen, &chosen) &&
                              (chosen.dwFlags & PFD_SUPPORT_COMPOSITION) && chosen.cAlphaBits;
    if (!win->composition_format && app->requested_backdrop != 0) return false;
    if (!SetPixelFormat(win->dc, format, &want)) return false;

    // The core-context entry point can only be fetched with some context current.
    HGLRC legacy = wglCreateContext(win->dc);
    if (!legacy) return false;
    CreateContextAttribsFn create_attribs = nullptr;
    if (wglMakeCurrent(win->dc, legacy))
        create_attribs = (CreateContextAttribsFn)wgl_address("wglCreateContextAttribsARB");
    const int attributes[] = {kWglContextMajorVersion, 3, kWglContextMinorVersion, 3,
                              kWglContextProfileMask, kWglContextCoreProfileBit, 0};
    HGLRC context = create_attribs ? create_attribs(win->dc, nullptr, attributes) : nullptr;
    delete_context(legacy);
    if (!context) return false;
    if (!wglMakeCurrent(win->dc, context)) {
        wglDeleteContext(context);
        return false;
    }

    win->gl_context = context;
    win->swap_interval = (SwapIntervalFn)wgl_address("wglSwapIntervalEXT");
    if (win->swap_interval) win->swap_interval(vsync ? 1 : 0);
    win->vsync_on = vsync;
    return true;
}

void kiv_win_destroy_gl_context(kiv_app* app) {
    kiv_window* win = app->window;
    if (!win || !win->gl_context) return;
    delete_context(win->gl_context);
    win->gl_context = nullptr;
    // Without a context the swap interval can no longer be paused or restored.
    win->swap_interval = nullptr;
    win->vsync_on = 0;
}

void kiv_win_make_gl_current(kiv_app* app) {
    kiv_window* win = app->window;
    if (win && win->gl_context && wglGetCurrentContext() != win->gl_context) wglMakeCurrent(win->dc, win->gl_context);
}

extern "C" void* kiv_gl_get_proc(const char* name) {
    if (!name) return nullptr;
    if (void* p = wgl_address(name)) return p;
    // The core 1.1 functions come from the system's opengl32.dll itself, loaded from the
    // system folder on first need and kept for the life of the process.
    static HMODULE opengl32 = nullptr;
    if (!opengl32) opengl32 = LoadLibraryExW(L"opengl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return opengl32 ? (void*)GetProcAddress(opengl32, name) : nullptr;
}
