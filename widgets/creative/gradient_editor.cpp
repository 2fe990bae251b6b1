// The gradient editor: a bar showing the caller's stops, a track of markers under it,
// and an inspector row for the selected stop. A press on the bar or the empty track
// adds a stop of the colour shown there and goes on dragging it; markers drag
// sideways and are pulled off beyond 32 px to remove them. Pointer work reads the
// rectangles of the last frame, so the first frame only lays out.
#include "widgets/creative/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kDefaultBarHeight = 28.0f;
constexpr float kTrackHeight = 26.0f;
constexpr float kMarkerHit = 22.0f; // the marker's hit area is kMarkerHit x kTrackHeight
constexpr float kSidePad = 9.0f;    // half a marker beside the bar's ends
constexpr float kPullOff = 32.0f;   // px above the bar or below the track that remove a stop
constexpr float kKeyStep = 0.01f, kKeyStepFine = 0.001f;
constexpr float kGradientWideInspector = 440.0f;
constexpr float kGradientNarrowInspector = 320.0f;
constexpr float kScrubWidth = 140.0f;
constexpr float kAlphaToPercent = 0.39215687f; // 100 / 255
constexpr const char* kGradientRemoveGlyph = KIV_ICON_TRASH;

// The working state of one editor call: kiv_gradient_editor fills it and hands it by reference
// through the drag, marker, add, layout and delete steps. What must outlive the frame sits behind
// st or in the caller's array. An index held here is good only until the array is re-sorted, so
// steps that move a stop write back its new index.
struct GradientFrame {
    kiv_ctx* ctx;
    uint32_t id;
    kiv_gradient_stop* stops; // null when there are none to edit
    int32_t* count;
    int32_t n;
    int32_t capacity;
    kiv_gradient_editor_state* st;
    kiv_rect bar, track; // last frame's
    bool laid_out;       // both rectangles are known and have width
    int32_t selected;
    int32_t hovered, focused, pulled;
    float pull_offset;
    int32_t remove;      // the stop asked to be deleted, -1 none
    bool open_picker;    // the selected stop's colour popover opens this frame
    kiv_gradient_edit_result res;
};

// The id comes from the stop's index, not from the stop itself. When a stop changes place its id
// changes too, which is why gradient_follow exists.
uint32_t gradient_stop_id(uint32_t id, int32_t i) {
    return kiv_sub_id(id ^ kiv_salt_gradient_editor_stop_basis ^ 0x811c9dc5u, i);
}

// The editor's selection rule: a stored or caller index inside the array, else the
// first stop, or none without stops.
int32_t gradient_selection_read(int32_t selected, int32_t count) {
    // The unsigned cast folds both bounds into one comparison: -1 becomes 4294967295 and fails
    // like an index past the end.
    if ((uint32_t)selected < (uint32_t)count) return selected;
    return count > 0 ? 0 : -1;
}

// After stop `from` moved to index `to`, the keyboard focus and (when asked) the
// pointer's drag follow it to its new id.
void gradient_follow(GradientFrame& f, int32_t from, int32_t to, bool drag) {
    if (from == to) return;
    const uint32_t was = gradient_stop_id(f.id, from), now = gradient_stop_id(f.id, to);
    // Only a drag that this very stop owned is handed on. Keyboard and inspector moves pass drag
    // as false and leave the active id alone.
    if (drag && kiv_kit_active(f.ctx) == was) kiv_kit_active_take(f.ctx, now);
    if (kiv_focus_id(f.ctx) == was) kiv_kit_focus_take(f.ctx, now);
}

// Sets stop i's position; re-sorts and answers its index (i when nothing changed).
int32_t gradient_move(GradientFrame& f, int32_t i, float pos, bool drag) {
    // An unchanged position returns before the changed flag is set, so holding a marker still does
    // not report an edit.
    if (pos == f.stops[i].pos) return i;
    f.stops[i].pos = pos;
    f.res.changed = 1;
    const int32_t k = kiv_gradient_stop_resort(f.stops, f.n, i);
    gradient_follow(f, i, k, drag);
    return k;
}

