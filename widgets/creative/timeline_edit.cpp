// The timeline's editing gestures: the press on the ruler, the header column and a track
// row; the per-frame update of the gesture while the button is held; the release; the
// group move of the selected keys with frame snapping; deleting the selection. Each
// step works on the frame record one call of the editor fills, and changes only the
// caller's arrays in place (never reallocated) and the editor's state.
#include "widgets/creative/internal.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kTimelineDragThreshold2 = 9.0f; // squared px a press may move and stay a click
constexpr double kTimelineSameKey = 1e-5;       // seconds: an insertion this close reuses the key
constexpr double kTimelineOnFrame = 0.001;      // frames: a key this close to a frame is on it

// Either modifier makes a header press or a marquee add to the selection instead of replacing it.
constexpr uint32_t kTimelineAdditive = KIV_MOD_SHIFT | KIV_MOD_CTRL;

// An entry of subtree_end is the index just past the track's last descendant. For track 4, an
// entry of 5 means no children and 7 means tracks 5 and 6 lie under it. Without the array no track
// counts as a parent.
bool timeline_has_children(const kiv_timeline_frame* f, int32_t t) {
    return f->subtree_end && f->subtree_end[t] > t + 1;
}

// The result is not limited to the range, so each gesture that writes a time applies its own
// limits afterwards.
float timeline_pointer_time(const kiv_timeline_frame* f, float x) {
    return kiv_timeline_x_to_time(f->geo.time_x, f->view->start, f->pps, x);
}

void timeline_clear_all(kiv_timeline_frame* f) {
    if (kiv_timeline_clear_selection(f->tracks, f->track_count)) f->result->selection_changed = 1;
}

// Writes a key flag or a clip's selection byte, reporting a change of state.
void timeline_set_selected(kiv_timeline_frame* f, uint8_t* flag, bool on) {
    // Compares truth values, not bytes, so a flag stored as 2 that is set again does not count as
    // a change.
    if ((*flag != 0) != on) f->result->selection_changed = 1;
    *flag = on ? 1 : 0;
}

// The current track and key are kept apart from the selection flags: a key can be current on a
// locked track without being selected. A key of -1 means that just the track is current.
void timeline_set_current(kiv_timeline_frame* f, int32_t track, int32_t key) {
    *f->selected_track = track;
    *f->selected_key = key;
}

// A press on the header cell of track t: the toggles, else selecting the track's keys.
void timeline_press_header(kiv_timeline_frame* f, int32_t t) {
    // Collects the byte to flip first, so the bookkeeping for the three toggles is written once. A
    // toggle returns before the selection code, leaving the selection and the current row as they
    // were.
    kiv_timeline_track& track = f->tracks[t];
    bool parent = timeline_has_children(f, t);
    uint8_t* toggle = nullptr;
    switch (kiv_timeline_header_hit(f->geo, track, parent, f->pointer_x)) {
    case KIV_TIMELINE_HEADER_CHEVRON: toggle = &track.collapsed; break;
    case KIV_TIMELINE_HEADER_LOCK: toggle = &track.locked; break;
    case KIV_TIMELINE_HEADER_HIDE: toggle = &track.hidden; break;
    default:
        // A double click elsewhere on a parent's header also folds it. Compact mode is excluded,
        // though there the hit test already reports a parent's whole cell as the chevron.
        if (parent && f->double_click && f->geo.header_mode != KIV_TIMELINE_HEADER_COMPACT) toggle = &track.collapsed;
        break;
    }
    if (toggle) {
        *toggle ^= 1;
        f->result->changed = 1;
        f->result->toggled_track = t;
        // Folding changes which tracks are on show, so the row list in this frame no longer
        // matches; hiding and locking leave the rows alone.
        if (toggle == &track.collapsed) f->rows_changed = 1;
        return;
    }
    if (!(f->state->mods & kTimelineAdditive)) timeline_clear_all(f);
    // A locked track still becomes current below, but its keys are not selected. The flag array is
    // optional and is tested before use.
    if (!kiv_timeline_flag(track.locked) && track.selected)
        for (int32_t i = 0, n = kiv_timeline_key_count(track); i < n; i++) timeline_set_selected(f, &track.selected[i], true);
    timeline_set_current(f, t, -1);
}

