// Toggle groups and the speed dial: two compound buttons that draw their own parts.
// The toggle group is a bordered bar of toggle segments over the caller's on bytes,
// exclusive like radios or independent, with the arrow keys moving the focus along
// it. The speed dial is a round floating button that unfolds a column of labelled
// round actions in a layer beside it; the actions slide in one after another.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kGroupPad = 3.0f;      // around the segments, inside the border
constexpr float kToggleGroupGap = 2.0f;      // between segments
constexpr float kSegmentPad = 11.0f;   // a labelled segment's left and right padding
constexpr float kSegmentGap = 6.0f;    // between a segment's icon and label
constexpr float kHoverContent = 0.6f;  // how far hover brings an idle segment's content to the foreground
constexpr int32_t kSelectedSlot = 26;  // the foreground at 7.5 % alpha: an on segment's background

constexpr float kDialSize = 52.0f;          // the main button's side, px
constexpr float kDialIcon = 22.0f;
constexpr float kActionSize = 42.0f;        // an action's round button, px
constexpr float kActionIcon = 18.0f;
constexpr float kLayerGap = 12.0f;          // between the dial and its action layer
constexpr float kLayerPadRight = 5.0f;
constexpr float kActionGap = 10.0f;         // between actions, and between a chip and its button
constexpr float kSlide = 18.0f;             // px an action slides while it comes in
constexpr float kStagger = 0.07f;           // open amount between one action's start and the next
constexpr int32_t kFallbackZ = 1100;        // z of a layer whose dial never took one
constexpr float kOpenPeriod = 0.42f, kOpenBounce = 0.18f;
constexpr float kClosePeriod = 0.24f;
constexpr float kVisible = 0.01f;           // open amount above which the actions are built
constexpr float kChipPadX = 10.0f, kChipPadY = 5.0f, kChipRadius = 8.0f, kChipElevation = 0.8f;
constexpr float kActionHoverMix = 0.07f;    // an action button's step toward the foreground when hovered
constexpr char kPlusIcon[] = KIV_ICON_PLUS;
constexpr char kSpeedDialCrossIcon[] = KIV_ICON_X;

// Lets the caller leave out a whole array of labels or icons; each entry then reads as null.
const char* group_entry(const char* const* list, int32_t i) { return list ? list[i] : nullptr; }

// The palette hover tint with its alpha scaled by the hover amount.
kiv_color hover_tint(const kiv_ctx* ctx, float hover) {
    return kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), hover);
}

// ---- Toggle group ---------------------------------------------------------------------------

struct group_sizes {
    float height, inner, icon, label;
};

// Sizes for one frame. A size that is neither small nor large gets the medium icon and text.
group_sizes group_sizes_of(const kiv_ctx* ctx, int32_t size) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    group_sizes g;
    g.height = kiv_control_height(ctx, size);
    // The segment height that leaves room for the bar's padding above and below: a control height
    // of 36 gives 30.
    g.inner = g.height - 2.0f * kGroupPad;
    g.icon = size == KIV_SIZE_SM ? 14.0f : 16.0f;
    g.label = kiv_text_scaled(ctx, size == KIV_SIZE_SM ? m.text_sm : (size == KIV_SIZE_LG ? m.text_lg - 1.0f : m.text_body));
    return g;
}

// The focus move the arrows asked for this frame: the last request wins.
struct focus_move {
    // A from of 0 means no move was asked for.
    uint32_t from = 0, to = 0;
};

