// The code editor: an immediate-mode source editor over the caller's fixed-capacity
// buffer. Each call takes the requests left for it, the bar keys, the mouse (against
// last frame's geometry), the wheel and the keys, then lays out the box, the open bar
// and the text area, whose draw callback paints the visible lines.
#include "internal.h"

#include "core/input_internal.h"
#include "widgets/kit_edit.h"
#include "widgets/kit.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kEditorDefaultSize = 13.0f;    // font size, pixels
constexpr float kDefaultHeight = 320.0f; // box height, pixels
constexpr float kMinHeight = 80.0f;
// Used for one frame, when no rectangle is stored for the text area yet; that frame asks for
// another, which can work from the measured one.
constexpr float kGuessWidth = 480.0f;    // the text area before it was ever laid out
// Only the first-frame height guess subtracts this. Once the text area has a stored rectangle,
// that rectangle is used as it stands, bar or no bar.
constexpr float kBarHeight = 41.0f;      // a bar row and its divider
constexpr float kWheelLines = 3.0f;      // lines a vertical notch scrolls
constexpr float kWheelSideways = 44.0f;  // pixels a sideways notch scrolls
constexpr float kCaretWake = 0.53f;      // seconds: the caret blinks at this pace
constexpr float kFocusSmooth = 0.14f;

// The buffer every insertion overflows: a null buffer or a capacity of 0 edits it.
char g_empty_text[1];

struct IndentName {
    const char* name;
    kiv_code_editor_indent indent;
};
// Names are compared whole and case-sensitively, so each alias needs its own row. A name missing
// here still reaches the syntax setup; it only loses automatic indentation.
constexpr IndentName kIndentNames[] = {
    {"c", KIV_CODE_INDENT_BRACE},          {"h", KIV_CODE_INDENT_BRACE},    {"cpp", KIV_CODE_INDENT_BRACE},
    {"c++", KIV_CODE_INDENT_BRACE},        {"js", KIV_CODE_INDENT_BRACE},   {"ts", KIV_CODE_INDENT_BRACE},
    {"javascript", KIV_CODE_INDENT_BRACE}, {"typescript", KIV_CODE_INDENT_BRACE},
    {"rust", KIV_CODE_INDENT_BRACE},       {"rs", KIV_CODE_INDENT_BRACE},   {"go", KIV_CODE_INDENT_BRACE},
    {"json", KIV_CODE_INDENT_BRACE},       {"python", KIV_CODE_INDENT_COLON}, {"py", KIV_CODE_INDENT_COLON},
};

// Linear search of the table: "py" gives the colon style, while "PY", an unknown name or a null
// pointer gives no indentation style.
uint8_t indent_of(const char* lang) {
    if (!lang) return KIV_CODE_INDENT_NONE;
    for (const IndentName& n : kIndentNames)
        if (strcmp(n.name, lang) == 0) return n.indent;
    return KIV_CODE_INDENT_NONE;
}

// NaN fails the first comparison. An infinity passes it, but infinity minus itself is NaN, so it
// fails the second.
bool finite(float v) { return v == v && v - v == 0.0f; }

// The state block of the editor labelled so in the current id scope; whoever makes it
// first (the editor or a request) gives it the history's destroy callback.
kiv_code_editor_state* state_of(kiv_ctx* ctx, uint32_t id) {
    // The salt keeps this block under a key of its own, apart from the plain id that the box item
    // and its stored rectangle use.
    const uint32_t key = id ^ kiv_salt_code_editor_state;
    auto* s = kiv_kit_state_owned<kiv_code_editor_state>(ctx, key, kiv_edit_state_release);
    kiv_edit_state_init(ctx, key, &s->edit);
    return s;
}

// The state a request writes into, with another frame asked for to serve it.
kiv_code_editor_state* request_state(kiv_ctx* ctx, const char* label) {
    // A null context yields null, which the request functions hand back to their caller without
    // writing anything.
    if (!ctx) return nullptr;
    kiv_ctx_request_frame(ctx);
    // The label is hashed in the id scope current at the request, so a request must be made in the
    // scope where the editor itself is called, or it lands in another block.
    return state_of(ctx, kiv_id_hash(ctx, label));
}

