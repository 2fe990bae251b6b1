// The checks in front of stb_image: JPEG Huffman tables are looked at wherever the
// reader would build them, however the file is framed, and nowhere else; scans that use
// a table never defined are refused; 16-bit PNM files and pictures too large are refused
// before decoding, while ordinary files of every kind still decode.
#include "text/image_guard.h"
#include "text/stb_calls.h"

#include "support/paths.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the left side by value, so a chain of additions keeps extending one temporary vector.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The length field is big-endian and counts its own two bytes but not the marker: a body of 3
// bytes gives 00 05. The body may be at most 65,533 bytes.
Bytes segment(uint8_t marker, const Bytes& body) {
    const size_t size = body.size() + 2;
    return Bytes{0xFF, marker, (uint8_t)(size >> 8), (uint8_t)size} + body;
}

Bytes start(int fill = 0) { return Bytes((size_t)fill, 0xFF) + Bytes{0xFF, 0xD8}; }
const Bytes kEnd = {0xFF, 0xD9};

// One table of the given class and id: counts for code lengths 1..16, then as many
// symbols (0..) as they add up to.
Bytes table(uint8_t table_class, uint8_t id, const std::vector<uint8_t>& counts) {
    // The class, 0 for DC and 1 for AC, goes in the high four bits and the id in the low four, so
    // AC table 1 begins with 0x11.
    Bytes t{(uint8_t)(table_class << 4 | id)};
    int symbols = 0;
    for (int i = 0; i < 16; i++) {
        const uint8_t c = i < (int)counts.size() ? counts[i] : 0;
        t.push_back(c);
        symbols += c;
    }
    // DC symbols are bit counts and are kept within 0 to 11, so a DC table can only be refused for
    // its number of symbols.
    for (int i = 0; i < symbols; i++) t.push_back((uint8_t)(table_class ? i : i % 12));
    return t;
}
Bytes dht(const Bytes& tables) { return segment(0xC4, tables); }
const Bytes kSmallDc = table(0, 0, {0, 1, 5, 1, 1, 1, 1, 1, 1});
const Bytes kSmallAc = table(1, 0, {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4});
// 2,040 symbols: 255 codes of each length from 9 to 16, all valid code lengths.
const Bytes kOverfullDc = table(0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255});
// A table has room for 256 symbols at most. The id is 1 so that, added to a good file, this table
// leaves AC table 0 as it was and is the only reason for a refusal.
const Bytes kOverfullAc = table(1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255});

// A table segment whose length reaches only the first byte of its second table: the
// reader still builds that table.
Bytes cut_short(const Bytes& first, const Bytes& second) {
    // The length covers its own two bytes, the first table and one byte more. With kSmallDc, 17 +
    // 12 = 29 bytes long, it is 32, and the second table starts at the last byte counted.
    const size_t size = first.size() + 3;
    return Bytes{0xFF, 0xC4, (uint8_t)(size >> 8), (uint8_t)size} + first + second;
}

Bytes dqt() { return segment(0xDB, Bytes{0x00} + Bytes(64, 1)); }
// An 8 x 8 picture of one component.
Bytes frame(uint8_t kind = 0xC0) { return segment(kind, {8, 0, 8, 0, 8, 1, 1, 0x11, 0}); }
// The selectors hold the DC table in the high four bits and the AC table in the low four. The
// first and last coefficient and the bits matter to progressive files: a non-zero high half of the
// bits marks a refinement scan.
Bytes scan(uint8_t selectors, uint8_t first = 0, uint8_t last = 63, uint8_t bits = 0) {
    return segment(0xDA, {1, 1, selectors, first, last, bits});
}
// Entropy-coded data with a stuffed 0xFF and a restart in it.
const Bytes kData = {0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD0, 0x78};

// Has no end marker, so that a case can go on with more data, markers or scans.
Bytes baseline(const Bytes& tables) { return start() + dqt() + dht(tables) + frame() + scan(0x00) + kData; }

Bytes read_file(const std::string& path) {
    Bytes bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    // An int, because EOF could not be told from a 0xFF byte in a uint8_t. A file that can't be
    // opened gives an empty vector, which callers have to check for.
    for (int c; (c = fgetc(f)) != EOF;) bytes.push_back((uint8_t)c);
    fclose(f);
    return bytes;
}

} // namespace

