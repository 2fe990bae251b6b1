// Document nodes and the loader: a layout document's JSON turned into a tree of nodes,
// each with its kind row, decoded property block, label, id, numeric properties and
// children.
//
// Loading needs no context, so everything here comes from the C runtime and a lack of
// memory fails the load with a message rather than ending the process. A node is
// never returned half-built: a string, numeric property or child that cannot be
// stored fails the whole load, since a tree silently missing a label or a child would
// show and bind something other than what the document says.

#include "internal.h"
#include "widgets/kit.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t node_first_capacity = 8; // node arrays start here and double

constexpr const char* msg_empty = "空输入";
constexpr const char* msg_not_object = "节点必须是 JSON 对象";
constexpr const char* msg_no_type = "节点缺少 \"type\"";
constexpr const char* msg_no_memory = "内存不足";

// Loader messages carry no offset; snprintf semantics, nothing for a null or empty buffer.
void write_message(char* error, uint64_t error_size, const char* message) {
    if (!error || error_size == 0) return;
    size_t size = error_size > SIZE_MAX ? SIZE_MAX : (size_t)error_size;
    snprintf(error, size, "%s", message);
}

bool named(const char* name, const char* wanted) { return strcmp(name, wanted) == 0; }

// The value of the first member of that name whose value is a string; null when none.
const char* first_string_member(const kiv_doc_json_value* object, const char* name) {
    for (int32_t i = 0; i < object->member_count; i++)
        if (object->values[i]->type == KIV_JSON_STRING && named(object->keys[i], name))
            return object->values[i]->string;
    return nullptr;
}

// The value of the last member of that name, whatever its type; null when none.
const kiv_doc_json_value* last_member(const kiv_doc_json_value* object, const char* name) {
    const kiv_doc_json_value* found = nullptr;
    for (int32_t i = 0; i < object->member_count; i++)
        if (named(object->keys[i], name)) found = object->values[i];
    return found;
}

bool is_label_key(const char* name) { return named(name, "text") || named(name, "label") || named(name, "title"); }

// An "@name" text naming a design token. Every token value is 0 or more, so a negative
// fallback tells a known name from an unknown one.
bool is_token_reference(const char* text) { return text[0] == '@' && kiv_token_is_known(text + 1); }

// A number a float can hold. NaN, the infinities and magnitudes beyond the float range
// are values the loader cannot use, like a string where a number belongs: a float or
// size takes its zero and no numeric property is made, so no layout meets an
// infinite gap or width.
bool fits_float(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

// Truncated toward zero. NaN and values beyond the i32 range have no truncation, so
// they give 0 and the nearest end of the range instead of an undefined conversion.
int32_t to_i32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return (int32_t)v;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "RRGGBB" or "RRGGBBAA" after one optional '#', packed as bytes R, G, B, A; 0 otherwise.
kiv_color color_from_text(const char* text) {
    if (*text == '#') text++;
    size_t n = strlen(text);
    if (n != 6 && n != 8) return 0;
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; i++) {
        int hi = hex_digit(text[2 * i]), lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return 0;
        bytes[i] = (uint8_t)(hi * 16 + lo);
    }
    return (kiv_color)bytes[0] | (kiv_color)bytes[1] << 8 | (kiv_color)bytes[2] << 16 | (kiv_color)bytes[3] << 24;
}

// Size texts read their number as the JSON reader reads numbers, so "12.5%" means 12.5
// whatever decimal point the process locale uses.
kiv_size_spec size_from_text(const char* text) {
    if (text[0] == '@') return {KIV_SIZE_FIXED, kiv_token_value(text + 1, 0.0f)};
    if (named(text, "fill") || named(text, "grow")) return {KIV_SIZE_GROW, 1.0f};
    if (named(text, "fit") || named(text, "auto")) return {KIV_SIZE_FIT, 0.0f};
    double number = 0;
    bool converted = kiv_kit_number_prefix(text, text + strlen(text), &number) != text && fits_float(number);
    if (strchr(text, '%')) return {KIV_SIZE_PERCENT, converted ? (float)number : 0.0f};
    if (converted) return {KIV_SIZE_FIXED, (float)number};
    return {KIV_SIZE_FIT, 0.0f};
}

int32_t enum_from_text(const kiv_enum_item* table, const char* text) {
    for (const kiv_enum_item* row = table; row && row->name; row++)
        if (named(row->name, text)) return (int32_t)row->value;
    return 0;
}

// A copy owned by the node for a string property; null when it cannot be stored.
char* own_copy(kiv_doc_node* node, const char* text) {
    char* copy = kiv_doc_strdup(text);
    if (!copy) return nullptr;
    if (!kiv_doc_reserve_one(&node->owned_strings, node->owned_count, &node->owned_capacity, node_first_capacity)) {
        free(copy);
        return nullptr;
    }
    node->owned_strings[node->owned_count++] = copy;
    return copy;
}

