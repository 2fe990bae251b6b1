// The regex tester: a "/"-framed pattern field with the i, m and s toggles, the sample
// text in a code editor with every match and group painted, a verdict line and the
// first six matches with their byte ranges and groups. The matches live in a state
// block and are searched again only when the flags, the pattern or the text change.
#include "widgets/textviews/internal.h"
#include "widgets/kit.h"
#include "widgets/salts.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Each call to kiv_regex_tester finds its state block by the label's id, then alternates between
// searching and drawing. A search runs ahead of each widget that shows results and after each one
// that can change the input, so the parts drawn later in a frame agree with what was just typed.
// search fills two arrays in the block: matches, read by the result rows, and marks, handed to the
// code editor as painted ranges. The drawing helpers below read the block and add items, and the
// flags live either with the caller or in the block.
constexpr int32_t kMaxMatches = 2000;
constexpr int32_t kFirstEntries = 64; // array entries, doubled as they fill
constexpr int32_t kShownRows = 6;
constexpr int32_t kPreviewBytes = 40;
// Steps all the engine calls of one search share, and every byte a single-character
// loop walks counts as one. One call alone may spend the engine's whole budget, and a
// search makes up to 2,000 calls; so limited, a whole search stays within a few
// frames' time at worst.
constexpr int32_t kSearchBudget = 2000000;
constexpr int32_t kSearchBytesPerStep = 1;
constexpr float kDefaultEditorHeight = 180.0f;
constexpr float kPatternMinWidth = 260.0f;
constexpr float kNumberWidth = 22.0f;
constexpr const char* kTesterTooComplex = "Too complex: the pattern backtracks too much";

// ---- The state block and the search ----------------------------------------------------

void release_state(kiv_ctx* ctx, void* block) {
    // The block owns both arrays, so they are freed here, while the block itself is left to its
    // holder. Pointers, counts and capacities are reset together, because push_match and push_mark
    // trust the capacity before they write.
    auto* st = (kiv_regex_tester_state*)block;
    kiv_mem_free(ctx, st->matches);
    kiv_mem_free(ctx, st->marks);
    st->matches = nullptr;
    st->marks = nullptr;
    st->match_count = st->match_capacity = 0;
    st->mark_count = st->mark_capacity = 0;
}

kiv_regex_tester_state* tester_state_of(kiv_ctx* ctx, uint32_t key) {
    // release_state travels with the request because the block holds heap arrays that must not
    // outlive it.
    return kiv_kit_state_owned<kiv_regex_tester_state>(ctx, key, release_state);
}

// The buffer's text length; a buffer without a NUL gets one in its last byte, so the
// engine and the fields never read past the capacity.
int32_t terminate(char* buffer, int32_t capacity) {
    const void* nul = memchr(buffer, 0, (size_t)capacity);
    // With capacity 8 and "abc" stored, the NUL is found at offset 3 and 3 is returned. A full
    // buffer without one loses its last byte and reports 7. The capacity must be at least 1, which
    // kiv_regex_tester checks before it gets here.
    if (nul) return (int32_t)((const char*)nul - buffer);
    buffer[capacity - 1] = 0;
    return capacity - 1;
}

uint32_t search_key(int32_t flags, const char* pattern, int32_t pattern_length, const char* text,
                    int32_t text_length) {
    // The flags seed the pattern's hash, which in turn seeds the text's hash, so one 32-bit key
    // depends on all three inputs. Flags of 0 give the seed 24301 and flags of 1 give 24332.
    const uint32_t seed = (uint32_t)flags * 31u + 24301u;
    return kiv_id_hash_bytes(text, text_length, kiv_id_hash_bytes(pattern, pattern_length, seed));
}

bool tester_is_continuation(uint8_t b) { return b >= 0x80 && b <= 0xBF; }

// Folds group numbers onto the kinds 1 to 6, leaving 0 for the whole match: group 6 gives 6, group
// 7 gives 1 again and group 9 gives 3. The group must be at least 1.
int32_t mark_kind(int32_t group) { return (group - 1) % 6 + 1; }

void push_mark(kiv_ctx* ctx, kiv_regex_tester_state* st, int32_t start, int32_t end, int32_t kind) {
    // Growing may move the array, so the returned pointer replaces the old one, and the capacity
    // is updated through its address. A pointer to st->marks taken before a push must not be used
    // after it.
    if (st->mark_count >= st->mark_capacity)
        st->marks = (kiv_code_editor_mark*)kiv_grow_array(ctx, st->marks, &st->mark_capacity, st->mark_count + 1,
                                                          kFirstEntries, sizeof(kiv_code_editor_mark));
    st->marks[st->mark_count++] = kiv_code_editor_mark{start, end, kind};
}

