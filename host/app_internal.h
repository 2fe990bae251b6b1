// Private declarations of the application record and the rules it follows. The
// rules that need no Windows live in portable files and are tested on every build;
// the Win32 records and calls are in host/win32/internal.h.
#pragma once

#include "kiv.h"

struct kiv_window;
struct kiv_gl_renderer;

// The app's backdrop hook returns the backdrop type that took; the custom-frame
// hook returns whether the switch succeeded. Both are installed by the window.
typedef uint32_t (*kiv_backdrop_hook_fn)(kiv_app* app, uint32_t type);
typedef int (*kiv_custom_frame_hook_fn)(kiv_app* app, int on);

struct kiv_app {
    kiv_ctx* ctx;
    kiv_app_config settings; // after defaults; title and placement aim into this record
    int32_t requested_backdrop;
    uint8_t composition_allowed;
    uint8_t presenter_in_use;
    uint32_t current_backdrop;
    uint32_t backdrop_reapply;
    uint8_t backdrop_alpha;
    kiv_backdrop_hook_fn backdrop_hook;
    char title[256]; // NUL-terminated UTF-8

    kiv_gl_renderer* gl;
    kiv_soft_renderer* soft;
    uint8_t* frame_pixels; // BGRA of the last software frame
    int32_t frame_width, frame_height;
    uint8_t software;

    uint8_t running;
    uint8_t frame_open;
    uint8_t presented_once;
    uint8_t force_present;
    uint8_t skip_present;

    // Clock and pacing, seconds of the performance counter.
    double last_frame_time;
    double last_present_time;
    double refresh_rate; // Hz
    double refresh_read_time;
    double vsync_window_start;
    int32_t vsync_window_frames;
    int32_t vsync_failed_tests;
    uint8_t vsync_ineffective;
    uint8_t vsync_paused;

    kiv_frame_fn frame_fn;
    void* frame_user;
    uint8_t in_live_frame;

    kiv_window* window;
    uint8_t custom_frame_on;
    kiv_custom_frame_hook_fn custom_frame_hook;

    char* clipboard_text; // last text read from the clipboard, owned
    char* screenshot_path; // copy of KIV_SCREENSHOT, owned, or null
    int32_t screenshot_frames;
    int32_t screenshot_counted;
    kiv_window_placement placement;
};

// The current app: set as the last step of a successful creation, cleared when it
// is destroyed.
extern kiv_app* kiv_current_app;

// The app a public function with the null-app fallback acts on: the given one, else
// the current one (null when there is none).
inline kiv_app* kiv_app_or_current(kiv_app* app) { return app ? app : kiv_current_app; }

// The window is presented again at the next frame, even when the frame shows nothing new.
inline void kiv_app_redraw(kiv_app* app) {
    app->force_present = 1;
    kiv_ctx_request_frame(app->ctx);
}

// ---- Portable rules (host/app_settings.cpp) --------------------------------------

// Start-up steps 2 to 6: copy the config (null: all defaults), the backdrop request
// (a type above 6 becomes 0 and turns composition off), title, text, sizes and the
// saved placement.
void kiv_app_settings_init(kiv_app* app, const kiv_app_config* config, int32_t backdrop, uint8_t alpha,
                           int composition_allowed);