// A press on the ruler's time area: a loop handle within reach (the loop-in one on a
// tie), else scrubbing.
void timeline_press_ruler(kiv_timeline_frame* f) {
    kiv_timeline_state* s = f->state;
    // Scrubbing is the fallback; a handle within reach replaces it below.
    s->mode = KIV_TIMELINE_SCRUB;
    if (f->loop_in && f->loop_out) {
        float in_d = fabsf(f->pointer_x - kiv_timeline_time_to_x(f->geo.time_x, f->view->start, f->pps, *f->loop_in));
        float out_d = fabsf(f->pointer_x - kiv_timeline_time_to_x(f->geo.time_x, f->view->start, f->pps, *f->loop_out));
        // The loop-in handle needs to be in reach and no further than the other. If loop-in is 4
        // px away and loop-out 2 px, the second test takes loop-out.
        if (in_d <= kiv_timeline_handle_reach && in_d <= out_d)
            s->mode = KIV_TIMELINE_LOOP_IN;
        else if (out_d <= kiv_timeline_handle_reach)
            s->mode = KIV_TIMELINE_LOOP_OUT;
    }
    f->cursor = KIV_CURSOR_SIZE_WE;
}

// A double click on an empty spot of track t at time `time`: an existing key that
// close is selected instead; else a key on the curve's value, while there is room.
void timeline_insert_key(kiv_timeline_frame* f, int32_t t, float time) {
    kiv_timeline_track& track = f->tracks[t];
    float at = f->free_drag ? time : kiv_timeline_snap(time, f->range.fps);
    // Clamped after snapping, because the nearest frame can lie just past the end of a range that
    // does not end on a frame.
    at = kiv_clampf(at, f->range.start, f->range.end);
    if (!track.keys || track.key_capacity <= 0 || !isfinite(at)) return;
    int32_t n = kiv_timeline_key_count(track);
    // This index is the first key at or after the new time, which makes it the insertion point. A
    // key that is nearly equal can lie on either side of it, so both neighbours are checked.
    int32_t lo = kiv_timeline_first_key_at(track.keys, n, at);
    int32_t same = -1;
    if (lo < n && fabs((double)track.keys[lo].x - at) <= kTimelineSameKey)
        same = lo;
    else if (lo > 0 && fabs((double)track.keys[lo - 1].x - at) <= kTimelineSameKey)
        same = lo - 1;
    if (same >= 0) {
        timeline_clear_all(f);
        if (track.selected) timeline_set_selected(f, &track.selected[same], true);
        timeline_set_current(f, t, same);
        return;
    }
    // The caller's array cannot grow, so a full track ignores the double click and keeps its
    // selection.
    if (n >= track.key_capacity) return;
    kiv_curve_key key{};
    key.x = at;
    // Evaluated before the arrays are shifted, so the new key takes the value the curve had at
    // that time.
    key.y = kiv_curve_eval(track.keys, n, at);
    // The new key splits the segment that starts at the key before it, so it takes over linear or
    // step from that key; other modes, or no earlier key, give smooth.
    uint8_t before = lo > 0 ? track.keys[lo - 1].mode : (uint8_t)KIV_CURVE_SMOOTH;
    key.mode = before == KIV_CURVE_LINEAR || before == KIV_CURVE_STEP ? before : (uint8_t)KIV_CURVE_SMOOTH;
    // The ranges overlap, which is why memmove is needed. With 5 keys and lo = 2, entries 2 to 4
    // move to 3 to 5. The flags move by the same amount, so their array needs room for the extra
    // entry too.
    memmove(&track.keys[lo + 1], &track.keys[lo], (size_t)(n - lo) * sizeof(kiv_curve_key));
    track.keys[lo] = key;
    if (track.selected) {
        memmove(&track.selected[lo + 1], &track.selected[lo], (size_t)(n - lo));
        track.selected[lo] = 0;
    }
    // The count goes up before the selection is cleared, so the flag that was moved past the old
    // end is within the counted keys.
    track.key_count = n + 1;
    timeline_clear_all(f);
    if (track.selected) timeline_set_selected(f, &track.selected[lo], true);
    timeline_set_current(f, t, lo);
    f->result->inserted_track = t;
    f->result->inserted_key = lo;
    f->result->changed = 1;
}

