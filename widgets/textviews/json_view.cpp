// The JSON view: a JSON text as a foldable tree of rows, parsed anew every frame into
// a node array in the frame arena. Only the fold bits, the selection and the selected
// node's path and value texts persist, all keyed by node index.
#include "core/upcalls_internal.h" // the scroll box's block
#include "widgets/kit.h"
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

// What the row emitter reads through the recursion.
struct json_rows {
    kiv_ctx* ctx;
    const char* text;
    const kiv_json_node* nodes;
    uint8_t* folds;
    json_selection* selection;
    uint32_t id;
    float size;
    kiv_syntax_palette palette;
    kiv_color hover, selected, muted;
    // Rows outside [from, to) are counted, not built: their height gathers in `skipped`
    // and lands as one spacer, so a frame builds what the scroll box shows.
    int64_t row, from, to;
    float skipped;
};

bool json_closed(const uint8_t* folds, int32_t n) { return (folds[n / 8] >> (n % 8)) & 1; }

bool json_is_container(const kiv_json_node& node) {
    return node.kind == KIV_JSON_ARRAY || node.kind == KIV_JSON_OBJECT;
}

// Moves past one row; true when it is inside the shown window and is to be built.
bool json_row_shown(json_rows& r) {
    const bool shown = r.row >= r.from && r.row < r.to;
    r.row++;
    if (!shown) {
        r.skipped += kJsonRowHeight;
        return false;
    }
    if (r.skipped > 0.0f) kiv_kit_box(r.ctx, 0, {.height = kiv_fixed(r.skipped)});
    r.skipped = 0.0f;
    return true;
}

// The rows node n shows with its open descendants and closing rows.
int64_t json_row_count(const kiv_json_node* nodes, const uint8_t* folds, int32_t n) {
    if (!json_is_container(nodes[n]) || json_closed(folds, n)) return 1;
    int64_t rows = 2;
    for (int32_t c = nodes[n].first_child; c >= 0; c = nodes[c].next_sibling) rows += json_row_count(nodes, folds, c);
    return rows;
}

void json_text(json_rows& r, const char* text, int32_t length, int32_t kind) {
    kiv_kit_text(r.ctx, text,
                 {.font = KIV_FONT_MONO, .size = r.size, .color = r.palette.colors[kind], .line_height = 1.3f,
                  .flags = KIV_ITEM_NO_SHRINK},
                 length);
}

// The row of node n: chevron or spacer, key, value and comma. Clicking folds and selects.
void json_build_row(json_rows& r, int32_t n, bool last) {
    kiv_ctx* ctx = r.ctx;
    const kiv_json_node& node = r.nodes[n];
    const bool container = json_is_container(node);
    const uint32_t row_id = kiv_sub_id(r.id, n);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, row_id);
    if (in.clicked) {
        if (container) r.folds[n / 8] ^= (uint8_t)(1u << (n % 8));
        r.selection->selected = n + 1;
    }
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
    if (node.key_length >= 0) {
        json_text(r, kiv_arena_printf(ctx, "\"%.*s\"", (int)node.key_length, r.text + node.key_start), -1,
                  KIV_SYNTAX_FUNCTION);
        json_text(r, ": ", 2, KIV_SYNTAX_PUNCTUATION);
    }
    const char* value = r.text + node.value_start;
    switch (node.kind) {
    case KIV_JSON_NUMBER: json_text(r, value, node.value_length, KIV_SYNTAX_NUMBER); break;
    case KIV_JSON_STRING: json_text(r, value, node.value_length, KIV_SYNTAX_STRING); break;
    case KIV_JSON_NULL:
    case KIV_JSON_BOOL: json_text(r, value, node.value_length, KIV_SYNTAX_LITERAL); break;
    default: {
        const bool array = node.kind == KIV_JSON_ARRAY;
        const char* suffix = node.child_count == 1 ? "" : "s";
        const char* shown = !closed ? (array ? "[" : "{")
                            : array ? kiv_arena_printf(ctx, "[ %d item%s ]", (int)node.child_count, suffix)
                                    : kiv_arena_printf(ctx, "{ %d key%s }", (int)node.child_count, suffix);
        json_text(r, shown, -1, KIV_SYNTAX_PUNCTUATION);
    }
    }
    if ((!container || closed) && !last) json_text(r, ",", 1, KIV_SYNTAX_PUNCTUATION);
    kiv_item_parent_pop(ctx);
}

