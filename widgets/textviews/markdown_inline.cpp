// The markdown inline parser: one block's text becomes styled runs and link records in
// three passes (tokens, emphasis pairing, runs). Both working arrays are sized before
// the scan from one count of the bytes that can start markup, so nothing grows; every
// scan that may fail is either bounded or remembered, so hostile lines cost linear time.
#include "widgets/textviews/markdown.h"

#include "core/internal.h"

#include <string.h>

namespace {

constexpr int32_t kBracketDepth = 32;   // openers on the bracket stack
constexpr int32_t kMaxCodeRun = 32;     // backticks that may open a code span
constexpr int32_t kMaxDelimiterRun = 64; // longer runs neither open nor close
constexpr int32_t kLookback = 64;       // delimiter runs searched back per closer
constexpr int32_t kMaxParenDepth = 32;  // nested '(' in a raw destination
constexpr int32_t kMinScheme = 2, kMaxScheme = 32;
constexpr uint32_t kNoLink = UINT32_MAX;

// NUL counts as a space because parser::at returns 0 outside the text, which makes both ends of a
// block behave like whitespace around a delimiter run. It also ends a bare address before strchr
// could match a NUL as its own terminator.
bool inline_is_space(uint8_t c) { return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' '; }
// ASCII punctuation only. Bytes of multi-byte UTF-8 characters are neither space nor punctuation
// here, so delimiter_run treats them like letters.
bool is_punct(uint8_t c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}
bool is_alpha(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool inline_is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// Whether a bare address may start at i: an 'h' or 'w' at the start or after one of
// the bytes that may precede an address.
bool address_start(const char* text, int32_t i) {
    const uint8_t c = (uint8_t)text[i];
    if (c != 'h' && c != 'w') return false;
    if (i == 0) return true;
    const uint8_t b = (uint8_t)text[i - 1];
    return inline_is_space(b) || b == '"' || b == '\'' || b == '(' || b == '*' || b == '_' || b == '~';
}

// The array sizes rest on this list: it has to accept each byte at which parser::scan can make a
// token other than plain text. If scan learns a new one and this does not, push can run out of
// room and drop tokens.
bool markup_byte(const char* text, int32_t i) {
    switch (text[i]) {
    case '\n': case '!': case '&': case '*': case '<': case '[': case '\\': case ']': case '_': case '`': case '~':
        return true;
    default:
        return address_start(text, i);
    }
}

struct entity {
    const char* name;
    int32_t length;
    const char* replacement;
};
constexpr entity kEntities[] = {
    {"&amp;", 5, "&"}, {"&lt;", 4, "<"}, {"&gt;", 4, ">"}, {"&quot;", 6, "\""}, {"&#39;", 5, "'"},
    {"&nbsp;", 6, "\xC2\xA0"},
};

// The outcome of reading a link's destination and title after "](".
enum class dest_result { ok, fail, cut }; // cut: the text ended inside them

// State of the first pass. Tokens and links point into the source text or at constant strings and
// own nothing. Bytes from `pending` up to the scan position are plain text not yet stored, so a
// branch that makes a token flushes first and then moves `pending` past what it used.
struct parser {
    kiv_ctx* ctx;
    const char* text;
    int32_t length;
    bool partial;
    kiv_md_token* tokens;
    int64_t token_count, token_capacity;
    kiv_md_link* links;
    int64_t link_count, link_capacity;
    int32_t stack[kBracketDepth]; // token indices of the open brackets
    int32_t stack_depth;
    int32_t pending; // start of the text not yet made a token
    // A failed search for a closing run of n backticks from a position: an opener of
    // length n at or after it finds none either. -1 none.
    int32_t code_miss[kMaxCodeRun + 1];
    // Failed scans of a '<' destination (from where, and the LF or end where it
    // stopped) and of each title kind (from where; they run to the end). A later scan
    // of the same kind that starts inside a failed one steps through the same bytes:
    // the byte before its start is its opener, never a backslash, so the earlier scan
    // passed through that start too, and it fails the same way. -1 none.
    int32_t angle_miss_from, angle_miss_stop;
    int32_t title_miss_from[3];

    kiv_md_token* push(uint8_t type, const char* at, int32_t n) {
        // The count goes up even when there is no room, so the caller can report how many tokens
        // were wanted. Readers must clamp it to the capacity, and callers of push must expect
        // null.
        const int64_t index = token_count++;
        if (index >= token_capacity) return nullptr;
        kiv_md_token* t = &tokens[index];
        t->text = at;
        t->length = n;
        t->type = type;
        t->link = kNoLink;
        return t;
    }

    void flush(int32_t end) {
        // For "ab*c" the star at 2 flushes "ab". When two markup items touch there is nothing
        // between them and no empty token is made.
        if (end > pending) push(KIV_MD_TOKEN_TEXT, text + pending, end - pending);
        pending = end;
    }

    int32_t add_link(const char* target, int32_t n, uint8_t www, uint8_t pending_flag, uint8_t autolink) {
        // Unlike push, a refused link is not counted, so link_count stays a valid array length. On
        // -1 the callers leave the source text literal.
        if (link_count >= link_capacity) return -1;
        kiv_md_link* l = &links[link_count];
        l->target = target;
        l->target_length = (uint32_t)n;
        l->www = www;
        l->pending = pending_flag;
        l->autolink = autolink;
        return (int32_t)link_count++;
    }

    uint8_t at(int32_t i) const { return i >= 0 && i < length ? (uint8_t)text[i] : 0; }

    // "<br>" with optional spaces and '/': its length, else 0.
    int32_t line_break_tag(int32_t i) const {
        // Setting bit 0x20 folds the case, so "<BR />" matches and gives 6. Reads past the end
        // return 0, which matches no letter here.
        if ((at(i + 1) | 0x20) != 'b' || (at(i + 2) | 0x20) != 'r') return 0;
        int32_t j = i + 3;
        while (j < length && text[j] == ' ') j++;
        if (at(j) == '/') j++;
        return at(j) == '>' ? j + 1 - i : 0;
    }

    // "<scheme:...>": the length of the whole autolink, else 0.
    int32_t angle_autolink(int32_t i) const {
        int32_t j = i + 1;
        if (!is_alpha(at(j))) return 0;
        // The loop may go one byte past kMaxScheme, so an overlong word ends with 33 and is
        // refused below. It also keeps the cost of a failed '<' small.
        while (j < length && j - (i + 1) <= kMaxScheme &&
               (is_alpha(at(j)) || inline_is_digit(at(j)) || at(j) == '+' || at(j) == '-' || at(j) == '.'))
            j++;
        const int32_t scheme = j - (i + 1);
        // "<mailto:a@b>" has a scheme of 6 bytes and returns 12, both angle brackets included; the
        // caller takes off 2 for the address itself.
        if (scheme < kMinScheme || scheme > kMaxScheme || at(j) != ':') return 0;
        j++;
        while (j < length && text[j] != '<' && text[j] != '>' && !inline_is_space((uint8_t)text[j])) j++;
        return at(j) == '>' ? j + 1 - i : 0;
    }

    // A bare address at i: its length after trimming, else 0; *www for "www.".
    int32_t bare_address(int32_t i, uint8_t* www) const {
        const char* p = text + i;
        const int32_t left = length - i;
        int32_t prefix = 0;
        if (left >= 8 && memcmp(p, "https://", 8) == 0)
            prefix = 8;
        else if (left >= 7 && memcmp(p, "http://", 7) == 0)
            prefix = 7;
        else if (left >= 4 && memcmp(p, "www.", 4) == 0)
            prefix = 4;
        // A prefix with nothing behind it is not an address.
        if (prefix == 0 || left <= prefix) return 0;
        int32_t end = prefix;
        while (end < left && !inline_is_space((uint8_t)p[end]) && p[end] != '<') end++;
        while (end > prefix && strchr("?!.,:*_~'\";", p[end - 1])) end--;
        if (end == prefix) return 0;
        if (p[end - 1] == ')') {
            int32_t open = 0, close = 0;
            for (int32_t k = 0; k < end; k++) {
                open += p[k] == '(';
                close += p[k] == ')';
            }
            if (close > open) {
                if (end - 1 == prefix) return 0;
                end--;
            }
        }
        *www = prefix == 4;
        return end;
    }

    // A closing run of exactly n backticks at or after `from`: its start, else -1.
    int32_t closing_backticks(int32_t from, int32_t n) {
        if (code_miss[n] >= 0 && from >= code_miss[n]) return -1;
        int32_t j = from;
        while (j < length) {
            if (text[j] != '`') {
                j++;
                continue;
            }
            int32_t k = j;
            while (k < length && text[k] == '`') k++;
            // Runs of another length are stepped over whole. For "`a``b`" with n = 1 the pair in
            // the middle does not count, and the span closes at index 5.
            if (k - j == n) return j;
            j = k;
        }
        code_miss[n] = from;
        return -1;
    }

    // A title opened by `open` at i (i past the opener): the index past its closer.
    // -1 when the text ends first.
    int32_t title_end(int32_t i, uint8_t open) {
        const uint8_t close = open == '(' ? ')' : open;
        const int32_t kind = open == '"' ? 0 : open == '\'' ? 1 : 2;
        if (title_miss_from[kind] >= 0 && i >= title_miss_from[kind]) return -1;
        for (int32_t j = i; j < length; j++) {
            // The byte after a backslash cannot close the title. A backslash at the very end
            // carries j past the length, which just ends the loop.
            if (text[j] == '\\') {
                j++;
                continue;
            }
            if ((uint8_t)text[j] == close) return j + 1;
        }
        title_miss_from[kind] = i;
        return -1;
    }

    // Destination and title after "](" (i at the byte after '('). On success *dest and
    // *dest_len hold the destination and *end the index past ')'.
    dest_result destination(int32_t i, int32_t* dest, int32_t* dest_len, int32_t* end) {
        while (i < length && inline_is_space((uint8_t)text[i])) i++;
        if (i >= length) return dest_result::cut;
        // In angle brackets the destination may hold spaces and parentheses but no LF.
        if (text[i] == '<') {
            const int32_t start = i + 1;
            if (angle_miss_from >= 0 && start >= angle_miss_from && start < angle_miss_stop)
                return angle_miss_stop >= length ? dest_result::cut : dest_result::fail;
            int32_t j = start;
            while (j < length && text[j] != '>' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
            // An LF settles that this is no link, while the end of the text leaves it open;
            // close_bracket treats the two differently when streaming.
            if (j >= length || text[j] == '\n') {
                angle_miss_from = start;
                // A trailing backslash steps over two bytes and can leave j past the end, hence
                // the clamp.
                angle_miss_stop = j < length ? j : length;
                return j < length ? dest_result::fail : dest_result::cut;
            }
            *dest = start;
            *dest_len = j - start;
            i = j + 1;
        } else {
            const int32_t start = i;
            int32_t depth = 0;
            while (i < length && !inline_is_space((uint8_t)text[i])) {
                const char c = text[i];
                if (c == '\\') {
                    i += 2;
                    continue;
                }
                if (c == '(' && ++depth > kMaxParenDepth) return dest_result::fail;
                // A ')' with no open partner ends the destination. In "a(b)c)" the depth goes 0,
                // 1, 0, and the last ')' stops the loop with "a(b)c" as the target. An immediate
                // ')' gives an empty destination, which is accepted.
                if (c == ')' && depth-- == 0) break;
                i++;
            }
            // The escape step above can pass the end by one; without this the length would count a
            // byte outside the text.
            if (i > length) i = length;
            *dest = start;
            *dest_len = i - start;
        }
        while (i < length && inline_is_space((uint8_t)text[i])) i++;
        if (i >= length) return dest_result::cut;
        const uint8_t c = (uint8_t)text[i];
        // A title is checked and stepped over, but no result carries it.
        if (c == '"' || c == '\'' || c == '(') {
            const int32_t after = title_end(i + 1, c);
            if (after < 0) return dest_result::cut;
            i = after;
            while (i < length && inline_is_space((uint8_t)text[i])) i++;
            if (i >= length) return dest_result::cut;
        }
        // After the destination and optional title only ')' may follow, so "[a](b c)" fails at "c"
        // and stays literal.
        if (text[i] != ')') return dest_result::fail;
        *end = i + 1;
        return dest_result::ok;
    }

    // The top opener gives up: it stays literal text.
    void pop_opener() {
        if (stack_depth > 0) stack_depth--;
    }

    // ']' at i; returns where scanning goes on, or -1 when pass 1 ends here.
    int32_t close_bracket(int32_t i) {
        flush(i);
        // With no opener waiting, ']' becomes the first byte of the next stretch of plain text.
        if (stack_depth == 0) {
            pending = i;
            return i + 1;
        }
        dest_result r = dest_result::cut;
        int32_t dest = 0, dest_len = 0, end = 0;
        // A ']' at the very end counts as cut, because its '(' may still arrive. With another byte
        // behind it the link has failed.
        if (i + 1 < length) r = text[i + 1] == '(' ? destination(i + 2, &dest, &dest_len, &end) : dest_result::fail;
        if (r == dest_result::ok) {
            const int32_t link = add_link(text + dest, dest_len, 0, 0, 0);
            if (link >= 0) {
                attach(link);
                push(KIV_MD_TOKEN_CLOSER, text + i, end - i);
                pending = end;
                return end;
            }
        } else if (r == dest_result::cut && partial) {
            // While streaming, an unfinished link already shows its label as a link marked
            // pending, without a target. The closer token swallows the rest of the text, so a
            // half-written address is not drawn, and -1 tells scan that nothing is left.
            const int32_t link = add_link(nullptr, 0, 0, 1, 0);
            if (link >= 0) {
                attach(link);
                push(KIV_MD_TOKEN_CLOSER, text + i, length - i);
                pending = length;
                return -1;
            }
        }
        // One failed ']' uses up one opener. Both brackets stay literal, and an outer opener can
        // still match a later ']'.
        pop_opener();
        pending = i;
        return i + 1;
    }

    // The top opener takes the link; a '[' link clears the '[' openers below it.
    void attach(int32_t link) {
        const int32_t top = stack[stack_depth - 1];
        tokens[top].link = (uint32_t)link;
        stack_depth--;
        // Links do not nest but images may sit inside them, so an image leaves the openers below
        // it alone. In "[a [b](c) d](e)" the inner link removes the outer '[', and the last ']'
        // finds no opener and stays text.
        if (tokens[top].image) return;
        int32_t kept = 0;
        for (int32_t k = 0; k < stack_depth; k++)
            if (tokens[stack[k]].image) stack[kept++] = stack[k];
        stack_depth = kept;
    }

    void delimiter_run(int32_t i, int32_t n) {
        const uint8_t c = (uint8_t)text[i];
        const uint8_t before = i > 0 ? (uint8_t)text[i - 1] : 0;
        const uint8_t after = at(i + n);
        // A run leans left when text follows it and right when text precedes it; punctuation on
        // the inner side counts only if a space or punctuation is on the outer side. In "a*b" the
        // star does both, in "a * b" neither.
        const bool left = !inline_is_space(after) && (!is_punct(after) || inline_is_space(before) || is_punct(before));
        const bool right = !inline_is_space(before) && (!is_punct(before) || inline_is_space(after) || is_punct(after));
        bool open = left, close = right;
        if (c == '_') {
            // Underscores inside a word must stay literal. In "snake_case" the run leans both ways
            // with letters around it, so it can neither open nor close, while a star in the same
            // place can do both.
            open = left && (!right || is_punct(before));
            close = right && (!left || is_punct(after));
        }
        // While streaming, a run at the very end may still grow or get its partner, so it is
        // neither paired nor drawn until more text arrives.
        const bool hidden = partial && i + n == length;
        if (n > kMaxDelimiterRun || (c == '~' && n != 2) || hidden) open = close = false;
        kiv_md_token* t = push(KIV_MD_TOKEN_DELIMITER, text + i, n);
        if (!t) return;
        t->delimiter = c;
        // Capped to a small count. Runs above kMaxDelimiterRun do not pair, so the cap cannot
        // disturb the pairing, and the last pass prints those runs by their full length.
        t->run_length = t->remaining = (int16_t)(n < 127 ? n : 127);
        t->can_open = open;
        t->can_close = close;
        t->hidden = hidden;
    }

    // Pass 1 goes left to right, and whichever construct starts first takes its bytes. Code spans,
    // autolinks and escapes move i past their content, so markup bytes inside them are not looked
    // at again. Every branch either advances i or returns.
    void scan() {
        int32_t i = 0;
        while (i < length) {
            const uint8_t c = (uint8_t)text[i];
            if (c == '\n') {
                flush(i);
                // Line ends that should read as a space were already turned into one by
                // kiv_md_join_lines, so an LF found here is a hard break.
                push(KIV_MD_TOKEN_BREAK, text + i, 0);
                pending = ++i;
            } else if (c == '<') {
                const int32_t br = line_break_tag(i);
                const int32_t auto_len = br ? 0 : angle_autolink(i);
                if (br) {
                    flush(i);
                    push(KIV_MD_TOKEN_BREAK, text + i, 0);
                    pending = i += br;
                } else if (auto_len) {
                    const int32_t link = add_link(text + i + 1, auto_len - 2, 0, 0, 1);
                    if (link >= 0) {
                        flush(i);
                        kiv_md_token* t = push(KIV_MD_TOKEN_AUTOLINK, text + i + 1, auto_len - 2);
                        if (t) t->link = (uint32_t)link;
                        pending = i += auto_len;
                    } else {
                        i++;
                    }
                } else {
                    i++;
                }
            } else if (c == '&') {
                const entity* hit = nullptr;
                for (const entity& e : kEntities)
                    if (length - i >= e.length && memcmp(text + i, e.name, (size_t)e.length) == 0) hit = &e;
                if (hit) {
                    flush(i);
                    // The replacement becomes a finished text token and is not scanned, so "&lt;"
                    // shows '<' and cannot start an autolink.
                    push(KIV_MD_TOKEN_TEXT, hit->replacement, (int32_t)strlen(hit->replacement));
                    pending = i += hit->length;
                } else {
                    i++;
                }
            } else if (c == '\\') {
                // The escaped byte is stored as text of its own, which is how "\*" avoids becoming
                // a delimiter. Before anything but ASCII punctuation the backslash stays literal.
                if (is_punct(at(i + 1)) && i + 1 < length) {
                    flush(i);
                    push(KIV_MD_TOKEN_TEXT, text + i + 1, 1);
                    pending = i += 2;
                } else {
                    i++;
                }
            } else if (c == '*' || c == '_' || c == '~') {
                int32_t n = 1;
                while (i + n < length && (uint8_t)text[i + n] == c) n++;
                flush(i);
                delimiter_run(i, n);
                pending = i += n;
            } else if (c == '`') {
                int32_t n = 1;
                while (i + n < length && text[i + n] == '`') n++;
                const int32_t close = n <= kMaxCodeRun ? closing_backticks(i + n, n) : -1;
                if (close >= 0) {
                    int32_t start = i + n, end = close;
                    bool all_spaces = true;
                    for (int32_t k = start; k < end && all_spaces; k++) all_spaces = text[k] == ' ';
                    // One space on each side is padding that lets code begin or end with a
                    // backtick: "`` `a` ``" shows "`a`". Content made of spaces alone is kept
                    // whole.
                    if (end - start >= 2 && text[start] == ' ' && text[end - 1] == ' ' && !all_spaces) {
                        start++;
                        end--;
                    }
                    flush(i);
                    push(KIV_MD_TOKEN_CODE, text + start, end - start);
                    pending = i = close + n;
                } else if (n <= kMaxCodeRun && partial) {
                    flush(i);
                    push(KIV_MD_TOKEN_CODE, text + i + n, length - i - n);
                    pending = length;
                    return;
                } else {
                    i += n;
                }
            } else if (c == '[' || (c == '!' && at(i + 1) == '[')) {
                const int32_t n = c == '!' ? 2 : 1;
                // With the stack full the bracket stays plain text: `pending` is left where it
                // was, and only i moves on.
                if (stack_depth < kBracketDepth) {
                    flush(i);
                    kiv_md_token* t = push(KIV_MD_TOKEN_OPENER, text + i, n);
                    if (t) {
                        t->image = c == '!';
                        // The stack holds token indices, so attach can later write the link into
                        // the opener itself. The index is exact because push has just counted this
                        // token.
                        stack[stack_depth++] = (int32_t)(token_count - 1);
                    }
                    pending = i + n;
                }
                i += n;
            } else if (c == ']') {
                i = close_bracket(i);
                if (i < 0) return;
            } else {
                uint8_t www = 0;
                const int32_t n = address_start(text, i) ? bare_address(i, &www) : 0;
                // A failed address and a full link array both give -1, and either way the letter
                // is ordinary text.
                const int32_t link = n > 0 ? add_link(text + i, n, www, 0, 1) : -1;
                if (link >= 0) {
                    flush(i);
                    kiv_md_token* t = push(KIV_MD_TOKEN_AUTOLINK, text + i, n);
                    if (t) t->link = (uint32_t)link;
                    pending = i += n;
                } else {
                    i++;
                }
            }
        }
        flush(length);
    }
};

bool star_or_underscore(uint8_t c) { return c == '*' || c == '_'; }

// Pairs closers with openers over the delimiter runs that can open or close.
void pair_emphasis(kiv_md_token* tokens, int32_t* list, int32_t count, bool partial) {
    // Walks the runs in source order, treating each as a closer and looking back for the nearest
    // opener that fits. Matches are recorded as counts in the two tokens, which the last pass
    // turns into styles.
    for (int32_t e = 1; e < count; e++) {
        kiv_md_token& closer = tokens[list[e]];
        bool matched = true;
        // A closer may match more than once: in "***a***" the first round uses 2 for strong and
        // the second uses 1 for emphasis. The loop ends when the closer is used up or a search
        // finds nothing.
        while (closer.can_close && closer.remaining > 0 && matched) {
            matched = false;
            // The fixed look-back keeps many unmatched closers from making the work quadratic.
            const int32_t lowest = e - kLookback > 0 ? e - kLookback : 0;
            for (int32_t o = e - 1; o >= lowest; o--) {
                kiv_md_token& opener = tokens[list[o]];
                if (opener.delimiter != closer.delimiter || !opener.can_open || opener.remaining <= 0) continue;
                int32_t used = 0;
                if (closer.delimiter == '~') {
                    if (opener.remaining < 2 || closer.remaining < 2) continue;
                    used = 2;
                    opener.strike_opened++;
                    closer.strike_closed++;
                } else {
                    const int32_t a = opener.run_length, b = closer.run_length;
                    // If either run could both open and close, lengths that add up to a multiple
                    // of 3 do not pair unless both are multiples of 3. In "*a**b*" the middle run,
                    // with 1 + 2 = 3, cannot close the first star, so the last one does.
                    if ((opener.can_close || closer.can_open) && (a + b) % 3 == 0 && !(a % 3 == 0 && b % 3 == 0))
                        continue;
                    if (opener.remaining >= 2 && closer.remaining >= 2) {
                        used = 2;
                        opener.strong_opened++;
                        closer.strong_closed++;
                    } else {
                        used = 1;
                        opener.emphasis_opened++;
                        closer.emphasis_closed++;
                    }
                }
                opener.remaining = (int16_t)(opener.remaining - used);
                closer.remaining = (int16_t)(closer.remaining - used);
                // Runs between a matched pair are switched off so that spans cannot overlap: in
                // "*a _b* c_" the first underscore may no longer open, and both underscores stay
                // literal.
                for (int32_t k = o + 1; k < e; k++) tokens[list[k]].can_open = tokens[list[k]].can_close = 0;
                matched = true;
                break;
            }
        }
    }
    if (!partial) return;
    // Streaming: what is still open closes at the end of the text, unseen.
    for (int32_t e = 0; e < count; e++) {
        kiv_md_token& t = tokens[list[e]];
        if (!t.can_open || t.remaining <= 0) continue;
        if (t.delimiter == '~') {
            if (t.remaining >= 2) t.strike_opened++;
        } else if (star_or_underscore(t.delimiter)) {
            // A remainder of 3 opens emphasis and strong, 4 opens strong alone. Setting it to 0
            // below keeps the unmatched marks from being printed, so "**bol" already shows bold
            // text.
            if (t.remaining == 1 || t.remaining % 2 == 1) t.emphasis_opened++;
            if (t.remaining >= 2) t.strong_opened++;
        }
        t.remaining = 0;
    }
}

struct run_builder {
    kiv_md_run* runs;
    int32_t count;

    void emit(const char* text, int32_t length, uint8_t style, int32_t link) {
        if (length <= 0 && style != KIV_MD_BREAK) return;
        if (count > 0 && style != KIV_MD_BREAK) {
            kiv_md_run& last = runs[count - 1];
            // Joins pieces that also touch in memory: "a [b" arrives as three tokens and leaves as
            // one run. An entity's replacement lies elsewhere and so gets its own run. Breaks are
            // not extended, as their style differs from that of any text.
            if (last.style == style && last.link == link && last.text + last.length == text) {
                last.length += length;
                return;
            }
        }
        runs[count++] = kiv_md_run{text, length, style, link};
    }
};

} // namespace

char* kiv_md_join_lines(kiv_md_renderer* renderer, const kiv_md_line* lines, int32_t count, int32_t* out_length) {
    int64_t size = 1;
    // Each line needs at most its own length plus one separator, and the starting 1 covers the
    // NUL; trimming can only make the result shorter.
    for (int32_t i = 0; i < count; i++) size += (int64_t)lines[i].length + 1;
    char* out = (char*)kiv_arena_alloc(renderer->ctx, (uint64_t)size);
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++) {
        const char* s = lines[i].text;
        int32_t a = 0, b = lines[i].length;
        while (a < b && (s[a] == ' ' || s[a] == '\t')) a++;
        int32_t trailing = 0;
        while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) {
            b--;
            trailing++;
        }
        const bool last = i == count - 1;
        // A backslash marks a hard break only as the very last byte of a line that has a
        // successor; it is then left out of the copy. On the last line it stays as text.
        const bool backslash = !last && trailing == 0 && b > a && s[b - 1] == '\\';
        const int32_t copy = backslash ? b - a - 1 : b - a;
        memcpy(out + n, s + a, (size_t)copy);
        n += copy;
        if (last) break;
        // Two or more trailing blanks or the backslash give an LF, which the inline scan turns
        // into a break. Other line ends become a single space.
        out[n++] = trailing >= 2 || backslash ? '\n' : ' ';
    }
    out[n] = 0;
    if (out_length) *out_length = n;
    return out;
}

