// The emoji picker's data work, apart from its items: skin tones applied to a
// sequence, the recent list read and rewritten within the host's buffer, the name
// search and the filter of grid indices with its sections.
#include "internal.h"
#include "kiv_pickers.h"
#include "text/internal.h"
#include "widgets/kit.h"

namespace {

// Turns the query, the recent words and the font's entries into one flat array of indices with
// sections laid over it, and turns an index back into emoji text. kiv_emoji_recent_read must fill
// the recent list before kiv_emoji_filter_build, which stores either search matches or groups in
// the picker state. An entry is stored as its own index and recent word k as -1 - k, which
// kiv_emoji_picker_text undoes. That method applies the skin tone to entries only; recent words
// come out as they were stored.
constexpr uint32_t kToneBase = 0x1F3FA;   // + tone 1..5 gives U+1F3FB..U+1F3FF
constexpr uint32_t kVariation16 = 0xFE0F; // emoji presentation selector
constexpr uint32_t kHandshake = 0x1F91D;  // a modifier base only as the first code point
constexpr int32_t kToneCodePoints = 24;
// A round that starts with 55 bytes written can add a code point and a modifier of 4 bytes each,
// which makes 63, and the terminator fills byte 64.
constexpr int32_t kToneStopAfter = 55; // bytes: writing stops once more are written
constexpr uint32_t kFnvBasis = 0x811C9DC5u;
constexpr uint32_t kFnvPrime = 16777619u;

// Unicode's Emoji_Modifier_Base code points, as inclusive ranges in code point order.
constexpr uint32_t kModifierBases[][2] = {
    {0x261D, 0x261D},   {0x26F9, 0x26F9},   {0x270A, 0x270D},   {0x1F385, 0x1F385}, {0x1F3C2, 0x1F3C4},
    {0x1F3C7, 0x1F3C7}, {0x1F3CA, 0x1F3CC}, {0x1F442, 0x1F443}, {0x1F446, 0x1F450}, {0x1F466, 0x1F469},
    {0x1F46B, 0x1F478}, {0x1F47C, 0x1F47C}, {0x1F481, 0x1F483}, {0x1F485, 0x1F487}, {0x1F48F, 0x1F48F},
    {0x1F491, 0x1F491}, {0x1F4AA, 0x1F4AA}, {0x1F574, 0x1F575}, {0x1F57A, 0x1F57A}, {0x1F590, 0x1F590},
    {0x1F595, 0x1F596}, {0x1F645, 0x1F647}, {0x1F64B, 0x1F64F}, {0x1F6A3, 0x1F6A3}, {0x1F6B4, 0x1F6B6},
    {0x1F6C0, 0x1F6C0}, {0x1F6CC, 0x1F6CC}, {0x1F90C, 0x1F90C}, {0x1F90F, 0x1F90F}, {0x1F918, 0x1F91F},
    {0x1F926, 0x1F926}, {0x1F930, 0x1F939}, {0x1F93C, 0x1F93E}, {0x1F977, 0x1F977}, {0x1F9B5, 0x1F9B6},
    {0x1F9B8, 0x1F9B9}, {0x1F9BB, 0x1F9BB}, {0x1F9CD, 0x1F9CF}, {0x1F9D1, 0x1F9DD}, {0x1FAC3, 0x1FAC5},
    {0x1FAF0, 0x1FAF8},
};

bool modifier_base(uint32_t cp) {
    // The range 1F918..1F91F includes the handshake, so the caller has to test for that one first.
    for (const auto& r : kModifierBases)
        if (cp >= r[0] && cp <= r[1]) return true;
    return false;
}

// Bytes of the UTF-8 sequence a lead byte starts, 0 for a byte that starts none.
int32_t sequence_length(uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // Continuation bytes 0x80..0xBF and bytes from 0xF8 up end here.
    return 0;
}

// Folds ASCII letters only; the bytes of longer UTF-8 sequences pass unchanged and must match
// exactly.
uint8_t emoji_fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? (uint8_t)(c + 32) : c; }

bool word_start(const char* name, int32_t at) {
    if (at == 0) return true;
    const char before = name[at - 1];
    return before == ' ' || before == '(' || before == '-' || before == ':';
}

// Whether the word (no spaces) starts a word of the name.
bool word_in_name(const char* word, int32_t length, const char* name, int32_t name_length) {
    // A prefix of a name's word is enough: "hea" matches "red heart" at 4. A word longer than the
    // name never enters the loop.
    for (int32_t at = 0; at + length <= name_length; at++) {
        if (!word_start(name, at)) continue;
        int32_t i = 0;
        while (i < length && emoji_fold((uint8_t)word[i]) == emoji_fold((uint8_t)name[at + i])) i++;
        if (i == length) return true;
    }
    return false;
}

bool name_begins_with(const char* query, int32_t length, const char* name, int32_t name_length) {
    // Here the query is compared as a whole, spaces included, unlike the word-by-word match.
    if (length > name_length) return false;
    for (int32_t i = 0; i < length; i++)
        if (emoji_fold((uint8_t)query[i]) != emoji_fold((uint8_t)name[i])) return false;
    return true;
}

