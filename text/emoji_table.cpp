// The emoji picker's built-in table: unpacked from its DEFLATE stream and parsed into
// entries once per context, then tested once per font for the emoji it can draw.
//
// Line format: "#" and an ASCII byte starts a group heading; any other non-empty line
// is an entry: an optional "+" (takes a skin tone), the emoji's bytes (all >= 0x80, or
// "#", "*" and digits, so keycaps fit), a letter "A".."Q" (the emoji version) and the
// name up to the end of the line.
#include "data/emoji_table.h"
#include "internal.h"

namespace {

constexpr int32_t kGroups = 9;
constexpr uint8_t kLastVersion = 'Q';

bool emoji_byte(uint8_t b) { return b >= 0x80 || b == '#' || b == '*' || (b >= '0' && b <= '9'); }

// Fills *e from one entry line (without its "\n"); false when the line has no emoji,
// no version letter or an emoji longer than a length byte holds.
bool parse_entry(const char* text, uint64_t start, uint64_t end, kiv_emoji_entry* e) {
    uint64_t i = start;
    e->tone = 0;
    if (i < end && text[i] == '+') {
        e->tone = 1;
        i++;
    }
    const uint64_t emoji = i;
    while (i < end && emoji_byte((uint8_t)text[i])) i++;
    if (i == emoji || i - emoji > 255 || i >= end) return false;
    const uint8_t letter = (uint8_t)text[i];
    if (letter < 'A' || letter > kLastVersion) return false;
    e->emoji_offset = (uint32_t)emoji;
    e->emoji_length = (uint8_t)(i - emoji);
    e->version = (uint8_t)(letter - 'A');
    const uint64_t name = i + 1;
    const uint64_t name_length = end - name;
    e->name_offset = (uint32_t)name;
    e->name_length = (uint8_t)(name_length > 255 ? kiv_utf8_clamp(text + name, 256, 255) : (int32_t)name_length);
    return true;
}

} // namespace

int32_t kiv_emoji_table_parse(const char* text, uint64_t length, kiv_emoji_entry* entries, int32_t max) {
    if (!text || !entries || max <= 0 || length > UINT32_MAX) return 0;
    int32_t count = 0;
    int32_t group = -1;
    uint64_t start = 0;
    while (start < length && count < max) {
        uint64_t end = start;
        while (end < length && text[end] != '\n') end++;
        if (end > start) {
            if (text[start] == '#' && end > start + 1 && (uint8_t)text[start + 1] < 0x80) {
                // Entries before the first heading belong to group 0; extra headings
                // stay in the last group.
                if (group < kGroups - 1) group++;
            } else if (parse_entry(text, start, end, &entries[count])) {
                entries[count].group = (uint8_t)(group < 0 ? 0 : group);
                count++;
            }
        }
        start = end + 1;
    }
    return count;
}

bool kiv_emoji_table_prepare(kiv_ctx* ctx, kiv_emoji_font* s) {
    if (s->table_text) return true;
    const uint64_t size = kiv_emoji_table_unpacked_size;
    s->table_text = (char*)kiv_mem_alloc(ctx, (size_t)size + 1);
    s->entries = (kiv_emoji_entry*)kiv_mem_alloc(ctx, sizeof(kiv_emoji_entry) * (size_t)kiv_emoji_table_entries);
    s->entry_available = (uint8_t*)kiv_mem_alloc(ctx, (size_t)kiv_emoji_table_entries);
    // One byte more room than the table needs, so a longer stream is told from a fit.
    const uint64_t got = kiv_inflate(kiv_emoji_table_stream, kiv_emoji_table_stored_size, (uint8_t*)s->table_text,
                                     size + 1);
    if (got != size) {
        kiv_emoji_table_free(ctx, s);
        return false;
    }
    s->table_text[size] = 0;
    s->entry_count = kiv_emoji_table_parse(s->table_text, size, s->entries, kiv_emoji_table_entries);
    memset(s->entry_available, 1, (size_t)kiv_emoji_table_entries);
    s->entries_tested = 0;
    return true;
}

void kiv_emoji_table_test(kiv_emoji_font* s) {
    if (!s->table_text || !s->ready || s->entries_tested) return;
    for (int32_t i = 0; i < s->entry_count; i++) {
        const kiv_emoji_entry& e = s->entries[i];
        s->entry_available[i] = kiv_emoji_shape(s, s->table_text + e.emoji_offset, e.emoji_length) != 0 ? 1 : 0;
    }
    s->entries_tested = 1;
}

void kiv_emoji_table_free(kiv_ctx* ctx, kiv_emoji_font* s) {
    kiv_mem_free(ctx, s->table_text);
    kiv_mem_free(ctx, s->entries);
    kiv_mem_free(ctx, s->entry_available);
    s->table_text = nullptr;
    s->entries = nullptr;
    s->entry_available = nullptr;
    s->entry_count = 0;
    s->entries_tested = 0;
}
