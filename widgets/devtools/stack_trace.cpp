// The stack trace: a tinted header (icon, title, message, a button that copies the
// whole trace), a row per frame, runs of library frames folded into one row, and
// source snippets with a line-number gutter and the failing line marked. Which
// snippets and runs are open lives in a block that a new trace (another frame count
// or other function names) resets.
#include "widgets/devtools/internal.h"

#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr float kStackCompactBelow = 480.0f; // px of last frame's width
// Bounds the indexes into both frame_open and run_open, so each array needs at least this many
// entries. Frames past the limit are still listed and can still be activated, but their snippets
// and runs stay closed.
constexpr int32_t kStackFlagSlots = 256;     // frames and runs whose open flags are kept
// Longer source lines are cut here when drawn, at a character boundary.
constexpr int32_t kStackSnippetLineBytes = 400;
constexpr char kStackAnonymous[] = "<anonymous>";
constexpr char kStackUnknownFile[] = "unknown";
constexpr char kStackErrorIcon[] = KIV_ICON_CIRCLE_X;
constexpr char kStackOpenIcon[] = KIV_ICON_CHEVRON_DOWN;
constexpr char kStackClosedIcon[] = KIV_ICON_CHEVRON_RIGHT;
constexpr char kStackSpacerIcon[] = KIV_ICON_MINUS; // drawn transparent

bool stack_text_set(const char* s) { return s && s[0]; }
const char* stack_frame_name(const kiv_stack_frame& f) { return stack_text_set(f.function) ? f.function : kStackAnonymous; }
bool stack_has_snippet(const kiv_stack_frame& f) { return f.lines && f.line_count > 0; }

// The frame count, then every function name, so the open flags follow one trace.
uint32_t stack_signature(const kiv_stack_frame* frames, int32_t count) {
    // Starting from the count makes a trace that merely gained unnamed frames differ too. A null
    // name is mixed in with length 0. Files, line numbers and snippets are left out, so a trace
    // that differs in those alone keeps its open flags.
    uint32_t sig = kiv_id_mix_u32(kiv_fnv_basis, (uint32_t)count);
    for (int32_t i = 0; i < count; i++) {
        const char* name = frames[i].function;
        sig = kiv_id_mix(sig ^ kiv_fnv_basis, name, name ? (int64_t)strlen(name) : 0);
    }
    return sig;
}

// Closes everything, then opens one snippet: that of the first frame outside the libraries that
// has source lines. With a library frame at 0, a frame without source at 1 and one with source at
// 2, frame 2 opens. If there is none among the slots, all stay closed.
void stack_reset(kiv_stack_trace_state* st, const kiv_stack_frame* frames, int32_t count, uint32_t sig) {
    memset(st->frame_open, 0, sizeof st->frame_open);
    memset(st->run_open, 0, sizeof st->run_open);
    st->signature = sig;
    st->initialised = 1;
    for (int32_t i = 0; i < count && i < kStackFlagSlots; i++)
        if (!frames[i].library && stack_has_snippet(frames[i])) {
            // The break keeps later snippets closed, so a new trace starts with at most one open.
            st->frame_open[i] = 1;
            break;
        }
}

// Appends n bytes at *at.
void stack_put(char* buffer, uint64_t* at, const char* text, uint64_t n) {
    memcpy(buffer + *at, text, (size_t)n);
    *at += n;
}

