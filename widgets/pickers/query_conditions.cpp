// Condition trees without a widget: the operator vocabulary, one line of text for a
// tree, and the test of one record against it. A stored tree is outside input, so
// nothing here trusts it: a node's value is read up to 64 bytes even without a NUL,
// depths may jump or run backwards, and groups nest at most kiv_query_max_levels (64)
// deep before they count as empty, so a tree of any depth cannot exhaust the stack.
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"

#include <string.h>

namespace {

// sizeof does not evaluate its operand, so the null pointer is never read; the bound follows the
// field if its array is resized.
constexpr int32_t kValueBytes = (int32_t)sizeof(((kiv_query_node*)nullptr)->value);

// The position in each table is the operator number a node stores, and the matching functions
// switch on the same numbers. Reordering a table without them would change what existing trees
// mean.
constexpr const char* kTextOps[] = {"is", "is not", "contains", "does not contain", "starts with", "ends with"};
constexpr const char* kNumberOps[] = {"=", "!=", ">", ">=", "<", "<="};
constexpr const char* kEnumOps[] = {"is", "is not"};
constexpr const char* kBoolOps[] = {"is true", "is false"};

struct op_table {
    const char* const* labels;
    int32_t count;
};

// Each count must equal the length of its array, since both the label lookup and the clamp below
// rely on it as the bound.
op_table query_ops(int32_t type) {
    switch (kiv_query_type_of(type)) {
    case KIV_QUERY_NUMBER: return {kNumberOps, 6};
    case KIV_QUERY_ENUM: return {kEnumOps, 2};
    case KIV_QUERY_BOOL: return {kBoolOps, 2};
    default: return {kTextOps, 6};
    }
}

// An operator index outside its table acts as the table's last operator.
int32_t query_op_in_table(int32_t type, int32_t op) {
    const int32_t count = query_ops(type).count;
    // For an enum field, operator 5 becomes 1, "is not"; a negative operator also takes the last
    // entry.
    return op >= 0 && op < count ? op : count - 1;
}

// Null means the node names no known field: condition_text then writes nothing and
// condition_matches lets the record pass.
const kiv_query_field* query_field_of(const kiv_query_field* fields, int32_t field_count, const kiv_query_node& n) {
    if (!fields || n.field < 0 || n.field >= field_count) return nullptr;
    return &fields[n.field];
}

int32_t node_value_length(const kiv_query_node& n) {
    const void* nul = memchr(n.value, 0, (size_t)kValueBytes);
    return nul ? (int32_t)((const char*)nul - n.value) : kValueBytes;
}

// The direct child after the one at `child` within the group whose subtree ends at `end`.
int32_t next_child(const kiv_query_node* nodes, int32_t end, int32_t child) {
    // A condition owns no nodes, so a deeper node right after it counts as the next child of the
    // same group.
    if (!nodes[child].is_group) return child + 1;
    return kiv_query_subtree_end(nodes, end, child);
}

int32_t direct_child_count(const kiv_query_node* nodes, int32_t g, int32_t end) {
    int32_t n = 0;
    // Stops at two because the caller only asks whether a group needs parentheses.
    for (int32_t c = g + 1; c < end && n < 2; c = next_child(nodes, end, c)) n++;
    return n;
}

// ---- The bounded writer -----------------------------------------------------------

// Counts every character it is given and stores those that fit before the last byte;
// after each piece the text ends at the position or the last byte, whichever is first.
struct cond_writer {
    char* out;
    uint64_t size;
    uint64_t* position;

