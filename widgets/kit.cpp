// The widget kit: the calls every widget's shape is made of, and the only place in the
// widget folders that writes the context record.
#include "kit.h"

#include "core/input_internal.h"
#include "core/upcalls_internal.h" // kiv_scroll_state

#include <math.h>
#include <string.h>

namespace {

// Gathers the steps widgets share and applies them to the one context record. A control is usually
// read first, which registers its interaction, finds or makes its state block and moves its fades,
// and is then written to a layout item. Calls that open a box or a reveal leave parents on the
// item stack for the caller to pop. Many of the small calls take or clear something in the frame's
// input, such as a key, the wheel or typed text, so code that runs later in the frame no longer
// finds it; their order matters.
void put_u32(uint8_t* out, uint32_t v) {
    out[0] = (uint8_t)v;
    out[1] = (uint8_t)(v >> 8);
    out[2] = (uint8_t)(v >> 16);
    out[3] = (uint8_t)(v >> 24);
}

// FNV-1a over two 32-bit values from `seed` ^ the FNV basis, finalised (never 0).
uint32_t hash_pair(uint32_t seed, uint32_t a, uint32_t b) {
    // The bytes are laid out lowest first whatever the machine's byte order, so the same two
    // values give the hash the same input everywhere.
    uint8_t bytes[8];
    put_u32(bytes, a);
    put_u32(bytes + 4, b);
    return kiv_id_hash_bytes(bytes, 8, seed);
}

// Each keep bit is paired with one interaction flag, and a single match is enough to keep the
// block.
bool keeps_state(const kiv_interaction& in, uint8_t keep) {
    return ((keep & KIV_KIT_KEEP_HOVERED) && in.hovered) || ((keep & KIV_KIT_KEEP_HELD) && in.held) ||
           ((keep & KIV_KIT_KEEP_FOCUSED) && in.focused) ||
           ((keep & KIV_KIT_KEEP_FOCUS_VISIBLE) && in.focus_visible);
}

// Every amount the description names would stay where a fresh block has it: no
// hover, no visible focus, not held.
bool at_rest(const kiv_interaction& in, const kiv_kit_spec& d) {
    return (d.hover_at < 0 || !in.hovered) && (d.focus_at < 0 || !in.focus_visible) && (d.press_at < 0 || !in.held);
}

// The block of a widget, whose press scale rests at 1 when it is new.
void* state_block(kiv_ctx* ctx, uint32_t id, const kiv_kit_spec& spec, bool wanted, bool* created) {
    // fresh is true for a temporary block as well, so created is narrowed to new blocks that are
    // kept.
    bool fresh = false;
    void* block = kiv_kit_state(ctx, id, spec.size, wanted, &fresh);
    *created = fresh && wanted;
    // A new block is zero-filled, and a press scale of 0 would shrink the control to nothing, so
    // the spring is placed at its rest value first.
    if (fresh && spec.press_at >= 0) ((kiv_spring*)((uint8_t*)block + spec.press_at))->position = 1.0f;
    return block;
}

// An offset of 0 is a valid place at the block's start; a negative one means the widget has no
// such amount.
float* amount_at(void* block, int32_t offset) { return offset >= 0 ? (float*)((uint8_t*)block + offset) : nullptr; }

} // namespace

// ---- Reading the interaction ------------------------------------------------------------------

void* kiv_kit_state(kiv_ctx* ctx, uint32_t id, uint64_t size, bool keep, bool* created) {
    // Looks for a block of this id and size first and returns it even when keep is false, so a
    // fade under way goes on. Without one, keep decides between a stored block and a temporary one
    // from the arena, which a later call will not find. created is true in both of these cases.
    if (created) *created = false;
    if (void* block = kiv_state_find_exact(ctx, id, size)) return block;
    if (created) *created = true;
    if (keep) return kiv_state_get_exact(ctx, id, size);
    return kiv_arena_alloc(ctx, size); // zero-filled
}

bool kiv_kit_interact(kiv_interaction* out, kiv_ctx* ctx, uint32_t id, bool disabled, int32_t flags) {
    // A level that does not disable would change nothing the interaction reads.
    if (disabled) kiv_disabled_push(ctx, 1);
    // Read between the push and the pop, so the answer covers the widget's own flag as well as any
    // disabled scope around it.
    bool result = ctx->disabled_levels > 0;
    kiv_input_interact_ex(out, ctx, id, flags);
    if (disabled) kiv_disabled_pop(ctx);
    return result;
}

float kiv_kit_fade(kiv_ctx* ctx, float* amount, bool on) {
    const float target = on ? 1.0f : 0.0f;
    if (*amount == target) return target; // at rest: what the smoothing would answer
    return kiv_anim_smooth(ctx, amount, target, kiv_smooth_hover);
}

// Takes separate periods for the way in and the way out, so a fade can appear quickly and leave
// slowly or the reverse.
float kiv_kit_hover_fade(kiv_ctx* ctx, float* fade, bool hovered, float period_in, float period_out) {
    return kiv_anim_smooth(ctx, fade, hovered ? 1.0f : 0.0f, hovered ? period_in : period_out);
}

void kiv_kit_set_radii(kiv_item* it, float radius) {
    for (float& corner : it->radii) corner = radius;
}

