// Which links the toolkit hands to the system: an absolute http, https or mailto URL
// and nothing else. The system opens whatever it is given with the program it
// associates with it, and runs programs, scripts and shortcuts as readily as it opens
// a page; links come from what an app displays (markdown, chat, documents), so a
// target that is not plainly a web or mail link never reaches it.
#include "app_internal.h"

namespace {

// What the conversion puts in place of bytes that were not UTF-8 (an overlong NUL
// among them).
constexpr uint16_t kLinkUndecoded = 0xFFFD;

// C0 and C1 controls and DEL (a line break would end the command line the system
// builds for the associated program), the space and both quotes (they would split or
// close the quoted argument that program receives).
bool link_unit_refused(uint16_t u) {
    return u <= 0x20 || (u >= 0x7F && u <= 0x9F) || u == '"' || u == '\'' || u == kLinkUndecoded;
}

// Whether `text` starts with `prefix` (ASCII, lower case), in any case.
bool link_starts_with(const uint16_t* text, const char* prefix) {
    for (; *prefix; text++, prefix++) {
        uint16_t u = *text;
        if (u >= 'A' && u <= 'Z') u = (uint16_t)(u + ('a' - 'A'));
        if (u != (uint8_t)*prefix) return false;
    }
    return true;
}

// The authority after "//" runs to the path, query or fragment (a backslash counts
// as a slash, as browsers read it); once the user part before the last "@" and the
// port are taken off, a host must be left.
bool link_names_host(const uint16_t* authority) {
    int32_t end = 0, host = 0;
    for (; authority[end] && authority[end] != '/' && authority[end] != '\\' && authority[end] != '?' &&
           authority[end] != '#';
         end++)
        if (authority[end] == '@') host = end + 1;
    if (host < end && authority[host] == '[') {
        // An IPv6 literal: its colons are no port.
        for (int32_t i = host + 2; i < end; i++)
            if (authority[i] == ']') return true;
        return false;
    }
    return host < end && authority[host] != ':';
}

} // namespace

bool kiv_open_url_target(const char* url, uint16_t* out) {
    // A link too long is refused whole: cut, it would lead somewhere else.
    bool ok = kiv_utf8_to_utf16(url, out, KIV_SHELL_PATH_UNITS, false) >= 0;
    for (const uint16_t* u = out; ok && *u; u++) ok = !link_unit_refused(*u);
    if (ok) {
        if (link_starts_with(out, "https://"))
            ok = link_names_host(out + 8);
        else if (link_starts_with(out, "http://"))
            ok = link_names_host(out + 7);
        else
            ok = link_starts_with(out, "mailto:");
    }
    if (!ok) out[0] = 0;
    return ok;
}
