// The popup list: a fixed set of entries keyed by popup id. Popups outlive the frame
// that opened them and stack, so entries stay until a closed popup has faded out and
// gone unbuilt for a while; only then is its slot given to a new id.
#include "input_internal.h"
#include "layout_internal.h"
#include "upcalls_internal.h"

namespace {

constexpr float kFadedOut = 0.001f;    // open-spring position of a popup that is gone
constexpr uint64_t kPopupIdleFrames = 2;    // unbuilt frames beyond which a slot may be reused

bool recyclable(const kiv_ctx* ctx, const kiv_popup& p) {
    return !p.open && p.open_spring.position <= kFadedOut && ctx->frame > p.last_built_frame + kPopupIdleFrames;
}

kiv_popup* fresh(kiv_popup* p, int32_t id) {
    memset((void*)p, 0, sizeof *p);
    p->id = id;
    return p;
}

} // namespace

kiv_popup* kiv_popup_find(kiv_ctx* ctx, int32_t id) {
    kiv_input_state* in = &ctx->input;
    for (int32_t i = 0; i < in->popup_count; i++)
        if (in->popups[i].id == id) return &in->popups[i];
    return nullptr;
}

kiv_popup* kiv_popup_get(kiv_ctx* ctx, int32_t id) {
    if (id == 0) return nullptr; // 0 marks no popup: the root interface
    if (kiv_popup* found = kiv_popup_find(ctx, id)) return found;
    kiv_input_state* in = &ctx->input;
    for (int32_t i = 0; i < in->popup_count; i++)
        if (recyclable(ctx, in->popups[i])) return fresh(&in->popups[i], id);
    if (in->popup_count < kiv_popup_max) return fresh(&in->popups[in->popup_count++], id);
    return nullptr;
}

bool kiv_popup_is_within(kiv_ctx* ctx, int32_t a, int32_t b, bool ignore_open) {
    if (a == b) return true;
    const int32_t entries = ctx->input.popup_count;
    if (entries == 0) return false;
    // Each step climbs to the layer a popup was built in; a chain longer than the
    // list must loop.
    for (int32_t steps = 1, current = a;; steps++) {
        const kiv_popup* p = kiv_popup_find(ctx, current);
        if (!p || (!ignore_open && !p->open) || steps > entries) return false;
        current = p->parent_layer;
        if (current == b) return true;
    }
}

int32_t kiv_popup_layer_z(kiv_ctx* ctx, int32_t layer) {
    const kiv_popup* p = layer != 0 ? kiv_popup_find(ctx, layer) : nullptr;
    return p ? p->z : 0;
}

bool kiv_popup_open_above(kiv_ctx* ctx, int32_t z) {
    const kiv_input_state* in = &ctx->input;
    for (int32_t i = 0; i < in->popup_count; i++)
        if (in->popups[i].open && in->popups[i].z > z) return true;
    return false;
}

// ---- Operations by id and label -----------------------------------------------------

namespace {

constexpr int32_t kZBase = 1001;           // z order of the first popup ever opened
constexpr float kOpenPeriod = 0.28f;       // seconds of the open spring while opening
constexpr float kClosePeriod = 0.16f;      // and while closing
constexpr float kFinished = 0.01f;         // open amount at which a closing popup is gone
constexpr float kAnchorGap = 6.0f;         // pixels between the card and its anchor
constexpr float kMenuMinWidth = 180.0f;
constexpr float kMaxHeight = 420.0f;
constexpr float kSlide = 6.0f;             // pixels the card slides while it opens
constexpr kiv_color kLightBorder = 0x12000000u; // black at alpha 18

int32_t next_z(kiv_ctx* ctx) { return kZBase + ctx->input.popup_z_counter++; }

// Whether an open popup other than p was opened in a later frame.
bool newer_open(const kiv_ctx* ctx, const kiv_popup* p) {
    const kiv_input_state* in = &ctx->input;
    for (int32_t i = 0; i < in->popup_count; i++) {
        const kiv_popup& q = in->popups[i];
        if (&q != p && q.open && q.opened_frame > p->opened_frame) return true;
    }
    return false;
}

// A press outside the popup closes it, unless it landed in a popup opened with or
// after it (its submenus, later menus), on its anchor, or in the frame it opened.
void outside_press(kiv_ctx* ctx, kiv_popup* p, uint32_t anchor) {
    const kiv_popup* hot = ctx->hot_layer != 0 ? kiv_popup_find(ctx, ctx->hot_layer) : nullptr;
    if (hot && hot->open && hot->opened_frame >= p->opened_frame) return;
    if ((anchor == 0 || anchor != ctx->hot_id) && p->opened_frame < ctx->frame) p->open = 0;
}

void decide_open(kiv_ctx* ctx, kiv_popup* p, uint32_t id, uint32_t anchor) {
    if (!p->open) return;
    kiv_input_state* in = &ctx->input;
    const bool outside = (in->button_pressed[0] || in->button_pressed[1]) && (uint32_t)ctx->hot_layer != id;
    if (newer_open(ctx, p)) {
        if (outside) outside_press(ctx, p, anchor);
        return;
    }
    if (in->key_presses[KIV_KEY_ESCAPE] > 0) {
        p->open = 0;
        in->key_presses[KIV_KEY_ESCAPE] = 0;
    } else if (outside) {
        outside_press(ctx, p, anchor);
    }
}

void style_card(kiv_ctx* ctx, int32_t index, const kiv_popup* p, uint32_t anchor, float width, float pad, float gap,
                bool menu, float u, int32_t placement) {
    kiv_item* it = kiv_item_at(ctx, index);
    const kiv_style& style = ctx->theme.live;
    it->bg_color = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED);
    it->border_width = 1.0f;
    it->border_color = kiv_theme_dark(ctx) == 1 ? kiv_palette_get(ctx, KIV_PAL_BORDER) : kLightBorder;
    for (float& r : it->radii) r = style.metrics.radius_panel;
    it->flags |= KIV_ITEM_HIT_SURFACE;
    it->elevation = 3;
    it->elevation_strength = 1.0f;
    it->pad_top = it->pad_right = it->pad_bottom = it->pad_left = pad;
    it->gap = gap;
    if (width > 0.0f) {
        it->width = kiv_size_spec{KIV_SIZE_FIXED, width};
    } else if (!p->at_point && anchor != 0) {
        it->min_width = kiv_state_rect(ctx, anchor).w;
    }
    if (menu && it->min_width < kMenuMinWidth) it->min_width = kMenuMinWidth;
    it->max_height = kMaxHeight;
    it->opacity = u;
    it->scale = 0.96f + 0.04f * u;
    const bool top = placement >= KIV_PLACE_TOP_START && placement <= KIV_PLACE_TOP_END;
    it->offset_y = (1.0f - u) * (top ? kSlide : -kSlide);
}