// A caller's offset as a character start inside the text.
int32_t clamp_offset(const kiv_edit_buffer* b, int64_t offset) {
    // The comparisons are made in 64 bits; the narrowing happens only once the value is known to
    // lie between 0 and the length.
    const int32_t n = offset < 0 ? 0 : offset > b->length ? b->length : (int32_t)offset;
    return kiv_utf8_clamp(b->text, b->length, n);
}

// The text's length, with a NUL placed in the last byte when there is none.
int32_t fix_buffer(char* buffer, uint64_t capacity) {
    // Offsets into the text are int32_t, so a larger capacity is searched only up to INT32_MAX
    // bytes.
    const uint64_t cap = capacity > INT32_MAX ? INT32_MAX : capacity;
    const void* nul = memchr(buffer, 0, (size_t)cap);
    if (nul) return (int32_t)((const char*)nul - buffer);
    // This writes into the caller's buffer: with a capacity of 8 and eight non-zero bytes, the
    // last becomes 0 and the length is 7. Capacity must be at least 1, which the editor ensures by
    // swapping in its one-byte buffer first.
    buffer[cap - 1] = 0;
    return (int32_t)(cap - 1);
}

// Counts by dividing by ten: 7 gives 1, 1234 gives 4 after three divisions. Zero and negative
// values also give 1.
int32_t decimal_digits(int32_t n) {
    int32_t d = 1;
    while (n >= 10) {
        n /= 10;
        d++;
    }
    return d;
}

// Working record of a single editor call, built zeroed on the stack and passed to each step. What
// must survive to the next frame belongs in the state block that s points to; o is a copy of the
// caller's options, left all zero when none were given.
struct Editor {
    kiv_code_editor_frame f;
    kiv_ctx* ctx;
    kiv_code_editor_state* s;
    kiv_code_editor_options o;
    float box_height;
    bool grow_tall;
    kiv_interaction ia;
    kiv_code_editor_result result;
};

// Turns the size and height options into pixel measures. It reads the line count for the gutter,
// so the text must be indexed before this runs.
void metrics(Editor& e) {
    kiv_code_editor_frame& f = e.f;
    const float size = finite(e.o.size) && e.o.size > 0.0f ? e.o.size : kEditorDefaultSize;
    f.font_size = kiv_text_scaled(e.ctx, size);
    // Whole-pixel line height: a scaled size of 13 gives 20.8, rounded to 21. The next line's
    // minimum of 1 keeps it usable as a divisor, and a NaN also ends up as 1.
    const float lh = roundf(f.font_size * 1.6f);
    f.line_height = lh >= 1.0f ? lh : 1.0f;
    const float sixteen = kiv_text_measure_mono(e.ctx, f.font_size, "0000000000000000", 16, 1);
    // A measurement that is not finite or not positive becomes a width of 0, so NaN does not
    // spread into the gutter and column positions.
    f.char_width = finite(sixteen) && sixteen > 0.0f ? sixteen / 16.0f : 0.0f;
    const int32_t digits = decimal_digits(f.buffer.line_count);
    // Room for at least two digits keeps the text from shifting between 9 and 10 lines. With
    // 8-pixel characters, 120 lines give 3 * 8 + 26 = 50. The draw code takes a gutter of 8 or
    // less to mean no line numbers, so the two must agree.
    f.gutter = e.o.no_line_numbers ? 8.0f : (float)(digits > 2 ? digits : 2) * f.char_width + 26.0f;
    // A negative height asks the box to grow. The fallback height below is still filled in then,
    // because the first-frame geometry guess uses it.
    e.grow_tall = e.o.height < 0.0f;
    e.box_height = finite(e.o.height) && e.o.height > 0.0f ? e.o.height : kDefaultHeight;
}