// Ctrl flips, Shift adds, a plain press selects alone, or, on an item already selected,
// defers that to a release without a drag. False when a Ctrl press deselected it.
bool timeline_press_select(kiv_timeline_frame* f, uint8_t* flag) {
    uint32_t mods = f->state->mods;
    // Tested before Shift, so holding both flips the item.
    if (mods & KIV_MOD_CTRL) {
        bool was = *flag != 0;
        timeline_set_selected(f, flag, !was);
        return !was;
    }
    if (mods & KIV_MOD_SHIFT) {
        timeline_set_selected(f, flag, true);
    } else if (*flag) {
        // The selection is left alone for now, because clearing it here would make it impossible
        // to drag a group by one of its selected items.
        f->state->deferred_select = 1;
    } else {
        timeline_clear_all(f);
        timeline_set_selected(f, flag, true);
    }
    return true;
}

void timeline_scrub(kiv_timeline_frame* f, float l, bool snap) {
    // Limited to both the range and the view: with a range of 0 to 10 and a view of 2 to 4, a
    // pointer at 4.7 gives 4.
    float lo = fmaxf(f->range.start, f->view->start), hi = fminf(f->range.end, f->view->end);
    float t = l < lo ? lo : fminf(l, hi);
    // Snapping can carry the time past the range, hence the second clamp. That one does not
    // include the view, so a snapped playhead may land slightly beyond the view's edge.
    if (snap) t = kiv_clampf(kiv_timeline_snap(t, f->range.fps), f->range.start, f->range.end);
    *f->time = t;
    f->result->scrubbed = 1;
    f->cursor = KIV_CURSOR_SIZE_WE;
}

// The loop handles stay a frame apart and inside the range.
void timeline_drag_loop(kiv_timeline_frame* f, float l, bool snap) {
    f->cursor = KIV_CURSOR_SIZE_WE;
    if (!f->loop_in || !f->loop_out) return;
    const kiv_timeline_range& r = f->range;
    float v = snap ? kiv_timeline_snap(l, r.fps) : l;
    float* target;
    if (f->state->mode == KIV_TIMELINE_LOOP_IN) {
        // With loop-out at 2.0 and a frame of 0.04, a pointer at 2.5 gives 1.96. The inner maximum
        // keeps the limit from falling before the range when loop-out is less than a frame from
        // its start.
        v = v < r.start ? r.start : fminf(v, fmaxf(r.start, *f->loop_out - r.frame));
        target = f->loop_in;
    } else {
        float lo = fminf(r.end, *f->loop_in + r.frame);
        v = v < lo ? lo : fminf(r.end, v);
        target = f->loop_out;
    }
    // Holding the handle still must not report an edit on each frame.
    if (*target != v) {
        *target = v;
        f->result->changed = 1;
    }
}

// Moves or resizes the pressed clip by m seconds since the press, between its
// neighbours and inside the range, at least a frame long.
void timeline_drag_clip(kiv_timeline_frame* f, double m, bool snap) {
    kiv_timeline_state* s = f->state;
    int32_t t = s->target_track, c = s->target_index;
    // Track and clip are checked again on each update, since the arrays belong to the caller and
    // may have shrunk during the drag.
    if (t < 0 || t >= f->track_count) return;
    kiv_timeline_track& track = f->tracks[t];
    int32_t n = kiv_timeline_clip_count(track);
    if (kiv_timeline_flag(track.locked) || c < 0 || c >= n) return;
    kiv_timeline_clip& clip = track.clips[c];
    const kiv_timeline_range& r = f->range;
    // The neighbours' edges bound the clip, so clips may touch but not overlap. This relies on the
    // clips being stored in time order.
    float lo = c > 0 ? fmaxf(r.start, track.clips[c - 1].end) : r.start;
    float hi = c + 1 < n ? fminf(r.end, track.clips[c + 1].start) : r.end;
    float s0 = s->clip_start, e0 = s->clip_end;
    // Starts from the times saved at the press, not from the clip's present ones, so errors do not
    // add up and moving the pointer back restores the clip. The snapped edge is the right one when
    // that is dragged, else the start.
    double moved = (s->mode == KIV_TIMELINE_CLIP_RIGHT ? e0 : s0) + m;
    float to = snap ? kiv_timeline_snap(moved, r.fps) : (float)moved;
    float start = clip.start, end = clip.end, offset = clip.offset;
    if (s->mode == KIV_TIMELINE_MOVE_CLIP) {
        float length = e0 - s0;
        // Limiting the start keeps the length intact. With a gap of 1 to 5 and a length of 2, a
        // start of 4.2 becomes 3 and the clip ends at 5.
        start = to < lo ? lo : fminf(to, fmaxf(lo, hi - length));
        end = start + length;
        f->cursor = KIV_CURSOR_SIZE_ALL;
    } else if (s->mode == KIV_TIMELINE_CLIP_LEFT) {
        start = to < lo ? lo : fminf(to, fmaxf(lo, e0 - r.frame));
        // The offset moves with the left edge, so the content stays put in time while its
        // beginning is trimmed. Going from a start of 2 with offset 0.5 to a start of 3 gives
        // offset 1.5.
        offset = s->clip_offset + (start - s0);
        f->cursor = KIV_CURSOR_SIZE_WE;
    } else {
        // The shortest allowed end is one frame after the start, but still no further than the
        // next clip.
        float b = fminf(hi, s0 + r.frame);
        end = to < b ? b : fminf(hi, to);
        f->cursor = KIV_CURSOR_SIZE_WE;
    }
    if (start == clip.start && end == clip.end && offset == clip.offset) return;
    clip.start = start;
    clip.end = end;
    clip.offset = offset;
    f->result->changed = 1;
    f->result->clip_track = t;
    f->result->clip_index = c;
}

