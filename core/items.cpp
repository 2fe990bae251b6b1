// Layout items: the per-frame tree that widget calls build. Items live in one
// growing array and refer to each other by index, so pointers never outlive a push.
#include "layout_internal.h"

#include <emmintrin.h>

namespace {

constexpr uint32_t kRootItemId = 226024251;
constexpr int32_t kParentStackSize = 256;
constexpr int32_t kMaxItemDepth = 512; // items on the longest chain from a root to a leaf
constexpr int32_t kLayerIdStackSize = 32;
constexpr int32_t kFirstItems = 64;
constexpr int32_t kFirstLayers = 64;
constexpr float kNoMax = 1e9f; // logical pixels: "no limit"
constexpr float kLineHeight = 1.45f; // factor of the font size
constexpr float kSpinnerSize = 20.0f; // logical pixels
constexpr float kFocusRingMin = 0.01f; // weaker rings are not drawn

kiv_item* items(kiv_ctx* ctx) { return ctx->layout.items; }

// An item as it is pushed: zero but for its cleared links and the defaults below.
constexpr kiv_item fresh_item() {
    kiv_item it = {};
    it.parent = it.first_child = it.last_child = it.next_sibling = -1;
    it.first_overlay = it.last_overlay = it.overlay_anchor = -1;
    it.max_width = it.max_height = kNoMax;
    it.line_height = kLineHeight;
    it.opacity = 1.0f;
    it.scale = 1.0f;
    return it;
}

// Appends a zeroed item with its links cleared; joins no list.
int32_t append_item(kiv_ctx* ctx, uint32_t id) {
    kiv_layout_state* l = &ctx->layout;
    if (l->item_count >= l->item_capacity)
        l->items = (kiv_item*)kiv_grow_array(ctx, l->items, &l->item_capacity, l->item_count + 1, kFirstItems,
                                              sizeof(kiv_item));
    int32_t index = l->item_count++;
    kiv_item* it = &l->items[index];
    // One copy of a ready record, not a clear and then the fields that differ from zero,
    // in 16-byte moves: a string move costs more to start than this record takes.
    alignas(16) static constexpr kiv_item kFresh = fresh_item();
    constexpr size_t kRows = sizeof(kiv_item) / 16;
    const __m128i* from = (const __m128i*)&kFresh;
    __m128i* to = (__m128i*)(void*)it;
#pragma GCC unroll 32
    for (size_t i = 0; i < kRows; i++) _mm_storeu_si128(to + i, _mm_load_si128(from + i));
    memcpy((char*)(void*)it + 16 * kRows, (const char*)&kFresh + 16 * kRows, sizeof(kiv_item) % 16);
    it->id = (int32_t)id;
    l->last_item = index;
    l->last_item_id = id;
    return index;
}

// The solver and the render walk recurse once a level: a parent whose chain already
// holds the most levels takes no more children or overlays. Only the parent on top of
// the stack takes them, and its chain length was counted when it was pushed.
bool top_takes_children(kiv_ctx* ctx) {
    const kiv_layout_state* l = &ctx->layout;
    if (l->parent_depth == 0 || l->parent_stack[l->parent_depth - 1] < 0) return false;
    return l->parent_chain[l->parent_depth - 1] < kMaxItemDepth;
}

// Items on the chain from `index` up to its root, counted up to kMaxItemDepth. A child
// of the parent on top of the stack (the usual push) adds one to that parent's count.
int32_t chain_length(kiv_ctx* ctx, int32_t index) {
    const kiv_layout_state* l = &ctx->layout;
    const int32_t parent = items(ctx)[index].parent;
    if (parent >= 0 && l->parent_depth > 0 && l->parent_stack[l->parent_depth - 1] == parent) {
        int32_t n = l->parent_chain[l->parent_depth - 1] + 1;
        return n < kMaxItemDepth ? n : kMaxItemDepth;
    }
    int32_t n = 1;
    for (int32_t p = parent; p >= 0 && n < kMaxItemDepth; p = items(ctx)[p].parent) n++;
    return n;
}

void link_child(kiv_ctx* ctx, int32_t index) {
    if (!top_takes_children(ctx)) return;
    int32_t parent = kiv_item_parent_top(ctx);
    kiv_item* p = &items(ctx)[parent];
    kiv_item* it = &items(ctx)[index];
    it->parent = parent;
    if (p->last_child >= 0)
        items(ctx)[p->last_child].next_sibling = index;
    else
        p->first_child = index;
    p->last_child = index;
    p->child_count++;
}

bool parent_is_row(kiv_ctx* ctx) {
    int32_t parent = kiv_item_parent_top(ctx);
    return parent >= 0 && items(ctx)[parent].dir == KIV_ROW;
}

int32_t push_text(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float size, kiv_color color,
                  bool wrap) {
    int32_t index = kiv_item_push(ctx, 0);
    int32_t n = text ? (length < 0 ? (int32_t)strlen(text) : length) : 0;
    char* copy = kiv_arena_strndup(ctx, text ? text : "", n);
    kiv_item* it = &items(ctx)[index];
    it->flags = KIV_ITEM_TEXT | (wrap ? (uint32_t)KIV_ITEM_WRAP_TEXT : 0u);
    it->text = copy;
    it->text_len = n;
    it->font = font;
    it->font_size = size;
    it->text_color = kiv_color_resolved(ctx, color);
    return index;
}

int32_t push_icon(kiv_ctx* ctx, const char* glyph, kiv_color color, float size) {
    if (!glyph) return -1;
    int32_t index = push_text(ctx, glyph, -1, KIV_FONT_ICON, size, color, false);
    kiv_item* it = &items(ctx)[index];
    it->line_height = 1.0f;
    it->align_self = KIV_ALIGN_CENTER;
    return index;
}

kiv_size_spec spec(int32_t mode, float value) { return kiv_size_spec{mode, value}; }

float positive_or(float v, float fallback) { return v > 0.0f ? v : fallback; }

} // namespace

