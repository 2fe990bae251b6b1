// The word diff: two short texts (in practice the two lines of a changed pair) cut
// into tokens, compared token by token with the bounded search, and turned into the
// changed byte ranges of each side. It refuses long lines, lines of many tokens and
// lines with too little in common rather than produce noise; the caller then shows
// the lines as changed as a whole. All scratch lives in fixed arrays of the call.

#include "internal.h"

#include <cstring>

namespace {

constexpr int32_t kMaxBytes = 2000;      // a longer text is refused
constexpr int32_t kMaxTokens = 512;      // per text
constexpr int32_t kTableSlots = 2048;    // twice the tokens of both texts at most
constexpr int64_t kPairWork = 200000;    // units one pair may add to the shared counter
constexpr int32_t kMaxPublicRanges = 64; // per side, through kiv_diff_words

bool diff_is_word_byte(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}
bool diff_is_blank(uint8_t c) { return c == ' ' || c == '\t'; }

uint32_t fnv1a(const uint8_t* p, int32_t n) {
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < n; i++) h = (h ^ p[i]) * 16777619u;
    return h;
}

// One text's tokens: boundaries, ids and change flags.
struct token_side {
    const uint8_t* text;
    int32_t length;
    int32_t count;
    int32_t bounds[kMaxTokens + 1];
    int32_t ids[kMaxTokens];
    uint8_t changed[kMaxTokens];
};

// Equal tokens get equal ids, counted from 0 in order of first appearance.
void number_tokens(token_side* sides) {
    uint32_t refs[kTableSlots] = {}; // 0 empty, else 1 + (side x 2^15 + token index)
    uint32_t hashes[kTableSlots];
    int32_t next_id = 0;
    for (int which = 0; which < 2; which++) {
        token_side* s = &sides[which];
        for (int32_t t = 0; t < s->count; t++) {
            const uint8_t* bytes = s->text + s->bounds[t];
            const int32_t length = s->bounds[t + 1] - s->bounds[t];
            const uint32_t hash = fnv1a(bytes, length);
            for (uint32_t pos = hash & (kTableSlots - 1);; pos = (pos + 1) & (kTableSlots - 1)) {
                if (refs[pos] == 0) {
                    refs[pos] = 1 + ((uint32_t)which << 15) + (uint32_t)t;
                    hashes[pos] = hash;
                    s->ids[t] = next_id++;
                    break;
                }
                if (hashes[pos] != hash) continue;
                const token_side* other = &sides[(refs[pos] - 1) >> 15];
                const int32_t ot = (int32_t)((refs[pos] - 1) & 0x7FFF);
                const int32_t other_length = other->bounds[ot + 1] - other->bounds[ot];
                if (other_length == length && memcmp(other->text + other->bounds[ot], bytes, (size_t)length) == 0) {
                    s->ids[t] = other->ids[ot];
                    break;
                }
            }
        }
    }
}

// Less than 30 % of the non-blank bytes of both sides unchanged.
bool too_different(const token_side* sides) {
    int64_t total = 0, same = 0;
    for (int which = 0; which < 2; which++) {
        const token_side* s = &sides[which];
        for (int32_t t = 0; t < s->count; t++) {
            if (diff_is_blank(s->text[s->bounds[t]])) continue;
            const int32_t length = s->bounds[t + 1] - s->bounds[t];
            total += length;
            if (!s->changed[t]) same += length;
        }
    }
    return total > 0 && same * 10 < total * 3;
}

// The ranges of one side: one per run of changed tokens, except that a run one blank
// byte after the previous range extends it, and that once the side holds max_ranges
// its last range runs to the end of the text. Writes only when out is not null.
int32_t side_ranges(const token_side* s, kiv_diff_range* out, int32_t max_ranges) {
    int32_t count = 0;
    kiv_diff_range last = {0, 0};
    for (int32_t i = 0; i < s->count;) {
        if (!s->changed[i]) {
            i++;
            continue;
        }
        int32_t j = i;
        while (j < s->count && s->changed[j]) j++;
        const int32_t start = s->bounds[i], end = s->bounds[j];
        i = j;
        bool finished = false;
        if (count > 0 && last.start + last.length == start - 1 && diff_is_blank(s->text[start - 1])) {
            last.length = end - last.start;
        } else if (count == max_ranges) {
            last.length = s->length - last.start;
            finished = true;
        } else {
            last = {start, end - start};
            count++;
        }
        if (out) out[count - 1] = last;
        if (finished) break;
    }
    return count;
}

