// The URL query helpers on any URL, any records and any buffer size. Parsing stays
// inside the URL and writes terminated records; rebuilding either leaves the buffer
// exactly as it was or writes the old base, the new query and the old fragment, and
// parsing that result gives back the records that were written.
#include "widgets/devtools/kiv_devtools.h"

#include "fuzz_input.h"

#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMaxParams = 24;

void check_record(const kiv_url_param& p) {
    if (!memchr(p.name, 0, sizeof p.name) || !memchr(p.value, 0, sizeof p.value)) abort();
    if (p.enabled != 1 || p.secret != 0) abort();
}

// A record's field as rebuilding reads it: up to its NUL, or the whole field.
std::string field(const char* f, size_t size) {
    const void* nul = memchr(f, 0, size);
    return std::string(f, nul ? (size_t)((const char*)nul - f) : size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    int32_t max = (int32_t)(in.u8() % (kMaxParams + 2)) - 1; // -1 .. kMaxParams
    size_t capacity = in.u16() % 1200;
    int32_t url_length;
    const char* url_bytes = in.text(255, &url_length);
    std::string url(url_bytes, (size_t)url_length);
    url = url.c_str(); // a URL is a C string

    kiv_url_param parsed[kMaxParams];
    int32_t n = kiv_url_parse_query(url.c_str(), parsed, max);
    if (n < 0 || n > (max > 0 ? max : 0)) abort();
    for (int32_t i = 0; i < n; i++) check_record(parsed[i]);

    // The encoder alone, at any position of a small exact-size buffer: it never writes
    // past the capacity, and what it wrote on success is the encoded URL.
    size_t small = capacity % 64;
    size_t position = in.u8() % 70;
    std::vector<char> out(small ? small : 1, 'x');
    size_t start = position;
    if (kiv_url_encode_append(url.c_str(), small ? out.data() : nullptr, small, &position)) {
        if (position >= small || out[position] != 0) abort();
        std::string query = "?x=" + std::string(out.data() + start, position - start);
        kiv_url_param decoded;
        if (kiv_url_parse_query(query.c_str(), &decoded, 1) != 1 || url != decoded.value) abort();
    } else if (position < start || (position != start && position >= small)) {
        abort();
    }

    std::vector<kiv_url_param> params;
    while (!in.empty() && params.size() < (size_t)kMaxParams) {
        kiv_url_param p;
        memset(&p, 0, sizeof p);
        uint32_t flags = in.u8();
        int32_t length;
        const char* name = in.text(80, &length);
        memcpy(p.name, name, (size_t)length < sizeof p.name ? (size_t)length : sizeof p.name);
        const char* value = in.text(255, &length);
        memcpy(p.value, value, (size_t)length);
        if (flags & 4) memset(p.value, 'v', sizeof p.value); // a value without its NUL
        p.enabled = (uint8_t)(flags & 1 ? 0 : 1 + (flags >> 4)); // any non-zero byte enables
        p.secret = (uint8_t)(flags >> 1 & 1);
        params.push_back(p);
    }

    // The buffer is exactly `capacity` bytes, so the sanitizer sees any write past it.
    char* buffer = (char*)malloc(capacity ? capacity : 1);
    size_t copied = url.size() + 1 < capacity ? url.size() + 1 : capacity;
    memcpy(buffer, url.c_str(), copied);
    std::string before(buffer, copied);
    int ok = kiv_url_set_query(buffer, capacity, params.data(), (int32_t)params.size());
    if (!ok) {
        if (std::string(buffer, copied) != before) abort();
        free(buffer);
        return 0;
    }
    if (!memchr(buffer, 0, capacity)) abort();
    std::string result(buffer);
    free(buffer);

    size_t base = strcspn(url.c_str(), "?#");
    size_t hash = url.find('#', base);
    std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
    if (result.compare(0, base, url, 0, base) != 0) abort();
    if (result.size() < fragment.size() || result.compare(result.size() - fragment.size(), fragment.size(), fragment) != 0)
        abort();

    std::vector<const kiv_url_param*> written;
    for (const kiv_url_param& p : params)
        if (p.enabled && p.name[0]) written.push_back(&p);
    kiv_url_param back[kMaxParams];
    int32_t m = kiv_url_parse_query(result.c_str(), back, kMaxParams);
    if ((size_t)m != written.size()) abort();
    for (int32_t i = 0; i < m; i++) {
        check_record(back[i]);
        std::string name = field(written[i]->name, sizeof back[i].name).substr(0, sizeof back[i].name - 1);
        std::string value = field(written[i]->value, sizeof back[i].value).substr(0, sizeof back[i].value - 1);
        if (name != back[i].name || value != back[i].value) abort();
    }
    return 0;
}