// The copied trace, "Title: message" then "    at name (file:line:column)" per frame,
// in a buffer sized from the real lengths, so no line is ever cut.
const char* stack_copy_text(kiv_ctx* ctx, const kiv_stack_trace_options& o, const kiv_stack_frame* frames,
                            int32_t count) {
    // The size pass and the write pass below must stay in step, since the appends are unchecked.
    // For "main" in "a.c" at 12:3 the first reserves 7 + 4 + 2 + 3 + 22 + 2 = 40 bytes and the
    // second writes 23, because the numbers are reserved at their longest.
    constexpr uint64_t kNumber = 11; // ":" and at most 10 digits of a positive i32
    const char* title = o.title ? o.title : "";
    const char* message = o.message ? o.message : "";
    const bool both = title[0] && message[0];
    // The last two bytes are the newline after the heading and the terminator. "Error" and "boom"
    // give 5 + 2 + 4 + 1 + 1 = 13.
    uint64_t size = strlen(title) + (both ? 2 : 0) + strlen(message) + 1 + 1;
    for (int32_t i = 0; i < count; i++) {
        const char* file = frames[i].file ? frames[i].file : kStackUnknownFile;
        size += 7 + strlen(stack_frame_name(frames[i])) + 2 + strlen(file) + 2 * kNumber + 2;
    }
    char* buffer = (char*)kiv_arena_alloc(ctx, size);
    uint64_t at = 0;
    stack_put(buffer, &at, title, strlen(title));
    if (both) stack_put(buffer, &at, ": ", 2);
    stack_put(buffer, &at, message, strlen(message));
    stack_put(buffer, &at, "\n", 1);
    for (int32_t i = 0; i < count; i++) {
        const kiv_stack_frame& f = frames[i];
        const char* name = stack_frame_name(f);
        const char* file = f.file ? f.file : kStackUnknownFile;
        stack_put(buffer, &at, "    at ", 7);
        stack_put(buffer, &at, name, strlen(name));
        stack_put(buffer, &at, " (", 2);
        stack_put(buffer, &at, file, strlen(file));
        // Starts empty, so a frame without a positive line adds nothing after its file. A column
        // is written only together with a line.
        char numbers[2 * kNumber + 1] = "";
        if (f.line >= 1 && f.column >= 1)
            snprintf(numbers, sizeof numbers, ":%d:%d", (int)f.line, (int)f.column);
        else if (f.line >= 1)
            snprintf(numbers, sizeof numbers, ":%d", (int)f.line);
        stack_put(buffer, &at, numbers, strlen(numbers));
        stack_put(buffer, &at, ")\n", 2);
    }
    buffer[at] = 0;
    return buffer;
}

// The part of a path after its last '/' or '\'.
const char* stack_base_name(const char* file) {
    // Returns a pointer into the given path, not a copy. "src/app/main.c" gives "main.c", a path
    // without a separator comes back whole, and one that ends in a separator gives an empty
    // string. The path must not be null.
    const char* base = file;
    for (const char* p = file; *p; p++)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

void stack_icon(kiv_ctx* ctx, const char* glyph, kiv_color color) {
    kiv_kit_text(ctx, glyph,
                 {.font = KIV_FONT_ICON, .size = 14.0f, .color = color, .line_height = 1.0f, .align_self = KIV_ALIGN_CENTER});
}

// A focusable row: its interaction, and the box opened under its id with the hover
// fill, the hand cursor and the ring of a visible focus. Whether it was activated.
bool stack_row_open(kiv_ctx* ctx, uint32_t id, const kiv_kit_box_look& base) {
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    kiv_kit_box_look look = base;
    look.fill = in.hovered ? kiv_palette_get(ctx, KIV_PAL_HOVER) : 0;
    look.flags |= KIV_ITEM_HIT;
    const int32_t index = kiv_kit_box_open(ctx, id, look);
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    kiv_item_focus_ring(ctx, index, in.focus_visible ? 1.0f : 0.0f);
    return in.clicked;
}

void stack_header(kiv_ctx* ctx, const kiv_stack_trace_options& o, const kiv_stack_frame* frames, int32_t count) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float sm = kiv_text_scaled(ctx, m.text_sm);
    const kiv_color danger = kiv_palette_get(ctx, KIV_PAL_DANGER);
    const int32_t header = kiv_kit_box_open(ctx, 0,
                                            {.dir = KIV_ROW,
                                             .align = KIV_ALIGN_START,
                                             .gap = 10.0f,
                                             .pad = kiv_pad_xy(14.0f, 12.0f),
                                             .width = kiv_grow,
                                             .fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), danger,
                                                                   kiv_theme_dark(ctx) ? 0.1f : 0.05f)});
    // The tint follows the panel's rounded top corners, which the clip leaves square.
    kiv_item* tint = kiv_item_at(ctx, header);
    // The radius is 1 px smaller than the panel's because the tint lies inside its 1 px border; a
    // panel radius below 1 gives 0.
    tint->radii[0] = tint->radii[1] = kiv_non_negative(m.radius_panel - 1.0f);
    kiv_kit_text(ctx, kStackErrorIcon,
                 {.font = KIV_FONT_ICON, .size = 18.0f, .color = danger, .line_height = 1.0f, .align_self = KIV_ALIGN_CENTER});
    kiv_kit_box_open(ctx, 0, {.gap = 2.0f, .width = kiv_grow});
    if (stack_text_set(o.title)) kiv_kit_text(ctx, o.title, {.font = KIV_FONT_MEDIUM, .size = sm, .color = danger});
    if (stack_text_set(o.message)) {
        const int32_t message =
            kiv_kit_text(ctx, o.message, {.size = sm, .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), .wrap = 1});
        kiv_item_set_width(kiv_item_at(ctx, message), kiv_grow, 0.0f);
    }
    kiv_item_parent_pop(ctx);
    // The button takes finished text, so the whole trace is formatted each time the header is
    // built, not just when it is copied.
    kiv_copy_button(ctx, "copy", stack_copy_text(ctx, o, frames, count));
    kiv_item_parent_pop(ctx);
}