void step_menu_nav(kiv_ctx* ctx, kiv_popup* p, uint32_t id, bool menu) {
    kiv_menu_nav* nav = menu ? kiv_menu_nav_get(ctx, id)
                             : (kiv_menu_nav*)kiv_state_find(ctx, id ^ kiv_menu_nav_salt, sizeof(kiv_menu_nav), 0);
    if (!nav) return;
    // Items of a popover count too; restarting the count keeps it bounded there.
    nav->last_count = nav->counted;
    nav->counted = 0;
    if (!menu || !p->open || newer_open(ctx, p) || nav->last_count <= 0) return;
    const kiv_input_state* in = &ctx->input;
    if (in->key_presses[KIV_KEY_DOWN] > 0) {
        nav->keyboard = 1;
        nav->highlighted = (nav->highlighted + 1) % nav->last_count;
    }
    if (in->key_presses[KIV_KEY_UP] > 0) {
        nav->keyboard = 1;
        nav->highlighted = nav->highlighted <= 0 ? nav->last_count - 1 : nav->highlighted - 1;
    }
}

} // namespace

int32_t kiv_popup_z_take(kiv_ctx* ctx) { return next_z(ctx); }

kiv_menu_nav* kiv_menu_nav_get(kiv_ctx* ctx, uint32_t popup_id) {
    const uint32_t key = popup_id ^ kiv_menu_nav_salt;
    if (auto* nav = (kiv_menu_nav*)kiv_state_find(ctx, key, sizeof(kiv_menu_nav), 0)) return nav;
    auto* nav = (kiv_menu_nav*)kiv_state_get(ctx, key, sizeof(kiv_menu_nav));
    nav->highlighted = -1;
    return nav;
}

int32_t kiv_popup_scope_next_item(kiv_ctx* ctx, uint32_t* popup_id) {
    kiv_input_state* in = &ctx->input;
    if (in->popup_scope_depth <= 0) {
        *popup_id = 0;
        return -1;
    }
    kiv_popup_scope* s = &in->popup_scopes[in->popup_scope_depth - 1];
    *popup_id = (uint32_t)s->popup_id;
    return s->item_counter++;
}

void kiv_popup_scopes_close(kiv_ctx* ctx) {
    while (ctx->input.popup_scope_depth > 0) kiv_popup_end(ctx);
}

