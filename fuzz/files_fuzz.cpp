// The file browser's text work on any bytes: wildcards against a plain backtracking
// matcher (on inputs short enough for it), filters against their patterns one by
// one, the order of two entries read both ways, and the path's segments and its way
// up, which must stay inside the path and end.
#include "widgets/shell/internal.h"

#include "fuzz_input.h"

#include <stdlib.h>

#include <string>

namespace {

void require(bool ok) {
    if (!ok) abort();
}

// Folds ASCII letters only, so 'A' (65) becomes 'a' (97), while bytes from 0x80 up compare as they
// are.
unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c; }

// Tries the rest of the pattern at every position a '*' could end: exponential, the
// meaning the fast matcher must keep.
bool slow_match(const char* p, const char* end, const char* n) {
    // The pattern ends at a pointer and the name at its NUL, so a NUL byte inside the pattern is
    // an ordinary character that no name can match.
    if (p == end) return *n == 0;
    if (*p == '*') {
        // The rest is tried at the terminating NUL too, before the loop gives up, so "a*" matches
        // "a" with the star taking nothing.
        for (const char* at = n;; at++) {
            if (slow_match(p + 1, end, at)) return true;
            if (!*at) return false;
        }
    }
    if (!*n) return false;
    return (*p == '?' || fold((unsigned char)*p) == fold((unsigned char)*n)) && slow_match(p + 1, end, n + 1);
}

int sign(int v) { return (v > 0) - (v < 0); }

bool separator(char c) { return c == '/' || c == '\\'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    int32_t pl = 0, nl = 0, fl = 0, al = 0, bl = 0;
    const char* pp = in.text(24, &pl);
    const std::string pattern(pp, (size_t)pl);
    const char* np = in.text(24, &nl);
    const std::string name(np, strnlen(np, (size_t)nl)); // names end at their NUL
    const char* fp = in.text(48, &fl);
    const std::string filter(fp, strnlen(fp, (size_t)fl));

    const char* p = pattern.c_str();
    const int fast = kiv_wildcard_match(p, p + pattern.size(), name.c_str());
    require(fast == 0 || fast == 1);
    int stars = 0;
    for (char c : pattern) stars += c == '*';
    // A name has at most 24 bytes, so a star has 25 places to end; four stars in order give at
    // most 20475 placements, which keeps the slow matcher affordable.
    if (stars <= 4) require((fast == 1) == slow_match(p, p + pattern.size(), name.c_str()));

    bool any = false, pattern_seen = false;
    for (size_t i = 0; i < filter.size();) {
        while (i < filter.size() && (filter[i] == ' ' || filter[i] == ',' || filter[i] == ';')) i++;
        if (i == filter.size()) break;
        size_t j = i;
        while (j < filter.size() && filter[j] != ',' && filter[j] != ';') j++;
        // Trims trailing blanks but keeps inner ones: "*.c; a b.h ," gives "*.c" and "a b.h".
        // filter[i] is not a blank, so a pattern is never empty.
        size_t e = j;
        while (e > i && filter[e - 1] == ' ') e--;
        pattern_seen = true;
        any = any || kiv_wildcard_match(filter.c_str() + i, filter.c_str() + e, name.c_str());
        i = j;
    }
    // A filter with no pattern in it, such as "" or " ; ", must accept every name.
    require(kiv_file_filter_match(filter.c_str(), name.c_str()) == (any || !pattern_seen));

    const char* ap = in.text(16, &al);
    const std::string a_name(ap, strnlen(ap, (size_t)al));
    const char* bp = in.text(16, &bl);
    const std::string b_name(bp, strnlen(bp, (size_t)bl));
    // Bits 0 and 1 are the entries' flags, bits 2 and 3 the key, bit 4 the direction: 0x1D gives
    // flags 1 and 0, key 3, desc 1.
    const uint32_t bits = in.u8();
    const kiv_file_entry a = {a_name.c_str(), (uint8_t)(bits & 1), in.u8() | (uint64_t)in.u32() << 8,
                              (int64_t)in.u32() - (int64_t)in.u32()};
    const kiv_file_entry b = {b_name.c_str(), (uint8_t)((bits >> 1) & 1), in.u8() | (uint64_t)in.u32() << 8,
                              (int64_t)in.u32() - (int64_t)in.u32()};
    const int32_t key = (int32_t)((bits >> 2) % 4);
    const int desc = (int)((bits >> 4) & 1);
    // Only signs are compared, as the size of the result may differ; a tie must be 0 both ways.
    require(sign(kiv_file_compare(&a, &b, key, desc)) == -sign(kiv_file_compare(&b, &a, key, desc)));
    require(kiv_file_compare(&a, &a, key, desc) == 0);

    const std::string path((const char*)in.data, strnlen((const char*)in.data, in.size));
    kiv_file_segment s[kiv_file_segments_max];
    const int32_t count = kiv_file_path_segments(path.c_str(), s);
    require(count >= 0 && count <= kiv_file_segments_max);
    int32_t last_end = 0;
    for (int32_t i = 0; i < count; i++) {
        require(s[i].length > 0 && s[i].start >= 0 && s[i].start + s[i].length == s[i].end);
        require(s[i].end > last_end && s[i].end <= (int32_t)path.size());
        // The first segment may contain separators, so its scan starts at its own end and checks
        // nothing.
        for (int32_t k = i > 0 ? s[i].start : s[i].end; k < s[i].end; k++) require(!separator(path[(size_t)k]));
        last_end = s[i].end;
    }
    std::string up = path;
    for (size_t steps = 0;; steps++) {
        const int32_t n = kiv_file_path_up(up.c_str());
        if (n < 0) break;
        // Each parent is a shorter, non-empty prefix, so the climb must end within path.size()
        // steps.
        require(n >= 1 && (size_t)n < up.size() && steps <= path.size());
        up.resize((size_t)n);
    }
    return 0;
}