// Draws the one row that stands for a run of library frames and toggles its flag. The run is known
// by the index of its first frame, both in its id and in run_open. The caller reads that flag
// right afterwards to decide whether to list the frames, so a click takes effect in the same
// frame.
void stack_run_row(kiv_ctx* ctx, kiv_stack_trace_state* st, int32_t first, int32_t length) {
    const uint32_t id = kiv_id_mix_u32(kiv_id_hash(ctx, "lib"), (uint32_t)first);
    const bool slot = first < kStackFlagSlots;
    // The row call must stay on the left of the &&, because it opens the box that is popped at the
    // end. Tested first, slot would skip it for a run starting at 256 or later, and the pop would
    // then close the caller's box.
    if (stack_row_open(ctx, id,
                       {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .pad = kiv_pad_xy(10.0f, 6.0f), .width = kiv_grow}) &&
        slot)
        st->run_open[first] = st->run_open[first] ? 0 : 1;
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    stack_icon(ctx, slot && st->run_open[first] ? kStackOpenIcon : kStackClosedIcon, muted);
    kiv_kit_text(ctx, length == 1 ? "1 library frame" : kiv_arena_printf(ctx, "%d library frames", (int)length),
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs), .color = muted});
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

// Draws one frame as a column: the clickable row and, if it is open, the snippet below it. The
// index gives the row its id, its flag slot and the value written to *activated, so it must be the
// frame's place in the whole trace and not its place within a run. The ids also depend on the id
// scope the caller has pushed. *activated is left alone unless the row is clicked, so the caller
// sets its starting value.
void kiv_stack_frame_row(kiv_ctx* ctx, kiv_stack_trace_state* state, const kiv_stack_frame* frame, int32_t index,
                         const char* lang, int compact, int32_t* activated) {
    if (!ctx || !state || !frame) return;
    const kiv_stack_frame& f = *frame;
    const bool snippet = stack_has_snippet(f);
    const bool slot = index >= 0 && index < kStackFlagSlots;
    const uint32_t id = kiv_id_mix_u32(kiv_id_hash(ctx, "frame"), (uint32_t)index);

    kiv_kit_box_open(ctx, 0, {.gap = 6.0f, .pad = kiv_pad_xy(10.0f, 6.0f), .width = kiv_grow});
    if (stack_row_open(ctx, id,
                       {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow, .radius = 4.0f,
                        .flags = KIV_ITEM_WRAP})) {
        // A click is reported even for a frame that has no snippet or lies past the flag slots;
        // the toggle needs both.
        if (activated) *activated = index;
        if (snippet && slot) state->frame_open[index] = state->frame_open[index] ? 0 : 1;
    }
    // Read after the toggle, so the chevron and the snippet show the new state at once. The
    // snippet test comes first because a flag may be set for a frame whose source lines are gone:
    // the signature does not cover them.
    const bool open = snippet && slot && state->frame_open[index];
    if (snippet)
        stack_icon(ctx, open ? kStackOpenIcon : kStackClosedIcon, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    else
        stack_icon(ctx, kStackSpacerIcon, 0);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t name = kiv_kit_text(
        ctx, stack_frame_name(f),
        {.font = KIV_FONT_MONO,
         .size = kiv_text_scaled(ctx, m.text_sm),
         .color = kiv_palette_get(ctx, f.library ? KIV_PAL_TEXT_MUTED : KIV_PAL_FOREGROUND)});
    kiv_item_at(ctx, name)->text_direction = KIV_DIRECTION_LTR;
    const char* file = f.file ? (compact ? stack_base_name(f.file) : f.file) : "";
    const char* location = f.line >= 1 && f.column >= 1 ? kiv_arena_printf(ctx, "%s:%d:%d", file, (int)f.line, (int)f.column)
                           : f.line >= 1                ? kiv_arena_printf(ctx, "%s:%d", file, (int)f.line)
                                                        : file;
    const int32_t where = kiv_kit_text(ctx, location,
                                       {.font = KIV_FONT_MONO,
                                        .size = kiv_text_scaled(ctx, m.text_xs),
                                        .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                        .flags = KIV_ITEM_CLIP});
    kiv_item_at(ctx, where)->text_direction = KIV_DIRECTION_LTR;
    kiv_item_parent_pop(ctx); // the row

    if (open) {
        // The snippet is drawn later through a callback, when this call's locals are gone, so what
        // it needs goes into frame records. The struct copy is shallow: it keeps the pointer to
        // the source lines and not their text, so those strings must stay valid until the drawing
        // is done. The language name is copied in full.
        kiv_stack_snippet_data* d = kiv_frame_record<kiv_stack_snippet_data>(ctx);
        kiv_stack_frame* copy = kiv_frame_record<kiv_stack_frame>(ctx);
        *copy = f;
        d->frame = copy;
        d->lang = lang ? kiv_arena_printf(ctx, "%s", lang) : nullptr;
        // Scaling 1.0 yields the text scale as a factor. At a factor of 1 the normal size is 12.5
        // with 20 px lines, and the compact size 11.5 with 18 px lines, rounded from 18.4.
        d->size = (compact ? 11.5f : 12.5f) * kiv_text_scaled(ctx, 1.0f);
        d->line_height = roundf(1.6f * d->size);
        kiv_syntax_palette_init(ctx, &d->palette);
        d->gutter = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.8f);
        d->highlight = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_DANGER), kiv_theme_dark(ctx) ? 0.16f : 0.09f);
        const int32_t item = kiv_kit_box(ctx, 0,
                                         {.width = kiv_grow,
                                          .height = kiv_fixed((float)f.line_count * d->line_height + 12.0f),
                                          .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
                                          .radius = 6.0f});
        kiv_item_at(ctx, item)->text_direction = KIV_DIRECTION_LTR;
        kiv_item_attach_draw(ctx, item, kiv_stack_snippet_draw, d, false);
    }
    kiv_item_parent_pop(ctx); // the outer column
}

