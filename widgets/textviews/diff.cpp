// The line diff engine: splits two texts into lines, numbers equal lines alike, marks
// the lines found in one text only, runs the bounded search over the rest, turns the
// changed lines into hunks, slides single-sided hunks toward a blank last line and,
// on request, asks the word diff for the changed bytes of every changed line pair.
//
// Every buffer goes through the engine's allocator; a null result ends the run with
// the engine reset and its failed flag set. Nothing here ends the process.

#include "internal.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

// ---- Memory ----------------------------------------------------------------------------

void* kiv_diff_alloc(const kiv_allocator* allocator, uint64_t count, uint64_t elem_size) {
    // A null allocator or one without malloc_fn is reported like exhausted memory, so callers have
    // one failure to handle.
    if (!allocator || !allocator->malloc_fn) return nullptr;
    if (elem_size && count > UINT64_MAX / elem_size) return nullptr;
    uint64_t bytes = count * elem_size;
    // An empty text has zero lines and asks for zero-byte arrays. Asking for one byte instead
    // keeps null meaning failure and nothing else, which the null checks in split_lines and
    // run_steps depend on.
    if (bytes == 0) bytes = 1;
    if (bytes > (uint64_t)SIZE_MAX) return nullptr;
    return allocator->malloc_fn((size_t)bytes, allocator->user);
}

// Accepts a null block, so the cleanup code can pass every pointer it holds without knowing how
// far a run got.
void kiv_diff_free(const kiv_allocator* allocator, void* block) {
    if (block && allocator && allocator->free_fn) allocator->free_fn(block, allocator->user);
}

// Ensures room for needed elements, counted in elements and not bytes. On false, *data and
// *capacity are unchanged, so the caller still owns the old block and must free it.
bool kiv_diff_grow(const kiv_allocator* allocator, void** data, int32_t* capacity, int64_t needed,
                   uint64_t elem_size) {
    if (needed <= *capacity) return true;
    if (needed > INT32_MAX || !allocator || !allocator->malloc_fn || !allocator->realloc_fn) return false;
    // Capacity doubles from 64, so a first request for 100 elements gets 128. From 2^30 on,
    // another doubling would exceed what the int32_t capacity can hold, so the exact need is taken
    // instead.
    constexpr int64_t kFirst = 64, kExactFrom = (int64_t)1 << 30;
    int64_t grown = *capacity > 0 ? *capacity : kFirst;
    while (grown < needed) grown = grown >= kExactFrom ? needed : grown * 2;
    if (grown > INT32_MAX) grown = needed;
    uint64_t bytes = (uint64_t)grown * elem_size;
    if (bytes > (uint64_t)SIZE_MAX) return false;
    // The result goes into a local first. Were a null realloc result written straight to *data,
    // the old block would be lost.
    void* block = *data ? allocator->realloc_fn(*data, (size_t)bytes, allocator->user)
                        : allocator->malloc_fn((size_t)bytes, allocator->user);
    if (!block) return false;
    *data = block;
    *capacity = (int32_t)grown;
    return true;
}

namespace {

void* crt_malloc(size_t size, void*) { return malloc(size); }
void* crt_realloc(void* block, size_t size, void*) { return realloc(block, size); }
void crt_free(void* block, void*) { free(block); }

constexpr kiv_allocator kCrtAllocator = {crt_malloc, crt_realloc, crt_free, nullptr};

} // namespace

// The returned table has static storage: it stays valid for the whole process and must not be
// freed.
const kiv_allocator* kiv_diff_crt_allocator(void) { return &kCrtAllocator; }

