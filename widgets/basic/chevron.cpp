// The chevron: a small rotated "v" on an item of its own, the open mark of accordion
// sections, tree rows, disclosure rows and menus in every family.
#include "widgets/kit.h"

#include <math.h>

extern "C" {

kiv_chevron_data* kiv_chevron(kiv_ctx* ctx, float angle, float size, kiv_color color) {
    const int32_t index =
        kiv_kit_box(ctx, 0, {.align_self = KIV_ALIGN_CENTER, .width = kiv_fixed(size), .height = kiv_fixed(size)});
    kiv_chevron_data* d = kiv_frame_record<kiv_chevron_data>(ctx);
    *d = kiv_chevron_data{angle, color, size, nullptr};
    kiv_item_attach_draw(ctx, index, kiv_chevron_draw, d, false);
    return d;
}

void kiv_chevron_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_chevron_data* d = (const kiv_chevron_data*)data;
    if (!d) return;
    const float k = 0.22f * d->size;
    float theta = d->angle;
    if (d->rtl_out) {
        *d->rtl_out = item->right_to_left;
        if (item->right_to_left) theta = -theta;
    }
    const float cx = item->x + item->w * 0.5f, cy = item->y + item->h * 0.5f;
    const float c = cosf(theta), s = sinf(theta);
    const kiv_vec2 local[3] = {{-1.6f * k, -0.8f * k}, {0.0f, 0.8f * k}, {1.6f * k, -0.8f * k}};
    kiv_vec2 points[3];
    for (int i = 0; i < 3; i++)
        points[i] = kiv_vec2{cx + local[i].x * c - local[i].y * s, cy + local[i].x * s + local[i].y * c};
    kiv_draw_polyline(ctx, points, 3, 1.6f, d->color, 0);
}

} // extern "C"