// Opens two nested columns: an outer one that clips and an inner one that holds the content at its
// natural height. The content's height is known from an earlier layout and is kept in measured.
// Both are left open as parents, so the caller pops twice after adding its content.
kiv_item* kiv_kit_reveal_begin(kiv_ctx* ctx, uint32_t content_id, float* measured, float progress, float opacity) {
    if (kiv_state_rect_valid(ctx, content_id)) {
        const kiv_rect r = kiv_state_rect(ctx, content_id);
        // A height of zero is not taken over, so the last useful measurement survives.
        if (r.h > 0.0f) *measured = r.h;
    }
    const int32_t box = kiv_item_push_anon(ctx);
    kiv_item* b = kiv_item_at(ctx, box);
    b->dir = KIV_COLUMN;
    b->flags |= KIV_ITEM_CLIP;
    b->width = kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    // With 200 measured and a progress of 0.25 the outer box is 50 high. When nearly done or not
    // yet measured it gets no fixed height and follows its content.
    if (progress < 0.999f && *measured > 0.0f) b->height = kiv_size_spec{KIV_SIZE_FIXED, *measured * progress};
    b->opacity = opacity;
    kiv_item_parent_push(ctx, box);

    const int32_t column = kiv_item_push(ctx, content_id);
    kiv_item* c = kiv_item_at(ctx, column);
    c->dir = KIV_COLUMN;
    c->width = kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    kiv_item_parent_push(ctx, column);
    return c;
}

// Reads the interaction first, since it decides whether a block is kept, and then moves the hover,
// focus and press amounts in that block. The caller gets the values to draw with in this frame.
kiv_kit_control kiv_kit_read(kiv_ctx* ctx, uint32_t id, const kiv_kit_spec& spec) {
    kiv_kit_control c;
    memset(&c, 0, sizeof c);
    c.disabled = kiv_kit_interact(&c.in, ctx, id, spec.disabled != 0, spec.flags);
    // Most widgets of a frame are untouched, and an untouched widget neither keeps a
    // block nor moves, whatever its description: the finer tests are skipped.
    const bool untouched = !(c.in.hovered | c.in.held | c.in.focused | c.in.focus_visible);
    const bool wanted = !untouched && keeps_state(c.in, spec.keep);
    // A description that holds nothing but amounts needs no new block while those amounts are at
    // rest. An existing block is still looked up, so a hover that has just ended fades out and
    // doesn't drop to zero at once.
    if (spec.amounts_only && (untouched || (!wanted && at_rest(c.in, spec)))) {
        c.state = kiv_state_find_exact(ctx, id, spec.size);
        if (!c.state) {
            // A fresh block would hold the rest values, and nothing would move them.
            c.press = 1.0f;
            return c;
        }
    } else {
        c.state = state_block(ctx, id, spec, wanted, &c.created);
    }
    // Runs for temporary blocks too, so a control whose state is not kept still gets an amount for
    // this frame.
    if (float* hover = amount_at(c.state, spec.hover_at)) c.hover = kiv_kit_fade(ctx, hover, c.in.hovered);
    if (float* focus = amount_at(c.state, spec.focus_at)) c.focus = kiv_kit_fade(ctx, focus, c.in.focus_visible);
    c.press = 1.0f;
    if (spec.press_at >= 0) {
        kiv_spring* press = (kiv_spring*)((uint8_t*)c.state + spec.press_at);
        // While held the spring heads for the pressed scale, otherwise back to 1.
        const float target = c.in.held ? spec.pressed : 1.0f;
        // A spring resting on its target stays there without a step.
        c.press = press->position == target && press->velocity == 0.0f
                      ? target
                      : kiv_anim_spring(ctx, press, target, kiv_press_period, kiv_press_bounce);
    }
    return c;
}

// ---- The control's item ---------------------------------------------------------------------

kiv_item* kiv_kit_control_item(kiv_ctx* ctx, int32_t index, const kiv_kit_look& look, float hover, bool held,
                               bool disabled) {
    // Returns null for an index outside this frame's items.
    if (index < 0 || index >= ctx->layout.item_count) return nullptr;
    kiv_item* it = &ctx->layout.items[index];
    if (look.height > 0.0f) it->height = kiv_size_spec{KIV_SIZE_FIXED, look.height};
    it->pad_left = it->pad_right = look.pad_x;
    for (float& r : it->radii) r = look.radius;
    // Not hovered, a mix answers its first colour: most controls of a frame skip the call.
    if (held)
        it->bg_color = look.fill_held;
    else
        it->bg_color = hover <= 0.0f ? look.fill : kiv_color_mix(look.fill, look.fill_hover, hover);
    // A border colour with zero alpha means no border; the item's border fields are then left as
    // they were.
    if ((look.border >> 24) != 0) {
        it->border_width = 1.0f;
        it->border_color = hover <= 0.0f ? look.border : kiv_color_mix(look.border, look.border_hover, hover);
    }
    // Added to the flags the item already has, so earlier settings stay.
    it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    it->opacity = disabled ? kiv_disabled_opacity : 1.0f;
    return it;
}

// ---- Boxes ----------------------------------------------------------------------------------------