// Draws the lines from top to bottom in a fixed grid, using the sizes and colours prepared with
// the row. The order matters, since the comment state passes from one line to the next.
void kiv_stack_snippet_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* d = (const kiv_stack_snippet_data*)data;
    if (!d || !d->frame || !d->frame->lines) return;
    const kiv_stack_frame& f = *d->frame;
    // Line numbers in 64 bits: a first line near the i32 maximum must not wrap.
    const int64_t last = (int64_t)f.first_line + f.line_count - 1;
    char number[24];
    snprintf(number, sizeof number, "%" PRId64, last);
    // The last line number sets the width of the gutter, as it has the most digits. For five lines
    // from 98 that is 102, and 98 is then moved right by one digit so that the numbers end at the
    // same edge.
    const float g = kiv_text_measure_mono(ctx, d->size, number, -1, 1);
    const float block = kiv_text_block_height(ctx, KIV_FONT_MONO, d->size);
    const kiv_color danger = kiv_palette_get(ctx, KIV_PAL_DANGER);
    kiv_draw_push_clip(ctx, kiv_rect{item->x, item->y, item->w, item->h});
    // Carries an unfinished block comment from one line into the next. It starts at 0 with each
    // drawing, so a snippet that begins inside a comment is not recognised as such.
    uint8_t comment = 0;
    for (int32_t i = 0; i < f.line_count; i++) {
        const float band = item->y + 6.0f + (float)i * d->line_height;
        const float top = band + (d->line_height - block) * 0.5f;
        const int64_t n = (int64_t)f.first_line + i;
        // A failing line outside the snippet's range matches nothing, and no line is marked.
        const bool marked = n == (int64_t)f.line;
        if (marked) {
            kiv_draw_rect(ctx, kiv_rect{item->x, band, item->w, d->line_height}, nullptr, d->highlight);
            kiv_draw_rect(ctx, kiv_rect{item->x, band, 2.0f, d->line_height}, nullptr, danger);
        }
        snprintf(number, sizeof number, "%" PRId64, n);
        const float w = kiv_text_measure_mono(ctx, d->size, number, -1, 1);
        kiv_text_draw(ctx, KIV_FONT_MONO, d->size, item->x + g + 10.0f - w, top, marked ? danger : d->gutter, number,
                      (int32_t)strlen(number), 1);
        const char* line = f.lines[i];
        // A null line keeps its number and its band but has no text, and the comment state passes
        // over it unchanged.
        if (!line) continue;
        // The scan stops 4 bytes past the limit, so a very long line is not read to its end, while
        // the clamp can still see a character that crosses byte 400.
        const int32_t length = kiv_utf8_clamp(line, (int32_t)strnlen(line, kStackSnippetLineBytes + 4),
                                              kStackSnippetLineBytes);
        kiv_syntax_draw_line(ctx, d->lang, line, length, &comment, item->x + g + 20.0f, top, d->size, &d->palette,
                             item->x + item->w);
    }
    kiv_draw_pop_clip(ctx);
}