namespace {

// ---- Line hashing ------------------------------------------------------------------------
//
// The intern table probes linearly from a line's hash. A fixed 32-bit hash lets anyone
// write thousands of different lines that land in one slot, which makes interning
// quadratic; a keyed SipHash-1-3 with a fresh key per run cannot be aimed at. Ids
// depend only on the bytes and on the order of first appearance, so the key never
// changes a result.

struct sip_key {
    uint64_t k0, k1;
};

// bits must lie between 1 and 63, because at 0 the right shift would be by 64, which is undefined.
uint64_t rotl(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

struct sip_state {
    uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    // Runs a single round per 8-byte word, the 1 of SipHash-1-3. The three closing rounds are in
    // siphash13.
    void absorb(uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

// Builds the value byte by byte, so p needs no alignment and the result is the same on any host
// byte order. Bytes 01 02 followed by six zeros give 0x0201.
uint64_t load_le64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; i--) v = (v << 8) | p[i];
    return v;
}

uint64_t siphash13(const sip_key& key, const uint8_t* p, uint64_t n) {
    sip_state s = {key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull, key.k0 ^ 0x6c7967656e657261ull,
                   key.k1 ^ 0x7465646279746573ull};
    // For n = 19, whole is 16: two full words are absorbed, and the remaining 3 bytes go into the
    // last word.
    const uint64_t whole = n & ~(uint64_t)7;
    for (uint64_t i = 0; i < whole; i += 8) s.absorb(load_le64(p + i));
    // The low byte of the length fills the top byte of the last word. At most 7 tail bytes sit
    // below it, so the two never overlap, and a line ending in zero bytes is still told apart from
    // a shorter one.
    uint64_t last = n << 56;
    for (uint64_t i = whole; i < n; i++) last |= (uint64_t)p[i] << (8 * (i - whole));
    s.absorb(last);
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

// A key nobody outside the run can know: the system's random source when it answers,
// always mixed with the clock and the run's addresses.
sip_key fresh_key(const void* run) {
    sip_key key = {(uint64_t)std::chrono::steady_clock::now().time_since_epoch().count(),
                   (uint64_t)(uintptr_t)run ^ ((uint64_t)(uintptr_t)&key << 29)};
    // Both constructing random_device and reading from it may throw. Catching that here keeps a
    // missing random source from failing the diff.
    try {
        std::random_device source;
        // Each call to source yields 32 bits, so two calls fill one 64-bit half of the key. XOR
        // keeps what the clock contributed.
        key.k0 ^= ((uint64_t)source() << 32) ^ source();
        key.k1 ^= ((uint64_t)source() << 32) ^ source();
    } catch (...) {
        // No random source here: the clock and the addresses still vary the key.
    }
    return key;
}

// ---- One run ------------------------------------------------------------------------------

// Per text: the lines' ids, change flags and blank flags, scratch of one run.
struct side_scratch {
    // Filled by intern_lines. Two lines count as equal in every later step exactly when their ids
    // are equal.
    int32_t* ids;
    uint8_t* changed;
    uint8_t* blank;
};

struct intern_slot {
    uint32_t ref; // 0 empty, else 1 + (side x 2^30 + line index)
    int32_t id;
    // Kept in full so that a probe can reject most other lines without reading their text.
    uint64_t hash;
};

struct run {
    // Borrowed from the caller. The run owns only the scratch arrays in side, and whatever must
    // outlive the run is stored in the engine.
    kiv_diff_engine* e;
    const kiv_allocator* a;
    side_scratch side[2]; // old, new
};

// Works after a run that stopped at any step, because the run starts zeroed and arrays never
// allocated are still null.
void free_run(run* r) {
    for (side_scratch& s : r->side) {
        kiv_diff_free(r->a, s.ids);
        kiv_diff_free(r->a, s.changed);
        kiv_diff_free(r->a, s.blank);
    }
}

// The copy pointer is written straight into the engine, so if a later step fails, kiv_diff_reset
// finds and frees it.
bool copy_text(run* r, const char* text, uint64_t length, char** copy, uint64_t* size) {
    if (!text) length = 0;
    if (length > KIV_DIFF_MAX_TEXT) {
        // The tail is not compared, so the result is not the exact diff of the texts.
        length = KIV_DIFF_MAX_TEXT;
        r->e->approximate = 1;
    }
    *copy = (char*)kiv_diff_alloc(r->a, length + 1, 1);
    if (!*copy) return false;
    if (length) memcpy(*copy, text, (size_t)length);
    (*copy)[length] = '\0';
    *size = length;
    return true;
}

// A newline ends a line and does not start another: "a\nb" and "a\nb\n" both have 2 lines, "\n"
// has 1 and an empty text has 0. split_lines sizes its arrays by this count and must cut lines by
// the same rule.
int32_t count_lines(const char* text, uint64_t size) {
    if (size == 0) return 0;
    int64_t count = 0;
    // When the text ends in a newline, p reaches the end and memchr searches zero bytes, which
    // returns null and ends the loop.
    for (const char* p = text; (p = (const char*)memchr(p, '\n', (size_t)(text + size - p))) != nullptr; p++) count++;
    if (text[size - 1] != '\n') count++;
    return (int32_t)count;
}

bool is_blank_byte(uint8_t c) { return c == ' ' || c == '\t' || c == '\r'; }

// Display columns of a line: tab stops every 4 columns, UTF-8 continuation bytes none.
int64_t line_columns(const uint8_t* p, uint32_t length) {
    int64_t column = 0;
    for (uint32_t i = 0; i < length; i++) {
        // A tab moves to the next multiple of 4, even from a stop. In "ab\tc" the column goes 1,
        // 2, 4, 5.
        if (p[i] == '\t')
            column = (column / 4 + 1) * 4;
        else if ((p[i] & 0xC0) != 0x80)
            column++;
    }
    return column;
}

// Splits one text into lines and fills the per-line arrays of the engine and scratch.
bool split_lines(run* r, int which, const char* text, uint64_t size, kiv_diff_line** lines_out, int32_t* count_out,
                 int32_t** first_range_out, uint8_t** range_count_out, int32_t* max_columns_out) {
    const kiv_allocator* a = r->a;
    side_scratch* s = &r->side[which];
    const int32_t count = count_lines(text, size);
    kiv_diff_line* lines = (kiv_diff_line*)kiv_diff_alloc(a, (uint64_t)count, sizeof(kiv_diff_line));
    *lines_out = lines;
    // Each array is handed to its owner, engine or scratch, as soon as it is requested and before
    // any check, so the single test below can return without freeing anything.
    int32_t* first_range = (int32_t*)kiv_diff_alloc(a, (uint64_t)count, sizeof(int32_t));
    *first_range_out = first_range;
    uint8_t* range_count = (uint8_t*)kiv_diff_alloc(a, (uint64_t)count, 1);
    *range_count_out = range_count;
    s->ids = (int32_t*)kiv_diff_alloc(a, (uint64_t)count, sizeof(int32_t));
    s->changed = (uint8_t*)kiv_diff_alloc(a, (uint64_t)count, 1);
    s->blank = (uint8_t*)kiv_diff_alloc(a, (uint64_t)count, 1);
    if (!lines || !first_range || !range_count || !s->ids || !s->changed || !s->blank) return false;
    *count_out = count;

    const uint8_t* bytes = (const uint8_t*)text;
    int64_t widest = 0;
    uint64_t start = 0;
    for (int32_t i = 0; i < count; i++) {
        const uint8_t* lf = (const uint8_t*)memchr(bytes + start, '\n', (size_t)(size - start));
        uint64_t length = lf ? (uint64_t)(lf - bytes) - start : size - start;
        uint8_t end_kind = KIV_DIFF_EOL_NONE;
        if (lf) {
            end_kind = KIV_DIFF_EOL_LF;
            // Only a carriage return directly before the newline belongs to the ending. One at the
            // end of a final line without a newline stays in the line's bytes, and the line gets
            // KIV_DIFF_EOL_NONE.
            if (length > 0 && bytes[start + length - 1] == '\r') {
                end_kind = KIV_DIFF_EOL_CRLF;
                length--;
            }
        }
        kiv_diff_line* line = &lines[i];
        line->offset = (uint32_t)start;
        line->length = (uint32_t)length;
        line->end_kind = end_kind;
        line->flags = 0;
        // -1 with a count of 0 means the line has no word ranges. It stays that way unless
        // add_word_ranges stores some.
        first_range[i] = -1;
        range_count[i] = 0;
        s->changed[i] = 0;
        // An empty line never enters the loop and so counts as blank.
        uint8_t blank = 1;
        for (uint64_t j = 0; j < length && blank; j++) blank = is_blank_byte(bytes[start + j]);
        s->blank[i] = blank;
        int64_t columns = line_columns(bytes + start, line->length);
        if (columns > widest) widest = columns;
        // Steps over the newline. Since count_lines follows the same rule, the loop ends before
        // start could be used past the text.
        start = lf ? (uint64_t)(lf - bytes) + 1 : size;
    }
    // A line of a billion tabs has more columns than an i32 holds: report the most.
    *max_columns_out = widest > INT32_MAX ? INT32_MAX : (int32_t)widest;
    return true;
}

const kiv_diff_line* line_of(const kiv_diff_engine* e, uint32_t ref, const char** text) {
    const uint32_t index = (ref - 1) & ((1u << 30) - 1);
    if ((ref - 1) >> 30) {
        *text = e->new_text;
        return &e->new_lines[index];
    }
    *text = e->old_text;
    return &e->old_lines[index];
}

// Gives equal lines equal ids, counted from 0 in order of first appearance (the old
// text's lines first). Returns the number of ids, or -1 when the table cannot be had.
int32_t intern_lines(run* r) {
    kiv_diff_engine* e = r->e;
    const int64_t total = (int64_t)e->old_line_count + e->new_line_count;
    // The size is a power of two, so a mask can replace the modulo, and at least twice the number
    // of lines. With 100 lines in total it goes 64, 128, 256. The table is therefore at most half
    // full.
    uint64_t slots = 64;
    while (slots < 2 * (uint64_t)total) slots *= 2;
    intern_slot* table = (intern_slot*)kiv_diff_alloc(r->a, slots, sizeof(intern_slot));
    if (!table) return -1;
    memset(table, 0, (size_t)(slots * sizeof(intern_slot)));
    const sip_key key = fresh_key(r);
    const uint64_t mask = slots - 1;
    int32_t next_id = 0;
    for (int which = 0; which < 2; which++) {
        const char* text = which ? e->new_text : e->old_text;
        const kiv_diff_line* lines = which ? e->new_lines : e->old_lines;
        const int32_t count = which ? e->new_line_count : e->old_line_count;
        int32_t* ids = r->side[which].ids;
        for (int32_t i = 0; i < count; i++) {
            const kiv_diff_line* line = &lines[i];
            const char* bytes = text + line->offset;
            uint64_t hash = siphash13(key, (const uint8_t*)bytes, line->length);
            // Unless endings are ignored, "a\n" and "a\r\n" are different lines, so the ending
            // takes part in the hash as well as in the comparison below.
            if (!e->ignore_eol) hash ^= line->end_kind * 0x9E3779B97F4A7C15ull;
            // Has no end condition of its own: it stops at an equal line or an empty slot, and a
            // half-empty table always has an empty slot to reach.
            for (uint64_t pos = hash & mask;; pos = (pos + 1) & mask) {
                intern_slot* slot = &table[pos];
                if (slot->ref == 0) {
                    // The line index must stay below 2^30, or it would run into the side bit.
                    slot->ref = 1 + ((uint32_t)which << 30) + (uint32_t)i;
                    slot->id = next_id++;
                    slot->hash = hash;
                    ids[i] = slot->id;
                    break;
                }
                if (slot->hash != hash) continue;
                const char* other_text = nullptr;
                const kiv_diff_line* other = line_of(e, slot->ref, &other_text);
                // Equal hashes do not prove equal lines, so the bytes decide. Without this check a
                // collision would hide a real change.
                if (other->length == line->length && (e->ignore_eol || other->end_kind == line->end_kind) &&
                    memcmp(other_text + other->offset, bytes, line->length) == 0) {
                    ids[i] = slot->id;
                    break;
                }
            }
        }
    }
    kiv_diff_free(r->a, table);
    return next_id;
}

// Marks the lines whose id is missing from the other text, then searches the rest.
bool search_changes(run* r, int32_t id_count) {
    kiv_diff_engine* e = r->e;
    const kiv_allocator* a = r->a;
    const int32_t counts[2] = {e->old_line_count, e->new_line_count};
    uint8_t* seen = (uint8_t*)kiv_diff_alloc(a, (uint64_t)id_count, 1);
    if (!seen) return false;
    memset(seen, 0, (size_t)id_count);
    // Bit 0 marks an id seen in the old text and bit 1 one seen in the new, so 3 means both.
    for (int which = 0; which < 2; which++)
        for (int32_t i = 0; i < counts[which]; i++) seen[r->side[which].ids[i]] |= (uint8_t)(1 << which);

    // The lines found in both texts, as shorter id sequences with maps back to lines.
    int32_t* short_ids[2] = {nullptr, nullptr};
    int32_t* map[2] = {nullptr, nullptr};
    uint8_t* short_flags[2] = {nullptr, nullptr};
    int32_t short_count[2] = {0, 0};
    bool ok = true;
    for (int which = 0; which < 2 && ok; which++) {
        side_scratch* s = &r->side[which];
        for (int32_t i = 0; i < counts[which]; i++) {
            // A line whose id occurs on one side only can never be matched, so it is flagged now
            // and kept out of the search, which then has less to do.
            if (seen[s->ids[i]] == 3)
                short_count[which]++;
            else
                s->changed[i] = 1;
        }
        short_ids[which] = (int32_t*)kiv_diff_alloc(a, (uint64_t)short_count[which], sizeof(int32_t));
        map[which] = (int32_t*)kiv_diff_alloc(a, (uint64_t)short_count[which], sizeof(int32_t));
        short_flags[which] = (uint8_t*)kiv_diff_alloc(a, (uint64_t)short_count[which], 1);
        ok = short_ids[which] && map[which] && short_flags[which];
        if (!ok) break;
        memset(short_flags[which], 0, (size_t)short_count[which]);
        int32_t p = 0;
        for (int32_t i = 0; i < counts[which]; i++) {
            // At this point the changed flags come only from the loop above, as split_lines
            // cleared them, so exactly short_count lines pass and the arrays are filled to the
            // end.
            if (s->changed[i]) continue;
            short_ids[which][p] = s->ids[i];
            map[which][p++] = i;
        }
    }
    kiv_diff_free(a, seen);

    if (ok) {
        // The state starts zeroed and kiv_diff_myers grows v and stack in it as needed. Both are
        // freed here whether or not the search succeeded.
        kiv_diff_myers_state search = {};
        search.allocator = a;
        search.work_cap = KIV_DIFF_LINE_WORK_CAP;
        ok = kiv_diff_myers(&search, short_ids[0], short_count[0], short_ids[1], short_count[1], short_flags[0],
                            short_flags[1]);
        kiv_diff_free(a, search.v);
        kiv_diff_free(a, search.stack);
        // Only ever raises the flag, because copy_text may already have set it for a truncated
        // text.
        if (search.approximate) e->approximate = 1;
        for (int which = 0; which < 2 && ok; which++)
            for (int32_t p = 0; p < short_count[which]; p++)
                if (short_flags[which][p]) r->side[which].changed[map[which][p]] = 1;
    }
    for (int which = 0; which < 2; which++) {
        kiv_diff_free(a, short_ids[which]);
        kiv_diff_free(a, map[which]);
        kiv_diff_free(a, short_flags[which]);
    }
    return ok;
}

// Moves every pure insertion or deletion along its own text: up while the line above
// equals its last line, then down as far as it goes, settling on the lowest position
// whose last line is blank, or else the lowest one. Gaps count unchanged lines, which
// are the same in both texts.
void slide_hunks(run* r) {
    kiv_diff_engine* e = r->e;
    for (int32_t h = 0; h < e->hunk_count; h++) {
        kiv_diff_hunk* hunk = &e->hunks[h];
        const bool deletion = hunk->old_count > 0 && hunk->new_count == 0;
        const bool insertion = hunk->old_count == 0 && hunk->new_count > 0;
        // A hunk with lines on both sides stays put, since moving it would need matching lines in
        // both texts at once.
        if (!deletion && !insertion) continue;
        const side_scratch* s = &r->side[deletion ? 0 : 1];
        const int32_t len = deletion ? hunk->old_count : hunk->new_count;
        // Hunks are handled from top to bottom, so this uses the previous hunk's position after
        // its own slide, while next_start is still the unslid one. Old-text coordinates serve for
        // insertions too, because the gaps have the same length in both texts.
        const int32_t previous_end = h > 0 ? e->hunks[h - 1].old_start + e->hunks[h - 1].old_count : 0;
        const int32_t next_start = h + 1 < e->hunk_count ? e->hunks[h + 1].old_start : e->old_line_count;
        int32_t gap_before = hunk->old_start - previous_end;
        int32_t gap_after = next_start - (hunk->old_start + hunk->old_count);
        int32_t first = deletion ? hunk->old_start : hunk->new_start;
        const int32_t origin = first;
        // If the line above equals the block's last line, the block moved up by one describes the
        // same edit. The gap check keeps first - 1 inside the text and stops the block from
        // entering the previous hunk.
        while (gap_before > 0 && s->ids[first - 1] == s->ids[first + len - 1]) {
            first--;
            gap_before--;
            gap_after++;
        }
        // Starts the downward search from the topmost position, which is itself a candidate when
        // its last line is blank.
        int32_t remembered = s->blank[first + len - 1] ? first : -1;
        while (gap_after > 0 && s->ids[first] == s->ids[first + len]) {
            first++;
            gap_after--;
            if (s->blank[first + len - 1]) remembered = first;
        }
        if (remembered >= 0) first = remembered;
        // Both starts move by the same amount: each line the hunk passes is unchanged and shifts
        // from one side of it to the other in both texts.
        hunk->old_start += first - origin;
        hunk->new_start += first - origin;
    }
}

// The change flags again from the hunks, and the hunks again from the flags, which
// merges the hunks that sliding made touch.
void rebuild_hunks(run* r) {
    kiv_diff_engine* e = r->e;
    uint8_t* old_changed = r->side[0].changed;
    uint8_t* new_changed = r->side[1].changed;
    memset(old_changed, 0, (size_t)e->old_line_count);
    memset(new_changed, 0, (size_t)e->new_line_count);
    for (int32_t h = 0; h < e->hunk_count; h++) {
        const kiv_diff_hunk* hunk = &e->hunks[h];
        if (hunk->old_count) memset(old_changed + hunk->old_start, 1, (size_t)hunk->old_count);
        if (hunk->new_count) memset(new_changed + hunk->new_start, 1, (size_t)hunk->new_count);
    }
    // Writing over e->hunks is fine because the flags are the only input. Merging can lower the
    // number of hunks but not raise it, so the array is large enough.
    e->hunk_count = kiv_diff_build_hunks(old_changed, e->old_line_count, new_changed, e->new_line_count, e->hunks);
}

// Changed byte ranges of every changed line pair, under one shared work cap.
bool add_word_ranges(run* r) {
    kiv_diff_engine* e = r->e;
    // One state serves all pairs: the buffers are reused, and the work adds up until the cap ends
    // both loops. Later pairs then keep their initial empty ranges.
    kiv_diff_myers_state words = {};
    words.allocator = r->a;
    words.work_cap = KIV_DIFF_WORD_WORK_CAP;
    kiv_diff_range old_ranges[KIV_DIFF_MAX_LINE_RANGES], new_ranges[KIV_DIFF_MAX_LINE_RANGES];
    bool ok = true;
    for (int32_t h = 0; h < e->hunk_count && ok && words.work < words.work_cap; h++) {
        const kiv_diff_hunk* hunk = &e->hunks[h];
        // Lines are paired by position. A hunk of 3 old and 5 new lines gives 3 pairs, and the
        // last 2 new lines get no ranges.
        const int32_t pairs = hunk->old_count < hunk->new_count ? hunk->old_count : hunk->new_count;
        for (int32_t i = 0; i < pairs && words.work < words.work_cap; i++) {
            const int32_t oi = hunk->old_start + i, ni = hunk->new_start + i;
            kiv_diff_line* ol = &e->old_lines[oi];
            kiv_diff_line* nl = &e->new_lines[ni];
            const char* ot = e->old_text + ol->offset;
            const char* nt = e->new_text + nl->offset;
            // A changed pair can hold the same bytes, for example when only the line endings
            // differ. Such lines are flagged instead of given ranges.
            if (ol->length == nl->length && memcmp(ot, nt, ol->length) == 0) {
                ol->flags |= KIV_DIFF_LINE_SAME;
                nl->flags |= KIV_DIFF_LINE_SAME;
                continue;
            }
            int32_t old_count = 0, new_count = 0;
            if (!kiv_word_diff(&words, ot, (int32_t)ol->length, nt, (int32_t)nl->length, old_ranges, &old_count,
                               new_ranges, &new_count, KIV_DIFF_MAX_LINE_RANGES))
                continue;
            // Space for both sides is secured before either is recorded, so a failure leaves no
            // half-written pair. Growing may move the pool, which is why lines refer to it by
            // index.
            if (!kiv_diff_grow(r->a, (void**)&e->range_pool, &e->pool_capacity,
                               (int64_t)e->pool_count + old_count + new_count, sizeof(kiv_diff_range))) {
                ok = false;
                break;
            }
            // The old line's ranges come first and the new line's directly after. With 10 ranges
            // in the pool, 2 old and 3 new ones start at 10 and 12 and leave the count at 15.
            e->old_first_range[oi] = e->pool_count;
            e->old_range_count[oi] = (uint8_t)old_count;
            memcpy(e->range_pool + e->pool_count, old_ranges, (size_t)old_count * sizeof(kiv_diff_range));
            e->pool_count += old_count;
            e->new_first_range[ni] = e->pool_count;
            e->new_range_count[ni] = (uint8_t)new_count;
            memcpy(e->range_pool + e->pool_count, new_ranges, (size_t)new_count * sizeof(kiv_diff_range));
            e->pool_count += new_count;
        }
    }
    kiv_diff_free(r->a, words.v);
    kiv_diff_free(r->a, words.stack);
    return ok;
}

bool run_steps(run* r, const char* old_text, uint64_t old_length, const char* new_text, uint64_t new_length,
               bool words) {
    // Each step reads what the earlier ones stored in the engine or the scratch, so the order is
    // fixed. On false the partial results stay in place for kiv_diff_lines to release.
    kiv_diff_engine* e = r->e;
    if (!copy_text(r, old_text, old_length, &e->old_text, &e->old_size)) return false;
    if (!copy_text(r, new_text, new_length, &e->new_text, &e->new_size)) return false;
    if (!split_lines(r, 0, e->old_text, e->old_size, &e->old_lines, &e->old_line_count, &e->old_first_range,
                     &e->old_range_count, &e->old_max_columns))
        return false;
    if (!split_lines(r, 1, e->new_text, e->new_size, &e->new_lines, &e->new_line_count, &e->new_first_range,
                     &e->new_range_count, &e->new_max_columns))
        return false;
    const int32_t id_count = intern_lines(r);
    if (id_count < 0 || !search_changes(r, id_count)) return false;

    // The first pass, without an array, only counts. The flags do not change before the second
    // pass, so it fills exactly the space allocated.
    const int32_t hunk_count = kiv_diff_build_hunks(r->side[0].changed, e->old_line_count, r->side[1].changed,
                                                    e->new_line_count, nullptr);
    e->hunks = (kiv_diff_hunk*)kiv_diff_alloc(r->a, (uint64_t)hunk_count, sizeof(kiv_diff_hunk));
    if (!e->hunks) return false;
    e->hunk_count = kiv_diff_build_hunks(r->side[0].changed, e->old_line_count, r->side[1].changed,
                                         e->new_line_count, e->hunks);
    slide_hunks(r);
    rebuild_hunks(r);

    int64_t added = 0, removed = 0;
    for (int32_t h = 0; h < e->hunk_count; h++) {
        added += e->hunks[h].new_count;
        removed += e->hunks[h].old_count;
    }
    e->added_lines = (int32_t)added;
    e->removed_lines = (int32_t)removed;
    // Word ranges come last because lines are paired by their place in a hunk, and only the slid
    // and merged hunks give the final places.
    return !words || add_word_ranges(r);
}

} // namespace

// Frees everything the engine owns and zeroes it, keeping only the allocator. The engine must have
// been zeroed or used before, since every pointer in it is passed to the free function, and its
// allocator must still be the one that made the blocks.
void kiv_diff_reset(kiv_diff_engine* e) {
    if (!e) return;
    const kiv_allocator* a = e->allocator;
    // Any buffer added to the engine has to be listed here too, because the memset below drops the
    // last pointer to it.
    void* blocks[] = {e->old_text,        e->new_text,        e->old_lines,       e->new_lines,
                      e->hunks,           e->old_first_range, e->new_first_range, e->old_range_count,
                      e->new_range_count, e->range_pool,      e->old_line_states, e->new_line_states};
    for (void* block : blocks) kiv_diff_free(a, block);
    memset(e, 0, sizeof *e);
    e->allocator = a;
}

// The caller sets e->allocator beforehand. Returns 1 with the results in e, or 0 on failure. The
// input texts must not point into e's own buffers from an earlier run, as these are freed before
// the inputs are copied.
int kiv_diff_lines(kiv_diff_engine* e, const char* old_text, uint64_t old_length, const char* new_text,
                   uint64_t new_length, int ignore_eol, int words) {
    if (!e) return 0;
    kiv_diff_reset(e);
    // Has to follow the reset, which would clear it.
    e->ignore_eol = ignore_eol ? 1 : 0;
    run r = {};
    r.e = e;
    r.a = e->allocator;
    const bool ok = run_steps(&r, old_text, old_length, new_text, new_length, words != 0);
    free_run(&r);
    if (!ok) {
        kiv_diff_reset(e);
        // Set after the reset for the same reason; it is then the only trace of the run besides
        // the allocator.
        e->failed = 1;
    }
    return ok;
}

// Walks both flag arrays together, pairing unflagged lines one to one and turning each stretch of
// flagged lines into a hunk. With a null hunks it only counts; otherwise the array must have room
// for every hunk.
int32_t kiv_diff_build_hunks(const uint8_t* old_flags, int32_t old_count, const uint8_t* new_flags,
                             int32_t new_count, kiv_diff_hunk* hunks) {
    int32_t i = 0, j = 0, count = 0;
    for (;;) {
        while (i < old_count && j < new_count && !old_flags[i] && !new_flags[j]) {
            i++;
            j++;
        }
        if (i >= old_count && j >= new_count) break;
        const int32_t old_start = i, new_start = j;
        while (i < old_count && old_flags[i]) i++;
        while (j < new_count && new_flags[j]) j++;
        kiv_diff_hunk hunk = {old_start, i - old_start, new_start, j - new_start};
        // Neither side moved, so one text is used up while the other still has unflagged lines.
        // All that is left becomes a last hunk, as the loop would otherwise never advance. With no
        // flags, 2 old lines and 1 new line give the hunk {1, 1, 1, 0}.
        const bool rest = i == old_start && j == new_start;
        if (rest) hunk = {old_start, old_count - old_start, new_start, new_count - new_start};
        if (hunks) hunks[count] = hunk;
        count++;
        if (rest) break;
    }
    return count;
}

// Returns the full number of hunks even when fewer fit, or -1 on failure, in which case the
// summary is left zeroed.
int32_t kiv_diff_texts_with(const kiv_allocator* allocator, const char* old_text, uint64_t old_length,
                            const char* new_text, uint64_t new_length, uint32_t flags, kiv_diff_hunk* hunks,
                            int32_t max_hunks, kiv_diff_summary* summary) {
    if (summary) memset(summary, 0, sizeof *summary);
    // Must start zeroed, because kiv_diff_lines first frees whatever pointers it finds in the
    // engine.
    kiv_diff_engine e = {};
    e.allocator = allocator;
    // No cleanup is needed on this path, since a failed run has already reset the engine. Bit 0 of
    // flags asks for line endings to be ignored.
    if (!kiv_diff_lines(&e, old_text, old_length, new_text, new_length, (int)(flags & 1u), 0)) return -1;
    if (hunks && max_hunks > 0) {
        // With 10 hunks and max_hunks 4, the first 4 are copied and 10 is returned, so a caller
        // can tell that its array was too small.
        const int32_t copied = max_hunks < e.hunk_count ? max_hunks : e.hunk_count;
        memcpy(hunks, e.hunks, (size_t)copied * sizeof(kiv_diff_hunk));
    }
    if (summary) {
        summary->added_lines = e.added_lines;
        summary->removed_lines = e.removed_lines;
        summary->hunk_count = e.hunk_count;
        summary->old_line_count = e.old_line_count;
        summary->new_line_count = e.new_line_count;
        summary->approximate = e.approximate;
    }
    // Saved first, because the reset sets hunk_count to zero.
    const int32_t count = e.hunk_count;
    kiv_diff_reset(&e);
    return count;
}

int32_t kiv_diff_texts(const char* old_text, uint64_t old_length, const char* new_text, uint64_t new_length,
                       uint32_t flags, kiv_diff_hunk* hunks, int32_t max_hunks, kiv_diff_summary* summary) {
    return kiv_diff_texts_with(kiv_diff_crt_allocator(), old_text, old_length, new_text, new_length, flags, hunks,
                               max_hunks, summary);
}
