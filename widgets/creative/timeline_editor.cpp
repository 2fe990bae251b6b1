// The timeline editor's frame: one call validates what the caller handed over,
// flattens the track tree, navigates (wheel, middle-button pan, zoom keys, the fit
// animation, following the playhead), runs the gestures and the keyboard, finds what
// the pointer is over, and fills the record its draw callback reads with the rows,
// clips and keys of the visible window only.
#include "widgets/creative/internal.h"
#include "widgets/overlays/kiv_overlays.h" // kiv_tooltip_id

#include <math.h>
#include <string.h>

namespace {

// Runs one timeline widget per call, editing view, time and selection in place through pointers
// that lead to the caller's variables or to a state record kept under the widget's id. The public
// function gathers these in an editor_call and passes it from step to step. Order matters: rows
// are flattened before anything maps a pointer to a row, input runs before the hover search, and
// the draw record and tooltip read what that search found. Layout and hit tests use the rectangle
// of the last frame, so navigation, gestures and keys wait until one exists. Change flags for time
// and view come from comparing with copies taken on entry.
constexpr float kEditorFirstWidth = 800.0f;  // logical px, the geometry before the first layout
constexpr float kEditorFirstHeight = 300.0f;
// One notch takes a 10 s span to about 8.93 s, and one notch back restores it, because the factor
// is a power of the wheel amount. Only the span limits break that symmetry.
constexpr double kEditorWheelZoom = 1.12;    // span divided by this per notch
constexpr double kEditorWheelPx = 40.0;      // px a notch pans or scrolls
// The reciprocal of the "-" factor (0.8 * 1.25 = 1), so one press of each returns to the same span
// unless a limit was hit.
constexpr double kEditorKeyZoomIn = 0.8;     // span factor of "="
constexpr double kEditorKeyZoomOut = 1.25;   // of "-"
constexpr float kEditorFitPeriod = 0.32f;    // seconds, the fit spring
constexpr double kEditorFollowAhead = 0.1;   // of the span: the playhead after paging forward
constexpr double kEditorFollowBehind = 0.9;  // after paging backward
constexpr double kEditorNearFrame = 0.001;   // frames: a time this close to a frame is on it
constexpr double kEditorKeyGap = 0.01;       // frames: Up and Down pass keys this close
constexpr int32_t kEditorBigStep = 10;       // frames a Shift+arrow steps
constexpr float kEditorScrollSlack = 0.5f;   // px the rows must overflow the body to scroll it
constexpr double kEditorWindowPx = 8.0;      // px beyond the view that still get drawn
constexpr int32_t kEditorColumnPad = 20;     // summary columns before the view start
// Includes the 20 columns of padding, which leaves 24 past the end of the axis. That is more than
// the 8 px margin of the draw window needs.
constexpr int32_t kEditorColumnExtra = 44;   // summary columns beyond the time axis width
constexpr int32_t kEditorFirstKeys = 256;    // draw-record arrays, doubled when full
constexpr int32_t kEditorFirstClips = 32;
constexpr int32_t kEditorMaxDepth = 64;      // indent levels drawn

// What the pointer is over, and what that shows in the tooltip overlay ids.
enum editor_target : int32_t {
    EDITOR_NONE = 0,
    EDITOR_KEY = 1,
    EDITOR_CLIP = 2,
    EDITOR_NAME = 3,    // a compact header's name
    EDITOR_CHEVRON = 4,
    EDITOR_HIDE = 5,
    EDITOR_LOCK = 6,
    EDITOR_HANDLE = 7,  // a loop handle
};

struct editor_hover {
    int32_t target = EDITOR_NONE;
    // Filled for keys and clips; the chevron, hide and lock cells set only track, and a name sets
    // neither. Readers that need the track in those cases go through row.
    int32_t track = -1, index = -1; // the key or clip
    int32_t zone = 0;               // of a clip: 0 body, 1 left edge, 2 right edge
    int32_t row = -1;               // the visible row under the pointer
    int32_t handle = 0;             // 1 loop in, 2 loop out
    int32_t header_row = -1;        // the row whose header the pointer is over
    int32_t cursor = -1;
};

// What the steps of one call share beyond the gesture frame.
struct editor_call {
    kiv_ctx* ctx;
    uint32_t id;
    kiv_timeline_frame f;
    // Indexed by track, not by row, as colors is. The entry of track t is one past its last
    // descendant, so a value above t + 1 is the test for a parent.
    int32_t* subtree_end;
    uint8_t* colors;
    kiv_rect rect;
    // While false, layout uses the 800 by 300 default and no input, hover or tooltip is handled,
    // since nothing on the screen matches that geometry yet.
    bool known;       // the rectangle of the last frame exists
    // Set by zooming, panning and scrolling, and read by editor_follow_and_fit, which then drops a
    // running fit animation.
    bool user_view;   // the user changed the view this frame
    editor_hover hover;
};

// The scale is cached in the frame and depends on both the layout and the view's span. After a
// change to start or end it must be recomputed before positions are mapped again, or hit tests and
// pans would use the old zoom.
void editor_refresh_pps(editor_call& c) { c.f.pps = kiv_timeline_pps(c.f.geo, *c.f.view); }

// The current track and key as they may stand: a key on the current track, or none.
void editor_validate_selection(kiv_timeline_frame& f) {
    // Called on entry for values the caller may have left stale, and again after input, because a
    // deletion can shorten the key list under the current index.
    int32_t& t = *f.selected_track;
    int32_t& k = *f.selected_key;
    if (t < -1 || t >= f.track_count) {
        t = -1;
        k = -1;
    }
    // The test for -1 comes first so that tracks is not indexed with it. An index equal to the key
    // count, as after deleting the last key, also becomes -1.
    if (t == -1 || k < -1 || k >= kiv_timeline_key_count(f.tracks[t])) k = -1;
}

void editor_flatten(editor_call& c) {
    kiv_timeline_frame& f = c.f;
    // Readers of the frame see the row list as const; the cast lifts that for this write. The
    // arrays have one slot per track, so flattening again after a row change reuses them without a
    // new allocation.
    f.row_count = kiv_timeline_flatten(f.tracks, f.track_count, (int32_t*)f.rows, c.subtree_end, c.colors);
}

// ---- Navigation -------------------------------------------------------------------------------

// Start and end from doubles; a span that rounds away keeps one float step towards
// where the view was.
void editor_set_view(kiv_timeline_view* v, double start, double end) {
    const float old_start = v->start, old_end = v->end;
    float s = (float)start, e = (float)end;
    if (s == e) {
        // Near 10000 s neighbouring floats are about 0.001 s apart, so a span of 0.0001 s can
        // round to start == end, and later divisions by the span would fail. The end steps towards
        // the old end; if it already equals that, nextafterf returns it unchanged and the start
        // moves instead.
        const float next = nextafterf(e, old_end);
        if (next != e)
            e = next;
        else
            s = nextafterf(s, old_start);
    }
    v->start = s;
    v->end = e;
}

// Zooms to the span times `factor`, held between the minimum span and the range, about
// the time `fraction` of the way along the view, which keeps its place on the screen.
void editor_zoom(editor_call& c, double factor, double fraction) {
    kiv_timeline_view* v = c.f.view;
    const double span = (double)v->end - v->start;
    const double length = (double)c.f.range.end - c.f.range.start;
    double next = span * factor;
    next = next < c.f.range.min_span ? (double)c.f.range.min_span : fmin(next, length);
    // With a view of 0 to 10, a factor of 0.8 and a fraction of 0.25, the new span is 8 and the
    // start becomes 0 + 2 * 0.25 = 0.5. The time 2.5 was a quarter of the way along and still is
    // (0.5 + 8 * 0.25). The result may stick out of the range; the clamp in editor_follow_and_fit
    // pulls it back.
    const double start = v->start + (span - next) * fraction;
    editor_set_view(v, start, start + next);
    c.user_view = true;
}

void editor_pan_seconds(editor_call& c, double seconds) {
    kiv_timeline_view* v = c.f.view;
    // Moves both ends by the same amount, so the span stays but for rounding. Nothing here stops
    // at the range; editor_follow_and_fit clamps later in the same call.
    editor_set_view(v, v->start + seconds, v->end + seconds);
    c.user_view = true;
}

void editor_wheel(editor_call& c) {
    kiv_ctx* ctx = c.ctx;
    // The draw record carries this same id as its region_id, so the wheel target and the canvas
    // pointer refer to the region the drawing side knows. The two expressions must stay equal.
    const uint32_t region = c.id ^ kiv_salt_timeline_region;
    const kiv_vec2 wheel = kiv_kit_wheel(ctx);
    if (!kiv_kit_wheel_target(ctx, region) || (wheel.x == 0.0f && wheel.y == 0.0f)) return;
    const kiv_timeline_geometry& g = c.f.geo;
    const kiv_vec2 p = kiv_input_canvas_pointer(ctx, region);
    const double rows_height = (double)c.f.row_count * g.row_height;
    // Decides what a wheel without modifiers does: zoom over the ruler, scroll over the headers,
    // and over the tracks scroll only if there is something to scroll. Ten rows of 24 px make 240
    // px, so in a 300 px body the wheel zooms there.
    bool can_scroll;
    if (p.y < g.body_top)
        can_scroll = false;
    else if (p.x < g.body_x)
        can_scroll = true;
    else
        can_scroll = rows_height - g.body_height > kEditorScrollSlack;
    const uint32_t mods = (uint32_t)kiv_input_mods(ctx);
    const double span = (double)c.f.view->end - c.f.view->start;
    // On an 800 px axis showing 10 s this is 40 / 800 * 10 = 0.5 s, so a notch moves the same
    // distance on the screen at any zoom.
    const double pan_seconds = kEditorWheelPx / g.time_width * span; // one notch
    // A Ctrl wheel with no vertical part falls through, so a sideways swipe with Ctrl held pans
    // instead of zooming by a factor of one.
    if ((mods & KIV_MOD_CTRL) && wheel.y != 0.0f) {
        const double fraction = kiv_clamp01((p.x - g.time_x) / g.time_width);
        editor_zoom(c, 1.0 / pow(kEditorWheelZoom, wheel.y), fraction);
    } else if (mods & KIV_MOD_SHIFT) {
        // Takes the stronger axis because some platforms report a Shift wheel as horizontal and
        // others leave it vertical.
        editor_pan_seconds(c, -(fabsf(wheel.x) >= fabsf(wheel.y) ? wheel.x : wheel.y) * pan_seconds);
    } else if (wheel.x != 0.0f && fabsf(wheel.x) >= fabsf(wheel.y)) {
        editor_pan_seconds(c, -wheel.x * pan_seconds);
    } else if (can_scroll) {
        c.f.view->scroll -= wheel.y * (float)kEditorWheelPx;
        c.user_view = true;
    } else {
        const double fraction = kiv_clamp01((p.x - g.time_x) / g.time_width);
        editor_zoom(c, 1.0 / pow(kEditorWheelZoom, wheel.y), fraction);
    }
    kiv_kit_wheel_consume(ctx, true, true);
    c.user_view = true;
    editor_refresh_pps(c);
}

void editor_middle_pan(editor_call& c) {
    kiv_ctx* ctx = c.ctx;
    kiv_timeline_state* s = c.f.state;
    // Starts only from idle, so a middle press during a left-button drag does not take the gesture
    // over. Once started, the pan goes on even when the pointer leaves the widget, since the hot
    // test guards only the start.
    if (s->mode == KIV_TIMELINE_IDLE && kiv_input_button_pressed(ctx, 2) && kiv_kit_hot(ctx) == c.id) {
        s->mode = KIV_TIMELINE_PAN;
        s->pan_x = c.f.pointer_x;
        s->pan_y = c.f.pointer_y;
    }
    if (s->mode != KIV_TIMELINE_PAN) return;
    // Works on the movement since the previous call, because the stored point advances each time.
    // At 100 px per second, 50 px to the right moves the view back by 0.5 s, so the content stays
    // under the pointer. The wheel step has already refreshed pps by now.
    editor_pan_seconds(c, -((double)c.f.pointer_x - s->pan_x) / c.f.pps);
    c.f.view->scroll -= c.f.pointer_y - s->pan_y;
    s->pan_x = c.f.pointer_x;
    s->pan_y = c.f.pointer_y;
    c.f.cursor = KIV_CURSOR_SIZE_ALL;
    // Tested after the move is applied, so the motion of the frame that releases the button still
    // counts.
    if (!kiv_input_button_down(ctx, 2)) s->mode = KIV_TIMELINE_IDLE;
    editor_refresh_pps(c);
}

void editor_pointer(editor_call& c, const kiv_interaction& in) {
    kiv_ctx* ctx = c.ctx;
    kiv_timeline_frame& f = c.f;
    // The press is handled before the button state is read, so a press on an idle editor reaches
    // either the drag update or the release in the same call, even when the button is up again by
    // then.
    if (f.state->mode == KIV_TIMELINE_IDLE && in.hovered && kiv_input_button_pressed(ctx, 0)) {
        f.double_click = kiv_kit_click_count(ctx) >= 2 ? 1 : 0;
        kiv_timeline_press(&f);
    }
    // One of the two runs in each call that gets here, whatever the mode, so both have to cope
    // with idle and with a middle-button pan in progress.
    if (kiv_input_button_down(ctx, 0))
        kiv_timeline_drag_update(&f);
    else
        kiv_timeline_release(&f);
}

// ---- Keyboard -----------------------------------------------------------------------------------

// The first of count sorted keys whose x lies above t (count when none does).
int32_t editor_first_key_after(const kiv_curve_key* keys, int32_t count, double t) {
    // Throughout the search, keys before lo are at or below t and keys from hi on are above it.
    // For keys at 1, 2, 2, 3 and t = 2 the answer is index 3: equal keys are passed as a group.
    int32_t lo = 0, hi = count;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (keys[mid].x > t)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The latest key time below t, or with `later` the earliest above it, over the keys of
// the tracks in the row list; false when there is none.
bool editor_neighbour_key(const kiv_timeline_frame& f, double t, bool later, float* out) {
    bool found = false;
    for (int32_t r = 0; r < f.row_count; r++) {
        const kiv_timeline_track& track = f.tracks[f.rows[r]];
        const int32_t n = kiv_timeline_key_count(track);
        if (n == 0) continue;
        // Going back, the key before the first one at or above t is the last one strictly below
        // it. The index is -1 or n when the track has no such key, which the next line filters out
        // together with non-finite times.
        const int32_t i = later ? editor_first_key_after(track.keys, n, t) : kiv_timeline_first_key_at(track.keys, n, t) - 1;
        if (i < 0 || i >= n || !isfinite(track.keys[i].x)) continue;
        const float x = track.keys[i].x;
        // The first hit is taken without a comparison, so the caller's initial value in out does
        // not matter. When nothing is found, out is left untouched.
        if (!found || (later ? x < *out : x > *out)) *out = x;
        found = true;
    }
    return found;
}

// One frame step from t: a time on a frame steps from it, one between frames first
// to the frame on the side it moves to.
float editor_step_time(const kiv_timeline_range& r, float t, int32_t frames) {
    const double v = (double)t * r.fps;
    const double on = round(v);
    // At 10 fps, 1.01 s is frame 10.1: right gives floor 10 + 1 = 11, left gives ceil 11 - 1 = 10.
    // The tolerance keeps float noise from trapping the playhead: 0.3f times 10 comes out slightly
    // above 3, and ceil 4 - 1 would land on frame 3 again.
    double n = fabs(v - on) <= kEditorNearFrame ? on : (frames < 0 ? ceil(v) : floor(v));
    n += frames;
    return kiv_clampf((float)(n / r.fps), r.start, r.end);
}

void editor_select_all(editor_call& c) {
    kiv_timeline_frame& f = c.f;
    for (int32_t r = 0; r < f.row_count; r++) {
        kiv_timeline_track& track = f.tracks[f.rows[r]];
        // Locked tracks and tracks without a selection array are passed over, as are tracks not in
        // the row list. The changed flag is raised only if some key was not selected before, so
        // repeating Ctrl+A reports nothing.
        if (kiv_timeline_flag(track.locked) || !track.selected) continue;
        for (int32_t i = 0, n = kiv_timeline_key_count(track); i < n; i++) {
            if (!track.selected[i]) f.result->selection_changed = 1;
            track.selected[i] = 1;
        }
    }
}

void editor_fit_start(editor_call& c) {
    kiv_timeline_state* s = c.f.state;
    // Records both ends and starts the spring at rest; editor_follow_and_fit does the moving, from
    // this call on. user_view is left alone on purpose, because setting it would cancel the fit at
    // once.
    s->fit_from[0] = c.f.view->start;
    s->fit_from[1] = c.f.view->end;
    s->fit_to[0] = c.f.range.start;
    s->fit_to[1] = c.f.range.end;
    s->fit_spring = kiv_spring{0.0f, 0.0f};
    s->fitting = 1;
}

// Zoom keys keep the playhead (held inside the view) where it is on the screen.
void editor_zoom_key(editor_call& c, double factor) {
    const kiv_timeline_view* v = c.f.view;
    const double span = (double)v->end - v->start;
    // With a view of 2 to 6 and the playhead at 9, the pivot is 6 and the fraction 1, so the right
    // edge holds still. Without the limits an unseen playhead would push the view sideways as it
    // zooms.
    const double pivot = fmin(fmax((double)*c.f.time, (double)v->start), (double)v->end);
    editor_zoom(c, factor, (pivot - v->start) / span);
}

void editor_keyboard(editor_call& c, const kiv_interaction& in) {
    kiv_ctx* ctx = c.ctx;
    if (!in.focused || !in.focus_on_top || kiv_kit_text_field_focused(ctx)) return;
    kiv_timeline_frame& f = c.f;
    kiv_timeline_edit_result* res = f.result;
    const uint32_t mods = (uint32_t)kiv_input_mods(ctx);
    const int32_t step = (mods & KIV_MOD_SHIFT) ? kEditorBigStep : 1;
    // Each take gives a count, so several presses in one frame are replayed one by one below. The
    // arrows are taken before Alt is looked at, because both branches use them.
    const int32_t left = kiv_kit_key_take(ctx, KIV_KEY_LEFT), right = kiv_kit_key_take(ctx, KIV_KEY_RIGHT);
    const int32_t up = kiv_kit_key_take(ctx, KIV_KEY_UP), down = kiv_kit_key_take(ctx, KIV_KEY_DOWN);
    if (mods & KIV_MOD_ALT) {
        for (int32_t i = 0; i < left + right; i++) {
            // The first `left` rounds move backward and the rest forward. At 25 fps,
            // Shift+Alt+Right moves the selected keys by 10 / 25 = 0.4 s per press.
            const float delta = (float)(i < left ? -step : step) / f.range.fps;
            if (kiv_timeline_move_selected_keys(f.tracks, f.track_count, delta, 1, f.range.fps, f.range.start,
                                                f.range.end, -1, nullptr, NAN, *f.selected_track, f.selected_key)) {
                res->changed = 1;
                res->keys_moved = 1;
            }
        }
    } else {
        for (int32_t i = 0; i < left; i++) *f.time = editor_step_time(f.range, *f.time, -step);
        for (int32_t i = 0; i < right; i++) *f.time = editor_step_time(f.range, *f.time, step);
    }
    // At 25 fps this is 0.0004 s. Searching from just beyond the playhead stops rounding from
    // finding the key it already stands on, which would leave Up and Down stuck.
    const double gap = kEditorKeyGap / f.range.fps;
    float to = 0.0f;
    // However many presses arrived, the playhead jumps by one key, and Down wins when both were
    // pressed. With no key on that side the time stays as it is.
    if (down > 0 && editor_neighbour_key(f, (double)*f.time + gap, true, &to))
        *f.time = to;
    else if (down == 0 && up > 0 && editor_neighbour_key(f, (double)*f.time - gap, false, &to))
        *f.time = to;
    if (kiv_kit_key_take(ctx, KIV_KEY_HOME) > 0) *f.time = f.range.start;
    if (kiv_kit_key_take(ctx, KIV_KEY_END) > 0) *f.time = f.range.end;
    if (kiv_kit_key_take(ctx, KIV_KEY_SPACE) > 0) res->play_toggled = 1;
    const bool del = kiv_kit_key_take(ctx, KIV_KEY_DELETE) > 0;
    // Both keys have been taken by the time the test is decided, so pressing the two in one frame
    // deletes once and leaves neither behind.
    if ((kiv_kit_key_take(ctx, KIV_KEY_BACKSPACE) > 0) | del)
        kiv_timeline_delete_selection(f.tracks, f.track_count, *f.selected_track, f.selected_key, res);
    // Escape is left to whatever else answers it (a dialog) when nothing is selected.
    if (kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) {
        // Read before the reset below, because a current key with no selected flags is also
        // something to clear and justifies consuming Escape. Only cleared flags count as a
        // selection change.
        const bool had_key = *f.selected_key != -1;
        const bool cleared = kiv_timeline_clear_selection(f.tracks, f.track_count) != 0;
        *f.selected_key = -1;
        if (cleared) res->selection_changed = 1;
        if (cleared || had_key) kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
    }
    // The modifier is tested before the take, so a plain A is not consumed here; likewise Ctrl+F
    // stays available below.
    if ((mods & KIV_MOD_CTRL) && kiv_kit_key_take(ctx, KIV_KEY_A) > 0) editor_select_all(c);
    for (int32_t i = kiv_kit_key_take(ctx, KIV_KEY_EQUAL); i > 0; i--) editor_zoom_key(c, kEditorKeyZoomIn);
    for (int32_t i = kiv_kit_key_take(ctx, KIV_KEY_MINUS); i > 0; i--) editor_zoom_key(c, kEditorKeyZoomOut);
    if (!(mods & KIV_MOD_CTRL) && kiv_kit_key_take(ctx, KIV_KEY_F) > 0) editor_fit_start(c);
    editor_refresh_pps(c);
}

// ---- Following the playhead and the fit animation --------------------------------------------

// A playhead that left the view pages it: forward to 10 % of the span, backward to 90 %.
void editor_follow(editor_call& c) {
    kiv_timeline_view* v = c.f.view;
    const double t = *c.f.time, span = (double)v->end - v->start;
    // A view of 0 to 10 with the playhead at 10.5 becomes 9.5 to 19.5; a view of 10 to 20 with it
    // at 9 becomes 0 to 10. The clamp that follows may shift this near the ends of the range,
    // leaving the playhead elsewhere in the view.
    if (t > v->end)
        editor_set_view(v, t - kEditorFollowAhead * span, t - kEditorFollowAhead * span + span);
    else if (t < v->start)
        editor_set_view(v, t - kEditorFollowBehind * span, t - kEditorFollowBehind * span + span);
}

// The fit zooms in log space about the one time that keeps its screen place, so the
// range seems to open out from a fixed point.
void editor_fit_step(editor_call& c) {
    kiv_timeline_state* s = c.f.state;
    const float u = kiv_anim_spring_unit(c.ctx, &s->fit_spring, kEditorFitPeriod, 0.0f);
    // An overshoot of the spring is cut off at 1, so the view does not swing past the target.
    const double k = fmin((double)u, 1.0);
    const double a = s->fit_from[1] - s->fit_from[0], b = s->fit_to[1] - s->fit_to[0];
    const double s0 = s->fit_from[0], s1 = s->fit_to[0];
    double start, end;
    // Logarithms need positive spans, and two nearly equal spans have no usable fixed time because
    // the division would blow up. Those cases move each end linearly.
    if (a > 0.0 && b > 0.0 && fabs(b - a) >= 1e-6 * a) {
        // Going from 2..4 to 0..10 gives (10 * 2 - 0 * 2) / (10 - 2) = 2.5, a quarter of the way
        // along both views. Half way through, the span is sqrt(2 * 10), about 4.47, and the start
        // is 2.5 - 0.25 * 4.47, about 1.38.
        const double fixed = (b * s0 - s1 * a) / (b - a);
        const double span = exp(log(a) + (log(b) - log(a)) * k);
        start = fixed - (fixed - s0) / a * span;
        end = start + span;
    } else {
        start = s0 + (s1 - s0) * k;
        end = s->fit_from[1] + (s->fit_to[1] - s->fit_from[1]) * k;
    }
    // Until the spring is at rest the animation stays on. At rest the target is written directly,
    // so the final view carries no rounding from exp and log.
    if (u >= 1.0f && s->fit_spring.velocity == 0.0f) {
        c.f.view->start = (float)s->fit_to[0];
        c.f.view->end = (float)s->fit_to[1];
        s->fitting = 0;
        return;
    }
    editor_set_view(c.f.view, start, end);
}

void editor_follow_and_fit(editor_call& c) {
    kiv_timeline_frame& f = c.f;
    kiv_timeline_state* s = f.state;
    // last_time is stored at the end of each call, so this sees changes made by the keys and
    // gestures of this call as well as by the caller in between, such as during playback.
    const bool moved = !(*f.time == s->last_time);
    // Paging during a scrub or a pan would shift the view beneath a pointer that is holding it,
    // and the drag would jump.
    const bool may_follow = moved && s->mode != KIV_TIMELINE_SCRUB && s->mode != KIV_TIMELINE_PAN;
    if (c.user_view) s->fitting = 0;
    // While the fit runs, neither paging nor clamping touches the view, since either would pull it
    // off the animated path. Navigation in this call has already ended the fit one line up, so the
    // clamp does run on the user's view.
    if (s->fitting) {
        editor_fit_step(c);
    } else {
        if (may_follow) editor_follow(c);
        kiv_timeline_clamp_view(f.view, f.range.start, f.range.end, f.range.min_span);
    }
    editor_refresh_pps(c);
}

// ---- Hover ---------------------------------------------------------------------------------------

void editor_hover_row(editor_call& c, int32_t row) {
    const kiv_timeline_frame& f = c.f;
    const kiv_timeline_geometry& g = f.geo;
    editor_hover& h = c.hover;
    const int32_t t = f.rows[row];
    const kiv_timeline_track& track = f.tracks[t];
    const float px = f.pointer_x;
    h.row = row;
    if (px >= g.body_x) {
        const float time = kiv_timeline_x_to_time(g.time_x, f.view->start, f.pps, px);
        // The reach is fixed in pixels and divided by the scale, so keys are as easy to hit at any
        // zoom. Keys are tried before clips, so a key lying on a clip wins.
        const int32_t k = kiv_timeline_hit_key(&track, time, (float)(kiv_timeline_key_reach / f.pps));
        const bool locked = kiv_timeline_flag(track.locked);
        if (k >= 0) {
            h.target = EDITOR_KEY;
            h.track = t;
            h.index = k;
            f.result->hover_track = t;
            f.result->hover_key = k;
            // A key on a locked track is still reported and gets a tooltip, but no hand, which
            // promises that it can be dragged.
            if (!locked && track.selected) h.cursor = KIV_CURSOR_HAND;
            return;
        }
        // Clips on locked tracks are not hovered at all, so they get no grips, cursor or tooltip.
        if (locked) return;
        int32_t zone = 0;
        const int32_t clip = kiv_timeline_hit_clip(&track, g.time_x, f.view->start, f.pps, px, &zone);
        if (clip < 0) return;
        h.target = EDITOR_CLIP;
        h.track = t;
        h.index = clip;
        h.zone = zone;
        h.cursor = zone == 0 ? KIV_CURSOR_HAND : KIV_CURSOR_SIZE_WE;
        return;
    }
    h.header_row = row;
    const bool parent = c.subtree_end[t] > t + 1;
    switch (kiv_timeline_header_hit(g, track, parent, px)) {
    case KIV_TIMELINE_HEADER_CHEVRON: h.target = EDITOR_CHEVRON; break;
    case KIV_TIMELINE_HEADER_HIDE: h.target = EDITOR_HIDE; break;
    case KIV_TIMELINE_HEADER_LOCK: h.target = EDITOR_LOCK; break;
    default:
        if (g.header_mode == KIV_TIMELINE_HEADER_COMPACT) h.target = EDITOR_NAME;
        // Leaves before track and cursor are set: a header name or blank header area keeps the
        // default cursor, and its tooltip finds the track through row.
        return;
    }
    h.track = t;
    h.cursor = KIV_CURSOR_HAND;
}

void editor_find_hover(editor_call& c, const kiv_interaction& in) {
    kiv_ctx* ctx = c.ctx;
    const kiv_timeline_frame& f = c.f;
    const int32_t mode = f.state->mode;
    const kiv_rect& r = c.rect;
    const float px = f.pointer_x, py = f.pointer_y;
    if (!c.known || !in.hovered || !(px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h)) return;
    // Hover is looked for while idle with the button up, or while a press has not yet become
    // another gesture. In a real drag it stays empty, so other marks do not light up as the
    // pointer passes over them.
    if (!(mode == KIV_TIMELINE_PRESSED || (mode == KIV_TIMELINE_IDLE && !kiv_input_button_down(ctx, 0)))) return;
    const kiv_timeline_geometry& g = f.geo;
    const int32_t row = kiv_timeline_row_at(g, f.view->scroll, py);
    if (py >= g.body_top && row >= 0 && row < f.row_count) {
        editor_hover_row(c, row);
        return;
    }
    // The handles live in the ruler, and the last pixel above the rows is left out. If both are
    // within reach, the in handle wins because it is tested first.
    if (py < g.body_top - 1.0f && px >= g.body_x && f.loop_in && f.loop_out) {
        const float in_x = kiv_timeline_time_to_x(g.time_x, f.view->start, f.pps, *f.loop_in);
        const float out_x = kiv_timeline_time_to_x(g.time_x, f.view->start, f.pps, *f.loop_out);
        editor_hover& h = c.hover;
        if (fabsf(px - in_x) <= kiv_timeline_handle_reach)
            h.handle = 1;
        else if (fabsf(px - out_x) <= kiv_timeline_handle_reach)
            h.handle = 2;
        if (h.handle != 0) {
            h.target = EDITOR_HANDLE;
            h.cursor = KIV_CURSOR_SIZE_WE;
        }
    }
}

// ---- The draw record ------------------------------------------------------------------------------

template <typename T>
T* editor_push(kiv_ctx* ctx, T** items, int32_t* count, int32_t* capacity, int32_t first) {
    // Grows by doubling, 256 to 512 to 1024 for keys. The old block is copied with memcpy, so T
    // must be plain data. An item must be filled before the next push, since growth leaves earlier
    // pointers on the old block. The new item is not cleared, so the caller sets all its fields.
    if (*count == *capacity) {
        const int32_t grown = *capacity > 0 ? *capacity * 2 : first;
        T* more = (T*)kiv_arena_alloc(ctx, (uint64_t)grown * sizeof(T));
        if (*count > 0) memcpy(more, *items, (size_t)*count * sizeof(T));
        *items = more;
        *capacity = grown;
    }
    return &(*items)[(*count)++];
}

// What the draw record needs to know of the marquee being dragged.
struct editor_marquee {
    bool dragged;      // a marquee exists
    bool additive;     // Shift or Ctrl at its press: selected keys stay shown selected
    int32_t row0, row1;
    float x0, x1;
};

editor_marquee editor_marquee_of(const editor_call& c) {
    const kiv_timeline_frame& f = c.f;
    const kiv_timeline_state* s = f.state;
    editor_marquee m{};
    m.dragged = s->mode == KIV_TIMELINE_MARQUEE && s->dragged;
    m.additive = (s->mods & (KIV_MOD_SHIFT | KIV_MOD_CTRL)) != 0;
    // The press and the pointer may lie in either order, so the smaller y gives the first row. The
    // rows may fall outside the list, which is harmless as they serve only as bounds.
    m.row0 = kiv_timeline_row_at(f.geo, f.view->scroll, fminf(s->press_y, f.pointer_y));
    m.row1 = kiv_timeline_row_at(f.geo, f.view->scroll, fmaxf(s->press_y, f.pointer_y));
    m.x0 = fminf(s->press_x, f.pointer_x);
    m.x1 = fmaxf(s->press_x, f.pointer_x);
    return m;
}

// The keys of one track row in the time window, thinned to one mark a pixel by binary
// search; a pixel whose keys include one shown selected (a flag, or inside the
// marquee) shows that one, so a selected key never vanishes, and a track of selected
// keys costs what the pixels show like any other.
struct editor_key_walk {
    const kiv_timeline_track* track;
    int32_t n;
    float time_x, view_start;
    double pps;
    bool flags_show;  // a set flag shows selected (no plain marquee hides it)
    bool in_marquee;  // the row's keys inside the marquee's x show selected
    float mx0, mx1;
};

// Leaves both selection switches off, which suits summary rows that only need positions.
// editor_row_keys turns them on afterwards. The searches over a walk need the keys sorted by time.
editor_key_walk editor_walk_of(const kiv_timeline_frame& f, const kiv_timeline_track& track) {
    editor_key_walk w{};
    w.track = &track;
    w.n = kiv_timeline_key_count(track);
    w.time_x = f.geo.time_x;
    w.view_start = f.view->start;
    w.pps = f.pps;
    return w;
}

void editor_push_key(kiv_ctx* ctx, kiv_timeline_draw_data* d, float time, int32_t row, uint8_t shape, uint8_t flags,
                     uint8_t color) {
    kiv_timeline_key_draw* out = editor_push(ctx, &d->keys, &d->key_count, &d->key_capacity, kEditorFirstKeys);
    *out = kiv_timeline_key_draw{time, row, shape, flags, color};
}

float editor_key_x(const editor_key_walk& w, int32_t i) {
    return kiv_timeline_time_to_x(w.time_x, w.view_start, w.pps, w.track->keys[i].x);
}

bool editor_key_shown_selected(const editor_key_walk& w, int32_t i, float x) {
    const bool inside = w.in_marquee && x >= w.mx0 && x <= w.mx1;
    return inside || (w.flags_show && w.track->selected && w.track->selected[i]);
}

// The first key at or after `from` whose x reaches `x` (n when none does). The search
// gallops from `from` before it halves, so a skip over the keys of one pixel costs the
// log of that count and reads only memory near the walk, whatever the track holds.
int32_t editor_key_at_x(const editor_key_walk& w, int32_t from, float x) {
    int32_t lo = from, hi = w.n;
    // With keys one pixel apart from 0 and x = 6, the walk tests keys 1, 3 and 7, then halves
    // between 3 and 7 and returns 6. Starting at n skips both loops and returns n.
    for (int32_t step = 1; lo + step < w.n; step *= 2) {
        if (editor_key_x(w, lo + step) >= x) {
            hi = lo + step;
            break;
        }
        lo += step;
        // Stops before doubling the step again, which for a very long track could overflow; the
        // halving then covers the rest up to n.
        if (step > w.n / 2) break;
    }
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (editor_key_x(w, mid) >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The first set flag in [from, to), else to: eight flags a step where none is set.
int32_t editor_first_flag(const uint8_t* flags, int32_t from, int32_t to) {
    int32_t i = from;
    for (; i + 8 <= to; i += 8) {
        uint64_t word;
        // Copying to a word lets the flags start at any address. A word that is not zero only says
        // one of the eight is set; the byte loop below finds which, and also handles a tail
        // shorter than eight.
        memcpy(&word, flags + i, 8);
        if (word != 0) break;
    }
    for (; i < to; i++)
        if (flags[i]) return i;
    return to;
}

// The first key of [from, to) shown selected, else to.
int32_t editor_selected_among(const editor_key_walk& w, int32_t from, int32_t to) {
    int32_t found = to;
    if (w.in_marquee) {
        const int32_t inside = editor_key_at_x(w, from, w.mx0);
        if (inside < to && editor_key_x(w, inside) <= w.mx1) found = inside;
    }
    // The flags are searched only up to the marquee's hit, so the result is the earlier of the two
    // and no flag beyond it is read.
    if (w.flags_show && w.track->selected && from < found) found = editor_first_flag(w.track->selected, from, found);
    return found;
}

// The rows' texts as the draw callback shows them: cut at "##", null when empty.
void editor_row_record(const editor_call& c, kiv_timeline_row_draw* out, int32_t row) {
    const kiv_timeline_frame& f = c.f;
    const int32_t t = f.rows[row];
    const kiv_timeline_track& track = f.tracks[t];
    const int32_t length = kiv_label_display_len(track.name);
    out->row = row;
    // Copied into the arena so the record does not depend on the caller's strings. The length is
    // taken from the copy's success, so it is 0 whenever the pointer is null.
    out->name = length > 0 ? kiv_arena_strndup(c.ctx, track.name, length) : nullptr;
    out->name_length = out->name ? length : 0;
    out->icon = track.icon && track.icon[0] ? kiv_arena_strdup(c.ctx, track.icon) : nullptr;
    out->depth = kiv_clampi(kiv_timeline_depth(track), 0, kEditorMaxDepth);
    out->color = c.colors[t];
    uint16_t flags = 0;
    if (c.subtree_end[t] > t + 1) {
        flags |= KIV_TIMELINE_ROW_PARENT;
        if (kiv_timeline_flag(track.collapsed)) flags |= KIV_TIMELINE_ROW_COLLAPSED;
    }
    if (kiv_timeline_flag(track.hidden)) flags |= KIV_TIMELINE_ROW_HIDDEN;
    if (kiv_timeline_flag(track.locked)) flags |= KIV_TIMELINE_ROW_LOCKED;
    if (*f.selected_track == t) flags |= KIV_TIMELINE_ROW_CURRENT;
    const editor_hover& h = c.hover;
    if (h.header_row == row) {
        flags |= KIV_TIMELINE_ROW_HEADER_HOVER;
        if (h.target == EDITOR_CHEVRON) flags |= KIV_TIMELINE_ROW_CHEVRON_HOVER;
        if (h.target == EDITOR_HIDE) flags |= KIV_TIMELINE_ROW_HIDE_HOVER;
        if (h.target == EDITOR_LOCK) flags |= KIV_TIMELINE_ROW_LOCK_HOVER;
    }
    out->flags = flags;
}

// The time window the draw record covers, seconds.
struct editor_window {
    double start, end;
};

void editor_row_clips(const editor_call& c, kiv_timeline_draw_data* d, int32_t row, editor_window win) {
    const int32_t t = c.f.rows[row];
    const kiv_timeline_track& track = c.f.tracks[t];
    const int32_t n = kiv_timeline_clip_count(track);
    // Finds the first clip that ends after the window starts, so one that began far to the left
    // but reaches into view is kept. This needs ends to rise along the array as starts do, which
    // holds for sorted clips that do not overlap.
    int32_t lo = 0, hi = n;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (track.clips[mid].end > win.start)
            hi = mid;
        else
            lo = mid + 1;
    }
    const uint8_t hidden = kiv_timeline_flag(track.hidden) ? KIV_TIMELINE_MARK_HIDDEN : 0;
    const editor_hover& h = c.hover;
    for (int32_t i = lo; i < n && track.clips[i].start <= win.end; i++) {
        const kiv_timeline_clip& clip = track.clips[i];
        kiv_timeline_clip_draw* out = editor_push(c.ctx, &d->clips, &d->clip_count, &d->clip_capacity, kEditorFirstClips);
        out->start = clip.start;
        out->end = clip.end;
        out->row = row;
        out->color = c.colors[t];
        uint8_t flags = (uint8_t)((clip.selected ? KIV_TIMELINE_MARK_SELECTED : 0) | hidden);
        // An edge under the pointer shows its own grip, while the body shows both to hint that
        // either end can be pulled.
        if (h.target == EDITOR_CLIP && h.track == t && h.index == i)
            flags |= h.zone == 1 ? KIV_TIMELINE_CLIP_LEFT_GRIP
                     : h.zone == 2 ? KIV_TIMELINE_CLIP_RIGHT_GRIP
                                   : KIV_TIMELINE_CLIP_LEFT_GRIP | KIV_TIMELINE_CLIP_RIGHT_GRIP;
        out->flags = flags;
        const int32_t length = kiv_label_display_len(clip.label);
        out->label = length > 0 ? kiv_arena_strndup(c.ctx, clip.label, length) : nullptr;
        out->label_length = out->label ? length : 0;
    }
}

uint8_t editor_shape(uint8_t mode) {
    return mode == KIV_CURVE_LINEAR ? KIV_TIMELINE_SHAPE_CIRCLE
           : mode == KIV_CURVE_STEP ? KIV_TIMELINE_SHAPE_SQUARE
                                    : KIV_TIMELINE_SHAPE_DIAMOND;
}

void editor_row_keys(const editor_call& c, kiv_timeline_draw_data* d, int32_t row, editor_window win,
                     const editor_marquee& m) {
    const kiv_timeline_frame& f = c.f;
    const int32_t t = f.rows[row];
    const kiv_timeline_track& track = f.tracks[t];
    editor_key_walk w = editor_walk_of(f, track);
    w.flags_show = !m.dragged || m.additive;
    // Mirrors what can be selected at all: keys on locked tracks or tracks without flags do not
    // light up as the marquee crosses them.
    w.in_marquee = m.dragged && row >= m.row0 && row <= m.row1 && !kiv_timeline_flag(track.locked) && track.selected;
    w.mx0 = m.x0;
    w.mx1 = m.x1;
    const uint8_t hidden = kiv_timeline_flag(track.hidden) ? KIV_TIMELINE_MARK_HIDDEN : 0;
    const editor_hover& h = c.hover;
    int32_t i = kiv_timeline_first_key_at(track.keys, w.n, win.start);
    while (i < w.n && track.keys[i].x <= win.end) {
        // The keys within a pixel of this one get one mark: this key's, or the first
        // of them shown selected. (Ctrl+A on 100,000 keys in view drew every one:
        // the frame cost 109 times an unselected one; bench/timeline_editor_bench.cpp.)
        const float x = editor_key_x(w, i);
        // For keys at x 10.0, 10.4, 10.9 and 11.2 the first group ends before 11.0 and next is the
        // key at 11.2. The search starts at i + 1, so the walk advances even when many keys share
        // one x.
        const int32_t next = editor_key_at_x(w, i + 1, x + 1.0f);
        int32_t shown = i;
        bool selected = editor_key_shown_selected(w, i, x);
        if (!selected && next > i + 1) {
            shown = editor_selected_among(w, i + 1, next);
            selected = shown < next;
            if (!selected) shown = i;
        }
        // Compares with the whole group, so hovering a key that was thinned away still lights the
        // mark standing for it.
        const bool hovered = h.target == EDITOR_KEY && h.track == t && h.index >= i && h.index < next;
        editor_push_key(c.ctx, d, track.keys[shown].x, row, editor_shape(track.keys[shown].mode),
                        (uint8_t)((selected ? KIV_TIMELINE_MARK_SELECTED : 0) | hidden |
                                  (hovered ? KIV_TIMELINE_MARK_HOVERED : 0)),
                        c.colors[t]);
        i = next;
    }
}

// One mark a pixel column for the keys of a parent's descendants; `columns` is the
// row's byte map over the time axis and its margins.
void editor_row_summary(const editor_call& c, kiv_timeline_draw_data* d, int32_t row, editor_window win,
                        uint8_t* columns, int32_t column_count) {
    const kiv_timeline_frame& f = c.f;
    const int32_t t = f.rows[row];
    memset(columns, 0, (size_t)column_count);
    // Goes by track index rather than by row, so descendants folded away under a collapsed parent
    // are included. The map is shared by them all: a column marked by one track is not marked
    // again by the next.
    for (int32_t u = t + 1; u < c.subtree_end[t]; u++) {
        const kiv_timeline_track& track = f.tracks[u];
        const editor_key_walk w = editor_walk_of(f, track);
        int32_t i = kiv_timeline_first_key_at(track.keys, w.n, win.start);
        while (i < w.n && track.keys[i].x <= win.end) {
            const float x = editor_key_x(w, i);
            const double offset = floor((double)x - f.geo.time_x);
            // Clamped before the cast, as converting an offset too large for int32_t is undefined.
            // A key 3.7 px into the axis gets 3 + 20 = 23, and those left of it share column 19
            // (-1 + 20).
            const int32_t column = (int32_t)kiv_clampf((float)offset, -1.0f, (float)column_count) + kEditorColumnPad;
            if (column < 0 || column >= column_count) {
                i++;
                continue;
            }
            if (columns[column]) {
                const int32_t next = editor_key_at_x(w, i, f.geo.time_x + (float)(column - kEditorColumnPad + 1));
                // Jumps to the first key of the next pixel, so dense tracks cost about a search
                // per column. Rounding can make the search return i itself, and the + 1 then keeps
                // the loop from standing still.
                i = next > i ? next : i + 1;
                continue;
            }
            columns[column] = 1;
            editor_push_key(c.ctx, d, track.keys[i].x, row, KIV_TIMELINE_SHAPE_DIAMOND, KIV_TIMELINE_MARK_SUMMARY, 0);
            i++;
        }
    }
}

void editor_fill_rows(const editor_call& c, kiv_timeline_draw_data* d) {
    const kiv_timeline_frame& f = c.f;
    const kiv_timeline_geometry& g = f.geo;
    if (f.row_count <= 0 || !(g.body_height > 0.0f)) return;
    const double scroll = f.view->scroll, rh = g.row_height;
    // With 24 px rows, a scroll of 60 and a 200 px body, the rows are floor(60 / 24) = 2 to
    // floor(260 / 24) = 10. Partly visible rows at both edges are included.
    const int32_t first = (int32_t)fmax(0.0, floor(scroll / rh));
    const int32_t last = (int32_t)fmin(floor((g.body_height + scroll) / rh), (double)(f.row_count - 1));
    if (last < first) return;
    d->rows = (kiv_timeline_row_draw*)kiv_arena_alloc(c.ctx, (uint64_t)(last - first + 1) * sizeof(kiv_timeline_row_draw));
    // A mark centred just outside the view still shows its near half, so the time window is
    // widened by 8 px worth of seconds.
    const double reach = kEditorWindowPx / f.pps;
    const editor_window win = {(double)f.view->start - reach, (double)f.view->end + reach};
    const editor_marquee m = editor_marquee_of(c);
    const int32_t column_count = (int32_t)fmin(g.time_width, 1e6f) + kEditorColumnExtra;
    uint8_t* columns = nullptr;
    for (int32_t row = first; row <= last; row++) {
        editor_row_record(c, &d->rows[d->row_count++], row);
        editor_row_clips(c, d, row, win);
        editor_row_keys(c, d, row, win, m);
        const int32_t t = f.rows[row];
        if (c.subtree_end[t] <= t + 1) continue;
        // Allocated when the first parent row is met and reused by later ones; editor_row_summary
        // clears it each time. A view without parents pays nothing.
        if (!columns) columns = (uint8_t*)kiv_arena_alloc(c.ctx, (uint64_t)column_count);
        editor_row_summary(c, d, row, win, columns, column_count);
    }
    if (m.dragged) {
        const kiv_timeline_state* s = f.state;
        d->has_marquee = 1;
        d->marquee_x = m.x0;
        d->marquee_y = fminf(s->press_y, f.pointer_y);
        d->marquee_w = m.x1 - m.x0;
        d->marquee_h = fabsf(f.pointer_y - s->press_y);
    }
}

kiv_timeline_draw_data* editor_draw_record(const editor_call& c, const kiv_timeline_editor_options& o, bool disabled) {
    const kiv_timeline_frame& f = c.f;
    // The loop and marquee flags are written only when they apply, and the row count is
    // incremented from its initial value, so the record has to start out zeroed.
    auto* d = kiv_frame_record<kiv_timeline_draw_data>(c.ctx);
    d->region_id = disabled ? 0 : c.id ^ kiv_salt_timeline_region;
    d->view_start = f.view->start;
    d->view_end = f.view->end;
    d->scroll = f.view->scroll;
    d->row_height = f.range.row_height;
    d->track_width = o.track_width;
    d->toggles = o.toggles;
    d->range_start = f.range.start;
    d->range_end = f.range.end;
    d->fps = f.range.fps;
    d->ruler = f.range.ruler;
    // Holds only the drawn playhead inside the range; the caller's time is not altered here.
    d->time = kiv_clampf(*f.time, f.range.start, f.range.end);
    if (f.loop_in && f.loop_out) {
        d->has_loop = 1;
        d->loop_in = *f.loop_in;
        d->loop_out = *f.loop_out;
    }
    d->hovered_handle = c.hover.handle;
    // Counts the whole flattened list, whereas row_count counts just the rows recorded for the
    // window.
    d->visible_row_count = f.row_count;
    d->focus_fade = f.state->focus_fade;
    d->empty = f.track_count == 0 ? 1 : 0;
    editor_fill_rows(c, d);
    return d;
}

// ---- Tooltips -----------------------------------------------------------------------------------

uint32_t editor_overlay_id(uint32_t id, int32_t kind, int32_t track, int32_t index) {
    const int32_t values[3] = {kind, track, index};
    uint8_t bytes[12];
    // Bytes are written lowest first, so the hash does not depend on the machine's byte order:
    // track 258 becomes 2, 1, 0, 0. A result of 0 is replaced by 1, which keeps the id nonzero.
    for (int32_t v = 0; v < 3; v++)
        for (int32_t b = 0; b < 4; b++) bytes[v * 4 + b] = (uint8_t)((uint32_t)values[v] >> (8 * b));
    const uint32_t oid = kiv_id_mix(id ^ kiv_salt_timeline_overlay_basis, bytes, 12);
    return oid != 0 ? oid : 1u;
}

void editor_tooltip(const editor_call& c, int32_t item) {
    kiv_ctx* ctx = c.ctx;
    const editor_hover& h = c.hover;
    // The row test also rules out loop handles, which are hovered in the ruler and have no track
    // to describe.
    if (!c.known || kiv_kit_active(ctx) != 0 || kiv_input_button_down(ctx, 0) || h.row < 0) return;
    const kiv_timeline_frame& f = c.f;
    const kiv_timeline_geometry& g = f.geo;
    const kiv_timeline_track& track = f.tracks[f.rows[h.row]];
    const float rh = g.row_height;
    // The layout is in canvas pixels, while the overlay sits inside the item, so its top is
    // subtracted. With a body top of 130, row 3 of 24 px, a scroll of 10 and an item top of 100,
    // the result is 92.
    const float top = g.body_top + (float)h.row * rh - f.view->scroll - c.rect.y; // the row, item-relative
    const float hw = g.header_width;
    int32_t kind = h.target, index = 0;
    float x, y = top, w, height = rh - 1.0f;
    const char* text;
    switch (h.target) {
    case EDITOR_KEY: {
        const kiv_curve_key& key = track.keys[h.index];
        index = h.index;
        x = kiv_timeline_time_to_x(g.time_x, f.view->start, f.pps, key.x) - c.rect.x - 6.0f;
        w = 12.0f;
        y = top + 2.0f;
        height = rh - 4.0f;
        text = kiv_arena_printf(ctx, "%.*s\n%s \xc2\xb7 %s", (int)kiv_label_display_len(track.name),
                                track.name ? track.name : "",
                                kiv_timeline_format_time(ctx, f.range.ruler, f.range.fps, f.range.end, key.x),
                                kiv_timeline_format_value(ctx, key.y));
        break;
    }
    case EDITOR_CLIP: {
        if (h.zone != 0) return;
        const kiv_timeline_clip& clip = track.clips[h.index];
        index = h.index;
        // Anchors to a thin strip at the pointer instead of the clip, which may be far wider than
        // the view.
        x = f.pointer_x - c.rect.x - 1.0f;
        w = 2.0f;
        y = top + 3.0f;
        height = rh - 7.0f;
        text = kiv_arena_printf(ctx, "%.*s\n%s \xc2\xb7 %.2f s", (int)kiv_label_display_len(clip.label),
                                clip.label ? clip.label : "",
                                kiv_timeline_format_time(ctx, f.range.ruler, f.range.fps, f.range.end, clip.start),
                                (double)clip.end - clip.start);
        break;
    }
    case EDITOR_HIDE:
        x = hw - (kiv_timeline_lock_cell + kiv_timeline_hide_cell);
        w = kiv_timeline_hide_cell;
        text = kiv_timeline_flag(track.hidden) ? "Show track" : "Hide track";
        break;
    case EDITOR_LOCK:
        x = hw - kiv_timeline_lock_cell;
        w = kiv_timeline_hide_cell;
        text = kiv_timeline_flag(track.locked) ? "Unlock track" : "Lock track";
        break;
    case EDITOR_NAME:
    case EDITOR_CHEVRON:
        if (g.header_mode != KIV_TIMELINE_HEADER_COMPACT) return;
        x = 2.0f;
        w = hw - 4.0f;
        text = kiv_arena_printf(ctx, "%.*s", (int)kiv_label_display_len(track.name), track.name ? track.name : "");
        break;
    default: return;
    }
    const uint32_t oid = editor_overlay_id(c.id, kind, f.rows[h.row], index);
    // The overlay becomes a child of the editor's box, which makes its item-relative coordinates
    // fit. The box must therefore exist before this runs.
    kiv_item_parent_push(ctx, item);
    kiv_item_push_overlay(ctx, oid, x, y, w, height);
    kiv_item_parent_pop(ctx);
    kiv_tooltip_id(ctx, oid, text);
}

} // namespace

extern "C" kiv_timeline_edit_result kiv_timeline_editor(kiv_ctx* ctx, const char* label, kiv_timeline_track* tracks,
                                                        int32_t count, float* time,
                                                        const kiv_timeline_editor_options* options) {
    const kiv_timeline_editor_options o = kiv_kit_options(options);
    kiv_timeline_edit_result result = kiv_timeline_result_init();
    if (!tracks || count < 0) {
        tracks = nullptr;
        count = 0;
    }
    editor_call c{};
    c.ctx = ctx;
    // The id selects the stored state, so two editors that hash to the same id would share view,
    // time and selection. An editor without a label uses the fallback name.
    c.id = kiv_id_hash(ctx, label ? label : "timeline");
    kiv_timeline_state* st = kiv_timeline_state_get(ctx, c.id);
    kiv_timeline_frame& f = c.f;
    f.tracks = tracks;
    f.track_count = count;
    // Each value the caller does not supply lives in the state record, so later steps write
    // through these pointers without a null test.
    f.view = o.view ? o.view : &st->own_view;
    f.time = time ? time : &st->own_time;
    f.selected_track = o.selected_track ? o.selected_track : &st->own_selected_track;
    f.selected_key = o.selected_key ? o.selected_key : &st->own_selected_key;
    f.state = st;
    f.result = &result;
    f.free_drag = o.free_drag;
    f.cursor = -1;
    // Copied before anything is corrected, so replacing a broken time or view on behalf of the
    // caller is also reported as a change.
    const float entry_time = *f.time;
    const kiv_timeline_view entry_view = *f.view;

    f.range = kiv_timeline_normalize(&o, count);
    if (o.loop_in && o.loop_out) {
        f.loop_in = o.loop_in;
        f.loop_out = o.loop_out;
    }
    if (!isfinite(*f.time)) *f.time = f.range.start;
    editor_validate_selection(f);

    if (count > 0) {
        f.rows = (const int32_t*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(int32_t));
        c.subtree_end = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(int32_t));
        c.colors = (uint8_t*)kiv_arena_alloc(ctx, (uint64_t)count);
        f.subtree_end = c.subtree_end;
    }
    editor_flatten(c);

    c.known = kiv_state_rect_valid(ctx, c.id) != 0;
    c.rect = c.known ? kiv_state_rect(ctx, c.id) : kiv_rect{0.0f, 0.0f, kEditorFirstWidth, kEditorFirstHeight};
    f.geo = kiv_timeline_layout(c.rect, f.range.row_height, o.track_width, o.toggles);

    kiv_timeline_view* view = f.view;
    // Written as a negated less-than so NaN is caught along with empty and reversed views. A
    // running fit is dropped, since its recorded starting point would overwrite the repaired view.
    if (!(view->start < view->end) || !isfinite(view->start) || !isfinite(view->end)) {
        view->start = f.range.start;
        view->end = f.range.end;
        st->fitting = 0;
    }
    if (!isfinite(view->scroll)) view->scroll = 0.0f;

    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, c.id);
    const kiv_vec2 pointer = kiv_input_pointer(ctx);
    f.pointer_x = pointer.x;
    f.pointer_y = pointer.y;
    f.mods = (uint32_t)kiv_input_mods(ctx);
    editor_refresh_pps(c);