TEST(JpegGuard, TablesWhereverTheReaderBuildsThem) {
    const Bytes good = kSmallDc + kSmallAc;
    struct Case {
        const char* what;
        Bytes bytes;
        // Sound means that no bad table would be built, not that the file decodes: a PNG, or bytes
        // without a start of image, count as sound because the JPEG reader stops before reaching
        // the table.
        bool sound;
    } cases[] = {
        {"a baseline file", baseline(good) + kEnd, true},
        {"an overfull table", baseline(kOverfullDc + kSmallAc) + kEnd, false},
        {"fill bytes before the start", start(1) + dht(kOverfullDc), false},
        {"many fill bytes before the start", start(300) + dht(kOverfullDc), false},
        {"fill bytes before a marker", start() + Bytes{0xFF, 0xFF, 0xFF} + dht(kOverfullDc), false},
        {"bytes between segments before the frame",
         start() + dqt() + Bytes{0x00, 0x12, 0x34} + dht(kOverfullDc), false},
        {"bytes between segments after the frame: the reading ends",
         start() + dqt() + dht(good) + frame() + Bytes{0x00} + dht(kOverfullDc), true},
        {"a table begun inside the segment's length, ending past it", start() + cut_short(kSmallDc, kOverfullAc),
         false},
        {"a table after the segment's length", start() + segment(0xC4, kSmallDc) + kOverfullAc, true},
        {"an overfull table between scans",
         baseline(good) + dht(kOverfullAc) + scan(0x00) + kData + kEnd, false},
        {"an overfull table after a restart in the data",
         baseline(good) + Bytes{0xFF, 0xD3, 0x11} + dht(kOverfullAc) + kEnd, false},
        {"table bytes inside an application segment",
         start() + segment(0xE1, Bytes{0x12} + dht(kOverfullDc)) + dqt() + dht(good) + frame() + scan(0x00) + kData +
             kEnd,
         true},
        {"table bytes inside a comment", start() + segment(0xFE, dht(kOverfullDc)) + kEnd, true},
        {"table bytes after a stuffed 0xFF in the data",
         baseline(good) + Bytes{0xFF, 0x00, 0xC4, 0x08, 0x0B} + Bytes(16, 0xFF) + kEnd, true},
        {"an overfull table after the end of the image", baseline(good) + kEnd + dht(kOverfullDc), true},
        {"an overfull table after a marker the reader refuses",
         start() + segment(0xC8, {1, 2, 3}) + dht(kOverfullDc), true},
        {"no start of image", Bytes{0xFF, 0x00, 0xFF, 0xD8} + dht(kOverfullDc), true},
        {"a PNG", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A} + dht(kOverfullDc), true},
        {"the file cut inside a table", start() + Bytes{0xFF, 0xC4, 0x00, 0x40, 0x00, 0xFF, 0xFF}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kiv_jpeg_sound(c.bytes.data(), (int64_t)c.bytes.size()), c.sound) << c.what;
    }
}

TEST(JpegGuard, ScansUseOnlyDefinedTables) {
    const Bytes dc = kSmallDc, ac = kSmallAc;
    // The same codes as kSmallDc under id 1, for a file that has two DC tables and still no AC
    // table.
    const Bytes dc1 = table(0, 1, {0, 1, 5, 1, 1, 1, 1, 1, 1});
    auto progressive = [&](const Bytes& tables, const Bytes& scans) {
        return start() + dqt() + dht(tables) + frame(0xC2) + scans + kEnd;
    };
    // A baseline scan needs both tables it names. A progressive scan needs fewer: a first DC scan
    // only its DC table, a DC refinement none, an AC scan only its AC table. So selectors of 0x03
    // pass for a DC scan though AC table 3 does not exist, and 0x30 passes for an AC scan though
    // DC table 3 does not.
    struct Case {
        const char* what;
        Bytes bytes;
        bool sound;
    } cases[] = {
        {"baseline with both tables", baseline(dc + ac) + kEnd, true},
        {"baseline without its AC table", baseline(dc) + kEnd, false},
        {"baseline without its DC table", baseline(ac) + kEnd, false},
        {"baseline naming table 1 of two defined 0s", start() + dqt() + dht(dc + ac) + frame() + scan(0x11) + kData,
         false},
        {"a table defined after the frame, before its scan",
         start() + dqt() + frame() + dht(dc + ac) + scan(0x00) + kData + kEnd, true},
        {"a table defined only after the scan", start() + dqt() + frame() + scan(0x00) + kData + dht(dc + ac), false},
        {"progressive DC scan naming an undefined AC table", progressive(dc, scan(0x03, 0, 0, 0x01) + kData), true},
        {"progressive DC refinement without tables", progressive(ac, scan(0x13, 0, 0, 0x10) + kData), true},
        {"progressive first DC scan without its table", progressive(ac, scan(0x10, 0, 0, 0x01) + kData), false},
        {"progressive AC scan with its table", progressive(dc + ac, scan(0x30, 1, 5, 0x00) + kData), true},
        {"progressive AC scan without its table", progressive(dc + dc1, scan(0x00, 1, 5, 0x00) + kData), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kiv_jpeg_sound(c.bytes.data(), (int64_t)c.bytes.size()), c.sound) << c.what;
    }
}

