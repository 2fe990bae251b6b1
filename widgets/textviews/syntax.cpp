// The line-at-a-time highlighter: one line of UTF-8 in, coloured spans out. The only
// state carried between lines is the caller's block-comment byte. Every step moves
// forward over the line and every look-ahead is consumed by the next step, so a line
// costs time linear in its length whatever it holds.
#include "internal.h"

#include <string.h>

namespace {

// Cuts a line into spans by looking at the byte at the current position, choosing a kind from it
// and running to that token's end. kiv_syntax_tokenize does this work; the highlight and draw
// calls wrap it with a language looked up by name, and the palette maps each kind to a colour.
// kiv_syntax_comment_state follows the same comment and string rules without making spans, for
// callers that need just the state after a line. Lines must be passed from top to bottom with the
// same state byte, since a block comment opened on one line colours the next.
constexpr int32_t kSyntaxMaxSpans = 256; // spans a line keeps in every path that takes a name

bool is_letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool syntax_is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as part of a name, so a name with UTF-8 letters stays one token and no
// character is split between spans.
bool is_ident(uint8_t c) { return is_letter(c) || syntax_is_digit(c) || c == '_' || c >= 0x80; }
// Letters are accepted after the first digit so that 0xFF, 10u and 1.5f each form one number.
bool is_number_byte(uint8_t c) { return is_ident(c) || c == '.'; }
bool is_quote(const kiv_syntax_lang& lang, uint8_t c) {
    return c == '"' || c == '\'' || (c == '`' && lang.backtick_strings);
}
// Folds ASCII only: 'A' is 65 and becomes 97, while bytes of UTF-8 sequences pass through
// unchanged.
uint8_t lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? (uint8_t)(c + 32) : c; }

// Whether an entry equals the word. The entry's end is checked byte by byte alongside,
// so a long word costs no more than the entry it is compared with.
bool word_equals(const char* entry, const uint8_t* word, int32_t n, bool fold) {
    for (int32_t i = 0; i < n; i++) {
        uint8_t e = (uint8_t)entry[i];
        // The entry is shorter than the word: "int" against "integer" stops here at i = 3.
        if (e == 0) return false;
        // Only the word is folded, so the lists of a language with fold_case must be written in
        // lower case to match at all.
        if (e != (fold ? lower(word[i]) : word[i])) return false;
    }
    // The entry must end where the word does; "integer" against the word "int" still has an 'e'
    // here and fails.
    return entry[n] == 0;
}

bool in_list(const char* const* list, const uint8_t* word, int32_t n, bool fold) {
    // A language may leave a list null, which counts as empty. A list that is present must end
    // with a null pointer.
    if (!list) return false;
    for (; *list; list++)
        if (word_equals(*list, word, n, fold)) return true;
    return false;
}

// Accepted in every language that goes through word_kind, always with exact case, even where the
// language folds its own words.
constexpr const char* kBuiltinLiterals[] = {"true", "NULL", "None", "null", "True", "false", "False", nullptr};

// Where the closing quote of a string opened at `open` lies, or -1 when the line ends first.
int32_t string_close(const uint8_t* t, int32_t length, int32_t open) {
    uint8_t quote = t[open];
    for (int32_t j = open + 1; j < length; j++) {
        // A backslash hides the byte after it, so in "a\"b" with its quotes the search from 0
        // passes the quote at 3 and returns 5. A backslash as the last byte steps past the end and
        // the string counts as unclosed.
        if (t[j] == '\\') {
            j++;
            continue;
        }
        if (t[j] == quote) return j;
    }
    return -1;
}

// The '*' of the first "*/" at or after `from`, or -1.
int32_t comment_close(const uint8_t* t, int32_t length, int32_t from) {
    for (int32_t k = from; k + 1 < length; k++)
        if (t[k] == '*' && t[k + 1] == '/') return k;
    return -1;
}

bool starts_with(const uint8_t* t, int32_t length, int32_t at, const char* prefix) {
    // A prefix that would run past the end of the line does not match, and no byte beyond length
    // is read.
    for (int32_t i = 0; prefix[i]; i++)
        if (at + i >= length || t[at + i] != (uint8_t)prefix[i]) return false;
    return true;
}

