// The JSON view: a JSON text as a foldable tree of rows. The parse is kept, a compact
// outline with a copy of the text's bytes (json_outline.cpp), and a frame only checks
// the text against that copy: parsing anew every frame cost 4.5 ms for 2 MB against
// 43 us for 10 KB, and 67 bytes of arena a text byte. The rows the fold bits show are
// kept as a list, rebuilt when a fold flips or the parse changes, and a frame builds
// only the rows in the scroll box's view. The fold bits, the selection and the
// selected node's path and value texts persist, keyed by node index.
#include "widgets/kit.h"
#include "widgets/textviews/internal.h"
#include "widgets/navigation/kiv_navigation.h"
#include "widgets/textviews/kiv_textviews.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr int32_t kJsonDefaultDepth = 2;
constexpr int32_t kJsonDefaultNodes = 4096;
constexpr float kJsonRowHeight = 24.0f; // px
constexpr float kJsonIndent = 16.0f;    // px a level
constexpr float kJsonPad = 8.0f;        // px, the scroll box's padding
constexpr float kJsonTextSize = 13.0f;  // px before the text scale
constexpr int32_t kJsonMaxPathSteps = 66;
constexpr const char* kJsonErrorIcon = KIV_ICON_CIRCLE_ALERT;

struct json_selection {
    int32_t selected; // node index + 1, 0 none
    uint8_t valid;    // a node is selected in valid JSON
};

// The view's kept parse: the outline, the bytes it was parsed from, the error of an
// invalid text, and the rows the fold bits show.
struct json_kept {
    kiv_json_outline outline;
    char* text; // the parsed bytes and a NUL
    uint64_t size;
    int32_t capacity; // values the parse had room for
    uint8_t parsed, valid;
    const char* message; // the parser's, static
    int32_t line, column; // of the error, from 1
    uint32_t* rows;       // node << 1, with bit 0 set for a container's closing row
    int32_t row_count;
    uint8_t rows_stale;
    uint64_t generation;       // parses so far
    uint64_t texts_generation; // the parse the stored path and value texts are of
    int32_t texts_selected;    // and their node + 1
};

void json_kept_release(kiv_ctx* ctx, void* block) {
    json_kept* k = (json_kept*)block;
    kiv_json_outline_free(ctx, &k->outline);
    kiv_mem_free(ctx, k->text);
    kiv_mem_free(ctx, k->rows);
    memset(k, 0, sizeof *k);
}

// What the row builder reads.
struct json_rows {
    kiv_ctx* ctx;
    const char* text;
    const kiv_json_outline* outline;
    uint8_t* folds;
    json_selection* selection;
    uint32_t id;
    float size;
    kiv_syntax_palette palette;
    kiv_color hover, selected, muted;
};

bool json_closed(const uint8_t* folds, int32_t n) { return (folds[n / 8] >> (n % 8)) & 1; }

bool json_is_container(uint8_t kind) { return kind == KIV_JSON_ARRAY || kind == KIV_JSON_OBJECT; }

// The rows the fold bits show, in order: every shown value's row and, after an open
// container's values, its closing row. Counts them only when `out` is null.
int32_t json_walk_rows(const kiv_json_outline* o, const uint8_t* folds, uint32_t* out) {
    int32_t open[kJsonMaxPathSteps]; // containers open around the walk: at most 65 levels
    int32_t depth = 0, rows = 0;
    for (int32_t n = 0; n < o->node_count;) {
        const kiv_json_outline_node& node = kiv_json_outline_at(o, n);
        if (out) out[rows] = (uint32_t)n << 1;
        rows++;
        if (json_is_container(node.kind) && !json_closed(folds, n)) {
            open[depth++] = n;
            n++;
        } else {
            n = (int32_t)node.end;
        }
        while (depth > 0 && n >= (int32_t)kiv_json_outline_at(o, open[depth - 1]).end) {
            if (out) out[rows] = (uint32_t)open[depth - 1] << 1 | 1u;
            rows++;
            depth--;
        }
    }
    return rows;
}

// Counted first, then filled: the list takes exactly its rows, never a doubling's spare.
void json_build_rows(kiv_ctx* ctx, json_kept* k, const uint8_t* folds) {
    k->row_count = json_walk_rows(&k->outline, folds, nullptr);
    kiv_mem_free(ctx, k->rows);
    k->rows = (uint32_t*)kiv_mem_alloc(ctx, sizeof(uint32_t) * (size_t)(k->row_count > 0 ? k->row_count : 1));
    json_walk_rows(&k->outline, folds, k->rows);
    k->rows_stale = 0;
}