// The title into the app's 256-byte buffer (null: empty), cut to 255 bytes at a
// character boundary.
void kiv_app_copy_title(kiv_app* app, const char* title);
// The dark flag the Windows "AppsUseLightTheme" value gives (0 means dark).
int32_t kiv_app_dark_from_system(uint32_t apps_use_light_theme);
// KIV_THEME: exactly "dark" or "light" decides; anything else (or null) keeps `dark`.
int32_t kiv_app_theme_override(int32_t dark, const char* value);
// KIV_ACCENT: an exact accent name gives its index 0..7; anything else keeps `accent`.
int32_t kiv_app_accent_override(int32_t accent, const char* value);
// KIV_SCREENSHOT_FRAMES: 90 when unset; a value below 1 or without digits gives 1.
int32_t kiv_app_screenshot_frames(const char* value);
// KIV_SCALE: the number when 0.25 < s < 8, else 0 (not usable).
float kiv_env_scale(const char* value);
// Whether the window is made for the composition presenter.
int kiv_win_composition_wanted(int composition_allowed, int32_t choice, const char* renderer_env);
// Renderer choice steps 1 to 3: whether OpenGL is tried at all.
int kiv_app_tries_opengl(int has_presenter, int32_t choice, const char* renderer_env);
// Renderer choice step 6: whether a software OpenGL driver is given up for the
// toolkit's own rasteriser.
int kiv_app_drops_software_gl(int32_t choice, const char* renderer_env);
// Corner radius of a layered window's region in pixels (0: no region).
int32_t kiv_win_region_radius(float scale, int maximised, int32_t width, int32_t height);
// Horizontal inset of each of the `radius` corner rows, top row first.
void kiv_win_region_insets(int32_t radius, int32_t* insets);
// Removes every carriage-return byte in place (CR LF becomes LF); returns the length.
int64_t kiv_text_strip_cr(char* text);
// The IME rectangle in client pixels (left, top, right, bottom) from logical x, y, w, h.
void kiv_win_ime_pixels(float scale, const float* xywh, int32_t* ltrb);
// Moves `rows` RGBA rows packed at `frame_width` pixels out to rows of `buffer_width`
// (at least as wide) in the same buffer, as a read-back into a wider buffer needs.
void kiv_app_spread_rows(uint8_t* rgba, int32_t frame_width, int32_t rows, int32_t buffer_width);
// Encodes rows of width x 4 bytes as a PNG, writes it to `path` and reports the
// result on the error stream; 1 when saved.
int kiv_app_write_png(const char* path, const uint8_t* rgba, int32_t width, int32_t height);

// ---- Input translation (host/win_input.cpp) --------------------------------------

// The kiv_key of a virtual key: 1..73 for a mapped key, 0 for Shift, Control, Alt and
// the Windows keys (a modifier change), -1 for a key the toolkit ignores.
int32_t kiv_win_key_from_vk(uint32_t vk);
// One UTF-16 unit of WM_CHAR against the window's pending high surrogate. Writes the
// UTF-8 bytes to deliver into out (no terminator) and returns their count, 0 when the
// unit delivers nothing. A pending high surrogate pairs only with the unit right
// after it: any other unit drops it.
int32_t kiv_win_char_unit(uint16_t* pending, uint32_t unit, char out[4]);
// UTF-8 of `count` UTF-16 units into out (room for count x 3 + 1 bytes, terminated);
// a pair gives 4 bytes, an unpaired surrogate U+FFFD. Returns the length and stores in
// *caret the byte offset of unit `cursor` (a negative cursor counts as 0; the end when
// no unit has that index).
int32_t kiv_utf16_to_utf8_caret(const uint16_t* units, int32_t count, int32_t cursor, char* out, int32_t* caret);

// UTF-8 text (NUL-terminated, null as empty) as UTF-16 in `capacity` units, terminated.
// Malformed bytes, overlong forms (a NUL among them), surrogates and values past
// U+10FFFF become U+FFFD. Returns the units written before the terminator; a text that
// does not fit is cut after the last whole character with `cut`, else refused: -1 and
// an empty out. -1 also for a capacity below 1, with nothing written.
int32_t kiv_utf8_to_utf16(const char* text, uint16_t* out, int32_t capacity, bool cut);
// NUL-terminated UTF-16 as UTF-8 in `size` bytes, terminated; an unpaired surrogate
// becomes U+FFFD. Returns the bytes before the terminator, or -1 when the whole does
// not fit, leaving out empty (size above 0) rather than a part of the text.
int64_t kiv_utf16_to_utf8(const uint16_t* units, char* out, int64_t size);

