// The key-value editor: one row per pair of the caller's array (enable checkbox, key,
// value, secret toggle, remove button) and a blank draft row after them that becomes a
// pair as soon as something is typed into it. It keeps no state: the pairs live in the
// caller's array, the fields' editing state under their ids.
#include "internal.h"

#include <string.h>

namespace {

constexpr float kKvNarrow = 480.0f; // px below which key and value stack
constexpr const char* kKvSecretShown = KIV_ICON_LOCK; // the value is masked
constexpr const char* kKvSecretHidden = KIV_ICON_LOCK_OPEN;
constexpr const char* kKvRemove = KIV_ICON_X;

// The row kiv_url_param describes is this one, so a request's parameters can be edited
// in place.
static_assert(sizeof(kiv_kv_entry) == sizeof(kiv_url_param) && offsetof(kiv_kv_entry, value) == offsetof(kiv_url_param, value) &&
                  offsetof(kiv_kv_entry, enabled) == offsetof(kiv_url_param, enabled) &&
                  offsetof(kiv_kv_entry, secret) == offsetof(kiv_url_param, secret),
              "a key-value entry has the layout of a URL parameter");

// The warning under pair i's key: a blank inside it, else an earlier enabled pair with
// the same key (disabled pairs never collide); null when none.
const char* key_warning(const kiv_kv_entry* entries, int32_t i) {
    const kiv_kv_entry& e = entries[i];
    if (e.key[0] && (memchr(e.key, ' ', strnlen(e.key, sizeof e.key)) || memchr(e.key, '\t', strnlen(e.key, sizeof e.key))))
        return "Has a space";
    if (!e.enabled) return nullptr;
    for (int32_t k = 0; k < i; k++)
        if (entries[k].enabled && strncmp(entries[k].key, e.key, sizeof e.key) == 0) return "Used twice";
    return nullptr;
}

// Whether row n's key or value field holds the keyboard focus (the draft is being typed).
bool draft_focused(kiv_ctx* ctx, int32_t n) {
    kiv_id_push_int(ctx, n);
    const bool focused = kiv_kit_has_focus(ctx, kiv_id_hash(ctx, "key")) || kiv_kit_has_focus(ctx, kiv_id_hash(ctx, "value"));
    kiv_id_pop(ctx);
    return focused;
}

struct kv_row_flags {
    bool draft, narrow;
};

// One row; true when something in it changed. *remove takes its index when its remove
// button was clicked.
bool kv_row(kiv_ctx* ctx, kiv_kv_entry& e, const char* warning, int32_t i, kv_row_flags f,
            const kiv_kv_editor_options& o, int32_t* remove) {
    bool changed = false;
    kiv_id_push_int(ctx, i);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_START, .gap = 8.0f, .width = kiv_grow});

    if (!o.no_toggles) {
        kiv_toggle_options to;
        memset(&to, 0, sizeof to);
        to.disabled = f.draft || o.read_only;
        int disabled = 0;
        const kiv_interaction in = kiv_toggle_core(ctx, kiv_id_hash(ctx, kiv_subid_key_value_enabled) ^ kiv_salt_toggle_checkbox,
                                                   KIV_TOGGLE_CHECKBOX, !f.draft && e.enabled, kiv_subid_key_value_enabled,
                                                   &to, &disabled);
        if (kiv_item* box = kiv_item_at(ctx, kiv_kit_last_index(ctx))) box->pad_top += 6.0f;
        if (in.clicked && !disabled) {
            e.enabled = e.enabled ? 0 : 1;
            changed = true;
        }
    }

    if (f.narrow) kiv_kit_box_open(ctx, 0, {.gap = 4.0f, .width = kiv_grow});
    kiv_input_options field;
    memset(&field, 0, sizeof field);
    field.size = KIV_SIZE_SM;
    field.read_only = o.read_only;
    field.width = kiv_size_spec{KIV_SIZE_GROW, f.narrow ? 1.0f : 2.0f};
    field.placeholder = o.key_placeholder ? o.key_placeholder : "Key";
    field.error = warning;
    changed |= (kiv_text_field(ctx, kiv_id_hash(ctx, "key"), e.key, (int32_t)sizeof e.key, &field, 0, 0, nullptr) &
                KIV_FIELD_CHANGED) != 0;
    field.width = kiv_size_spec{KIV_SIZE_GROW, f.narrow ? 1.0f : 3.0f};
    field.placeholder = o.value_placeholder ? o.value_placeholder : "Value";
    field.error = nullptr;
    field.password = e.secret;
    changed |= (kiv_text_field(ctx, kiv_id_hash(ctx, "value"), e.value, (int32_t)sizeof e.value, &field, 0, 0, nullptr) &
                KIV_FIELD_CHANGED) != 0;
    if (f.narrow) kiv_item_parent_pop(ctx);

    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = KIV_BUTTON_GHOST;
    b.size = KIV_SIZE_SM;
    if (!o.no_secrets) {
        b.tooltip = e.secret ? "Secret: shown as dots" : "Mark as secret";
        b.color = kiv_palette_get(ctx, e.secret ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_MUTED);
        b.disabled = o.read_only || f.draft;
        if (kiv_icon_button(ctx, e.secret ? kKvSecretShown : kKvSecretHidden, &b)) {
            e.secret = e.secret ? 0 : 1;
            changed = true;
        }
    }
    if (!o.read_only) {
        b.tooltip = "Remove";
        b.color = 0;
        b.disabled = f.draft;
        if (kiv_icon_button(ctx, kKvRemove, &b)) *remove = i;
    }

    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    return changed;
}

} // namespace

extern "C" {

int kiv_kv_editor(kiv_ctx* ctx, const char* label, kiv_kv_entry* entries, int32_t* count, int32_t capacity,
                  const kiv_kv_editor_options* options) {
    if (!entries || !count || capacity < 1) return 0;
    const kiv_kv_editor_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    int32_t n = kiv_clampi(*count, 0, capacity);
    bool narrow = false;
    if (kiv_state_rect_valid(ctx, id)) {
        const float w = kiv_state_rect(ctx, id).w;
        narrow = w > 0.0f && w < kKvNarrow;
    }
    const bool draft = n < capacity && !o.read_only;

    kiv_kit_box_open(ctx, id, {.gap = narrow ? 12.0f : 6.0f, .width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width});
    kiv_id_push(ctx, label);
    if (draft && !draft_focused(ctx, n)) memset(&entries[n], 0, sizeof entries[n]);

    bool changed = false;
    int32_t remove = -1;
    for (int32_t i = 0; i < n; i++)
        changed |= kv_row(ctx, entries[i], key_warning(entries, i), i, {false, narrow}, o, &remove);
    if (draft) {
        kv_row(ctx, entries[n], nullptr, n, {true, narrow}, o, &remove);
        if (entries[n].key[0] || entries[n].value[0]) {
            entries[n].enabled = 1;
            n++;
            changed = true;
        }
    }
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);

    if (remove >= 0 && remove < n) {
        memmove(&entries[remove], &entries[remove + 1], (size_t)(n - remove - 1) * sizeof *entries);
        n--;
        memset(&entries[n], 0, sizeof entries[n]);
        changed = true;
    }
    *count = n;
    kiv_kit_set_last_id(ctx, id);
    return changed;
}

} // extern "C"
