// Split panes: two panes side by side (or stacked) sharing the container's length by
// the caller's fraction, with a divider the user drags. Built in three calls (begin,
// next, end); splits nest through a chain of pending records in the frame arena whose
// innermost one the context-wide block names.
#include "widgets/basic/internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kDefaultMin = 120.0f;    // logical px of a pane's minimum when the option is 0 or less
constexpr float kLayoutMin = 0.02f;      // the fraction's range for laying the panes out
constexpr float kLayoutMax = 0.98f;
constexpr float kWeightScale = 1000.0f;  // grow weights in thousandths of the free space
constexpr float kHandleThickness = 9.0f; // logical px of the drag handle, centred on the line
constexpr float kGripLength = 32.0f;
constexpr float kGripThickness = 4.0f;

// One open split, in the frame arena.
struct split_pending {
    uint32_t id;
    float* fraction;
    uint8_t vertical;
    int32_t container; // item index
    float min_first, min_second;
    split_pending* enclosing;
    float emphasis;
};

// The divider's block, under the split id ^ the divider salt.
struct split_divider {
    float emphasis;      // 0..1
    uint8_t right_to_left; // from the container as it was last laid out
};

// The context-wide block: the innermost open split of this frame.
struct split_current {
    split_pending* top;
    uint64_t frame; // the frame `top` belongs to; an older one was abandoned open
};

struct handle_record {
    float emphasis;
    uint8_t vertical;
};

split_current* current_block(kiv_ctx* ctx) {
    return kiv_kit_frame_slot<split_current>(ctx, kiv_id_current_split);
}

split_pending* current_split(kiv_ctx* ctx) {
    split_current* c = current_block(ctx);
    return c->frame == kiv_ctx_frame_number(ctx) ? c->top : nullptr;
}

void set_current(kiv_ctx* ctx, split_pending* s) {
    split_current* c = current_block(ctx);
    c->top = s;
    c->frame = kiv_ctx_frame_number(ctx);
}

float layout_fraction(float f) { return fminf(fmaxf(f, kLayoutMin), kLayoutMax); }

// A pane: clipped, growing along the axis by its share with its minimum, and across.
void open_pane(kiv_ctx* ctx, bool vertical, float share, float min) {
    const kiv_size_spec along = {KIV_SIZE_GROW, share * kWeightScale};
    kiv_kit_box_open(ctx, 0,
                     {.width = vertical ? kiv_grow : along,
                      .height = vertical ? along : kiv_grow,
                      .min_width = vertical ? 0.0f : min,
                      .min_height = vertical ? min : 0.0f,
                      .flags = KIV_ITEM_CLIP});
}

} // namespace