// Moves the selected keys so that the pressed key lands m seconds from where it was
// at the press.
void timeline_drag_keys(kiv_timeline_frame* f, double m, bool snap) {
    kiv_timeline_state* s = f->state;
    int32_t t = s->target_track;
    f->cursor = KIV_CURSOR_SIZE_ALL;
    if (t < 0 || t >= f->track_count) return;
    kiv_timeline_track& track = f->tracks[t];
    if (s->target_index < 0 || s->target_index >= kiv_timeline_key_count(track)) return;
    double wanted = s->key_time + m;
    float at = snap ? kiv_timeline_snap(wanted, f->range.fps) : (float)wanted;
    // The shift is measured from the key's present time, since earlier frames have already moved
    // it. With a press at 1.0, m = 0.5 and the key now at 1.3, the shift is 0.2.
    float delta = at - track.keys[s->target_index].x;
    // The pressed key's index goes in by address, because sorting may move the key past a
    // neighbour; without the update the next frame would drag another key.
    if (kiv_timeline_move_selected_keys(f->tracks, f->track_count, delta, snap, f->range.fps, f->range.start,
                                        f->range.end, t, &s->target_index, at, *f->selected_track,
                                        f->selected_key)) {
        f->result->changed = 1;
        f->result->keys_moved = 1;
    }
}

// A dragged marquee selects the keys inside it on unlocked rows; with Shift or Ctrl at
// the press it only adds.
void timeline_marquee_select(kiv_timeline_frame* f, bool additive) {
    // Runs once, at the release. Just the tracks in the row list are visited, so keys on tracks
    // folded away are not selected.
    const kiv_timeline_state* s = f->state;
    float y0 = fminf(s->press_y, f->pointer_y), y1 = fmaxf(s->press_y, f->pointer_y);
    float x0 = fminf(s->press_x, f->pointer_x), x1 = fmaxf(s->press_x, f->pointer_x);
    if (!additive) timeline_clear_all(f);
    int32_t r0 = kiv_timeline_row_at(f->geo, f->view->scroll, y0);
    int32_t r1 = kiv_timeline_row_at(f->geo, f->view->scroll, y1);
    // A corner above the first row or below the last one is pulled back to a real row, so the loop
    // covers the rows between. With no rows r1 becomes -1 and the loop does not run.
    if (r0 < 0) r0 = 0;
    if (r1 > f->row_count - 1) r1 = f->row_count - 1;
    float t0 = timeline_pointer_time(f, x0), t1 = timeline_pointer_time(f, x1);
    for (int32_t r = r0; r <= r1; r++) {
        int32_t t = f->rows[r];
        if (t < 0 || t >= f->track_count) continue;
        kiv_timeline_track& track = f->tracks[t];
        if (kiv_timeline_flag(track.locked) || !track.selected) continue;
        int32_t n = kiv_timeline_key_count(track);
        // Relies on the keys being sorted by time: it starts at the first key inside and stops
        // after the last, without looking at the others.
        for (int32_t i = kiv_timeline_first_key_at(track.keys, n, t0); i < n && track.keys[i].x <= t1; i++)
            timeline_set_selected(f, &track.selected[i], true);
    }
}

