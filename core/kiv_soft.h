/* kiv public interface: software rasteriser.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_SOFT_H
#define KIV_SOFT_H

/* A texture of the software renderer; rows top down, width x channels bytes each. */
typedef struct kiv_soft_texture {
    int32_t width, height;
    int32_t channels; /* 1: coverage (the glyph atlas), 4: RGBA with straight alpha */
    uint8_t* pixels;
    uint8_t live; /* 0: a free slot, handed out again by the next create */
} kiv_soft_texture;

/* Texels of one texture changed since the last render (union, half-open). */
typedef struct kiv_soft_texture_change {
    uint64_t texture;
    int32_t x0, y0, x1, y1;
} kiv_soft_texture_change;

/* The software renderer; created with the C runtime, one per app. */
typedef struct kiv_soft_renderer {
    kiv_soft_texture* slots; /* slot i holds texture id i + 1 */
    int32_t slot_count, slot_capacity;
    int32_t band_threads;    /* most row bands one frame is split into */
    uint8_t damage_tracking; /* repaint only the 64 x 64 tiles that changed */
    void* last_target;
    int32_t last_width, last_height, last_stride, last_pixel_order;
    uint64_t* tile_hashes;      /* this frame's */
    uint64_t* tile_hashes_prev; /* the previous frame's */
    int32_t tile_capacity;
    uint8_t* tile_marks; /* tiles that show a changed texture */
    int32_t damage_x0, damage_y0, damage_x1, damage_y1; /* pixels repainted last, half-open */
    kiv_soft_texture_change changes[32];
    int32_t change_count;
    uint8_t change_overflow; /* more than 32 textures changed: repaint everything */
    void* workers;            /* private: the band threads, kept from the first banded frame on */
    uint64_t last_frame_hash; /* private: the whole draw data of the last tracked frame */
    void* bins;               /* private: each band's primitives, kept between frames */
} kiv_soft_renderer;

/* One row band of a frame; target pixels are 4 bytes, premultiplied. */
typedef struct kiv_soft_band {
    const kiv_draw_data* draw_data;
    kiv_soft_renderer* renderer;
    uint8_t* target;
    int32_t width, height; /* of the target, pixels */
    int32_t stride;        /* bytes between target rows */
    int32_t pixel_order;   /* 0: R, G, B, A; 1: B, G, R, A */
    int32_t x0, y0, x1, y1; /* the band, half-open pixels */
} kiv_soft_band;

/* Null when the record cannot be allocated. Damage tracking starts off. */
KIV_API kiv_soft_renderer* kiv_soft_renderer_create(void);
KIV_API void kiv_soft_renderer_destroy(kiv_soft_renderer* renderer);
/* Most row bands per frame, clamped to 1..32; returns 1 (0 for a null renderer). */
KIV_API int kiv_soft_set_threads(kiv_soft_renderer* renderer, int32_t n);
/* Fills ops with the renderer's texture hooks and returns it. */
KIV_API kiv_texture_ops* kiv_soft_texture_ops(kiv_texture_ops* ops, kiv_soft_renderer* renderer);
/* The texture hooks; `renderer` is the kiv_soft_renderer. Ids start at 1; 0: refused
 * (channels outside 1..4, or 2 GiB of texels or more). */
KIV_API uint64_t kiv_soft_texture_create(void* renderer, int32_t width, int32_t height, int32_t channels,
                                         const void* pixels);
KIV_API void kiv_soft_texture_update(void* renderer, uint64_t texture, int32_t x, int32_t y, int32_t width,
                                     int32_t height, const void* pixels, int32_t stride);
KIV_API void kiv_soft_texture_destroy(void* renderer, uint64_t texture);
/* Draws every command of the band's draw data inside the band. */
KIV_API void kiv_soft_band_worker(const kiv_soft_band* band);
/* Axis-aligned rectangle fast path over the quad's vertices (top-left, top-right,
 * bottom-right, bottom-left); 0 when the quad is not one it draws. */
KIV_API int kiv_soft_raster_quad(const kiv_soft_band* band, const kiv_vertex* tl, const kiv_vertex* tr,
                                 const kiv_vertex* br, const kiv_vertex* bl, const kiv_soft_texture* texture,
                                 int32_t clip_x0, int32_t clip_y0, int32_t clip_x1, int32_t clip_y1);
/* Bilinear samples at (u, v) in 0..1 texture space: premultiplied RGBA into out[4],
 * and coverage 0..1 of a 1-channel texture. */
KIV_API void kiv_soft_sample_rgba(const kiv_soft_texture* texture, float u, float v, float* out);
KIV_API float kiv_soft_sample_alpha(int32_t width, int32_t height, const uint8_t* pixels, float u, float v);

/* Renders a frame into target (stride bytes between rows, pixel order 0 RGBA or 1
 * BGRA), repainting only the changed tiles while damage tracking is on. */
KIV_API void kiv_soft_render(kiv_soft_renderer* renderer, const kiv_draw_data* draw_data, void* target,
                             int32_t width, int32_t height, int32_t stride, int32_t pixel_order);
/* Clears the pixel rectangle [x0, x1) x [y0, y1) and draws the frame into it. */
KIV_API void kiv_soft_render_region(kiv_soft_renderer* renderer, const kiv_draw_data* draw_data, void* target,
                                    int32_t width, int32_t height, int32_t stride, int32_t pixel_order,
                                    int32_t x0, int32_t y0, int32_t x1, int32_t y1);
/* The whole frame of the draw data's size, RGBA. */
KIV_API void kiv_soft_render_full(kiv_soft_renderer* renderer, const kiv_draw_data* draw_data, void* target,
                                  int32_t stride);
/* Thread entry of one band (a kiv_soft_band); returns 0. */
KIV_API uint32_t kiv_soft_band_thread(void* band);
/* Turning it on or off makes the next render repaint everything. */
KIV_API void kiv_soft_set_damage_tracking(kiv_soft_renderer* renderer, int on);
/* The pixels the last render repainted; non-zero when there are any. */
KIV_API int kiv_soft_damage_rect(const kiv_soft_renderer* renderer, int32_t* x, int32_t* y, int32_t* w,
                                 int32_t* h);
/* Records a changed texel rectangle of a texture (half-open). */
KIV_API void kiv_soft_texture_touch(kiv_soft_renderer* renderer, uint64_t texture, int32_t x0, int32_t y0,
                                    int32_t x1, int32_t y1);

#endif
