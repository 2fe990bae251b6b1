// Files dropped on the window: matching a name against an accept list, the claim of
// the frame's drop by the widget under it, and the loader that turns a dropped image
// into a renderer texture.
#include "internal.h"
#include "text/stb_calls.h"
#include "widgets/kit.h"

#include <stdio.h>

namespace {

constexpr int64_t kFileFirstBlock = 64 * 1024; // bytes; doubled while the file goes on

bool accept_separator(char c) { return c == ' ' || c == ',' || c == ';'; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

bool same_extension(const char* token, const char* ext, size_t length) {
    for (size_t i = 0; i < length; i++)
        if (ascii_lower(token[i]) != ascii_lower(ext[i])) return false;
    return true;
}

// Dropped paths are UTF-8. Windows opens them through their UTF-16 form; bytes that
// are not UTF-8 (a path from an older host) go to fopen as they are.
FILE* open_dropped_path(kiv_ctx* ctx, const char* path) {
#if defined(_WIN32)
    const int32_t units = kiv_utf8_to_utf16(path, nullptr, 0);
    if (units > 0) {
        auto* wide = (uint16_t*)kiv_mem_alloc(ctx, (size_t)units * sizeof(uint16_t));
        kiv_utf8_to_utf16(path, wide, units);
        FILE* f = _wfopen((const wchar_t*)wide, L"rb");
        kiv_mem_free(ctx, wide);
        return f;
    }
#else
    (void)ctx;
#endif
    return fopen(path, "rb");
}

// The file's bytes in a block from the allocator hooks, or null when it cannot be read
// or is too large to decode (1 GiB and up).
uint8_t* read_whole_file(kiv_ctx* ctx, FILE* f, int32_t* length) {
    int64_t used = 0, capacity = kFileFirstBlock;
    auto* bytes = (uint8_t*)kiv_mem_alloc(ctx, (size_t)capacity);
    for (;;) {
        used += (int64_t)fread(bytes + used, 1, (size_t)(capacity - used), f);
        if (used < capacity) break;
        if (capacity >= INT32_MAX / 2) {
            kiv_mem_free(ctx, bytes);
            return nullptr;
        }
        capacity *= 2;
        bytes = (uint8_t*)kiv_mem_realloc(ctx, bytes, (size_t)capacity);
    }
    if (ferror(f)) {
        kiv_mem_free(ctx, bytes);
        return nullptr;
    }
    *length = (int32_t)used;
    return bytes;
}

} // namespace

int32_t kiv_utf8_to_utf16(const char* text, uint16_t* out, int32_t capacity) {
    if (!text) return -1;
    const size_t bytes = strlen(text);
    if (bytes >= (size_t)INT32_MAX) return -1;
    const int32_t length = (int32_t)bytes;
    int32_t units = 0;
    for (int32_t i = 0; i < length;) {
        uint32_t cp = 0;
        const int32_t used = kiv_utf8_decode(text + i, length - i, &cp);
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        const uint32_t least = used == 1 ? 0u : used == 2 ? 0x80u : used == 3 ? 0x800u : 0x10000u;
        if ((cp == 0xFFFD && used == 1) || cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
        if (cp >= 0x10000) {
            if (out && units + 2 < capacity) {
                out[units] = (uint16_t)(0xD800 + ((cp - 0x10000) >> 10));
                out[units + 1] = (uint16_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
            }
            units += 2;
        } else {
            if (out && units + 1 < capacity) out[units] = (uint16_t)cp;
            units += 1;
        }
        i += used;
    }
    if (out && capacity > 0) out[units < capacity ? units : capacity - 1] = 0;
    return units + 1;
}

extern "C" {

int kiv_accept_match(const char* path, const char* accept) {
    if (!path) return 0;
    if (!accept || !*accept) return 1;
    const char* dot = strrchr(path, '.');
    const char* slash = strrchr(path, '/');
    const char* backslash = strrchr(path, '\\');
    if (!dot || (slash && dot < slash) || (backslash && dot < backslash)) return 0;
    const char* ext = dot + 1;
    const size_t ext_length = strlen(ext);
    const char* s = accept;
    while (*s) {
        // '*' and '.' before a token's first character are skipped: "*.png", ".png"
        // and "png" name one extension.
        while (*s && (accept_separator(*s) || *s == '*' || *s == '.')) s++;
        const char* token = s;
        while (*s && !accept_separator(*s)) s++;
        const size_t length = (size_t)(s - token);
        if (length > 0 && length == ext_length && same_extension(token, ext, length)) return 1;
    }
    // A name ending in '.' has an empty extension, which no token can name.
    return ext_length == 0 ? 1 : 0;
}

int32_t kiv_drop_take_files(kiv_ctx* ctx, kiv_rect rect, const char* accept, int32_t* rejected) {
    if (!ctx || kiv_is_disabled(ctx)) return 0;
    const kiv_input_state& in = ctx->input;
    if (in.drop_count == 0 || in.drop_consumed || !(rect.w > 0.0f)) return 0;
    const kiv_vec2 p = in.drop_pos;
    if (!(p.x >= rect.x && p.x < rect.x + rect.w && p.y >= rect.y && p.y < rect.y + rect.h)) return 0;
    uint8_t keep[kiv_drop_max];
    int32_t accepted = 0;
    for (int32_t i = 0; i < in.drop_count; i++) {
        keep[i] = (uint8_t)kiv_accept_match(kiv_input_drop_path(ctx, i), accept);
        accepted += keep[i];
    }
    if (rejected) *rejected += in.drop_count - accepted;
    kiv_kit_drop_claim(ctx, keep);
    return accepted;
}

uint64_t kiv_texture_load_file(kiv_ctx* ctx, const char* path, int32_t* width, int32_t* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!ctx || !path) return 0;
    FILE* f = open_dropped_path(ctx, path);
    if (!f) return 0;
    int32_t length = 0;
    uint8_t* bytes = read_whole_file(ctx, f, &length);
    fclose(f);
    if (!bytes) return 0;
    int w = 0, h = 0;
    uint8_t* pixels = kiv_stb_image_decode(bytes, length, &w, &h, 4);
    kiv_mem_free(ctx, bytes);
    if (!pixels) return 0;
    const uint64_t texture = kiv_texture_create(ctx, w, h, pixels);
    kiv_stb_image_free(pixels);
    if (width) *width = w;
    if (height) *height = h;
    return texture;
}

} // extern "C"
