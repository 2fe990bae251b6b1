// The checks in front of stb_image 2.27.
//
// JPEG. Its reader fills a 257-entry array from a Huffman table's sixteen counts without
// checking their sum, so counts adding up to more than 256 write past its tables; and a
// scan whose table was never defined decodes with whatever the reader's freshly
// allocated record held, reading as far as that garbage points. Neither can be seen
// from outside the reader, so the walk below reads the bytes exactly as the reader does
// and looks at every table where the reader would build it:
// - a marker is 0xFF, any number of 0xFF fill bytes, then the code, wherever it stands,
//   the start-of-image marker included (FF FF D8 is a JPEG to the reader);
// - before the frame header, bytes that are not a marker are skipped; after it, they end
//   the reading;
// - segments are read for their declared length, the tables of one segment one after
//   another even past that length (the reader builds each before it compares lengths);
// - after a scan header comes entropy-coded data, which the reader leaves at the first
//   marker that is not a restart (0xFF 0x00 stands for a data byte 0xFF).
// Wherever the reader gives up, the walk stops: nothing after that is read. Past the
// end, the reader reads zeros; so does the walk.
//
// PNM. The reader multiplies its numbers by ten in an int, digit after digit, with no
// check: a 10-digit number overflows it.
//
// PNG. The reader grows its buffer for the compressed data only for a chunk that holds
// bytes, and copies every chunk's bytes into it: a chunk of 0 bytes before any other is
// copied to a null pointer, which the compiler may take as proof the pointer is not
// null and drop the reader's later check for a picture without data. And it grows the
// buffer to a chunk's declared length before it reads the chunk: a 90-byte file whose
// chunk claims 1.2 GB had it allocate 2 GiB. Chunks are walked by their lengths, as the
// reader walks them.
//
// Radiance. The run-length scanlines take a pixel count and then its pixels; a count of
// 0 is allowed and takes none, and past the end of the file the reader reads zeros: a
// file cut short inside such a scanline keeps the reader at it forever. The walk reads
// the header and the scanlines as the reader does and refuses a file whose scanline
// data runs out.
//
// Size. Past the end of a file the readers go on with zeros: a 20-byte TGA header that
// declares 6,000 x 6,000 pixels kept the decoder busy for 19 s under the sanitizers, to
// make a picture of zeros. No genuine file packs more pixels into a byte than its format
// allows, so a file declaring more is refused (text/stb.cpp).
#include "image_guard.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr uint32_t kNoMarker = 0xFF;  // what the reader's marker reading gives for "none"
constexpr int64_t kTableSymbols = 256; // symbols one Huffman table holds

enum class Step { next, stop, unsound };

struct JpegWalk {
    const uint8_t* data;
    int64_t length;
    int64_t at = 0;
    uint32_t pending = kNoMarker;  // a marker the entropy-coded data ended on
    bool defined[2][4] = {};       // Huffman tables: [DC 0, AC 1][table id]
    bool progressive = false;
    uint32_t components = 0;

    bool at_end() const { return at >= length; }
    uint32_t u8() { return at < length ? data[at++] : 0u; }
    uint32_t u16() {
        const uint32_t high = u8();
        return high << 8 | u8();
    }
    void skip(int64_t n) { at += n; }

    // The next marker code: the one the entropy-coded data ended on, else 0xFF, any
    // fill bytes and the code; kNoMarker when the next byte is not 0xFF.
    uint32_t marker() {
        if (pending != kNoMarker) {
            const uint32_t m = pending;
            pending = kNoMarker;
            return m;
        }
        uint32_t b = u8();
        if (b != 0xFF) return kNoMarker;
        while (b == 0xFF) b = u8();
        return b;
    }

    // A segment the reader reads the same way before and after the frame header.
    Step segment(uint32_t m) {
        if (m == 0xDD) { // restart interval
            if (u16() != 4) return Step::stop;
            u16();
            return Step::next;
        }
        if (m == 0xDB) { // quantisation tables
            int64_t left = (int64_t)u16() - 2;
            while (left > 0) {
                const uint32_t q = u8();
                if ((q >> 4) > 1 || (q & 15) > 3) return Step::stop;
                const bool wide = (q >> 4) != 0;
                skip(wide ? 128 : 64);
                left -= wide ? 129 : 65;
            }
            return left == 0 ? Step::next : Step::stop;
        }
        if (m == 0xC4) { // Huffman tables
            int64_t left = (int64_t)u16() - 2;
            while (left > 0) {
                const uint32_t q = u8();
                const uint32_t table_class = q >> 4, id = q & 15;
                if (table_class > 1 || id > 3) return Step::stop;
                int64_t symbols = 0;
                for (int i = 0; i < 16; i++) symbols += u8();
                if (symbols > kTableSymbols) return Step::unsound;
                defined[table_class][id] = true;
                skip(symbols);
                left -= 17 + symbols;
            }
            return left == 0 ? Step::next : Step::stop;
        }
        if ((m >= 0xE0 && m <= 0xEF) || m == 0xFE) { // application data, comments
            const int64_t size = u16();
            if (size < 2) return Step::stop;
            skip(size - 2);
            return Step::next;
        }
        return Step::stop; // any other marker ends the reading
    }