// Hit-test answers, the values of the system's HT codes.
enum {
    KIV_HT_NOWHERE = 0,
    KIV_HT_CLIENT = 1,
    KIV_HT_CAPTION = 2,
    KIV_HT_MAXBUTTON = 9,
    KIV_HT_LEFT = 10,
    KIV_HT_RIGHT = 11,
    KIV_HT_TOP = 12,
    KIV_HT_TOPLEFT = 13,
    KIV_HT_TOPRIGHT = 14,
    KIV_HT_BOTTOM = 15,
    KIV_HT_BOTTOMLEFT = 16,
    KIV_HT_BOTTOMRIGHT = 17
};
// The composition window's resize grid: the border cell of screen point (x, y) in the
// window rectangle l, t, r, b with border widths bx, by; KIV_HT_CLIENT for the middle
// cell and for a point outside the rectangle (the client tests follow).
int32_t kiv_win_hit_grid(int32_t x, int32_t y, int32_t l, int32_t t, int32_t r, int32_t b, int32_t bx, int32_t by);
// A layered window's own resize borders at client point (x, y) of a w x h client
// area with frame sizes fx, fy: HT_NOWHERE outside, a border code, or HT_CLIENT.
// `resizable`: not maximised and with a thick frame.
int32_t kiv_win_hit_layered(int32_t x, int32_t y, int32_t w, int32_t h, int32_t fx, int32_t fy, int resizable);
// The answer for the toolkit's caption test (kiv_input_caption_hit).
int32_t kiv_win_hit_caption(int32_t caption_hit);

// ---- Presenting (host/present_compose.cpp) ----------------------------------------

// Composes a w x h BGRA frame (stride bytes) into a W x H top-down BGRA section at client
// offset (dx, dy) for a layered window: the section is cleared unless the frame covers
// it exactly, alpha 0 becomes black with alpha 1 (so the pixel still takes the mouse),
// and unless maximised the border colour (a kiv_color) is drawn along the
// rounded edge given by the region's row insets.
void kiv_present_compose_layered(uint32_t* section, int32_t W, int32_t H, const uint8_t* frame, int32_t w, int32_t h,
                                 int32_t stride, int32_t dx, int32_t dy, int maximised, const int32_t* insets,
                                 int32_t inset_rows, uint32_t border);
// Swaps the first and third byte of `count` 4-byte pixels in place: RGBA read back
// from OpenGL becomes the BGRA a window takes.
void kiv_present_swap_red_blue(uint8_t* pixels, int64_t count);

// ---- Dialogs (host/dialog_rules.cpp) ----------------------------------------------

// Fixed buffer sizes of the dialogs and of shell open.
enum {
    KIV_DIALOG_TITLE_UNITS = 256,
    KIV_DIALOG_FILTER_UNITS = 511,
    KIV_DIALOG_PATTERN_BYTES = 400,
    KIV_DIALOG_PATH_UNITS = 1040,
    KIV_SHELL_PATH_UNITS = 4096,
    KIV_WINDOW_TEXT_UNITS = 512
};

// The file-name pattern of an extension list such as "png;jpg": "*.png;*.jpg" in out
// (KIV_DIALOG_PATTERN_BYTES), terminated. Empty extensions are passed over, one that
// would not fit is left out, and the list stops once the text reaches 392 bytes.
// Returns the length.
int32_t kiv_dialog_pattern(const char* extensions, char* out);
// The dialog's filter pairs in out (KIV_DIALOG_FILTER_UNITS): name and pattern of the
// extensions (name null or empty: "Files"; no pair without a pattern), then "All
// files" and "*.*", each text terminated and a final terminator. Returns the units
// used, or 0 with out empty when a pair does not fit.
int32_t kiv_dialog_filter(const char* name, const char* extensions, uint16_t* out);
// Splits a full path for the save dialog: `folder` keeps everything up to its last
// separator (a backslash or a slash), `name` (KIV_DIALOG_PATH_UNITS) receives what
// follows, possibly nothing. Without separator the whole path is the name.
void kiv_dialog_split_path(uint16_t* folder, uint16_t* name);

// ---- Opening links (host/open_url.cpp) ---------------------------------------------

// A link the toolkit hands to the system, as the UTF-16 text it hands over, in out
// (KIV_SHELL_PATH_UNITS): true for an absolute URL of the scheme http or https
// followed by "//" and a host, or of mailto followed by ":" (schemes in any case),
// well-formed UTF-8 with no control character, space or quote, that fits. Anything
// else (paths, program names, other schemes, relative links) gives false, out empty.
bool kiv_open_url_target(const char* url, uint16_t* out);

// ---- Pacing (host/app_pacing.cpp) -------------------------------------------------