kiv_item* kiv_kit_box_apply(kiv_ctx* ctx, int32_t index, const kiv_kit_box_look& look) {
    // Replaces the item's layout and colours with the look's values, defaults included, so changes
    // to those fields belong after this call. Flags are the exception: they are added to.
    kiv_item* it = kiv_item_at(ctx, index);
    if (!it) return nullptr;
    it->dir = (uint8_t)look.dir;
    it->align = (uint8_t)look.align;
    it->justify = (uint8_t)look.justify;
    it->align_self = (uint8_t)look.align_self;
    it->gap = look.gap;
    it->pad_top = look.pad.top;
    it->pad_right = look.pad.right;
    it->pad_bottom = look.pad.bottom;
    it->pad_left = look.pad.left;
    it->width = look.width;
    it->height = look.height;
    it->min_width = look.min_width;
    it->min_height = look.min_height;
    it->max_width = look.max_width;
    it->bg_color = look.fill;
    it->border_width = look.border;
    it->border_color = look.border_color;
    kiv_kit_set_radii(it, look.radius);
    it->flags |= look.flags;
    it->opacity = look.opacity;
    return it;
}

// Adds an item without making it a parent, so the next item becomes its sibling.
int32_t kiv_kit_box(kiv_ctx* ctx, uint32_t id, const kiv_kit_box_look& look) {
    const int32_t index = kiv_item_push(ctx, id);
    kiv_kit_box_apply(ctx, index, look);
    return index;
}

// The box stays open until the caller pops it with kiv_item_parent_pop; items pushed in between
// become its children.
int32_t kiv_kit_box_open(kiv_ctx* ctx, uint32_t id, const kiv_kit_box_look& look) {
    const int32_t index = kiv_kit_box(ctx, id, look);
    kiv_item_parent_push(ctx, index);
    return index;
}

int32_t kiv_kit_text(kiv_ctx* ctx, const char* text, const kiv_kit_text_look& look, int32_t length) {
    const int32_t index = kiv_item_text_wrap(ctx, text, length, look.font, look.size, look.color, look.wrap);
    kiv_item* it = kiv_item_at(ctx, index);
    it->line_height = look.line_height;
    it->align_self = (uint8_t)look.align_self;
    it->flags |= look.flags;
    return index;
}

// ---- The rest of the shape ----------------------------------------------------------------------

int32_t kiv_kit_last_index(const kiv_ctx* ctx) { return ctx->layout.last_item; }

// An item has one drawing slot, so this replaces a callback set before. data is kept as a pointer
// and read when the item is drawn, so it has to last until then. Without late the flag is cleared,
// which also undoes an earlier late attachment.
void kiv_item_attach_draw(kiv_ctx* ctx, int32_t index, kiv_item_draw_fn fn, void* data, bool late) {
    kiv_item* it = kiv_item_at(ctx, index);
    if (!it) return;
    it->draw = fn;
    it->draw_data = data;
    if (late)
        it->flags |= KIV_ITEM_DRAW_LATE;
    else
        it->flags &= ~(uint32_t)KIV_ITEM_DRAW_LATE;
}

namespace {
// The frame-scoped slots made so far. The families hold nine; a tenth family's slot
// finds room to spare.
constexpr int32_t kFrameSlotsMax = 24;
struct kit_frame_slots {
    uint32_t id[kFrameSlotsMax];
    uint32_t size[kFrameSlotsMax];
    int32_t count;
};
} // namespace

// Remembers a slot by id and size so that a reset can find it. Joining again changes nothing, and
// once the table is full further slots are not recorded.
void kiv_kit_frame_slot_join(kiv_ctx* ctx, uint32_t id, uint32_t size) {
    kit_frame_slots* s = kiv_kit_state_of<kit_frame_slots>(ctx, kiv_id_frame_slots);
    for (int32_t i = 0; i < s->count; i++)
        if (s->id[i] == id && s->size[i] == size) return;
    if (s->count >= kFrameSlotsMax) return;
    s->id[s->count] = id;
    s->size[s->count] = size;
    s->count++;
}

void kiv_kit_frame_slots_reset(kiv_ctx* ctx) {
    const kit_frame_slots* s = kiv_kit_state_find<kit_frame_slots>(ctx, kiv_id_frame_slots);
    if (!s) return;
    // The blocks are zeroed in place and stay allocated, and the table keeps its entries. A slot
    // whose block no longer exists is passed over.
    for (int32_t i = 0; i < s->count; i++)
        if (void* block = kiv_state_find_exact(ctx, s->id[i], s->size[i])) memset(block, 0, s->size[i]);
}

namespace {
// An item's own drawing followed by its focus ring.
struct kit_ring_over {
    kiv_item_draw_fn draw;
    void* data;
    float strength;
};
void kit_ring_over_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* r = (const kit_ring_over*)data;
    r->draw(ctx, item, r->data);
    kiv_draw_focus_ring(ctx, kiv_rect{item->x, item->y, item->w, item->h}, item->radii, r->strength);
}
} // namespace