void json_text(json_rows& r, const char* text, int32_t length, int32_t kind) {
    kiv_kit_text(r.ctx, text,
                 {.font = KIV_FONT_MONO, .size = r.size, .color = r.palette.colors[kind], .line_height = 1.3f,
                  .flags = KIV_ITEM_NO_SHRINK},
                 length);
}

// The row of node n: chevron or spacer, key, value and comma. Clicking folds and selects;
// true when the click flipped the fold.
bool json_build_row(json_rows& r, int32_t n) {
    kiv_ctx* ctx = r.ctx;
    const kiv_json_outline_node& node = kiv_json_outline_at(r.outline, n);
    const bool container = json_is_container(node.kind);
    const uint32_t row_id = kiv_sub_id(r.id, n);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, row_id);
    const bool flipped = in.clicked && container;
    if (flipped) r.folds[n / 8] ^= (uint8_t)(1u << (n % 8));
    if (in.clicked) r.selection->selected = n + 1;
    const bool closed = container && json_closed(r.folds, n);
    const float fade = kiv_anim_fade_scaled(ctx, row_id, in.hovered, 0.1f);
    const kiv_color fill = r.selection->selected == n + 1 ? r.selected : kiv_color_scale_alpha(r.hover, fade);
    kiv_kit_box_open(ctx, row_id,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .pad = {.left = kJsonIndent * (float)node.depth + 8.0f},
                      .width = kiv_grow,
                      .height = kiv_fixed(kJsonRowHeight),
                      .fill = fill,
                      .radius = 6.0f,
                      .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, row_id, false, in.hovered, KIV_CURSOR_HAND);
    if (container)
        kiv_chevron(ctx, closed ? -kiv_pi * 0.5f : 0.0f, 12.0f, r.muted);
    else
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(12.0f)});
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(4.0f)});
    if (node.key_start != UINT32_MAX) {
        const char* key = r.text + node.key_start;
        json_text(r, kiv_arena_printf(ctx, "\"%.*s\"", (int)kiv_json_key_length(key), key), -1, KIV_SYNTAX_FUNCTION);
        json_text(r, ": ", 2, KIV_SYNTAX_PUNCTUATION);
    }
    const char* value = r.text + node.value_start;
    switch (node.kind) {
    case KIV_JSON_NUMBER: json_text(r, value, (int32_t)node.count, KIV_SYNTAX_NUMBER); break;
    case KIV_JSON_STRING: json_text(r, value, (int32_t)node.count, KIV_SYNTAX_STRING); break;
    case KIV_JSON_NULL:
    case KIV_JSON_BOOL: json_text(r, value, (int32_t)node.count, KIV_SYNTAX_LITERAL); break;
    default: {
        const bool array = node.kind == KIV_JSON_ARRAY;
        const char* suffix = node.count == 1 ? "" : "s";
        const char* shown = !closed ? (array ? "[" : "{")
                            : array ? kiv_arena_printf(ctx, "[ %u item%s ]", (unsigned)node.count, suffix)
                                    : kiv_arena_printf(ctx, "{ %u key%s }", (unsigned)node.count, suffix);
        json_text(r, shown, -1, KIV_SYNTAX_PUNCTUATION);
    }
    }
    if ((!container || closed) && !node.last) json_text(r, ",", 1, KIV_SYNTAX_PUNCTUATION);
    kiv_item_parent_pop(ctx);
    return flipped;
}

// The row closing an open container: its bracket, and a comma unless it is the last value.
void json_build_closing_row(json_rows& r, int32_t n) {
    const kiv_json_outline_node& node = kiv_json_outline_at(r.outline, n);
    kiv_kit_box_open(r.ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .pad = {.left = kJsonIndent * (float)node.depth + 24.0f},
                      .height = kiv_fixed(kJsonRowHeight)});
    const bool array = node.kind == KIV_JSON_ARRAY;
    json_text(r, node.last ? (array ? "]" : "}") : (array ? "]," : "},"), -1, KIV_SYNTAX_PUNCTUATION);
    kiv_item_parent_pop(r.ctx);
}