const kiv_prop_desc* find_prop(const kiv_kind* kind, const char* name) {
    for (uint32_t i = 0; kind && i < kind->prop_count; i++)
        if (named(kind->props[i].name, name)) return &kind->props[i];
    return nullptr;
}

// One member other than "type", "id", "children" and "kids": its numeric property, its
// field in the block and the label. False for lack of memory.
bool take_member(kiv_doc_node* node, const char* name, const kiv_doc_json_value* value) {
    bool is_string = value->type == KIV_JSON_STRING;
    if (value->type == KIV_JSON_NUMBER && fits_float(value->number) &&
        !kiv_doc_node_set_number(node, name, value->number))
        return false;
    if (is_string && is_token_reference(value->string) &&
        !kiv_doc_node_set_number(node, name, kiv_token_value(value->string + 1, 0.0f)))
        return false;
    const kiv_prop_desc* desc = node->props ? find_prop(node->kind, name) : nullptr;
    if (desc && !kiv_doc_decode_prop(node, desc, value)) return false;
    if (is_string && !node->label && is_label_key(name)) {
        node->label = kiv_doc_strdup(value->string);
        if (!node->label) return false;
    }
    return true;
}

// Everything of a node but the record itself, which the caller frees on failure.
bool fill_node(kiv_doc_node* node, const kiv_doc_json_value* object, const char* type, char* error,
               uint64_t error_size) {
    node->type = kiv_doc_strdup(type);
    if (!node->type) {
        write_message(error, error_size, msg_no_memory);
        return false;
    }
    node->kind = kiv_kind_find(type);
    if (node->kind && node->kind->args_size > 0) {
        node->props = node->kind->args_size <= SIZE_MAX ? calloc(1, (size_t)node->kind->args_size) : nullptr;
        if (!node->props) return false; // no message: the block is the one failure reported bare
    }
    const kiv_doc_json_value* children = nullptr;
    for (int32_t i = 0; i < object->member_count; i++) {
        const char* name = object->keys[i];
        const kiv_doc_json_value* value = object->values[i];
        bool stored = true;
        if (named(name, "type")) {
            continue;
        } else if (named(name, "children") || named(name, "kids")) {
            if (value->type == KIV_JSON_ARRAY) children = value;
        } else if (named(name, "id")) {
            if (value->type == KIV_JSON_STRING && !node->id) stored = (node->id = kiv_doc_strdup(value->string)) != nullptr;
        } else {
            stored = take_member(node, name, value);
        }
        if (!stored) {
            write_message(error, error_size, msg_no_memory);
            return false;
        }
    }
    for (int32_t i = 0; children && i < children->item_count; i++) {
        kiv_doc_node* child = kiv_doc_node_from_json(children->items[i], error, error_size);
        if (!child) return false;
        if (!kiv_doc_reserve_one(&node->children, node->child_count, &node->child_capacity, node_first_capacity)) {
            kiv_doc_node_free(child);
            write_message(error, error_size, msg_no_memory);
            return false;
        }
        node->children[node->child_count++] = child;
    }
    return true;
}

// The top node of a parsed document, with the theme of its "meta".
kiv_doc_node* load_tree(const kiv_doc_json_value* document, char* error, uint64_t error_size) {
    if (document->type != KIV_JSON_OBJECT) {
        write_message(error, error_size, msg_not_object);
        return nullptr;
    }
    if (document->member_count == 0) {
        write_message(error, error_size, msg_no_type);
        return nullptr;
    }
    const kiv_doc_json_value* root = last_member(document, "root");
    const kiv_doc_json_value* meta = last_member(document, "meta");
    kiv_doc_node* top = kiv_doc_node_from_json(root ? root : document, error, error_size);
    if (!top) return nullptr;
    const char* theme = meta && meta->type == KIV_JSON_OBJECT ? first_string_member(meta, "theme") : nullptr;
    if (theme && !(top->meta_theme = kiv_doc_strdup(theme))) {
        kiv_doc_node_free(top);
        write_message(error, error_size, msg_no_memory);
        return nullptr;
    }
    return top;
}

} // namespace

kiv_doc_node* kiv_doc_node_from_json(const kiv_doc_json_value* object, char* error, uint64_t error_size) {
    if (!object || object->type != KIV_JSON_OBJECT) {
        write_message(error, error_size, msg_not_object);
        return nullptr;
    }
    const char* type = first_string_member(object, "type");
    if (!type) {
        write_message(error, error_size, msg_no_type);
        return nullptr;
    }
    kiv_doc_node* node = (kiv_doc_node*)calloc(1, sizeof(kiv_doc_node));
    if (!node) {
        write_message(error, error_size, msg_no_memory);
        return nullptr;
    }
    if (!fill_node(node, object, type, error, error_size)) {
        kiv_doc_node_free(node);
        return nullptr;
    }
    return node;
}

