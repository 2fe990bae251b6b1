// Markdown lists: reading a marker, gathering the items of one list (continuation,
// deeper and lazy lines, task boxes, loose or tight, numbering), and laying each item
// out as a marker cell beside a nested block pass of its content. Everything lives in
// the frame arena; task boxes keep their checkbox state under ids made from their
// source offsets.
#include "widgets/textviews/markdown.h"

#include "widgets/kit.h"
#include "widgets/salts.h"

#include <math.h>
#include <stdio.h>

namespace {

// Minimum marker column for bullets; ordered labels and task boxes can widen it, and every item of
// the list then uses the same width.
constexpr float kBulletColumn = 18.0f; // px times the scale
constexpr float kLabelExtra = 9.0f;    // px times the scale right of the widest label
constexpr float kTaskColumn = 26.0f;   // px times the scale, never below 26 px
// Vertical gaps between items, multiplied by the scale. A loose list takes the widest one even
// when the renderer is compact.
constexpr float kLooseGap = 10.0f;
constexpr float kTightGap = 4.0f;
constexpr float kCompactGap = 3.0f;
// Nine digits reach at most 999999999, which still fits the int32_t that the marker parser
// accumulates into.
constexpr int32_t kMaxDigits = 9;
constexpr int32_t kWideSpacing = 5; // columns after a marker from which the rest is content

bool list_blank_byte(char c) { return c == ' ' || c == '\t'; }

// Shares the text instead of copying it, and moves the offset along with the pointer so that a
// slice still knows its place in the source.
kiv_md_line list_slice(const kiv_md_line& l, int32_t from, int32_t to) {
    return kiv_md_line{l.text + from, to - from, l.offset + from};
}

// The marker a line carries after `bytes` of indentation. A thematic break is read
// before a list everywhere, so "* * *" never starts or continues an item.
bool marker_at(const kiv_md_line& l, int32_t bytes, kiv_md_list_marker* marker) {
    const kiv_md_line rest = list_slice(l, bytes, l.length);
    return !kiv_md_thematic_break(&rest) && kiv_md_parse_list_marker(rest.text, rest.length, marker);
}

// The item that starts at lines[index]; the line carries a marker after `bytes`.
void start_item(const kiv_md_line& l, int32_t index, int32_t indent, int32_t bytes, const kiv_md_list_marker& m,
                kiv_md_list_item* item) {
    const int32_t after = bytes + m.width;
    int32_t spacing = 0, end = after;
    for (; end < l.length && list_blank_byte(l.text[end]); end++)
        spacing = l.text[end] == '\t' ? spacing / 4 * 4 + 4 : spacing + 1;
    item->first_line = index;
    item->end_line = index + 1;
    item->task = 0;
    item->checked = 0;
    item->task_offset = -1;
    // Nothing follows the marker. Trailing blanks don't count towards the indent: a lone "-" at
    // column 0 gives a content indent of 2, however many spaces come after it.
    if (end == l.length) {
        item->first_content = list_slice(l, l.length, l.length);
        item->content_indent = indent + m.width + 1;
        return;
    }
    kiv_md_line content;
    // Ordinary spacing belongs to the marker. "10. text" has marker width 3 and spacing 1, so
    // later lines belong to the item from column 4.
    if (spacing < kWideSpacing) {
        content = list_slice(l, end, l.length);
        item->content_indent = indent + m.width + spacing;
    } else {
        // Only one byte after the marker is dropped here, so the remaining blanks reach the block
        // pass as part of the content. With "-" and six spaces, five spaces stay in front of the
        // text.
        content = list_slice(l, after + 1, l.length);
        item->content_indent = indent + m.width + 1;
    }
    const char* t = content.text;
    // The box must be followed by a blank or the end of the line, so "[x](url)" stays ordinary
    // text.
    if (content.length >= 3 && t[0] == '[' && (t[1] == 'x' || t[1] == 'X' || t[1] == ' ') && t[2] == ']' &&
        (content.length == 3 || list_blank_byte(t[3]))) {
        item->task = 1;
        item->checked = t[1] != ' ';
        // Points at the character between the brackets, the one that holds the state. It has to be
        // taken before content is sliced past the box. The content indent is left alone, so
        // continuation lines align with the bracket, not with the text after it.
        item->task_offset = content.offset + 1;
        content = list_slice(content, content.length == 3 ? 3 : 4, content.length);
    }
    item->first_content = content;
}

// Scans the lines after the item's first line; returns its last included line.
int32_t item_last_line(const kiv_md_line* lines, int32_t count, int32_t first, int32_t marker_indent,
                       int32_t content_indent, bool* inner_blank) {
    int32_t last = first;
    bool pending_blank = false;
    for (int32_t k = first + 1; k < count; k++) {
        const kiv_md_line& l = lines[k];
        if (kiv_md_is_blank(&l)) {
            pending_blank = true;
            continue;
        }
        int32_t bytes = 0;
        const int32_t indent = kiv_md_indent(&l, &bytes);
        kiv_md_list_marker m;
        if (indent <= marker_indent + 3 && marker_at(l, bytes, &m)) {
            // A marker ends the item only at or left of the item's own marker; one further in
            // stays as content. Whether the line that ended it continues the list is decided in
            // kiv_md_gather_list.
            if (indent < content_indent && indent <= marker_indent) break; // a sibling
        } else if (indent < content_indent) {
            // An under-indented line without a marker is kept only directly below the last
            // included line, and only if it doesn't start a block of its own. After a blank line,
            // it ends the item.
            if (k != last + 1 || kiv_md_line_interrupts(&l)) break; // not a lazy line
        }
        if (pending_blank) *inner_blank = true;
        pending_blank = false;
        last = k;
    }
    return last;
}

// "%d%c" of a list number; the sum of a 9-digit start and an item index can pass
// 32 bits, so it is formatted from 64.
int32_t format_label(char* out, size_t size, int64_t number, uint8_t delimiter) {
    return snprintf(out, size, "%lld%c", (long long)number, (char)delimiter);
}

} // namespace

