// Helpers of the document tests: loading with a message buffer, owning trees, and a
// text dump of a tree that shows every decoded field, so two trees can be compared.
#pragma once

#include "documents/internal.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace doctest {

struct tree_free {
    void operator()(kiv_doc_node* node) const { kiv_doc_free(node); }
};
using tree = std::unique_ptr<kiv_doc_node, tree_free>;

struct loaded {
    tree node;
    std::string message;
};

inline loaded load(const std::string& text) {
    char buffer[256];
    memset(buffer, 'x', sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    kiv_doc_node* node = kiv_doc_load(text.data(), text.size(), buffer, sizeof buffer);
    return {tree(node), buffer};
}

// The field of the node's block that the kind's property of that name decodes into.
template <typename T>
T field(const kiv_doc_node* node, const char* name) {
    T value{};
    for (uint32_t i = 0; node->kind && i < node->kind->prop_count; i++) {
        const kiv_prop_desc& d = node->kind->props[i];
        if (strcmp(d.name, name) == 0) memcpy(&value, (const char*)node->props + d.offset, sizeof value);
    }
    return value;
}

inline void dump_props(std::ostream& out, const kiv_doc_node* node) {
    for (uint32_t i = 0; node->props && i < node->kind->prop_count; i++) {
        const kiv_prop_desc& d = node->kind->props[i];
        const char* at = (const char*)node->props + d.offset;
        out << ' ' << d.name << '=';
        switch (d.type) {
        case KIV_PROP_BOOL: out << (int)*(const uint8_t*)at; break;
        case KIV_PROP_FLOAT: out << *(const float*)at; break;
        case KIV_PROP_STRING: {
            const char* s = *(const char* const*)at;
            out << (s ? s : "(null)");
            break;
        }
        case KIV_PROP_SIZE: out << ((const kiv_size_spec*)at)->mode << ':' << ((const kiv_size_spec*)at)->value; break;
        default: out << *(const int32_t*)at; break; // int, colour, enum
        }
    }
}

// One line per node, children indented; every field the loader writes but the theme.
inline void dump(std::ostream& out, const kiv_doc_node* node, int depth) {
    out << std::string((size_t)depth * 2, ' ') << node->type << " kind=" << (node->kind ? node->kind->name : "-")
        << " id=" << (node->id ? node->id : "-") << " label=" << (node->label ? node->label : "-");
    for (int32_t i = 0; i < node->number_count; i++) out << " #" << node->numbers[i].name << '=' << node->numbers[i].value;
    dump_props(out, node);
    out << '\n';
    for (int32_t i = 0; i < node->child_count; i++) dump(out, node->children[i], depth + 1);
}

inline std::string dump(const kiv_doc_node* node) {
    std::ostringstream out;
    if (node) dump(out, node, 0);
    return out.str();
}

} // namespace doctest