void push_match(kiv_ctx* ctx, kiv_regex_tester_state* st, const kiv_regex_result& r) {
    if (st->match_count >= st->match_capacity)
        st->matches = (kiv_regex_tester_match*)kiv_grow_array(ctx, st->matches, &st->match_capacity,
                                                              st->match_count + 1, kFirstEntries,
                                                              sizeof(kiv_regex_tester_match));
    kiv_regex_tester_match& m = st->matches[st->match_count++];
    m.start = r.start;
    m.end = r.end;
    // All ten slots are written, even for a pattern with fewer groups, since the array entry may
    // hold values from an earlier search. The -1 is also what match_row reads as a group that took
    // no part.
    for (int32_t g = 0; g < 10; g++) {
        const bool used = g <= r.group_count;
        m.group_start[g] = used ? r.group_start[g] : -1;
        m.group_end[g] = used ? r.group_end[g] : -1;
    }
    // The whole match is marked even when it is empty, while a group is marked only if it took
    // part and covers at least one byte.
    push_mark(ctx, st, r.start, r.end, 0);
    for (int32_t g = 1; g <= r.group_count; g++)
        if (r.group_start[g] >= 0 && r.group_start[g] < r.group_end[g])
            push_mark(ctx, st, r.group_start[g], r.group_end[g], mark_kind(g));
}

// By start, then kind; the end settles the rest, so every C runtime's qsort gives one order.
int compare_marks(const void* a, const void* b) {
    const auto* x = (const kiv_code_editor_mark*)a;
    const auto* y = (const kiv_code_editor_mark*)b;
    if (x->start != y->start) return x->start < y->start ? -1 : 1;
    // At the same start the whole match, kind 0, sorts ahead of its groups, which have kinds 1 to
    // 6.
    if (x->color != y->color) return x->color < y->color ? -1 : 1;
    if (x->end != y->end) return x->end < y->end ? -1 : 1;
    return 0;
}

void search(kiv_ctx* ctx, kiv_regex_tester_state* st, int32_t flags, const char* pattern, int32_t pattern_length,
            const char* text, int32_t text_length) {
    const uint32_t key = search_key(flags, pattern, pattern_length, text, text_length);
    // An unchanged key makes the call cost no more than the hashing, which is why it can run
    // several times a frame. The separate valid flag lets any key value, 0 included, stand for a
    // finished search.
    if (st->valid && st->key == key) return;
    st->key = key;
    st->valid = 1;
    // Only the counts are cleared; the arrays keep their memory for the next search.
    st->match_count = st->mark_count = 0;
    st->truncated = 0;
    st->status = 0;
    st->message = nullptr;
    st->group_count = 0;
    memset(st->group_names, 0, sizeof st->group_names);
    // An empty pattern leaves status at 0, which verdict shows as a request to type one. The key
    // is already stored, so this outcome is kept like any other.
    if (pattern_length == 0) return;

    int32_t budget = kSearchBudget;
    // The end of the text is a valid starting point too, because an empty match can lie there. For
    // "a*" on "baa" the search starts at 0, 1 and 3 and finds 0-0, 1-3 and 3-3; the next start, 4,
    // ends the loop.
    for (int32_t at = 0; at <= text_length;) {
        kiv_regex_result r;
        const char* error = nullptr;
        const int32_t found = kiv_regex_match_budget(pattern, flags, text, text_length, at, &r, &error, &budget,
                                                     kSearchBytesPerStep);
        if (found < 0) {
            // A failure part way through drops the matches found so far, so a partial list is
            // never shown as the result. The block stores the message pointer and not the
            // characters, and later frames read it without searching again, so the string has to
            // stay valid until the next search.
            st->status = found;
            st->message = found == -2 ? kTesterTooComplex : error;
            st->match_count = st->mark_count = 0;
            return;
        }
        // Status 1 means the pattern ran, whether or not it matched; a missing match shows up only
        // as a match_count of 0.
        st->status = 1;
        if (found == 0) break;
        // The limit is tested after another match has been found, so exactly 2,000 matches are not
        // reported as truncated, but a 2,001st sets the flag without being stored.
        if (st->match_count == kMaxMatches) {
            st->truncated = 1;
            break;
        }
        st->group_count = r.group_count;
        memcpy(st->group_names, r.group_name, sizeof st->group_names);
        push_match(ctx, st, r);
        // An empty match has to push the start forward or the loop would find it forever. The step
        // then skips continuation bytes so that the next search begins on a character: after an
        // empty match before a two-byte "é" at 0, the start goes to 1 and on to 2.
        at = r.end > r.start ? r.end : r.start + 1;
        while (at < text_length && tester_is_continuation((uint8_t)text[at])) at++;
    }
    // Marks go in by match and then by group number, which is not always the sorted order: group 7
    // has kind 1 and belongs before a group 2 that starts at the same byte. The count test also
    // keeps qsort from being given an array that was never allocated.
    if (st->mark_count > 1)
        qsort(st->marks, (size_t)st->mark_count, sizeof(kiv_code_editor_mark), compare_marks);
}