TEST(ImageGuard, PnmNumbersFitTheReadersInt) {
    // The rule counts digits, not values: nine always fit a 32-bit int, while ten may pass
    // 2,147,483,647. So 1234567890 is refused even though it would fit.
    const struct {
        const char* header;
        bool sound;
    } cases[] = {
        {"P5\n4 4\n255\n", true},
        {"P6 123456789 1 255 ", true},
        {"P6 1234567890 1 255 ", false},
        {"P5\n1 2147483648\n255\n", false},
        {"P5\n1 1\n99999999999\n", false},
        {"P5 0000000001 1 255 ", false},             // ten digits, whatever their value
        {"P5 #12345678901234\n1 1 255 ", true},      // digits in a comment are not a number
        {"P5 # a\r# b\n\t1\v\f2 255 ", true},
        {"P7 12345678901234 1 255 ", true},          // not a PNM to the reader
        {"P5", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kiv_pnm_sound((const uint8_t*)c.header, (int64_t)strlen(c.header)), c.sound) << c.header;
    }
}

TEST(ImageGuard, PixelsPerByteByTheFormatTheReaderTakes) {
    // The figure is how many pixels a byte of the file may stand for, so it depends on which
    // reader would take the file. A GIF signature other than 87a or 89a gets the same low figure
    // as BMP and TGA. Softimage needs both its first four bytes and PICT at offset 4 + 84 = 88.
    const struct {
        const char* what;
        Bytes bytes;
        int64_t pixels;
    } cases[] = {
        {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0}, 1 << 14},
        {"GIF 87", {'G', 'I', 'F', '8', '7', 'a'}, 1 << 12},
        {"GIF 89", {'G', 'I', 'F', '8', '9', 'a'}, 1 << 12},
        {"GIF of another version", {'G', 'I', 'F', '8', '8', 'a'}, 1 << 8},
        {"JPEG", {0xFF, 0xD8}, 1 << 10},
        {"JPEG behind fill bytes", {0xFF, 0xFF, 0xFF, 0xD8}, 1 << 10},
        {"Softimage", Bytes{0x53, 0x80, 0xF6, 0x34} + Bytes(84, 0) + Bytes{'P', 'I', 'C', 'T'}, 1 << 16},
        {"BMP", {'B', 'M', 0, 0}, 1 << 8},
        {"TGA", {0, 0, 10, 0}, 1 << 8},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kiv_image_pixels_per_byte(c.bytes.data(), (int64_t)c.bytes.size()), c.pixels) << c.what;
    }
}

