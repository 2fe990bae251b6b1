/* kiv public interface: application, window, presenters.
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
