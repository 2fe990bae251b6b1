// Text the host hands to the system, on any bytes: the UTF-8 to UTF-16 conversion at
// any capacity and back, the dialogs' extension lists, filters and save paths, locale
// names, and the links it opens. Checks what callers rely on: nothing written past a
// buffer, every result terminated, a refused result empty, valid text coming back
// unchanged, and no link handed over that is not a plain web or mail link.
#include "fuzz_input.h"
#include "host/app_internal.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kGuard = 0xBEEF;
constexpr size_t kGuardUnits = 8;

void check(bool ok) {
    if (!ok) abort();
}

bool guard_intact(const std::vector<uint16_t>& buf, size_t from) {
    return std::all_of(buf.begin() + (long)from, buf.end(), [](uint16_t u) { return u == kGuard; });
}

void convert(const std::string& text, int32_t capacity, bool cut) {
    std::vector<uint16_t> wide((size_t)(capacity > 0 ? capacity : 0) + kGuardUnits, kGuard);
    int32_t n = kiv_utf8_to_utf16(text.c_str(), wide.data(), capacity, cut);
    if (capacity < 1) {
        check(n == -1 && guard_intact(wide, 0));
        return;
    }
    check(guard_intact(wide, (size_t)capacity));
    check(n >= -1 && n < capacity && wide[n < 0 ? 0 : (size_t)n] == 0);
    check(n >= 0 || !cut);
    if (n <= 0) return;
    // Back to UTF-8: three bytes a unit at most, and exactly what it measures.
    std::vector<char> back((size_t)n * 3 + 1, 'Z');
    int64_t m = kiv_utf16_to_utf8(wide.data(), back.data(), (int64_t)back.size());
    check(m >= 0 && (size_t)m < back.size() && back[(size_t)m] == 0);
    std::vector<char> short_by_one((size_t)m, 'Z');
    check(kiv_utf16_to_utf8(wide.data(), short_by_one.data(), m) == -1 && short_by_one[0] == 0);
    check(std::all_of(short_by_one.begin() + 1, short_by_one.end(), [](char c) { return c == 'Z'; }));
    // Without replacements the text comes back as it was, or as its start when cut.
    if (std::find(wide.begin(), wide.begin() + n, 0xFFFD) == wide.begin() + n) {
        check(text.compare(0, (size_t)m, back.data(), (size_t)m) == 0);
        check(cut || (size_t)m == strlen(text.c_str()));
    }
}

void pattern(const std::string& text) {
    std::vector<char> out(KIV_DIALOG_PATTERN_BYTES + kGuardUnits, 'Z');
    int32_t n = kiv_dialog_pattern(text.c_str(), out.data());
    check(n >= 0 && n < KIV_DIALOG_PATTERN_BYTES && out[(size_t)n] == 0 && strlen(out.data()) == (size_t)n);
    check(std::all_of(out.begin() + KIV_DIALOG_PATTERN_BYTES, out.end(), [](char c) { return c == 'Z'; }));
}

void filter(const std::string& text) {
    // The name runs to the first byte 1, the extension list after it.
    size_t split = text.find('\x01');
    std::string name = text.substr(0, split);
    std::string extensions = split == std::string::npos ? "" : text.substr(split + 1);
    std::vector<uint16_t> out(KIV_DIALOG_FILTER_UNITS + kGuardUnits, kGuard);
    int32_t n = kiv_dialog_filter(name.c_str(), extensions.c_str(), out.data());
    check(n >= 0 && n <= KIV_DIALOG_FILTER_UNITS && guard_intact(out, KIV_DIALOG_FILTER_UNITS));
    if (n == 0) {
        check(out[0] == 0 && out[1] == 0);
        return;
    }
    // Pairs of terminated texts and a final terminator: an even count of them.
    check(n >= 2 && out[(size_t)n - 1] == 0 && out[(size_t)n - 2] == 0);
    check(std::count(out.begin(), out.begin() + n, 0) % 2 == 1);
}

void split_path(const std::string& text) {
    std::vector<uint16_t> folder(KIV_DIALOG_PATH_UNITS, 0), name(KIV_DIALOG_PATH_UNITS + kGuardUnits, kGuard);
    if (kiv_utf8_to_utf16(text.c_str(), folder.data(), KIV_DIALOG_PATH_UNITS, true) < 0) return;
    std::vector<uint16_t> whole(folder.begin(), folder.end());
    kiv_dialog_split_path(folder.data(), name.data());
    check(guard_intact(name, KIV_DIALOG_PATH_UNITS));
    size_t f = std::find(folder.begin(), folder.end(), 0) - folder.begin();
    size_t k = std::find(name.begin(), name.end(), 0) - name.begin();
    check(std::equal(folder.begin(), folder.begin() + (long)f, whole.begin()));
    check(std::equal(name.begin(), name.begin() + (long)k, whole.begin() + (long)f) && whole[f + k] == 0);
    check(std::none_of(name.begin(), name.begin() + (long)k, [](uint16_t u) { return u == '\\' || u == '/'; }));
}

// A link handed over is the text itself, starts with a web or mail scheme and holds no
// byte that could end or split the command line the system builds.
void open_url(const std::string& text) {
    std::vector<uint16_t> out(KIV_SHELL_PATH_UNITS + kGuardUnits, kGuard);
    bool ok = kiv_open_url_target(text.c_str(), out.data());
    check(guard_intact(out, KIV_SHELL_PATH_UNITS));
    if (!ok) {
        check(out[0] == 0);
        return;
    }
    std::vector<char> back(KIV_SHELL_PATH_UNITS * 3 + 1);
    int64_t n = kiv_utf16_to_utf8(out.data(), back.data(), (int64_t)back.size());
    check(n > 0 && strcmp(back.data(), text.c_str()) == 0);
    std::string lower(back.data(), (size_t)n);
    for (char& c : lower) c = (char)tolower((unsigned char)c);
    check(lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0 || lower.rfind("mailto:", 0) == 0);
    check(std::none_of(lower.begin(), lower.end(),
                       [](char c) { return (unsigned char)c <= 0x20 || c == 0x7F || c == '"' || c == '\''; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    uint32_t op = in.u8() % 5;
    int32_t capacity = (int32_t)(in.u16() % 1100) - 2;
    bool cut = (in.u8() & 1) != 0;
    std::string text((const char*)in.data, in.size); // the rest; an embedded NUL ends it for the calls
    open_url(text);
    switch (op) {
    case 0: convert(text, capacity, cut); break;
    case 1: pattern(text); break;
    case 2: filter(text); break;
    case 3: split_path(text); break;
    default: {
        int32_t v = kiv_font_cjk_variant(text.c_str());
        check(v >= 0 && v <= 2);
        break;
    }
    }
    return 0;
}