// Step 2: the stop being dragged, pulled off, or let go of.
void gradient_drag(GradientFrame& f) {
    kiv_ctx* ctx = f.ctx;
    const uint32_t active = kiv_kit_active(ctx);
    // The position below is divided by the bar's width, and laid_out guarantees that it is above
    // zero.
    if (!f.laid_out || !active) return;
    for (int32_t i = 0; i < f.n; i++) {
        if (active != gradient_stop_id(f.id, i)) continue;
        const kiv_vec2 p = kiv_input_pointer(ctx);
        if (kiv_input_button_down(ctx, 0)) {
            // On the press frame drag_offset still belongs to an earlier drag; gradient_markers
            // records the new one later in the same frame. Moving now would make the marker jump.
            if (kiv_input_button_pressed(ctx, 0)) return;
            // With only two stops the pull-off is not offered, and the marker keeps sliding
            // sideways however far the pointer strays. For a track at y 100 and 26 high, the lower
            // limit is 158.
            if (f.n > 2 && (p.y > f.track.y + f.track.h + kPullOff || p.y < f.bar.y - kPullOff)) {
                f.st->pulled_off = 1;
                f.pulled = i;
                f.pull_offset = p.y - (f.track.y + f.track.h * 0.5f);
                return;
            }
            // Coming back within range cancels the pull-off, and the stop follows the pointer
            // again.
            f.st->pulled_off = 0;
            // Example: bar at x 100, 200 wide, grabbed 3 px right of the marker's centre; a
            // pointer at 153 gives (153 - 3 - 100) / 200 = 0.25. The move may re-sort, so the
            // selection takes the returned index.
            f.selected = gradient_move(f, i, kiv_clamp01((p.x - f.st->drag_offset - f.bar.x) / f.bar.w), true);
            return;
        }
        // The button is up, so pulled_off tells where the last held frame left the stop. The count
        // is tested again because the caller may have changed the array between frames. This only
        // files a request; gradient_delete carries it out.
        if (f.st->pulled_off && f.n > 2) f.remove = i;
        f.st->pulled_off = 0;
        return;
    }
}

// Step 3: each marker's interaction, then the keyboard move of the focused one.
void gradient_markers(GradientFrame& f, bool fine) {
    kiv_ctx* ctx = f.ctx;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    // The keyboard move waits until the loop is done. Re-sorting inside it would change which stop
    // each index and id means while markers are still being visited.
    int32_t moved = -1;
    float step = 0.0f;
    for (int32_t i = 0; i < f.n; i++) {
        const uint32_t sid = gradient_stop_id(f.id, i);
        kiv_interaction in;
        kiv_input_interact_release(&in, ctx, sid);
        // Held together with pressed singles out the first frame of a press; later frames of the
        // drag belong to gradient_drag.
        if (in.held && kiv_input_button_pressed(ctx, 0) && f.laid_out) {
            f.selected = i;
            f.st->pulled_off = 0;
            // Keeps the distance from the marker's centre to the pointer, so a marker grabbed off
            // centre does not jump under it.
            f.st->drag_offset = p.x - (f.bar.x + f.stops[i].pos * f.bar.w);
            if (in.double_clicked) f.open_picker = true;
        }
        if (in.hovered || in.active) {
            f.hovered = i;
            kiv_kit_cursor(ctx, sid, false, true, in.active ? KIV_CURSOR_SIZE_ALL : KIV_CURSOR_HAND);
        }
        if (in.focus_visible) {
            f.focused = i;
            f.selected = i;
            // Right minus left, so equal presses of both cancel out and no move is made.
            const int32_t dir = kiv_kit_key_take(ctx, KIV_KEY_RIGHT) - kiv_kit_key_take(ctx, KIV_KEY_LEFT);
            if (dir != 0) {
                moved = i;
                step = (float)dir * (fine ? kKeyStepFine : kKeyStep);
            }
            if (in.key_activated) f.open_picker = true;
        }
        // This tests focused rather than focus_visible, so the keys also work on a stop whose
        // focus is not being shown. With two stops left the request is dropped in gradient_delete.
        if (in.focused && (kiv_input_key_pressed(ctx, KIV_KEY_DELETE) || kiv_input_key_pressed(ctx, KIV_KEY_BACKSPACE)))
            f.remove = i;
    }
    if (moved >= 0) {
        const int32_t k = gradient_move(f, moved, kiv_clamp01(f.stops[moved].pos + step), false);
        f.selected = k;
        f.focused = k;
    }
}