// Returns the index in frames of the row clicked in this frame, or -1 if there was none; clicking
// a folded run does not count. Null frames or a negative count are treated as an empty trace,
// which still gets its header and a "No frames" line.
int32_t kiv_stack_trace(kiv_ctx* ctx, const char* label, const kiv_stack_frame* frames, int32_t count,
                        const kiv_stack_trace_options* options) {
    if (!ctx) return -1;
    const kiv_stack_trace_options o = kiv_kit_options(options);
    if (!frames || count < 0) count = 0;
    const char* name = label ? label : "";
    const uint32_t id = kiv_id_hash(ctx, name);

    kiv_stack_trace_state* st = kiv_kit_state_of<kiv_stack_trace_state>(ctx, id ^ kiv_salt_stack_trace_state);
    const uint32_t sig = stack_signature(frames, count);
    // Must run before any row reads its flags, or a new trace would show the open rows of the old
    // one.
    if (!st->initialised || st->signature != sig) stack_reset(st, frames, count, sig);

    bool compact = false;
    if (kiv_state_rect_valid(ctx, id)) {
        const float w = kiv_state_rect(ctx, id).w;
        compact = w > 0.0f && w < kStackCompactBelow;
    }
    const kiv_color border = kiv_palette_get(ctx, KIV_PAL_BORDER);
    const int32_t root = kiv_kit_box_open(ctx, id,
                                          {.width = o.width.mode != 0 ? o.width : kiv_grow,
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = border,
                                           .radius = kiv_kit_metrics(ctx).radius_panel,
                                           .flags = KIV_ITEM_CLIP});
    kiv_id_push(ctx, name);
    stack_header(ctx, o, frames, count);
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = border});

    int32_t activated = -1;
    kiv_kit_box_open(ctx, 0, {.pad = {.top = 4.0f, .bottom = 4.0f}, .width = kiv_grow});
    if (count == 0) {
        kiv_kit_box_open(ctx, 0, {.pad = {.top = 8.0f, .left = 14.0f}});
        kiv_kit_text(ctx, "No frames",
                     {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)});
        kiv_item_parent_pop(ctx);
    }
    // Application frames get a row each, and neighbouring library frames are gathered into one
    // run. With an application frame at 0, library frames at 1 and 2 and an application frame at
    // 3, the rows are frame 0, "2 library frames" and frame 3. A run holds at least the frame at
    // i, so the loop moves on each time.
    for (int32_t i = 0; i < count;) {
        if (!frames[i].library) {
            kiv_stack_frame_row(ctx, st, &frames[i], i, o.lang, compact, &activated);
            i++;
            continue;
        }
        int32_t end = i;
        while (end < count && frames[end].library) end++;
        stack_run_row(ctx, st, i, end - i);
        // The slot test must come before the flag is read. An open run lists its frames under
        // their own indexes, so their snippets and the returned index work as for any other frame.
        if (i < kStackFlagSlots && st->run_open[i])
            for (int32_t k = i; k < end; k++) kiv_stack_frame_row(ctx, st, &frames[k], k, o.lang, compact, &activated);
        i = end;
    }
    kiv_item_parent_pop(ctx); // the frames
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the root
    // The rows have been added since the root was opened, so the panel is set as the last item
    // again, under its own id.
    kiv_kit_set_last(ctx, id, root);
    return activated;
}

} // extern "C"
