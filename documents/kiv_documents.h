/* kiv layout documents: document nodes and the loader, the widget-kind registry and
 * its property descriptors, and the bindings store. Valid C99 and C++; every function
 * is a plain C symbol. */
#ifndef KIV_DOCUMENTS_H
#define KIV_DOCUMENTS_H

#include "kiv.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kiv_kind kiv_kind;
typedef struct kiv_doc_node kiv_doc_node;
/* Values that document widgets edit, keyed by node id. */
typedef struct kiv_bind_store kiv_bind_store;

/* ---- Property descriptors ------------------------------------------------------ */

/* The type of a property and the field it occupies in the property block. */
typedef enum kiv_prop_type {
    KIV_PROP_BOOL = 0,   /* u8, 0 or 1 */
    KIV_PROP_FLOAT = 1,  /* f32 */
    KIV_PROP_INT = 2,    /* i32 */
    KIV_PROP_STRING = 3, /* char*, a NUL-terminated copy owned by the node */
    KIV_PROP_SIZE = 4,   /* kiv_size_spec */
    KIV_PROP_COLOR = 5,  /* kiv_color */
    KIV_PROP_ENUM = 6    /* i32 */
} kiv_prop_type;

/* One named constant of an enum table; a table ends at a row whose name is null. */
typedef struct kiv_enum_item {
    const char* name;
    int64_t value; /* written into the block as i32 */
} kiv_enum_item;

typedef struct kiv_prop_desc {
    const char* name;                /* the member name in a document */
    uint64_t offset;                 /* byte offset of the field in the property block */
    uint32_t type;                   /* kiv_prop_type */
    const kiv_enum_item* enum_table; /* null unless the type is KIV_PROP_ENUM */
} kiv_prop_desc;

/* ---- Kind handlers ------------------------------------------------------------- */

/* Emit (leaves) and begin (containers): props is the node's property block, null for
 * kinds without one. Emit returns the node's event count. A begin adds no event: it
 * returns 1 when the node's children and its end follow, 0 when it opened nothing (a
 * closed popup or disclosure), and the walk then skips both. */
typedef int32_t (*kiv_doc_emit_fn)(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props);
/* End (containers): closes what the begin opened. */
typedef void (*kiv_doc_end_fn)(kiv_ctx* ctx);

/* One registry row. Leaves have emit and neither begin nor end; containers have begin
 * and end and no emit. */
struct kiv_kind {
    const char* name;          /* as written in a document's "type" */
    uint64_t args_size;        /* bytes of the property block; 0: no block */
    const kiv_prop_desc* props; /* null when the kind has none */
    uint32_t prop_count;
    uint32_t container;        /* only the low byte is tested */
    kiv_doc_emit_fn emit;
    kiv_doc_emit_fn begin;
    kiv_doc_end_fn end;
};

/* ---- Document nodes -------------------------------------------------------------- */

/* A numeric property of a node: a number member, or an @token reference resolved
 * when the document was loaded. */
typedef struct kiv_doc_number {
    char* name;
    double value;
} kiv_doc_number;

/* One node of a loaded document. The node owns every string and array it points to,
 * its property block and its children; the kind row is shared constant data. */
struct kiv_doc_node {
    const kiv_kind* kind;     /* null when no kind has the type's name */
    char* type;               /* copy of "type" */
    char* id;                 /* null when the node has none */
    char* label;              /* first string "text", "label" or "title"; null when none */
    char* text_override;      /* run-time text; null after loading */
    const char* meta_theme;   /* top node only: the document meta's "theme"; null otherwise (owned) */
    void* props;              /* args_size bytes of the kind; null without a block */
    kiv_doc_number* numbers;
    int32_t number_count, number_capacity;
    char** owned_strings;     /* copies made for string properties */
    int32_t owned_count, owned_capacity;
    kiv_doc_node** children;  /* in document order */
    int32_t child_count, child_capacity;
    char** options;           /* the label split at '|'; built on first request */
    int32_t option_count;
};

/* ---- Loading documents ------------------------------------------------------------ */

/* Reads a layout document: a node object, or an object whose "root" is the top node
 * and whose "meta" may name a "theme". length 0: the text is NUL-terminated. Returns
 * the top node, or null with a message in error (null or size 0: none is written).
 * Needs no context; the tree lives until kiv_doc_free. */
