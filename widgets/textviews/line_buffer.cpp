// The terminal's line buffer: program output interpreted into a ring of lines over the
// caller's arrays. Nothing here allocates; the oldest lines give way when either array
// runs out.

#include "widgets/textviews/internal.h"
#include "widgets/kit.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr uint32_t kLineBufferMinBytes = 64;
constexpr int32_t kLineBufferMinLines = 2;
constexpr uint32_t kLineBufferMaxBytes = 2147483647u;
constexpr int32_t kLineBufferPrintfBytes = 2048;
constexpr uint8_t kLineBufferSequenceMax = 30; // bytes kept of a control sequence, ESC included

enum : uint8_t { kEscText = 0, kEscStart = 1, kEscControl = 2, kEscCommand = 3, kEscCommandEsc = 4 };

// Printable ASCII and every byte of a UTF-8 sequence; the rest are control bytes.
bool line_buffer_is_text(uint8_t c) { return c >= 32 && c != 127; }

bool line_buffer_enabled(const kiv_line_buffer* b) { return b && b->line_capacity > 0; }

kiv_line_buffer_line& line_buffer_at(kiv_line_buffer* b, int32_t k) {
    return b->lines[(b->start + k) % b->line_capacity];
}

kiv_line_buffer_line& line_buffer_current(kiv_line_buffer* b) { return line_buffer_at(b, b->count - 1); }

void line_buffer_drop_oldest(kiv_line_buffer* b) {
    b->start = (b->start + 1) % b->line_capacity;
    b->count--;
}

bool line_buffer_in_way(const kiv_line_buffer_line& line, uint64_t from, uint64_t to) {
    return line.length > 0 && line.offset < to && from < (uint64_t)line.offset + line.length;
}

// Drops the oldest lines up to and including line k (in ring order, 0 the oldest).
void line_buffer_drop_through(kiv_line_buffer* b, int32_t k) {
    for (int32_t i = 0; i <= k; i++) line_buffer_drop_oldest(b);
}

// Makes room for bytes about to be written over [from, to) at the write offset: the
// newest line holding a byte there goes, and every older line with it, since the ring
// forgets from its oldest end only. A line holding no byte there stays, and a blank
// line holds none anywhere. Lines of this lap end at or before the write offset, so
// only those of the lap before can be in the way; they are the oldest, in the order of
// their offsets: the walk from the oldest stops at the first line with bytes that is
// not in the way, so a push costs the lines it drops (and the blank lines before them).
void line_buffer_clear_way(kiv_line_buffer* b, uint64_t from, uint64_t to) {
    int32_t in_way = -1;
    for (int32_t k = 0; k < b->count - 1; k++) {
        const kiv_line_buffer_line& line = line_buffer_at(b, k);
        if (line.length == 0) continue;
        if (!line_buffer_in_way(line, from, to)) break;
        in_way = k;
    }
    line_buffer_drop_through(b, in_way);
}

// The same when the current line wraps to offset 0 and takes [0, to): the lines of this
// lap begin there, so the newest line in the way is searched from the newest end; a
// wrap happens once a lap, and the walk passes the lines that stay.
void line_buffer_clear_wrap(kiv_line_buffer* b, uint64_t to) {
    int32_t k = b->count - 2;
    while (k >= 0 && !line_buffer_in_way(line_buffer_at(b, k), 0, to)) k--;
    line_buffer_drop_through(b, k);
}

// Releases the current line's bytes: the write offset returns to its start.
void line_buffer_empty_current(kiv_line_buffer* b) {
    kiv_line_buffer_line& cur = line_buffer_current(b);
    b->write_offset = (int32_t)cur.offset;
    cur.length = 0;
    cur.columns = 0;
    b->overwrite = 0;
}

void line_buffer_new_line(kiv_line_buffer* b) {
    if (b->count == b->line_capacity) line_buffer_drop_oldest(b);
    b->count++;
    kiv_line_buffer_line& line = line_buffer_current(b);
    line.offset = (uint32_t)b->write_offset;
    line.length = 0;
    line.columns = 0;
    b->generation++;
}

uint32_t line_buffer_columns_of(const char* text, int32_t length) {
    uint32_t columns = 0;
    for (int32_t i = 0; i < length; i++) {
        const uint8_t c = (uint8_t)text[i];
        if (c < 0x80 || c > 0xBF) columns++;
    }
    return columns;
}

void line_buffer_push_run(kiv_line_buffer* b, const char* text, int32_t length) {
    if (length > 0) kiv_line_buffer_push(b, text, length, (int32_t)line_buffer_columns_of(text, length));
}

void line_buffer_push_spaces(kiv_line_buffer* b, int32_t n) {
    static const char spaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    kiv_line_buffer_push(b, spaces, n, n);
}

// A control sequence ended by the byte in 64..126 just stored (or cut off before it).
void line_buffer_act(kiv_line_buffer* b, uint8_t final) {
    const uint8_t n = b->sequence_length;
    if (final == 'm') {
        // A colour sequence longer than the kept bytes has lost its end: dropped whole.
        if (b->sequence[n - 1] != 'm') return;
        if (b->overwrite) line_buffer_empty_current(b);
        kiv_line_buffer_push(b, b->sequence, n, 0);
    } else if (final == 'K') {
        if (b->overwrite) line_buffer_empty_current(b);
    } else if (final == 'J') {
        if (memchr(b->sequence, '2', n)) kiv_line_buffer_clear(b);
    }
}

} // namespace

