// Raw DEFLATE against zlib. Input: two bytes of destination capacity, then the stream.
// Where zlib decodes the whole stream into that capacity, the toolkit's decoder must
// give the same bytes; where the toolkit's decoder succeeds, what zlib wrote before it
// stopped must begin its output (zlib refuses incomplete code sets that the decoder
// takes, so zlib may stop early, never differ).
#include "text/internal.h"

#include <stdlib.h>
#include <zlib.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t capacity = (size_t)(data[0] | data[1] << 8);
    const uint8_t* stream = data + 2;
    size_t length = size - 2;

    uint8_t* ours = capacity ? (uint8_t*)malloc(capacity) : nullptr;
    uint64_t got = kiv_inflate(length ? stream : nullptr, length, ours, capacity);
    if (got > capacity) abort();

    std::vector<uint8_t> theirs(capacity + 1);
    z_stream z = {};
    if (inflateInit2(&z, -15) != Z_OK) abort();
    z.next_in = const_cast<uint8_t*>(stream);
    z.avail_in = (uInt)length;
    z.next_out = theirs.data();
    z.avail_out = (uInt)capacity;
    int status = inflate(&z, Z_FINISH);
    size_t zlib_out = z.total_out;
    inflateEnd(&z);

    if (status == Z_STREAM_END) {
        if (got != zlib_out || (got && memcmp(ours, theirs.data(), got) != 0)) abort();
    } else if (got > 0) {
        if (zlib_out > got || (zlib_out && memcmp(ours, theirs.data(), zlib_out) != 0)) abort();
    }
    free(ours);
    return 0;
}