    void terminate() const {
        if (size == 0) return;
        // With size 8 and a position of 20 the NUL goes to index 7; at position 3 it goes to index
        // 3.
        out[*position < size - 1 ? *position : size - 1] = 0;
    }
    void put(const char* text, int32_t length) const {
        // The position advances even when nothing is stored, so it ends as the full length the
        // text needs, and a size of 0 simply measures.
        for (int32_t i = 0; i < length; i++, (*position)++)
            if (*position + 1 < size) out[*position] = text[i];
        terminate();
    }
    void put(const char* text) const { put(text, kiv_kit_text_length(text)); }
    // Forgets what came after `mark` (a piece that wrote nothing takes its join back).
    void rewind(uint64_t mark) const {
        *position = mark;
        // Moves the NUL back too, so the withdrawn piece disappears from the stored text.
        terminate();
    }
};

// A number condition reads like: Age >= 30, and a text one like: City is "Oslo". Writing nothing
// for an unknown field is what tells node_text to drop the join.
void condition_text(const kiv_query_field* fields, int32_t field_count, const kiv_query_node& n,
                    const cond_writer& w) {
    const kiv_query_field* f = query_field_of(fields, field_count, n);
    if (!f) return;
    const int32_t type = kiv_query_type_of(f->type);
    w.put(f->name ? f->name : "?");
    w.put(" ");
    const char* label = kiv_query_op_label(type, n.op);
    w.put(label ? label : "?");
    // The boolean operator already names the value, so the node's own value is not shown.
    if (type == KIV_QUERY_BOOL) return;
    w.put(" ");
    if (type == KIV_QUERY_TEXT) w.put("\"");
    w.put(n.value, node_value_length(n));
    if (type == KIV_QUERY_TEXT) w.put("\"");
}

// Returns the index after the node and its subtree, which the caller's loop uses as the next
// child. A group past the level limit is skipped whole and writes nothing.
int32_t node_text(const kiv_query_field* fields, int32_t field_count, const kiv_query_node* nodes, int32_t count,
                  int32_t g, int32_t level, const cond_writer& w) {
    if (!nodes[g].is_group) {
        condition_text(fields, field_count, nodes[g], w);
        return g + 1;
    }
    const int32_t end = kiv_query_subtree_end(nodes, count, g);
    if (level >= kiv_query_max_levels) return end;
    // The outermost group needs no parentheses, nor does a group with one child: A and (B or C).
    const bool wrap = level > 0 && direct_child_count(nodes, g, end) >= 2;
    const uint64_t start = *w.position;
    if (wrap) w.put("(");
    const uint64_t inside = *w.position;
    const char* join = nodes[g].join_any ? " or " : " and ";
    for (int32_t c = g + 1; c < end;) {
        const uint64_t mark = *w.position;
        // Compares positions rather than child numbers, so when the first children write nothing
        // the text does not start with a join.
        if (mark != inside) w.put(join);
        const uint64_t before = *w.position;
        // Passing this group's end as the count keeps a nested subtree from running past its
        // parent.
        c = node_text(fields, field_count, nodes, end, c, level + 1, w);
        if (*w.position == before) w.rewind(mark);
    }
    // Every child was empty, so the opening parenthesis goes as well; the parent then sees an
    // unmoved position and removes its own join.
    if (*w.position == inside) {
        w.rewind(start);
        return end;
    }
    if (wrap) w.put(")");
    return end;
}

// ---- Evaluation -------------------------------------------------------------------------

char fold_ascii(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

bool folded_equal(const char* a, const char* b, int32_t length) {
    for (int32_t i = 0; i < length; i++)
        if (fold_ascii(a[i]) != fold_ascii(b[i])) return false;
    return true;
}

bool folded_contains(const char* v, int32_t vn, const char* c, int32_t cn) {
    // A piece longer than the text never enters the loop, and an empty piece matches at once.
    for (int32_t i = 0; i + cn <= vn; i++)
        if (folded_equal(v + i, c, cn)) return true;
    return false;
}

// v is the record's text and c the condition's value. An empty value makes "contains", "starts
// with" and "ends with" pass for every record, and "does not contain" fail for every one.
bool text_matches(int32_t op, const char* v, int32_t vn, const char* c, int32_t cn) {
    switch (op) {
    case 0: return vn == cn && folded_equal(v, c, cn);
    case 1: return !(vn == cn && folded_equal(v, c, cn));
    case 2: return cn == 0 || (vn > 0 && folded_contains(v, vn, c, cn));
    case 3: return cn != 0 && (vn == 0 || !folded_contains(v, vn, c, cn));
    case 4: return vn >= cn && folded_equal(v, c, cn);
    // The length test must come first, or the start would lie before v. For "report.PDF" against
    // ".pdf" the comparison begins at 10 - 4 = 6.
    default: return vn >= cn && folded_equal(v + vn - cn, c, cn);
    }
}

// The number at the start of a text as strtod reads it in the "C" locale, never past
// `length` bytes; 0 when none converts.
double number_of(const char* text, int32_t length) {
    double v = 0.0;
    if (kiv_kit_number_prefix(text, text + length, &v) == text) return 0.0;
    return v;
}

bool number_matches(int32_t op, double v, double c) {
    switch (op) {
    case 0: return v == c;
    case 1: return v != c; // the one comparison a NaN passes
    case 2: return v > c;
    case 3: return v >= c;
    case 4: return v < c;
    default: return v <= c;
    }
}

// Any other text, the empty one included, counts as false.
bool bool_text_true(const char* v, int32_t vn) {
    return (vn == 1 && v[0] == '1') || (vn == 4 && folded_equal(v, "true", 4)) ||
           (vn == 3 && folded_equal(v, "yes", 3));
}

bool condition_matches(const kiv_query_field* fields, int32_t field_count, const kiv_query_node& n,
                       const char** values) {
    const kiv_query_field* f = query_field_of(fields, field_count, n);
    if (!f) return true;
    // values is indexed by field number, so it needs an entry for each field; the check above has
    // already bounded n.field. A null entry reads as empty text.
    const char* v = values && values[n.field] ? values[n.field] : "";
    const int32_t vn = kiv_kit_text_length(v);
    const int32_t cn = node_value_length(n);
    const int32_t type = kiv_query_type_of(f->type);
    const int32_t op = query_op_in_table(type, n.op);
    switch (type) {
    case KIV_QUERY_NUMBER: return number_matches(op, number_of(v, vn), number_of(n.value, cn));
    case KIV_QUERY_ENUM: {
        // Enum values compare byte for byte, so case matters here, unlike in text conditions.
        const bool same = vn == cn && memcmp(v, n.value, (size_t)cn) == 0;
        return op == 0 ? same : !same;
    }
    // Operator 0 wants a true value, operator 1 a false one.
    case KIV_QUERY_BOOL: return bool_text_true(v, vn) == (op == 0);
    default: return text_matches(op, v, vn, n.value, cn);
    }
}

bool node_eval(const kiv_query_field* fields, int32_t field_count, const kiv_query_node* nodes, int32_t count,
               int32_t g, int32_t level, const char** values) {
    if (!nodes[g].is_group) return condition_matches(fields, field_count, nodes[g], values);
    if (level >= kiv_query_max_levels) return true;
    const int32_t end = kiv_query_subtree_end(nodes, count, g);
    const bool any = nodes[g].join_any != 0;
    bool has_child = false;
    for (int32_t c = g + 1; c < end; c = next_child(nodes, end, c)) {
        has_child = true;
        // One test serves both joins: the first true child settles an "or" group, the first false
        // child an "and" group, and later children are not evaluated.
        if (node_eval(fields, field_count, nodes, end, c, level + 1, values) == any) return any;
    }
    // With no child deciding, "or" gives false and "and" gives true; a group without children
    // passes.
    return has_child ? !any : true;
}

} // namespace

int32_t kiv_query_type_of(int32_t type) {
    return type == KIV_QUERY_NUMBER || type == KIV_QUERY_ENUM || type == KIV_QUERY_BOOL ? type : KIV_QUERY_TEXT;
}

int32_t kiv_query_op_count(int32_t type) { return query_ops(type).count; }

// For depths 0, 1, 2, 1 and g = 1 the result is 3. It is at least g + 1, so loops stepping by it
// always advance.
int32_t kiv_query_subtree_end(const kiv_query_node* nodes, int32_t count, int32_t g) {
    int32_t i = g + 1;
    while (i < count && nodes[i].depth > nodes[g].depth) i++;
    return i;
}

// Unlike evaluation, which clamps, an index outside the table gives null.
const char* kiv_query_op_label(int32_t type, int32_t op) {
    const op_table t = query_ops(type);
    return op >= 0 && op < t.count ? t.labels[op] : nullptr;
}

// Appends at *position without resetting it, so successive calls can build one text. Bad arguments
// return index unchanged.
int32_t kiv_cond_node_text(const kiv_query_field* fields, int32_t field_count, const kiv_query_node* nodes,
                           int32_t node_count, int32_t index, int32_t level, char* out, uint64_t out_size,
                           uint64_t* position) {
    if (!nodes || !position || index < 0 || index >= node_count) return index;
    const cond_writer w = {out, out ? out_size : 0, position};
    return node_text(fields, field_count, nodes, node_count, index, level < 0 ? 0 : level, w);
}

uint64_t kiv_cond_tree_text(const kiv_query_field* fields, int32_t field_count, const kiv_query_node* nodes,
                            int32_t node_count, char* out, uint64_t out_size) {
    uint64_t position = 0;
    // Terminates up front, since an empty tree returns before the writer touches the buffer.
    if (out && out_size > 0) out[0] = 0;
    kiv_cond_node_text(fields, field_count, nodes, node_count, 0, 0, out, out_size, &position);
    // As with snprintf, a result of out_size or more means the text was cut.
    return position;
}

int kiv_cond_node_eval(const kiv_query_field* fields, int32_t field_count, const kiv_query_node* nodes,
                       int32_t node_count, int32_t index, int32_t level, const char** values) {
    // With no node to test there is no filter, so the record passes.
    if (!nodes || index < 0 || index >= node_count) return 1;
    return node_eval(fields, field_count, nodes, node_count, index, level < 0 ? 0 : level, values) ? 1 : 0;
}

int kiv_cond_tree_eval(const kiv_query_field* fields, int32_t field_count, const kiv_query_node* nodes,
                       int32_t node_count, const char** values) {
    return kiv_cond_node_eval(fields, field_count, nodes, node_count, 0, 0, values);
}
