// Design tokens: 21 named sizes in three densities. Widgets read the 14 that the
// live style carries; layout documents name any of them as "@name".
#include "color_internal.h"

namespace {

constexpr int32_t kTokenCount = 21;

constexpr const char* kiv_token_name_list[kTokenCount + 1] = {
    "none",       "xs",         "sm",         "md",             "lg",           "xl",
    "xxl",        "control_sm", "control_md", "control_lg",     "radius_control", "radius_panel",
    "radius_surface", "text_xs", "text_sm",   "text_body",      "text_lg",      "h1",
    "h2",         "h3",         "h4",         nullptr,
};

// Logical pixels; rows compact, comfortable, spacious; columns in name order.
constexpr float kiv_tokens[3][kTokenCount] = {
    {0, 4, 6, 8, 12, 16, 24, 26, 30, 36, 8, 12, 14, 10, 11, 12, 14, 32, 25, 20, 15},
    {0, 4, 8, 12, 16, 24, 32, 30, 36, 44, 10, 14, 18, 11, 12, 13, 15, 36, 28, 22, 17},
    {0, 6, 10, 16, 22, 32, 44, 34, 42, 50, 12, 16, 22, 12, 13, 15, 17, 40, 32, 26, 20},
};

// Shared by every context: a density change reaches token lookups at once.
int32_t g_density = KIV_DENSITY_COMFORTABLE;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

} // namespace

bool kiv_ascii_iequal(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (ascii_lower(*a) != ascii_lower(*b)) return false;
    return *a == *b;
}

kiv_metrics kiv_density_metrics(int32_t density) {
    const float* t = kiv_tokens[density];
    // Token columns 7..20 in the order the style keeps them.
    return kiv_metrics{t[10], t[11], t[12], t[7], t[8], t[9], t[13], t[14], t[15], t[16], t[17], t[18], t[19], t[20]};
}

extern "C" {

float kiv_token_value(const char* name, float fallback) {
    if (!name || !*name) return fallback;
    if (*name == '@') name++;
    for (int32_t i = 0; i < kTokenCount; i++)
        if (kiv_ascii_iequal(kiv_token_name_list[i], name)) return kiv_tokens[g_density][i];
    return fallback;
}

int kiv_token_is_known(const char* name) { return kiv_token_value(name, -1.0f) >= 0.0f; }

const char* const* kiv_token_names(int32_t* out_count) {
    if (out_count) *out_count = kTokenCount;
    return kiv_token_name_list;
}

int32_t kiv_density_get(void) { return g_density; }

int kiv_density_set(kiv_ctx* ctx, int32_t density) {
    // Negative values would index before the table: refused like those above 2.
    if (density < 0 || density > 2) return 0;
    g_density = density;
    if (ctx) ctx->theme.live.metrics = kiv_density_metrics(density);
    return 1;
}

float kiv_control_height(const kiv_ctx* ctx, int32_t size) {
    const kiv_metrics& m = ctx->theme.live.metrics;
    return size == KIV_SIZE_SM ? m.control_sm : size == KIV_SIZE_LG ? m.control_lg : m.control_md;
}

} // extern "C"
