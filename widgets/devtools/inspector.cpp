// The inspector: a property panel whose label column the user drags, grouped into
// collapsible sections. The begin call publishes the open panel as the current
// inspector of the frame, so the property rows find their label width without a
// handle; nested panels chain through `previous`.
#include "internal.h"
#include "widgets/navigation/kiv_navigation.h"

#include <math.h>

namespace {

constexpr float kInspectorDefaultRatio = 0.38f;   // of the panel width
constexpr float kInspectorUnmeasuredLabel = 120.0f; // px, before the panel is laid out
constexpr float kInspectorMinLabel = 56.0f;       // px, and at most 0.3 of the panel
constexpr float kInspectorMinLabelShare = 0.3f;
// Gives way in a very small panel, where the label's own minimum wins.
constexpr float kInspectorEditorRoom = 160.0f;    // px the editors keep at least
constexpr float kInspectorNarrow = 380.0f;        // px below which labels stack
constexpr float kInspectorSplitterWidth = 8.0f;   // px of the splitter's hit strip
constexpr float kInspectorSplitterInset = 4.0f;   // px of the bar from the strip's ends
constexpr float kSectionPeriod = 0.32f;           // seconds of the open spring
constexpr float kSectionHeader = 40.0f;           // px
constexpr float kSectionChevron = 14.0f;          // px
// A closing section keeps building its rows until the spring falls to this fraction, so they stay
// visible while it folds.
constexpr float kSectionShown = 0.001f;           // open fraction below which rows stop

kiv_inspector* inspector_current(kiv_ctx* ctx) { return kiv_kit_scope_top<kiv_inspector>(ctx, kiv_id_current_inspector); }

// Closes what an open section of the inspector pushed.
void inspector_close_section(kiv_ctx* ctx, kiv_inspector* in) {
    // Makes a second call harmless: both the next section and the panel's end call this without
    // knowing whether a section is open.
    if (!in->section_open) return;
    // The pops mirror the pushes in kiv_inspector_section in reverse order. The disabled level
    // goes only if that section pushed one, otherwise an enclosing level would be removed.
    if (in->section_disabled) kiv_disabled_pop(ctx);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // content
    kiv_item_parent_pop(ctx); // clip
    kiv_item_parent_pop(ctx); // section
    in->section_open = 0;
    in->section_disabled = 0;
}

// The splitter's interaction and the label width it leaves (unrounded).
float inspector_splitter(kiv_ctx* ctx, kiv_inspector_state* st, uint32_t splitter_id, float label, float w) {
    kiv_interaction in;
    kiv_input_interact_nofocus_release(&in, ctx, splitter_id);
    const float x = kiv_input_pointer(ctx).x;
    // The press records where the drag began. Each later frame works from that origin, so a
    // clamped drag picks up again without drift: width 120 pressed at x 300 gives 160 at x 340.
    if (in.hovered && kiv_input_button_pressed(ctx, 0)) {
        st->drag_x = x;
        st->drag_width = label;
    }
    // An unmeasured panel has w at 0: the label passes through unclamped and the division below is
    // not reached.
    if (w > 0.0f) {
        const float lo = fminf(kInspectorMinLabel, kInspectorMinLabelShare * w);
        // fmaxf keeps the range valid when the panel is too small for both columns. At w = 400 the
        // label may span 56 to 240; at w = 200 both ends are 56, which leaves the editors 144.
        const float hi = fmaxf(lo, w - kInspectorEditorRoom);
        if (in.active && kiv_input_button_down(ctx, 0)) label = st->drag_width + x - st->drag_x;
        label = kiv_clampf(label, lo, hi);
        // Stored only while the splitter is active. A clamp forced by a shrinking panel thus
        // leaves the chosen ratio alone, and it returns when the panel widens.
        if (in.active) st->label_ratio = label / w;
    }
    kiv_kit_cursor(ctx, splitter_id, false, in.hovered || in.active, KIV_CURSOR_SIZE_WE);
    kiv_kit_fade(ctx, &st->splitter_fade, in.hovered || in.active);
    return label;
}

// Builds the header row from the interaction and animation values its caller has already worked
// out; `v` is the open fraction, 0 to 1. A section that cannot collapse gets no hit flags, chevron
// or focus ring.
void section_header(kiv_ctx* ctx, uint32_t id, const char* title, bool collapsible, const kiv_interaction& in,
                    float hover, float v) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .gap = 6.0f,
                                            .width = kiv_grow,
                                            .height = kiv_fixed(kSectionHeader),
                                            .radius = fmaxf(6.0f, m.radius_panel - 6.0f),
                                            .flags = collapsible ? (uint32_t)KIV_ITEM_HIT | kiv_item_clickable : 0u});
    if (collapsible) {
        kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
        const kiv_color chevron = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                                kiv_palette_get(ctx, KIV_PAL_FOREGROUND), hover);
        // Turns the chevron with the spring, from minus a quarter turn at v = 0 to no rotation at
        // v = 1.
        kiv_chevron(ctx, (v - 1.0f) * kiv_pi * 0.5f, kSectionChevron, chevron);
    }
    const int32_t text = kiv_kit_text(ctx, title,
                                      {.font = KIV_FONT_MEDIUM,
                                       .size = kiv_text_scaled(ctx, m.text_body),
                                       .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                       .line_height = 1.3f},
                                      kiv_label_display_len(title));
    kiv_item_at(ctx, text)->width = kiv_grow;
    kiv_item_parent_pop(ctx);
    if (collapsible && in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
}

} // namespace