// Step 4: presses on the bar or the empty track add a stop that goes on being dragged.
void gradient_add(GradientFrame& f) {
    kiv_ctx* ctx = f.ctx;
    kiv_interaction bar, track;
    kiv_input_interact_nofocus_release(&bar, ctx, f.id ^ kiv_salt_gradient_editor_bar);
    kiv_input_interact_nofocus_release(&track, ctx, f.id ^ kiv_salt_gradient_editor_track);
    // Folds the null checks into the capacity test; everything past the room check below may use
    // the array and the count freely.
    const bool room = f.stops && f.count && f.n < f.capacity;
    if ((bar.hovered || track.hovered) && room) kiv_kit_cursor(ctx, 0, false, true, KIV_CURSOR_HAND);
    // Only the press frame adds a stop. Without the pressed test, each frame of a held button
    // would insert another.
    if (!(bar.held || track.held) || !kiv_input_button_pressed(ctx, 0) || !f.laid_out) return;
    // A pending removal is stored as an index, and inserting a stop before it would make it point
    // at a different stop.
    if (!room || f.remove >= 0) return;
    const float pos = kiv_clamp01((kiv_input_pointer(ctx).x - f.bar.x) / f.bar.w);
    // The colour is sampled before the insertion, from the gradient as the user saw it.
    const kiv_color color = kiv_gradient_color_at(f.stops, f.n, pos);
    // The new stop goes behind those at the same position: with stops at 0, 0.5 and 1, adding at
    // 0.5 gives index 2.
    int32_t at = 0;
    while (at < f.n && !(f.stops[at].pos > pos)) at++;
    // The ranges overlap, hence memmove. The room check guarantees the one extra slot this writes
    // into.
    memmove(f.stops + at + 1, f.stops + at, sizeof(kiv_gradient_stop) * (size_t)(f.n - at));
    f.stops[at] = kiv_gradient_stop{pos, color};
    f.n++;
    *f.count = f.n;
    f.res.changed = 1;
    f.res.added = at;
    f.selected = at;
    const uint32_t sid = gradient_stop_id(f.id, at);
    // The press began on the bar or track; giving the active id to the new marker lets
    // gradient_drag find it next frame and carry on the same press.
    kiv_kit_active_take(ctx, sid);
    kiv_kit_focus_take_hidden(ctx, sid);
    // The stop was placed at the pointer, so there is no grab distance to keep.
    f.st->drag_offset = 0.0f;
    f.st->pulled_off = 0;
}

// Copies the stops into frame memory for a draw callback, because the inspector and
// gradient_delete can still alter the caller's array after the item is recorded. At least one
// element is requested even for an empty array, so null means that the allocation failed. Callers
// then draw with a count of 0.
kiv_gradient_stop* gradient_copy(kiv_ctx* ctx, const GradientFrame& f) {
    kiv_gradient_stop* out =
        (kiv_gradient_stop*)kiv_frame_alloc(ctx, sizeof(kiv_gradient_stop) * (uint64_t)(f.n > 0 ? f.n : 1));
    if (out && f.n > 0) memcpy(out, f.stops, sizeof(kiv_gradient_stop) * (size_t)f.n);
    return out;
}