// The item's single drawing slot is taken when it draws itself, so its callback and data are
// wrapped in a record, and the wrapper calls them before the ring. An item without a callback uses
// the ordinary ring.
void kiv_kit_focus_ring_over(kiv_ctx* ctx, int32_t index, float strength) {
    const kiv_item* it = kiv_item_at(ctx, index);
    if (!it || !it->draw) {
        kiv_item_focus_ring(ctx, index, strength);
        return;
    }
    // The same threshold as kiv_item_focus_ring: weaker rings are not drawn.
    if (!(strength > 0.01f)) return;
    // Made per frame because the wrapper runs after this function has returned.
    auto* r = kiv_frame_record<kit_ring_over>(ctx);
    *r = kit_ring_over{it->draw, it->draw_data, strength};
    kiv_item_attach_draw(ctx, index, kit_ring_over_draw, r, true);
}

// A positive step enters a group and a negative one leaves it; one leave too many stops at 0.
void kiv_kit_button_group_nest(kiv_ctx* ctx, int32_t step) {
    int32_t depth = ctx->widgets.button_group_depth + step;
    ctx->widgets.button_group_depth = depth > 0 ? depth : 0;
}

// Returns the stored button colours after checking that they still match the theme. On a
// difference the theme's key values are copied and known is cleared, so the old entries no longer
// count as filled.
kiv_button_colors_memo* kiv_kit_button_colors_memo(kiv_ctx* ctx) {
    kiv_button_colors_memo* m = &ctx->widgets.button_colors;
    const kiv_theme_state& t = ctx->theme;
    // Any change of the theme, however it was made, shows in these.
    if (m->dark != t.dark || m->accent != t.accent || m->palette_version != t.palette_version) {
        m->palette_version = t.palette_version;
        m->dark = t.dark;
        m->accent = t.accent;
        m->known = 0;
    }
    return m;
}

int32_t kiv_kit_overlay_above(kiv_ctx* ctx, uint32_t id, int32_t anchor, float x, float y, float w, float h) {
    const int32_t index = kiv_item_push_overlay(ctx, id, x, y, w, h);
    if (kiv_item* it = kiv_item_at(ctx, index)) {
        it->flags |= KIV_ITEM_OVERLAY_TOP;
        // An anchor outside the item range is ignored, and the overlay keeps the anchor it was
        // created with.
        if (anchor >= 0 && anchor < ctx->layout.item_count) it->overlay_anchor = anchor;
    }
    return index;
}

// Keeps a hover alive while the pointer is on one of the controls inside. A control counts when it
// is active, or hot while nothing is active, so a drag begun elsewhere that passes over it doesn't
// hold the hover. Zero ids are skipped, because zero also stands for nothing active.
bool kiv_kit_hover_holds(const kiv_ctx* ctx, bool hovered, const uint32_t* controls, int32_t count) {
    if (hovered) return true;
    for (int32_t i = 0; i < count; i++)
        if (controls[i] != 0 && (ctx->active_id == controls[i] || (ctx->hot_id == controls[i] && ctx->active_id == 0)))
            return true;
    return false;
}

// With a tooltip both strings go into the id, so two buttons with the same icon differ if their
// tooltips do.
uint32_t kiv_kit_icon_button_id(kiv_ctx* ctx, const char* icon, const char* tooltip) {
    return tooltip && icon ? kiv_id_hash_str(icon, kiv_id_hash(ctx, tooltip)) : kiv_id_hash(ctx, icon);
}

int32_t kiv_kit_item_count(const kiv_ctx* ctx) { return ctx->layout.item_count; }

int32_t kiv_kit_parent_depth(const kiv_ctx* ctx) { return ctx->layout.parent_depth; }

// Turns the sibling links round in place without moving items: children 3, 4, 5 become 5, 4, 3.
void kiv_kit_children_reverse(kiv_ctx* ctx, int32_t index) {
    kiv_item* parent = kiv_item_at(ctx, index);
    if (!parent) return;
    int32_t reversed = -1;
    for (int32_t c = parent->first_child; c >= 0;) {
        kiv_item* child = kiv_item_at(ctx, c);
        // Saved before the link is overwritten, or the rest of the chain would be lost.
        const int32_t next = child->next_sibling;
        child->next_sibling = reversed;
        reversed = c;
        c = next;
    }
    // The old first child becomes the last, so it is stored before first_child changes.
    parent->last_child = parent->first_child;
    parent->first_child = reversed;
}

// ---- Colours, sizes and text ----------------------------------------------------------------------

kiv_color kiv_kit_tone_slot(const kiv_ctx* ctx, int32_t slot) {
    // A slot outside the tone range answers 0 and does not index the palette.
    return slot >= KIV_PAL_TONE_INFO && slot <= KIV_PAL_TONE_VIOLET ? ctx->theme.live.palette.colors[slot] : 0;
}

// A colour with any alpha is used as it is. With zero alpha it may be a token, whose low byte is
// the palette index; otherwise the fallback is used.
kiv_color kiv_widget_color(const kiv_ctx* ctx, kiv_color color, kiv_color fallback) {
    if ((color >> 24) != 0) return color;
    if (kiv_color_is_token(color)) return kiv_palette_get(ctx, (int32_t)(color & 0xFFu));
    return fallback;
}

bool kiv_kit_animations_on(const kiv_ctx* ctx) { return ctx->theme.live.anim_speed > 0.0f; }

float kiv_widget_text_width(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, int tabular) {
    // Asks the layout's own measuring function when there is one, so a widget's width agrees with
    // the layout's.
    const kiv_layout_text_fns* fns = ctx->layout.text_fns;
    if (fns && fns->measure) return fns->measure(ctx, font, size, text, length, tabular);
    return kiv_text_measure(ctx, font, size, text, length, tabular);
}