void kiv_layout_begin_frame(kiv_ctx* ctx) {
    kiv_layout_state* l = &ctx->layout;
    l->item_count = 0;
    l->layer_count = 0;
    l->parent_depth = 0;
    l->parent_overflow = 0;
    l->last_item = -1;
    l->last_item_id = 0;
    l->pointer_override = nullptr;
    int32_t root = kiv_item_push(ctx, kRootItemId);
    kiv_item* it = &l->items[root];
    it->flags = KIV_ITEM_CLIP;
    it->dir = KIV_COLUMN;
    it->width = spec(KIV_SIZE_FIXED, ctx->width);
    it->height = spec(KIV_SIZE_FIXED, ctx->height);
    it->text_direction = (uint8_t)ctx->text_direction;
    kiv_item_parent_push(ctx, root);
}

kiv_items_mark kiv_items_mark_take(const kiv_ctx* ctx) {
    const kiv_layout_state* l = &ctx->layout;
    kiv_items_mark m = {};
    m.count = l->item_count;
    m.parent = l->parent_depth > 0 ? l->parent_stack[l->parent_depth - 1] : -1;
    m.parent_depth = l->parent_depth;
    if (m.parent >= 0) {
        const kiv_item& p = l->items[m.parent];
        m.last_child = p.last_child;
        m.last_overlay = p.last_overlay;
        m.child_count = p.child_count;
    }
    m.layer_count = l->layer_count;
    m.last_item = l->last_item;
    m.last_item_id = l->last_item_id;
    return m;
}