KIV_API kiv_doc_node* kiv_doc_load(const char* text, uint64_t length, char* error, uint64_t error_size);
/* Frees a whole tree; null is ignored. */
KIV_API void kiv_doc_free(kiv_doc_node* document);
/* Frees one node and everything it owns, children first; null is ignored. */
KIV_API void kiv_doc_node_free(kiv_doc_node* node);
/* Sets the numeric property name, appending it when the node has none of that name.
 * 1 when stored; 0 for a null node or name, or when memory runs out. */
KIV_API int32_t kiv_doc_node_set_number(kiv_doc_node* node, const char* name, double value);

/* ---- Emitting documents and node access ---------------------------------------------- */

/* Emits a tree between a frame's begin and end: every node's adapter in pre-order,
 * children after their parent. Clears the store's last-fired id first, then records
 * the id of the last node, in that order, that reported an event. The store may be
 * null (nothing is recorded; bound values live for the frame only). Returns the sum
 * of the adapters' results; 0 for a null context or tree. */
KIV_API int32_t kiv_doc_emit(kiv_ctx* ctx, kiv_doc_node* top, kiv_bind_store* store);
/* Emits one node and its subtree without clearing the last-fired id. */
KIV_API int32_t kiv_doc_emit_node(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store);
/* The id of the node that fired last; "" when none or for a null store. Valid until
 * its document is freed. */
KIV_API const char* kiv_bind_last_event(kiv_bind_store* store);
KIV_API void kiv_bind_clear_last_event(kiv_bind_store* store);
/* The first node in pre-order from node itself whose id equals id; null when none. */
KIV_API kiv_doc_node* kiv_doc_find(kiv_doc_node* node, const char* id);
/* Sets the shown text of the node found by id (as kiv_doc_node_set_text); 1 when
 * found, 0 when not. */
KIV_API int32_t kiv_doc_set_text(kiv_doc_node* top, const char* id, const char* text);
/* Replaces the node's shown text; null or "" shows the document label again. */
KIV_API void kiv_doc_node_set_text(kiv_doc_node* node, const char* text);
/* Texts point into the tree or at a static "": never null, never freed by the caller. */
/* The shown text: the override, else the label, else "". */
KIV_API const char* kiv_doc_node_text(const kiv_doc_node* node);
KIV_API const char* kiv_doc_node_id(const kiv_doc_node* node);
KIV_API const char* kiv_doc_node_name(const kiv_doc_node* node);
KIV_API const char* kiv_doc_node_type(const kiv_doc_node* node);
KIV_API const char* kiv_doc_node_label(const kiv_doc_node* node);
KIV_API int32_t kiv_doc_node_child_count(const kiv_doc_node* node);
/* The theme the document's "meta" names, else "". */
KIV_API const char* kiv_doc_theme(const kiv_doc_node* node);
/* The first numeric property of that name; 0 when absent. */
KIV_API float kiv_doc_node_number(const kiv_doc_node* node, const char* name);
/* 1 when "checked" is not 0, else when "value" is not 0 (NaN counts as not 0). */
KIV_API int32_t kiv_doc_node_checked(const kiv_doc_node* node);
/* Fixed at the numeric property's value; absent: "width" and "height" grow (weight
 * 1), any other name fits. */
KIV_API kiv_size_spec kiv_doc_node_size(const kiv_doc_node* node, const char* name);
/* The label split at '|' and trimmed, built on first use and kept with the node; the
 * text override plays no part. Null and 0 for a null node. */
KIV_API const char* const* kiv_doc_node_options(kiv_doc_node* node, int32_t* count);
/* Builds the node's option list now (kiv_doc_node_options calls it once). */
KIV_API void kiv_doc_node_split_options(kiv_doc_node* node);
KIV_API int32_t kiv_doc_zero_stub(void);
KIV_API const char* kiv_doc_empty_text(void);

/* ---- Bindings store ---------------------------------------------------------------- */

/* The four kinds of value a node id can hold; one key has one slot of each. */
typedef enum kiv_bind_type {
    KIV_BIND_TEXT = 0,
    KIV_BIND_BOOL = 1,
    KIV_BIND_INT = 2,
    KIV_BIND_COLOR = 3
} kiv_bind_type;

/* The value of one (key, type): in the host variable when one is bound, else in the
 * slot's own field. Switching a binding copies nothing between the two. */