// Draws one segment from highlight and hover amounts that kiv_toggle_group has already advanced
// this frame; it does not touch the on bytes.
void group_push_segment(kiv_ctx* ctx, kiv_toggle_group_state* st, int32_t j, uint32_t sid, const kiv_interaction& in,
                  const char* label, const char* icon, bool icon_only, const group_sizes& g) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float highlight = st->highlight[j], hover = st->hover[j];
    // Asking for icon only without giving an icon falls back to a labelled segment, so it does not
    // end up blank.
    const bool square = icon_only && icon;
    const bool has_label = kiv_label_display_len(label) > 0;

    // An idle segment shows just the hover tint, and highlight takes it to the selected
    // background. The radius is the bar's less the padding, so the two curves run parallel: a
    // control radius of 10 gives 7, capped at half the segment's height.
    const int32_t index =
        kiv_kit_box(ctx, sid,
                    {.dir = KIV_ROW,
                     .align = KIV_ALIGN_CENTER,
                     .justify = KIV_JUSTIFY_CENTER,
                     .gap = kSegmentGap,
                     .pad = kiv_pad_xy(square ? 0.0f : kSegmentPad, 0.0f),
                     .width = square ? kiv_fixed(g.inner) : kiv_size_spec{},
                     .height = kiv_fixed(g.inner),
                     .fill = kiv_color_mix(hover_tint(ctx, hover), kiv_palette_get(ctx, kSelectedSlot), highlight),
                     .radius = fminf(m.radius_control - kGroupPad, g.inner * 0.5f),
                     .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, sid, kiv_is_disabled(ctx) != 0, in.hovered, KIV_CURSOR_HAND);

    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    // Hover brings an idle segment 60 % of the way to the foreground and highlight covers the
    // rest, so hover makes no difference to a fully on segment.
    const kiv_color content =
        kiv_color_mix(kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), fg, kHoverContent * hover), fg,
                      highlight);
    kiv_item_parent_push(ctx, index);
    kiv_icon_glyph(ctx, icon, g.icon, content);
    if (!square && has_label) kiv_text_label(ctx, label, KIV_FONT_MEDIUM, g.label, content);
    kiv_item_parent_pop(ctx);

    if (kiv_focus_visible_of(ctx, sid)) kiv_item_focus_ring(ctx, index, 1.0f);
    if (square && has_label) {
        // The tooltip call takes no id, so the segment must be made the last item first.
        // kiv_toggle_group names the whole bar again when it is done.
        kiv_kit_set_last(ctx, sid, index);
        // The copy stops at the display length, so an id suffix in the label does not show up in
        // the tooltip.
        kiv_tooltip(ctx, kiv_arena_strndup(ctx, label, kiv_label_display_len(label)));
    }
}

// ---- Speed dial -----------------------------------------------------------------------------

// Placements 1..9 anchor the layer to the dial; 0 and anything else take the top end.
int32_t dial_placement(int32_t placement) {
    // The range test needs the placements from KIV_PLACE_BOTTOM to KIV_PLACE_LEFT to stay one
    // unbroken run of values.
    return placement >= KIV_PLACE_BOTTOM && placement <= KIV_PLACE_LEFT ? placement : KIV_PLACE_TOP_END;
}

// Closes an open dial on Esc (taken from later widgets) and on a press outside the dial
// and its layer.
void dismiss(kiv_ctx* ctx, kiv_speed_dial_state* st, uint32_t id) {
    // A closed dial leaves before it takes Esc, so the key stays there for other widgets.
    if (!st->open) return;
    if (kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0) {
        st->open = 0;
        return;
    }
    const bool pressed = kiv_input_button_pressed(ctx, 0) || kiv_input_button_pressed(ctx, 1);
    // A press on the dial itself is left to its click handling. Closing here on the press would
    // make the click that follows find the dial closed and open it again. The actions need no test
    // of their own, because they sit in the layer; its id must match the one push_actions uses.
    if (pressed && ctx->hot_id != id && (uint32_t)ctx->hot_layer != (id ^ kiv_salt_speed_dial_layer)) st->open = 0;
}

void push_action_chip(kiv_ctx* ctx, const char* label) {
    const int32_t index = kiv_kit_box_open(ctx, 0,
                                           {.pad = kiv_pad_xy(kChipPadX, kChipPadY),
                                            .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
                                            .border = 1.0f,
                                            .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                            .radius = kChipRadius});
    kiv_item* it = kiv_item_at(ctx, index);
    it->elevation = KIV_ELEVATION_RAISED;
    it->elevation_strength = kChipElevation;
    const int32_t text = kiv_item_text_medium(ctx, label, -1, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                              kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0);
    kiv_item_at(ctx, text)->line_height = 1.3f;
    kiv_item_parent_pop(ctx);
}

