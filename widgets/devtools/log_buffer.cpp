// The log ring buffer: lines with a level and a time in two arrays the host supplies.
// It never allocates and never refuses a line: the oldest lines make room.
#include <stdio.h>
#include <string.h>

#include "internal.h"

namespace {

constexpr uint64_t kiv_log_text_limit = 2147483647; // the largest i32
constexpr int kiv_log_stack_format = 512;           // bytes formatted on the stack first

// A header the adds may write into: both arrays and both capacities there.
bool kiv_log_usable(const kiv_log_buffer* buf) {
    return buf && buf->lines && buf->line_capacity > 0 && buf->text && buf->text_capacity > 0;
}

void kiv_log_evict_oldest(kiv_log_buffer* buf) {
    const uint8_t level = buf->lines[buf->head].level;
    if (level < 5 && buf->level_counts[level] > 0) buf->level_counts[level]--;
    buf->head = (int32_t)(((int64_t)buf->head + 1) % buf->line_capacity);
    buf->count--;
}

const kiv_log_line& kiv_log_oldest(const kiv_log_buffer* buf) { return buf->lines[buf->head]; }

// The bytes a line may take, its NUL apart.
uint32_t kiv_log_clip(const kiv_log_buffer* buf, uint64_t n) {
    const uint64_t most = (uint64_t)buf->text_capacity - 1;
    return (uint32_t)(n < most ? n : most);
}

} // namespace

uint32_t kiv_log_make_room(kiv_log_buffer* buf, uint32_t n) {
    const uint64_t need = (uint64_t)n + 1;
    if (buf->count >= buf->line_capacity) kiv_log_evict_oldest(buf);
    const uint64_t w = buf->write_offset;
    uint64_t start = w;
    if (w > buf->text_capacity || buf->text_capacity - w < need) {
        // The previous lap's lines lie after the write point: they go first.
        while (buf->count > 0 && kiv_log_oldest(buf).offset >= w) kiv_log_evict_oldest(buf);
        start = 0;
    }
    const uint64_t end = start + need;
    while (buf->count > 0) {
        const kiv_log_line& l = kiv_log_oldest(buf);
        if (!(l.offset < end && (uint64_t)l.offset + l.length + 1 > start)) break;
        kiv_log_evict_oldest(buf);
    }
    buf->write_offset = (uint32_t)end;
    return (uint32_t)start;
}

void kiv_log_commit(kiv_log_buffer* buf, int32_t level, double time, uint32_t offset, uint32_t n) {
    uint8_t* bytes = (uint8_t*)buf->text + offset;
    while (n > 0 && (bytes[n - 1] == '\n' || bytes[n - 1] == '\r')) n--;
    for (uint32_t i = 0; i < n; i++)
        if (bytes[i] < 32 || bytes[i] == 127) bytes[i] = ' ';
    bytes[n] = 0;
    const uint8_t stored = (uint32_t)level > KIV_LOG_ERROR ? (uint8_t)KIV_LOG_INFO : (uint8_t)level;
    // head + count passes the i32 range with a line capacity near it.
    const int64_t slot = ((int64_t)buf->head + buf->count) % buf->line_capacity;
    buf->lines[slot] = kiv_log_line{offset, n, time, stored};
    buf->total++;
    buf->count++;
    buf->level_counts[stored]++;
}

extern "C" {

void kiv_log_init(kiv_log_buffer* buf, kiv_log_line* lines, int32_t line_capacity, char* text,
                  uint64_t text_capacity) {
    if (!buf) return;
    memset(buf, 0, sizeof *buf);
    if (!lines || line_capacity <= 0 || !text || text_capacity == 0) return;
    buf->lines = lines;
    buf->line_capacity = line_capacity;
    buf->text = text;
    buf->text_capacity = (uint32_t)(text_capacity < kiv_log_text_limit ? text_capacity : kiv_log_text_limit);
}

void kiv_log_add(kiv_log_buffer* buf, int32_t level, double time, const char* text, int32_t length) {
    if (!kiv_log_usable(buf)) return;
    uint64_t raw = 0;
    if (text) raw = length < 0 ? strlen(text) : (uint64_t)length;
    const uint32_t n = kiv_log_clip(buf, raw);
    const uint32_t offset = kiv_log_make_room(buf, n);
    // The caller may hand back a line of this very ring.
    if (n > 0) memmove(buf->text + offset, text, n);
    kiv_log_commit(buf, level, time, offset, n);
}

void kiv_log_vaddf(kiv_log_buffer* buf, int32_t level, const char* format, va_list args) {
    if (!kiv_log_usable(buf) || !format) return;
    // A va_list read by one vsnprintf cannot be read again: the second pass takes a copy
    // made before the first.
    va_list again;
    va_copy(again, args);
    char stack[kiv_log_stack_format];
    const int r = vsnprintf(stack, sizeof stack, format, args);
    if (r >= 0) {
        const uint32_t n = kiv_log_clip(buf, (uint64_t)r);
        const uint32_t offset = kiv_log_make_room(buf, n);
        if (r < kiv_log_stack_format) memcpy(buf->text + offset, stack, n);
        else vsnprintf(buf->text + offset, (size_t)n + 1, format, again);
        kiv_log_commit(buf, level, buf->time, offset, n);
    }
    va_end(again);
}

void kiv_log_addf(kiv_log_buffer* buf, int32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    kiv_log_vaddf(buf, level, format, args);
    va_end(args);
}

void kiv_log_clear(kiv_log_buffer* buf) {
    if (!buf) return;
    buf->head = 0;
    buf->count = 0;
    buf->write_offset = 0;
    memset(buf->level_counts, 0, sizeof buf->level_counts);
}

const kiv_log_line* kiv_log_get(const kiv_log_buffer* buf, int32_t index, const char** out_text) {
    if (out_text) *out_text = nullptr;
    if (!buf || !buf->lines || !buf->text || buf->line_capacity <= 0 || index < 0 || index >= buf->count) return nullptr;
    const kiv_log_line* l = &buf->lines[((int64_t)buf->head + index) % buf->line_capacity];
    if (out_text) *out_text = buf->text + l->offset;
    return l;
}

} // extern "C"