// An index into keys after key `from` came down to `to` and keys to .. from-1 moved up.
void timeline_follow(int32_t* index, int32_t from, int32_t to) {
    // With a key moving from 5 to 2, index 5 becomes 2, index 3 becomes 4, and index 6 or 1 stays.
    // An index of -1 also stays, as it is below any `to`.
    if (*index == from)
        *index = to;
    else if (*index >= to && *index < from)
        (*index)++;
}

// Stable insertion sort of a track's keys by time, their flags travelling with them;
// *a and *b (indices, -1 for none) follow their keys.
void timeline_sort_keys(kiv_curve_key* keys, uint8_t* flags, int32_t n, int32_t* a, int32_t* b) {
    for (int32_t i = 1; i < n; i++) {
        // A key already in order costs one comparison. Equal times are not swapped, which keeps
        // the sort stable, and a time that is not a number compares false and is left in place.
        if (!(keys[i].x < keys[i - 1].x)) continue;
        kiv_curve_key key = keys[i];
        uint8_t flag = flags[i];
        int32_t j = i;
        for (; j > 0 && key.x < keys[j - 1].x; j--) {
            keys[j] = keys[j - 1];
            flags[j] = flags[j - 1];
        }
        keys[j] = key;
        flags[j] = flag;
        // Must run after each single move, since the next one is expressed in the new order.
        timeline_follow(a, i, j);
        timeline_follow(b, i, j);
    }
}

bool timeline_on_frame(float x, float fps) {
    // At 24 frames a second, 0.5 s is frame 12 and passes; 0.51 s is 12.24 frames and does not.
    // The product is taken in double to keep rounding well below the tolerance.
    double frames = (double)x * fps;
    return fabs(frames - round(frames)) < kTimelineOnFrame;
}

// The flag array must exist, because the move and the sort both index it alongside the keys.
bool timeline_movable(const kiv_timeline_track& t) {
    return !kiv_timeline_flag(t.locked) && t.selected && kiv_timeline_key_count(t) > 0;
}

} // namespace

kiv_timeline_header_part kiv_timeline_header_hit(const kiv_timeline_geometry& geo, const kiv_timeline_track& track,
                                                 bool parent, float x) {
    if (geo.header_mode == KIV_TIMELINE_HEADER_COMPACT)
        return parent ? KIV_TIMELINE_HEADER_CHEVRON : KIV_TIMELINE_HEADER_NONE;
    // Uses the same indent per depth as the drawing, so the reacting area follows the chevron of a
    // nested track.
    float chevron = geo.x + (float)kiv_timeline_depth(track) * kiv_timeline_indent;
    // The chevron is tested before the lock and hide cells, so it wins if a deep indent pushes it
    // into them.
    if (parent && x >= chevron + kiv_timeline_chevron_start && x < chevron + kiv_timeline_chevron_end)
        return KIV_TIMELINE_HEADER_CHEVRON;
    if (geo.header_mode != KIV_TIMELINE_HEADER_FULL) return KIV_TIMELINE_HEADER_NONE;
    float lock = geo.x + geo.header_width - kiv_timeline_lock_cell;
    if (x >= lock) return KIV_TIMELINE_HEADER_LOCK;
    if (x >= lock - kiv_timeline_hide_cell) return KIV_TIMELINE_HEADER_HIDE;
    return KIV_TIMELINE_HEADER_NONE;
}

// Mixing a salt into the id keeps this state apart from other state stored for the same widget.
kiv_timeline_state* kiv_timeline_state_get(kiv_ctx* ctx, uint32_t widget_id) {
    auto* s = kiv_kit_state_of<kiv_timeline_state>(ctx, widget_id ^ kiv_salt_timeline_state);
    // Runs once for a new state: the two indices must begin at -1, as zero would name the first
    // track and key.
    if (!s->initialised) {
        s->own_selected_track = -1;
        s->own_selected_key = -1;
        s->initialised = 1;
    }
    return s;
}

// The indices are set to -1 for the same reason: a zeroed result would claim that something
// happened to track 0.
kiv_timeline_edit_result kiv_timeline_result_init() {
    kiv_timeline_edit_result r{};
    r.inserted_track = r.inserted_key = -1;
    r.clip_track = r.clip_index = -1;
    r.toggled_track = -1;
    r.selected_track = r.selected_key = -1;
    r.hover_track = r.hover_key = -1;
    return r;
}