// The step sleeps until input or the context's wake-up.
bool kiv_app_step_idle(const kiv_app* app);
// A display's reported refresh rate as used: 24..1000 Hz, else 60.
double kiv_app_usable_refresh(int32_t hz);
// The period of a paced step in seconds, after the vsync test of an OpenGL app with
// vsync on; 0 when the swap itself blocks and no timer is needed.
double kiv_app_pace_period(kiv_app* app, double rate);

// ---- Backdrops (host/backdrop.cpp) ------------------------------------------------
// The decisions of the backdrop hook, the system-backdrop fallback and the dark-mode
// attribute. Every call that reaches the window goes through a kiv_backdrop_ops table:
// the Win32 side fills it from the live window, the tests with fakes.

// The last backdrop type (kiv_backdrop).
enum { KIV_BACKDROP_LAST = KIV_BACKDROP_ACRYLIC_ALT };

// Desktop Window Manager attributes the host sets or reads.
enum {
    KIV_DWM_USE_HOST_BACKDROP_BRUSH = 17,
    KIV_DWM_DARK_MODE_OLD = 19, // immersive dark mode before it got its own number
    KIV_DWM_DARK_MODE = 20,
    KIV_DWM_VISIBLE_FRAME_BORDER = 37,
    KIV_DWM_SYSTEM_BACKDROP_TYPE = 38,
    KIV_DWM_MICA_OLD = 1029 // the Mica switch of systems without the backdrop type
};

// Values of the system backdrop type attribute.
enum {
    KIV_DWMSBT_NONE = 1,
    KIV_DWMSBT_MAINWINDOW = 2,      // Mica
    KIV_DWMSBT_TRANSIENTWINDOW = 3, // acrylic
    KIV_DWMSBT_TABBEDWINDOW = 4     // Mica Alt
};

// The accent policy of the blur backdrop, 16 bytes as the system takes it.
struct kiv_accent_policy {
    uint32_t state; // 4: acrylic blur behind, 0: off
    uint32_t flags;
    uint32_t gradient; // AABBGGRR
    uint32_t animation_id;
};
static_assert(sizeof(kiv_accent_policy) == 16, "the accent policy is 16 bytes");

// The window's side of the backdrop state.
struct kiv_backdrop_state {
    int32_t dark_state; // the dark flag last given to DWM, -1: none yet
    uint8_t older_mica; // attribute 1029 is on
};

// What the backdrop logic may do to one window. Every call answers whether it took.
struct kiv_backdrop_ops {
    void* user;
    uint8_t presenter;   // the window presents through the composition presenter
    uint8_t opaque_only; // drawn by OpenGL in a pixel format without alpha
    // A 4-byte window attribute of the Desktop Window Manager.
    bool (*dwm_set)(void* user, uint32_t attribute, uint32_t value);
    // The frame extended into the whole client area (margins -1) or not at all (0).
    bool (*extend_frame)(void* user, bool extended);
    // kiv_win_set_accent_blur on the window.
    bool (*accent_blur)(void* user, bool on, bool dark);
    // kiv_win_set_backdrop_style.
    bool (*set_style)(void* user, bool layered, bool drop_border);
    // Whether the window has WS_EX_LAYERED now.
    bool (*layered)(void* user);
    // The presenter's host backdrop: kiv_present_set_host_backdrop, the attached
    // flag, and kiv_present_update_backdrop.
    bool (*host_backdrop)(void* user, bool on);
    bool (*host_backdrop_attached)(void* user);
    bool (*update_backdrop)(void* user);
};

// The backdrop hook's work: the type that took (the caller stores it as current).
uint32_t kiv_backdrop_apply(kiv_app* app, kiv_backdrop_state* state, const kiv_backdrop_ops* ops, uint32_t type);
// The system backdrop type attribute, with the older Mica attribute as fallback.
bool kiv_win_set_system_backdrop(kiv_backdrop_state* state, const kiv_backdrop_ops* ops, uint32_t value);
// The window's dark-mode attribute follows the context's dark flag; the blur's tint
// follows it too.
void kiv_backdrop_sync_dark(kiv_app* app, kiv_backdrop_state* state, const kiv_backdrop_ops* ops);
// The accent policy of the blur, on (tinted black or white at alpha 0x66) or off.
kiv_accent_policy kiv_backdrop_accent_policy(bool on, bool dark);
// After a composition present: a failure asks for one more frame, a success brings
// the host backdrop up to date and records a blur that took or fell away.
void kiv_backdrop_after_present(kiv_app* app, const kiv_backdrop_ops* ops, bool presented, uint8_t* present_failed);

