// The driver's GL_VERSION and GL_RENDERER texts, as the OpenGL renderer reads them
// at creation, through a fake driver. Input: the version text, a NUL, the renderer
// text. The version is read as scanf's "%d.%d" reads it (compared where no number is
// too long for 32 bits), and a renderer is made exactly when the text is no version
// below 3.3 of desktop OpenGL.
#include "tests/support/gl_fake.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// Whether some run of digits is longer than nine: scanf's result is undefined there.
bool has_long_number(const std::string& s) {
    size_t run = 0;
    for (char c : s) {
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        if (run > 9) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = (const char*)data;
    const char* split = (const char*)memchr(bytes, 0, size);
    std::string version(bytes, split ? (size_t)(split - bytes) : size);
    std::string renderer = split ? std::string(split + 1, size - (size_t)(split + 1 - bytes)) : std::string();
    renderer = renderer.substr(0, strlen(renderer.c_str()));

    int32_t major = -1, minor = -1;
    int32_t read = kiv_gl_parse_version(version.c_str(), &major, &minor);
    if (read < 0 || read > 2) abort();
    if (!has_long_number(version)) {
        int want_major = -1, want_minor = -1;
        int want = sscanf(version.c_str(), "%d.%d", &want_major, &want_minor);
        if (want == EOF) want = 0;
        if (read != want || major != want_major || minor != want_minor) abort();
    }

    kivtest::FakeGl fake;
    fake.record = false;
    fake.version = version.c_str();
    fake.renderer = renderer.c_str();
    kivtest::g_fake = &fake;
    kiv_gl_renderer* r = kiv_gl_renderer_create(kivtest::fake_loader);
    bool embedded = version.find("OpenGL ES") != std::string::npos;
    bool too_old = !embedded && read == 2 && (major < 3 || (major == 3 && minor < 3));
    if ((r != nullptr) == too_old) abort();
    kiv_gl_renderer_destroy(r);
    if (!fake.nothing_alive()) abort();
    kivtest::g_fake = nullptr;
    return 0;
}