// ---- Drawing ------------------------------------------------------------------------------

kiv_color kind_color(kiv_ctx* ctx, int32_t kind) {
    // Kind 1 takes the first series slot and kind 6 the sixth, so the series slots must be
    // consecutive. Kind 0 uses the accent, or a fixed blue when the theme's accent is 0.
    if (kind > 0) return kiv_palette_get(ctx, KIV_PAL_SERIES_1 + kind - 1);
    return kiv_theme_accent(ctx) != 0 ? kiv_palette_get(ctx, KIV_PAL_ACCENT) : kiv_color_oklch(0.6f, 0.13f, 250.0f);
}

// Bytes of the UTF-8 character whose lead byte is b, as the lead claims.
int32_t sequence_length(uint8_t b) { return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1; }

// The preview of a span: line feeds as "\n", tabs as spaces, at most 40 bytes written
// (a line feed at the 40th place makes 41), characters cut by that limit dropped
// whole; "…" follows when bytes of the span were left out. The length written.
int32_t build_preview(const char* text, int32_t start, int32_t end, char* out) {
    int32_t written = 0;
    int32_t i = start;
    while (i < end && written < kPreviewBytes) {
        const uint8_t b = (uint8_t)text[i];
        // A line feed takes two output bytes and skips the width check below, so one met at 39
        // written bytes brings the total to 41.
        if (b == '\n') {
            out[written++] = '\\';
            out[written++] = 'n';
            i++;
            continue;
        }
        int32_t n = sequence_length(b);
        // The lead byte's claim is not taken on trust: only continuation bytes that are really
        // there, and inside the span, count as part of the character. A three-byte lead followed
        // by "a" is therefore copied as one byte and "a" is read on its own.
        int32_t whole = 1;
        while (whole < n && i + whole < end && tester_is_continuation((uint8_t)text[i + whole])) whole++;
        // With 39 bytes written, a two-byte character would make 41, so the loop stops before it
        // and the ellipsis is added.
        if (written + whole > kPreviewBytes) break;
        for (int32_t k = 0; k < whole; k++) out[written++] = b == '\t' ? ' ' : text[i + k];
        i += whole;
    }
    if (i < end) {
        memcpy(out + written, "\xE2\x80\xA6", 3);
        written += 3;
    }
    out[written] = 0;
    return written;
}

// A full-width row that wraps its children, opened as the parent.
void open_wrapping_row(kiv_ctx* ctx, float gap, int32_t align) {
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.wrap = 1;
    row.gap = gap;
    row.width = kiv_grow;
    row.align = align;
    const int32_t index = kiv_item_push_anon(ctx);
    kiv_item_apply_style(ctx, index, &row);
    // The row stays the parent for whatever is added next, so each call needs a matching
    // kiv_item_parent_pop.
    kiv_item_parent_push(ctx, index);
}

void tabular(kiv_ctx* ctx, int32_t index) { kiv_item_at(ctx, index)->flags |= KIV_ITEM_TABULAR; }

void preview(kiv_ctx* ctx, const char* text, int32_t start, int32_t end, int32_t kind, float size) {
    // The longest preview is 41 bytes plus 3 for the ellipsis and 1 for the NUL, 45 in all, which
    // fits the 48 here. Raising what build_preview can add means raising this spare room too.
    char buffer[kPreviewBytes + 8];
    const int32_t length = build_preview(text, start, end, buffer);
    // Only an empty span gives length 0, and it gets muted words instead of a chip that would have
    // nothing in it.
    if (length == 0) {
        kiv_item_text(ctx, "(empty)", KIV_FONT_REGULAR, size, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0);
        return;
    }
    const int32_t chip = kiv_kit_box_open(
        ctx, 0,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_CENTER,
         .pad = kiv_pad_xy(5.0f, 1.0f),
         .fill = kiv_color_scale_alpha(kind_color(ctx, kind), kiv_theme_dark(ctx) ? 0.34f : 0.26f),
         .radius = 4.0f});
    kiv_item_at(ctx, chip)->text_direction = KIV_DIRECTION_LTR;
    kiv_item_text_font(ctx, buffer, length, KIV_FONT_MONO, size, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    kiv_item_parent_pop(ctx);
}