bool kiv_doc_decode_prop(kiv_doc_node* node, const kiv_prop_desc* desc, const kiv_doc_json_value* value) {
    if (!node || !node->props || !desc || !value) return false;
    void* field = (char*)node->props + desc->offset;
    bool is_number = value->type == KIV_JSON_NUMBER;
    bool is_float = is_number && fits_float(value->number);
    bool is_string = value->type == KIV_JSON_STRING;
    bool is_token = is_string && value->string[0] == '@';
    switch (desc->type) {
    case KIV_PROP_BOOL: {
        // NaN compares unequal to 0, so it counts as true.
        uint8_t b = value->type == KIV_JSON_BOOL ? value->boolean : is_number ? value->number != 0 : 0;
        memcpy(field, &b, sizeof b);
        break;
    }
    case KIV_PROP_FLOAT: {
        float f = is_float ? (float)value->number : is_token ? kiv_token_value(value->string + 1, 0.0f) : 0.0f;
        memcpy(field, &f, sizeof f);
        break;
    }
    case KIV_PROP_INT: {
        int32_t i = is_number ? to_i32(value->number) : is_token ? to_i32(kiv_token_value(value->string + 1, 0.0f)) : 0;
        memcpy(field, &i, sizeof i);
        break;
    }
    case KIV_PROP_STRING: {
        char* copy = nullptr;
        if (is_string && !(copy = own_copy(node, value->string))) return false;
        memcpy(field, &copy, sizeof copy);
        break;
    }
    case KIV_PROP_SIZE: {
        kiv_size_spec size = {KIV_SIZE_FIT, 0.0f};
        if (is_float)
            size = {KIV_SIZE_FIXED, (float)value->number};
        else if (is_string)
            size = size_from_text(value->string);
        memcpy(field, &size, sizeof size);
        break;
    }
    case KIV_PROP_COLOR: {
        kiv_color c = is_string ? color_from_text(value->string) : 0;
        memcpy(field, &c, sizeof c);
        break;
    }
    case KIV_PROP_ENUM: {
        int32_t e = is_string ? enum_from_text(desc->enum_table, value->string) : is_number ? to_i32(value->number) : 0;
        memcpy(field, &e, sizeof e);
        break;
    }
    default: break;
    }
    return true;
}

extern "C" {

kiv_doc_node* kiv_doc_load(const char* text, uint64_t length, char* error, uint64_t error_size) {
    write_message(error, error_size, "");
    if (!text) {
        write_message(error, error_size, msg_empty);
        return nullptr;
    }
    if (length == 0) length = strlen(text);
    // A length no buffer in this address space can have; the end pointer would wrap.
    if (length > (uint64_t)PTRDIFF_MAX) return nullptr;
    kiv_doc_json_reader reader = {text, text + (size_t)length, text, error, error_size, 0};
    kiv_doc_json_value* document = kiv_doc_json_parse(&reader);
    if (!document) return nullptr;
    kiv_doc_node* top = load_tree(document, error, error_size);
    kiv_doc_json_free(document);
    return top;
}

void kiv_doc_free(kiv_doc_node* document) { kiv_doc_node_free(document); }

void kiv_doc_node_free(kiv_doc_node* node) {
    if (!node) return;
    for (int32_t i = 0; i < node->child_count; i++) kiv_doc_node_free(node->children[i]);
    free(node->children);
    for (int32_t i = 0; i < node->owned_count; i++) free(node->owned_strings[i]);
    free(node->owned_strings);
    for (int32_t i = 0; i < node->option_count; i++)
        if (!kiv_doc_option_is_shared(node->options[i])) free(node->options[i]);
    free(node->options);
    for (int32_t i = 0; i < node->number_count; i++) free(node->numbers[i].name);
    free(node->numbers);
    free(node->text_override);
    free(node->props);
    free(node->type);
    free(node->id);
    free(node->label);
    free((void*)node->meta_theme);
    free(node);
}

int32_t kiv_doc_node_set_number(kiv_doc_node* node, const char* name, double value) {
    if (!node || !name) return 0;
    for (int32_t i = 0; i < node->number_count; i++) {
        if (named(node->numbers[i].name, name)) {
            node->numbers[i].value = value;
            return 1;
        }
    }
    char* copy = kiv_doc_strdup(name);
    if (!copy) return 0;
    if (!kiv_doc_reserve_one(&node->numbers, node->number_count, &node->number_capacity, node_first_capacity)) {
        free(copy);
        return 0;
    }
    node->numbers[node->number_count++] = {copy, value};
    return 1;
}

} // extern "C"
