// Condition trees for the condition and builder tests: the four sample fields and the
// two kinds of node.
#pragma once

#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>

namespace qtree {

inline const char* plans[] = {"pro", "free"};
inline const kiv_query_field fields[] = {
    {"Name", KIV_QUERY_TEXT, nullptr, 0},
    {"Age", KIV_QUERY_NUMBER, nullptr, 0},
    {"Active", KIV_QUERY_BOOL, nullptr, 0},
    {"Plan", KIV_QUERY_ENUM, plans, 2},
};
enum { kName, kAge, kActive, kPlan };

inline kiv_query_node group(int32_t depth, bool any = false) {
    kiv_query_node n = {};
    n.depth = depth;
    n.is_group = 1;
    n.join_any = any ? 1 : 0;
    return n;
}

inline kiv_query_node cond(int32_t depth, int32_t field, int32_t op, const char* value = "") {
    kiv_query_node n = {};
    n.depth = depth;
    n.field = field;
    n.op = op;
    snprintf(n.value, sizeof n.value, "%s", value);
    return n;
}

} // namespace qtree