// Looks only: the box has no id of its own. Clicks and hover belong to the row built by
// push_action, so the chip and the button react as one.
void push_action_button(kiv_ctx* ctx, const char* icon, float hover, bool focused) {
    const int32_t index = kiv_kit_box_open(ctx, 0,
                                           {.dir = KIV_STACK,
                                            .align = KIV_ALIGN_CENTER,
                                            .justify = KIV_JUSTIFY_CENTER,
                                            .width = kiv_fixed(kActionSize),
                                            .height = kiv_fixed(kActionSize),
                                            .fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
                                                                  kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                                                  kActionHoverMix * hover),
                                            .border = 1.0f,
                                            .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                            .radius = kActionSize * 0.5f});
    kiv_item* it = kiv_item_at(ctx, index);
    it->elevation = KIV_ELEVATION_RAISED;
    it->elevation_strength = 1.0f;
    kiv_icon_glyph(ctx, icon, kActionIcon, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    kiv_item_parent_pop(ctx);
    // The focus belongs to the row's id, but the ring goes round the button alone.
    if (focused) kiv_item_focus_ring(ctx, index, 1.0f);
}

// One action row; true when it was clicked.
bool push_action(kiv_ctx* ctx, uint32_t id, int32_t i, const kiv_speed_dial_action& action, float open,
                 float slide, float* hover) {
    // Turns the shared open amount into this action's own. At open = 0.5, action 0 is at 0.5 and
    // action 3 at (0.5 - 0.21) / 0.79, about 0.37. Up to i = 11 the divisor is the time left after
    // the delay, so these actions all reach 1 when open does; the floor of 0.2 keeps the divisor
    // positive beyond that.
    float u = (open - kStagger * (float)i) / fmaxf(0.2f, 1.0f - kStagger * (float)i);
    // The limit above 1 lets the opening spring's bounce through to the slide.
    u = fminf(fmaxf(u, 0.0f), 1.2f);
    // The id comes from the action's index, not its label, so equal labels do not clash, but
    // reordering the actions moves their hover state to other entries.
    const uint32_t aid = kiv_id_hash_int(id ^ kiv_salt_speed_dial_scope, i);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, aid);
    kiv_anim_smooth(ctx, hover, in.hovered ? 1.0f : 0.0f, kiv_smooth_hover);

    // Opacity and scale stop at 1, while the slide below uses the unclamped u and may overshoot.
    const float shown = fminf(u, 1.0f);
    const int32_t index = kiv_kit_box(ctx, aid,
                                      {.dir = KIV_ROW,
                                       .align = KIV_ALIGN_CENTER,
                                       .gap = kActionGap,
                                       .flags = KIV_ITEM_HIT | kiv_item_clickable,
                                       .opacity = fmaxf(0.001f, shown)});
    kiv_item* it = kiv_item_at(ctx, index);
    // Starts slide px away and lands at u = 1. With a slide of 18, u = 0 gives 18 and an overshoot
    // to 1.1 gives -1.8, a little past its place.
    it->offset_y = (1.0f - u) * slide;
    it->scale = 0.85f + 0.15f * shown;
    kiv_kit_cursor(ctx, aid, kiv_is_disabled(ctx) != 0, in.hovered, KIV_CURSOR_HAND);
    kiv_item_parent_push(ctx, index);
    if (action.label) push_action_chip(ctx, action.label);
    push_action_button(ctx, action.icon, *hover, kiv_focus_visible_of(ctx, aid) != 0);
    kiv_item_parent_pop(ctx);
    return in.clicked != 0;
}

// The action layer beside the dial; returns the clicked action's index, or -1.
int32_t push_actions(kiv_ctx* ctx, uint32_t id, kiv_speed_dial_state* st, const kiv_speed_dial_action* actions,
                     int32_t n, int32_t placement) {
    const float slide = placement == KIV_PLACE_BOTTOM || placement == KIV_PLACE_BOTTOM_END ? -kSlide : kSlide;
    // The z taken when the dial opened stays in use while the actions fade out.
    const int32_t z = st->z != 0 ? st->z : kFallbackZ;
    // dismiss compares the hot layer with this same id. If the two differ, a press on an action
    // counts as outside and closes the dial.
    const int32_t layer = kiv_item_push_layer(ctx, id ^ kiv_salt_speed_dial_layer, z, id, placement, kLayerGap);
    kiv_item* it = kiv_item_at(ctx, layer);
    it->dir = KIV_COLUMN;
    it->align = KIV_ALIGN_END;
    it->pad_right = kLayerPadRight;
    it->gap = kActionGap;
    // Actions fading out after the dial closed take no clicks.
    const bool closing = !st->open;
    if (closing) kiv_disabled_push(ctx, 1);
    // Always sized for the largest dial, so the block stays the same size when the caller's count
    // changes. n is already capped to that number, so hovers[i] stays in range.
    float* hovers = (float*)kiv_state_get(ctx, id ^ kiv_salt_speed_dial_actions, sizeof(float) * KIV_SPEED_DIAL_MAX);
    const float open = st->open_spring.position;
    int32_t clicked = -1;
    // Action 0 always sits next to the dial: built first below it, last above it.
    const bool downward = placement < KIV_PLACE_TOP_START;
    for (int32_t k = 0; k < n; k++) {
        const int32_t i = downward ? k : n - 1 - k;
        // Id, delay and hover slot go by i, not by the build position k, so action 0 comes in
        // first in both directions.
        if (push_action(ctx, id, i, actions[i], open, slide, &hovers[i])) {
            // The remaining actions are still built this frame; the closing fade starts with the
            // next one.
            st->open = 0;
            clicked = i;
        }
    }
    if (closing) kiv_disabled_pop(ctx);
    kiv_item_layer_end(ctx);
    return clicked;
}

} // namespace