kiv_line_buffer* kiv_line_buffer_init(kiv_line_buffer* buffer, char* bytes, uint32_t byte_capacity,
                                      kiv_line_buffer_line* lines, int32_t line_capacity) {
    if (!buffer) return nullptr;
    memset(buffer, 0, sizeof *buffer);
    if (!bytes || !lines || line_capacity < kLineBufferMinLines || byte_capacity < kLineBufferMinBytes) return buffer;
    buffer->bytes = bytes;
    buffer->byte_capacity = byte_capacity < kLineBufferMaxBytes ? byte_capacity : kLineBufferMaxBytes;
    buffer->lines = lines;
    buffer->line_capacity = line_capacity;
    kiv_line_buffer_clear(buffer);
    return buffer;
}

void kiv_line_buffer_clear(kiv_line_buffer* buffer) {
    if (!line_buffer_enabled(buffer)) return;
    buffer->generation++;
    buffer->write_offset = 0;
    buffer->start = 0;
    buffer->count = 1;
    buffer->lines[0] = {0, 0, 0};
    buffer->overwrite = 0;
    buffer->escape_state = kEscText;
    buffer->sequence_length = 0;
}

void kiv_line_buffer_push(kiv_line_buffer* b, const char* bytes, int32_t length, int32_t columns) {
    if (!line_buffer_enabled(b) || !bytes || length <= 0) return;
    const uint64_t n = (uint64_t)length;
    const uint64_t capacity = b->byte_capacity;
    kiv_line_buffer_line* cur = &line_buffer_current(b);
    const uint64_t l = cur->length;
    if (n + l > capacity) return; // would not fit even alone
    if (cur->offset + l + n > capacity) {
        // The ring wraps: the current line moves to offset 0 and takes [0, l + n).
        line_buffer_clear_wrap(b, l + n);
        cur = &line_buffer_current(b);
        memmove(b->bytes, b->bytes + cur->offset, (size_t)l);
        cur->offset = 0;
        b->write_offset = (int32_t)l;
    }
    const uint64_t w = (uint64_t)b->write_offset;
    line_buffer_clear_way(b, w, w + n);
    cur = &line_buffer_current(b);
    memcpy(b->bytes + w, bytes, (size_t)n);
    b->write_offset = (int32_t)(w + n);
    cur->length += (uint32_t)n;
    cur->columns += (uint32_t)(columns > 0 ? columns : 0);
}

void kiv_line_buffer_write(kiv_line_buffer* b, const char* text, int32_t length) {
    if (!line_buffer_enabled(b) || !text) return;
    int32_t run = 0; // start of the pending text run
    for (int32_t i = 0; i < length; i++) {
        const uint8_t c = (uint8_t)text[i];
        switch (b->escape_state) {
        case kEscStart:
            if (c == '[') {
                b->sequence[1] = '[';
                b->sequence_length = 2;
                b->escape_state = kEscControl;
            } else {
                b->escape_state = c == ']' ? kEscCommand : kEscText;
            }
            run = i + 1;
            continue;
        case kEscControl:
            if (b->sequence_length < kLineBufferSequenceMax) b->sequence[b->sequence_length++] = (char)c;
            if (c >= 64 && c <= 126) {
                b->escape_state = kEscText;
                line_buffer_act(b, c);
            }
            run = i + 1;
            continue;
        case kEscCommand:
            if (c == 7) b->escape_state = kEscText;
            else if (c == 27) b->escape_state = kEscCommandEsc;
            run = i + 1;
            continue;
        case kEscCommandEsc:
            b->escape_state = c == '\\' ? kEscText : kEscCommand;
            run = i + 1;
            continue;
        default:
            break;
        }
        if (line_buffer_is_text(c)) {
            // The run after a carriage return starts here, so the line empties first.
            if (b->overwrite) line_buffer_empty_current(b);
            while (i + 1 < length && line_buffer_is_text((uint8_t)text[i + 1])) i++;
            continue;
        }
        line_buffer_push_run(b, text + run, i - run);
        run = i + 1;
        kiv_line_buffer_line& cur = line_buffer_current(b);
        switch (c) {
        case 8:
            // Only a line of one-column bytes can lose its last byte as one character.
            if (cur.length > 0 && cur.length == cur.columns) {
                cur.length--;
                cur.columns--;
                b->write_offset--;
            }
            break;
        case 9:
            if (b->overwrite) {
                line_buffer_empty_current(b);
                line_buffer_push_spaces(b, 8);
            } else {
                line_buffer_push_spaces(b, 8 - (int32_t)(cur.columns % 8));
            }
            break;
        case 10:
            b->overwrite = 0;
            line_buffer_new_line(b);
            break;
        case 13:
            b->overwrite = 1;
            break;
        case 27:
            b->sequence[0] = 27;
            b->sequence_length = 1;
            b->escape_state = kEscStart;
            break;
        default:
            break;
        }
    }
    line_buffer_push_run(b, text + run, length - run);
}

void kiv_line_buffer_append(kiv_line_buffer* buffer, const char* text, int32_t length) {
    if (!line_buffer_enabled(buffer) || !text) return;
    kiv_line_buffer_write(buffer, text, length < 0 ? kiv_kit_text_length(text) : length);
}

void kiv_line_buffer_printf(kiv_line_buffer* buffer, const char* format, ...) {
    if (!format) return;
    char text[kLineBufferPrintfBytes];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n <= 0 || !line_buffer_enabled(buffer)) return;
    kiv_line_buffer_write(buffer, text, n < kLineBufferPrintfBytes - 1 ? n : kLineBufferPrintfBytes - 1);
}