// ---- Ids ----------------------------------------------------------------------------------------

uint32_t kiv_sub_id(uint32_t id, int32_t index) {
    // The id serves as the seed, so the same index under two parents gives different hash input.
    uint8_t bytes[4];
    put_u32(bytes, (uint32_t)index);
    return kiv_id_hash_bytes(bytes, 4, id);
}

// Numbers the unnamed containers of a scope in call order, so leaving one out shifts the ids of
// those after it in that scope.
uint32_t kiv_id_anon_container(kiv_ctx* ctx) {
    int32_t d = ctx->id_depth;
    // Deeper scopes share the last counter.
    int32_t level = d < 63 ? d : 63;
    int32_t n = ctx->anon_counter[level]++;
    // The seed is (top ^ basis) in a scope, a fixed value at the root; the hash adds
    // the basis itself, so hand it the value before that.
    uint32_t seed = d > 0 ? (uint32_t)ctx->id_stack[d - 1] : (kiv_salt_box_anon_basis ^ 0x811c9dc5u);
    int32_t parent = kiv_item_parent_top(ctx);
    uint32_t parent_id = parent >= 0 ? (uint32_t)ctx->layout.items[parent].id : 0;
    return hash_pair(seed, (uint32_t)n, parent_id);
}

// The id depends on the parent and on how many children it has so far. Two calls with no item
// added between them give the same id unless their salts differ, and at the root the count is
// taken as 0.
extern "C" uint32_t kiv_id_auto(kiv_ctx* ctx, uint32_t salt) {
    int32_t parent = kiv_item_parent_top(ctx);
    uint32_t parent_id = 0, children = 0;
    if (parent >= 0) {
        parent_id = (uint32_t)ctx->layout.items[parent].id;
        children = (uint32_t)ctx->layout.items[parent].child_count;
    }
    return hash_pair(salt, parent_id, children);
}

// ---- Popup triggers ------------------------------------------------------------------------

bool kiv_kit_popup_trigger(kiv_ctx* ctx, uint32_t popup, bool clicked, bool open) {
    // Anchors to the item pushed last, so it has to be called before another item follows the
    // trigger.
    return kiv_kit_popup_trigger_for(ctx, popup, kiv_last_item_id(ctx), clicked, open);
}

// Opens or closes the popup and returns whether it did. A pointer click toggles it; Enter, Space
// and Down on a trigger with visible focus can only open it.
bool kiv_kit_popup_trigger_for(kiv_ctx* ctx, uint32_t popup, uint32_t anchor, bool clicked, bool open) {
    const bool keyboard = kiv_focus_visible_of(ctx, anchor) != 0;
    if (clicked && keyboard && (kiv_input_key_pressed(ctx, KIV_KEY_ENTER) || kiv_input_key_pressed(ctx, KIV_KEY_SPACE))) {
        // The key press is left alone while the popup is open, so the trigger doesn't close it.
        if (open) return false;
        kiv_popup_set_open(ctx, popup, 1);
        return true;
    }
    if (clicked) {
        kiv_popup_set_open(ctx, popup, !open);
        return true;
    }
    if (!open && keyboard && kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) {
        kiv_popup_set_open(ctx, popup, 1);
        return true;
    }
    return false;
}

// A pointer that merely rests on a row must not take the highlight back from the arrow keys. It
// wins when it has moved, or when the keyboard was not in use; otherwise the row that navigation
// chose stays lit.
bool kiv_kit_menu_row_lit(kiv_ctx* ctx, kiv_menu_nav* nav, int32_t index, bool hovered) {
    if (!nav) return false;
    if (hovered && (kiv_kit_pointer_moved(ctx) || !nav->keyboard)) {
        nav->highlighted = index;
        nav->keyboard = 0;
        return true;
    }
    return nav->highlighted == index;
}

// Counts rows that a long menu does not build, so the next one gets its true index: at 5, skipping
// 20 makes it 25. Both counters have to move together. Outside a popup scope nothing happens.
void kiv_kit_menu_rows_skip(kiv_ctx* ctx, int32_t n) {
    kiv_input_state* in = &ctx->input;
    if (n <= 0 || in->popup_scope_depth <= 0) return;
    kiv_popup_scope* s = &in->popup_scopes[in->popup_scope_depth - 1];
    s->item_counter += n;
    kiv_menu_nav_get(ctx, (uint32_t)s->popup_id)->counted += n;
}

// Makes the press itself count as the click, but just in the frame the button goes down on the
// active widget.
void kiv_kit_press_is_click(kiv_ctx* ctx, uint32_t id) {
    if (id != 0 && ctx->active_id == id && ctx->input.button_pressed[0]) ctx->held_clicked = 1;
}

// ---- Focus ----------------------------------------------------------------------------------------

bool kiv_kit_has_focus(const kiv_ctx* ctx, uint32_t id) { return id != 0 && ctx->focus_id == id; }

// Tells whether a ring is shown anywhere, not on a particular widget.
bool kiv_kit_focus_ring_shown(const kiv_ctx* ctx) { return ctx->focus_id != 0 && ctx->focus_visible; }

