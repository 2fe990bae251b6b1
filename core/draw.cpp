// The draw list: vertices, indices and commands of one frame, and the draw data
// handed to a renderer.
#include "internal.h"

void kiv_draw_data_fill(kiv_ctx* ctx) {
    kiv_draw_list* d = &ctx->draw;
    kiv_draw_data* out = &ctx->draw_data;
    out->vertices = d->vertices;
    out->vertex_count = d->vertex_count;
    out->indices = d->indices;
    out->index_count = d->index_count;
    out->commands = d->commands;
    out->command_count = d->command_count;
    out->width = (int32_t)(ctx->width * ctx->scale + 0.5f);
    out->height = (int32_t)(ctx->height * ctx->scale + 0.5f);
    out->clear_color = kiv_theme_background(ctx);
    out->default_texture = ctx->text.atlas_texture;
}

void kiv_draw_free(kiv_ctx* ctx) {
    kiv_draw_list* d = &ctx->draw;
    kiv_mem_free(ctx, d->vertices);
    kiv_mem_free(ctx, d->indices);
    kiv_mem_free(ctx, d->commands);
    memset(d, 0, sizeof *d);
}

extern "C" {

const kiv_draw_data* kiv_draw_data_get(kiv_ctx* ctx) { return &ctx->draw_data; }

void kiv_draw_reset(kiv_ctx* ctx) {
    kiv_draw_list* d = &ctx->draw;
    d->vertex_count = d->index_count = d->command_count = 0;
    d->clip.rects[0][0] = 0.0f;
    d->clip.rects[0][1] = 0.0f;
    d->clip.rects[0][2] = ctx->width * ctx->scale;
    d->clip.rects[0][3] = ctx->height * ctx->scale;
    d->clip.depth = 1;
    d->clip.overflow = 0;
    d->transforms[0] = kiv_transform{1.0f, 0.0f, 0.0f, 1.0f};
    d->transform_depth = 1;
    d->texture = 0;
}

} // extern "C"