extern "C" {

// Opens the panel and returns 1. It must be paired with kiv_inspector_end, which pops the box and
// the id pushed here and restores the outer inspector.
int kiv_inspector_begin(kiv_ctx* ctx, const char* label, const kiv_inspector_options* options) {
    const kiv_inspector_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_inspector_state* st = kiv_kit_state_of<kiv_inspector_state>(ctx, id ^ kiv_salt_inspector_state);
    kiv_inspector* in = kiv_frame_record<kiv_inspector>(ctx);
    memset(in, 0, sizeof *in);
    in->id = id;
    in->splitter_id = id ^ kiv_salt_inspector_splitter;
    in->state = st;
    // Layout for this frame has not run yet, so the size comes from the last known rectangle and
    // stays 0 when there is none.
    if (kiv_state_rect_valid(ctx, id)) {
        const kiv_rect r = kiv_state_rect(ctx, id);
        in->size = kiv_vec2{kiv_non_negative(r.w), kiv_non_negative(r.h)};
    }
    const float w = in->size.x;

    float label_width;
    if (w > 0.0f) {
        // A ratio of 0 means not chosen yet, so the label_width option only seeds it in the first
        // measured frame. A 120 px label in a 400 px panel stores 0.3, which becomes 180 px at
        // 600.
        if (st->label_ratio == 0.0f) st->label_ratio = o.label_width > 0.0f ? o.label_width / w : kInspectorDefaultRatio;
        label_width = st->label_ratio * w;
    } else {
        label_width = o.label_width > 0.0f ? o.label_width : kInspectorUnmeasuredLabel;
    }
    // The drag is handled before any row is built, so this frame's rows already use the moved
    // width. The strip itself is pushed in kiv_inspector_end.
    label_width = inspector_splitter(ctx, st, in->splitter_id, label_width, w);
    in->narrow = w > 0.0f && w < kInspectorNarrow;
    // Only the published width is rounded; the stored ratio keeps its fraction, so rounding does
    // not build up over frames.
    in->label_width = floorf(label_width + 0.5f);

    kiv_kit_box_open(ctx, id, {.width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width});
    kiv_id_push(ctx, label);
    // Read before the scope is replaced, or the record would name itself as its own predecessor.
    in->previous = inspector_current(ctx);
    kiv_kit_scope_set(ctx, kiv_id_current_inspector, in);
    return 1;
}

// Starts a section and returns 1 when its rows should be built, 0 when it is folded away. Sections
// have no end call: the next section or the panel's end closes them. A null `open` makes the
// section permanently open.
int kiv_inspector_section(kiv_ctx* ctx, const char* title, uint8_t* open) {
    kiv_inspector* owner = inspector_current(ctx);
    if (owner) inspector_close_section(ctx, owner);

    const uint32_t hash = kiv_id_hash(ctx, title);
    const uint32_t id = hash ^ kiv_salt_inspector_section;
    const bool collapsible = open != nullptr;
    kiv_interaction in;
    memset(&in, 0, sizeof in);
    if (collapsible) {
        kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE);
        if (in.clicked) *open = *open ? 0 : 1;
        if (in.focused && in.focus_visible) {
            if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) && !*open) *open = 1;
            if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT)) *open = 0;
        }
    }
    // Taken after the input above, so a click or arrow key acts in the same frame.
    const bool is_open = !collapsible || *open;

    kiv_inspector_section_state* st = kiv_kit_state_of<kiv_inspector_section_state>(ctx, id);
    kiv_spring spring = {st->open_position, st->open_velocity};
    // On first use the spring starts at its target, so a section that begins open does not animate
    // in.
    if (!st->initialised) {
        spring = kiv_spring{is_open ? 1.0f : 0.0f, 0.0f};
        st->initialised = 1;
    }
    kiv_anim_spring(ctx, &spring, is_open ? 1.0f : 0.0f, kSectionPeriod, 0.0f);
    st->open_position = spring.position;
    st->open_velocity = spring.velocity;
    kiv_kit_fade(ctx, &st->hover_fade, in.hovered);
    const float v = kiv_clamp01(st->open_position);
    const bool shown = is_open || v > kSectionShown;

    const kiv_item* parent = kiv_item_at(ctx, kiv_item_parent_top(ctx));
    // Inside an inspector, each section but the first gets a line above it; elsewhere the line
    // appears when the parent already has children.
    const bool divider = owner ? owner->section_count > 0 : parent && parent->child_count > 0;
    if (divider)
        kiv_kit_box(ctx, 0,
                    {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE)});
    kiv_kit_box_open(ctx, 0, {.align_self = KIV_ALIGN_STRETCH, .width = kiv_grow});
    section_header(ctx, id, title, collapsible, in, st->hover_fade, v);
    if (owner) owner->section_count++;
    // Only the section box is open at this point, so one pop balances it, and section_open stays 0
    // for the next close.
    if (!shown) {
        kiv_item_parent_pop(ctx);
        return 0;
    }

    kiv_item* content = kiv_kit_reveal_begin(ctx, hash ^ kiv_salt_inspector_section_content, &st->content_height, v,
                                             0.25f + 0.75f * v);
    content->gap = 6.0f;
    content->pad_bottom = 14.0f;
    kiv_id_push(ctx, title);
    // Rows of a closing section are inert; a full disabled stack only counts the level.
    const bool inert = !is_open;
    if (inert) kiv_disabled_push(ctx, 1);
    // The owner remembers the open levels so that inspector_close_section can pop them later.
    // Without an owner nothing would, so they are unwound here.
    if (owner) {
        owner->section_open = 1;
        owner->section_disabled = inert ? 1 : 0;
    } else {
        if (inert) kiv_disabled_pop(ctx);
        kiv_id_pop(ctx);
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
    }
    return 1;
}