// Leaves the ring's visibility as it was; the two calls below set it as well.
void kiv_kit_focus_take(kiv_ctx* ctx, uint32_t id) { ctx->focus_id = id; }

void kiv_kit_focus_take_hidden(kiv_ctx* ctx, uint32_t id) {
    ctx->focus_id = id;
    ctx->focus_visible = 0;
}

void kiv_kit_focus_take_visible(kiv_ctx* ctx, uint32_t id) {
    ctx->focus_id = id;
    ctx->focus_visible = 1;
}

bool kiv_kit_popup_above(kiv_ctx* ctx) { return kiv_popup_open_above(ctx, kiv_popup_layer_z(ctx, ctx->layer_id)); }

// Clears the focus only where this id holds it, so a widget going away doesn't take it from
// another.
void kiv_kit_focus_drop(kiv_ctx* ctx, uint32_t id) {
    if (ctx->focus_id == id) ctx->focus_id = 0;
    if (ctx->text_field_focused == id) ctx->text_field_focused = 0;
}

void kiv_kit_focus_text(kiv_ctx* ctx, uint32_t id) { ctx->text_field_focused = id; }

bool kiv_kit_text_field_focused(const kiv_ctx* ctx) {
    if (ctx->focus_id == 0) return false;
    return ctx->text_field_focused == ctx->focus_id || ctx->text_input_wanted != 0;
}

// Stores one id, so a later call in the frame replaces an earlier one.
void kiv_kit_take_tab(kiv_ctx* ctx, uint32_t id) { ctx->tab_capture = id; }

void kiv_kit_active_take(kiv_ctx* ctx, uint32_t id) { ctx->active_id = id; }

// A higher z replaces the current modal; at an equal z the one already there stays and the caller
// gets false.
bool kiv_kit_modal_raise(kiv_ctx* ctx, uint32_t id, int32_t z) {
    if (ctx->modal_id != 0 && z <= ctx->modal_z) return false;
    ctx->modal_id = (int32_t)id;
    ctx->modal_z = z;
    return true;
}

// ---- Text editing ---------------------------------------------------------------------------------

void kiv_kit_caret_moved(kiv_ctx* ctx) { ctx->caret_blink_start = ctx->time; }

// Seconds since the caret last moved, the value kiv_kit_caret_lit expects.
double kiv_kit_caret_time(const kiv_ctx* ctx) { return ctx->time - ctx->caret_blink_start; }

bool kiv_kit_caret_lit(double t) {
    constexpr double kPeriod = 1.06; // seconds per blink cycle
    constexpr double kShown = 0.35;  // the caret shows above this phase value
    constexpr double kSteady = 0.5;  // seconds the caret stays lit after a move
    // The first test keeps the caret lit while typing. After that it follows a cosine: it goes
    // dark from 0.5 to about 0.74 seconds and is lit again at 1.06, a full cycle.
    return t < kSteady || cos(2.0 * kiv_pi_double * t / kPeriod) * 0.5 + 0.5 > kShown;
}

// Holds one request at a time, which stays until the named field takes it.
void kiv_kit_select_all_request(kiv_ctx* ctx, uint32_t id) { ctx->fields.select_all = id; }

// A field that is not focused yet leaves the request pending for a later call.
bool kiv_kit_take_select_all(kiv_ctx* ctx, uint32_t id, bool focused) {
    if (ctx->fields.select_all != id || !focused) return false;
    ctx->fields.select_all = 0;
    return true;
}

// Sets the font for the next field that asks; kiv_kit_take_field_font uses it up.
void kiv_kit_field_font_once(kiv_ctx* ctx, int32_t font, float size) {
    ctx->fields.font_once = 1;
    ctx->fields.font_role = font;
    ctx->fields.font_size = size;
}

// Clears the frame's text, so fields handled later don't insert it.
void kiv_kit_typed_text_drop(kiv_ctx* ctx) {
    ctx->input.text[0] = 0;
    ctx->input.text_len = 0;
}

bool kiv_kit_take_field_font(kiv_ctx* ctx, int32_t* font, float* size) {
    // When nothing was set, font and size keep the values the caller put in them.
    if (!ctx->fields.font_once) return false;
    *font = ctx->fields.font_role;
    *size = ctx->fields.font_size;
    ctx->fields.font_once = 0;
    return true;
}

int32_t kiv_kit_click_count(const kiv_ctx* ctx) { return ctx->input.click_count; }

bool kiv_kit_pointer_moved(const kiv_ctx* ctx) {
    return ctx->input.pointer.x != ctx->input.prev_pointer.x || ctx->input.pointer.y != ctx->input.prev_pointer.y;
}

bool kiv_kit_clipboard_set(kiv_ctx* ctx, const char* text) {
    const kiv_platform_hooks& p = ctx->platform;
    // The clipboard hooks are optional: without one, setting reports false and reading gives null.
    return p.clipboard_set && p.clipboard_set(p.user, text) != 0;
}

const char* kiv_kit_clipboard_get(kiv_ctx* ctx) {
    const kiv_platform_hooks& p = ctx->platform;
    return p.clipboard_get ? p.clipboard_get(p.user) : nullptr;
}