bool kiv_items_drop(kiv_ctx* ctx, const kiv_items_mark& m) {
    kiv_layout_state* l = &ctx->layout;
    if (m.parent < 0 || l->parent_depth != m.parent_depth || l->parent_overflow != 0 ||
        l->parent_stack[l->parent_depth - 1] != m.parent || l->layer_count != m.layer_count ||
        m.count > l->item_count)
        return false;
    // The parent's child and overlay lists end where they ended at the mark.
    kiv_item& p = l->items[m.parent];
    p.last_child = m.last_child;
    if (m.last_child >= 0) l->items[m.last_child].next_sibling = -1;
    else p.first_child = -1;
    p.last_overlay = m.last_overlay;
    if (m.last_overlay >= 0) l->items[m.last_overlay].next_sibling = -1;
    else p.first_overlay = -1;
    p.child_count = m.child_count;
    l->item_count = m.count;
    l->last_item = m.last_item;
    l->last_item_id = m.last_item_id;
    return true;
}

void kiv_layout_free(kiv_ctx* ctx) {
    kiv_layout_state* l = &ctx->layout;
    kiv_mem_free(ctx, l->items);
    kiv_mem_free(ctx, l->layers);
    kiv_mem_free(ctx, l->place_mark_store);
    kiv_mem_free(ctx, l->kept_widths);
    l->kept_widths = nullptr;
    l->kept_width_capacity = 0;
    l->items = nullptr;
    l->layers = nullptr;
    l->place_mark_store = nullptr;
    l->place_mark_capacity = 0;
    l->item_count = l->item_capacity = 0;
    l->layer_count = l->layer_capacity = 0;
}