// Accepts a marker followed by a blank or by the end of the text. The width leaves out that blank:
// "12) x" gives number 12, width 3 and marker_char ')'. On failure the marker stays zeroed.
bool kiv_md_parse_list_marker(const char* text, int32_t length, kiv_md_list_marker* marker) {
    memset(marker, 0, sizeof *marker);
    if (!text || length <= 0) return false;
    const char c = text[0];
    if (c == '-' || c == '+' || c == '*') {
        if (length > 1 && !list_blank_byte(text[1])) return false;
        marker->marker_char = (uint8_t)c;
        marker->width = 1;
        return true;
    }
    int32_t digits = 0;
    int32_t number = 0;
    while (digits < length && digits < kMaxDigits && text[digits] >= '0' && text[digits] <= '9')
        number = number * 10 + (text[digits++] - '0');
    // Without this check, a line such as "12" would read the delimiter past its end. A tenth digit
    // is rejected below, because it stands where the delimiter must be.
    if (digits == 0 || digits == length) return false;
    const char delimiter = text[digits];
    if (delimiter != '.' && delimiter != ')') return false;
    if (digits + 1 < length && !list_blank_byte(text[digits + 1])) return false;
    marker->ordered = 1;
    marker->marker_char = (uint8_t)delimiter;
    marker->number = number;
    marker->width = digits + 1;
    return true;
}