uint8_t word_kind(const kiv_syntax_lang& lang, const uint8_t* t, int32_t length, int32_t start, int32_t end) {
    const uint8_t* word = t + start;
    int32_t n = end - start;
    bool fold = lang.fold_case != 0;
    // The order decides ties: a word in the language's lists keeps that kind even before a
    // parenthesis, so a listed "if" in "if (x)" stays a keyword.
    if (in_list(lang.keywords, word, n, fold)) return KIV_SYNTAX_KEYWORD;
    if (in_list(lang.types, word, n, fold)) return KIV_SYNTAX_TYPE;
    if (in_list(lang.literals, word, n, fold)) return KIV_SYNTAX_LITERAL;
    if (in_list(kBuiltinLiterals, word, n, false)) return KIV_SYNTAX_LITERAL;
    int32_t k = end;
    while (k < length && t[k] == ' ') k++;
    // The call test comes before the capital test, so "Point (" is a function while "Point" alone
    // is a type. A single capital such as "T" stays plain because of n > 1.
    if (k < length && t[k] == '(') return KIV_SYNTAX_FUNCTION;
    if (n > 1 && word[0] >= 'A' && word[0] <= 'Z' && !lang.no_capital_types) return KIV_SYNTAX_TYPE;
    return KIV_SYNTAX_PLAIN;
}

// A name as a descriptor and the JSON flag.
bool lang_from_name(const char* name, kiv_syntax_lang* lang) {
    kiv_syntax_lang_init(lang, name);
    return name && strcmp(name, "json") == 0;
}

struct OklchColour {
    float L, C, h;
};
// Fixed colours of the token kinds without a palette slot, light then dark; h in degrees.
struct KindColours {
    uint8_t kind;
    OklchColour light, dark;
};
// Each kind doubles as an index into the palette's colors array in kiv_syntax_palette_init.
constexpr KindColours kFixedColours[] = {
    {KIV_SYNTAX_KEYWORD, {0.52f, 0.20f, 305.0f}, {0.76f, 0.14f, 305.0f}},
    {KIV_SYNTAX_TYPE, {0.52f, 0.11f, 200.0f}, {0.80f, 0.11f, 195.0f}},
    {KIV_SYNTAX_STRING, {0.52f, 0.14f, 150.0f}, {0.80f, 0.13f, 145.0f}},
    {KIV_SYNTAX_NUMBER, {0.58f, 0.16f, 50.0f}, {0.80f, 0.13f, 60.0f}},
    {KIV_SYNTAX_FUNCTION, {0.50f, 0.17f, 255.0f}, {0.78f, 0.12f, 250.0f}},
    {KIV_SYNTAX_PREPROCESSOR, {0.52f, 0.18f, 355.0f}, {0.76f, 0.12f, 350.0f}},
};

} // namespace