void kiv_timeline_press(kiv_timeline_frame* f) {
    kiv_timeline_state* s = f->state;
    // The modifiers are kept from the press, so letting go of Shift or Ctrl before the button does
    // not change what the release does.
    s->mods = f->mods;
    s->press_x = s->pan_x = f->pointer_x;
    s->press_y = s->pan_y = f->pointer_y;
    s->dragged = 0;
    s->deferred_select = 0;
    // A neutral mode that the branches below may replace. A header press keeps it, so dragging on
    // from there does nothing.
    s->mode = KIV_TIMELINE_PRESSED;
    s->pressed_row = kiv_timeline_row_at(f->geo, f->view->scroll, f->pointer_y);
    bool in_time = f->pointer_x >= f->geo.body_x;
    if (f->pointer_y < f->geo.body_top) {
        if (in_time) timeline_press_ruler(f);
        return;
    }
    int32_t r = s->pressed_row;
    // Gives -1 for a press outside the listed rows; in the time area that starts a marquee, so one
    // can be begun below the last track.
    int32_t t = r >= 0 && r < f->row_count ? f->rows[r] : -1;
    if (t < 0 || t >= f->track_count) {
        if (in_time) s->mode = KIV_TIMELINE_MARQUEE;
    } else if (in_time) {
        kiv_timeline_press_row(f, t);
    } else {
        timeline_press_header(f, t);
    }
}

void kiv_timeline_press_row(kiv_timeline_frame* f, int32_t t) {
    if (t < 0 || t >= f->track_count) return;
    kiv_timeline_state* s = f->state;
    kiv_timeline_track& track = f->tracks[t];
    bool locked = kiv_timeline_flag(track.locked);
    float time = timeline_pointer_time(f, f->pointer_x);
    // The reach is given in pixels and divided by the scale, so keys are as easy to hit at any
    // zoom: 5 px at 100 px a second is 0.05 s. Keys are tried before clips, so a key over a clip
    // takes the press.
    int32_t k = kiv_timeline_hit_key(&track, time, (float)(kiv_timeline_key_reach / f->pps));
    if (k >= 0) {
        timeline_set_current(f, t, k);
        s->target_track = t;
        s->target_index = k;
        s->key_time = track.keys[k].x;
        // A key on a locked track becomes current so that it can be inspected, but it is neither
        // selected nor dragged.
        if (!track.selected || locked) return;
        // A Ctrl press that deselects the key also drops it as the current key and starts no drag.
        if (!timeline_press_select(f, &track.selected[k])) {
            *f->selected_key = -1;
            return;
        }
        s->mode = KIV_TIMELINE_DRAG_KEYS;
        return;
    }
    int32_t zone = 0;
    int32_t c = kiv_timeline_hit_clip(&track, f->geo.time_x, f->view->start, f->pps, f->pointer_x, &zone);
    // Insertion needs an empty spot, so a double click on a clip is handled as a press on that
    // clip.
    if (c < 0 && f->double_click && !locked) {
        timeline_insert_key(f, t, time);
        return;
    }
    if (c < 0 || locked) {
        s->mode = KIV_TIMELINE_MARQUEE;
        return;
    }
    kiv_timeline_clip& clip = track.clips[c];
    s->target_track = t;
    s->target_index = c;
    // These values stay fixed during the gesture; timeline_drag_clip works out each position from
    // them.
    s->clip_start = clip.start;
    s->clip_end = clip.end;
    s->clip_offset = clip.offset;
    timeline_set_current(f, t, -1);
    if (!timeline_press_select(f, &clip.selected)) return;
    s->mode = zone == 1 ? KIV_TIMELINE_CLIP_LEFT : (zone == 2 ? KIV_TIMELINE_CLIP_RIGHT : KIV_TIMELINE_MOVE_CLIP);
}

