// Presenting a finished frame to the window: software frames through the
// composition presenter, straight to the window's device context, through a bitmap
// section for the system backdrops, or as a layered window with per-pixel alpha;
// OpenGL frames by swapping buffers, or read back into the layered window over the
// transparent and blur backdrops.
#include "host/win32/internal.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr uint32_t kBorderSlot = 8; // the palette's "border" colour

bool minimised(const kiv_window* win) { return IsIconic(win->hwnd) != 0; }

// The header of every software blit: top-down 32-bit rows.
void set_header(kiv_window* win, int32_t width, int32_t height) {
    BITMAPINFOHEADER* h = &win->dib_info.bmiHeader;
    memset(h, 0, sizeof *h);
    h->biSize = sizeof *h;
    h->biWidth = width;
    h->biHeight = -height;
    h->biPlanes = 1;
    h->biBitCount = 32;
    h->biCompression = BI_RGB;
}

void present_direct(kiv_window* win, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
    // The header's width is the row stride, so padded rows line up.
    set_header(win, stride / 4, height);
    SetDIBitsToDevice(win->dc, 0, 0, (DWORD)width, (DWORD)height, 0, 0, 0, (UINT)height, pixels, &win->dib_info,
                      DIB_RGB_COLORS);
}

// The window's corner radius in pixels: 8 at 96 DPI, less the frame border DWM draws
// inside the corner, none when maximised.
int32_t composition_radius(const kiv_window* win) {
    if (IsZoomed(win->hwnd)) return 0;
    UINT dpi = kiv_win_dpi.get_dpi_for_window ? kiv_win_dpi.get_dpi_for_window(win->hwnd) : 0;
    UINT border = 0;
    if (FAILED(kiv_win_dwm_get(win->hwnd, KIV_DWM_VISIBLE_FRAME_BORDER, &border, sizeof border))) border = 1;
    int32_t r = MulDiv(8, dpi ? (int)dpi : 96, 96) - (int32_t)border;
    return r < 0 ? 0 : r > 64 ? 64 : r;
}

// A frame of another size belongs to a resize still in progress and is not shown.
void present_composition(kiv_app* app, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
    kiv_window* win = app->window;
    if (width != win->client_width || height != win->client_height || minimised(win)) return;
    bool ok = kiv_present_frame(win->presenter, pixels, width, height, stride, composition_radius(win),
                                app->custom_frame_on != 0);
    kiv_backdrop_ops ops = kiv_win_backdrop_ops(app);
    kiv_backdrop_after_present(app, &ops, ok, &win->present_failed);
}

void present_section(kiv_window* win, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
    if (!kiv_win_ensure_dib(win, width, height)) return;
    // The section's rows are width x 4 bytes; the frame's may be longer.
    for (int32_t y = 0; y < height; y++)
        memcpy((uint8_t*)win->dib_pixels + (int64_t)y * width * 4, pixels + (int64_t)y * stride, (size_t)width * 4);
    BitBlt(win->dc, 0, 0, width, height, win->dib_dc, 0, 0, SRCCOPY);
    GdiFlush();
}

// The back buffer read into the window's read-back buffer and shown as the layered
// window; false when the buffer cannot be had or both tries fail.
bool present_read_back(kiv_app* app, int32_t width, int32_t height) {
    kiv_window* win = app->window;
    const uint64_t bytes = (uint64_t)width * (uint64_t)height * 4u;
    if (win->readback_capacity < bytes) {
        free(win->readback);
        win->readback = bytes <= SIZE_MAX ? (uint8_t*)malloc((size_t)bytes) : nullptr;
        win->readback_capacity = win->readback ? bytes : 0;
        if (!win->readback) return false;
    }
    kiv_gl_read_pixels(app->gl, width, height, win->readback);
    kiv_present_swap_red_blue(win->readback, (int64_t)width * height);
    return kiv_present_layered(app, win->readback, width, height, width * 4) ||
           kiv_present_layered(app, win->readback, width, height, width * 4);
}

} // namespace