// Applies the pending requests in a fixed order: select, go to, find. When the first two are both
// pending, go to runs later and replaces the selection; find then starts from whatever selection
// is left. The flags are cleared together at the end, so a request is served once.
void serve_requests(Editor& e) {
    kiv_code_editor_state* s = e.s;
    kiv_edit_buffer* b = &e.f.buffer;
    if (s->select_request) {
        s->edit.anchor = clamp_offset(b, s->select_start);
        s->edit.caret = clamp_offset(b, s->select_end);
    }
    if (s->goto_request) kiv_code_editor_go_to(&e.f, s->goto_line, s->goto_column);
    if (s->select_request || s->goto_request) {
        // Select and go to bring the focus into the text. A find request does not do so here: it
        // leaves bar_opened set, and the find row takes the focus for its field.
        kiv_kit_focus_take(e.ctx, e.f.focus_id);
        b->scroll_to_caret = 1;
        b->centre = 1;
        s->preferred_column = -1;
    }
    if (s->find_request) kiv_edit_buffer_find(b, kiv_edit_selection_start(&s->edit), 1);
    s->select_request = s->goto_request = s->find_request = 0;
}

// The offset under the pointer while dragging: above the text its start, below the
// last line its end.
int32_t drag_position(const Editor& e, kiv_vec2 p) {
    const kiv_code_editor_frame& f = e.f;
    const int32_t line = kiv_code_editor_pointer_line(&f, p.y);
    if (line < 0) return 0;
    if (line >= f.buffer.line_count) return f.buffer.length;
    return kiv_edit_buffer_offset_at(&f.buffer, line, kiv_code_editor_pointer_column(&f, p.x));
}

// The whole line at a line index (clamped): its start to the next line's start.
void line_range(const kiv_edit_buffer* b, int32_t line, int32_t* start, int32_t* end) {
    // The entry after the last line is read too, so line_starts needs one more entry than there
    // are lines. That entry may lie past the text, hence the limit to the length.
    line = line < 0 ? 0 : line >= b->line_count ? b->line_count - 1 : line;
    *start = b->line_starts[line];
    *end = b->line_starts[line + 1] > b->length ? b->length : b->line_starts[line + 1];
}

// Maps the pointer's place along the track to a scroll offset. It serves both a continuing drag
// and a press on the empty track.
void thumb_drag(Editor& e, kiv_vec2 p) {
    kiv_code_editor_frame& f = e.f;
    kiv_code_editor_state* s = e.s;
    const bool vertical = s->bar_drag == 1;
    const kiv_code_editor_thumb t =
        vertical ? kiv_code_editor_vertical_thumb(&f) : kiv_code_editor_horizontal_thumb(&f);
    const float along = vertical ? p.y : p.x;
    // The 3 is the gap before the track. With a track of 100 from 0, a thumb of 20 and a grab
    // offset of 5, a pointer at 48 gives (48 - 3 - 5) / 80 = 0.5, half the scroll range. The
    // divisor is at least 1 even when the thumb fills the track.
    float k = (along - t.track_start - 3.0f - s->grab_offset) / fmaxf(1.0f, t.track - t.length);
    // A NaN fails both range tests and then the self-comparison, and becomes 0.
    k = k < 0.0f ? 0.0f : k > 1.0f ? 1.0f : k == k ? k : 0.0f;
    if (vertical) s->scroll_y = k * f.max_scroll_y;
    else s->scroll_x = k * f.max_scroll_x;
    s->last_scroll_time = kiv_ctx_time(e.ctx);
}

