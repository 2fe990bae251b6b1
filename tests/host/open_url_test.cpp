// Which links reach the system: absolute http, https and mailto URLs only, never a
// path, a program, another scheme or a relative link, and nothing that is not plain
// well-formed text within the system's room.
#include "host/app_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rule on `url`; on acceptance the text handed over must be the link itself.
bool opens(const char* url) {
    std::vector<uint16_t> out(KIV_SHELL_PATH_UNITS, 0xBEEF);
    bool ok = kiv_open_url_target(url, out.data());
    if (!ok) {
        EXPECT_EQ(out[0], 0) << url;
        return false;
    }
    std::string back(KIV_SHELL_PATH_UNITS * 3 + 1, 'Z');
    int64_t n = kiv_utf16_to_utf8(out.data(), &back[0], (int64_t)back.size());
    EXPECT_EQ(back.substr(0, n < 0 ? 0 : (size_t)n), url);
    return true;
}

std::string repeat(const std::string& piece, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += piece;
    return s;
}

TEST(OpenUrl, WebAndMailLinksOnly) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/path/page.html?q=1&r=2#part", true},
        {"https://user:secret@example.com:8443/x", true},
        {"https://[::1]:8080/", true},
        {"http://127.0.0.1", true},
        {"https://example.com/a%20b%22c%0A", true}, // the link's own escapes go to the browser as they are
        {"https://example.com\\path", true},        // a browser reads the backslash as a slash
        {"mailto:someone@example.com", true},
        {"mailto:someone@example.com?subject=Hello%20there", true},
        // Schemes in any case.
        {"HTTPS://EXAMPLE.COM/", true},
        {"Http://Example.com", true},
        {"MAILTO:SOMEONE@EXAMPLE.COM", true},
        {"FILE:///C:/windows/notepad.exe", false},
        {"JavaScript:alert(1)", false},
        // Hosts in UTF-8, one outside the first plane (a surrogate pair handed over).
        {"https://b\xC3\xBC" "cher.example/", true},
        {"http://\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84", true},
        {"https://\xE4\xBE\x8B\xE3\x81\x88.\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/\xE5\x80\xA4", true},
        {"https://\xF0\x9F\x98\x80.example", true},
        // Paths and programs.
        {"C:\\windows\\system32\\cmd.exe", false},
        {"notepad.exe", false},
        {"C:\\windows\\notepad.exe", false},
        {"C:/windows/notepad.exe", false},
        {"C:", false}, // a drive letter reads as a scheme
        {"c:notepad.exe", false},
        {"\\\\server\\share\\run.exe", false},
        {"\\\\?\\C:\\windows\\notepad.exe", false},
        {"/usr/bin/xterm", false},
        {"..\\tools\\run.bat", false},
        {"report.lnk", false},
        // Other schemes.
        {"file:///C:/windows/notepad.exe", false},
        {"file://server/share/run.exe", false},
        {"file:C:/windows/notepad.exe", false},
        {"javascript:alert(1)", false},
        {"vbscript:msgbox(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"ms-settings:", false},
        {"ms-msdt:-id", false},
        {"ms-officecmd:x", false},
        {"search-ms:query=x", false},
        {"shell:startup", false},
        {"ftp://example.com", false},
        {"httpx://example.com", false},
        {"https-x://example.com", false},
        {"xhttps://example.com", false},
        {"mailto", false},
        {"mail:someone@example.com", false},
        // Relative links.
        {"//example.com/page", false},
        {"/page", false},
        {"page.html", false},
        {"#top", false},
        {"?q=1", false},
        {"example.com", false},
        {"www.example.com/page", false},
        // A web scheme without "//" and a host.
        {"https:example.com", false},
        {"https:/example.com", false},
        {"https:", false},
        {"https://", false},
        {"https:///C:/windows/notepad.exe", false},
        {"https://user@", false},
        {"https://@/", false},
        {"https://:443/", false},
        {"https://[]/", false},
        {"https://?q=1", false},
        {"https://#top", false},
        {"http://\\\\server\\share\\run.exe", false},
        // Controls, spaces and quotes anywhere.
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com\t", false},
        {"https://example.com\n", false},
        {"https://example.com/\r\nC:\\windows\\notepad.exe", false},
        {"https://example.com/\"x", false},
        {"https://example.com/\" C:\\windows\\notepad.exe", false},
        {"https://example.com/'x", false},
        {"https://example.com/\x7F", false},
        {"https://example.com/\xC2\x85", false}, // U+0085, the C1 line break
        {"https://example.com/\xC2\x9F", false},
        {"mailto:a@example.com\nbcc:b@example.com", false},
        // Bytes that are not UTF-8, among them the overlong form of NUL: it is how a
        // NUL could ride inside a text that otherwise ends at its first zero byte.
        {"https://example.com\xC0\x80" "C:\\windows\\notepad.exe", false},
        {"https://example.com/\xFF", false},
        {"https://example.com/\xED\xA0\x80", false}, // an encoded surrogate
        {"https://example.com/\xE4\xB8", false},     // a sequence cut short
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(opens(c.url), c.opens) << c.url;
    EXPECT_FALSE(opens(nullptr));
}

TEST(OpenUrl, TheTextEndsAtItsFirstNul) {
    // Nothing past a NUL byte is read or handed over: the link is what precedes it.
    const char link_then_program[] = "https://example.com\0C:\\windows\\system32\\cmd.exe";
    const char program_then_link[] = "C:\\windows\\system32\\cmd.exe\0https://example.com";
    EXPECT_TRUE(opens(link_then_program));
    EXPECT_FALSE(opens(program_then_link));
}

TEST(OpenUrl, RoomIsCountedInUtf16Units) {
    const std::string base = "https://example.com/"; // 20 units
    const std::string pair = "\xF0\x9F\x98\x80";      // 4 bytes, 2 units
    const std::string han = "\xE5\x80\xA4";           // 3 bytes, 1 unit
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        // 4,095 units and the terminator fill the room; one unit more is refused, not cut.
        {base + std::string(4075, 'a'), true},
        {base + std::string(4076, 'a'), false},
        {base + std::string(4980, 'a'), false}, // 5,000 bytes
        {base + repeat(pair, 2037) + "a", true}, // 4,095 units
        {base + repeat(pair, 2038), false},      // 4,096 units
        // 5,000 bytes in 1,680 units.
        {base + repeat(han, 1660), true},
    };
    for (const Case& c : cases) EXPECT_EQ(opens(c.url.c_str()), c.opens) << c.url.size() << " bytes";
}

} // namespace
