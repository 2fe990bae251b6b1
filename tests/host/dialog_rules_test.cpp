// The file dialogs' rules that need no Windows: the pattern of an extension list, the
// filter pairs with their room, and the save path's split into folder and name.
#include "host/app_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// n copies of "*.<ext>" joined by ";".
std::string patterns(const std::string& ext, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += (i ? ";*." : "*.") + ext;
    return s;
}

// n copies of ext joined by ";".
std::string list(const std::string& ext, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += (i ? ";" : "") + ext;
    return s;
}

TEST(DialogPattern, ExtensionLists) {
    const std::string long_ext(500, 'x');
    struct Case {
        std::string extensions;
        std::string want;
    };
    const Case cases[] = {
        {"png;jpg;gif", "*.png;*.jpg;*.gif"},
        {"png", "*.png"},
        {"", ""},
        {"png;;jpg;", "*.png;*.jpg"}, // empty pieces are no extensions
        {";", ""},
        // One extension longer than the whole text is left out, not cut.
        {long_ext, ""},
        {"png;" + long_ext + ";jpg", "*.png;*.jpg"},
        // The longest that fits: 399 bytes and the terminator.
        {std::string(397, 'a'), "*." + std::string(397, 'a')},
        {std::string(398, 'a'), ""},
        // 65 extensions make 389 bytes, the 66th 395: past 392 the list stops.
        {list("abc", 70), patterns("abc", 66)},
        // At 389 bytes a 10-byte extension would pass 399; a shorter one still fits.
        {list("abc", 65) + ";abcdefghij;x;y", patterns("abc", 65) + ";*.x"},
    };
    for (const Case& c : cases) {
        char out[KIV_DIALOG_PATTERN_BYTES + 1];
        out[KIV_DIALOG_PATTERN_BYTES] = 'Z';
        EXPECT_EQ(kiv_dialog_pattern(c.extensions.c_str(), out), (int32_t)c.want.size()) << c.extensions;
        EXPECT_EQ(std::string(out), c.want) << c.extensions;
        EXPECT_EQ(out[KIV_DIALOG_PATTERN_BYTES], 'Z');
    }
    char out[KIV_DIALOG_PATTERN_BYTES] = "old";
    EXPECT_EQ(kiv_dialog_pattern(nullptr, out), 0);
    EXPECT_STREQ(out, "");
}

// The units of a filter, its terminators included.
std::u16string filter_text(const char* name, const char* extensions) {
    std::vector<uint16_t> out(KIV_DIALOG_FILTER_UNITS + 1, 0x5A5A);
    int32_t n = kiv_dialog_filter(name, extensions, out.data());
    EXPECT_EQ(out[KIV_DIALOG_FILTER_UNITS], 0x5A5A); // nothing past the 511 units
    if (n == 0) {
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], 0);
    }
    return std::u16string((const char16_t*)out.data(), (size_t)n);
}

TEST(DialogFilter, PairsAndTheirRoom) {
    using namespace std::string_literals;
    const std::u16string all_files = u"All files\0*.*\0"s;
    EXPECT_EQ(filter_text(nullptr, "png;jpg;gif"), u"Files\0*.png;*.jpg;*.gif\0"s + all_files + u"\0"s);
    EXPECT_EQ(filter_text("Bilder \xC3\xBC", "png"), u"Bilder \u00fc\0*.png\0"s + all_files + u"\0"s);
    // An empty name would end the list at once.
    EXPECT_EQ(filter_text("", "png"), u"Files\0*.png\0"s + all_files + u"\0"s);
    for (const char* none : {(const char*)nullptr, "", ";"}) EXPECT_EQ(filter_text("Images", none), all_files + u"\0"s);
    // Nothing left of the extensions: no pair of its own.
    EXPECT_EQ(filter_text("Images", std::string(500, 'x').c_str()), all_files + u"\0"s);

    // "*.png" and its terminator take 6 units, the "All files" pair 14, the end 1: a
    // 489-unit name fills all 511 units.
    const std::string fills(489, 'n');
    EXPECT_EQ(filter_text(fills.c_str(), "png"),
              std::u16string(489, u'n') + u"\0*.png\0"s + all_files + u"\0"s);
    // A longer name still fits its own pair but leaves no room for "All files".
    EXPECT_EQ(filter_text(std::string(495, 'n').c_str(), "png"), u"");
    // A name past the 510 units of the first pair.
    EXPECT_EQ(filter_text(std::string(600, 'n').c_str(), "png"), u"");
}

TEST(DialogSavePath, FolderAndName) {
    struct Case {
        std::u16string full, folder, name;
    };
    const Case cases[] = {
        {u"C:\\docs\\report.txt", u"C:\\docs\\", u"report.txt"},
        {u"C:\\docs\\", u"C:\\docs\\", u""},
        {u"C:\\report.txt", u"C:\\", u"report.txt"},
        {u"C:/docs/a.txt", u"C:/docs/", u"a.txt"},
        {u"\\\\server\\share\\f", u"\\\\server\\share\\", u"f"},
        {u"report.txt", u"", u"report.txt"},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> folder(KIV_DIALOG_PATH_UNITS, 0), name(KIV_DIALOG_PATH_UNITS, 0x5A5A);
        std::copy(c.full.begin(), c.full.end(), folder.begin());
        kiv_dialog_split_path(folder.data(), name.data());
        EXPECT_EQ(std::u16string((const char16_t*)folder.data()), c.folder);
        EXPECT_EQ(std::u16string((const char16_t*)name.data()), c.name);
    }
}

} // namespace
