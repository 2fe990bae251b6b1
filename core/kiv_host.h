/* kiv public interface: application, window, directory listing, presenters.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_HOST_H
#define KIV_HOST_H

/* The host's application record: one window, one context, one renderer. */
typedef struct kiv_app kiv_app;

/* A saved window placement: client-area origin in screen pixels, size in logical
 * pixels. */
typedef struct kiv_window_placement {
    int32_t x, y;
    int32_t width, height;
    int32_t maximised; /* 1: maximised */
    uint8_t valid;     /* the position is meaningful */
} kiv_window_placement;

typedef enum kiv_renderer_choice {
    KIV_RENDERER_AUTO = 0,
    KIV_RENDERER_OPENGL = 1, /* falling back to software is reported */
    KIV_RENDERER_SOFTWARE = 2,
    KIV_RENDERER_AUTO_NO_COMPOSITION = 3 /* automatic, never the composition presenter */
} kiv_renderer_choice;

/* Creation settings; a null pointer or a zero field means the default. */
typedef struct kiv_app_config {
    const char* title;             /* UTF-8; null: "KIV" */
    int32_t width, height;         /* client size, logical pixels; below 1: 1080 x 720 */
    int32_t min_width, min_height; /* below 1: 360 x 280 */
    uint8_t fixed_size;            /* cannot be resized or maximised */
    uint8_t continuous;            /* draw every step, never idle */
    uint8_t vsync_off;
    uint8_t start_hidden;
    int32_t renderer; /* kiv_renderer_choice */
    int32_t dark;
    int32_t accent;        /* 0..7 */
    uint8_t follow_system; /* the dark flag follows the Windows app theme */
    const char* text;      /* kept with the settings; empty is stored as null */
    kiv_window_placement* placement; /* optional; the app keeps its own copy */
    uint8_t custom_frame;            /* the toolkit draws the title bar */
} kiv_app_config;

/* Called once per frame by the run loops, between two frame steps. */
typedef void (*kiv_frame_fn)(kiv_ctx* ctx, void* user);

/* A new app with its window shown (unless start hidden), or null. The last app
 * created becomes the current app. */
KIV_API kiv_app* kiv_app_create(const kiv_app_config* config);
/* The same with a backdrop type 0..6 (another value: opaque, no composition) and the
 * alpha of the transparent backdrop. */
KIV_API kiv_app* kiv_app_create_ex(const kiv_app_config* config, int32_t backdrop, uint8_t alpha);
/* Ends an open frame and releases everything; null is ignored. */
KIV_API void kiv_app_destroy(kiv_app* app);
/* Finishes the open frame, waits for input or the next frame time and opens the
 * next frame: 1 while the app runs, 0 when it must stop. */
KIV_API int kiv_app_frame(kiv_app* app);
/* Creates an app, calls the callback after every frame step until the app stops,
 * destroys it and returns 0; returns 1 when the app cannot be created. */
KIV_API int kiv_app_run(const kiv_app_config* config, kiv_frame_fn frame, void* user);
KIV_API int kiv_app_run_ex(const kiv_app_config* config, int32_t backdrop, uint8_t alpha, kiv_frame_fn frame,
                           void* user);

/* ---- Window control ------------------------------------------------------------
 * A kiv_app_ function marked "null: current" takes a null app as the current app,
 * and does nothing (or returns 0) when there is none. The kiv_win_ forms take the app
 * without that fallback and need one with a window. Sizes are logical pixels,
 * positions screen pixels. */

/* Backdrop types; 2 and 6 are both acrylic. */
typedef enum kiv_backdrop {
    KIV_BACKDROP_OPAQUE = 0,
    KIV_BACKDROP_TRANSPARENT = 1, /* per-pixel alpha, see kiv_app_set_backdrop_alpha */
    KIV_BACKDROP_ACRYLIC = 2,
    KIV_BACKDROP_BLUR = 3,
    KIV_BACKDROP_MICA = 4,
    KIV_BACKDROP_MICA_ALT = 5,
    KIV_BACKDROP_ACRYLIC_ALT = 6
} kiv_backdrop;