TEST(ImageGuard, PngDataChunksOfNoBytesOnlyAfterSomeData) {
    // A chunk is the body's length in big-endian, the type, the body and a checksum. The checksum
    // is left as zeros, so the sound cases also show that it isn't compared.
    auto chunk = [](const char* type, const Bytes& body) {
        const uint32_t n = (uint32_t)body.size();
        return Bytes{(uint8_t)(n >> 24), (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n} +
               Bytes(type, type + 4) + body + Bytes{0, 0, 0, 0};
    };
    const Bytes png = Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A} + chunk("IHDR", Bytes(13, 1));
    const Bytes data = chunk("IDAT", {0x78, 0x9C, 0x63}), empty = chunk("IDAT", {}), end = chunk("IEND", {});
    // Only the order before IEND counts, as the reading ends there. A length beyond the file is
    // refused for IDAT but not for another chunk type. Cutting 5 bytes from the last chunk takes
    // its checksum and one byte of data, leaving 2 of the 3 bytes declared.
    const struct {
        const char* what;
        Bytes bytes;
        bool sound;
    } cases[] = {
        {"data", png + data + end, true},
        {"an empty chunk after data", png + data + empty + data + end, true},
        {"an empty chunk first", png + empty + data + end, false},
        {"an empty chunk after other chunks", png + chunk("tEXt", {'a', 0, 'b'}) + empty + end, false},
        {"an empty chunk after the end", png + data + end + empty, true},
        {"an empty chunk after the end, before data", png + end + empty + data, true},
        {"a chunk claiming more than the file holds", png + Bytes{0x49, 0x44, 0x54, 0x78, 'I', 'D', 'A', 'T', 1}, false},
        {"the last chunk cut short", png + data + Bytes(data.begin(), data.end() - 5), false},
        {"another chunk claiming more", png + data + Bytes{0x49, 0x44, 0x54, 0x78, 't', 'E', 'X', 't'}, true},
        {"not a PNG", Bytes{'G', 'I', 'F'} + empty, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kiv_png_sound(c.bytes.data(), (int64_t)c.bytes.size()), c.sound) << c.what;
    }
}

TEST(ImageGuard, RadianceScanlinesEndBeforeTheFileDoes) {
    // The width of 8 matters: it is the smallest that may use run-length scanlines, and a width of
    // 7 is read as flat pixels.
    const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 8\n";
    // One run-length scanline of 8 pixels: each channel a run of 8, or a dump of 0 then
    // 8 pixels one by one.
    const Bytes runs = {2, 2, 0, 8, 136, 10, 136, 20, 136, 30, 136, 129};
    // A count up to 128 is followed by that many separate values. A count of 0 adds no pixel, but
    // still uses up a byte.
    const Bytes dumps = Bytes{2, 2, 0, 8} + Bytes{0, 8} + Bytes(8, 1) + Bytes{0, 8} + Bytes(8, 2) + Bytes{136, 3, 136, 129};
    auto file = [&](const std::string& head, const Bytes& rows) { return Bytes(head.begin(), head.end()) + rows; };
    // The cuts fall at chosen places: 7 bytes end after a count whose value is lacking, and 9
    // bytes end after 3 of the 8 values in a dump. A count of 137 asks for 9 pixels where only 8
    // fit, and the reader gives up there by itself.
    const struct {
        const char* what;
        Bytes bytes;
        bool sound;
    } cases[] = {
        {"two scanlines of runs", file(header, runs + runs), true},
        {"counts of 0 between pixels", file(header, runs + dumps), true},
        {"cut after the first scanline: flat pixels from there", file(header, runs), true},
        {"cut inside a channel", file(header, runs + Bytes(runs.begin(), runs.begin() + 7)), false},
        {"cut inside a dump", file(header, runs + Bytes(dumps.begin(), dumps.begin() + 9)), false},
        {"cut inside a scanline's start", file(header, runs + Bytes{2, 2, 0, 8}), false},
        {"a count past the scanline: the reader stops", file(header, Bytes{2, 2, 0, 8, 137, 1}), true},
        {"a width read flat", file("#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 7\n", {}), true},
        {"another format line", file("#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 2 +X 8\n", runs), true},
        {"another name", file("#?RADIANC\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 8\n", runs), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kiv_hdr_sound(c.bytes.data(), (int64_t)c.bytes.size()), c.sound) << c.what;
    }
    // Decodes for real what the check has accepted, zero counts included, to show that both read
    // the scanlines alike.
    const Bytes whole = file(header, runs + dumps);
    int w = 0, h = 0;
    uint8_t* pixels = kiv_stb_image_decode(whole.data(), (int32_t)whole.size(), &w, &h, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 2);
    kiv_stb_image_free(pixels);
}