void kiv_timeline_drag_update(kiv_timeline_frame* f) {
    kiv_timeline_state* s = f->state;
    if (s->mode == KIV_TIMELINE_IDLE || s->mode == KIV_TIMELINE_PAN) return;
    float dx = f->pointer_x - s->press_x, dy = f->pointer_y - s->press_y;
    // Once set this stays set, so returning to the press point does not turn a drag back into a
    // click. An offset of 2 and 2 gives 8, still a click; 3 and 1 gives 10, a drag.
    if (dx * dx + dy * dy > kTimelineDragThreshold2) s->dragged = 1;
    // Shift is read live here, unlike the modifiers saved at the press, so snapping can be
    // switched off in the middle of a drag.
    bool snap = !f->free_drag && !(f->mods & KIV_MOD_SHIFT);
    double moved = ((double)f->pointer_x - s->press_x) / f->pps; // seconds since the press
    switch (s->mode) {
    // Scrubbing and the loop handles ignore the threshold and follow the pointer at once; clips
    // and keys wait for it, so a click does not nudge them.
    case KIV_TIMELINE_SCRUB: timeline_scrub(f, timeline_pointer_time(f, f->pointer_x), snap); break;
    case KIV_TIMELINE_LOOP_IN:
    case KIV_TIMELINE_LOOP_OUT: timeline_drag_loop(f, timeline_pointer_time(f, f->pointer_x), snap); break;
    case KIV_TIMELINE_MOVE_CLIP:
    case KIV_TIMELINE_CLIP_LEFT:
    case KIV_TIMELINE_CLIP_RIGHT:
        if (s->dragged) timeline_drag_clip(f, moved, snap);
        break;
    case KIV_TIMELINE_DRAG_KEYS:
        if (s->dragged) timeline_drag_keys(f, moved, snap);
        break;
    default: break; // a marquee is only drawn; a bare press waits for its release
    }
}

void kiv_timeline_release(kiv_timeline_frame* f) {
    kiv_timeline_state* s = f->state;
    if (s->mode == KIV_TIMELINE_IDLE || s->mode == KIV_TIMELINE_PAN) return;
    bool additive = (s->mods & kTimelineAdditive) != 0;
    // A press on an item that was already selected left the others selected. If no drag followed,
    // the release now reduces the selection to that item.
    bool deferred = !s->dragged && s->deferred_select && !additive;
    int32_t t = s->target_track, i = s->target_index;
    // The target is checked again because the caller may have changed its arrays since the press.
    kiv_timeline_track* track = t >= 0 && t < f->track_count ? &f->tracks[t] : nullptr;
    switch (s->mode) {
    case KIV_TIMELINE_DRAG_KEYS:
        if (deferred && track && track->selected && i >= 0 && i < kiv_timeline_key_count(*track)) {
            timeline_clear_all(f);
            timeline_set_selected(f, &track->selected[i], true);
        }
        break;
    case KIV_TIMELINE_MOVE_CLIP:
    case KIV_TIMELINE_CLIP_LEFT:
    case KIV_TIMELINE_CLIP_RIGHT:
        if (deferred && track && i >= 0 && i < kiv_timeline_clip_count(*track)) {
            timeline_clear_all(f);
            timeline_set_selected(f, &track->clips[i].selected, true);
        }
        break;
    case KIV_TIMELINE_MARQUEE:
        if (s->dragged) {
            timeline_marquee_select(f, additive);
        } else if (!additive) {
            // A click on empty body: nothing selected, and the row clicked is current.
            timeline_clear_all(f);
            *f->selected_key = -1;
            if (s->pressed_row >= 0 && s->pressed_row < f->row_count) *f->selected_track = f->rows[s->pressed_row];
        }
        break;
    default: break;
    }
    // Reset last, since the switch above still needs the mode.
    s->mode = KIV_TIMELINE_IDLE;
}

// Compacts keys and clips in place on each unlocked track and keeps *current_key pointing at the
// same key.
void kiv_timeline_delete_selection(kiv_timeline_track* tracks, int32_t count, int32_t current_track,
                                   int32_t* current_key, kiv_timeline_edit_result* result) {
    if (!tracks) return;
    int32_t removed_keys = 0, removed_clips = 0;
    for (int32_t t = 0; t < count; t++) {
        kiv_timeline_track& track = tracks[t];
        if (kiv_timeline_flag(track.locked)) continue;
        int32_t n = kiv_timeline_key_count(track);
        if (track.selected && n > 0) {
            int32_t kept = 0;
            int32_t* follow = t == current_track && current_key && *current_key >= 0 && *current_key < n ? current_key : nullptr;
            int32_t followed = -1;
            for (int32_t i = 0; i < n; i++) {
                if (track.selected[i]) continue;
                // With keys 1 and 3 of five removed and key 4 current, two keys were kept before
                // it, so it becomes index 2. If the current key itself is removed, the result is
                // -1.
                if (follow && *follow == i) followed = kept;
                // The write position is never ahead of the read position, so no key is overwritten
                // before it has been read.
                track.keys[kept++] = track.keys[i];
            }
            // The flags need no compacting: the keys that remain were all unselected, so clearing
            // the old length is enough.
            memset(track.selected, 0, (size_t)n);
            if (follow) *follow = followed;
            track.key_count = kept;
            removed_keys += n - kept;
        }
        int32_t clips = kiv_timeline_clip_count(track);
        int32_t kept = 0;
        // A clip carries its own selected byte, so flag and clip move together.
        for (int32_t c = 0; c < clips; c++)
            if (!track.clips[c].selected) track.clips[kept++] = track.clips[c];
        if (track.clips) track.clip_count = kept;
        removed_clips += clips - kept;
    }
    // The result is optional; the deletion itself is already done here.
    if (!result) return;
    result->deleted_keys = removed_keys;
    result->deleted_clips = removed_clips;
    if (removed_keys + removed_clips > 0) {
        result->changed = 1;
        result->selection_changed = 1;
    }
}