typedef enum kiv_window_state {
    KIV_WINDOW_STATE_NORMAL = 0,
    KIV_WINDOW_STATE_MAXIMIZED = 1,
    KIV_WINDOW_STATE_MINIMIZED = 2
} kiv_window_state;

/* Shows the window, maximised when the saved placement says so. */
KIV_API void kiv_app_show(kiv_app* app);
/* Seconds of the performance counter. */
KIV_API double kiv_app_time(void);
/* Null: current. Applies a backdrop type 0..6; 1 when that type took. Asking for
 * the type in effect succeeds at once. */
KIV_API int kiv_app_set_backdrop(kiv_app* app, int32_t type);
/* Records the type 0..6 in effect without touching the window; another value is
 * ignored. */
KIV_API void kiv_app_note_backdrop(kiv_app* app, int32_t type);
/* Null: current. The backdrop type in effect. */
KIV_API int32_t kiv_app_backdrop(kiv_app* app);
/* Null: current. Alpha of the transparent backdrop. */
KIV_API void kiv_app_set_backdrop_alpha(kiv_app* app, uint8_t alpha);
KIV_API uint8_t kiv_app_backdrop_alpha(kiv_app* app);
/* Null: current. The title bar drawn by the toolkit; setting it returns 1 when the
 * window took the change. */
KIV_API int kiv_app_custom_frame(kiv_app* app);
KIV_API int kiv_app_set_custom_frame(kiv_app* app, int on);
/* "win32". */
KIV_API const char* kiv_app_backend_name(void);
KIV_API const char* kiv_app_platform_name(void);
/* The Windows app theme: 1 dark, 0 light, -1 when it cannot be read. */
KIV_API int32_t kiv_app_system_dark(void);
/* Null: current. With `on`, the dark flag follows the Windows app theme, starting now. */
KIV_API void kiv_app_follow_system_theme(kiv_app* app, int on);
/* Null: current. The app's context. */
KIV_API kiv_ctx* kiv_app_ctx(kiv_app* app);
/* The window handle (an HWND); the first form takes null as the current app. */
KIV_API void* kiv_app_native_window(kiv_app* app);
KIV_API void* kiv_app_window_handle(kiv_app* app);
/* Null: current. The next kiv_app_frame returns 0. */
KIV_API void kiv_app_quit(kiv_app* app);
/* Null: current. Whether the software renderer draws the frames. */
KIV_API int kiv_app_is_software(kiv_app* app);
/* Null: current. The client size. */
KIV_API kiv_vec2 kiv_app_size(kiv_app* app);
/* The client size, the scale and the size in pixels (any pointer may be null);
 * returns the height. */
KIV_API float kiv_app_metrics(kiv_app* app, float* width, float* height, float* scale, int32_t* pixel_width,
                              int32_t* pixel_height);
/* The display's refresh rate as the system reports it (0 or 1: its default rate). */
KIV_API double kiv_app_refresh_rate(kiv_app* app);
/* Null: current. Sizes the window so that its client area is width x height. */
KIV_API void kiv_app_set_size(kiv_app* app, float width, float height);
KIV_API int kiv_win_set_client_size(kiv_app* app, float width, float height);
/* Null: current. Puts the client area's top-left corner at x, y; a maximised or
 * minimised window keeps its state and moves its restored position. */
KIV_API void kiv_app_set_position(kiv_app* app, int32_t x, int32_t y);
KIV_API int kiv_win_set_position(kiv_app* app, int32_t x, int32_t y);
/* Null: current. The placement to give back in kiv_app_config: the restored client
 * position and size, and whether the window is maximised. 0 without app or out. */