extern "C" {

// Returns 1 in a frame where a segment was clicked. The on array must hold at least as many bytes
// as segments are shown.
int kiv_toggle_group(kiv_ctx* ctx, const char* name, const char* const* labels, int32_t count, uint8_t* on,
                     const kiv_toggle_group_options* options) {
    // Without on bytes or segments nothing is built, not even the empty bar.
    if (!ctx || count < 1 || !on) return 0;
    kiv_toggle_group_options o = kiv_kit_options(options);
    // Segments past the limit are not shown and their on bytes are left alone, even by an
    // exclusive click.
    const int32_t n = count < KIV_TOGGLE_GROUP_MAX ? count : KIV_TOGGLE_GROUP_MAX;
    const uint32_t id = kiv_id_hash(ctx, name);
    kiv_toggle_group_state* st = kiv_kit_state_of<kiv_toggle_group_state>(ctx, id);
    const group_sizes g = group_sizes_of(ctx, o.size);
    const kiv_metrics& m = kiv_kit_metrics(ctx);

    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .align_self = KIV_ALIGN_NATURAL,
                                            .gap = kToggleGroupGap,
                                            .pad = kiv_pad_all(kGroupPad),
                                            .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                            .border = 1.0f,
                                            .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                            .radius = fminf(m.radius_control, g.height * 0.5f)});

    bool changed = false;
    // Filled in the loop but applied only after it, once all segments have seen the key.
    focus_move move;
    for (int32_t j = 0; j < n; j++) {
        const uint32_t sid = kiv_id_hash_int(id, j);
        kiv_interaction in;
        kiv_input_interact(&in, ctx, sid);
        // Handled before the highlight's target is read, so the clicked segment starts to light up
        // in this same frame.
        if (in.clicked) {
            if (o.exclusive) {
                // Going from 1, 0, 0, a click on segment 2 gives 0, 0, 1. A click on the one
                // already on leaves it on, so an exclusive group cannot be emptied by clicking,
                // yet it still reports a change.
                for (int32_t k = 0; k < n; k++) on[k] = k == j ? 1 : 0;
            } else {
                on[j] = on[j] ? 0 : 1;
            }
            changed = true;
        }
        // Arrows count only while the segment shows keyboard focus. They stop at both ends instead
        // of wrapping round.
        if (kiv_focus_visible_of(ctx, sid)) {
            if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT) && j > 0)
                move = {sid, kiv_id_hash_int(id, j - 1)};
            else if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) && j < n - 1)
                move = {sid, kiv_id_hash_int(id, j + 1)};
        }
        const float target = on[j] ? 1.0f : 0.0f;
        // In the first frame the highlight jumps to its target, so segments that start on do not
        // fade in.
        if (!st->initialised)
            st->highlight[j] = target;
        else
            kiv_anim_smooth(ctx, &st->highlight[j], target, kiv_smooth_select);
        kiv_anim_smooth(ctx, &st->hover[j], in.hovered ? 1.0f : 0.0f, kiv_smooth_hover);
        group_push_segment(ctx, st, j, sid, in, group_entry(labels, j), group_entry(o.icons, j), o.icon_only != 0, g);
    }
    // Moving the focus inside the loop could let one press of Right travel on: segment 1 would
    // gain the focus and then see the same key when its turn came. The check drops the move if the
    // focus has meanwhile gone elsewhere.
    if (move.from != 0 && kiv_kit_has_focus(ctx, move.from)) {
        kiv_kit_focus_take(ctx, move.to);
        // The segments of this frame were built with the old focus, so another frame is needed to
        // show the ring in its new place.
        kiv_ctx_request_frame(ctx);
    }

    // Set after the loop, so that every segment gets its first-frame jump and not just the first.
    st->initialised = 1;
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, index);
    return changed ? 1 : 0;
}