void kiv_kit_ime_rect(kiv_ctx* ctx, const float* xywh) {
    const kiv_platform_hooks& p = ctx->platform;
    if (p.ime_rect) p.ime_rect(p.user, xywh);
}

int32_t kiv_kit_text_length(const char* text) {
    if (!text) return 0;
    size_t n = strlen(text);
    // Lengths are 32-bit in the kit, so a longer text is capped and doesn't wrap to a negative
    // number.
    return n > (size_t)INT32_MAX ? INT32_MAX : (int32_t)n;
}

// ---- A scaled canvas's content ------------------------------------------------------------------

void kiv_kit_pointer_span_begin(kiv_ctx* ctx, kiv_kit_pointer_span* span, kiv_vec2 origin, float scale) {
    // Saves the screen pointer before it is changed. The layout may be given the address of this
    // saved copy, so the span has to stay in place until kiv_kit_pointer_span_end.
    span->pointer = ctx->input.pointer;
    span->prev_pointer = ctx->input.prev_pointer;
    span->overrides = 0;
    // An outer span already shows the canvases the screen pointer.
    if (!ctx->layout.pointer_override) {
        ctx->layout.pointer_override = &span->pointer;
        span->overrides = 1;
    }
    // Undoes the zoom about the origin: with a scale of 2 and an origin of 100, a pointer at 140
    // becomes 120. The scale has to be other than zero.
    auto unscale = [&](kiv_vec2 p) {
        return kiv_vec2{(p.x - origin.x) / scale + origin.x, (p.y - origin.y) / scale + origin.y};
    };
    ctx->input.pointer = unscale(span->pointer);
    ctx->input.prev_pointer = unscale(span->prev_pointer);
}

void kiv_kit_pointer_span_end(kiv_ctx* ctx, const kiv_kit_pointer_span* span) {
    // Only the span that set the override removes it, so an inner span leaves the outer one's in
    // force.
    if (span->overrides && ctx->layout.pointer_override == &span->pointer) ctx->layout.pointer_override = nullptr;
    ctx->input.pointer = span->pointer;
    ctx->input.prev_pointer = span->prev_pointer;
}

// ---- The wheel --------------------------------------------------------------------------------

bool kiv_kit_wheel_target(const kiv_ctx* ctx, uint32_t id) { return id != 0 && ctx->wheel_target == id; }

kiv_vec2 kiv_kit_wheel(const kiv_ctx* ctx) { return kiv_vec2{ctx->input.wheel_dx, ctx->input.wheel_dy}; }

// The axes are separate, so a box that scrolls vertically can leave the sideways movement to
// another.
void kiv_kit_wheel_consume(kiv_ctx* ctx, bool x, bool y) {
    if (x) ctx->input.wheel_dx = 0.0f;
    if (y) ctx->input.wheel_dy = 0.0f;
}

void kiv_kit_wheel_hit(kiv_ctx* ctx, const kiv_item* item, uint32_t flags) {
    // The topmost clip is read without a depth test, so this has to run while a clip is in force.
    const float* c = ctx->draw.clip.rects[ctx->draw.clip.depth - 1];
    const float s = ctx->scale;
    const kiv_rect r = kiv_draw_transform_rect(ctx, kiv_rect{item->x, item->y, item->w, item->h});
    // The clip is in device pixels, so it is divided by the scale before the two rectangles are
    // cut to their overlap.
    const float x0 = fmaxf(r.x, c[0] / s), y0 = fmaxf(r.y, c[1] / s);
    const float x1 = fminf(r.x + r.w, (c[0] + c[2]) / s), y1 = fminf(r.y + r.h, (c[1] + c[3]) / s);
    kiv_hit_rect_push(ctx, (uint32_t)item->id, kiv_rect{x0, y0, x1 - x0, y1 - y0}, flags);
}

kiv_rect kiv_kit_clip_visible(const kiv_ctx* ctx, kiv_rect r) {
    const float* c = ctx->draw.clip.rects[ctx->draw.clip.depth - 1];
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    const float s = ctx->scale, k = t->scale > 0.0f ? t->scale : 1.0f;
    // The clip is in device pixels after the transform; undo both.
    const float cx0 = (c[0] - t->offset_x) / s / k, cy0 = (c[1] - t->offset_y) / s / k;
    const float cx1 = cx0 + c[2] / s / k, cy1 = cy0 + c[3] / s / k;
    const float x0 = fmaxf(r.x, cx0), y0 = fmaxf(r.y, cy0);
    const float x1 = fminf(r.x + r.w, cx1), y1 = fminf(r.y + r.h, cy1);
    // No overlap gives a rectangle of zero size, not a negative one.
    if (!(x1 > x0) || !(y1 > y0)) return kiv_rect{x0, y0, 0.0f, 0.0f};
    return kiv_rect{x0, y0, x1 - x0, y1 - y0};
}

// Takes the dropped files and leaves those marked in keep for others. keep needs an entry per
// file. The offsets are packed in place, which works because the write position can't pass the
// read position: {1, 0, 1} leaves the first and third.
void kiv_kit_drop_claim(kiv_ctx* ctx, const uint8_t* keep) {
    kiv_input_state* in = &ctx->input;
    in->drop_consumed = 1;
    int32_t kept = 0;
    for (int32_t i = 0; i < in->drop_count; i++)
        if (keep[i]) in->drop_offsets[kept++] = in->drop_offsets[i];
    in->drop_count = kept;
}