// What reaches the decoder: the committed images of every kind decode; files with a
// known fault of the decoder, or a size beyond the limit, are refused before it.
TEST(ImageGuard, RefusesKnownFaultsAndDecodesTheRest) {
    const std::string seeds = kivtest::source_path("fuzz/corpus/image/");
    for (const char* name :
         {"grey.png", "rgba.png", "rgb.bmp", "rgb.jpg", "rgba.tga", "tiny.gif", "rgb.ppm", "grey.pgm", "rgb.psd", "flat.hdr"}) {
        const Bytes b = read_file(seeds + name);
        ASSERT_FALSE(b.empty()) << name;
        int w = 0, h = 0, c = 0;
        EXPECT_EQ(kiv_stb_image_info(b.data(), (int32_t)b.size(), &w, &h, &c), 1) << name;
        uint8_t* pixels = kiv_stb_image_decode(b.data(), (int32_t)b.size(), &w, &h, 4);
        EXPECT_NE(pixels, nullptr) << name;
        kiv_stb_image_free(pixels);
    }
    // The padding stands for pixel data and is long enough for the size declared: 4 x 4 samples of
    // two bytes make 32, and 2 x 2 pixels of three such samples make 24. The 16-bit files are
    // therefore refused for their depth, not for being short.
    auto text = [](const std::string& s, size_t pad) { return Bytes(s.begin(), s.end()) + Bytes(pad, 7); };
    // A PNG header declaring w x h pixels.
    auto png = [](uint32_t w, uint32_t h) {
        Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        for (uint32_t v : {w, h}) b = b + Bytes{(uint8_t)(v >> 24), (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
        // Bit depth 8 and colour type 6, which is RGBA, then three zero fields and a zero
        // checksum.
        return b + Bytes{8, 6, 0, 0, 0, 0, 0, 0, 0};
    };
    // An uncompressed grey TGA of w x h pixels with `bytes` bytes of them.
    auto tga = [](uint32_t w, uint32_t h, size_t bytes) {
        // The header is 18 bytes, with the sizes in little-endian, unlike the PNG above.
        return Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, (uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8), 8,
                     0} +
               Bytes(bytes, 0x55);
    };
    // A TGA may claim 256 pixels per byte. One of 256 x 256 has 65,536 pixels: with 15 bytes of
    // them the file is 33 bytes, good for 8,448, while with eight rows it is 2,066 bytes, good for
    // 528,896. The two PNG sizes pass 67,108,864 pixels, which is 8,192 x 8,192, by a single
    // column or row.
    struct Case {
        const char* what;
        Bytes bytes;
        bool decodes;
    } cases[] = {
        {"an 8-bit PNM", text("P5\n4 4\n255\n", 16), true},
        {"a 16-bit PNM", text("P5\n4 4\n65535\n", 32), false},
        {"a 16-bit colour PNM", text("P6\n2 2\n1000\n", 24), false},
        {"a JPEG with an overfull table", start(1) + dht(kOverfullDc), false},
        {"a PNM width of ten digits", text("P5\n1000000000 1\n255\n", 16), false},
        {"a TGA header declaring 6,000 x 6,000", tga(6000, 6000, 0), false},
        {"a TGA of 256 x 256 cut to its first rows", tga(256, 256, 256 * 8), true},
        {"a TGA of 256 x 256 cut to 15 bytes of pixels", tga(256, 256, 15), false},
        {"8,193 x 8,192 pixels", png(8193, 8192), false},
        {"16,384 x 4,097 pixels", png(16384, 4097), false},
        {"nothing", Bytes{}, false},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0, channels = 0;
        // The size query has to refuse exactly what the decoder refuses, so a caller never gets
        // dimensions for a picture that it can't decode.
        EXPECT_EQ(kiv_stb_image_info(c.bytes.data(), (int32_t)c.bytes.size(), &w, &h, &channels), c.decodes ? 1 : 0)
            << c.what;
        uint8_t* pixels = kiv_stb_image_decode(c.bytes.data(), (int32_t)c.bytes.size(), &w, &h, 4);
        EXPECT_EQ(pixels != nullptr, c.decodes) << c.what;
        // Refused cases arrive here with a null pointer, so the free function has to accept one.
        kiv_stb_image_free(pixels);
    }
}