KIV_API int kiv_app_placement(kiv_app* app, kiv_window_placement* out);
/* Fills out; returns the maximised flag, 0 also when the placement cannot be read. */
KIV_API int kiv_win_get_placement(kiv_app* app, kiv_window_placement* out);
/* Null: current. A fixed-size app is not maximised; kiv_win_maximize does it anyway. */
KIV_API void kiv_app_maximize(kiv_app* app);
KIV_API void kiv_win_maximize(kiv_app* app);
/* Null: current; the kiv_win_ forms return the system's answer. */
KIV_API void kiv_app_minimize(kiv_app* app);
KIV_API int kiv_win_minimize(kiv_app* app);
KIV_API void kiv_app_restore(kiv_app* app);
KIV_API int kiv_win_restore(kiv_app* app);
/* Null: current (normal without app). */
KIV_API kiv_window_state kiv_app_window_state(kiv_app* app);
KIV_API kiv_window_state kiv_win_state(kiv_app* app);
/* Null: current. UTF-8, null for none; cut to 255 bytes at a character. */
KIV_API void kiv_app_set_title(kiv_app* app, const char* title);
/* The window's text; a text beyond 511 UTF-16 units is cut at a character. */
KIV_API int kiv_win_set_title_text(kiv_app* app, const char* text);
/* Turns the layered style on or off and, with the custom frame, drops or restores
 * the caption border, keeping the client area in place; 1 on success. */
KIV_API int kiv_win_set_backdrop_style(kiv_app* app, int layered, int drop_border);

/* ---- Dialogs and shell open ------------------------------------------------------
 * Paths are UTF-8. */

typedef enum kiv_file_dialog_mode {
    KIV_FILE_DIALOG_OPEN = 0,
    KIV_FILE_DIALOG_SAVE = 1,
    KIV_FILE_DIALOG_FOLDER = 2
} kiv_file_dialog_mode;

/* A dialog request; a null request or field means the default. */
typedef struct kiv_file_dialog_spec {
    int32_t mode;             /* kiv_file_dialog_mode */
    const char* title;        /* null: "Save" or "Open" */
    const char* filter_name;  /* null: "Files" */
    const char* extensions;   /* without dots, separated by ";", e.g. "png;jpg"; null: all files */
    const char* initial_path; /* a file name or path, or null */
} kiv_file_dialog_spec;

/* Null: current. Asks the user for a file or folder; 1 when one was chosen and its
 * path written to out (size bytes). out is "" otherwise, also when the path does
 * not fit. Input held before the dialog is released. */
KIV_API int kiv_app_file_dialog(kiv_app* app, const kiv_file_dialog_spec* request, char* out, int32_t size);
KIV_API int kiv_win_file_dialog(kiv_app* app, const kiv_file_dialog_spec* request, char* out, int32_t size);
/* Opens a web or mail link in the program the system associates with it: an absolute
 * URL of the scheme http or https followed by "//" and a host, or of mailto followed
 * by ":" (schemes in any case), with no control character, space or quote and at most
 * 4,095 UTF-16 units. Anything else (a path, a program name, file:, javascript:, any
 * other scheme, a relative link) gives 0 without the system being asked; so does a
 * link nothing opened. The call for links taken from content. */
KIV_API int kiv_app_open_url(const char* url);
/* Starts whatever the system associates with the text, programs, scripts and shortcuts
 * included, as the user; 1 when something started. Only for a path the app itself
 * chose: never give it untrusted text (links from content, documents, messages or
 * files), which kiv_app_open_url is for. */
KIV_API int kiv_win_shell_open(const char* path);

/* ---- Directory listing ------------------------------------------------------------
 * The platform's file system as the file browser and picker read it. */

#define KIV_FILE_PATH_MAX 1024

/* One listed entry of a folder. */
typedef struct kiv_file_entry {
    const char* name; /* UTF-8, NUL-terminated, inside the names buffer given to the listing */
    uint8_t is_dir;
    uint64_t size;    /* bytes; 0 for folders */
    int64_t mtime;    /* last write, seconds since 1970-01-01 UTC; 0 when unknown */
} kiv_file_entry;

