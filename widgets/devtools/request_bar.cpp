// The HTTP client's two small widgets: the request bar (method, URL, Send or Cancel)
// over the caller's method index and URL buffer, and the response status row (badge,
// time, size). Neither keeps a block: the bar reads only its last frame's width.
#include "widgets/basic/kiv_fields.h"
#include "widgets/devtools/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdint.h>

namespace {

// Exactly 420 px still counts as wide, and so does a bar with no stored width yet, so the full
// layout is the default.
constexpr float kRequestBarNarrowBelow = 420.0f; // px of last frame's width
constexpr float kRequestBarSelectWide = 112.0f;
constexpr float kRequestBarSelectNarrow = 96.0f;
constexpr int32_t kRequestBarMethods = 7;
constexpr char kRequestBarExampleUrl[] = "https://api.example.com/v1/users";
constexpr char kRequestBarCancelIcon[] = KIV_ICON_X;
constexpr char kRequestBarSendIcon[] = KIV_ICON_SEND;

// Tests the upper bounds in ascending order: 204 is success, 304 info, 404 warning and 503 danger.
// Everything from 1 to 299 counts as success, 1xx codes included, while 0 and below mean that no
// response arrived and stay neutral.
int32_t response_tone(int32_t status) {
    if (status <= 0) return KIV_TONE_NEUTRAL;
    if (status < 300) return KIV_TONE_SUCCESS;
    if (status < 400) return KIV_TONE_INFO;
    if (status < 500) return KIV_TONE_WARNING;
    return KIV_TONE_DANGER;
}

void response_detail(kiv_ctx* ctx, const char* text, bool tabular) {
    kiv_kit_text(ctx, text,
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                  .flags = tabular ? (uint32_t)KIV_ITEM_TABULAR : 0u});
}

} // namespace

extern "C" {

// Builds the select, the field and the button in one row and reports what happened to them in this
// frame. The caller keeps the state: the text is edited in the caller's url buffer and *method is
// both read and written. Without a method pointer a local index takes its place, so the select
// starts from method 0 on each call. A null context, a null buffer or a zero capacity draws
// nothing and returns all zeros.
kiv_request_bar_result kiv_request_bar(kiv_ctx* ctx, const char* label, int32_t* method, char* url,
                                       size_t capacity, const kiv_request_bar_options* options) {
    kiv_request_bar_result result = {0, 0, 0};
    if (!ctx || !url || capacity == 0) return result;
    const kiv_request_bar_options o = kiv_kit_options(options);
    int32_t local_method = 0;
    if (!method) method = &local_method;
    // An index outside 0 to 6 is written back as 0 before the select uses it. The changed result
    // does not report this correction.
    if (*method < 0 || *method >= kRequestBarMethods) *method = 0;

    const char* name = label ? label : "";
    const uint32_t id = kiv_id_hash(ctx, name);
    bool narrow = false;
    if (kiv_state_rect_valid(ctx, id)) {
        const float w = kiv_state_rect(ctx, id).w;
        narrow = w > 0.0f && w < kRequestBarNarrowBelow;
    }
    const int32_t bar = kiv_kit_box_open(ctx, id,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_CENTER,
                                          .gap = 8.0f,
                                          .width = o.width.mode != 0 ? o.width : kiv_grow});
    // The inner ids "method" and "url" are fixed strings, so two bars differ through this scope
    // alone. The pop must come after the button and before the call returns.
    kiv_id_push(ctx, name);

    const char* methods[kRequestBarMethods];
    for (int32_t k = 0; k < kRequestBarMethods; k++) methods[k] = kiv_http_method_name(k);
    kiv_select_options select{};
    select.width = kiv_fixed(narrow ? kRequestBarSelectNarrow : kRequestBarSelectWide);
    const bool method_changed = kiv_select(ctx, "method", methods, kRequestBarMethods, method, &select) != 0;

    // The field edits at most INT32_MAX bytes, so a larger buffer is simply not filled further.
    const int32_t field_capacity = capacity > (size_t)INT32_MAX ? INT32_MAX : (int32_t)capacity;
    kiv_input_options field{};
    field.placeholder = o.placeholder ? o.placeholder : kRequestBarExampleUrl;
    field.width = kiv_grow;
    const int32_t edit = kiv_text_field(ctx, kiv_id_hash(ctx, "url"), url, field_capacity, &field, 0, 0, nullptr);
    // A URL reads left to right even where the surrounding text runs the other way. This must
    // directly follow the field, because it changes the last item made.
    if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) it->text_direction = KIV_DIRECTION_LTR;
    // Read after the field has run, so the button and the submit test below see this frame's
    // typing.
    const bool empty = url[0] == 0;

    kiv_button_options button{};
    button.variant = o.loading ? KIV_BUTTON_OUTLINE : KIV_BUTTON_PRIMARY;
    button.icon = o.loading ? kRequestBarCancelIcon : kRequestBarSendIcon;
    // An empty URL disables Send; Cancel stays enabled whatever the field holds.
    button.disabled = !o.loading && empty ? 1 : 0;
    const bool clicked = narrow ? kiv_icon_button(ctx, button.icon, &button) != 0
                                : kiv_button(ctx, o.loading ? "Cancel" : "Send", &button) != 0;

    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, bar);

    // One button serves both results, so loading decides whether a click means send or cancel. A
    // submit from the field does not pass through the button, so it needs its own test for an
    // empty URL, and it is ignored while loading.
    result.send = !o.loading && (clicked || ((edit & KIV_FIELD_SUBMITTED) && !empty)) ? 1 : 0;
    result.cancel = o.loading && clicked ? 1 : 0;
    result.changed = method_changed || (edit & KIV_FIELD_CHANGED) ? 1 : 0;
    return result;
}

// The badge is drawn for each status, but a negative or NaN time or size fails its test below and
// leaves that text out.
void kiv_response_status(kiv_ctx* ctx, int32_t status, double seconds, double bytes) {
    if (!ctx) return;
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 10.0f, .flags = KIV_ITEM_WRAP});
    kiv_badge_options badge{};
    badge.tone = response_tone(status);
    badge.dot = 1;
    badge.size = KIV_SIZE_MD;
    const char* reason = kiv_http_reason(status);
    // An empty reason leaves the bare number; the test reads reason[0], so the lookup must not
    // return null for a positive status.
    const char* text = status <= 0  ? "No response"
                       : reason[0] ? kiv_arena_printf(ctx, "%d %s", (int)status, reason)
                                   : kiv_arena_printf(ctx, "%d", (int)status);
    kiv_badge(ctx, text, &badge);
    // 0.25 is shown as "250 ms" and 1.5 as "1.50 s"; the switch is at exactly one second.
    if (seconds >= 0.0)
        response_detail(ctx,
                        seconds < 1.0 ? kiv_kit_format_number(ctx, "%.0f ms", seconds * 1000.0)
                                      : kiv_kit_format_number(ctx, "%.2f s", seconds),
                        true);
    if (bytes >= 0.0) response_detail(ctx, kiv_format_bytes(ctx, bytes), false);
    kiv_item_parent_pop(ctx);
}

} // extern "C"