// A key that reads as a plain identifier: "$", ASCII letters, "_", and digits after
// the first byte.
bool json_identifier(const char* key, int32_t length) {
    if (length <= 0) return false;
    for (int32_t i = 0; i < length; i++) {
        const unsigned char c = (unsigned char)key[i];
        const bool letter = c == '$' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

// Node n's place among the values of its container `parent`, stepping over whole subtrees.
int32_t json_position(const kiv_json_outline* o, int32_t parent, int32_t n) {
    int32_t position = 0;
    for (int32_t c = parent + 1; c < n; c = (int32_t)kiv_json_outline_at(o, c).end) position++;
    return position;
}

// The path of node n into the block kept at `id`: sized to the segments it holds.
const char* json_store_path(kiv_ctx* ctx, uint32_t id, const char* text, const kiv_json_outline* o, int32_t n) {
    int32_t steps[kJsonMaxPathSteps], parents[kJsonMaxPathSteps];
    int32_t count = 0;
    for (int32_t at = n; count < kJsonMaxPathSteps;) {
        const int32_t parent = kiv_json_outline_parent(o, at);
        if (parent < 0) break;
        steps[count] = at;
        parents[count++] = parent;
        at = parent;
    }
    uint64_t size = 1;
    for (int32_t i = 0; i < count; i++) {
        const kiv_json_outline_node& node = kiv_json_outline_at(o, steps[i]);
        size += node.key_start == UINT32_MAX ? 13 : (uint64_t)kiv_json_key_length(text + node.key_start) + 5;
    }
    char* out = (char*)kiv_state_get(ctx, id, size);
    uint64_t at = 0;
    for (int32_t i = count - 1; i >= 0; i--) {
        const kiv_json_outline_node& node = kiv_json_outline_at(o, steps[i]);
        if (node.key_start == UINT32_MAX) {
            at += (uint64_t)snprintf(out + at, (size_t)(size - at), "[%d]", (int)json_position(o, parents[i], steps[i]));
            continue;
        }
        const char* key = text + node.key_start;
        const int32_t key_length = kiv_json_key_length(key);
        if (json_identifier(key, key_length)) {
            if (at > 0) out[at++] = '.';
            memcpy(out + at, key, (size_t)key_length);
            at += (uint64_t)key_length;
        } else {
            memcpy(out + at, "[\"", 2);
            memcpy(out + at + 2, key, (size_t)key_length);
            at += (uint64_t)key_length + 2;
            memcpy(out + at, "\"]", 2);
            at += 2;
        }
    }
    out[at] = '\0';
    return out;
}

int32_t json_hex4(const char* p) {
    int32_t v = 0;
    for (int32_t i = 0; i < 4; i++) {
        const char c = p[i];
        const int32_t d = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - 'A' + 10);
        v = v * 16 + d;
    }
    return v;
}

// The content of a string the parser accepted, escapes decoded; never longer than its
// raw bytes, so a block of the raw length holds it.
int32_t json_decode_string(const char* s, int32_t length, char* out) {
    int32_t w = 0;
    for (int32_t i = 0; i < length;) {
        if (s[i] != '\\') {
            out[w++] = s[i++];
            continue;
        }
        const char e = s[i + 1];
        i += 2;
        switch (e) {
        case 'b': out[w++] = '\b'; break;
        case 'f': out[w++] = '\f'; break;
        case 'n': out[w++] = '\n'; break;
        case 'r': out[w++] = '\r'; break;
        case 't': out[w++] = '\t'; break;
        case 'u': {
            uint32_t cp = (uint32_t)json_hex4(s + i);
            i += 4;
            if (cp >= 0xD800 && cp < 0xDC00 && i + 6 <= length && s[i] == '\\' && s[i + 1] == 'u') {
                const uint32_t low = (uint32_t)json_hex4(s + i + 2);
                if (low >= 0xDC00 && low < 0xE000) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
            }
            w += kiv_utf8_encode(cp, out + w); // a lone surrogate keeps its 3-byte form
            break;
        }
        default: out[w++] = e;
        }
    }
    return w;
}

const char* json_store_value(kiv_ctx* ctx, uint32_t id, const char* text, const kiv_json_outline* o, int32_t n) {
    const kiv_json_outline_node& node = kiv_json_outline_at(o, n);
    int32_t length = kiv_json_outline_value_end(o, text, n) - (int32_t)node.value_start;
    char* out = (char*)kiv_state_get(ctx, id, (uint64_t)length + 1);
    if (node.kind == KIV_JSON_STRING)
        length = json_decode_string(text + node.value_start + 1, length - 2, out);
    else
        memcpy(out, text + node.value_start, (size_t)length);
    out[length] = '\0';
    return out;
}

// The line and column of a byte offset, from 1: the LF bytes before it, and the bytes
// since the last of them.
void json_line_column(const char* text, int32_t size, int32_t offset, int32_t* line, int32_t* column) {
    *line = 1;
    *column = 1;
    for (int32_t i = 0; i < offset && i < size; i++) {
        if (text[i] == '\n') {
            ++*line;
            *column = 1;
        } else {
            ++*column;
        }
    }
}

void json_error_row(kiv_ctx* ctx, const json_kept& k) {
    const kiv_color danger = kiv_palette_get(ctx, KIV_PAL_DANGER);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .pad = {.top = 6.0f, .bottom = 6.0f, .left = 6.0f}});
    kiv_kit_text(ctx, kJsonErrorIcon, {.font = KIV_FONT_ICON, .size = 16.0f, .color = danger});
    const char* message = kiv_arena_printf(ctx, "Invalid JSON: %s (line %d, column %d)",
                                           k.message ? k.message : "error", (int)k.line, (int)k.column);
    kiv_kit_text(ctx, message,
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm), .color = danger, .line_height = 1.4f,
                  .wrap = 1});
    kiv_item_parent_pop(ctx);
}

