// The languages of the highlighter: word lists in their stored order, and the names
// that select each descriptor.
#include "internal.h"

#include <string.h>

namespace {

// An empty list is a lone null, the same end mark that closes the longer lists, so a descriptor
// without words can still point at a list that ends properly.
constexpr const char* kEmpty[] = {nullptr};

// The closing null has to stay last when words are added, because the descriptor takes only a
// pointer and no count. C and C++ share this list, so class or template is a keyword in plain C
// text as well.
constexpr const char* kCKeywords[] = {
    "if", "else", "for", "while", "do", "switch", "case", "default", "break", "continue", "return",
    "goto", "typedef", "struct", "union", "enum", "static", "const", "extern", "volatile", "inline",
    "sizeof", "class", "public", "private", "protected", "namespace", "template", "typename", "new",
    "delete", "using", "virtual", "override", "auto", "constexpr", "nullptr", "this", "operator", "try",
    "catch", "throw", nullptr};
constexpr const char* kCTypes[] = {
    "void", "char", "short", "int", "long", "float", "double", "bool", "unsigned", "signed", "size_t",
    "uint8_t", "uint16_t", "uint32_t", "uint64_t", "int8_t", "int16_t", "int32_t", "int64_t", "FILE", nullptr};
// JavaScript and TypeScript select the same descriptor, so interface, readonly and implements
// count as keywords under the js names too.
constexpr const char* kScriptKeywords[] = {
    "if", "else", "for", "while", "do", "switch", "case", "default", "break", "continue", "return",
    "function", "const", "let", "var", "new", "class", "extends", "import", "export", "from", "async",
    "await", "try", "catch", "throw", "typeof", "instanceof", "in", "of", "this", "yield", "interface",
    "type", "implements", "public", "private", "readonly", "as", nullptr};
constexpr const char* kScriptTypes[] = {
    "string", "number", "boolean", "any", "unknown", "never", "void", "Promise", "Array", "Record", nullptr};
constexpr const char* kPythonKeywords[] = {
    "if", "elif", "else", "for", "while", "def", "class", "return", "import", "from", "as", "with",
    "try", "except", "finally", "raise", "lambda", "yield", "pass", "break", "continue", "in", "is",
    "not", "and", "or", "global", "nonlocal", "async", "await", "del", "assert", nullptr};
// The word self is listed with the types here, while the Rust table below has it among its
// keywords.
constexpr const char* kPythonTypes[] = {
    "int", "float", "str", "bool", "list", "dict", "tuple", "set", "bytes", "self", nullptr};
constexpr const char* kRustKeywords[] = {
    "fn", "let", "mut", "if", "else", "match", "for", "while", "loop", "return", "struct", "enum",
    "impl", "trait", "pub", "use", "mod", "crate", "self", "Self", "where", "as", "ref", "move",
    "async", "await", "const", "static", "unsafe", "dyn", "in", "break", "continue", nullptr};
constexpr const char* kRustTypes[] = {
    "i8", "i16", "i32", "i64", "u8", "u16", "u32", "u64", "f32", "f64", "usize", "isize", "bool",
    "char", "str", "String", "Vec", "Option", "Result", "Box", nullptr};
constexpr const char* kGoKeywords[] = {
    "func", "package", "import", "var", "const", "type", "struct", "interface", "map", "chan", "if",
    "else", "for", "range", "switch", "case", "default", "return", "break", "continue", "go", "defer",
    "select", "fallthrough", "goto", nullptr};
constexpr const char* kGoTypes[] = {
    "int", "int64", "int32", "uint", "uint64", "float64", "float32", "string", "bool", "byte", "rune",
    "error", nullptr};
// Common commands such as echo, cd and git stand beside the reserved words, since the shell
// descriptor has no types list to hold them.
constexpr const char* kShellKeywords[] = {
    "if", "then", "else", "elif", "fi", "for", "in", "do", "done", "while", "case", "esac", "function",
    "return", "export", "local", "echo", "cd", "sudo", "cmake", "make", "git", "apt", "brew", nullptr};
// The entries are all lower case, and kSql is the one descriptor that sets the fold case flag, so
// a new word should be added in lower case too.
constexpr const char* kSqlKeywords[] = {
    "select", "from", "where", "and", "or", "not", "in", "is", "as", "on", "join", "inner", "left",
    "right", "full", "outer", "cross", "natural", "using", "group", "by", "order", "having", "limit",
    "offset", "fetch", "first", "next", "rows", "only", "union", "all", "intersect", "except",
    "distinct", "insert", "into", "values", "update", "set", "delete", "create", "table", "view",
    "index", "unique", "primary", "key", "foreign", "references", "constraint", "check", "default",
    "alter", "add", "drop", "column", "rename", "to", "if", "exists", "cascade", "restrict", "truncate",
    "begin", "commit", "rollback", "transaction", "savepoint", "with", "recursive", "case", "when",
    "then", "else", "end", "like", "ilike", "between", "asc", "desc", "nulls", "over", "partition",
    "window", "filter", "within", "returning", "conflict", "do", "nothing", "replace", "explain",
    "analyze", "grant", "revoke", "materialized", "temporary", "temp", "schema", "database", "trigger",
    "function", "procedure", "returns", "language", "declare", "lateral", "cast", "any", "some",
    "qualify", "pivot", "unpivot", "summarize", "pragma", "vacuum", "attach", "detach", "copy", "show",
    "describe", nullptr};
constexpr const char* kSqlTypes[] = {
    "integer", "int", "smallint", "bigint", "tinyint", "hugeint", "decimal", "numeric", "real", "float",
    "double", "precision", "boolean", "bool", "char", "varchar", "text", "string", "date", "time",
    "timestamp", "timestamptz", "interval", "uuid", "json", "jsonb", "blob", "bytea", "serial",
    "bigserial", "money", "xml", "array", "map", "struct", nullptr};
// No other descriptor has a literals list; the rest pass null in that field.
constexpr const char* kSqlLiterals[] = {"null", "true", "false", nullptr};

// Field order: keywords, types, line comment, reserved, block comments, preprocessor,
// backtick strings, no capital types, plain, fold case, literals.
constexpr kiv_syntax_lang kC = {kCKeywords, kCTypes, "//", nullptr, 1, 1, 0, 0, 0, 0, nullptr};
// Backtick strings are switched on for this descriptor and for kGo, and for no other. The
// preprocessor flag is set in kC alone.
constexpr kiv_syntax_lang kScript = {kScriptKeywords, kScriptTypes, "//", nullptr, 1, 0, 1, 0, 0, 0, nullptr};
constexpr kiv_syntax_lang kPython = {kPythonKeywords, kPythonTypes, "#", nullptr, 0, 0, 0, 0, 0, 0, nullptr};
constexpr kiv_syntax_lang kRust = {kRustKeywords, kRustTypes, "//", nullptr, 1, 0, 0, 0, 0, 0, nullptr};
constexpr kiv_syntax_lang kGo = {kGoKeywords, kGoTypes, "//", nullptr, 1, 0, 1, 0, 0, 0, nullptr};
// The types list is empty and the no capital types flag is set, a flag that kSql shares.
constexpr kiv_syntax_lang kShell = {kShellKeywords, kEmpty, "#", nullptr, 0, 0, 0, 1, 0, 0, nullptr};
constexpr kiv_syntax_lang kSql = {kSqlKeywords, kSqlTypes, "--", nullptr, 1, 0, 0, 1, 0, 1, kSqlLiterals};
// Differs from kOther in the plain flag alone. It is reached by asking for "text" or "plain",
// whereas kOther is what an unknown name gets.
constexpr kiv_syntax_lang kPlain = {kEmpty, kEmpty, nullptr, nullptr, 0, 0, 0, 0, 1, 0, nullptr};
constexpr kiv_syntax_lang kOther = {kEmpty, kEmpty, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr};

// Several names may share one descriptor. The pointer refers to a constant above, which lives as
// long as the program.
struct NamedLang {
    const char* name;
    const kiv_syntax_lang* lang;
};
// Names are compared exactly and with their case, so "Python" finds nothing while "python" does.
// No name occurs twice, so the order of the entries does not affect the result.
constexpr NamedLang kNames[] = {
    {"c", &kC},           {"h", &kC},         {"cpp", &kC},          {"c++", &kC},
    {"js", &kScript},     {"ts", &kScript},   {"javascript", &kScript}, {"typescript", &kScript},
    {"python", &kPython}, {"py", &kPython},   {"rust", &kRust},      {"rs", &kRust},
    {"go", &kGo},         {"shell", &kShell}, {"sh", &kShell},       {"bash", &kShell},
    {"sql", &kSql},       {"text", &kPlain},  {"plain", &kPlain},
};

} // namespace

// Copies a whole descriptor into the caller's struct, so the caller may change its copy without
// touching the tables. The word lists inside are still shared pointers to constant data and must
// not be freed. A null struct is ignored.
extern "C" void kiv_syntax_lang_init(kiv_syntax_lang* lang, const char* name) {
    if (!lang) return;
    *lang = kOther;
    // The struct already holds kOther here, so a null name, like one missing from the table,
    // leaves a descriptor without words or comment marks.
    if (!name) return;
    // The scan stops at the first equal name. For "py" it passes nine entries, matches the tenth
    // and copies kPython, whose line comment is "#".
    for (const NamedLang& entry : kNames) {
        if (strcmp(entry.name, name) == 0) {
            *lang = *entry.lang;
            return;
        }
    }
}