bool kiv_win_ensure_dib(kiv_window* win, int32_t width, int32_t height) {
    if (win->dib_dc) {
        if (win->dib_pixels && win->dib_width == width && win->dib_height == height)
            return true;
        SelectObject(win->dib_dc, win->dib_previous);
        DeleteDC(win->dib_dc);
        win->dib_dc = nullptr;
        win->dib_previous = nullptr;
    }
    if (win->dib) DeleteObject(win->dib);
    win->dib = nullptr;
    win->dib_pixels = nullptr;
    win->dib_width = win->dib_height = 0;
    if (width <= 0 || height <= 0) return false;
    set_header(win, width, height);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(win->dc, &win->dib_info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) {
        if (section) DeleteObject(section);
        return false;
    }
    HDC dc = CreateCompatibleDC(win->dc);
    HGDIOBJ previous = dc ? SelectObject(dc, section) : nullptr;
    if (!previous || previous == HGDI_ERROR) {
        if (dc) DeleteDC(dc);
        DeleteObject(section);
        return false;
    }
    win->dib = section;
    win->dib_pixels = bits;
    win->dib_dc = dc;
    win->dib_previous = previous;
    win->dib_width = width;
    win->dib_height = height;
    return true;
}

bool kiv_present_layered(kiv_app* app, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
    kiv_window* win = app->window;
    RECT wr;
    POINT origin = {0, 0};
    if (minimised(win) || !GetWindowRect(win->hwnd, &wr) || !ClientToScreen(win->hwnd, &origin)) return false;
    int32_t W = wr.right - wr.left, H = wr.bottom - wr.top;
    if (W <= 0 || H <= 0) return false;
    int maximised = IsZoomed(win->hwnd) != 0;
    kiv_win_update_region(win, W, H, maximised);
    if (!kiv_win_ensure_dib(win, W, H)) return false;
    int32_t rows = maximised ? 0 : win->region_radius;
    kiv_present_compose_layered((uint32_t*)win->dib_pixels, W, H, pixels, width, height, stride, origin.x - wr.left,
                                origin.y - wr.top, maximised, win->region_insets, rows,
                                kiv_palette_get(app->ctx, kBorderSlot));
    HDC screen = GetDC(nullptr);
    SIZE size = {W, H};
    POINT from = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    bool ok = UpdateLayeredWindow(win->hwnd, screen, nullptr, &size, win->dib_dc, &from, 0, &blend, ULW_ALPHA) != 0;
    if (screen) ReleaseDC(nullptr, screen);
    return ok;
}

void kiv_present_soft_frame(kiv_app* app, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
    kiv_window* win = app->window;
    if (!win || !win->dc || width <= 0 || height <= 0 || stride < width * 4) return;
    if (win->presenter) {
        present_composition(app, pixels, width, height, stride);
        return;
    }
    switch (app->current_backdrop) {
    case 1:
    case 3:
        if (!kiv_present_layered(app, pixels, width, height, stride))
            kiv_present_layered(app, pixels, width, height, stride);
        return;
    case 0:
        present_direct(win, pixels, width, height, stride);
        return;
    default:
        present_section(win, pixels, width, height, stride);
        return;
    }
}

void kiv_present_gl(kiv_app* app) {
    kiv_window* win = app->window;
    if (win->vsync_pause && kiv_app_clock() >= win->vsync_pause_end) {
        win->swap_interval(1);
        win->vsync_pause = 0;
        app->vsync_paused = 0;
        kiv_ctx_request_frame(app->ctx);
    }
    const kiv_draw_data* dd = kiv_draw_data_get(app->ctx);
    bool layered = app->current_backdrop == 1 || app->current_backdrop == 3;
    if (layered && dd->width > 0 && dd->height > 0 && present_read_back(app, dd->width, dd->height)) return;
    SwapBuffers(win->dc);
}