// Starts one of four gestures: a scroll bar drag, or a character, word or line selection. The mode
// and origin stored here are what drag() reads on later frames.
void press(Editor& e, kiv_vec2 p) {
    kiv_code_editor_frame& f = e.f;
    kiv_code_editor_state* s = e.s;
    kiv_edit_buffer* b = &f.buffer;
    // While this flag is set the editor makes no text input request; a press lifts it, on a scroll
    // bar too.
    s->escape = 0;
    const int32_t strip = kiv_code_editor_strip_at(&f, p);
    if (strip) {
        s->bar_drag = strip;
        const kiv_code_editor_thumb t =
            strip == 1 ? kiv_code_editor_vertical_thumb(&f) : kiv_code_editor_horizontal_thumb(&f);
        const float along = strip == 1 ? p.y : p.x;
        const bool inside = along >= t.start && along < t.start + t.length;
        // On the thumb, the grabbed point stays under the pointer. On the track, half the thumb's
        // length is used, so the thumb centres on the pointer and the view jumps there at once.
        // Either way the press returns without touching the selection.
        s->grab_offset = inside ? along - t.start : t.length * 0.5f;
        if (!inside) thumb_drag(e, p);
        return;
    }
    const int32_t clicks = kiv_kit_click_count(e.ctx);
    const int32_t line = kiv_code_editor_pointer_line(&f, p.y);
    // A press left of the text selects the whole line, as a triple click does. Drag modes are 1
    // for characters, 2 for words and 3 for lines.
    if (p.x < f.x + f.gutter || clicks >= 3) {
        line_range(b, line, &s->edit.anchor, &s->edit.caret);
        s->drag_mode = 3;
    } else if (clicks == 2) {
        kiv_edit_buffer_word_at(b, drag_position(e, p), &s->edit.anchor, &s->edit.caret);
        s->drag_mode = 2;
    } else {
        s->edit.caret = kiv_edit_buffer_offset_at(b, line, kiv_code_editor_pointer_column(&f, p.x));
        // With Shift held the anchor stays put, so the click extends the existing selection.
        if (!(kiv_input_mods(e.ctx) & KIV_MOD_SHIFT)) s->edit.anchor = s->edit.caret;
        s->drag_mode = 1;
    }
    // The range first selected is kept so that a word or line drag can grow in either direction
    // and still cover it.
    s->drag_origin_start = kiv_edit_selection_start(&s->edit);
    s->drag_origin_end = kiv_edit_selection_end(&s->edit);
    kiv_kit_caret_moved(e.ctx);
    s->preferred_column = -1;
}

// Scrolls toward a pointer outside the text area, faster the farther it is.
void auto_scroll(Editor& e, kiv_vec2 p) {
    kiv_code_editor_frame& f = e.f;
    kiv_code_editor_state* s = e.s;
    const float dt = kiv_ctx_dt(e.ctx);
    const float lh = f.line_height;
    bool moved = false;
    if (p.y < f.y || p.y > f.y + f.h) {
        const float distance = p.y < f.y ? f.y - p.y : p.y - (f.y + f.h);
        // Pixels per second times the frame time, so the speed does not depend on the frame rate.
        // With a line height of 20 and the pointer 30 pixels outside, it is 20 * (15 + 8) = 460
        // pixels per second.
        const double step = (double)lh * (10.0 * distance / lh + 8.0) * dt;
        s->scroll_y += p.y < f.y ? -step : step;
        moved = true;
    }
    const float left = f.x + f.gutter;
    // Line selection covers whole lines, so sideways pointer movement does not scroll it.
    if (s->drag_mode != 3 && (p.x < left || p.x > f.x + f.w)) {
        const float distance = p.x < left ? left - p.x : p.x - (f.x + f.w);
        const float step = f.char_width * (distance + 12.0f) * dt;
        s->scroll_x += p.x < left ? -step : step;
        moved = true;
    }
    if (!moved) return;
    // Written as a negated test so that a NaN is reset to 0 along with negative values.
    if (!(s->scroll_y >= 0.0)) s->scroll_y = 0.0;
    if (s->scroll_y > f.max_scroll_y) s->scroll_y = f.max_scroll_y;
    s->scroll_x = s->scroll_x > 0.0f ? fminf(s->scroll_x, f.max_scroll_x) : 0.0f;
    // Scrolling must go on while the pointer rests outside, when no new input would bring a frame.
    kiv_ctx_request_frame(e.ctx);
}