// Lays out the bar and attaches its drawing. The look carries the colours, and the stops are added
// here. Without a draw record the box still exists and keeps its place in the layout.
void gradient_bar_item(GradientFrame& f, float height, const kiv_gradient_bar_data& look) {
    kiv_ctx* ctx = f.ctx;
    const int32_t bar = kiv_kit_box(ctx, f.id ^ kiv_salt_gradient_editor_bar,
                                    {.width = kiv_grow, .height = kiv_fixed(height), .flags = KIV_ITEM_HIT});
    kiv_gradient_bar_data* d = kiv_frame_record<kiv_gradient_bar_data>(ctx);
    if (!d) return;
    *d = look;
    d->stops = gradient_copy(ctx, f);
    d->count = d->stops ? f.n : 0;
    // Alpha is the top byte, so one stop such as 0x80FF0000 is enough to mark the bar as
    // translucent.
    for (int32_t i = 0; i < d->count; i++)
        if ((d->stops[i].color >> 24) != 255u) d->translucent = 1;
    kiv_item_attach_draw(ctx, bar, kiv_gradient_editor_draw_bar, d, false);
}

// Lays out the marker track, attaches its drawing and pushes one hit box per stop. The boxes carry
// the ids that gradient_markers queries, and they are pushed while the track is still the open
// parent.
void gradient_track_item(GradientFrame& f, const kiv_gradient_stops_data& look) {
    kiv_ctx* ctx = f.ctx;
    const int32_t track = kiv_kit_box_open(ctx, f.id ^ kiv_salt_gradient_editor_track,
                                           {.width = kiv_grow, .height = kiv_fixed(kTrackHeight), .flags = KIV_ITEM_HIT});
    kiv_gradient_stops_data* d = kiv_frame_record<kiv_gradient_stops_data>(ctx);
    if (d) {
        *d = look;
        d->stops = gradient_copy(ctx, f);
        d->count = d->stops ? f.n : 0;
        d->selected = f.selected;
        d->focused = f.focused;
        d->hovered = f.hovered;
        d->pulled_off = f.pulled;
        d->pull_offset = f.pull_offset;
        kiv_item_attach_draw(ctx, track, kiv_gradient_editor_draw_stops, d, false);
    }
    if (f.laid_out) {
        for (int32_t i = 0; i < f.n; i++) {
            // The self-comparison fails only for NaN, which is placed at the bar's start so that
            // the box gets a usable coordinate.
            const float pos = f.stops[i].pos == f.stops[i].pos ? kiv_clamp01(f.stops[i].pos) : 0.0f;
            // Turns a bar position into a track-relative left edge. With bar and track both at x
            // 109 and a bar 200 wide, position 0.25 gives 50 - 11 = 39.
            const float x = pos * f.bar.w + f.bar.x - f.track.x - kMarkerHit * 0.5f;
            const int32_t idx = kiv_item_push_overlay(ctx, gradient_stop_id(f.id, i), x, 0.0f, kMarkerHit, kTrackHeight);
            kiv_kit_box_apply(ctx, idx,
                              {.width = kiv_fixed(kMarkerHit), .height = kiv_fixed(kTrackHeight), .flags = KIV_ITEM_HIT});
        }
    }
    kiv_item_parent_pop(ctx);
}