/* A listing hook: fills at most max_entries entries of the folder `path` (UTF-8),
 * their names in the names buffer of names_size bytes, hidden items only when
 * include_hidden; the number of entries written, or a negative value when the folder
 * cannot be read. */
typedef int32_t (*kiv_file_list_fn)(void* user, const char* path, kiv_file_entry* entries, int32_t max_entries,
                                    char* names, uint64_t names_size, uint8_t include_hidden);

/* The default listing hook (the user pointer is not read): a null or empty path lists
 * ".", "." and ".." are never listed, hidden items (a hidden attribute or a leading
 * '.') only when asked. Stops without an error when the table or the names buffer is
 * full. -1 when the folder cannot be read (missing, not a folder, denied, a path that
 * is not UTF-8 or longer than 1,023 UTF-16 units). */
KIV_API int32_t kiv_list_directory(void* user, const char* path, kiv_file_entry* entries, int32_t max_entries,
                                   char* names, uint64_t names_size, uint8_t include_hidden);

/* ---- OpenGL 3.3 renderer ----
 * Draws draw data into the current framebuffer of a GL context the caller made
 * current; every call needs that context current. It knows nothing of windows: GL
 * entry points come from the loader given at creation. */

typedef struct kiv_gl_renderer kiv_gl_renderer;
/* The address of a GL entry point by name, or null. */
typedef void* (*kiv_gl_loader_fn)(const char* name);

/* Null when an entry point is missing, the version is below 3.3 or a shader does not
 * build; the reason goes to the error stream. */
KIV_API kiv_gl_renderer* kiv_gl_renderer_create(kiv_gl_loader_fn loader);
/* Deletes its textures, buffers, vertex array and program; null is ignored. */
KIV_API void kiv_gl_renderer_destroy(kiv_gl_renderer* renderer);
/* A compiled shader of the type (a GL shader type) with the version line put first,
 * or 0 (the log goes to the error stream). */
KIV_API uint32_t kiv_gl_compile_shader(kiv_gl_renderer* renderer, uint32_t type, const char* source);
/* Reads "major.minor" from the start of a version text; returns how many of the two
 * numbers were read. */
KIV_API int32_t kiv_gl_parse_version(const char* text, int32_t* major, int32_t* minor);
/* Draws the frame, first clearing to its clear colour when `clear` is non-zero. */
KIV_API void kiv_gl_render(kiv_gl_renderer* renderer, const kiv_draw_data* draw_data, int clear);
KIV_API void kiv_gl_render_checked(kiv_gl_renderer* renderer, const kiv_draw_data* draw_data, int clear);
/* The framebuffer's width x height pixels as RGBA rows, top row first. */
KIV_API void kiv_gl_read_pixels(kiv_gl_renderer* renderer, int32_t width, int32_t height, void* rgba);
/* Whether the driver is a software rasteriser; 0 for null. */
KIV_API int kiv_gl_is_software(const kiv_gl_renderer* renderer);
/* Fills ops with the renderer's texture hooks and returns it. */
KIV_API kiv_texture_ops* kiv_gl_texture_ops(kiv_texture_ops* ops, kiv_gl_renderer* renderer);
/* The texture hooks; `renderer` is the kiv_gl_renderer. Ids start at 1; 0: refused
 * (channels other than 1 and 4, or a table that cannot grow). An update without
 * pixels or with a negative stride changes nothing. */
KIV_API uint64_t kiv_gl_texture_create(void* renderer, int32_t width, int32_t height, int32_t channels,
                                       const void* pixels);
KIV_API void kiv_gl_texture_update(void* renderer, uint64_t texture, int32_t x, int32_t y, int32_t width,
                                   int32_t height, const void* pixels, int32_t stride);
KIV_API void kiv_gl_texture_destroy(void* renderer, uint64_t texture);
#if defined(_WIN32)
/* The WGL loader: wglGetProcAddress, then opengl32.dll for what it does not give. */
KIV_API void* kiv_gl_get_proc(const char* name);
#endif

#endif
