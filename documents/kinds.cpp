// Lookups over the widget-kind registry. The rows are constant data
// (generated/kind_rows.cpp); every lookup compares names byte for byte and runs in
// registry order, so with 291 rows a linear search is all a document load needs.

#include "internal.h"

#include <cstring>

namespace {

const kiv_kind* row_at(int32_t index) {
    return (index >= 0 && index < KIV_KIND_COUNT) ? &kiv_kind_rows[index] : nullptr;
}

// At most 255 names and the terminating null. Shared by every caller, so each call of
// kiv_kind_prop_names overwrites the list the previous call returned.
constexpr int32_t prop_name_slots = 256;
const char* prop_name_list[prop_name_slots];

} // namespace

const kiv_kind* kiv_kind_find(const char* name) {
    if (!name) return nullptr;
    for (const kiv_kind& row : kiv_kind_rows)
        if (strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

int32_t kiv_kind_count(void) { return KIV_KIND_COUNT; }

const char* kiv_kind_name(int32_t index) {
    const kiv_kind* row = row_at(index);
    return row ? row->name : nullptr;
}

int32_t kiv_kind_is_container(int32_t index) {
    const kiv_kind* row = row_at(index);
    return row && (row->container & 0xFF) ? 1 : 0;
}

int32_t kiv_kind_is_container_named(const char* name) {
    const kiv_kind* row = kiv_kind_find(name);
    return row && (row->container & 0xFF) ? 1 : 0;
}

const char** kiv_kind_prop_names(const char* name, int32_t* count) {
    if (count) *count = 0;
    const kiv_kind* row = kiv_kind_find(name);
    if (!row || row->prop_count == 0) return nullptr;
    int32_t n = row->prop_count < (uint32_t)prop_name_slots ? (int32_t)row->prop_count : prop_name_slots - 1;
    for (int32_t i = 0; i < n; i++) prop_name_list[i] = row->props[i].name;
    prop_name_list[n] = nullptr;
    if (count) *count = n;
    return prop_name_list;
}