// ---- The layered-style switch (host/backdrop_style.cpp) ------------------------------

// Window style bits the switch changes (the system's values).
enum : uint32_t {
    KIV_WS_BORDER = 0x00800000u,
    KIV_WS_CAPTION = 0x00C00000u, // border and dialog frame
    KIV_WS_EX_LAYERED = 0x00080000u
};

// A window rectangle in screen (or workspace) pixels.
struct kiv_win_rect {
    int32_t left, top, right, bottom;
};

// What the style switch does to the window.
struct kiv_style_ops {
    void* user;
    uint32_t (*get_style)(void* user, bool extended);
    bool (*set_style)(void* user, bool extended, uint32_t value);
    // The live frame insets {left, top, right, bottom} (kiv_win_frame_border).
    kiv_win_rect (*insets)(void* user);
    bool (*window_rect)(void* user, kiv_win_rect* out);
    // Whether the window is maximised or minimised.
    bool (*placed)(void* user);
    // The normal (restored) rectangle of the window placement, read and replaced.
    bool (*get_placement)(void* user, kiv_win_rect* normal);
    bool (*set_placement)(void* user, const kiv_win_rect* normal);
    // The frame recomputed, the window moved and sized to `rect` (null: kept).
    bool (*set_pos)(void* user, const kiv_win_rect* rect);
    bool (*has_region)(void* user);
    bool (*clear_region)(void* user);
    void (*client_size)(void* user, int32_t* width, int32_t* height);
    // The last software frame shown once more before the style changes.
    void (*present_again)(void* user);
};

// Turns WS_EX_LAYERED on or off and, with the custom frame, drops or restores the
// caption border, keeping the client area where it is; on failure the styles, the
// placement and the window rectangle are restored. A changed client size sets the
// app's skip present.
bool kiv_backdrop_style_switch(kiv_app* app, const kiv_style_ops* ops, bool layered, bool drop_border);

// ---- Composition presenter (host/presenter_rules.cpp) ------------------------------

// Copies `height` rows of width x 4 bytes from the frame (`stride` bytes apart) into
// the mapped upload texture (`pitch` bytes apart) and cuts the rounded corners into
// the copy: radius r = min(radius, height / 2, width / 2), the bottom corners always,
// the top ones when `round_top`. A corner pixel keeps each premultiplied byte scaled
// by its coverage in 16 samples.
void kiv_present_upload(uint8_t* mapped, int64_t pitch, const uint8_t* frame, int64_t stride, int32_t width,
                        int32_t height, int32_t radius, bool round_top);
// Whether a frame can be uploaded: a size, and rows of at least width x 4 bytes, so
// the copy never reads past the caller's rows.
bool kiv_present_rows_fit(int32_t width, int32_t height, int64_t stride);
// The full path of a system library: the system folder (`dir_len` units as the system
// answered), a backslash and the name, NUL-terminated in out. False when the folder
// length is outside 1..259 or the whole would not fit 260 units.
bool kiv_win_system_dll_path(const wchar_t* dir, uint32_t dir_len, const wchar_t* name, wchar_t out[260]);

// ---- Frame steps (host/win32/app.cpp) --------------------------------------------

kiv_app* kiv_app_create_internal(const kiv_app_config* config, int32_t backdrop, uint8_t alpha,
                                 int composition_allowed);
void kiv_app_begin_frame(kiv_app* app);
void kiv_app_end_frame(kiv_app* app);
void kiv_app_live_resize_frame(kiv_app* app);
int kiv_app_read_frame(kiv_app* app, uint8_t* rgba, int32_t width, int32_t height);
// Waits up to `seconds` (0: not at all, negative: until a message) and pumps every
// queued message.
void kiv_app_wait_events(kiv_app* app, double seconds);
// The wait of a frame step: idle until input or the context's wake-up, else paced.
void kiv_app_wait_for_frame(kiv_app* app);
// Seconds of the performance counter.
double kiv_app_clock(void);