void match_row(kiv_ctx* ctx, const kiv_regex_tester_state* st, const char* text, int32_t number) {
    const kiv_regex_tester_match& m = st->matches[number];
    const float xs = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    open_wrapping_row(ctx, 6.0f, KIV_ALIGN_CENTER);

    // The longest use is the byte range: two 32-bit numbers of up to 11 characters, a 3-byte dash
    // and the NUL make 26.
    char label[32];
    snprintf(label, sizeof label, "%d", (int)(number + 1));
    const int32_t n = kiv_item_text(ctx, label, KIV_FONT_REGULAR, xs, muted, 0);
    tabular(ctx, n);
    kiv_item_at(ctx, n)->width = kiv_fixed(kNumberWidth);
    preview(ctx, text, m.start, m.end, 0, xs);
    // The end is exclusive: a match of "bc" in "abcd" reads 1–3.
    snprintf(label, sizeof label, "%d\xE2\x80\x93%d", (int)m.start, (int)m.end);
    const int32_t range = kiv_item_text(ctx, label, KIV_FONT_REGULAR, xs, muted, 0);
    tabular(ctx, range);
    kiv_item_at(ctx, range)->text_direction = KIV_DIRECTION_LTR;
    for (int32_t g = 1; g <= st->group_count; g++) {
        const char* name = st->group_names[g];
        // An unnamed group has an empty name and is labelled with its number.
        if (!name[0]) {
            snprintf(label, sizeof label, "%d", (int)g);
            name = label;
        }
        kiv_item_text_medium(ctx, name, -1, xs, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 0);
        // A group that took no part in the match shows a dash, whereas one that matched nothing
        // goes through preview and shows "(empty)".
        if (m.group_start[g] < 0)
            kiv_item_text(ctx, "\xE2\x80\x94", KIV_FONT_REGULAR, xs, muted, 0);
        else
            preview(ctx, text, m.group_start[g], m.group_end[g], mark_kind(g), xs);
    }
    kiv_item_parent_pop(ctx);
}

void verdict(kiv_ctx* ctx, const kiv_regex_tester_state* st) {
    char line[48];
    const char* shown = line;
    bool danger = false;
    // -1 and -2 are the engine's failure codes as search stored them, and they are tested first
    // because the match count is 0 then as well.
    if (st->status == -1 || st->status == -2) {
        shown = st->status == -1 ? "Invalid pattern" : "Too complex to finish";
        danger = true;
    } else if (st->status == 0) {
        shown = "Type a pattern";
    } else if (st->match_count == 0) {
        shown = "No match";
    } else if (st->match_count == 1) {
        shown = "1 match";
    } else {
        snprintf(line, sizeof line, st->truncated ? "%d+ matches" : "%d matches", (int)st->match_count);
    }
    kiv_item_text_medium(ctx, shown, -1, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                         kiv_palette_get(ctx, danger ? KIV_PAL_DANGER : KIV_PAL_TEXT_SECONDARY), 0);
}

void match_list(kiv_ctx* ctx, const kiv_regex_tester_state* st, const char* text) {
    if (st->status < 0 || st->match_count == 0) return;
    const int32_t rows = st->match_count < kShownRows ? st->match_count : kShownRows;
    for (int32_t i = 0; i < rows; i++) match_row(ctx, st, text, i);
    if (st->match_count <= kShownRows) return;
    char line[48];
    // Seven matches give "and 1 more". A truncated search stored 2,000 and knows of at least one
    // beyond them, hence "and more than 1994 others".
    snprintf(line, sizeof line, st->truncated ? "and more than %d others" : "and %d more",
             (int)(st->match_count - kShownRows));
    kiv_item_text(ctx, line, KIV_FONT_REGULAR, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                  kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0);
}

} // namespace