// Returns the index of the action clicked in this frame, or -1. The actions are read during the
// call, and the open state is kept under the label's id.
int32_t kiv_speed_dial(kiv_ctx* ctx, const char* label, const kiv_speed_dial_action* actions, int32_t count,
                       const kiv_speed_dial_options* options) {
    if (!ctx) return -1;
    kiv_speed_dial_options o = kiv_kit_options(options);
    // A null list or a negative count becomes 0. The button is then still built and can be
    // clicked, but no layer appears.
    const int32_t n = !actions || count < 0 ? 0 : (count < KIV_SPEED_DIAL_MAX ? count : KIV_SPEED_DIAL_MAX);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_speed_dial_state* st = kiv_kit_state_of<kiv_speed_dial_state>(ctx, id);

    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    if (in.clicked) {
        st->open = st->open ? 0 : 1;
        // Taken anew at each opening, not on closing, so the layer keeps its z until it has faded.
        if (st->open) st->z = kiv_popup_z_take(ctx);
    }
    // Runs after the click and before the spring gets its target, so Esc or an outside press
    // starts the closing motion in the same frame.
    dismiss(ctx, st, id);

    // Opening may bounce past 1. Closing has no bounce, so the open amount does not swing back
    // above kVisible and bring the actions back.
    if (st->open)
        kiv_anim_spring(ctx, &st->open_spring, 1.0f, kOpenPeriod, kOpenBounce);
    else
        kiv_anim_spring(ctx, &st->open_spring, 0.0f, kClosePeriod, 0.0f);
    // This spring holds a scale that rests at 1, but new state reads 0. Without this line the
    // button would grow from nothing when it first appears.
    if (st->press.position == 0.0f) st->press.position = 1.0f;
    kiv_anim_spring(ctx, &st->press, in.held ? kiv_press_scale : 1.0f, kiv_press_period, kiv_press_bounce);
    kiv_anim_smooth(ctx, &st->hover, in.hovered ? 1.0f : 0.0f, kiv_smooth_hover);

    const kiv_button_colors colors = kiv_button_colors_get(ctx, KIV_BUTTON_PRIMARY, 0);
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_STACK,
                                            .align = KIV_ALIGN_CENTER,
                                            .justify = KIV_JUSTIFY_CENTER,
                                            .align_self = KIV_ALIGN_NATURAL,
                                            .width = kiv_fixed(kDialSize),
                                            .height = kiv_fixed(kDialSize),
                                            .fill = kiv_color_mix(colors.bg, colors.bg_hover, st->hover),
                                            .radius = kDialSize * 0.5f,
                                            .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_item* it = kiv_item_at(ctx, index);
    it->elevation = KIV_ELEVATION_RAISED;
    it->elevation_strength = 1.0f;
    it->scale = st->press.position;
    kiv_kit_cursor(ctx, id, kiv_is_disabled(ctx) != 0, in.hovered, KIV_CURSOR_HAND);
    // The icon goes by st->open, not by the spring, so the cross starts to fade in at the click.
    kiv_icon_crossfade(ctx, id ^ kiv_salt_widget_glyph_fade, st->open ? kSpeedDialCrossIcon : (o.icon ? o.icon : kPlusIcon),
                       kDialIcon, colors.fg);
    kiv_item_parent_pop(ctx);
    if (kiv_focus_visible_of(ctx, id)) kiv_item_focus_ring(ctx, index, 1.0f);
    // No tooltip while open, where it could cover the actions. The dial is made the last item
    // first because the tooltip attaches to that.
    if (o.tooltip && !st->open) {
        kiv_kit_set_last(ctx, id, index);
        kiv_tooltip(ctx, o.tooltip);
    }

    int32_t clicked = -1;
    // Tests the spring and not st->open, so the actions are still built while they fade out after
    // the dial has closed.
    if (st->open_spring.position > kVisible && n > 0)
        clicked = push_actions(ctx, id, st, actions, n, dial_placement(o.placement));

    // Building the layer may have changed the last item, so the dial's button is named again for
    // the caller.
    kiv_kit_set_last(ctx, id, index);
    return clicked;
}

} // extern "C"