// The inspector row: the selected stop's colour, location, opacity and remove button.
void gradient_inspector(GradientFrame& f) {
    kiv_ctx* ctx = f.ctx;
    const kiv_rect last = kiv_state_rect(ctx, f.id);
    const bool known = kiv_state_rect_valid(ctx, f.id) && last.w > 0.0f;
    // The width is last frame's, so the first frame assumes the wide row. From 440 px everything
    // shares one row; below that the picker and remove button form a row above the two scrubs,
    // which stack as well below 320 px.
    const bool wide = !known || last.w >= kGradientWideInspector;
    if (wide)
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .pad = {.top = 6.0f}, .width = kiv_grow});
    else
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_COLUMN, .align = KIV_ALIGN_STRETCH, .gap = 8.0f, .pad = {.top = 6.0f}, .width = kiv_grow});
    // Happens only when there are no stops. The row was already opened, so it must be popped
    // before leaving.
    if (f.selected < 0) {
        kiv_item_parent_pop(ctx);
        return;
    }
    // This refers to an array slot, not to a stop that can travel. Nothing may re-sort the array
    // while s is in use.
    kiv_gradient_stop& s = f.stops[f.selected];
    kiv_button_options bo{};
    bo.variant = KIV_BUTTON_GHOST;
    bo.tooltip = "Remove stop";
    bo.disabled = f.n < 3;
    kiv_scrub_options so{};
    so.step = 1.0f;
    so.format = "%.0f";
    so.suffix = "%";
    so.width = wide ? kiv_fixed(kScrubWidth) : kiv_grow;
    if (f.open_picker) kiv_color_picker_set(ctx, (int32_t)kiv_id_hash(ctx, kiv_subid_gradient_editor_picker), s.color);
    kiv_color color = s.color;
    bool remove = false;
    if (!wide) kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow});
    kiv_color_picker(ctx, kiv_subid_gradient_editor_picker, &color);
    if (!wide) {
        if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) it->width = kiv_grow;
        remove = kiv_icon_button(ctx, kGradientRemoveGlyph, &bo) != 0;
        kiv_item_parent_pop(ctx);
        kiv_kit_box_open(ctx, 0, {.dir = known && last.w < kGradientNarrowInspector ? KIV_COLUMN : KIV_ROW,
                                  .gap = 8.0f,
                                  .width = kiv_grow});
    }
    // The picker never changes the alpha: the stop keeps its own.
    color = (color & 0x00FFFFFFu) | (s.color & 0xFF000000u);
    if (color != s.color) {
        s.color = color;
        f.res.changed = 1;
    }
    float location = s.pos * 100.0f;
    // The result is only remembered here. Moving the stop now could re-sort the array and leave s
    // on another stop when the opacity is written.
    const bool relocated = kiv_scrub(ctx, "Location", &location, 0.0f, 100.0f, &so) != 0;
    float opacity = (float)(s.color >> 24) * kAlphaToPercent;
    if (kiv_scrub(ctx, "Opacity", &opacity, 0.0f, 100.0f, &so)) {
        // Converts percent to a byte, rounding to nearest: 40 gives 102.5 and is cut to 102, which
        // reads back as 40. The tests below send NaN to 0 and cap 100 percent, which reaches
        // 255.5, at 255.
        const float a = 2.55f * opacity + 0.5f;
        const uint32_t alpha = !(a > 0.0f) ? 0u : (a >= 255.0f ? 255u : (uint32_t)a);
        s.color = (s.color & 0x00FFFFFFu) | (alpha << 24);
        f.res.changed = 1;
    }
    if (wide) {
        kiv_item_spacer_flex(ctx);
        remove = kiv_icon_button(ctx, kGradientRemoveGlyph, &bo) != 0;
    } else {
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    // Safe to re-sort from here on, as s is no longer read. The removal below then uses the index
    // after the move.
    if (relocated) f.selected = gradient_move(f, f.selected, kiv_clamp01(location / 100.0f), false);
    if (remove && f.n >= 3) f.remove = f.selected;
}

// Step 6: a requested deletion, while more than two stops remain.
void gradient_delete(GradientFrame& f) {
    const int32_t at = f.remove;
    if (at < 0 || at >= f.n || f.n <= 2) return;
    const uint32_t gone = gradient_stop_id(f.id, at);
    // Focus has to be read before the removal, since afterwards the same id stands for the
    // following stop.
    const bool had_focus = kiv_focus_id(f.ctx) == gone;
    memmove(f.stops + at, f.stops + at + 1, sizeof(kiv_gradient_stop) * (size_t)(f.n - at - 1));
    f.n--;
    *f.count = f.n;
    f.res.changed = 1;
    f.res.removed = at;
    // The following stop slides into the gap and becomes selected; removing the last one selects
    // the new last. With four stops, removing index 1 selects 1 and removing index 3 selects 2.
    f.selected = at < f.n ? at : f.n - 1;
    if (had_focus) kiv_kit_focus_take(f.ctx, gradient_stop_id(f.id, f.selected));
}

} // namespace