void grow_filter(kiv_ctx* ctx, kiv_emoji_picker_state* st, int32_t needed) {
    if (st->filter_capacity >= needed) return;
    st->filter = (int32_t*)kiv_grow_array(ctx, st->filter, &st->filter_capacity, needed, needed, sizeof(int32_t));
}

void build_search(kiv_emoji_picker_state* st, const kiv_emoji_font* emoji, const char* query, int32_t length) {
    const char* text = emoji->table_text;
    // The first pass takes names that begin with the query, the second the rest, so "cat" lists
    // "cat face" before "black cat". Each entry qualifies in just one pass and so cannot appear
    // twice.
    for (int32_t pass = 0; pass < 2; pass++) {
        for (int32_t i = 0; i < emoji->entry_count; i++) {
            if (!emoji->entry_available[i]) continue;
            const kiv_emoji_entry& e = emoji->entries[i];
            const char* name = text + e.name_offset;
            if (name_begins_with(query, length, name, e.name_length) != (pass == 0)) continue;
            if (kiv_emoji_name_matches(query, length, name, e.name_length)) st->filter[st->filter_count++] = i;
        }
    }
    // Without a match section_count stays 0, and the grid draws its empty text instead.
    if (st->filter_count > 0) {
        st->sections[0] = {0, st->filter_count, kiv_emoji_group_search};
        st->section_count = 1;
    }
}

void build_groups(kiv_emoji_picker_state* st, const kiv_emoji_font* emoji, const kiv_emoji_recent* recent) {
    if (recent->count > 0) {
        // Recent words 0, 1, 2 become -1, -2, -3, which cannot collide with entry indices.
        for (int32_t k = 0; k < recent->count; k++) st->filter[st->filter_count++] = -1 - k;
        st->sections[0] = {0, recent->count, 0};
        st->section_count = 1;
    }
    for (int32_t i = 0; i < emoji->entry_count; i++) {
        if (!emoji->entry_available[i]) continue;
        // Shifted by one because group 0 is the recent section.
        const int32_t group = emoji->entries[i].group + 1;
        kiv_emoji_section* current = st->section_count > 0 ? &st->sections[st->section_count - 1] : nullptr;
        // A section opens whenever the group differs from the previous one, so the entries must be
        // sorted by group, or a group would be split over several sections.
        if (!current || current->group != group) {
            // Stops before the entry is appended, so the filter holds no index outside a section.
            if (st->section_count == kiv_emoji_max_sections) break;
            st->sections[st->section_count++] = {st->filter_count, 0, group};
            current = &st->sections[st->section_count - 1];
        }
        st->filter[st->filter_count++] = i;
        current->count++;
    }
}

} // namespace

// The out buffer must hold 64 bytes. A tone outside 1..5 copies the text without modifiers, under
// the same length limits.
extern "C" int32_t kiv_emoji_apply_tone(const char* text, int32_t length, int32_t tone, char* out) {
    if (!out) return 0;
    out[0] = 0;
    if (!text || length <= 0) return 0;
    const bool toned = tone >= 1 && tone <= 5;
    int32_t written = 0, read = 0;
    bool after_base = false; // the last code point took the modifier
    for (int32_t count = 0; count < kToneCodePoints && read < length && written <= kToneStopAfter; count++) {
        const int32_t need = sequence_length((uint8_t)text[read]);
        // A code point cut off at the end, or bytes that start none, end the reading.
        if (need == 0 || read + need > length) break;
        uint32_t cp = 0;
        if (kiv_utf8_decode(text + read, need, &cp) != need) break;
        read += need;
        // The modifier replaces the presentation selector after a base.
        if (cp == kVariation16 && after_base) {
            // Cleared so that only the selector directly after the modifier is dropped.
            after_base = false;
            continue;
        }
        written += kiv_utf8_encode(cp, out + written);
        // The handshake takes a tone only in the first round; inside a joined sequence it is
        // copied plain. With tone 3, U+270C U+FE0F becomes U+270C U+1F3FD.
        after_base = toned && (cp == kHandshake ? count == 0 : modifier_base(cp));
        if (after_base) written += kiv_utf8_encode(kToneBase + (uint32_t)tone, out + written);
    }
    out[written] = 0;
    return written;
}

void kiv_emoji_recent_read(const char* buffer, uint64_t capacity, kiv_emoji_recent* out) {
    out->count = 0;
    out->hash = kFnvBasis;
    if (!buffer) return;
    uint64_t i = 0;
    // The capacity check comes before the byte is read, so a buffer without a terminator is not
    // overrun.
    while (i < capacity && buffer[i] && out->count < kiv_emoji_recent_max) {
        if (buffer[i] == ' ') {
            i++;
            continue;
        }
        const uint64_t start = i;
        while (i < capacity && buffer[i] && buffer[i] != ' ') i++;
        const uint64_t length = i - start;
        // A word that would not fit with its terminator is skipped whole, since cutting it could
        // split an emoji. The index already stands at its end, so reading goes on from there.
        if (length >= (uint64_t)kiv_emoji_recent_word) continue;
        char* word = out->words[out->count++];
        memcpy(word, buffer + start, (size_t)length);
        word[length] = 0;
        for (uint64_t k = 0; k < length; k++) {
            // FNV-1a over the kept words only; extra spaces and skipped words leave the hash
            // unchanged.
            out->hash ^= (uint8_t)word[k];
            out->hash *= kFnvPrime;
        }
    }
}