void json_emit_row(json_rows& r, int32_t n, bool last) {
    kiv_ctx* ctx = r.ctx;
    const kiv_json_node& node = r.nodes[n];
    if (json_row_shown(r)) json_build_row(r, n, last);
    // The fold is read after the row: a click on it this frame already counts.
    if (!json_is_container(node) || json_closed(r.folds, n)) return;
    for (int32_t c = node.first_child; c >= 0; c = r.nodes[c].next_sibling)
        json_emit_row(r, c, r.nodes[c].next_sibling < 0);
    if (!json_row_shown(r)) return;
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .pad = {.left = kJsonIndent * (float)node.depth + 24.0f},
                      .height = kiv_fixed(kJsonRowHeight)});
    const bool array = node.kind == KIV_JSON_ARRAY;
    json_text(r, last ? (array ? "]" : "}") : (array ? "]," : "},"), -1, KIV_SYNTAX_PUNCTUATION);
    kiv_item_parent_pop(ctx);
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

int32_t json_position(const kiv_json_node* nodes, int32_t n) {
    int32_t position = 0;
    for (int32_t c = nodes[nodes[n].parent].first_child; c >= 0 && c != n; c = nodes[c].next_sibling) position++;
    return position;
}

// The path of node n into the block kept at `id`: sized to the segments it holds.
const char* json_store_path(kiv_ctx* ctx, uint32_t id, const char* text, const kiv_json_node* nodes, int32_t n) {
    int32_t steps[kJsonMaxPathSteps];
    int32_t count = 0;
    for (int32_t at = n; at > 0 && nodes[at].parent >= 0 && count < kJsonMaxPathSteps; at = nodes[at].parent)
        steps[count++] = at;
    uint64_t size = 1;
    for (int32_t i = 0; i < count; i++) size += (uint64_t)(nodes[steps[i]].key_length < 0 ? 13 : nodes[steps[i]].key_length + 5);
    char* out = (char*)kiv_state_get(ctx, id, size);
    uint64_t at = 0;
    for (int32_t i = count - 1; i >= 0; i--) {
        const kiv_json_node& node = nodes[steps[i]];
        const char* key = text + node.key_start;
        if (node.key_length < 0) {
            at += (uint64_t)snprintf(out + at, (size_t)(size - at), "[%d]", (int)json_position(nodes, steps[i]));
        } else if (json_identifier(key, node.key_length)) {
            if (at > 0) out[at++] = '.';
            memcpy(out + at, key, (size_t)node.key_length);
            at += (uint64_t)node.key_length;
        } else {
            memcpy(out + at, "[\"", 2);
            memcpy(out + at + 2, key, (size_t)node.key_length);
            at += (uint64_t)node.key_length + 2;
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

const char* json_store_value(kiv_ctx* ctx, uint32_t id, const char* text, const kiv_json_node& node) {
    char* out = (char*)kiv_state_get(ctx, id, (uint64_t)node.value_length + 1);
    int32_t length = node.value_length;
    if (node.kind == KIV_JSON_STRING)
        length = json_decode_string(text + node.value_start + 1, node.value_length - 2, out);
    else
        memcpy(out, text + node.value_start, (size_t)length);
    out[length] = '\0';
    return out;
}

void json_error_row(kiv_ctx* ctx, const kiv_json_parser& p) {
    int32_t line = 1, column = 1;
    for (int32_t i = 0; i < p.error_offset && i < p.size; i++) {
        if (p.text[i] == '\n') {
            line++;
            column = 1;
        } else {
            column++;
        }
    }
    const kiv_color danger = kiv_palette_get(ctx, KIV_PAL_DANGER);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .pad = {.top = 6.0f, .bottom = 6.0f, .left = 6.0f}});
    kiv_kit_text(ctx, kJsonErrorIcon, {.font = KIV_FONT_ICON, .size = 16.0f, .color = danger});
    const char* message = kiv_arena_printf(ctx, "Invalid JSON: %s (line %d, column %d)",
                                           p.message ? p.message : "error", (int)line, (int)column);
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
    if (!text) text = "";
    const uint64_t length = strlen(text);
    const int32_t size = length > (uint64_t)INT32_MAX ? INT32_MAX : (int32_t)length;
    // Every value takes at least one byte, so more nodes than bytes are never needed:
    // a huge max_nodes asks the arena for no more than the text can fill.
    const int64_t wanted = o.max_nodes > 0 ? o.max_nodes : kJsonDefaultNodes;
    const int32_t capacity = (int32_t)(wanted < (int64_t)size + 1 ? wanted : (int64_t)size + 1);
    // The parser writes every node it hands out; zero-filling a node per text byte was
    // 40 % of a 1 MB document's frame.
    kiv_json_node* nodes =
        (kiv_json_node*)kiv_arena_alloc_unfilled(ctx, (uint64_t)capacity * sizeof(kiv_json_node));
    kiv_json_parser parser;
    const bool valid = kiv_json_parse_document(&parser, text, size, nodes, nodes ? capacity : 0) != 0;

    uint8_t* folds = nullptr;
    if (valid) {
        folds = (uint8_t*)kiv_state_get(ctx, b ^ kiv_salt_json_view_folds, ((uint64_t)parser.node_count + 7) / 8);
        if (!expanded[0]) {
            const int32_t depth = o.expand_depth > 0 ? o.expand_depth : kJsonDefaultDepth;
            for (int32_t i = 0; i < parser.node_count; i++)
                if (json_is_container(nodes[i]) && nodes[i].depth >= depth) folds[i / 8] |= (uint8_t)(1u << (i % 8));
            expanded[0] = 1;
        }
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
    kiv_scroll_box_begin(ctx, b ^ kiv_salt_json_view_scroll, &box, 0);

    if (!valid) {
        json_error_row(ctx, parser);
        kiv_scroll_end(ctx);
        kiv_item_parent_pop(ctx);
        selection->selected = 0;
        selection->valid = 0;
        kiv_kit_set_last(ctx, b, outer);
        return 0;
    }
    json_rows r = {};
    r.ctx = ctx;
    r.text = text;
    r.nodes = nodes;
    r.folds = folds;
    r.selection = selection;
    r.id = b;
    r.size = kiv_text_scaled(ctx, kJsonTextSize);
    kiv_syntax_palette_init(ctx, &r.palette);
    r.hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    r.selected = kiv_palette_get(ctx, KIV_PAL_PRESSED);
    r.muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    // The window: the rows the last layout showed, stretched to where the scroll is
    // heading and clamped to the rows there are now, two rows spare on each side. A
    // 1 MB document of 14,000 rows took 15.4 ms a frame building them all
    // (text_views_bench); now it costs the parse and two walks.
    r.to = INT64_MAX;
    const kiv_scroll_state* scroll = kiv_kit_state_find<kiv_scroll_state>(ctx, b ^ kiv_salt_json_view_scroll);
    if (scroll && scroll->view_h > 0.0f) {
        const double content = (double)json_row_count(nodes, folds, 0) * kJsonRowHeight + 2.0 * kJsonPad;
        const double most = fmax(0.0, content - scroll->view_h);
        const double top = fmin(fmin(scroll->offset_y, scroll->target_y), most) - kJsonPad;
        const double bottom = fmin(fmax(scroll->offset_y, scroll->target_y), most) - kJsonPad + scroll->view_h;
        r.from = (int64_t)fmax(0.0, floor(top / kJsonRowHeight) - 2.0);
        r.to = (int64_t)ceil(bottom / kJsonRowHeight) + 2;
    } else if (o.max_height > 0.0f) {
        r.to = (int64_t)ceilf(o.max_height / kJsonRowHeight) + 2; // before the first layout
    }
    kiv_id_push(ctx, label);
    json_emit_row(r, 0, true);
    if (r.skipped > 0.0f) kiv_kit_box(ctx, 0, {.height = kiv_fixed(r.skipped)});
    kiv_id_pop(ctx);
    kiv_scroll_end(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, b, outer);
    if (selection->selected >= 1 && selection->selected <= parser.node_count) {
        const int32_t n = selection->selected - 1;
        json_store_path(ctx, b ^ kiv_salt_json_view_path, text, nodes, n);
        json_store_value(ctx, b ^ kiv_salt_json_view_value, text, nodes[n]);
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