kiv_regex_tester_result kiv_regex_tester(kiv_ctx* ctx, const char* label, char* pattern, int32_t pattern_capacity,
                                         char* text, int32_t text_capacity, const kiv_regex_tester_options* options) {
    kiv_regex_tester_result result = {0, 0, nullptr};
    // Unusable arguments draw nothing and return ok 0, count 0 and no error text. The capacities
    // must be positive because terminate writes to the last byte.
    if (!ctx || !pattern || !text || pattern_capacity <= 0 || text_capacity <= 0) return result;
    kiv_regex_tester_options o = kiv_kit_options(options);

    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t key = id ^ kiv_salt_regex_tester_state;
    // Other widgets' state may be made between the uses below, so the block is looked
    // up again each time rather than kept.
    auto flags_now = [&]() { return o.flags ? *o.flags : tester_state_of(ctx, key)->own_flags; };
    auto rerun = [&]() {
        const int32_t pattern_length = terminate(pattern, pattern_capacity);
        const int32_t text_length = terminate(text, text_capacity);
        search(ctx, tester_state_of(ctx, key), flags_now(), pattern, pattern_length, text, text_length);
    };

    // This first search gives the pattern field its error message before the field is drawn.
    rerun();
    const int32_t column = kiv_kit_box_open(ctx, id, {.gap = 10.0f, .width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow});
    kiv_id_push(ctx, label);

    open_wrapping_row(ctx, 8.0f, KIV_ALIGN_START);
    {
        const kiv_regex_tester_state* st = tester_state_of(ctx, key);
        kiv_input_options field{};
        field.placeholder = "Pattern";
        field.prefix = "/";
        field.suffix = "/";
        field.width = kiv_grow;
        field.error = st->status < 0 ? st->message : nullptr;
        // The item count before the call is the index the field's first item will take. Its
        // minimum width is set afterwards through that index, so in a narrow column the toggles
        // wrap to the next line before the field gets too small.
        const int32_t first = kiv_kit_item_count(ctx);
        kiv_input(ctx, "pattern", pattern, pattern_capacity, &field);
        if (kiv_item* it = kiv_item_at(ctx, first)) it->min_width = kPatternMinWidth;
    }
    // The field may have edited the pattern, so the block is brought up to date before the
    // toggles.
    rerun();
    {
        static const char* const kLetters[3] = {"i", "m", "s"};
        static const int32_t kBits[3] = {KIV_REGEX_IGNORE_CASE, KIV_REGEX_MULTILINE, KIV_REGEX_DOTALL};
        const int32_t flags = flags_now();
        uint8_t on[3];
        for (int32_t i = 0; i < 3; i++) on[i] = (flags & kBits[i]) != 0;
        if (kiv_toggle_group(ctx, "flags", kLetters, 3, on, nullptr)) {
            int32_t changed = 0;
            // The value is rebuilt from the three toggles alone: i and s on with m off gives
            // KIV_REGEX_IGNORE_CASE | KIV_REGEX_DOTALL.
            for (int32_t i = 0; i < 3; i++) changed |= on[i] ? kBits[i] : 0;
            if (o.flags)
                *o.flags = changed;
            else
                tester_state_of(ctx, key)->own_flags = changed;
        }
    }
    kiv_item_parent_pop(ctx);
    // Covers a toggle changed just above, so the marks passed to the editor belong to the current
    // flags and pattern.
    rerun();

    {
        const kiv_regex_tester_state* st = tester_state_of(ctx, key);
        kiv_code_editor_options editor{};
        editor.lang = "text";
        editor.height = o.height > 0.0f ? o.height : kDefaultEditorHeight;
        editor.no_line_numbers = 1;
        editor.placeholder = "Text to test the pattern on";
        // The editor gets the block's own array, so no search may run for this block until the
        // editor call returns.
        editor.marks = st->marks;
        editor.mark_count = st->mark_count;
        kiv_code_editor_ltr(ctx, "text", text, (uint64_t)text_capacity, &editor);
    }
    // Typing in the editor changes the text, and the rows below cut their previews out of it by
    // byte offset; without this search the offsets could refer to the text before the edit.
    rerun();

    const kiv_regex_tester_state* st = tester_state_of(ctx, key);
    verdict(ctx, st);
    match_list(ctx, st, text);

    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, column);

    // An empty pattern counts as ok with 0 matches; only the two failure codes clear it. The error
    // text is the pointer held in the block, not a copy made for the caller.
    result.ok = st->status >= 0;
    result.count = st->match_count;
    result.error = st->status < 0 ? st->message : nullptr;
    return result;
}

static_assert(sizeof(void*) != 8 || sizeof(kiv_regex_tester_state) == 312, "the tester's block keeps its layout");
