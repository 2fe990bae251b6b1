// A small backtracking regular-expression engine over UTF-8 bytes. Every call compiles
// the pattern anew into fixed tables on its own stack frame and searches with a
// recursive matcher in continuation-passing form; a step budget and a depth limit turn
// runaway backtracking into a "too complex" result instead of a hang or a stack
// overflow. Nothing is allocated and nothing outlives the call.
#include "widgets/textviews/internal.h"

#include <string.h>

namespace {

// Table sizes of one compiled pattern.
constexpr int32_t kMaxNodes = 512;
constexpr int32_t kMaxChildRefs = 1024;
constexpr int32_t kMaxClasses = 96;
constexpr int32_t kMaxGroups = 9;
constexpr int32_t kNameBytes = 24; // 23 bytes of name and the NUL
constexpr int32_t kMaxAlternatives = 64;
constexpr int32_t kMaxItems = 256; // items in one sequence
// Each open group holds at least two nodes (the group and its sequence) besides the
// top sequence, so 255 open groups around one item already fill the node table: the
// limit refuses nothing that could compile and keeps the parser's recursion shallow.
constexpr int32_t kMaxOpenGroups = 255;
constexpr int32_t kCountClamp = 100000; // repeat counts, clamped digit by digit

// Matcher limits.
constexpr int32_t kStepBudget = 2000000; // node entries and continuation steps per call
constexpr int32_t kRegexMaxDepth = 2400;      // levels under way before the match gives up
constexpr int32_t kLoopLevels = 5;       // levels a single-character loop holds
// Bytes a single-character loop walks (taking or giving back) for one step: about what
// a step costs, so a call that spends its budget in loops takes no longer than one that
// spends it in steps.
constexpr int32_t kLoopBytesPerStep = 4;
constexpr int32_t kLongestCharacter = 4; // bytes of the longest well-formed UTF-8 character
constexpr int32_t kUnboundedUnits = 1 << 30;

const char* const kTooComplex = "Too complex: the pattern backtracks too much";

enum NodeKind : uint8_t {
    kLiteral = 0,
    kAny = 1,
    kClass = 2,
    kStartAnchor = 3,
    kEndAnchor = 4,
    kWordBoundary = 5,
    kNotWordBoundary = 6,
    kSequence = 7,
    kAlternation = 8,
    kGroup = 9,
    kRepeat = 10
};

struct Node {
    uint8_t kind;
    uint8_t lazy;        // repeats only
    int16_t group;       // capturing group number, -1 otherwise
    int16_t class_index; // -1 when none
    int32_t literal;
    int32_t min, max; // repeat counts; max -1 means unbounded
    int32_t first_child, child_count; // a run of the child list
};

// 256 bits, bit b set when byte value b is a member.
struct ByteSet {
    uint32_t bits[8];
};

struct Program {
    Node nodes[kMaxNodes];
    int32_t children[kMaxChildRefs];
    ByteSet classes[kMaxClasses];
    char names[kMaxGroups + 1][kNameBytes]; // index 0 unused
    int32_t node_count, child_ref_count, class_count, group_count;
    int32_t flags;
    const uint8_t* at; // parse position
    const uint8_t* end;
    const char* error; // the first error's message
    // Nodes made but not yet given to a parent, as a stack of runs: a sequence or an
    // alternation collects its parts here and copies them into the child list once
    // complete, so every node's children stay one contiguous run. Each node waits here
    // at most once, so the stack never holds more than the node table.
    int16_t pending[kMaxNodes];
    int32_t pending_count;
    int32_t open_groups;
};

// ---- Byte sets --------------------------------------------------------------------

bool set_has(const ByteSet& s, uint32_t b) { return (s.bits[b >> 5] >> (b & 31)) & 1u; }
void set_add(ByteSet& s, uint32_t b) { s.bits[b >> 5] |= 1u << (b & 31); }
void set_add_range(ByteSet& s, uint32_t lo, uint32_t hi) {
    for (uint32_t b = lo; b <= hi; b++) set_add(s, b);
}

bool is_word_byte(uint32_t b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
}
bool is_ascii_letter(uint32_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
bool regex_is_continuation(uint8_t b) { return b >= 0x80 && b <= 0xBF; }

// Adds the set of a class escape letter (d D s S w W); the capitals are complements
// over all 256 byte values, so bytes from 0x80 up belong to them.
void set_add_escape(ByteSet& s, uint8_t letter) {
    bool negated = letter >= 'A' && letter <= 'Z';
    uint8_t lower = (uint8_t)(letter | 0x20);
    for (uint32_t b = 0; b < 256; b++) {
        bool member = lower == 'd'   ? (b >= '0' && b <= '9')
                      : lower == 'w' ? is_word_byte(b)
                                     : (b == ' ' || (b >= 9 && b <= 13));
        if (member != negated) set_add(s, b);
    }
}

// Joins every ASCII letter of the set by its other case.
void set_fold_case(ByteSet& s) {
    for (uint32_t b = 'A'; b <= 'Z'; b++) {
        if (set_has(s, b) || set_has(s, b | 0x20)) {
            set_add(s, b);
            set_add(s, b | 0x20);
        }
    }
}

// ---- Compilation -------------------------------------------------------------------

// Keeps the first error's message; false for the readers that answer a bool.
bool refuse(Program* p, const char* message) {
    if (!p->error) p->error = message;
    return false;
}

// The same for the readers that answer a node index.
int32_t regex_fail(Program* p, const char* message) {
    refuse(p, message);
    return -1;
}

bool more(const Program* p) { return p->at < p->end; }

int32_t new_node(Program* p, uint8_t kind) {
    if (p->node_count == kMaxNodes) return regex_fail(p, "Pattern is too long");
    int32_t index = p->node_count++;
    p->nodes[index] = Node{kind, 0, -1, -1, 0, 0, 0, 0, 0};
    return index;
}

int32_t new_class(Program* p) {
    if (p->class_count == kMaxClasses) return regex_fail(p, "Too many character classes");
    int32_t index = p->class_count++;
    memset(&p->classes[index], 0, sizeof(ByteSet));
    return index;
}

void push_pending(Program* p, int32_t node) { p->pending[p->pending_count++] = (int16_t)node; }

// Makes a node of the given kind whose children are the pending nodes from mark on.
int32_t node_with_pending(Program* p, uint8_t kind, int32_t mark) {
    int32_t node = new_node(p, kind);
    if (node < 0) return -1;
    int32_t count = p->pending_count - mark;
    if (p->child_ref_count + count > kMaxChildRefs) return regex_fail(p, "Pattern is too long");
    Node& n = p->nodes[node];
    n.first_child = p->child_ref_count;
    n.child_count = count;
    for (int32_t i = 0; i < count; i++) p->children[p->child_ref_count++] = p->pending[mark + i];
    p->pending_count = mark;
    return node;
}

int32_t class_node(Program* p, int32_t class_index) {
    int32_t node = new_node(p, kClass);
    if (node >= 0) p->nodes[node].class_index = (int16_t)class_index;
    return node;
}

// A literal byte; under the "i" flag a letter becomes a class of both its cases.
int32_t literal_node(Program* p, uint8_t byte) {
    if ((p->flags & KIV_REGEX_IGNORE_CASE) && is_ascii_letter(byte)) {
        int32_t c = new_class(p);
        if (c < 0) return -1;
        set_add(p->classes[c], byte);
        set_fold_case(p->classes[c]);
        return class_node(p, c);
    }
    int32_t node = new_node(p, kLiteral);
    if (node >= 0) p->nodes[node].literal = byte;
    return node;
}

int32_t hex_value(uint8_t b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    return -1;
}

// What an escape stands for: a byte, or the letter of a class escape.
struct Escape {
    uint8_t byte;
    uint8_t class_letter; // d D s S w W, 0 for a byte
};

// Reads the escape after a '\'; "\b" and "\B" give those letters (the item reader
// handles the boundaries before calling this).
bool read_escape(Program* p, Escape* e) {
    if (!more(p)) return refuse(p, "Pattern ends with a backslash");
    uint8_t c = *p->at++;
    e->class_letter = 0;
    switch (c) {
    case '0': e->byte = 0; return true;
    case 'f': e->byte = 12; return true;
    case 'n': e->byte = 10; return true;
    case 'r': e->byte = 13; return true;
    case 't': e->byte = 9; return true;
    case 'v': e->byte = 11; return true;
    case 'x': {
        int32_t hi = p->end - p->at >= 2 ? hex_value(p->at[0]) : -1;
        int32_t lo = hi >= 0 ? hex_value(p->at[1]) : -1;
        if (lo < 0) return refuse(p, "\\x needs two hex digits");
        p->at += 2;
        e->byte = (uint8_t)(hi * 16 + lo);
        return true;
    }
    case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
        e->class_letter = c;
        return true;
    case 'b': case 'B':
        e->byte = c;
        return true;
    default:
        if (is_ascii_letter(c) || (c >= '1' && c <= '9')) return refuse(p, "Unknown escape");
        e->byte = c;
        return true;
    }
}

// One class member: a byte, an escape, or a class escape.
bool read_member(Program* p, Escape* m) {
    if (*p->at == '\\') {
        p->at++;
        return read_escape(p, m);
    }
    m->byte = *p->at++;
    m->class_letter = 0;
    return true;
}

// '[' members ']', the '[' not yet consumed.
int32_t parse_class(Program* p) {
    p->at++;
    int32_t c = new_class(p);
    if (c < 0) return -1;
    ByteSet& set = p->classes[c];
    bool negated = more(p) && *p->at == '^';
    if (negated) p->at++;
    // The first member is taken even when it is ']'.
    for (bool first = true;; first = false) {
        if (!more(p)) return regex_fail(p, "Missing ]");
        if (*p->at == ']' && !first) {
            p->at++;
            break;
        }
        Escape lo;
        if (!read_member(p, &lo)) return -1;
        if (lo.class_letter) {
            set_add_escape(set, lo.class_letter);
            continue;
        }
        bool range = p->end - p->at >= 2 && p->at[0] == '-' && p->at[1] != ']';
        if (!range) {
            set_add(set, lo.byte);
            continue;
        }
        p->at++;
        Escape hi;
        if (!read_member(p, &hi)) return -1;
        if (hi.class_letter) return regex_fail(p, "A range cannot end in a class");
        if (hi.byte < lo.byte) return regex_fail(p, "Range out of order");
        set_add_range(set, lo.byte, hi.byte);
    }
    if (p->flags & KIV_REGEX_IGNORE_CASE) set_fold_case(set);
    if (negated) {
        for (uint32_t& word : set.bits) word = ~word;
    }
    return class_node(p, c);
}

int32_t parse_alternation(Program* p);

// '(' pattern ')' in its four forms, the '(' not yet consumed.
int32_t parse_group(Program* p) {
    p->at++;
    bool capturing = true;
    const uint8_t* name = nullptr;
    if (more(p) && *p->at == '?') {
        p->at++;
        uint8_t form = more(p) ? *p->at : 0;
        if (form != ':' && form != '<' && form != 'P') return regex_fail(p, "Lookaround is not supported");
        p->at++;
        if (form == ':') {
            capturing = false;
        } else {
            if (!more(p) || *p->at == '!' || *p->at == '=') return regex_fail(p, "Lookaround is not supported");
            // After "(?P" one byte (normally '<') is skipped unexamined.
            if (form == 'P') p->at++;
            name = p->at;
        }
    }
    int32_t group = -1;
    if (capturing) {
        if (p->group_count == kMaxGroups) return regex_fail(p, "Too many groups");
        group = ++p->group_count;
        p->names[group][0] = 0;
    }
    if (name) {
        while (more(p) && *p->at != '>') p->at++;
        if (!more(p) || p->at == name) return regex_fail(p, "Group name needs a closing >");
        size_t length = (size_t)(p->at - name);
        if (length > (size_t)kNameBytes - 1) length = (size_t)kNameBytes - 1;
        memcpy(p->names[group], name, length);
        p->names[group][length] = 0;
        p->at++;
    }
    if (p->open_groups == kMaxOpenGroups) return regex_fail(p, "Pattern is too long");
    p->open_groups++;
    int32_t contents = parse_alternation(p);
    p->open_groups--;
    if (contents < 0) return -1;
    if (!more(p) || *p->at != ')') return regex_fail(p, "Missing )");
    p->at++;
    int32_t mark = p->pending_count;
    push_pending(p, contents);
    int32_t node = node_with_pending(p, kGroup, mark);
    if (node >= 0) p->nodes[node].group = (int16_t)group;
    return node;
}

// Reads decimal digits, clamping the value to kCountClamp as it grows; -1 when there
// is no digit.
int32_t read_count(Program* p) {
    if (!more(p) || *p->at < '0' || *p->at > '9') return -1;
    int32_t value = 0;
    while (more(p) && *p->at >= '0' && *p->at <= '9') {
        value = value * 10 + (*p->at++ - '0');
        if (value > kCountClamp) value = kCountClamp;
    }
    return value;
}

// A brace quantifier "{n}", "{n,}" or "{n,m}" at the parse position. Anything else
// leaves the position where it was and returns false: the '{' is then a literal.
bool read_braces(Program* p, int32_t* min, int32_t* max) {
    const uint8_t* start = p->at;
    p->at++;
    int32_t n = read_count(p);
    if (n >= 0 && more(p) && *p->at == '}') {
        p->at++;
        *min = *max = n;
        return true;
    }
    if (n >= 0 && more(p) && *p->at == ',') {
        p->at++;
        int32_t m = read_count(p);
        if (more(p) && *p->at == '}') {
            p->at++;
            *min = n;
            *max = m; // -1 when absent: unbounded
            return true;
        }
    }
    p->at = start;
    return false;
}

// The quantifiers that follow an item, each wrapping what came before.
int32_t parse_quantifiers(Program* p, int32_t item) {
    while (more(p)) {
        int32_t min, max;
        uint8_t c = *p->at;
        if (c == '*') {
            min = 0;
            max = -1;
            p->at++;
        } else if (c == '+') {
            min = 1;
            max = -1;
            p->at++;
        } else if (c == '?') {
            min = 0;
            max = 1;
            p->at++;
        } else if (c != '{' || !read_braces(p, &min, &max)) {
            break;
        }
        uint8_t kind = p->nodes[item].kind;
        if ((kind >= kStartAnchor && kind <= kNotWordBoundary) || kind == kRepeat) return regex_fail(p, "Nothing to repeat");
        if (max >= 0 && max < min) return regex_fail(p, "Repeat range out of order");
        int32_t mark = p->pending_count;
        push_pending(p, item);
        int32_t repeat = node_with_pending(p, kRepeat, mark);
        if (repeat < 0) return -1;
        p->nodes[repeat].min = min;
        p->nodes[repeat].max = max;
        if (more(p) && *p->at == '?') {
            p->nodes[repeat].lazy = 1;
            p->at++;
        } else if (more(p) && *p->at == '+') {
            return regex_fail(p, "Possessive repeats are not supported");
        }
        item = repeat;
    }
    return item;
}

// One item with its quantifiers; never called at '|', ')' or the pattern's end.
int32_t parse_item(Program* p) {
    uint8_t c = *p->at;
    int32_t item;
    switch (c) {
    case '*': case '+': case '?':
        return regex_fail(p, "Nothing to repeat");
    case '.':
    case '^':
    case '$':
        p->at++;
        item = new_node(p, c == '.' ? kAny : c == '^' ? kStartAnchor : kEndAnchor);
        break;
    case '[':
        item = parse_class(p);
        break;
    case '(':
        item = parse_group(p);
        break;
    case '\\': {
        p->at++;
        if (more(p) && (*p->at == 'b' || *p->at == 'B')) {
            item = new_node(p, *p->at == 'b' ? kWordBoundary : kNotWordBoundary);
            p->at++;
            break;
        }
        Escape e;
        if (!read_escape(p, &e)) return -1;
        if (!e.class_letter) {
            item = literal_node(p, e.byte);
            break;
        }
        int32_t k = new_class(p);
        if (k < 0) return -1;
        set_add_escape(p->classes[k], e.class_letter);
        item = class_node(p, k);
        break;
    }
    default:
        p->at++;
        item = literal_node(p, c);
        break;
    }
    if (item < 0) return -1;
    return parse_quantifiers(p, item);
}

// Items up to '|', ')' or the end; always a sequence node, even of one item or none.
int32_t parse_sequence(Program* p) {
    int32_t mark = p->pending_count;
    for (int32_t items = 0; more(p) && *p->at != '|' && *p->at != ')'; items++) {
        if (items == kMaxItems) return regex_fail(p, "Pattern is too long");
        int32_t item = parse_item(p);
        if (item < 0) return -1;
        push_pending(p, item);
    }
    return node_with_pending(p, kSequence, mark);
}

// Sequences separated by '|', up to ')' or the end; a single sequence stands alone.
int32_t parse_alternation(Program* p) {
    int32_t mark = p->pending_count;
    for (int32_t alternatives = 0;; alternatives++) {
        if (alternatives == kMaxAlternatives) return regex_fail(p, "Too many alternatives");
        int32_t sequence = parse_sequence(p);
        if (sequence < 0) return -1;
        push_pending(p, sequence);
        if (!more(p) || *p->at != '|') break;
        p->at++;
    }
    if (p->pending_count - mark == 1) {
        p->pending_count = mark;
        return p->pending[mark];
    }
    return node_with_pending(p, kAlternation, mark);
}

// Compiles the whole pattern; the root node, or -1 with p->error set.
int32_t compile(Program* p, const char* pattern, int32_t flags) {
    p->node_count = p->child_ref_count = p->class_count = p->group_count = 0;
    p->flags = flags;
    p->at = (const uint8_t*)pattern;
    p->end = p->at + strlen(pattern);
    p->error = nullptr;
    p->pending_count = 0;
    p->open_groups = 0;
    int32_t root = parse_alternation(p);
    if (root >= 0 && more(p)) root = regex_fail(p, "Unmatched )");
    if (root < 0 && !p->error) p->error = "Invalid pattern";
    return root;
}

// ---- Matching ----------------------------------------------------------------------

enum ContinuationKind : uint8_t { kRestOfSequence = 0, kRepeatIterations = 1, kGroupClose = 2 };

// What must still match after the current node. Lives in the matcher's frames.
struct Continuation {
    const Continuation* next;
    int32_t node;
    int32_t index; // sequence: the next child; repeat: iterations done
    int32_t last;  // repeat: where the last iteration began, -1 for none
    uint8_t kind;
};

struct Matcher {
    const Program* program;
    const uint8_t* text;
    int32_t length;
    int32_t flags;
    int32_t captures[kMaxGroups + 1][2]; // start, end; -1 when unset
    int32_t steps;
    int32_t budget;         // steps this call may count
    int32_t bytes_per_step; // bytes a single-character loop walks for one step
    int64_t walked;         // bytes walked since the loops last counted a step
    bool too_complex;
    int32_t match_end;
};

// Counts one step; false once the budget is spent or the search is being abandoned.
bool count_step(Matcher* m) {
    if (m->too_complex) return false;
    if (++m->steps > m->budget) {
        m->too_complex = true;
        return false;
    }
    return true;
}

// Starts a node entry or continuation step; depth is the number of levels already
// under way. The depth travels as an argument rather than in the matcher so that no
// frame has to keep it for an update on the way out, which lets the compiler turn
// the many calls in tail position into jumps.
bool open_level(Matcher* m, int32_t depth) {
    if (!count_step(m)) return false;
    if (depth > kRegexMaxDepth) {
        m->too_complex = true;
        return false;
    }
    return true;
}

bool is_single_char(uint8_t kind) { return kind == kLiteral || kind == kAny || kind == kClass; }

// Bytes of the unit that a literal, any or class node matches at pos; 0 when none.
int32_t unit_length(const Matcher* m, const Node& n, int32_t pos) {
    if (pos >= m->length) return 0;
    uint8_t b = m->text[pos];
    if (n.kind == kLiteral) return b == (uint32_t)n.literal;
    if (n.kind == kClass) return set_has(m->program->classes[n.class_index], b);
    if (b == '\n' && !(m->flags & KIV_REGEX_DOTALL)) return 0;
    if (b < 0xC0) return 1;
    int32_t end = pos + 1;
    while (end < m->length && regex_is_continuation(m->text[end])) end++;
    return end - pos;
}

// Consumes up to `limit` units from *pos; returns how many were taken.
int32_t consume_units(const Matcher* m, const Node& n, int32_t* pos, int32_t limit) {
    int32_t p = *pos;
    int32_t taken = 0;
    if (n.kind == kLiteral) {
        while (taken < limit && p < m->length && m->text[p] == (uint32_t)n.literal) p++, taken++;
    } else if (n.kind == kClass) {
        const ByteSet& set = m->program->classes[n.class_index];
        while (taken < limit && p < m->length && set_has(set, m->text[p])) p++, taken++;
    } else {
        for (int32_t len; taken < limit && (len = unit_length(m, n, p)) > 0; taken++) p += len;
    }
    *pos = p;
    return taken;
}

// Counts the work of walking `bytes` bytes in a loop: one step for every
// m->bytes_per_step bytes, the rest carried over; false once the budget is spent.
bool count_bytes(Matcher* m, int32_t bytes) {
    if (m->too_complex) return false;
    m->walked += bytes;
    if (m->walked < m->bytes_per_step) return true;
    const int64_t steps = m->walked / m->bytes_per_step;
    m->walked -= steps * m->bytes_per_step;
    if (steps > (int64_t)m->budget - m->steps) {
        m->steps = m->budget;
        m->too_complex = true;
        return false;
    }
    m->steps += (int32_t)steps;
    return true;
}

// A unit of "any" over a run of stray continuation bytes is one character however
// long the run; walking a run longer than any real character counts as work.
bool count_long_unit(Matcher* m, int32_t len) { return len <= kLongestCharacter || count_bytes(m, len); }

// Consumes up to `wanted` units, counting the bytes walked as it goes; false when the
// budget ran out on the way.
bool consume_counted(Matcher* m, const Node& n, int32_t* pos, int32_t* held, int32_t wanted) {
    while (*held < wanted) {
        const int32_t chunk = wanted - *held < m->bytes_per_step ? wanted - *held : m->bytes_per_step;
        const int32_t from = *pos;
        const int32_t taken = consume_units(m, n, pos, chunk);
        *held += taken;
        if (!count_bytes(m, *pos - from)) return false;
        if (taken < chunk) break;
    }
    return true;
}

bool step(Matcher* m, const Continuation* k, int32_t pos, int32_t depth);

// A repeat of one literal, any or class node, counted in a loop instead of one
// recursion per unit; depth already includes the loop's own levels.
[[gnu::noinline]] bool single_char_loop(Matcher* m, const Node& repeat, int32_t pos, const Continuation* k,
                                        int32_t depth) {
    // Every unit is a byte or more: a minimum beyond the bytes left is never reached.
    if (repeat.min > m->length - pos) return false;
    const Program* prog = m->program;
    const Node& unit = prog->nodes[prog->children[repeat.first_child]];
    int32_t max = repeat.max < 0 ? kUnboundedUnits : repeat.max;
    int32_t held = 0;
    int32_t p = pos;
    if (!repeat.lazy) {
        if (!consume_counted(m, unit, &p, &held, max) || held < repeat.min) return false;
        for (;;) {
            if (step(m, k, p, depth)) return true;
            if (!count_step(m) || held <= repeat.min) return false;
            // Give back one whole character, never before where the repeat began. A
            // literal or class unit is a byte, so a character of several bytes gives
            // back as many units; one that would leave fewer than the minimum is kept.
            int32_t back = p - 1;
            while (back > pos && regex_is_continuation(m->text[back])) back--;
            // An any unit is a lead byte with the continuation bytes after it, or one
            // byte: a stray continuation byte it took on its own goes back on its own,
            // so the walk back never passes what the units held.
            if (unit.kind == kAny && m->text[back] < 0xC0) back = p - 1;
            const int32_t units = unit.kind == kAny ? 1 : p - back;
            if (held - units < repeat.min || !count_bytes(m, p - back)) return false;
            held -= units;
            p = back;
        }
    }
    if (!consume_counted(m, unit, &p, &held, repeat.min) || held < repeat.min) return false;
    for (;;) {
        if (step(m, k, p, depth)) return true;
        if (held >= max || !count_step(m)) return false;
        int32_t len = unit_length(m, unit, p);
        if (len == 0 || !count_long_unit(m, len)) return false;
        p += len;
        held++;
    }
}

bool holds_here(const Matcher* m, uint8_t kind, int32_t pos) {
    bool multiline = (m->flags & KIV_REGEX_MULTILINE) != 0;
    if (kind == kStartAnchor) return pos == 0 || (multiline && m->text[pos - 1] == '\n');
    if (kind == kEndAnchor) return pos == m->length || (multiline && m->text[pos] == '\n');
    bool before = pos > 0 && is_word_byte(m->text[pos - 1]);
    bool at = pos < m->length && is_word_byte(m->text[pos]);
    return (before != at) == (kind == kWordBoundary);
}

// Enters node `index` at pos with `depth` levels under way; k is what must match
// after the node.
bool enter(Matcher* m, int32_t index, int32_t pos, const Continuation* k, int32_t depth) {
    if (!open_level(m, depth)) return false;
    const Program* prog = m->program;
    const Node& n = prog->nodes[index];
    switch (n.kind) {
    case kLiteral:
    case kAny:
    case kClass: {
        int32_t len = unit_length(m, n, pos);
        return len > 0 && count_long_unit(m, len) && step(m, k, pos + len, depth + 1);
    }
    case kStartAnchor:
    case kEndAnchor:
    case kWordBoundary:
    case kNotWordBoundary:
        return holds_here(m, n.kind, pos) && step(m, k, pos, depth + 1);
    case kAlternation:
        for (int32_t i = 0; i < n.child_count && !m->too_complex; i++) {
            if (enter(m, prog->children[n.first_child + i], pos, k, depth + 1)) return true;
        }
        return false;
    case kRepeat:
        if (is_single_char(prog->nodes[prog->children[n.first_child]].kind))
            return single_char_loop(m, n, pos, k, depth + kLoopLevels);
        break;
    }
    // Sequences, groups and the other repeats hand a continuation of their own on. The
    // cases above keep no record in the frame, so their calls can become jumps; the one
    // record below serves all three so that unoptimised frames stay small too.
    uint8_t kind = n.kind == kSequence ? kRestOfSequence : n.kind == kGroup ? kGroupClose : kRepeatIterations;
    Continuation next = {k, index, 0, -1, kind};
    if (n.kind != kGroup) return step(m, &next, pos, depth + 1);
    int32_t g = n.group;
    if (g < 0) return enter(m, prog->children[n.first_child], pos, &next, depth + 1);
    int32_t saved_start = m->captures[g][0], saved_end = m->captures[g][1];
    m->captures[g][0] = pos;
    if (enter(m, prog->children[n.first_child], pos, &next, depth + 1)) return true;
    m->captures[g][0] = saved_start;
    m->captures[g][1] = saved_end;
    return false;
}

// A step with continuation k at pos, `depth` levels under way: the rest of the
// pattern after some node.
bool step(Matcher* m, const Continuation* k, int32_t pos, int32_t depth) {
    if (!k) {
        m->match_end = pos;
        return true;
    }
    if (!open_level(m, depth)) return false;
    const Program* prog = m->program;
    const Node& n = prog->nodes[k->node];
    if (k->kind == kGroupClose) {
        int32_t g = n.group;
        if (g < 0) return step(m, k->next, pos, depth + 1);
        int32_t saved_end = m->captures[g][1];
        m->captures[g][1] = pos;
        if (step(m, k->next, pos, depth + 1)) return true;
        m->captures[g][1] = saved_end;
        return false;
    }
    bool repeat = k->kind == kRepeatIterations;
    if (!repeat && k->index == n.child_count) return step(m, k->next, pos, depth + 1);
    if (repeat && pos == k->last && k->index > n.min) return false; // an empty iteration ends the loop
    if (repeat && n.max >= 0 && k->index >= n.max) return step(m, k->next, pos, depth + 1);
    // The next child of the sequence, or one more iteration of the repeat.
    Continuation next = {k->next, k->node, k->index + 1, repeat ? pos : -1, k->kind};
    if (!repeat) return enter(m, prog->children[n.first_child + k->index], pos, &next, depth + 1);
    int32_t child = prog->children[n.first_child];
    bool may_stop = k->index >= n.min;
    if (n.lazy) return (may_stop && step(m, k->next, pos, depth + 1)) || enter(m, child, pos, &next, depth + 1);
    return enter(m, child, pos, &next, depth + 1) || (may_stop && step(m, k->next, pos, depth + 1));
}

// Length of a NUL-terminated text, as far as positions can count.
int32_t text_length(const char* text) {
    return (int32_t)strnlen(text, INT32_MAX);
}

} // namespace

int32_t kiv_regex_match_budget(const char* pattern, int32_t flags, const char* text, int32_t length, int32_t start,
                               kiv_regex_result* result, const char** error, int32_t* budget,
                               int32_t bytes_per_step) {
    if (error) *error = nullptr;
    if (result) memset(result, 0, sizeof *result);
    if (!pattern || !text) return 0;

    Program program;
    int32_t root = compile(&program, pattern, flags);
    if (root < 0) {
        if (error) *error = program.error;
        return -1;
    }

    Matcher m;
    m.program = &program;
    m.text = (const uint8_t*)text;
    m.length = length < 0 ? text_length(text) : length;
    m.flags = flags;
    m.steps = 0;
    m.budget = *budget < 0 ? 0 : *budget < kStepBudget ? *budget : kStepBudget;
    m.bytes_per_step = bytes_per_step < 1 ? 1 : bytes_per_step < kLoopBytesPerStep ? bytes_per_step : kLoopBytesPerStep;
    m.walked = 0;
    m.too_complex = false;
    m.match_end = 0;
    for (int32_t pos = start < 0 ? 0 : start; pos <= m.length; pos++) {
        // Later start positions inside a multi-byte character are skipped.
        if (pos > start && pos < m.length && regex_is_continuation(m.text[pos])) continue;
        for (auto& pair : m.captures) pair[0] = pair[1] = -1;
        if (enter(&m, root, pos, nullptr, 0)) {
            if (result) {
                result->start = pos;
                result->end = m.match_end;
                result->group_count = program.group_count;
                result->group_start[0] = pos;
                result->group_end[0] = m.match_end;
                for (int32_t g = 1; g <= program.group_count; g++) {
                    bool took_part = m.captures[g][0] >= 0;
                    result->group_start[g] = m.captures[g][0];
                    result->group_end[g] = took_part ? m.captures[g][1] : -1;
                    strcpy(result->group_name[g], program.names[g]);
                }
            }
            *budget -= m.steps;
            return 1;
        }
        if (m.too_complex) {
            *budget -= m.budget;
            if (error) *error = kTooComplex;
            return -2;
        }
        if (pos == m.length) break;
    }
    *budget -= m.steps;
    return 0;
}

int32_t kiv_regex_match(const char* pattern, int32_t flags, const char* text, int32_t length, int32_t start,
                        kiv_regex_result* result, const char** error) {
    int32_t budget = kStepBudget;
    return kiv_regex_match_budget(pattern, flags, text, length, start, result, error, &budget, kLoopBytesPerStep);
}
