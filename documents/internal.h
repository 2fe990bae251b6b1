// Private declarations of the layout documents, shared by the files of documents/.
#pragma once

#include "kiv_documents.h"
// Value types are the KIV_JSON_* kinds of the strict JSON parser: the same six types
// with the same numbers, so one file may use both readers.
#include "widgets/textviews/kiv_textviews.h"
// The data options hold the tree table's callback types, declared in the folder's header.
#include "widgets/data/kiv_data.h"
// The month calendar's options hold dates, declared in the pickers' header.
#include "widgets/pickers/kiv_pickers.h"
// The file browser's options hold its listing hook, declared in the shell's header.
#include "widgets/shell/kiv_shell.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <type_traits>

// ---- JSON reader ----------------------------------------------------------------

// One parsed value, allocated zeroed from the C runtime; owns everything under it.
struct kiv_doc_json_value {
    int32_t type; // KIV_JSON_*
    uint8_t boolean;
    double number;
    char* string; // NUL-terminated UTF-8; may hold an earlier NUL from \u0000
    kiv_doc_json_value** items;
    int32_t item_count, item_capacity;
    char** keys; // member names in document order, duplicates kept
    kiv_doc_json_value** values;
    int32_t member_count, member_capacity; // one count and capacity for keys and values
};

// The state of one parse; lives on the caller's stack.
struct kiv_doc_json_reader {
    const char* cursor;
    const char* end;   // one past the last byte of the text
    const char* start; // offsets in messages are cursor - start
    char* error_buffer;
    uint64_t error_buffer_size; // 0: no message is written
    int32_t depth;              // values being parsed; 0 before the top value
};

// Nesting limit: the top value is level 1, a value at level 65 fails.
constexpr int32_t KIV_JSON_MAX_DEPTH = 64;

// Reads one value at the cursor; null after writing the first error's message.
kiv_doc_json_value* kiv_doc_json_parse(kiv_doc_json_reader* r);
// Moves the cursor past whitespace (space, tab, LF, CR) and // and /* */ comments.
void kiv_doc_json_skip_space(kiv_doc_json_reader* r);
// Reads a string token at the cursor into a new buffer (free with free()).
char* kiv_doc_json_string(kiv_doc_json_reader* r);
// Writes "message（偏移 offset）" into the reader's error buffer, if any.
void kiv_doc_json_error(kiv_doc_json_reader* r, const char* message);
// Frees a value and everything under it; null is ignored.
void kiv_doc_json_free(kiv_doc_json_value* value);

// ---- Strings and growable arrays over the C runtime ----------------------------------
//
// Documents and bindings stores allocate from the C runtime and report failure, so
// their strings and arrays are made through these rather than the context's hooks.

// A copy of a NUL-terminated text; null when it cannot be allocated.
inline char* kiv_doc_strdup(const char* text) {
    size_t n = strlen(text) + 1;
    char* copy = (char*)malloc(n);
    if (copy) memcpy(copy, text, n);
    return copy;
}

// The capacity that holds one more entry than count: unchanged while there is room,
// else doubled (first at first); 0 when it would pass the i32 range.
inline int32_t kiv_doc_capacity_for_one_more(int32_t count, int32_t capacity, int32_t first) {
    if (count < capacity) return capacity;
    if (capacity > INT32_MAX / 2) return 0;
    return capacity ? capacity * 2 : first;
}

// Resizes an array to capacity entries; false (array untouched) when it cannot.
template <typename T>
bool kiv_doc_resize_array(T** array, int32_t capacity) {
    uint64_t bytes = (uint64_t)capacity * sizeof(T);
    if (bytes > SIZE_MAX) return false;
    T* grown = (T*)realloc((void*)*array, (size_t)bytes);
    if (!grown) return false;
    *array = grown;
    return true;
}

// Makes room for one more entry after count; false (array untouched) when it cannot.
template <typename T>
bool kiv_doc_reserve_one(T** array, int32_t count, int32_t* capacity, int32_t first) {
    if (count < *capacity) return true;
    int32_t grown = kiv_doc_capacity_for_one_more(count, *capacity, first);
    if (!grown || !kiv_doc_resize_array(array, grown)) return false;
    *capacity = grown;
    return true;
}

// ---- Document nodes -----------------------------------------------------------------

// Builds one node from a JSON object and, recursively, its children. Null after
// writing the failure's message into error (nothing when it is null or size is 0).
kiv_doc_node* kiv_doc_node_from_json(const kiv_doc_json_value* object, char* error, uint64_t error_size);
// Writes a member's value into the node's property block at the descriptor's field.
// False when a string copy cannot be stored for lack of memory.
bool kiv_doc_decode_prop(kiv_doc_node* node, const kiv_prop_desc* desc, const kiv_doc_json_value* value);

