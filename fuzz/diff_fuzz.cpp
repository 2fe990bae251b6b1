// The line and word diff engines on any two texts: the hunks must be an edit script that
// turns the old lines into the new ones, every word range must lie inside its line, the
// engine must give back every block, and the word diff of the two texts on its own
// must keep its ranges inside them.
#include "widgets/textviews/kiv_textviews.h"
#include "fuzz_input.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

void require(bool ok) {
    if (!ok) abort();
}

int64_t g_live = 0;

void* on_malloc(size_t size, void*) {
    void* p = malloc(size);
    if (p) g_live++;
    return p;
}
void* on_realloc(void* block, size_t size, void*) {
    void* p = realloc(block, size);
    if (p && !block) g_live++;
    return p;
}
void on_free(void* block, void*) {
    if (block) g_live--;
    free(block);
}

const kiv_allocator kHooks = {on_malloc, on_realloc, on_free, nullptr};

bool same_line(const kiv_diff_engine& e, int32_t old_index, int32_t new_index) {
    const kiv_diff_line& a = e.old_lines[old_index];
    const kiv_diff_line& b = e.new_lines[new_index];
    if (a.length != b.length || memcmp(e.old_text + a.offset, e.new_text + b.offset, a.length) != 0) return false;
    return e.ignore_eol || a.end_kind == b.end_kind;
}

// Walks the hunks over both texts: between hunks the lines must be equal pairs.
void check_edit_script(const kiv_diff_engine& e) {
    int32_t old_at = 0, new_at = 0;
    int64_t added = 0, removed = 0;
    for (int32_t h = 0; h < e.hunk_count; h++) {
        const kiv_diff_hunk& k = e.hunks[h];
        require(k.old_count >= 0 && k.new_count >= 0 && k.old_count + k.new_count > 0);
        require(k.old_start >= old_at && k.new_start >= new_at);
        require(k.old_start - old_at == k.new_start - new_at);
        require(h == 0 || k.old_start > old_at);
        for (int32_t i = 0; i < k.old_start - old_at; i++) require(same_line(e, old_at + i, new_at + i));
        old_at = k.old_start + k.old_count;
        new_at = k.new_start + k.new_count;
        require(old_at <= e.old_line_count && new_at <= e.new_line_count);
        added += k.new_count;
        removed += k.old_count;
    }
    require(e.old_line_count - old_at == e.new_line_count - new_at);
    for (int32_t i = 0; old_at + i < e.old_line_count; i++) require(same_line(e, old_at + i, new_at + i));
    require(added == e.added_lines && removed == e.removed_lines);
}

void check_ranges(const kiv_diff_engine& e) {
    for (int side = 0; side < 2; side++) {
        const int32_t count = side ? e.new_line_count : e.old_line_count;
        const int32_t* first = side ? e.new_first_range : e.old_first_range;
        const uint8_t* counts = side ? e.new_range_count : e.old_range_count;
        if (!first || !counts) continue;
        for (int32_t i = 0; i < count; i++) {
            const kiv_diff_line& l = side ? e.new_lines[i] : e.old_lines[i];
            if (first[i] < 0) continue;
            require(first[i] + counts[i] <= e.pool_count);
            for (int32_t r = 0; r < counts[i]; r++) {
                const kiv_diff_range& range = e.range_pool[first[i] + r];
                require(range.start >= 0 && range.length > 0 && (uint32_t)(range.start + range.length) <= l.length);
            }
        }
    }
}

void check_word_ranges(const kiv_diff_range* ranges, int32_t count, int32_t max, int32_t length) {
    require(count >= 0 && count <= max && count <= 64);
    for (int32_t i = 0; i < count; i++)
        require(ranges[i].start >= 0 && ranges[i].length > 0 && ranges[i].start + ranges[i].length <= length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    const uint32_t options = in.u8();
    const size_t cut = in.u16() % (in.size + 1);
    // Each text in a buffer of its own size, so a read past its end is caught.
    const std::vector<char> old_text(in.data, in.data + cut);
    const std::vector<char> new_text(in.data + cut, in.data + in.size);

    kiv_diff_engine e;
    memset(&e, 0, sizeof e);
    e.allocator = &kHooks;
    if (kiv_diff_lines(&e, old_text.data(), old_text.size(), new_text.data(), new_text.size(), options & 1,
                       (options & 2) != 0)) {
        check_edit_script(e);
        check_ranges(e);
    } else {
        require(e.failed);
    }
    kiv_diff_reset(&e);
    require(g_live == 0);

    const int32_t max = (int32_t)(options >> 2) % 66;
    kiv_diff_range old_ranges[66], new_ranges[66];
    int32_t old_count = -1, new_count = -1;
    if (kiv_diff_words(old_text.data(), (int32_t)old_text.size(), new_text.data(), (int32_t)new_text.size(),
                       old_ranges, &old_count, new_ranges, &new_count, max)) {
        check_word_ranges(old_ranges, old_count, max, (int32_t)old_text.size());
        check_word_ranges(new_ranges, new_count, max, (int32_t)new_text.size());
    }
    return 0;
}