// Expects lines[index] to carry a marker, since the parse result isn't checked below. Each round
// takes one item, then tests the first non-blank line after it as the next one.
void kiv_md_gather_list(kiv_ctx* ctx, const kiv_md_line* lines, int32_t count, int32_t index, kiv_md_list* list) {
    memset(list, 0, sizeof *list);
    // Items grow by doubling: one record per remaining line would be quadratic over a
    // text of many one-item lists.
    int32_t capacity = 4;
    list->items = (kiv_md_list_item*)kiv_arena_alloc(ctx, (uint64_t)capacity * sizeof(kiv_md_list_item));
    int32_t i = index;
    for (;;) {
        if (list->count == capacity) {
            const int64_t grown = (int64_t)capacity * 2;
            kiv_md_list_item* items = (kiv_md_list_item*)kiv_arena_alloc(ctx, (uint64_t)grown * sizeof(kiv_md_list_item));
            memcpy(items, list->items, (size_t)capacity * sizeof(kiv_md_list_item));
            list->items = items;
            capacity = (int32_t)grown;
        }
        const kiv_md_line& l = lines[i];
        int32_t bytes = 0;
        const int32_t indent = kiv_md_indent(&l, &bytes);
        kiv_md_list_marker m;
        kiv_md_parse_list_marker(l.text + bytes, l.length - bytes, &m);
        if (list->count == 0) {
            // The first item fixes the kind, the delimiter and the start number. Numbers of later
            // items are ignored.
            list->ordered = m.ordered;
            list->marker_char = m.marker_char;
            list->start = m.number;
        }
        // This pointer stays valid for the whole round, because the array is only replaced at the
        // top of the loop.
        kiv_md_list_item* item = &list->items[list->count++];
        start_item(l, i, indent, bytes, m, item);
        bool inner_blank = false;
        const int32_t last = item_last_line(lines, count, i, indent, item->content_indent, &inner_blank);
        item->end_line = last + 1;
        list->has_task |= item->task;
        if (inner_blank) list->loose = 1;
        list->end_line = last + 1;

        int32_t next = last + 1;
        while (next < count && kiv_md_is_blank(&lines[next])) next++;
        if (next == count) break;
        int32_t next_bytes = 0;
        if (kiv_md_indent(&lines[next], &next_bytes) > 3) break;
        kiv_md_list_marker n;
        // A change of marker character ends the list: "- a" followed by "* b" makes two lists, and
        // so does "1." followed by "2)".
        if (!marker_at(lines[next], next_bytes, &n) || n.ordered != list->ordered ||
            n.marker_char != list->marker_char)
            break;
        // Tested after the match, so blank lines before something that isn't an item of this list
        // don't make it loose.
        if (next > last + 1) list->loose = 1;
        i = next;
    }
}

// Produces the item's lines without marker, task box and indentation, so they can be parsed as
// blocks in their own right. There is at least one line, since end_line is always past first_line.
kiv_md_line* kiv_md_item_content(kiv_ctx* ctx, const kiv_md_line* lines, const kiv_md_list_item* item,
                                 int32_t* out_count) {
    const int32_t n = item->end_line - item->first_line;
    kiv_md_line* content = (kiv_md_line*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_md_line));
    content[0] = item->first_content;
    for (int32_t k = 1; k < n; k++) {
        const kiv_md_line& l = lines[item->first_line + k];
        content[k] = kiv_md_is_blank(&l) ? list_slice(l, l.length, l.length) : kiv_md_strip_columns(&l, item->content_indent);
    }
    *out_count = n;
    return content;
}