void drag(Editor& e, kiv_vec2 p) {
    kiv_code_editor_state* s = e.s;
    kiv_edit_buffer* b = &e.f.buffer;
    if (s->bar_drag) {
        thumb_drag(e, p);
        return;
    }
    if (s->drag_mode == 0) return;
    auto_scroll(e, p);
    const int32_t at = drag_position(e, p);
    const int32_t caret = s->edit.caret, anchor = s->edit.anchor;
    if (s->drag_mode == 1) {
        s->edit.caret = at;
    } else {
        int32_t start, end;
        if (s->drag_mode == 2) kiv_edit_buffer_word_at(b, at, &start, &end);
        else line_range(b, kiv_edit_buffer_line_of(b, at), &start, &end);
        // The word or line under the pointer decides the direction. With an origin of 10 to 15,
        // reaching a word at 20 to 24 gives anchor 10 and caret 24; reaching one at 3 to 7 flips
        // the anchor to 15 and puts the caret at 3. The origin stays selected in both cases.
        if (start >= s->drag_origin_start) {
            s->edit.anchor = s->drag_origin_start;
            s->edit.caret = end > s->drag_origin_end ? end : s->drag_origin_end;
        } else {
            s->edit.anchor = s->drag_origin_end;
            s->edit.caret = start;
        }
    }
    // Only a real change restarts the caret and asks to scroll to it; holding the pointer still
    // does neither.
    if (s->edit.caret != caret || s->edit.anchor != anchor) {
        kiv_kit_caret_moved(e.ctx);
        b->scroll_to_caret = 1;
    }
}

void mouse(Editor& e) {
    kiv_ctx* ctx = e.ctx;
    kiv_code_editor_frame& f = e.f;
    kiv_code_editor_state* s = e.s;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    if (e.ia.hovered) {
        const bool text = p.x >= f.x + f.gutter && kiv_code_editor_strip_at(&f, p) == 0;
        kiv_ctx_set_cursor(ctx, text ? KIV_CURSOR_IBEAM : KIV_CURSOR_ARROW);
    }
    const bool down = kiv_input_button0_down(ctx) != 0;
    // The frame of the press sets up the gesture, and later frames with the button held continue
    // it. Both need the interaction to be active on the text area.
    if (e.ia.active && kiv_input_button0_pressed(ctx)) press(e, p);
    else if (e.ia.active && down) drag(e, p);
    // Outside the active test on purpose: a release anywhere ends both kinds of drag.
    if (!down) s->bar_drag = s->drag_mode = 0;
}

void wheel(Editor& e) {
    kiv_ctx* ctx = e.ctx;
    kiv_code_editor_state* s = e.s;
    // The draw callback registers a hit rectangle under this id, so wheel routing follows what was
    // drawn.
    if (!kiv_kit_wheel_target(ctx, e.f.wheel_id)) return;
    const kiv_vec2 d = kiv_kit_wheel(ctx);
    if (d.x == 0.0f && d.y == 0.0f) return;
    const bool shift = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;
    // Shift turns a vertical notch sideways, but only when the input carries no sideways movement
    // of its own. Without Shift, one notch at a line height of 21 moves 63 pixels.
    if (shift && d.x == 0.0f) {
        s->scroll_x -= d.y * kWheelSideways;
    } else {
        s->scroll_y -= (double)d.y * kWheelLines * e.f.line_height;
        s->scroll_x -= d.x * kWheelSideways;
    }
    s->last_scroll_time = kiv_ctx_time(ctx);
    kiv_kit_wheel_consume(ctx, true, true);
}

kiv_color box_fill(kiv_ctx* ctx, bool dark) {
    if (dark) return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_BACKGROUND), 0.4f);
    return kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
}

// Adds the outer box and returns its item index, which the caller makes the parent of the bar and
// text area. The border blends up to 70% toward the focus colour as focus_amount rises, so the
// animation must be advanced before this call.
int32_t push_box(Editor& e) {
    kiv_ctx* ctx = e.ctx;
    const kiv_color focus = kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_TEXT_SECONDARY);
    return kiv_kit_box(ctx, e.f.id,
                       {.width = e.o.width.mode != KIV_SIZE_FIT ? e.o.width : kiv_grow,
                        .height = e.grow_tall ? kiv_grow : kiv_fixed(e.box_height),
                        .min_height = kMinHeight,
                        .fill = box_fill(ctx, e.f.dark),
                        .border = 1.0f,
                        .border_color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), focus, 0.7f * e.s->focus_amount),
                        .radius = kiv_kit_metrics(ctx).radius_control,
                        .flags = KIV_ITEM_CLIP});
}