json_selection* json_selection_of(kiv_ctx* ctx, uint32_t b) {
    return kiv_kit_state_of<json_selection>(ctx, b ^ kiv_salt_json_view_selection);
}

const char* json_selected_text(kiv_ctx* ctx, const char* label, uint32_t salt) {
    const uint32_t b = kiv_id_hash(ctx, label);
    const json_selection* s = json_selection_of(ctx, b);
    if (!s->valid) return nullptr;
    return (const char*)kiv_state_find(ctx, b ^ salt, 1, 0);
}

} // namespace

extern "C" {

int kiv_json_view(kiv_ctx* ctx, const char* label, const char* text, const kiv_json_view_options* options) {
    const kiv_json_view_options o = kiv_kit_options(options);
    const uint32_t b = kiv_id_hash(ctx, label);
    uint8_t* expanded = (uint8_t*)kiv_state_get(ctx, b, 1);
    json_selection* selection = json_selection_of(ctx, b);
    json_kept* k = kiv_kit_state_owned<json_kept>(ctx, b ^ kiv_salt_json_view_outline, json_kept_release);
    if (!text) text = "";
    const uint64_t length = strlen(text);
    const int32_t size = length > (uint64_t)INT32_MAX ? INT32_MAX : (int32_t)length;
    // Every value takes at least one byte, so more nodes than bytes are never needed.
    const int64_t wanted = o.max_nodes > 0 ? o.max_nodes : kJsonDefaultNodes;
    const int32_t capacity = (int32_t)(wanted < (int64_t)size + 1 ? wanted : (int64_t)size + 1);
    // The caller may change the text in place: its length and a compare against the
    // parsed copy, two passes over the bytes, decide whether the parse still holds.
    if (!k->parsed || k->size != (uint64_t)size || k->capacity != capacity ||
        memcmp(k->text, text, (size_t)size) != 0) {
        k->text = (char*)kiv_mem_realloc(ctx, k->text, (size_t)size + 1);
        memcpy(k->text, text, (size_t)size);
        k->text[size] = '\0';
        k->size = (uint64_t)size;
        k->capacity = capacity;
        k->parsed = 1;
        kiv_json_parser parser;
        k->valid = kiv_json_outline_parse(ctx, &k->outline, k->text, size, capacity, &parser) ? 1 : 0;
        k->message = parser.message;
        if (!k->valid) json_line_column(k->text, size, parser.error_offset, &k->line, &k->column);
        k->generation++;
        k->rows_stale = 1;
    }
    const kiv_json_outline* outline = &k->outline;

    uint8_t* folds = nullptr;
    if (k->valid) {
        folds = (uint8_t*)kiv_state_get(ctx, b ^ kiv_salt_json_view_folds, ((uint64_t)outline->node_count + 7) / 8);
        if (!expanded[0]) {
            const int32_t depth = o.expand_depth > 0 ? o.expand_depth : kJsonDefaultDepth;
            for (int32_t i = 0; i < outline->node_count; i++) {
                const kiv_json_outline_node& node = kiv_json_outline_at(outline, i);
                if (json_is_container(node.kind) && node.depth >= depth) folds[i / 8] |= (uint8_t)(1u << (i % 8));
            }
            expanded[0] = 1;
            k->rows_stale = 1;
        }
        if (k->rows_stale) json_build_rows(ctx, k, folds);
    }

    const bool dark = kiv_theme_dark(ctx) == 1;
    kiv_kit_box_look root = {.width = kiv_grow};
    if (!o.plain) {
        root.radius = kiv_kit_metrics(ctx).radius_control;
        root.border = 1.0f;
        root.border_color = kiv_palette_get(ctx, KIV_PAL_BORDER);
        root.fill = dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_BACKGROUND), 0.4f)
                         : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    }
    const int32_t outer = kiv_kit_box_open(ctx, b, root);
    kiv_item* first = kiv_item_at(ctx, outer);
    if (first && first->text_direction == KIV_DIRECTION_INHERIT) first->text_direction = KIV_DIRECTION_LTR;
    kiv_box_options box;
    memset(&box, 0, sizeof box);
    box.width = kiv_grow;
    box.pad = kJsonPad;
    if (o.max_height > 0.0f) box.max_height = o.max_height;
    const uint32_t scroll_id = b ^ kiv_salt_json_view_scroll;
    kiv_scroll_box_begin(ctx, scroll_id, &box, 0);

    if (!k->valid) {
        json_error_row(ctx, *k);
        kiv_scroll_end(ctx);
        kiv_item_parent_pop(ctx);
        selection->selected = 0;
        selection->valid = 0;
        kiv_kit_set_last(ctx, b, outer);
        return 0;
    }
    json_rows r = {};
    r.ctx = ctx;
    r.text = k->text;
    r.outline = outline;
    r.folds = folds;
    r.selection = selection;
    r.id = b;
    r.size = kiv_text_scaled(ctx, kJsonTextSize);
    kiv_syntax_palette_init(ctx, &r.palette);
    r.hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    r.selected = kiv_palette_get(ctx, KIV_PAL_PRESSED);
    r.muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    // The window: the rows the last layout showed, stretched to where the scroll is
    // heading, two rows spare on each side; before the first layout, what the maximum
    // height holds.
    const int64_t unlaid = o.max_height > 0.0f ? kiv_kit_ceil_count((double)o.max_height / kJsonRowHeight) + 2 : INT64_MAX;
    const kiv_kit_row_range range =
        kiv_kit_rows_in_view(ctx, scroll_id, k->row_count, kJsonRowHeight, kJsonPad, kJsonPad, 2, unlaid);
    if (range.first > 0) kiv_kit_box(ctx, 0, {.height = kiv_fixed((float)range.first * kJsonRowHeight)});
    kiv_id_push(ctx, label);
    int64_t row = range.first;
    for (; row < range.end && row < k->row_count; row++) {
        const uint32_t entry = k->rows[row];
        const int32_t n = (int32_t)(entry >> 1);
        if (entry & 1u)
            json_build_closing_row(r, n);
        else if (json_build_row(r, n))
            json_build_rows(ctx, k, folds); // the rows up to this one stay where they were
    }
    kiv_id_pop(ctx);
    if (row < k->row_count) kiv_kit_box(ctx, 0, {.height = kiv_fixed((float)(k->row_count - row) * kJsonRowHeight)});
    kiv_scroll_end(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, b, outer);
    if (selection->selected >= 1 && selection->selected <= outline->node_count) {
        // The texts follow the selection and the parse, not the frame (a whole document
        // selected is a copy of all of it); finding them keeps their blocks alive.
        const bool kept = kiv_state_find(ctx, b ^ kiv_salt_json_view_path, 1, 0) &&
                          kiv_state_find(ctx, b ^ kiv_salt_json_view_value, 1, 0);
        if (!kept || k->texts_generation != k->generation || k->texts_selected != selection->selected) {
            const int32_t n = selection->selected - 1;
            json_store_path(ctx, b ^ kiv_salt_json_view_path, k->text, outline, n);
            json_store_value(ctx, b ^ kiv_salt_json_view_value, k->text, outline, n);
            k->texts_generation = k->generation;
            k->texts_selected = selection->selected;
        }
        selection->valid = 1;
    } else {
        selection->selected = 0;
        selection->valid = 0;
    }
    return 1;
}

const char* kiv_json_view_selected_path(kiv_ctx* ctx, const char* label) {
    return json_selected_text(ctx, label, kiv_salt_json_view_path);
}

const char* kiv_json_view_selected_value(kiv_ctx* ctx, const char* label) {
    return json_selected_text(ctx, label, kiv_salt_json_view_value);
}

} // extern "C"
