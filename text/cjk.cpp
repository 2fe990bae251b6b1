// CJK fallback fonts: the traditional/simplified variant of a locale or of the user's
// interface language, the candidate font files of the Windows font folder, and one
// chosen font attached behind the four text roles. The choice is process-wide; each
// context registers the chosen file once in its own registry, since font ids of one
// context name nothing (or another font) in the next.
#include "text/internal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

constexpr int32_t kAutoCandidates = 16;

struct Candidate {
    const char* file;
    int32_t variant; // 0 simplified, 1 traditional; no file is made for Hong Kong
};
constexpr Candidate kCandidates[] = {
    {"msyh.ttc", 0},    {"msyh.ttf", 0},
    {"Deng.ttf", 0},    {"simhei.ttf", 0},
    {"simsun.ttc", 0},  {"msjh.ttc", 1},
    {"mingliu.ttc", 1}, {"NotoSansCJK-Regular.ttc", 0},
    {"NotoSansCJKsc-Regular.otf", 0},
};

constexpr int32_t kTextRoles[] = {KIV_FONT_REGULAR, KIV_FONT_MEDIUM, KIV_FONT_DISPLAY, KIV_FONT_MONO};

// The font the process chose: its path is registered again in every context that
// asks for it.
struct CjkChoice {
    int32_t id = -1; // in the context that loaded it
    int32_t face = 0;
    char path[1024] = "";
};
CjkChoice cjk_choice;

// ---- Platform seam: the file test, the folder separator, the interface language --

#ifdef _WIN32
constexpr char kSeparator[] = "\\";

bool file_exists(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int32_t system_variant() { return kiv_font_cjk_variant_langid(GetUserDefaultUILanguage()); }
#else
constexpr char kSeparator[] = "/";

// stat64: a 32-bit build's plain stat fails on files with 64-bit inode numbers.
bool file_exists(const char* path) {
    struct stat64 st;
    return stat64(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

// The locale that names the language of messages, as the C library would choose it.
int32_t system_variant() {
    static constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : kLocaleVariables) {
        const char* value = getenv(name);
        if (value && value[0]) return kiv_font_cjk_variant(value);
    }
    return 0;
}
#endif

void attach(kiv_ctx* ctx, int32_t id) {
    for (int32_t role : kTextRoles) kiv_font_add_fallback(ctx, role, id);
}

bool already_listed(const kiv_font_cjk_candidate* records, int32_t count, const char* path) {
    for (int32_t i = 0; i < count; i++)
        if (records[i].face_index == 0 && strcmp(records[i].path, path) == 0) return true;
    return false;
}

} // namespace

int32_t kiv_font_cjk_variant_langid(uint32_t langid) {
    constexpr uint32_t kChinese = 4;
    uint32_t primary = langid & 0x3FF, sub = (langid >> 10) & 0x3F;
    if (primary != kChinese) return 0;
    if (sub == 1) return 1;
    return sub == 3 || sub == 5 ? 2 : 0;
}

extern "C" {

int32_t kiv_font_cjk_variant(const char* locale) {
    if (!locale) return 0;
    char name[64];
    int32_t n = 0;
    for (; n < 63 && locale[n] && locale[n] != '.' && locale[n] != '@'; n++) {
        char c = locale[n];
        name[n] = c == '_' ? '-' : c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
    }
    name[n] = 0;
    if (n < 2 || name[0] != 'z' || name[1] != 'h' || (name[2] != 0 && name[2] != '-')) return 0;
    if (strstr(name, "-hk") || strstr(name, "-mo")) return 2;
    return strstr(name, "-hant") || strstr(name, "-tw") ? 1 : 0;
}

int32_t kiv_font_cjk_variant_system(void) { return system_variant(); }

int32_t kiv_font_cjk_candidates(int32_t variant, kiv_font_cjk_candidate* records, int32_t n) {
    if (!records || n <= 0) return 0;
    if (variant < 0 || variant > 2) variant = kiv_font_cjk_variant_system();
    const char* windir = getenv("WINDIR");
    if (!windir) windir = "C:\\Windows";
    int32_t count = 0;
    // The variant's own files first, then the rest, each pass in list order.
    for (int pass = 0; pass < 2; pass++) {
        for (const Candidate& c : kCandidates) {
            if ((c.variant == variant) != (pass == 0)) continue;
            char path[sizeof records->path];
            int len = snprintf(path, sizeof path, "%s%sFonts%s%s", windir, kSeparator, kSeparator, c.file);
            // A cut path would name another file.
            if (len < 0 || len >= (int)sizeof path) continue;
            if (!file_exists(path) || already_listed(records, count, path)) continue;
            kiv_font_cjk_candidate* r = &records[count];
            memset(r, 0, sizeof *r);
            memcpy(r->path, path, (size_t)len + 1);
            if (++count == n) return count;
        }
    }
    return count;
}

int32_t kiv_font_cjk_candidates_system(kiv_font_cjk_candidate* records, int32_t n) {
    return kiv_font_cjk_candidates(kiv_font_cjk_variant_system(), records, n);
}

int32_t kiv_font_cjk_index(void) { return cjk_choice.id; }

const char* kiv_font_cjk_path(void) { return cjk_choice.path; }

int kiv_font_cjk_load_face(kiv_ctx* ctx, const char* path, int32_t face_index) {
    if (!ctx || !path || !path[0]) return 0;
    // Remembered whole or not at all: other contexts open the remembered path.
    size_t len = strlen(path);
    if (len >= sizeof cjk_choice.path) return 0;
    int32_t id = kiv_font_add_file(ctx, path, face_index);
    if (id < 0) return 0;
    attach(ctx, id);
    ctx->text.cjk_font = id;
    cjk_choice.id = id;
    cjk_choice.face = face_index;
    memcpy(cjk_choice.path, path, len + 1);
    return 1;
}

int kiv_font_cjk_load(kiv_ctx* ctx, const char* path) { return kiv_font_cjk_load_face(ctx, path, 0); }

int kiv_font_cjk_auto(kiv_ctx* ctx) {
    if (!ctx) return 0;
    if (ctx->text.cjk_font < 0 && cjk_choice.path[0]) {
        int32_t id = kiv_font_add_file(ctx, cjk_choice.path, cjk_choice.face);
        if (id < 0) return 0;
        ctx->text.cjk_font = id;
    }
    if (ctx->text.cjk_font >= 0) {
        attach(ctx, ctx->text.cjk_font);
        return 1;
    }
    const char* env = getenv("ZOR_CJK_FONT");
    if (env && env[0] && kiv_font_cjk_load_face(ctx, env, 0)) return 1;
    kiv_font_cjk_candidate list[kAutoCandidates];
    int32_t count = kiv_font_cjk_candidates_system(list, kAutoCandidates);
    for (int32_t i = 0; i < count; i++)
        if (list[i].path[0] && kiv_font_cjk_load_face(ctx, list[i].path, list[i].face_index)) return 1;
    return 0;
}

} // extern "C"