// The caret's rectangle for the host's input method.
void report_caret(Editor& e) {
    const kiv_code_editor_frame& f = e.f;
    const kiv_edit_buffer* b = &f.buffer;
    const int32_t caret = e.s->edit.caret;
    // The 8 and 6 pixel insets match the text inset and top padding in the draw code; change them
    // together or the input method's window drifts from the caret. The line position is computed
    // in double and narrowed only after the scroll offset is subtracted.
    const float xywh[4] = {
        f.x + f.gutter + 8.0f - e.s->scroll_x + (float)kiv_edit_buffer_column(b, caret) * f.char_width,
        f.y + 6.0f + (float)((double)kiv_edit_buffer_line_of(b, caret) * f.line_height - e.s->scroll_y),
        1.0f,
        f.line_height,
    };
    kiv_kit_ime_rect(e.ctx, xywh);
}

void fill_result(Editor& e) {
    kiv_code_editor_result& r = e.result;
    const kiv_edit_buffer* b = &e.f.buffer;
    r.changed = b->changed;
    r.overflow = b->overflow;
    r.focused = e.f.active;
    r.caret = e.s->edit.caret;
    r.anchor = e.s->edit.anchor;
    // Line and column are reported from 1, while caret and anchor stay offsets from 0.
    r.line = kiv_edit_buffer_line_of(b, r.caret) + 1;
    r.column = kiv_edit_buffer_column(b, r.caret) + 1;
    r.line_count = b->line_count;
    r.length = b->length;
    r.bracket = e.f.bracket;
    r.bracket_match = e.f.bracket_match;
    // Counts are reported only while the find bar is open; otherwise they stay 0 from the record's
    // initialisation.
    if (e.s->bar_mode == 1) {
        r.match_count = e.f.match_count;
        r.match_index = e.f.match_index;
    }
}

} // namespace