extern "C" {

int32_t kiv_syntax_tokenize(const kiv_syntax_lang* lang_in, int json, const char* text, int32_t length,
                            uint8_t* state, kiv_syntax_span* spans, int32_t capacity) {
    // The state byte is left as it was, so an empty line inside a block comment does not end the
    // comment.
    if (length <= 0 || !text) return 0;
    kiv_syntax_lang other;
    if (!lang_in) kiv_syntax_lang_init(&other, nullptr);
    const kiv_syntax_lang& lang = lang_in ? *lang_in : other;
    // Without room for spans the scan still runs, which keeps the caller's comment state right.
    if (!spans || capacity < 0) capacity = 0;
    const uint8_t* t = (const uint8_t*)text;
    uint8_t inside = state && *state ? 1 : 0;
    int32_t count = 0;
    int32_t pos = 0;
    while (pos < length) {
        uint8_t c = t[pos];
        uint8_t kind = KIV_SYNTAX_PUNCTUATION;
        int32_t end = pos + 1;
        if (inside) {
            int32_t k = comment_close(t, length, pos);
            kind = KIV_SYNTAX_COMMENT;
            if (k >= 0) {
                inside = 0;
                end = k + 2;
            } else {
                end = length;
            }
        } else if (c == ' ' || c == '\t') {
            while (end < length && (t[end] == ' ' || t[end] == '\t')) end++;
            kind = KIV_SYNTAX_PLAIN;
        } else if (lang.line_comment && starts_with(t, length, pos, lang.line_comment)) {
            kind = KIV_SYNTAX_COMMENT;
            end = length;
        } else if (lang.block_comments && c == '/' && pos + 1 < length && t[pos + 1] == '*') {
            // The closing search starts at this '/', so "/*/" closes itself.
            inside = 1;
            // The position has not moved, but the next round takes the inside branch at this same
            // '/', so the opening characters become part of the comment's span.
            continue;
        } else if (lang.preprocessor && c == '#') {
            while (end < length && is_ident(t[end])) end++;
            // Only the '#' and the name directly after it get this kind; the rest of the line is
            // read as ordinary tokens.
            kind = KIV_SYNTAX_PREPROCESSOR;
        } else if (is_quote(lang, c)) {
            int32_t close = string_close(t, length, pos);
            kind = KIV_SYNTAX_STRING;
            // An unclosed string is coloured to the end of the line and no further, because no
            // string state is carried over.
            end = close < 0 ? length : close + 1;
            if (close >= 0 && json) {
                int32_t k = end;
                while (k < length && t[k] == ' ') k++;
                // In JSON a closed string followed by a colon, with or without spaces between, is
                // a key and borrows the function colour to stand apart from string values.
                if (k < length && t[k] == ':') kind = KIV_SYNTAX_FUNCTION;
            }
        } else if (syntax_is_digit(c) || (json && c == '-' && pos + 1 < length && syntax_is_digit(t[pos + 1]))) {
            while (end < length && is_number_byte(t[end])) end++;
            // In JSON a minus directly before a digit belongs to the number, so -5 is one span; in
            // other languages the minus is punctuation and 5 a number.
            kind = KIV_SYNTAX_NUMBER;
        } else if (is_letter(c) || c == '_' || c >= 0x80) {
            while (end < length && is_ident(t[end])) end++;
            // JSON has no names of its own, so a bare word there is a literal without consulting
            // the word lists.
            kind = json ? (uint8_t)KIV_SYNTAX_LITERAL : word_kind(lang, t, length, pos, end);
        }
        // Spans follow each other without gaps, white space included: "x = 1" gives starts 0, 1,
        // 2, 3 and 4, each of length 1. Once capacity is reached the later tokens are dropped but
        // still scanned, since one of them may open or close a comment.
        if (count < capacity) spans[count++] = {pos, end - pos, kind};
        pos = end;
    }
    if (state) *state = inside;
    return count;
}

int32_t kiv_syntax_lang_spans(const kiv_syntax_lang* lang, int json, const char* text, int32_t length,
                              uint8_t* state, kiv_syntax_span* spans, int32_t capacity) {
    // A plain language yields one span for the whole line and leaves the state byte alone.
    if (lang && lang->plain) {
        if (length < 1 || capacity < 1 || !spans || !text) return 0;
        spans[0] = {0, length, KIV_SYNTAX_PLAIN};
        return 1;
    }
    return kiv_syntax_tokenize(lang, json, text, length, state, spans, capacity);
}

int32_t kiv_syntax_highlight(const char* name, const char* text, int32_t length, uint8_t* state,
                             kiv_syntax_span* spans, int32_t capacity) {
    kiv_syntax_lang lang;
    bool json = lang_from_name(name, &lang);
    // Larger buffers are filled to 256 spans at most, the same limit kiv_syntax_draw_line uses, so
    // both treat a very long line alike.
    if (capacity > kSyntaxMaxSpans) capacity = kSyntaxMaxSpans;
    if (capacity < 1) capacity = 0;
    return kiv_syntax_lang_spans(&lang, json, text, length, state, spans, capacity);
}

int32_t kiv_syntax_comment_state(const kiv_syntax_lang* lang_in, const char* text, int32_t start, int32_t end,
                                 int32_t state) {
    // Any nonzero state counts as inside a comment, and the result is always 0 or 1.
    int32_t entry = state ? 1 : 0;
    if (!text || start >= end) return entry;
    if (start < 0) start = 0;
    kiv_syntax_lang other;
    if (!lang_in) kiv_syntax_lang_init(&other, nullptr);
    const kiv_syntax_lang& lang = lang_in ? *lang_in : other;
    const uint8_t* t = (const uint8_t*)text;
    // Outside a comment, a range without a slash cannot open one, so most of the scan is saved for
    // ordinary lines.
    if (!entry && !memchr(t + start, '/', (size_t)(end - start))) return 0;
    int32_t pos = start;
    bool inside = entry != 0;
    while (pos < end) {
        if (inside) {
            int32_t k = comment_close(t, end, pos);
            if (k < 0) return 1;
            inside = false;
            pos = k + 2;
            continue;
        }
        uint8_t c = t[pos];
        if (lang.line_comment && starts_with(t, end, pos, lang.line_comment)) return 0;
        // Only a language with block comments opens one, as in the tokenizer.
        if (lang.block_comments && c == '/' && pos + 1 < end && t[pos + 1] == '*') {
            inside = true;
            continue;
        }
        if (is_quote(lang, c)) {
            int32_t close = string_close(t, end, pos);
            if (close < 0) return 0;
            pos = close + 1;
            continue;
        }
        pos++;
    }
    return inside ? 1 : 0;
}

void kiv_syntax_palette_init(kiv_ctx* ctx, kiv_syntax_palette* palette) {
    if (!palette) return;
    bool dark = ctx && kiv_theme_dark(ctx) == 1;
    for (const KindColours& entry : kFixedColours) {
        const OklchColour& c = dark ? entry.dark : entry.light;
        palette->colors[entry.kind] = kiv_color_oklch(c.L, c.C, c.h);
    }
    // Literals share the number colour, which the loop above has to set first.
    palette->colors[KIV_SYNTAX_LITERAL] = palette->colors[KIV_SYNTAX_NUMBER];
    palette->colors[KIV_SYNTAX_PLAIN] = kiv_palette_get(ctx, 5);
    palette->colors[KIV_SYNTAX_COMMENT] = kiv_palette_get(ctx, 7);
    palette->colors[KIV_SYNTAX_PUNCTUATION] = kiv_palette_get(ctx, 6);
}

float kiv_syntax_draw_line(kiv_ctx* ctx, const char* name, const char* text, int32_t length, uint8_t* state,
                           float x, float y, float size, const kiv_syntax_palette* palette, float max_x) {
    if (!ctx || !text) return x;
    kiv_syntax_palette live;
    if (!palette) {
        kiv_syntax_palette_init(ctx, &live);
        palette = &live;
    }
    // Without a language name the line is drawn in the plain colour and the state byte is not
    // touched. A negative length means the text ends at its NUL, and is measured on this path
    // alone.
    if (!name) {
        if (length < 0) length = (int32_t)strnlen(text, INT32_MAX);
        kiv_text_draw(ctx, KIV_FONT_MONO, size, x, y, palette->colors[KIV_SYNTAX_PLAIN], text, length, 1);
        return x + kiv_text_measure_mono(ctx, size, text, length, 1);
    }
    kiv_syntax_lang lang;
    bool json = lang_from_name(name, &lang);
    kiv_syntax_span spans[kSyntaxMaxSpans];
    // The whole line is tokenized before any drawing, so stopping early at max_x cannot lose a
    // comment that opens or closes beyond it.
    int32_t count = kiv_syntax_lang_spans(&lang, json, text, length, state, spans, kSyntaxMaxSpans);
    float pen = x;
    int32_t previous_end = 0;
    // A span that starts at or before max_x is drawn in full, even if it reaches past it; the
    // first one to start beyond ends the loop. The returned pen is then where drawing stopped, not
    // the end of the line.
    for (int32_t i = 0; i < count && pen <= max_x; i++) {
        const kiv_syntax_span& span = spans[i];
        if (span.start > previous_end)
            pen += kiv_text_measure_mono(ctx, size, text + previous_end, span.start - previous_end, 1);
        kiv_text_draw(ctx, KIV_FONT_MONO, size, pen, y, palette->colors[span.kind], text + span.start, span.length, 1);
        pen += kiv_text_measure_mono(ctx, size, text + span.start, span.length, 1);
        previous_end = span.start + span.length;
    }
    return pen;
}

} // extern "C"