int32_t bounded_length(const char* text, int32_t length) {
    if (!text) return 0;
    if (length >= 0) return length;
    // NUL-terminated: anything past the longest accepted text is refused anyway.
    int32_t n = 0;
    while (n <= kMaxBytes && text[n]) n++;
    return n;
}

} // namespace

int32_t kiv_diff_tokenize(const char* text, int32_t length, int32_t* bounds) {
    if (!text || length <= 0) {
        bounds[0] = text ? length : 0;
        return 0;
    }
    const uint8_t* p = (const uint8_t*)text;
    int32_t count = 0, i = 0;
    bounds[0] = 0;
    while (i < length) {
        if (count == kMaxTokens) return -1;
        const uint8_t c = p[i++];
        if (diff_is_word_byte(c))
            while (i < length && diff_is_word_byte(p[i])) i++;
        else if (diff_is_blank(c))
            while (i < length && diff_is_blank(p[i])) i++;
        bounds[++count] = i;
    }
    return count;
}

int kiv_word_diff(kiv_diff_myers_state* state, const char* old_text, int32_t old_length, const char* new_text,
                  int32_t new_length, kiv_diff_range* old_ranges, int32_t* old_count, kiv_diff_range* new_ranges,
                  int32_t* new_count, int32_t max_ranges) {
    if (old_count) *old_count = 0;
    if (new_count) *new_count = 0;
    if (!old_text || old_length < 0) old_length = 0;
    if (!new_text || new_length < 0) new_length = 0;
    if (old_length > kMaxBytes || new_length > kMaxBytes || max_ranges < 1 || !state) return 0;

    token_side sides[2];
    const char* texts[2] = {old_text, new_text};
    const int32_t lengths[2] = {old_length, new_length};
    for (int which = 0; which < 2; which++) {
        token_side* s = &sides[which];
        s->text = (const uint8_t*)texts[which];
        s->length = lengths[which];
        s->count = kiv_diff_tokenize(texts[which], lengths[which], s->bounds);
        if (s->count < 0) return 0;
        memset(s->changed, 0, sizeof s->changed);
    }
    number_tokens(sides);

    // The pair may use at most its share of what is left under the shared cap.
    const int64_t cap = state->work_cap;
    if (state->work + kPairWork < cap) state->work_cap = state->work + kPairWork;
    const int searched = kiv_diff_myers(state, sides[0].ids, sides[0].count, sides[1].ids, sides[1].count,
                                        sides[0].changed, sides[1].changed);
    state->work_cap = cap;
    if (!searched || too_different(sides)) return 0;

    const int32_t oc = side_ranges(&sides[0], old_ranges, max_ranges);
    const int32_t nc = side_ranges(&sides[1], new_ranges, max_ranges);
    if (old_count) *old_count = oc;
    if (new_count) *new_count = nc;
    return 1;
}

int kiv_diff_words(const char* old_text, int32_t old_length, const char* new_text, int32_t new_length,
                   kiv_diff_range* old_ranges, int32_t* old_count, kiv_diff_range* new_ranges, int32_t* new_count,
                   int32_t max_ranges) {
    if (old_count) *old_count = 0;
    if (new_count) *new_count = 0;
    if (max_ranges <= 0) return 0;
    if (max_ranges > kMaxPublicRanges) max_ranges = kMaxPublicRanges;

    kiv_diff_myers_state state = {};
    state.allocator = kiv_diff_crt_allocator();
    state.work_cap = KIV_DIFF_WORD_WORK_CAP;
    kiv_diff_range olds[kMaxPublicRanges], news[kMaxPublicRanges];
    int32_t oc = 0, nc = 0;
    const int ok = kiv_word_diff(&state, old_text, bounded_length(old_text, old_length), new_text,
                                 bounded_length(new_text, new_length), olds, &oc, news, &nc, max_ranges);
    kiv_diff_free(state.allocator, state.v);
    kiv_diff_free(state.allocator, state.stack);
    if (!ok) return 0;
    if (old_ranges) memcpy(old_ranges, olds, (size_t)oc * sizeof(kiv_diff_range));
    if (new_ranges) memcpy(new_ranges, news, (size_t)nc * sizeof(kiv_diff_range));
    if (old_count) *old_count = oc;
    if (new_count) *new_count = nc;
    return 1;
}