// Returns the number of presses and clears it, so a later reader in the frame sees the key as not
// pressed.
int32_t kiv_kit_key_take(kiv_ctx* ctx, int32_t key) {
    if (key < 0 || key >= kiv_key_count) return 0;
    int32_t presses = ctx->input.key_presses[key];
    ctx->input.key_presses[key] = 0;
    return presses;
}

// ---- Drawing ------------------------------------------------------------------------------------

int32_t kiv_kit_vertex_count(const kiv_ctx* ctx) { return ctx->draw.vertex_count; }

// Meant for a position noted earlier with kiv_kit_vertex_count: it gives what has been drawn
// since. A position outside the buffer's count gives zero vertices.
kiv_vertex* kiv_kit_vertices_from(kiv_ctx* ctx, int32_t first, int32_t* count) {
    const int32_t n = ctx->draw.vertex_count;
    if (first < 0 || first > n) first = n;
    *count = n - first;
    return ctx->draw.vertices + first;
}

// ---- Context-wide settings ----------------------------------------------------------------

void kiv_kit_date_names_set(kiv_ctx* ctx, const char* const* names) { ctx->date_names = names; }

void kiv_kit_popup_scopes_drop(kiv_ctx* ctx) { ctx->input.popup_scope_depth = 0; }

void kiv_copy_whole_chars(char* out, size_t capacity, const char* text) {
    size_t n = strlen(text);
    // Needs a capacity of at least 1. If the first byte left out continues a UTF-8 character, the
    // whole character is dropped: "ab" and a three-byte character in 4 bytes of space gives "ab".
    if (n >= capacity) {
        n = capacity - 1;
        while (n > 0 && ((uint8_t)text[n] & 0xC0) == 0x80) n--;
    }
    memcpy(out, text, n);
    out[n] = 0;
}

// Public in kiv_controls.h; here because the kit's own popup anchor asks it too.
extern "C" int kiv_focus_visible_of(const kiv_ctx* ctx, uint32_t id) {
    return kiv_kit_has_focus(ctx, id) && ctx->focus_visible;
}

// ---- Rows in a scroll box's view ------------------------------------------------------------------

kiv_kit_row_range kiv_kit_rows_in_view(kiv_ctx* ctx, uint32_t scroll_id, int64_t count, double row_height, double top,
                                       double bottom, int64_t slack, int64_t unlaid) {
    if (count < 0) count = 0;
    const kiv_scroll_state* s = kiv_kit_state_find<kiv_scroll_state>(ctx, scroll_id);
    // With no layout and no target there is nothing to measure, so the range starts at row 0 and
    // holds unlaid rows, limited to between 0 and count.
    if (!s || !(row_height > 0.0) || (!(s->view_h > 0.0f) && !(s->target_y > 0.0f)))
        return {0, unlaid < count ? (unlaid > 0 ? unlaid : 0) : count};
    // Before its first layout, a box sent somewhere (kiv_kit_scroll_reveal) shows
    // `unlaid` rows from there.
    const double view = s->view_h > 0.0f ? (double)s->view_h : (double)(unlaid > 0 ? unlaid : 0) * row_height;
    const double content = top + (double)count * row_height + bottom;
    // If the list has become shorter, an old offset can lie past its end; this limit brings it
    // back to the last full view.
    const double most = fmax(0.0, content - view);
    // Covers the way from the present offset to the target, so rows passed during a smooth scroll
    // exist as well. With 100 rows of 20 px, a view of 100, offset 200, target 400 and a slack of
    // 2, pixels 200 to 500 give rows 8 up to but not including 27.
    const double from = fmin(fmin(s->offset_y, s->target_y), most) - top;
    const double to = fmin(fmax(s->offset_y, s->target_y), most) - top + view;
    const double first = fmax(0.0, floor(from / row_height) - (double)slack);
    const double end = fmin((double)count, fmax(0.0, ceil(to / row_height) + (double)slack));
    const int64_t e = (int64_t)end;
    // Holds the start at or before the end, so the range can be empty but not negative.
    const int64_t f = (int64_t)fmin(first, end);
    return {f, e};
}

// Moves the target just far enough to bring the given stretch into view, and not at all if it is
// there already. It works from the target and not the present offset, so repeated calls build on
// each other during a scroll.
void kiv_kit_scroll_reveal(kiv_ctx* ctx, uint32_t scroll_id, double top, double height, double view) {
    kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, scroll_id);
    // The passed view height counts only until the box has been laid out.
    if (s->view_h > 0.0f) view = s->view_h;
    double target = s->target_y;
    // With a target of 100 and a view of 200, a row at 320 that is 26 high ends at 346, past 300,
    // so the target becomes 146. A row at 80 makes it 80.
    if (top < target)
        target = top;
    else if (top + height > target + view)
        target = top + height - view;
    s->target_y = (float)fmax(0.0, target);
    // A distance of more than one view is jumped, which also keeps the range in
    // kiv_kit_rows_in_view from spanning every row between.
    if (fabs((double)s->target_y - (double)s->offset_y) > view) s->offset_y = s->target_y;
    // The change shows in a following frame, which might not come without input.
    kiv_ctx_request_frame(ctx);
}