extern "C" {

void kiv_split_begin(kiv_ctx* ctx, const char* label, float* fraction, const kiv_split_options* options) {
    kiv_split_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t divider_id = id ^ kiv_salt_split_divider;
    // Without a caller's fraction the panes share the space evenly and dragging moves nothing.
    if (!fraction) {
        fraction = kiv_frame_record<float>(ctx);
        *fraction = 0.5f;
    }

    split_pending* s = kiv_frame_record<split_pending>(ctx);
    s->id = id;
    s->fraction = fraction;
    s->vertical = o.vertical != 0;
    s->min_first = o.min_first > 0.0f ? o.min_first : kDefaultMin;
    s->min_second = o.min_second > 0.0f ? o.min_second : kDefaultMin;
    s->enclosing = current_split(ctx);
    set_current(ctx, s);

    const kiv_size_spec width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width;
    const kiv_size_spec height = o.height.mode == KIV_SIZE_FIT ? kiv_grow : o.height;
    const kiv_size_spec axis = s->vertical ? height : width;
    const bool known = kiv_state_rect_valid(ctx, id) != 0;
    const kiv_rect r = known ? kiv_state_rect(ctx, id) : kiv_rect{0.0f, 0.0f, 0.0f, 0.0f};
    // One pixel of the length is the divider's.
    float length = -1.0f;
    if (axis.mode == KIV_SIZE_FIXED)
        length = axis.value - 1.0f;
    else if (known)
        length = (s->vertical ? r.h : r.w) - 1.0f;
    if (length > 0.0f && s->min_first + s->min_second > length) {
        const float k = length / (s->min_first + s->min_second);
        s->min_first *= k;
        s->min_second *= k;
    }

    split_divider* d = kiv_kit_state_of<split_divider>(ctx, divider_id);
    kiv_interaction ia;
    kiv_input_interact_nofocus_release(&ia, ctx, divider_id);
    if (ia.active && kiv_input_button0_down(ctx) && length > 0.0f) {
        const kiv_vec2 p = kiv_input_pointer(ctx);
        const float at = s->vertical ? p.y - r.y : (d->right_to_left ? r.x + r.w - p.x : p.x - r.x);
        // The first minimum wins when the two leave no room between them.
        const float kept = at < s->min_first ? s->min_first : fminf(fmaxf(s->min_first, length - s->min_second), at);
        *fraction = kept / length;
    }
    const bool lit = ia.hovered || ia.active;
    if (lit) kiv_kit_cursor(ctx, divider_id, false, true, s->vertical ? KIV_CURSOR_SIZE_NS : KIV_CURSOR_SIZE_WE);
    s->emphasis = kiv_kit_fade(ctx, &d->emphasis, lit);

    s->container = kiv_kit_box_open(
        ctx, id,
        {.dir = s->vertical ? KIV_COLUMN : KIV_ROW, .align_self = KIV_ALIGN_STRETCH, .width = width, .height = height});
    kiv_item_attach_draw(ctx, s->container, kiv_split_rtl_draw, d, false);
    open_pane(ctx, s->vertical, layout_fraction(*fraction), s->min_first);
}

void kiv_split_next(kiv_ctx* ctx) {
    split_pending* s = current_split(ctx);
    if (!s) return;
    kiv_item_parent_pop(ctx);

    const uint32_t line_id = s->id ^ kiv_salt_split_line;
    kiv_kit_box(ctx, line_id,
                {.width = s->vertical ? kiv_grow : kiv_fixed(1.0f),
                 .height = s->vertical ? kiv_fixed(1.0f) : kiv_grow,
                 .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});

    if (kiv_state_rect_valid(ctx, line_id) && kiv_state_rect_valid(ctx, s->id)) {
        const kiv_rect l = kiv_state_rect(ctx, line_id);
        const kiv_rect c = kiv_state_rect(ctx, s->id);
        if (l.w > 0.0f && l.h > 0.0f) {
            const float centre = (kHandleThickness - 1.0f) * 0.5f;
            const float x = l.x - c.x - (s->vertical ? 0.0f : centre);
            const float y = l.y - c.y - (s->vertical ? centre : 0.0f);
            const int32_t handle = kiv_kit_overlay_above(ctx, s->id ^ kiv_salt_split_divider, -1, x, y,
                                                         s->vertical ? l.w : kHandleThickness,
                                                         s->vertical ? kHandleThickness : l.h);
            kiv_item_at(ctx, handle)->flags |= KIV_ITEM_HIT | KIV_ITEM_ON_TOP;
            handle_record* record = kiv_frame_record<handle_record>(ctx);
            record->emphasis = s->emphasis;
            record->vertical = s->vertical;
            kiv_item_attach_draw(ctx, handle, kiv_split_handle_draw, record, false);
        }
    }
    open_pane(ctx, s->vertical, 1.0f - layout_fraction(*s->fraction), s->min_second);
}

void kiv_split_end(kiv_ctx* ctx) {
    split_pending* s = current_split(ctx);
    if (!s) return;
    set_current(ctx, s->enclosing);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

void kiv_split_handle_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const handle_record* record = (const handle_record*)data;
    if (!record || record->emphasis <= 0.01f) return;
    const kiv_color accent = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_ACCENT), record->emphasis);
    const float cx = item->x + item->w * 0.5f, cy = item->y + item->h * 0.5f;
    const float radii[4] = {2.0f, 2.0f, 2.0f, 2.0f};
    if (record->vertical) {
        kiv_draw_rect(ctx, kiv_rect{item->x, cy - 0.5f, item->w, 1.0f}, nullptr, accent);
        kiv_draw_rect(ctx, kiv_rect{cx - kGripLength * 0.5f, cy - kGripThickness * 0.5f, kGripLength, kGripThickness},
                      radii, accent);
    } else {
        kiv_draw_rect(ctx, kiv_rect{cx - 0.5f, item->y, 1.0f, item->h}, nullptr, accent);
        kiv_draw_rect(ctx, kiv_rect{cx - kGripThickness * 0.5f, cy - kGripLength * 0.5f, kGripThickness, kGripLength},
                      radii, accent);
    }
}

void kiv_split_rtl_draw(kiv_ctx*, const kiv_item* item, void* data) {
    if (data) ((split_divider*)data)->right_to_left = item->right_to_left;
}

} // extern "C"
