// Private declarations of the layout documents, shared by the files of doc/.
#pragma once

#include "kiv_doc.h"

// ---- JSON reader ----------------------------------------------------------------

enum kiv_doc_json_type {
    KIV_JSON_NULL = 0,
    KIV_JSON_BOOL = 1,
    KIV_JSON_NUMBER = 2,
    KIV_JSON_STRING = 3,
    KIV_JSON_ARRAY = 4,
    KIV_JSON_OBJECT = 5
};

// One parsed value, allocated zeroed from the C runtime; owns everything under it.
struct kiv_doc_json_value {
    int32_t type; // kiv_doc_json_type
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

// ---- Kind registry ----------------------------------------------------------------

// The registry's rows in registry order; kiv_kind_count() of them.
extern const kiv_kind kiv_kind_rows[];

// Handlers of every row whose adapter has not landed: they show nothing and report
// nothing. A row still pointing at them is a kind that is not wired up yet.
int32_t kiv_kind_placeholder_emit(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props);
int32_t kiv_kind_placeholder_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props);
void kiv_kind_placeholder_end(kiv_ctx* ctx);