extern "C" {

int32_t kiv_item_push(kiv_ctx* ctx, uint32_t id) {
    int32_t index = append_item(ctx, id);
    link_child(ctx, index);
    return index;
}

int32_t kiv_item_push_anon(kiv_ctx* ctx) { return kiv_item_push(ctx, 0); }

int32_t kiv_item_push_sized(kiv_ctx* ctx, uint32_t id, kiv_size_spec width, kiv_size_spec height) {
    int32_t index = kiv_item_push(ctx, id);
    items(ctx)[index].width = width;
    items(ctx)[index].height = height;
    return index;
}

int32_t kiv_item_push_anon_sized(kiv_ctx* ctx, kiv_size_spec width, kiv_size_spec height) {
    return kiv_item_push_sized(ctx, 0, width, height);
}

int32_t kiv_item_push_layer(kiv_ctx* ctx, uint32_t id, int32_t z, uint32_t anchor, int32_t attach, float gap) {
    kiv_layout_state* l = &ctx->layout;
    int32_t index = append_item(ctx, id);
    kiv_item* it = &l->items[index];
    // Not a child of anything; the parent only passes on the right-to-left flag.
    it->parent = kiv_item_parent_top(ctx);
    it->flags = KIV_ITEM_LAYER;
    it->layer_z = z;
    it->layer_anchor = (int32_t)anchor;
    it->attach = (uint8_t)attach;
    it->layer_gap = gap;
    if (l->layer_count >= l->layer_capacity)
        l->layers = (int32_t*)kiv_grow_array(ctx, l->layers, &l->layer_capacity, l->layer_count + 1, kFirstLayers,
                                             sizeof(int32_t));
    it->layer_slot = l->layer_count;
    l->layers[l->layer_count++] = index;
    kiv_item_parent_push(ctx, index);
    if (ctx->layer_depth < kLayerIdStackSize) ctx->layer_stack[ctx->layer_depth++] = ctx->layer_id;
    ctx->layer_id = (int32_t)id;
    return index;
}

int32_t kiv_item_push_overlay(kiv_ctx* ctx, uint32_t id, float x, float y, float w, float h) {
    int32_t index = append_item(ctx, id);
    int32_t parent = kiv_item_parent_top(ctx);
    kiv_item* it = &items(ctx)[index];
    it->flags = KIV_ITEM_OVERLAY;
    it->width = spec(KIV_SIZE_FIXED, w);
    it->height = spec(KIV_SIZE_FIXED, h);
    it->pos_x = x;
    it->pos_y = y;
    if (top_takes_children(ctx)) {
        it->parent = parent;
        kiv_item* p = &items(ctx)[parent];
        if (p->last_overlay >= 0)
            items(ctx)[p->last_overlay].next_sibling = index;
        else
            p->first_overlay = index;
        p->last_overlay = index;
    }
    return index;
}

int32_t kiv_item_push_overlay_anon(kiv_ctx* ctx, float x, float y, float w, float h) {
    return kiv_item_push_overlay(ctx, 0, x, y, w, h);
}

int32_t kiv_item_spacer_flex(kiv_ctx* ctx) {
    if (parent_is_row(ctx)) return kiv_item_push_sized(ctx, 0, spec(KIV_SIZE_GROW, 1), spec(KIV_SIZE_FIT, 0));
    return kiv_item_push_sized(ctx, 0, spec(KIV_SIZE_FIT, 0), spec(KIV_SIZE_GROW, 1));
}

int32_t kiv_item_spacer(kiv_ctx* ctx, float n) {
    int32_t index = parent_is_row(ctx) ? kiv_item_push_sized(ctx, 0, spec(KIV_SIZE_FIXED, n), spec(KIV_SIZE_FIXED, 0))
                                       : kiv_item_push_sized(ctx, 0, spec(KIV_SIZE_FIXED, 0), spec(KIV_SIZE_FIXED, n));
    items(ctx)[index].align_self = KIV_ALIGN_START;
    return index;
}

int32_t kiv_item_separator(kiv_ctx* ctx) {
    int32_t index = parent_is_row(ctx) ? kiv_item_push_sized(ctx, 0, spec(KIV_SIZE_FIXED, 1), spec(KIV_SIZE_GROW, 1))
                                       : kiv_item_push_sized(ctx, 0, spec(KIV_SIZE_GROW, 1), spec(KIV_SIZE_FIXED, 1));
    kiv_item* it = &items(ctx)[index];
    it->align_self = KIV_ALIGN_STRETCH;
    it->bg_color = kiv_palette_get(ctx, KIV_PAL_BORDER);
    return index;
}

int32_t kiv_item_row_empty(kiv_ctx* ctx, uint32_t id) {
    int32_t index = kiv_item_push(ctx, id);
    items(ctx)[index].dir = KIV_ROW;
    items(ctx)[index].align = KIV_ALIGN_CENTER;
    // Opened and closed at once: nothing is pushed on the parent stack, so a full
    // stack cannot turn the close into a pop of the enclosing container.
    return index;
}

int32_t kiv_item_text(kiv_ctx* ctx, const char* text, int32_t font, float size, kiv_color color, int wrap) {
    return push_text(ctx, text, -1, font, size, color, wrap != 0);
}

int32_t kiv_item_text_font(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float size,
                           kiv_color color) {
    return push_text(ctx, text, length, font, size, color, false);
}

int32_t kiv_item_text_wrap(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float size,
                           kiv_color color, int wrap) {
    return push_text(ctx, text, length, font, size, color, wrap != 0);
}

int32_t kiv_item_text_medium(kiv_ctx* ctx, const char* text, int32_t length, float size, kiv_color color,
                             int wrap) {
    return push_text(ctx, text, length, KIV_FONT_MEDIUM, size, color, wrap != 0);
}

int32_t kiv_item_icon(kiv_ctx* ctx, const char* glyph, kiv_color color) { return push_icon(ctx, glyph, color, 14); }
int32_t kiv_item_icon_16(kiv_ctx* ctx, const char* glyph, kiv_color color) {
    return push_icon(ctx, glyph, color, 16);
}

int32_t kiv_item_spinner(kiv_ctx* ctx, float size, kiv_color color) {
    int32_t index = kiv_item_push_anon_sized(ctx, spec(KIV_SIZE_FIXED, size), spec(KIV_SIZE_FIXED, size));
    kiv_color* record = (kiv_color*)kiv_arena_alloc(ctx, sizeof(kiv_color));
    *record = color;
    kiv_item* it = &items(ctx)[index];
    it->align_self = KIV_ALIGN_CENTER;
    it->draw = kiv_spinner_arc_draw;
    it->draw_data = record;
    return index;
}

int32_t kiv_item_spinner_default(kiv_ctx* ctx, float size) {
    return kiv_item_spinner(ctx, size > 0.0f ? size : kSpinnerSize, KIV_COLOR_TOKEN(KIV_PAL_TEXT_SECONDARY));
}

kiv_item* kiv_item_at(kiv_ctx* ctx, int32_t index) {
    if (index < 0 || index >= ctx->layout.item_count) return nullptr;
    return &ctx->layout.items[index];
}

int32_t kiv_item_parent_top(const kiv_ctx* ctx) {
    const kiv_layout_state* l = &ctx->layout;
    return l->parent_depth > 0 ? l->parent_stack[l->parent_depth - 1] : -1;
}

void kiv_item_parent_push(kiv_ctx* ctx, int32_t index) {
    kiv_layout_state* l = &ctx->layout;
    // An index from an earlier, larger frame names no item of this one: what is pushed
    // under it has no parent, and the close still balances.
    if (index < 0 || index >= l->item_count) index = -1;
    // The push is ignored, but counted, so its close does not pop the container the
    // content then lands in.
    if (l->parent_depth >= kParentStackSize) {
        l->parent_overflow++;
        return;
    }
    l->parent_chain[l->parent_depth] = index >= 0 ? chain_length(ctx, index) : 0;
    l->parent_stack[l->parent_depth++] = index;
}

void kiv_item_parent_pop(kiv_ctx* ctx) {
    kiv_layout_state* l = &ctx->layout;
    if (l->parent_overflow > 0)
        l->parent_overflow--;
    else if (l->parent_depth > 0)
        l->parent_depth--;
}

void kiv_item_open(kiv_ctx* ctx, int32_t index) { kiv_item_parent_push(ctx, index); }
void kiv_item_close(kiv_ctx* ctx) { kiv_item_parent_pop(ctx); }

void kiv_item_layer_end(kiv_ctx* ctx) {
    kiv_item_parent_pop(ctx);
    if (ctx->layer_depth > 0) ctx->layer_id = ctx->layer_stack[--ctx->layer_depth];
}

void kiv_item_set_width(kiv_item* item, kiv_size_spec width, float fit_width) {
    if (width.mode != KIV_SIZE_FIT) {
        item->width = width;
        return;
    }
    item->width = spec(KIV_SIZE_FIT, 0);
    item->align_self = KIV_ALIGN_NATURAL;
    item->fit_width = fit_width;
}

void kiv_item_apply_style(kiv_ctx* ctx, int32_t index, const kiv_box_options* o) {
    kiv_item* it = kiv_item_at(ctx, index);
    if (!o || !it) return;
    it->dir = (uint8_t)o->dir;
    it->text_direction = (uint8_t)o->direction;
    it->width = o->width;
    it->height = o->height;
    if (o->min_width > 0.0f) it->min_width = o->min_width;
    if (o->max_width > 0.0f) it->max_width = o->max_width;
    if (o->min_height > 0.0f) it->min_height = o->min_height;
    if (o->max_height > 0.0f) it->max_height = o->max_height;
    float horizontal = positive_or(o->pad_x, o->pad);
    float vertical = positive_or(o->pad_y, o->pad);
    it->pad_top = positive_or(o->pad_top, vertical);
    it->pad_right = positive_or(o->pad_right, horizontal);
    it->pad_bottom = positive_or(o->pad_bottom, vertical);
    it->pad_left = positive_or(o->pad_left, horizontal);
    it->gap = o->gap;
    it->columns = o->columns;
    if (o->min_column_width > 0.0f) it->min_column_width = o->min_column_width;
    if (o->wrap && o->dir == KIV_ROW) it->flags |= KIV_ITEM_WRAP;
    it->align = (uint8_t)o->align;
    it->justify = (uint8_t)o->justify;
    it->bg_color = kiv_color_resolve(ctx, o->bg);
    it->border_width = o->border;
    // A plain colour with alpha stays, a token resolves, anything else transparent
    // means "the theme's border".
    if ((o->border_color >> 24) != 0)
        it->border_color = o->border_color;
    else if (kiv_color_resolve(ctx, o->border_color) != o->border_color)
        it->border_color = kiv_color_resolve(ctx, o->border_color);
    else
        it->border_color = kiv_palette_get(ctx, KIV_PAL_BORDER);
    it->radii[0] = positive_or(o->radius_tl, o->radius);
    it->radii[1] = positive_or(o->radius_tr, o->radius);
    it->radii[2] = positive_or(o->radius_br, o->radius);
    it->radii[3] = positive_or(o->radius_bl, o->radius);
    it->elevation = o->elevation;
    it->elevation_strength = 1.0f;
    if (o->clip) it->flags |= KIV_ITEM_CLIP;
    if (o->opacity > 0.0f) it->opacity = o->opacity;
}

void kiv_item_focus_ring(kiv_ctx* ctx, int32_t index, float strength) {
    if (strength <= kFocusRingMin) return; // the usual case: no focus, nothing to look up
    kiv_item* it = kiv_item_at(ctx, index);
    if (!it) return;
    float* record = (float*)kiv_arena_alloc(ctx, sizeof(float));
    *record = strength;
    // Drawn after the children, so the ring lies over them.
    it->draw = kiv_item_focus_ring_draw;
    it->draw_data = record;
    it->flags |= KIV_ITEM_DRAW_LATE;
}

} // extern "C"