void kiv_inspector_end(kiv_ctx* ctx) {
    kiv_inspector* in = inspector_current(ctx);
    if (!in) return;
    inspector_close_section(ctx, in);
    // A narrow panel stacks its labels and has no column edge to drag; an unmeasured one has no
    // height for the strip.
    if (in->size.x > 0.0f && in->size.y > 0.0f && !in->narrow) {
        // Centres the 8 px strip 6 px right of the label column: a label width of 120 puts it from
        // 122 to 130.
        const int32_t index = kiv_item_push_overlay(ctx, in->splitter_id,
                                                    in->label_width + 6.0f - kInspectorSplitterWidth * 0.5f, 0.0f,
                                                    kInspectorSplitterWidth, in->size.y);
        kiv_item* it = kiv_item_at(ctx, index);
        if (it) it->flags |= KIV_ITEM_HIT;
        kiv_inspector_splitter_data* d = kiv_frame_record<kiv_inspector_splitter_data>(ctx);
        d->fade = in->state->splitter_fade;
        d->active = kiv_kit_active(ctx) == in->splitter_id ? 1.0f : 0.0f;
        d->idle = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
        d->drag = kiv_kit_accent_or_foreground(ctx);
        kiv_item_attach_draw(ctx, index, kiv_inspector_splitter_draw, d, false);
    }
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    // Makes the enclosing inspector current again, or none when this was the outermost.
    kiv_kit_scope_set(ctx, kiv_id_current_inspector, in->previous);
    kiv_kit_set_last_id(ctx, in->id);
}

void kiv_inspector_splitter_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_inspector_splitter_data* d = (const kiv_inspector_splitter_data*)data;
    // A drag shows the bar at full strength at once, without waiting for the fade.
    const float strength = fmaxf(d->fade, d->active);
    // Written as a negated comparison so that a NaN also draws nothing; the height test below does
    // the same.
    if (!(strength > 0.01f)) return;
    const kiv_color color = kiv_color_scale_alpha(kiv_color_resolve(ctx, d->active > 0.0f ? d->drag : d->idle), strength);
    const float height = item->h - 2.0f * kInspectorSplitterInset;
    if (!(height > 0.0f)) return;
    const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A 2 px bar in the middle of the strip, 4 px short of each end: a 200 px strip gets a 192 px
    // bar.
    kiv_draw_rect(ctx, kiv_rect{item->x + item->w * 0.5f - 1.0f, item->y + kInspectorSplitterInset, 2.0f, height}, radii,
                  color);
}

} // extern "C"