kiv_md_inline kiv_md_parse_inline_counted(kiv_ctx* ctx, const char* text, int32_t length, bool partial,
                                          kiv_md_inline_counts* counts) {
    kiv_md_inline out = {};
    if (!text || length < 0) length = 0;
    int64_t markup = 0;
    for (int32_t i = 0; i < length; i++) markup += markup_byte(text, i);

    parser p = {};
    p.ctx = ctx;
    p.text = text;
    p.length = length;
    p.partial = partial;
    // A markup byte makes at most two tokens, the text before it and its own, and the final flush
    // may add one more. "a*b" has one such byte, so there is room for 4 and 3 are used.
    p.token_capacity = 2 * (1 + markup);
    p.link_capacity = 1 + markup;
    p.tokens = (kiv_md_token*)kiv_arena_alloc(ctx, (uint64_t)p.token_capacity * sizeof(kiv_md_token));
    p.links = (kiv_md_link*)kiv_arena_alloc(ctx, (uint64_t)p.link_capacity * sizeof(kiv_md_link));
    // The zeroed parser would read as failed searches from position 0 and block every code span,
    // so the markers must be set to -1 before the scan.
    for (int32_t& miss : p.code_miss) miss = -1;
    p.angle_miss_from = -1;
    for (int32_t& miss : p.title_miss_from) miss = -1;
    p.scan();
    // Openers still on the stack may yet become links, so "[lab" shows "lab" while streaming.
    // Openers whose link has failed were popped before and stay visible.
    if (partial)
        for (int32_t k = 0; k < p.stack_depth; k++) p.tokens[p.stack[k]].hidden = 1;
    if (counts) *counts = kiv_md_inline_counts{p.token_count, p.token_capacity, p.link_count, p.link_capacity};
    const int32_t token_count = (int32_t)(p.token_count < p.token_capacity ? p.token_count : p.token_capacity);

    // The extra element keeps the request above zero for empty text.
    int32_t* list = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)(token_count + 1) * sizeof(int32_t));
    int32_t listed = 0;
    for (int32_t t = 0; t < token_count; t++)
        if (p.tokens[t].type == KIV_MD_TOKEN_DELIMITER && (p.tokens[t].can_open || p.tokens[t].can_close))
            list[listed++] = t;
    pair_emphasis(p.tokens, list, listed, partial);

    // A token yields at most one run, so the token count bounds the array and emit needs no check.
    run_builder rb = {(kiv_md_run*)kiv_arena_alloc(ctx, (uint64_t)(token_count + 1) * sizeof(kiv_md_run)), 0};
    int32_t strong = 0, emphasis = 0, strike = 0, current = -1;
    for (int32_t t = 0; t < token_count; t++) {
        const kiv_md_token& k = p.tokens[t];
        // A token's closings apply before it is drawn and its openings after, so leftover marks
        // take the style outside the span: "**a*" gives a plain "*" and then an emphasised "a".
        // Counters instead of flags let spans of the same kind nest.
        strong -= k.strong_closed;
        emphasis -= k.emphasis_closed;
        strike -= k.strike_closed;
        const uint8_t style = (uint8_t)((strong > 0 ? KIV_MD_STRONG : 0) | (emphasis > 0 ? KIV_MD_EMPHASIS : 0) |
                                        (strike > 0 ? KIV_MD_STRIKE : 0));
        switch (k.type) {
        case KIV_MD_TOKEN_TEXT: rb.emit(k.text, k.length, style, current); break;
        case KIV_MD_TOKEN_CODE: rb.emit(k.text, k.length, (uint8_t)(style | KIV_MD_CODE), current); break;
        case KIV_MD_TOKEN_BREAK: rb.emit(k.text, 0, KIV_MD_BREAK, -1); break;
        case KIV_MD_TOKEN_DELIMITER:
            // `remaining` is what pairing left over and may be 0, which emit ignores. Runs too
            // long to pair are printed by length because their count was capped.
            if (!k.hidden) rb.emit(k.text, k.length > kMaxDelimiterRun ? k.length : k.remaining, style, current);
            break;
        case KIV_MD_TOKEN_OPENER:
            // An opener with a link is not drawn itself; it makes the following runs carry the
            // link's index until a closer resets it.
            if (k.link != kNoLink)
                current = (int32_t)k.link;
            else if (!k.hidden)
                rb.emit(k.text, k.length, style, current);
            break;
        case KIV_MD_TOKEN_CLOSER: current = -1; break;
        // Inside a link's label the outer link wins over the address's own.
        case KIV_MD_TOKEN_AUTOLINK: rb.emit(k.text, k.length, style, current >= 0 ? current : (int32_t)k.link); break;
        default: break;
        }
        strong += k.strong_opened;
        emphasis += k.emphasis_opened;
        strike += k.strike_opened;
    }
    out.runs = rb.runs;
    out.run_count = rb.count;
    out.links = p.links;
    out.link_count = (int32_t)p.link_count;
    return out;
}

kiv_md_inline kiv_md_parse_inline(kiv_ctx* ctx, const char* text, int32_t length, bool partial) {
    return kiv_md_parse_inline_counted(ctx, text, length, partial, nullptr);
}