// ---- Bindings store -------------------------------------------------------------------

// The bytes of a scratch block of n: max(8n, 256).
uint64_t kiv_bind_scratch_size(int32_t n);

// A persistent scratch block and its key ("id#size").
struct kiv_bind_scratch_entry {
    char* key;
    void* block;
};

struct kiv_bind_store {
    kiv_bind_slot* slots; // one per (key, type), in creation order
    int32_t slot_count, slot_capacity;
    kiv_bind_scratch_entry* scratch;
    int32_t scratch_count, scratch_capacity;
    const char* last_fired; // id of the node that fired last, inside its document; null when none
};

// ---- What adapters share -----------------------------------------------------------------

// A numeric member as a whole number, truncated toward zero; not-a-number is 0 and
// magnitudes beyond the i32 range stop at its ends.
int32_t kiv_doc_node_int(const kiv_doc_node* node, const char* name);

// The values a node binds, fetched afresh every frame (a new slot may move the store's
// own fields). Without a store, or when a slot cannot be made, the widget still gets a
// zeroed value in the frame arena: it works for the frame and keeps nothing.

uint8_t* kiv_doc_bound_bool(kiv_ctx* ctx, kiv_bind_store* store, const kiv_doc_node* node);
int32_t* kiv_doc_bound_int(kiv_ctx* ctx, kiv_bind_store* store, const kiv_doc_node* node);
// A bound float lives in the 32 bits of the node's colour slot.
float* kiv_doc_bound_float(kiv_ctx* ctx, kiv_bind_store* store, const kiv_doc_node* node);
struct kiv_doc_bound_text {
    char* buffer;
    int32_t capacity; // bytes, NUL included; 0 in the frame the store's own buffer is made
};
kiv_doc_bound_text kiv_doc_bound_text_of(kiv_ctx* ctx, kiv_bind_store* store, const kiv_doc_node* node);
// A widget that takes a C++ bool gets the bound byte as a copy, so a host byte holding
// another non-zero value reads as on without being read as a bool, and the byte is
// rewritten only when the widget changed the flag. Without a byte (the frame arena is
// exhausted) the flag lasts the call. The widget's result reduced to its low byte.
template <typename Call>
int32_t kiv_doc_with_flag(uint8_t* byte, Call call) {
    bool flag = byte && *byte != 0;
    const int result = call(&flag);
    if (byte && flag != (*byte != 0)) *byte = flag ? 1 : 0;
    return result & 0xFF;
}
// The node's scratch block of n (a widget's own value record, or the state a "_begin"
// leaf opens with, which must outlive the frame as the level it opens does); without a
// store, a zeroed frame block of the same size. Null only when neither can be made.
void* kiv_doc_scratch(kiv_ctx* ctx, kiv_bind_store* store, const kiv_doc_node* node, int32_t n);

// A choice among the node's options under the node id, whose selected index is the
// node's bound int; the widget's result reduced to its low byte.
template <typename Options>
int32_t kiv_doc_choice(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props,
                       int (*widget)(kiv_ctx*, const char*, const char* const*, int32_t, int32_t*, const Options*)) {
    int32_t count = 0;
    const char* const* options = kiv_doc_node_options(node, &count);
    return widget(ctx, kiv_doc_node_id(node), options, count, kiv_doc_bound_int(ctx, store, node),
                  (const Options*)props) &
           0xFF;
}

// A container shown while the node's bound bool is set (a dialog, a sheet, a tree row),
// titled with the shown text: 1 when its content and its end follow.
template <typename Options>
int32_t kiv_doc_flag_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props,
                           int (*begin)(kiv_ctx*, const char*, uint8_t*, const Options*)) {
    return begin(ctx, kiv_doc_node_text(node), kiv_doc_bound_bool(ctx, store, node), (const Options*)props) ? 1 : 0;
}

// After a widget of numbers or dates: the first item it pushed (the one at index
// `first`, when the widget pushed any) reads left to right unless it names a direction,
// so the numbers keep their order inside right-to-left text.
void kiv_doc_keep_ltr(kiv_ctx* ctx, int32_t first);

// An option whose copy could not be made points at a shared "" that is not freed.
bool kiv_doc_option_is_shared(const char* option);

// A table that a table_begin node opens stays open for the nodes after it; the walk
// marks the open table before a container's children and, after them, ends every table
// opened since with the table's own end, so the container's end closes its own level.
const void* kiv_doc_table_mark(kiv_ctx* ctx);
void kiv_doc_tables_end_to(kiv_ctx* ctx, const void* mark);
// The same for a data grid, which a data_grid_begin node leaves open.
const void* kiv_doc_grid_mark(kiv_ctx* ctx);
void kiv_doc_grids_end_to(kiv_ctx* ctx, const void* mark);
// The same for a veil, whose content is what follows a veil_begin node.
const void* kiv_doc_veil_mark(kiv_ctx* ctx);
void kiv_doc_veils_end_to(kiv_ctx* ctx, const void* mark);

