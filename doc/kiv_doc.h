/* kiv layout documents: document nodes, the widget-kind registry and its property
 * descriptors. Valid C99 and C++; every function is a plain C symbol. */
#ifndef KIV_DOC_H
#define KIV_DOC_H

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
 * kinds without one. Emit returns the node's event count; a begin's result is unused. */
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