void kiv_emoji_recent_write(char* buffer, uint64_t capacity, const char* text, int32_t length,
                            const kiv_emoji_recent* old) {
    if (!buffer || capacity < 8 || !text || length <= 0) return;
    // Built aside first: the old words may sit in the same buffer.
    char list[kiv_emoji_recent_own + 64];
    uint64_t used = 0;
    auto append = [&](const char* word, uint64_t n) {
        const uint64_t gap = used > 0 ? 1 : 0;
        // Counts the separator and a terminator: 4 bytes used plus a 4-byte word make 10, and the
        // capacity must be greater than that. The final zero therefore fits.
        if (used + gap + n + 1 >= capacity || used + gap + n + 1 > sizeof list) return false;
        if (gap) list[used++] = ' ';
        memcpy(list + used, word, (size_t)n);
        used += n;
        return true;
    };
    // If even the new emoji does not fit, the host's buffer keeps its old content.
    if (!append(text, (uint64_t)length)) return;
    int32_t words = 1;
    for (int32_t k = 0; k < old->count && words < kiv_emoji_recent_max; k++) {
        const uint64_t n = strlen(old->words[k]);
        // Dropping the old copy moves a repeated emoji to the front: choosing b in "a b c" gives
        // "b a c".
        if (n == (uint64_t)length && memcmp(old->words[k], text, n) == 0) continue;
        // The first word that does not fit ends the list, so what falls off is the tail of the old
        // order.
        if (!append(old->words[k], n)) break;
        words++;
    }
    memcpy(buffer, list, (size_t)used);
    buffer[used] = 0;
}

bool kiv_emoji_name_matches(const char* query, int32_t query_length, const char* name, int32_t name_length) {
    int32_t i = 0;
    while (i < query_length) {
        if (query[i] == ' ') {
            i++;
            continue;
        }
        const int32_t start = i;
        while (i < query_length && query[i] != ' ') i++;
        // Every query word must match, in any order: "hea red" finds "red heart". A query of
        // spaces alone matches every name.
        if (!word_in_name(query + start, i - start, name, name_length)) return false;
    }
    return true;
}

void kiv_emoji_filter_build(kiv_ctx* ctx, kiv_emoji_picker_state* st, const kiv_emoji_font* emoji,
                            const kiv_emoji_recent* recent) {
    // Room for every entry plus a full recent list, which lets both builders append without
    // checking the capacity.
    grow_filter(ctx, st, emoji->entry_count + kiv_emoji_recent_max);
    st->filter_count = 0;
    st->section_count = 0;
    const int32_t length = (int32_t)strnlen(st->query, sizeof st->query - 1);
    if (length > 0)
        build_search(st, emoji, st->query, length);
    else
        build_groups(st, emoji, recent);
    // From here the state records the inputs this build used: the query, the recent list's count
    // and hash, and the number of entries tested.
    memcpy(st->last_query, st->query, sizeof st->query);
    st->recent_count = recent->count;
    st->recent_hash = recent->hash;
    st->tested = emoji->entries_tested;
    st->valid = 1;
    if (length > 0) {
        // Search results start at the top with the first one highlighted, or -1 if there are none.
        // Without a query the scroll position is kept.
        st->scroll = st->scroll_target = 0.0f;
        st->highlight = st->filter_count > 0 ? 0 : -1;
    } else {
        st->highlight = -1;
    }
}

void kiv_emoji_picker_text(kiv_emoji_text* out, const kiv_emoji_font* emoji, const kiv_emoji_recent* recent,
                           int32_t index, int32_t tone) {
    // Emptied first, so each early return leaves a valid empty string.
    out->length = 0;
    out->text[0] = 0;
    if (index < 0) {
        const int32_t k = -1 - index;
        // The list may have become shorter than when the filter was built; such an index yields
        // empty text.
        if (!recent || k >= recent->count) return;
        out->length = (int32_t)strlen(recent->words[k]);
        memcpy(out->text, recent->words[k], (size_t)out->length + 1);
        return;
    }
    if (!emoji || !emoji->table_text || index >= emoji->entry_count) return;
    const kiv_emoji_entry& e = emoji->entries[index];
    const char* text = emoji->table_text + e.emoji_offset;
    if (e.tone && tone > 0) {
        out->length = kiv_emoji_apply_tone(text, e.emoji_length, tone, out->text);
        return;
    }
    // The limit leaves one byte for the terminator.
    out->length = kiv_utf8_clamp(text, e.emoji_length, (int32_t)sizeof out->text - 1);
    memcpy(out->text, text, (size_t)out->length);
    out->text[out->length] = 0;
}
