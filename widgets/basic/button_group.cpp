// Button groups: a bordered, rounded strip whose children are buttons, with thin
// dividers between neighbours. While a group is open, default buttons take the ghost
// look; its end joins the buttons' corners and tightens their padding when the strip
// was squeezed in the last frame.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kTightPad = 8.0f; // side padding of buttons in a squeezed group

kiv_item* item(kiv_ctx* ctx, int32_t index) { return kiv_item_at(ctx, index); }

// Natural width of one fit-content button: its padding, its fixed and text children
// and the gaps between them; -1 when a child is neither.
float natural_child_width(kiv_ctx* ctx, const kiv_item* button) {
    float sum = button->pad_left + button->pad_right;
    int32_t n = 0;
    for (int32_t c = button->first_child; c >= 0; c = item(ctx, c)->next_sibling, n++) {
        const kiv_item* g = item(ctx, c);
        if (g->width.mode == KIV_SIZE_FIXED) {
            sum += g->width.value;
        } else if (g->flags & KIV_ITEM_TEXT) {
            float w = kiv_widget_text_width(ctx, g->font, g->font_size, g->text, g->text_len,
                                            (g->flags & KIV_ITEM_TABULAR) != 0);
            sum += ceilf(w * 4.0f) / 4.0f;
        } else {
            return -1.0f;
        }
    }
    if (n > 1) sum += (float)(n - 1) * button->gap;
    return sum;
}

// Sum of the natural widths of the group's buttons and its gaps; -1 when a button
// grows, takes a percentage or holds something that cannot be measured here.
float natural_width(kiv_ctx* ctx, const kiv_item* group) {
    float sum = 0.0f;
    for (int32_t c = group->first_child; c >= 0; c = item(ctx, c)->next_sibling) {
        const kiv_item* b = item(ctx, c);
        float w = -1.0f;
        if (b->width.mode == KIV_SIZE_FIXED)
            w = b->width.value;
        else if (b->width.mode == KIV_SIZE_FIT)
            w = natural_child_width(ctx, b);
        if (w < 0.0f) return -1.0f;
        sum += w;
    }
    if (group->child_count > 1) sum += (float)(group->child_count - 1) * group->gap;
    return sum;
}

// The focus rings of a group's buttons, drawn by the group after its clip is popped so
// that no ring is cut to the strip.
struct group_rings {
    int32_t count;
    int32_t* child;  // item indices
    float* strength; // the rings' fade amounts
};

void group_draw_with_rings(kiv_ctx* ctx, const kiv_item* group, void* data) {
    kiv_button_group_draw(ctx, group, nullptr);
    const group_rings* rings = (const group_rings*)data;
    for (int32_t i = 0; i < rings->count; i++) {
        const kiv_item* b = item(ctx, rings->child[i]);
        kiv_draw_focus_ring(ctx, kiv_rect{b->x, b->y, b->w, b->h}, b->radii, rings->strength[i]);
    }
}

// Takes the buttons' rings over, so the group draws them whole.
void lift_focus_rings(kiv_ctx* ctx, int32_t index) {
    kiv_item* group = item(ctx, index);
    group_rings* rings = nullptr;
    for (int32_t c = group->first_child; c >= 0; c = item(ctx, c)->next_sibling) {
        kiv_item* b = item(ctx, c);
        if (b->draw != kiv_item_focus_ring_draw || !b->draw_data) continue;
        if (!rings) {
            rings = kiv_frame_record<group_rings>(ctx);
            rings->count = 0;
            const uint64_t n = (uint64_t)group->child_count;
            rings->child = (int32_t*)kiv_arena_alloc(ctx, n * sizeof(int32_t));
            rings->strength = (float*)kiv_arena_alloc(ctx, n * sizeof(float));
            group = item(ctx, index);
            b = item(ctx, c);
        }
        rings->child[rings->count] = c;
        rings->strength[rings->count] = *(const float*)b->draw_data;
        rings->count++;
        b->draw = nullptr;
        b->draw_data = nullptr;
        b->flags &= ~(uint32_t)KIV_ITEM_DRAW_LATE;
    }
    if (rings) kiv_item_attach_draw(ctx, index, group_draw_with_rings, rings, true);
}

} // namespace