extern "C" {

kiv_popup* kiv_popup_lookup(kiv_ctx* ctx, uint32_t id, int create) {
    return create ? kiv_popup_get(ctx, (int32_t)id) : kiv_popup_find(ctx, (int32_t)id);
}

void kiv_popup_close_all(kiv_ctx* ctx) {
    kiv_input_state* in = &ctx->input;
    for (int32_t i = 0; i < in->popup_count; i++) in->popups[i].open = 0;
}

int kiv_popup_above(kiv_ctx* ctx) {
    return kiv_popup_open_above(ctx, kiv_popup_layer_z(ctx, ctx->layer_id)) ? 1 : 0;
}

void kiv_popup_set_open(kiv_ctx* ctx, uint32_t id, int open) {
    kiv_popup* p = kiv_popup_get(ctx, (int32_t)id);
    if (!p) return;
    if (open && !p->open) {
        p->opened_frame = ctx->frame;
        p->z = next_z(ctx);
        kiv_menu_nav* nav = kiv_menu_nav_get(ctx, id);
        nav->highlighted = -1;
        nav->keyboard = 0;
    }
    p->open = open ? 1 : 0;
}

uint32_t kiv_popup_id_of(kiv_ctx* ctx, const char* label) {
    const uint32_t id = kiv_id_hash(ctx, label);
    if (kiv_popup_find(ctx, (int32_t)id)) return id;
    const kiv_input_state* in = &ctx->input;
    for (int32_t i = in->popup_scope_depth - 1; i >= 0; i--) {
        const kiv_popup_scope& s = in->popup_scopes[i];
        if (kiv_id_hash_at_depth(ctx, label, s.id_depth) == (uint32_t)s.popup_id) return (uint32_t)s.popup_id;
    }
    return id;
}

int kiv_popup_is_open(kiv_ctx* ctx, const char* label) {
    const kiv_popup* p = kiv_popup_find(ctx, (int32_t)kiv_popup_id_of(ctx, label));
    return p && p->open;
}

void kiv_popup_toggle(kiv_ctx* ctx, const char* label) {
    const uint32_t id = kiv_popup_id_of(ctx, label);
    const kiv_popup* p = kiv_popup_find(ctx, (int32_t)id);
    kiv_popup_set_open(ctx, id, p ? !p->open : 1);
}

void kiv_popup_open(kiv_ctx* ctx, const char* label) {
    const uint32_t id = kiv_id_hash(ctx, label);
    const kiv_popup* p = kiv_popup_get(ctx, (int32_t)id);
    if (p && !p->open) kiv_popup_set_open(ctx, id, 1);
}

void kiv_popup_close(kiv_ctx* ctx, const char* label) {
    if (kiv_popup* p = kiv_popup_get(ctx, (int32_t)kiv_popup_id_of(ctx, label))) p->open = 0;
}

int kiv_popup_begin(kiv_ctx* ctx, uint32_t id, uint32_t anchor, int32_t placement, float width, float pad, float gap,
                    int menu) {
    kiv_input_state* in = &ctx->input;
    kiv_popup* p = id != 0 ? kiv_popup_find(ctx, (int32_t)id) : nullptr;
    // Deeper nesting is not supported: building nothing keeps every begin matched by
    // its end, where reusing the innermost scope would unbalance them.
    if (!p || in->popup_scope_depth >= kiv_popup_scope_max) return 0;
    p->last_built_frame = ctx->frame;
    p->parent_layer = ctx->layer_id;

    decide_open(ctx, p, id, anchor);
    const float position = kiv_anim_spring(ctx, &p->open_spring, p->open ? 1.0f : 0.0f,
                                           p->open ? kOpenPeriod : kClosePeriod, 0.0f);
    if (!p->open && position <= kFinished) {
        p->open_spring = kiv_spring{0.0f, 0.0f};
        return 0;
    }
    const float u = position < 0.0f ? 0.0f : (position > 1.0f ? 1.0f : position);

    p->anchor = (int32_t)anchor;
    if (p->z == 0) p->z = next_z(ctx);
    int32_t index;
    if (p->at_point) {
        index = kiv_item_push_layer(ctx, id, p->z, 0, KIV_ATTACH_ABSOLUTE, 0.0f);
        kiv_item* it = kiv_item_at(ctx, index);
        it->pos_x = p->point.x;
        it->pos_y = p->point.y;
    } else {
        index = kiv_item_push_layer(ctx, id, p->z, anchor, placement, kAnchorGap);
        // A popup tied to a widget shows only while that widget does.
        kiv_item_layer_follow(ctx, index, anchor);
    }
    style_card(ctx, index, p, anchor, width, pad, gap, menu != 0, u, p->at_point ? -1 : placement);
    // Content taller than the card's 420 px scrolls inside it, never past its edge.
    kiv_scroll_item(ctx, index, 0);

    kiv_popup_scope* s = &in->popup_scopes[in->popup_scope_depth++];
    s->popup_id = (int32_t)id;
    s->inert = p->open ? 0 : 1;
    s->menu = menu ? 1 : 0;
    s->item_counter = 0;
    s->id_depth = ctx->id_depth;
    if (s->inert) kiv_disabled_push(ctx, 1);
    kiv_id_push_int(ctx, (int32_t)id);

    step_menu_nav(ctx, p, id, menu != 0);
    return 1;
}

void kiv_popup_end(kiv_ctx* ctx) {
    kiv_input_state* in = &ctx->input;
    if (in->popup_scope_depth <= 0) return;
    const kiv_popup_scope& s = in->popup_scopes[--in->popup_scope_depth];
    kiv_id_pop(ctx);
    if (s.inert) kiv_disabled_pop(ctx);
    kiv_item_layer_end(ctx); // pops the card from the parent stack too
}

} // extern "C"