// ---- Kind registry ----------------------------------------------------------------

constexpr int32_t KIV_KIND_COUNT = 291;

// The registry's rows in registry order: 197 leaves with a property block, 41
// containers, 53 leaves without a block, each run in alphabetical order.
extern const kiv_kind kiv_kind_rows[KIV_KIND_COUNT];

// Handlers of every row whose adapter has not landed: they show nothing and report
// nothing, and the begin lets the walk emit the children into the enclosing
// container. A row still pointing at them is a kind that is not wired up yet.

// ---- Compile-time checks of the registry rows ------------------------------------------
//
// The loader writes a property's value straight into its block at the descriptor's
// offset, so a descriptor whose field has another type or size, overlaps another
// field, or runs past its block would corrupt memory. These checks hold on every
// target the library is built for.

// Bytes the loader writes for a property of each type.
constexpr uint64_t kiv_prop_field_size(uint32_t type) {
    switch (type) {
    case KIV_PROP_BOOL: return 1;
    case KIV_PROP_STRING: return sizeof(char*);
    case KIV_PROP_SIZE: return sizeof(kiv_size_spec);
    default: return 4; // float, int, colour, enum
    }
}

template <typename Field, uint32_t Type>
constexpr bool kiv_prop_field_matches() {
    if constexpr (Type == KIV_PROP_BOOL) return std::is_same_v<Field, uint8_t>;
    else if constexpr (Type == KIV_PROP_FLOAT) return std::is_same_v<Field, float>;
    else if constexpr (Type == KIV_PROP_INT || Type == KIV_PROP_ENUM) return std::is_same_v<Field, int32_t>;
    else if constexpr (Type == KIV_PROP_STRING) return std::is_same_v<Field, const char*> || std::is_same_v<Field, char*>;
    else if constexpr (Type == KIV_PROP_SIZE) return std::is_same_v<Field, kiv_size_spec>;
    else if constexpr (Type == KIV_PROP_COLOR) return std::is_same_v<Field, kiv_color>;
    else return false;
}

template <typename Field, uint32_t Type>
constexpr uint64_t kiv_prop_checked_offset(uint64_t offset) {
    static_assert(kiv_prop_field_matches<Field, Type>(), "a property's field has the wrong type");
    return offset;
}

// Every descriptor's field lies inside the block and no two fields share a byte.
template <size_t N>
constexpr bool kiv_props_fit_block(const kiv_prop_desc (&props)[N], uint64_t block_size) {
    for (size_t i = 0; i < N; i++) {
        uint64_t begin = props[i].offset, end = begin + kiv_prop_field_size(props[i].type);
        if (end > block_size) return false;
        for (size_t j = i + 1; j < N; j++) {
            uint64_t other = props[j].offset, other_end = other + kiv_prop_field_size(props[j].type);
            if (begin < other_end && other < end) return false;
        }
    }
    return true;
}

// One descriptor: the field's name is the property's name.
#define KIV_PROP_OF(block, field, type)                                                                      \
    kiv_prop_desc {                                                                                            \
        #field, kiv_prop_checked_offset<decltype(block::field), type>(offsetof(block, field)), type, nullptr    \
    }
#define KIV_PROP_ENUM_OF(block, field, table)                                                                \
    kiv_prop_desc {                                                                                            \
        #field, kiv_prop_checked_offset<decltype(block::field), KIV_PROP_ENUM>(offsetof(block, field)),       \
            KIV_PROP_ENUM, table                                                                               \
    }

// Rows of the three shapes, with the handlers their kind line names.
#define KIV_LEAF(name, block, props, emit)                                                                   \
    kiv_kind { name, sizeof(block), props, (uint32_t)std::size(props), 0, emit, nullptr, nullptr }
#define KIV_LEAF_BLOCK_ONLY(name, block, emit) kiv_kind { name, sizeof(block), nullptr, 0, 0, emit, nullptr, nullptr }
#define KIV_LEAF_NO_BLOCK(name, emit) kiv_kind { name, 0, nullptr, 0, 0, emit, nullptr, nullptr }
#define KIV_CONTAINER(name, block, props, begin, end)                                                        \
    kiv_kind { name, sizeof(block), props, (uint32_t)std::size(props), 1, nullptr, begin, end }
#define KIV_CONTAINER_NO_BLOCK(name, begin, end) kiv_kind { name, 0, nullptr, 0, 1, nullptr, begin, end }
