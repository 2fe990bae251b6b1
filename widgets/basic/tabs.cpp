// Tabs: the underline and pill tab strips of the segmented control inside a strip that
// scrolls only sideways, fades its cut-off tabs into the surroundings, draws the
// underline look's bottom rule and brings a newly selected tab into view.
#include "core/upcalls_internal.h" // kiv_scroll_state
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kRevealMargin = 24.0f; // px of the neighbouring tab shown past a revealed one
constexpr float kTabsOverflowMin = 0.5f;   // the strip's content must be wider by more to scroll

// Brings a newly selected tab into the strip's view, from the last frame's rectangles;
// true when the tab has none yet, so the next frame must measure and scroll.
bool reveal_selected(kiv_ctx* ctx, uint32_t id, uint32_t strip, int32_t count, int32_t selected) {
    if (selected < 0 || selected >= count) return false;
    int32_t* remembered = kiv_kit_state_of<int32_t>(ctx, id ^ kiv_salt_tabs_scrolled);
    if (*remembered == selected + 1) return false;
    const uint32_t tab = kiv_sub_id(id, selected);
    const kiv_rect t = kiv_state_rect(ctx, tab);
    if (!kiv_state_rect_valid(ctx, tab) || !(t.w > 0.0f)) return true;
    const kiv_rect b = kiv_state_rect(ctx, strip);
    kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, strip);
    // A tab closer to an edge than the margin lies under that edge's fade, hidden as
    // much as one past the edge: both scroll until the margin shows.
    if (kiv_state_rect_valid(ctx, strip) && b.w > 0.0f && s->content_w - s->view_w > kTabsOverflowMin) {
        if (t.x < b.x + kRevealMargin)
            s->target_x -= b.x - t.x + kRevealMargin;
        else if (t.x + t.w > b.x + b.w - kRevealMargin)
            s->target_x += t.x + t.w - (b.x + b.w) + kRevealMargin;
    }
    *remembered = selected + 1;
    return false;
}

} // namespace

extern "C" {

int kiv_tabs(kiv_ctx* ctx, const char* name, const char* const* labels, int32_t count, int32_t* selected,
             const kiv_tabs_options* options) {
    kiv_tabs_options o = kiv_kit_options(options);
    if (!ctx || count <= 0 || !selected) return 0;
    const bool pill = o.variant == KIV_TABS_PILL;
    if (pill && o.full_width)
        return kiv_segmented(ctx, name, labels, o.icons, count, selected, KIV_SEGMENTED_PILL, KIV_SIZE_MD, 1);

    const uint32_t id = kiv_id_hash(ctx, name);
    const uint32_t strip = id ^ kiv_salt_tabs_strip;
    const bool pending = reveal_selected(ctx, id, strip, count, *selected);

    // The fade takes the colour behind the strip, so cut-off tabs melt into it.
    const kiv_color fade = kiv_parent_background(ctx);
    kiv_scroll_state* scroll = kiv_kit_state_of<kiv_scroll_state>(ctx, strip);
    memcpy(scroll->fade_color, &fade, sizeof scroll->fade_color); // a colour's bytes are R, G, B, A
    const int32_t index = kiv_kit_sideways_scroll_begin(ctx, strip);
    kiv_item* it = kiv_item_at(ctx, index);
    if (pill) {
        it->width = kiv_size_spec{KIV_SIZE_FIT, 0.0f};
        it->align_self = KIV_ALIGN_NATURAL;
    } else {
        it->align_self = KIV_ALIGN_STRETCH;
    }
    if (!pill || pending) {
        kiv_tabs_strip* record = kiv_frame_record<kiv_tabs_strip>(ctx);
        record->rule = KIV_COLOR_TOKEN(KIV_PAL_BORDER);
        record->underline = !pill;
        record->pending = pending;
        kiv_item_attach_draw(ctx, index, kiv_tabs_strip_draw, record, false);
    }

    const int changed = kiv_segmented(ctx, name, labels, o.icons, count, selected,
                                      pill ? KIV_SEGMENTED_PILL : KIV_SEGMENTED_UNDERLINE, KIV_SIZE_MD, o.full_width);
    kiv_item_parent_pop(ctx);
    return changed;
}

void kiv_tabs_strip_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_tabs_strip* record = (const kiv_tabs_strip*)data;
    if (!record) return;
    const kiv_color rule = kiv_color_resolve(ctx, record->rule);
    if (record->underline && kiv_color_a(rule) != 0)
        kiv_draw_rect(ctx, kiv_rect{item->x, item->y + item->h - 1.0f, item->w, 1.0f}, nullptr, rule);
    if (record->pending && item->w > 0.0f) kiv_ctx_request_frame(ctx);
}

} // extern "C"