// Returns the widest item, marker column included.
float kiv_md_render_list(kiv_md_renderer* renderer, const kiv_md_block_ctx* block, const kiv_md_line* lines,
                         const kiv_md_list* list) {
    kiv_ctx* ctx = renderer->ctx;
    const float s = renderer->scale;
    const kiv_md_text_style style = kiv_md_body_style(renderer);
    float column = kBulletColumn * s;
    if (list->ordered) {
        char label[24];
        // The last number has the most digits, so its label sets the column: a list of 5 items
        // starting at 8 is measured with "12." or "12)".
        const int32_t n = format_label(label, sizeof label, (int64_t)list->start + list->count - 1, list->marker_char);
        column = fmaxf(column, kiv_text_measure(ctx, KIV_FONT_REGULAR, style.size, label, n, 1) + kLabelExtra * s);
    }
    if (list->has_task) column = fmaxf(column, kTaskColumn * fmaxf(1.0f, s));

    kiv_kit_box_open(ctx, 0,
                     {.gap = (list->loose ? kLooseGap : renderer->compact ? kCompactGap : kTightGap) * s,
                      .width = kiv_grow});
    float widest = 0.0f;
    for (int32_t i = 0; i < list->count; i++) {
        const kiv_md_list_item& item = list->items[i];
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_START, .width = kiv_grow});
        // The cell is one text line high, whatever the height of the item, which keeps the marker
        // beside the first line.
        const int32_t cell = kiv_kit_box(ctx, 0, {.width = kiv_fixed(column), .height = kiv_fixed(style.line_height)});
        if (!item.task) {
            kiv_md_marker_data* data = kiv_frame_record<kiv_md_marker_data>(ctx);
            data->ordered = list->ordered;
            data->depth = block->depth;
            data->color = renderer->marker_color;
            data->label[0] = 0;
            // Counts up from the start number: items written 3, 7, 7 are shown as 3, 4, 5.
            if (list->ordered) format_label(data->label, sizeof data->label, (int64_t)list->start + i, list->marker_char);
            data->style = style;
            kiv_item_attach_draw(ctx, cell, kiv_md_draw_marker, data, false);
        } else {
            kiv_item_at(ctx, cell)->dir = KIV_ROW;
            kiv_item_at(ctx, cell)->align = KIV_ALIGN_CENTER;
            // The checkbox must become a child of the marker cell, so the cell is made the parent
            // until the matching pop below.
            kiv_item_parent_push(ctx, cell);
            char label[24];
            snprintf(label, sizeof label, "##task%d", (int)item.task_offset);
            int disabled = 0;
            const kiv_interaction in = kiv_toggle_core(ctx, kiv_id_hash(ctx, label) ^ kiv_salt_toggle_checkbox,
                                                       KIV_TOGGLE_CHECKBOX, item.checked, label, nullptr, &disabled);
            // A click only reports the wanted state through the result; neither the item nor the
            // source is changed here. The line number is counted from 1 and only on a click: in
            // "a\n- [ ] b" the offset is 5, one newline precedes it, and the line is 2.
            if (in.clicked && !disabled && renderer->result) {
                int32_t line = 1;
                for (int32_t b = 0; b < item.task_offset; b++) line += renderer->source[b] == '\n';
                renderer->result->task_offset = item.task_offset;
                renderer->result->task_line = line;
                renderer->result->task_checked = !item.checked;
            }
            kiv_item_parent_pop(ctx);
        }
        kiv_kit_box_open(ctx, 0, {.width = kiv_grow});
        int32_t n = 0;
        const kiv_md_line* content = kiv_md_item_content(ctx, lines, &item, &n);
        const kiv_color color = item.task && item.checked ? renderer->secondary_color : block->color;
        // The content gets the width left beside the marker column, and a tight list passes its
        // compactness down. The color of a checked task also reaches everything nested in it.
        const kiv_md_block_ctx inner = {block->width - column, block->depth + 1, (uint8_t)!list->loose, color};
        const float w = kiv_md_render_blocks(renderer, content, n, inner);
        // Closes the content box, then the row.
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
        widest = fmaxf(widest, column + w);
    }
    kiv_item_parent_pop(ctx);
    return widest;
}

void kiv_md_draw_marker(kiv_ctx* ctx, const kiv_item* item, void* data) {
    if (!data) return;
    const kiv_md_marker_data& d = *(const kiv_md_marker_data*)data;
    const kiv_color color = kiv_color_resolve(ctx, d.color);
    // The top byte is alpha; a fully transparent marker needs no drawing.
    if ((color >> 24) == 0) return;
    // The marker measurements below are given for 13 px text and grow with the font size.
    const float u = d.style.size / 13.0f;
    const float line = d.style.line_height;
    if (d.ordered) {
        const int32_t n = (int32_t)strlen(d.label);
        const float w = kiv_text_measure(ctx, KIV_FONT_REGULAR, d.style.size, d.label, n, 1);
        const float font_line = kiv_text_block_height(ctx, KIV_FONT_REGULAR, d.style.size);
        // Right-aligned, so "9." and "10." end at the same x. The 7 units on the right come out of
        // the kLabelExtra added to the column.
        kiv_text_draw(ctx, KIV_FONT_REGULAR, d.style.size, item->x + item->w - 7.0f * u - w,
                      item->y + (line - font_line) * 0.5f, color, d.label, n, 1);
        return;
    }
    const float cx = item->x + 6.0f * u, cy = item->y + line * 0.5f;
    // Repeats every three levels: disc, ring, square. Adding 3 keeps a negative depth in range: -1
    // gives 2.
    switch (((d.depth % 3) + 3) % 3) {
    case 0:
        kiv_draw_circle(ctx, kiv_vec2{cx, cy}, 2.5f * u, color);
        break;
    case 1: {
        const float h = 2.75f * u;
        // Corner radii of half the side turn the bordered square into a ring.
        const float radii[4] = {h, h, h, h};
        kiv_draw_rect_border(ctx, kiv_rect{cx - h, cy - h, 2.0f * h, 2.0f * h}, radii, 0, color, 1.1f * u);
        break;
    }
    default: {
        const float h = 2.25f * u;
        const float radii[4] = {0.75f, 0.75f, 0.75f, 0.75f};
        kiv_draw_rect(ctx, kiv_rect{cx - h, cy - h, 2.0f * h, 2.0f * h}, radii, color);
        break;
    }
    }
}