extern "C" {

int32_t kiv_button_group_begin(kiv_ctx* ctx) {
    const int32_t depth = kiv_kit_parent_depth(ctx);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    int32_t index = kiv_item_push(ctx, 0);
    kiv_item* it = kiv_item_at(ctx, index);
    it->dir = KIV_ROW;
    it->align_self = KIV_ALIGN_NATURAL;
    // Clipping keeps the buttons' fills inside the strip and its border over them.
    it->flags |= KIV_ITEM_CLIP;
    it->border_width = 1.0f;
    it->border_color =
        kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), 0.35f);
    for (float& r : it->radii) r = fminf(m.radius_control, 0.5f * m.control_md);
    kiv_item_attach_draw(ctx, index, kiv_button_group_draw, nullptr, true);
    kiv_item_parent_push(ctx, index);
    kiv_kit_button_group_nest(ctx, 1);
    return depth;
}

void kiv_button_group_draw(kiv_ctx* ctx, const kiv_item* group, void*) {
    const kiv_color color = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    if ((color >> 24) == 0 || group->h <= 2.0f) return;
    const float s = kiv_ctx_scale(ctx);
    const kiv_color colors[4] = {color, color, color, color};
    const float half_h = (group->h - 2.0f) * 0.5f;
    const float cy = group->y + group->h * 0.5f;
    if (group->first_child < 0) return;
    for (int32_t c = item(ctx, group->first_child)->next_sibling; c >= 0; c = item(ctx, c)->next_sibling) {
        kiv_draw_box(ctx, item(ctx, c)->x * s, cy * s, 0.5f * s, half_h * s, 1.0f, nullptr, 0.0f, KIV_VERTEX_MODE_BOX,
                     colors, 0, 0, nullptr);
    }
}

void kiv_button_group_end(kiv_ctx* ctx) {
    kiv_kit_button_group_nest(ctx, -1);
    const int32_t index = kiv_item_parent_top(ctx);
    if (index < 0) return;
    kiv_item* group = item(ctx, index);
    if (group->first_child >= 0 && group->id == 0)
        group->id = (int32_t)((uint32_t)item(ctx, group->first_child)->id ^ kiv_salt_button_group_id);

    const float sum = natural_width(ctx, group);
    if (sum > 0.0f) {
        const float total = sum + group->pad_left + group->pad_right;
        kiv_item_set_width(group, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, total);
        const uint32_t id = (uint32_t)group->id;
        if (kiv_state_rect_valid(ctx, id) && kiv_state_rect(ctx, id).w < total - 0.5f) {
            for (int32_t c = group->first_child; c >= 0; c = item(ctx, c)->next_sibling) {
                kiv_item* b = item(ctx, c);
                if (b->width.mode == KIV_SIZE_FIT && b->pad_right > kTightPad) b->pad_left = b->pad_right = kTightPad;
            }
        }
    }

    // Only the strip's outer corners stay round.
    const float r = group->radii[0];
    for (int32_t c = group->first_child; c >= 0; c = item(ctx, c)->next_sibling) {
        kiv_item* b = item(ctx, c);
        b->border_width = 0.0f;
        b->scale = 1.0f;
        if (group->child_count == 1) continue;
        const bool first = c == group->first_child, last = c == group->last_child;
        b->radii[0] = b->radii[3] = first ? r : 0.0f;
        b->radii[1] = b->radii[2] = last ? r : 0.0f;
    }
    lift_focus_rings(ctx, index);
    kiv_item_parent_pop(ctx);
}

} // extern "C"