    // A frame header: what the scans after it are checked against.
    Step frame(uint32_t m) {
        progressive = m == 0xC2;
        const uint32_t size = u16(), precision = u8(), height = u16(), width = u16();
        components = u8();
        if (size < 11 || precision != 8 || height == 0 || width == 0) return Step::stop;
        if ((components != 1 && components != 3 && components != 4) || size != 8 + 3 * components) return Step::stop;
        skip(3 * (int64_t)components);
        return Step::next;
    }

    // A scan header and its entropy-coded data. A baseline scan decodes every block
    // with both tables of its component; a progressive one uses the DC table in its
    // first DC scan and the AC table in every AC scan, and no other.
    Step scan() {
        const uint32_t size = u16(), count = u8();
        if (count < 1 || count > 4 || count > components || size != 6 + 2 * count) return Step::stop;
        uint32_t selectors[4];
        for (uint32_t i = 0; i < count; i++) {
            u8(); // component id
            selectors[i] = u8();
            if ((selectors[i] >> 4) > 3 || (selectors[i] & 15) > 3) return Step::stop;
        }
        const uint32_t first = u8(), last = u8(), bits = u8();
        const uint32_t high = bits >> 4, low = bits & 15;
        if (progressive ? first > 63 || last > 63 || first > last || high > 13 || low > 13
                        : first != 0 || high != 0 || low != 0)
            return Step::stop;
        const bool uses_dc = !progressive || (first == 0 && high == 0);
        const bool uses_ac = !progressive || first > 0;
        for (uint32_t i = 0; i < count; i++) {
            if ((uses_dc && !defined[0][selectors[i] >> 4]) || (uses_ac && !defined[1][selectors[i] & 15]))
                return Step::unsound;
        }
        while (!at_end()) {
            if (u8() != 0xFF) continue;
            uint32_t code = u8();
            while (code == 0xFF) code = u8();
            if (code == 0 || (code >= 0xD0 && code <= 0xD7)) continue; // a data byte 0xFF, a restart
            pending = code;
            return Step::next;
        }
        return Step::stop;
    }

    bool sound() {
        if (marker() != 0xD8) return true; // not a JPEG to the reader
        uint32_t m = marker();
        while (m != 0xC0 && m != 0xC1 && m != 0xC2) {
            const Step s = segment(m);
            if (s != Step::next) return s == Step::stop;
            m = marker();
            while (m == kNoMarker) {
                if (at_end()) return true;
                m = marker();
            }
        }
        Step s = frame(m);
        for (m = marker(); s == Step::next && m != 0xD9; m = marker()) {
            if (m == 0xDA) {
                s = scan();
            } else if (m == 0xDC) { // number of lines
                s = u16() == 4 ? Step::next : Step::stop;
                u16();
            } else {
                s = segment(m);
            }
        }
        return s != Step::unsound;
    }
};

} // namespace

bool kiv_jpeg_sound(const uint8_t* data, int64_t length) {
    if (!data || length <= 0) return true;
    JpegWalk walk{data, length};
    return walk.sound();
}

bool kiv_pnm_sound(const uint8_t* data, int64_t length) {
    if (!data || length < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '6')) return true;
    // As the reader: whitespace and '#' comments before each of the three numbers.
    int64_t at = 2;
    for (int number = 0; number < 3; number++) {
        for (;;) {
            while (at < length && (data[at] == ' ' || (data[at] >= '\t' && data[at] <= '\r'))) at++;
            if (at >= length || data[at] != '#') break;
            while (at < length && data[at] != '\n' && data[at] != '\r') at++;
        }
        int64_t digits = 0;
        while (at < length && data[at] >= '0' && data[at] <= '9') at++, digits++;
        if (digits > 9) return false;
    }
    return true;
}

bool kiv_png_sound(const uint8_t* data, int64_t length) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data || length < 8 || memcmp(data, signature, 8) != 0) return true;
    auto u32 = [&](int64_t at) {
        uint32_t v = 0;
        for (int64_t i = at; i < at + 4; i++) v = v << 8 | (i < length ? data[i] : 0u);
        return v;
    };
    bool holds_data = false;
    for (int64_t at = 8; at + 8 <= length;) {
        const uint32_t size = u32(at), type = u32(at + 4);
        if (type == 0x49454E44) return true; // IEND
        if (type == 0x49444154) {            // IDAT
            if (size == 0 && !holds_data) return false;
            if (size > length - at - 8) return false; // the buffer would be grown for it first
            holds_data = holds_data || size > 0;
        }
        at += 12 + (int64_t)size; // length, type, data, check value
    }
    return true;
}