// Runs one frame of the editor: input is applied to the caller's array first, using last frame's
// rectangles, then the items are laid out from the result, and a requested deletion comes last.
// The array is edited in place and *count follows each insertion and removal. The result holds the
// changed flag, the added and removed indices, or -1, and the final selection.
kiv_gradient_edit_result kiv_gradient_editor(kiv_ctx* ctx, const char* label, kiv_gradient_stop* stops,
                                             int32_t* count, int32_t capacity,
                                             const kiv_gradient_editor_options* options) {
    kiv_gradient_edit_result none{0, -1, -1, -1};
    if (!ctx) return none;
    const kiv_gradient_editor_options o = kiv_kit_options(options);
    GradientFrame f{};
    f.ctx = ctx;
    f.id = kiv_id_hash(ctx, label);
    // Without a count the stops are unusable, so both missing cases collapse into a null f.stops
    // and a length of 0.
    f.stops = stops && count ? stops : nullptr;
    f.n = f.stops && *count > 0 ? *count : 0;
    f.count = count;
    // A capacity below the count is raised to the count: the existing stops stay editable, but
    // none can be added.
    f.capacity = capacity > f.n ? capacity : f.n;
    f.st = kiv_kit_state_of<kiv_gradient_editor_state>(ctx, f.id ^ kiv_salt_gradient_editor_state);
    if (!f.st->initialised) {
        f.st->selected = 0;
        f.st->initialised = 1;
    }
    // The caller's selection, when supplied, wins over the stored one, and the final index is
    // written back to the same place at the end.
    f.selected = gradient_selection_read(o.selected ? *o.selected : f.st->selected, f.n);
    f.hovered = f.focused = f.pulled = -1;
    f.remove = -1;
    f.res = none;
    const uint32_t bar_id = f.id ^ kiv_salt_gradient_editor_bar, track_id = f.id ^ kiv_salt_gradient_editor_track;
    f.bar = kiv_state_rect(ctx, bar_id);
    f.track = kiv_state_rect(ctx, track_id);
    f.laid_out = kiv_state_rect_valid(ctx, bar_id) && kiv_state_rect_valid(ctx, track_id) && f.bar.w > 0.0f &&
        f.track.w > 0.0f;
    const bool fine = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;

    // The order matters: the drag re-sorts first so that the markers are queried under their new
    // ids, and adding comes last because it must see any removal already requested.
    gradient_drag(f);
    gradient_markers(f, fine);
    gradient_add(f);

    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color border_strong = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    const kiv_color checker = kiv_color_mix(surface, foreground, dark ? 0.16f : 0.10f);
    const kiv_color faint = kiv_color_scale_alpha(foreground, dark ? 0.16f : 0.12f);

    kiv_size_spec width = o.width;
    if (width.mode == KIV_SIZE_FIT) width = kiv_grow;
    const int32_t root = kiv_kit_box_open(ctx, f.id, {.width = width});
    // Pushed after f.id was hashed, so the editor's own id stays outside this scope while the
    // inspector's controls are created inside it.
    kiv_id_push(ctx, label);
    kiv_kit_box_open(ctx, 0, {.pad = {.right = kSidePad, .left = kSidePad}, .width = kiv_grow});
    kiv_gradient_bar_data bar_look{};
    bar_look.surface = surface;
    bar_look.checker = checker;
    bar_look.outline = faint;
    gradient_bar_item(f, o.height > 0.0f ? o.height : kDefaultBarHeight, bar_look);
    kiv_gradient_stops_data track_look{};
    track_look.checker_base = surface;
    track_look.checker_cell = checker;
    track_look.outline = border_strong;
    track_look.outline_hover = kiv_color_mix(border_strong, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.5f);
    track_look.outline_selected = kiv_kit_accent_or_foreground(ctx);
    track_look.fill = surface;
    track_look.faint = faint;
    gradient_track_item(f, track_look);
    kiv_item_parent_pop(ctx); // the bar and track group
    gradient_inspector(f);
    // Runs after the inspector so that its remove button takes effect in the same call. The bar
    // and track drawn this frame still show the stop.
    if (f.stops && f.count) gradient_delete(f);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the editor

    if (o.selected)
        *o.selected = f.selected;
    else
        f.st->selected = f.selected;
    f.res.selected = f.selected;
    kiv_kit_set_last(ctx, f.id, root);
    return f.res;
}