    const bool disabled = kiv_is_disabled(ctx) != 0;
    // Drops a gesture in progress, so it does not resume when the editor is enabled again.
    if (disabled) st->mode = KIV_TIMELINE_IDLE;
    if (!disabled && c.known) {
        // The wheel goes first because the pan divides by the scale it refreshes. Following comes
        // last, as gestures and keys may both have moved the playhead.
        editor_wheel(c);
        editor_middle_pan(c);
        editor_pointer(c, in);
        editor_keyboard(c, in);
        editor_follow_and_fit(c);
    } else {
        kiv_timeline_clamp_view(view, f.range.start, f.range.end, f.range.min_span);
        editor_refresh_pps(c);
    }
    // A gesture may have folded or opened a track. The rows must be rebuilt before the scroll
    // limit, the hover search and the draw record use them.
    if (f.rows_changed) editor_flatten(c);
    // Twenty rows of 24 px in a 300 px body allow a scroll of 180. Folding down to five rows makes
    // the limit 0, so the rows slide back into view.
    const float max_scroll = fmaxf(0.0f, (float)f.row_count * f.geo.row_height - f.geo.body_height);
    view->scroll = kiv_clampf(view->scroll, 0.0f, max_scroll);
    editor_validate_selection(f);

    editor_find_hover(c, in);
    // A gesture's own cursor outranks the hovered one, so a pan keeps its shape whatever lies
    // under the pointer.
    const int32_t cursor = f.cursor >= 0 ? f.cursor : c.hover.cursor;
    kiv_kit_cursor(ctx, c.id, disabled, cursor >= 0, cursor);
    kiv_kit_fade(ctx, &st->focus_fade, in.focus_visible != 0);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t index = kiv_kit_box(ctx, c.id,
                                      {.width = o.width.mode == 0 ? kiv_grow : o.width,
                                       .height = kiv_fixed(f.range.height),
                                       .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                       .border = 1.0f,
                                       .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                       .radius = m.radius_panel,
                                       .flags = KIV_ITEM_HIT});
    kiv_item_attach_draw(ctx, index, kiv_timeline_draw, editor_draw_record(c, o, disabled), false);
    editor_tooltip(c, index);

    // Negated equality also reports a change when the value on entry was NaN, which a plain
    // comparison of the corrected time handles the same way.
    result.time_changed = !(*f.time == entry_time) ? 1 : 0;
    result.view_changed =
        !(view->start == entry_view.start && view->end == entry_view.end && view->scroll == entry_view.scroll) ? 1 : 0;
    result.selected_track = *f.selected_track;
    result.selected_key = *f.selected_key;
    // Stored after all steps, so a move already followed in this call does not page the view again
    // in the next.
    st->last_time = *f.time;
    kiv_kit_set_last(ctx, c.id, index);
    return result;
}