typedef struct kiv_bind_slot {
    char* key;                  /* copy of the node id */
    int32_t type;               /* kiv_bind_type */
    char* own_text;             /* null until first requested */
    uint64_t own_text_capacity; /* 256 once own_text exists */
    char* host_text;            /* null when not bound */
    uint64_t host_text_size;    /* bytes, terminating NUL included */
    uint8_t own_bool;
    uint8_t* host_bool; /* null when not bound, like the two below */
    int32_t own_int;
    int32_t* host_int;
    kiv_color own_color;
    kiv_color* host_color;
} kiv_bind_slot;

/* Stores allocate from the C runtime and outlive contexts. Every call that takes a
 * key finds or creates the slot of that key and type; getters read a null key as "".
 * A null store gives null, 0 or false. Pointers into a store's own fields stay valid
 * only until the next slot is created: fetch them afresh every frame. */
KIV_API kiv_bind_store* kiv_bind_store_create(void);
/* Frees the store and everything it owns; host variables are untouched. */
KIV_API void kiv_bind_store_free(kiv_bind_store* store);
/* The slot of (key, type), created when missing; null for a null store or key, a type
 * outside kiv_bind_type, or when memory runs out. */
KIV_API kiv_bind_slot* kiv_bind_find_slot(kiv_bind_store* store, const char* key, int32_t type);
/* Bind host variables to a key, replacing an earlier binding; a null pointer returns
 * the key to the store's own storage. The slot, or null when nothing was recorded. */
KIV_API kiv_bind_slot* kiv_bind_text(kiv_bind_store* store, const char* key, char* buffer, uint64_t size);
KIV_API kiv_bind_slot* kiv_bind_bool(kiv_bind_store* store, const char* key, uint8_t* value);
KIV_API kiv_bind_slot* kiv_bind_int(kiv_bind_store* store, const char* key, int32_t* value);
KIV_API kiv_bind_slot* kiv_bind_color(kiv_bind_store* store, const char* key, kiv_color* value);
/* The writable text of a key: the host buffer when bound, else the own buffer, made on
 * first request as 256 zero bytes. */
KIV_API char* kiv_bind_text_buffer(kiv_bind_store* store, const char* key);
/* The host buffer's size when bound, else 256 once the own buffer exists, else 0. */
KIV_API uint64_t kiv_bind_text_capacity(kiv_bind_store* store, const char* key);
/* The host variable when bound, else the slot's own field. */
KIV_API uint8_t* kiv_bind_bool_ptr(kiv_bind_store* store, const char* key);
KIV_API int32_t* kiv_bind_int_ptr(kiv_bind_store* store, const char* key);
KIV_API kiv_color* kiv_bind_color_ptr(kiv_bind_store* store, const char* key);
/* The host buffer when bound, else the own buffer (null until first requested). */
KIV_API const char* kiv_bind_get_text(kiv_bind_store* store, const char* key);
KIV_API uint8_t kiv_bind_get_bool(kiv_bind_store* store, const char* key);
KIV_API int32_t kiv_bind_get_int(kiv_bind_store* store, const char* key);
KIV_API kiv_color kiv_bind_get_color(kiv_bind_store* store, const char* key);
/* A zeroed block of max(8 n, 256) bytes kept for the id (null: "") until the store is
 * freed; every request of one id and block size returns the same block. */
KIV_API void* kiv_bind_scratch(kiv_bind_store* store, const char* id, int32_t n);

/* ---- Kind registry ----------------------------------------------------------------- */

/* Lookups compare names byte for byte (case matters) and run in registry order. */

/* The row of that kind name; null for an unknown or null name. */
KIV_API const kiv_kind* kiv_kind_find(const char* name);
/* Number of registry rows: 291. */
KIV_API int32_t kiv_kind_count(void);
/* Name of row index (0 to count - 1); null for any other index. */
KIV_API const char* kiv_kind_name(int32_t index);
/* 1 for a container row, 0 for a leaf or an index outside the registry. */
KIV_API int32_t kiv_kind_is_container(int32_t index);
/* 1 for a container kind, 0 for a leaf, an unknown or a null name. */
KIV_API int32_t kiv_kind_is_container_named(const char* name);
/* The kind's property names in descriptor order, null-terminated, and their number in
 * *count (may be null); null and 0 for an unknown kind or one without properties. The
 * list is one static buffer that every call overwrites: not reentrant. */
KIV_API const char** kiv_kind_prop_names(const char* name, int32_t* count);

#ifdef __cplusplus
}
#endif

#endif
