// Navigation items: sidebar entries whose group shares one highlight that slides to
// the selected entry. The caller keeps which entry is selected; the group's state
// only remembers where the highlight is and where it goes.
#include "widgets/kit.h"

#include <math.h>

namespace {

struct nav_item_state {
    float hover;
    float focus;
    kiv_spring press;
};

constexpr kiv_kit_spec kNavSpec = {
    .flags = KIV_INTERACT_FOCUSABLE,
    .keep = KIV_KIT_KEEP_HOVERED | KIV_KIT_KEEP_HELD | KIV_KIT_KEEP_FOCUSED,
    .size = sizeof(nav_item_state),
    .hover_at = offsetof(nav_item_state, hover),
    .focus_at = offsetof(nav_item_state, focus),
    .press_at = offsetof(nav_item_state, press),
    .pressed = 0.98f,
};

// A group's state, under the id of its name. The highlight's place is measured from
// the group's first item of the frame.
struct nav_group_state {
    uint64_t frame;        // the frame that last updated it
    int32_t first_id;      // the group's first item this frame
    int32_t first_index;   // and its element
    float target_offset;   // the selected item's top below the first item's, px
    float target_height;   // px
    uint8_t target_known;
    uint8_t indicator_initialised;
    uint8_t selection_seen; // an item of this frame was selected
    uint8_t frames_without; // frames in a row without a selected item, up to 255
    kiv_spring offset, height;
};

constexpr float kRowHeight = 32.0f;
constexpr float kSlidePeriod = 0.42f, kSlideBounce = 0.16f;
constexpr uint8_t kFramesToForget = 2;
constexpr float kHighlightRadius = 10.0f;

// The first item of the group this frame starts the group's frame: a group that saw
// no selected item for two frames in a row forgets its highlight, so the next
// selection shows in place instead of sliding from where the old one was.
void start_frame(nav_group_state* g, uint64_t frame, uint32_t id) {
    if (g->selection_seen) {
        g->frames_without = 0;
    } else {
        if (g->frames_without < 255) g->frames_without++;
        if (g->frames_without >= kFramesToForget) g->target_known = g->indicator_initialised = 0;
    }
    g->selection_seen = 0;
    g->frame = frame;
    g->first_id = (int32_t)id;
}

// The highlight behind the selected item, anchored to the group's first one.
void push_indicator(kiv_ctx* ctx, nav_group_state* g, int32_t first) {
    if (!g->indicator_initialised) {
        g->offset = kiv_spring{g->target_offset, 0.0f};
        g->height = kiv_spring{g->target_height, 0.0f};
        g->indicator_initialised = 1;
    } else {
        kiv_anim_spring(ctx, &g->offset, g->target_offset, kSlidePeriod, kSlideBounce);
        kiv_anim_spring(ctx, &g->height, g->target_height, kSlidePeriod, kSlideBounce);
    }
    const kiv_rect r = kiv_state_rect(ctx, (uint32_t)g->first_id);
    const int32_t overlay = kiv_item_push_overlay_anon(ctx, 0.0f, g->offset.position, r.w, fmaxf(0.0f, g->height.position));
    kiv_item* ov = kiv_item_at(ctx, overlay);
    if (!ov) return;
    ov->overlay_anchor = first;
    int32_t* record = kiv_frame_record<int32_t>(ctx);
    *record = first;
    kiv_item_attach_draw(ctx, overlay, kiv_nav_indicator_draw, record, false);
}

} // namespace

extern "C" {

int kiv_nav_item(kiv_ctx* ctx, const char* label, const kiv_nav_item_options* options) {
    kiv_nav_item_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label) ^ kiv_salt_nav_item_state;
    const kiv_kit_control c = kiv_kit_read(ctx, id, kNavSpec);

    const uint32_t group = kiv_id_hash(ctx, o.group ? o.group : kiv_subid_nav_item_group);
    nav_group_state* g = kiv_kit_state_of<nav_group_state>(ctx, group);
    const bool first = g->frame != kiv_ctx_frame_number(ctx);
    if (first) start_frame(g, kiv_ctx_frame_number(ctx), id);
    if (o.selected) {
        g->selection_seen = 1;
        const uint32_t first_id = (uint32_t)g->first_id;
        if (kiv_state_rect_valid(ctx, id) && kiv_state_rect_valid(ctx, first_id)) {
            const kiv_rect mine = kiv_state_rect(ctx, id), top = kiv_state_rect(ctx, first_id);
            g->target_offset = mine.y - top.y;
            g->target_height = mine.h;
            g->target_known = 1;
        }
    }

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t row = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, row);
    it->width = kiv_grow;
    it->height = kiv_fixed(kRowHeight);
    it->dir = KIV_ROW;
    it->align = KIV_ALIGN_CENTER;
    it->align_self = KIV_ALIGN_STRETCH;
    it->pad_left = it->pad_right = 10.0f;
    it->gap = 10.0f;
    for (float& r : it->radii) r = fmaxf(6.0f, m.radius_panel - 6.0f);
    if (!o.selected) it->bg_color = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), c.hover);
    it->scale = c.press;
    it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    kiv_kit_cursor(ctx, id, false, c.in.hovered, KIV_CURSOR_HAND);
    if (first) {
        g->first_index = row;
        if (g->target_known) push_indicator(ctx, g, row);
    }

    kiv_item_parent_push(ctx, row);
    kiv_item_icon_16(ctx, o.icon, kiv_palette_get(ctx, o.selected ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_SECONDARY));
    const float body = kiv_text_scaled(ctx, m.text_body);
    const kiv_color text_color = o.selected ? kiv_palette_get(ctx, KIV_PAL_FOREGROUND)
                                            : kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                                            kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.6f * c.hover);
    const int32_t text = kiv_item_text_wrap(ctx, label, kiv_label_display_len(label),
                                            o.selected ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR, body, text_color, 0);
    kiv_item* t = kiv_item_at(ctx, text);
    t->width = kiv_grow;
    t->line_height = 1.3f;
    if (o.badge) {
        kiv_item* b = kiv_item_at(ctx, kiv_item_text_medium(ctx, o.badge, -1, kiv_text_scaled(ctx, m.text_xs),
                                                            kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 0));
        b->flags |= KIV_ITEM_TABULAR;
        b->line_height = 1.2f;
    }
    kiv_item_parent_pop(ctx);

    if (c.focus > 0.01f) kiv_item_attach_draw(ctx, row, kiv_focus_ring_cb, nullptr, true);
    kiv_kit_set_last(ctx, id, row);
    return c.in.clicked;
}

void kiv_nav_indicator_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_item* first = kiv_item_at(ctx, *(const int32_t*)data);
    if (!first) return;
    const kiv_rect r{item->x, item->y, first->w, item->h};
    if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
    const float radius = fminf(kHighlightRadius, 0.5f * fminf(r.w, r.h));
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect(ctx, r, radii, kiv_palette_get(ctx, KIV_PAL_PRESSED));
}

} // extern "C"