namespace {

bool meets(kiv_rect a, kiv_rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The index of the id's item in this frame, the newest one; -1 when it was not built.
int32_t built_index(const kiv_ctx* ctx, uint32_t id) {
    const kiv_layout_state* l = &ctx->layout;
    if (l->last_item_id == id && l->last_item >= 0 && l->last_item < l->item_count) return l->last_item;
    for (int32_t i = l->item_count - 1; i > 0; i--)
        if ((uint32_t)l->items[i].id == id) return i;
    return -1;
}

} // namespace

bool kiv_item_id_in_view(kiv_ctx* ctx, uint32_t id) {
    if (id == 0 || !kiv_state_rect_valid(ctx, id)) return true;
    const kiv_rect r = kiv_state_rect(ctx, id);
    // A widget without area still stands at a place: test that point.
    const kiv_rect own = {r.x, r.y, r.w > 0.0f ? r.w : 1.0f, r.h > 0.0f ? r.h : 1.0f};
    if (!meets(own, kiv_rect{0.0f, 0.0f, ctx->width, ctx->height})) return false;
    const kiv_layout_state* l = &ctx->layout;
    const int32_t index = built_index(ctx, id);
    for (int32_t p = index >= 0 ? l->items[index].parent : -1; p > 0; p = l->items[p].parent) {
        const kiv_item* a = &l->items[p];
        const bool clips = (a->flags & (KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y | KIV_ITEM_CLIP)) != 0;
        if (clips && a->id != 0 && kiv_state_rect_valid(ctx, (uint32_t)a->id) &&
            !meets(own, kiv_state_rect(ctx, (uint32_t)a->id)))
            return false;
        if (a->flags & KIV_ITEM_LAYER) break; // a layer's place is its own, not its parent's
    }
    return true;
}

void kiv_item_layer_follow(kiv_ctx* ctx, int32_t layer, uint32_t anchor) {
    kiv_item* it = kiv_item_at(ctx, layer);
    if (it && (it->flags & KIV_ITEM_LAYER) && !kiv_item_id_in_view(ctx, anchor)) it->flags |= kiv_item_layer_hidden;
}