// Works in three steps: find the extent of the selected keys over the unlocked tracks, limit the
// shift so that the whole group fits the range, then move and sort each track. Returns 1 if a key
// changed its time.
extern "C" int kiv_timeline_move_selected_keys(kiv_timeline_track* tracks, int32_t count, float delta, int snap,
                                               float fps, float range_start, float range_end, int32_t anchor_track,
                                               int32_t* anchor_key, float anchor_time, int32_t current_track,
                                               int32_t* current_key) {
    if (!tracks || count <= 0 || !isfinite(delta)) return 0;
    snap = snap && fps > 0.0f && isfinite(fps); // no frames to snap to otherwise
    // The group's extent; keys at times that are not finite stay where they are.
    float first = INFINITY, last = -INFINITY;
    for (int32_t t = 0; t < count; t++) {
        const kiv_timeline_track& track = tracks[t];
        if (!timeline_movable(track)) continue;
        for (int32_t i = 0, n = track.key_count; i < n; i++)
            if (track.selected[i] && isfinite(track.keys[i].x)) {
                first = fminf(first, track.keys[i].x);
                last = fmaxf(last, track.keys[i].x);
            }
    }
    // The starting infinities remain when no movable key was found, so this catches an empty
    // selection.
    if (first > last) return 0;
    // One limited shift for the whole group keeps its spacing. With keys at 1 and 4 in a range of
    // 0 to 5, a shift of 3 becomes 1 and a shift of -2 becomes -1.
    float d = delta;
    if (d < range_start - first)
        d = range_start - first;
    else
        d = fminf(range_end - last, d);
    // The pressed key takes the given time directly, which avoids the rounding of x + d. If the
    // shift was limited, that time is out of reach and the key moves like the others.
    bool exact = d == delta && anchor_key && isfinite(anchor_time);
    if (d == 0.0f) return 0;
    int any = 0;
    for (int32_t t = 0; t < count; t++) {
        kiv_timeline_track& track = tracks[t];
        if (!timeline_movable(track)) continue;
        int32_t n = track.key_count;
        int32_t anchor = t == anchor_track && anchor_key && *anchor_key >= 0 && *anchor_key < n ? *anchor_key : -1;
        bool moved = false;
        for (int32_t i = 0; i < n; i++) {
            float x = track.keys[i].x;
            if (!track.selected[i] || !isfinite(x)) continue;
            float to = x + d;
            if (exact && i == anchor)
                to = anchor_time;
            else if (snap && timeline_on_frame(x, fps))
                to = kiv_timeline_snap(to, fps);
            // Snapping or rounding may step just over the limit that the group shift respected.
            to = kiv_clampf(to, range_start, range_end);
            if (to != x) {
                track.keys[i].x = to;
                moved = true;
            }
        }
        if (!moved) continue;
        any = 1;
        int32_t current = t == current_track && current_key && *current_key >= 0 && *current_key < n ? *current_key : -1;
        // Sorted after the track's keys have all moved, since sorting in between would change the
        // indices the loop is walking. Moved keys can pass unselected ones, so both indices are
        // followed.
        timeline_sort_keys(track.keys, track.selected, n, &anchor, &current);
        // Written back only on the track that holds the key; on the others the local index is -1
        // and the caller's value stays.
        if (anchor >= 0) *anchor_key = anchor;
        if (current >= 0) *current_key = current;
    }
    return any;
}