namespace {

// The Radiance reader's byte source: past the end it reads 0 and stays at the end.
struct HdrBytes {
    const uint8_t* data;
    int64_t length;
    int64_t at = 0;

    bool at_end() const { return at >= length; }
    uint32_t u8() { return at < length ? data[at++] : 0u; }
    // A header line as the reader takes it: up to a line feed, at most 1,023 bytes kept
    // (the rest of a longer line is skipped); the file's last byte is not kept, since
    // the reader asks for the end before it keeps a byte.
    void line(char* out, size_t size) {
        size_t n = 0;
        uint32_t c = u8();
        while (!at_end() && c != '\n') {
            out[n++] = (char)c;
            if (n == size - 1) {
                while (!at_end() && u8() != '\n') {
                }
                break;
            }
            c = u8();
        }
        out[n] = 0;
    }
};

constexpr size_t kHdrLine = 1024; // the reader's line buffer

} // namespace

bool kiv_hdr_sound(const uint8_t* data, int64_t length) {
    static const char radiance[] = "#?RADIANCE\n", rgbe[] = "#?RGBE\n";
    if (!data) return true;
    const bool named = (length >= 11 && memcmp(data, radiance, 11) == 0) || (length >= 7 && memcmp(data, rgbe, 7) == 0);
    if (!named) return true;
    HdrBytes in{data, length};
    char line[kHdrLine];
    in.line(line, sizeof line);
    bool format = false;
    for (;;) {
        in.line(line, sizeof line);
        if (!line[0]) break;
        format = format || strcmp(line, "FORMAT=32-bit_rle_rgbe") == 0;
    }
    in.line(line, sizeof line);
    if (!format || strncmp(line, "-Y ", 3) != 0) return true;
    char* p = line + 3;
    const long height = strtol(p, &p, 10);
    while (*p == ' ') p++;
    if (strncmp(p, "+X ", 3) != 0) return true;
    const long width = strtol(p + 3, nullptr, 10);
    // Only widths of 8 to 32,767 are read in run-length scanlines; the reader refuses
    // sizes past 2^24 on either side.
    if (width < 8 || width >= 32768 || height <= 0 || height > (1L << 24)) return true;
    for (long row = 0; row < height; row++) {
        const uint32_t c1 = in.u8(), c2 = in.u8(), high = in.u8();
        if (c1 != 2 || c2 != 2 || (high & 0x80)) return true; // flat pixels from here on
        if ((long)(high << 8 | in.u8()) != width) return true;
        for (int channel = 0; channel < 4; channel++) {
            for (long left = width; left > 0;) {
                if (in.at_end()) return false; // every count from here on would be 0
                uint32_t count = in.u8();
                if (count > 128) {
                    in.u8();
                    count -= 128;
                } else {
                    in.at += count;
                }
                if ((long)count > left) return true;
                left -= count;
            }
        }
    }
    return true;
}

int64_t kiv_image_pixels_per_byte(const uint8_t* data, int64_t length) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static const uint8_t pic[4] = {0x53, 0x80, 0xF6, 0x34};
    if (!data || length <= 0) return 0;
    // A PNG of one colour at 1 bit a pixel deflates 1,032 to 1: 8,256 pixels a byte.
    if (length >= 8 && memcmp(data, png, 8) == 0) return int64_t(1) << 14;
    // An LZW code stands for at most 4,096 pixels and takes more than a byte.
    if (length >= 6 && memcmp(data, "GIF8", 4) == 0 && (data[4] == '7' || data[4] == '9') && data[5] == 'a')
        return int64_t(1) << 12;
    // A Softimage picture repeats a pixel up to 65,535 times for a few bytes; its reader
    // stops at the end of the file.
    if (length >= 92 && memcmp(data, pic, 4) == 0 && memcmp(data + 88, "PICT", 4) == 0) return int64_t(1) << 16;
    // A JPEG spends at least one Huffman bit on every 8 x 8 block: 512 pixels a byte.
    int64_t fill = 0;
    while (fill < length && data[fill] == 0xFF) fill++;
    if (fill > 0 && fill < length && data[fill] == 0xD8) return int64_t(1) << 10;
    // The rest (BMP, PSD, PNM, TGA, Radiance) repeat at most 128 pixels for two bytes.
    return int64_t(1) << 8;
}