extern "C" {

// Runs the numbered steps in an order they depend on: the text is indexed before offsets and
// metrics use it, input is handled against the previous layout, and the box and text area are laid
// out only after input has changed the state.
kiv_code_editor_result kiv_code_editor(kiv_ctx* ctx, const char* label, char* buffer, uint64_t capacity,
                                       const kiv_code_editor_options* options) {
    Editor e{};
    // Set before the null check, so even a call without a context reports "no bracket" as -1.
    e.result.bracket = e.result.bracket_match = -1;
    if (!ctx) return e.result;
    e.ctx = ctx;
    if (options) e.o = *options;
    if (!buffer || capacity == 0) {
        buffer = g_empty_text;
        capacity = 1;
    }
    kiv_code_editor_frame& f = e.f;
    f.id = kiv_id_hash(ctx, label);
    f.focus_id = f.id ^ kiv_salt_code_editor_text_area;
    f.wheel_id = f.id ^ kiv_salt_code_editor_wheel;
    // The field ids are hashed inside the label's scope because the bar pushes the same label
    // before creating its fields. The ids must match for the focus tests here to recognise them.
    kiv_id_push(ctx, label);
    f.find_id = kiv_id_hash(ctx, kiv_subid_code_editor_find);
    f.goto_id = kiv_id_hash(ctx, kiv_subid_code_editor_go_to);
    kiv_id_pop(ctx);

    // 1. Buffer and state.
    kiv_code_editor_state* s = state_of(ctx, f.id);
    e.s = s;
    // A request can create the block before the editor first runs, but it leaves this flag clear,
    // so autofocus still happens on the first editor call and only then.
    if (!s->initialised) {
        s->initialised = 1;
        s->preferred_column = -1;
        if (e.o.autofocus) kiv_kit_focus_take(ctx, f.focus_id);
    }
    kiv_edit_buffer* b = &f.buffer;
    b->ctx = ctx;
    b->state = s;
    b->text = buffer;
    b->capacity = capacity;
    b->length = fix_buffer(buffer, capacity);
    // A tab size below 1 becomes 4 and one above 16 becomes 16.
    b->tab_size = e.o.tab_size < 1 ? 4 : e.o.tab_size > 16 ? 16 : e.o.tab_size;
    b->use_tabs = e.o.use_tabs;
    b->read_only = e.o.read_only;
    kiv_edit_buffer_index(b);
    // The caller may have changed the buffer since the last frame, so stored offsets are fitted
    // again: a caret at 50 in a text now 10 bytes long moves to 10.
    s->edit.caret = clamp_offset(b, s->edit.caret);
    s->edit.anchor = clamp_offset(b, s->edit.anchor);
    s->drag_origin_start = clamp_offset(b, s->drag_origin_start);
    s->drag_origin_end = clamp_offset(b, s->drag_origin_end);

    // 2. Language, 3. metrics.
    f.indent_class = indent_of(e.o.lang);
    // JSON is highlighted through its own flag, so the general tokenizer gets no language name for
    // it.
    f.json = e.o.lang && strcmp(e.o.lang, "json") == 0;
    kiv_syntax_lang_init(&f.lang, f.json ? nullptr : e.o.lang);
    f.dark = kiv_theme_dark(ctx) == 1;
    f.marks = e.o.mark_count > 0 ? e.o.marks : nullptr;
    // A null mark array forces the count to 0, so the draw loop never indexes it.
    f.mark_count = f.marks ? e.o.mark_count : 0;
    f.placeholder = e.o.placeholder;
    metrics(e);

    // 4. Requests, 5. geometry from last frame's text area.
    f.area_known = kiv_state_rect_valid(ctx, f.focus_id) != 0;
    if (f.area_known) {
        const kiv_rect r = kiv_state_rect(ctx, f.focus_id);
        kiv_code_editor_geometry(&f, r.x, r.y, r.w, r.h);
    } else {
        // The 2 is the box's one-pixel border at top and bottom: the default box with a bar open
        // gives 320 - 2 - 41 = 277.
        const float h = e.box_height - 2.0f - (s->bar_mode ? kBarHeight : 0.0f);
        kiv_code_editor_geometry(&f, 0.0f, 0.0f, kGuessWidth, h);
        kiv_ctx_request_frame(ctx);
    }
    serve_requests(e);

    // 6. Bar keys, 7-9. mouse and wheel, 10. keys.
    const auto bar_focused = [&] { return kiv_kit_has_focus(ctx, f.find_id) || kiv_kit_has_focus(ctx, f.goto_id); };
    // The bar sees its keys before the text does. Closing it with Escape moves the focus to the
    // text area within this call, and the key has been taken by then.
    if (kiv_kit_has_focus(ctx, f.focus_id) || bar_focused()) kiv_code_editor_bar_keys(&f);
    // An editable editor's focus record is a text input's even while the escape flag
    // holds: the flag only stops the request below, and a record without the text flag
    // would let the frame end take the focus away.
    kiv_kit_interact(&e.ia, ctx, f.focus_id, false,
                     KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY | KIV_INTERACT_NO_KEYS |
                         (b->read_only ? 0 : KIV_INTERACT_TEXT));
    f.hovered = e.ia.hovered;
    // Remembered after requests were served, so the comparison below reacts to this frame's mouse
    // and keys.
    const int32_t caret = s->edit.caret, anchor = s->edit.anchor;
    mouse(e);
    wheel(e);
    f.focused = kiv_kit_has_focus(ctx, f.focus_id);
    if (f.focused) {
        kiv_kit_focus_text(ctx, f.focus_id);
        kiv_kit_take_tab(ctx, f.focus_id);
        kiv_code_editor_keys(&f);
    }

    // 11. What follows a change.
    if (b->changed || s->edit.caret != caret || s->edit.anchor != anchor) {
        kiv_kit_caret_moved(ctx);
        // A vertical move keeps the preferred column; another move or an edit drops it.
        if (!f.vertical_move) s->preferred_column = -1;
    }
    f.focused = kiv_kit_has_focus(ctx, f.focus_id);
    f.active = f.focused || bar_focused();

    // 12. The box, 13. the bar and the view.
    kiv_anim_smooth(ctx, &s->focus_amount, f.active ? 1.0f : 0.0f, kFocusSmooth);
    const int32_t box = push_box(e);
    kiv_item_parent_push(ctx, box);
    // The width comes from the previous layout. With none stored the bar gets 0, which it treats
    // as unknown and lays out in full.
    const kiv_rect box_rect = kiv_state_rect(ctx, f.id);
    kiv_code_editor_bar(&f, label, kiv_state_rect_valid(ctx, f.id) ? box_rect.w : 0.0f);
    // After the bar, which may have taken the focus: only a focused editor asks for text.
    f.focused = kiv_kit_has_focus(ctx, f.focus_id);
    f.active = f.focused || bar_focused();
    if (f.focused && !b->read_only && !s->escape) kiv_text_input_request(ctx, f.focus_id);
    // Repeated on the same rectangle because keys and bar actions may have changed the text since
    // the geometry was first set.
    kiv_code_editor_geometry(&f, f.x, f.y, f.w, f.h);
    kiv_code_editor_scroll_into_view(&f);
    kiv_code_editor_brackets(&f);
    kiv_code_editor_layout(&f);
    kiv_item_parent_pop(ctx);

    // 14. Caret wake-up, input method, focus ring.
    if (f.focused) {
        kiv_ctx_request_wake(ctx, kCaretWake);
        report_caret(e);
        if (e.ia.focus_visible) kiv_item_focus_ring(ctx, box, 1.0f);
    }

    // 15. Last widget and result.
    kiv_kit_set_last(ctx, f.id, box);
    // Taken after the bar has run, so a search made there shows in this frame's caret and match
    // values.
    fill_result(e);
    return e.result;
}

// Same editor, then a left-to-right direction on its box, found as the last widget recorded. An
// explicit direction already on the item is kept.
kiv_code_editor_result kiv_code_editor_ltr(kiv_ctx* ctx, const char* label, char* buffer, uint64_t capacity,
                                           const kiv_code_editor_options* options) {
    const kiv_code_editor_result r = kiv_code_editor(ctx, label, buffer, capacity, options);
    kiv_item* it = ctx ? kiv_item_at(ctx, kiv_kit_last_index(ctx)) : nullptr;
    if (it && it->text_direction == KIV_DIRECTION_INHERIT) it->text_direction = KIV_DIRECTION_LTR;
    return r;
}

// Stores a 1-based line and column for the next editor call with this label. They are fitted to
// the text only then, and a second request before that call replaces the first.
kiv_code_editor_state* kiv_code_editor_goto(kiv_ctx* ctx, const char* label, int32_t line, int32_t column) {
    kiv_code_editor_state* s = request_state(ctx, label);
    if (!s) return nullptr;
    s->goto_request = 1;
    s->goto_line = line;
    s->goto_column = column;
    return s;
}

// The start becomes the anchor and the end the caret, so an end before the start makes a backward
// selection. Both are clamped when the request is served.
kiv_code_editor_state* kiv_code_editor_select(kiv_ctx* ctx, const char* label, int32_t start, int32_t end) {
    kiv_code_editor_state* s = request_state(ctx, label);
    if (!s) return nullptr;
    s->select_request = 1;
    s->select_start = start;
    s->select_end = end;
    return s;
}

// Opens the find bar with this text and asks for the first search. A null text instead closes
// whichever bar is open and leaves the stored search text alone.
kiv_code_editor_state* kiv_code_editor_find(kiv_ctx* ctx, const char* label, const char* text) {
    kiv_code_editor_state* s = request_state(ctx, label);
    if (!s) return nullptr;
    if (text) {
        // Longer text is cut to leave a byte for the terminating NUL.
        const size_t n = strnlen(text, sizeof s->find_text - 1);
        memcpy(s->find_text, text, n);
        s->find_text[n] = 0;
        s->bar_mode = 1;
        s->bar_opened = 1;
        s->find_request = 1;
    } else {
        s->bar_mode = 0;
    }
    return s;
}

} // extern "C"
