// The data side of the file browser: listing a real folder tree made for the test,
// the order of entries, wildcards and filters, places, history and path arithmetic.
#include "support/harness.h"
#include "widgets/shell/internal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// ---- Listing a folder ----------------------------------------------------------------

// A folder tree under the temporary directory: files, a dot-file, a dot-folder, an
// empty folder, a file with a set time, and a folder nobody may read.
class FileTree : public testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char pattern[] = "/tmp/kiv-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        write("notes.txt", std::string(1536, 'x'));
        write("b.png", "");
        write(".profile", "hidden");
        ASSERT_EQ(mkdir(path(".git").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(path("empty").c_str(), 0755), 0);
        // Mode 0000 takes away every right, so that listing it can be tested as a failure.
        ASSERT_EQ(mkdir(path("locked").c_str(), 0000), 0);
        // The access time, then the modification time. They are set after the contents are
        // written, since writing would move the modification time again.
        const timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
        ASSERT_EQ(utimes(path("notes.txt").c_str(), times), 0);
    }
    void TearDown() override {
        // The rights come back first, because the tree walk has to open this folder to remove it.
        chmod(path("locked").c_str(), 0755);
        // FTW_DEPTH hands over a folder after its contents, which remove() needs because it only
        // takes empty folders. FTW_PHYS keeps the walk from following links out of the tree.
        nftw(root_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
    std::string path(const std::string& name) const { return root_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) {
        const int fd = open(path(name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // The leading colons pick the system call, which this method's own name hides.
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
        close(fd);
    }
    // The listing's names, and its result.
    std::set<std::string> names(const std::string& folder, bool hidden, int32_t* result = nullptr) {
        // The entries point into buffer, which ends with this call, so the names are copied into
        // strings. They go into a set because a folder is read in no fixed order. A failed listing
        // leaves the set empty just as an empty folder does, so callers that must tell them apart
        // ask for result.
        std::vector<kiv_file_entry> entries(64);
        std::vector<char> buffer(4096);
        const int32_t n = kiv_list_directory(nullptr, folder.c_str(), entries.data(), 64, buffer.data(),
                                             buffer.size(), hidden ? 1 : 0);
        if (result) *result = n;
        std::set<std::string> out;
        for (int32_t i = 0; i < n; i++) out.insert(entries[(size_t)i].name);
        return out;
    }
    std::string root_;
};

TEST_F(FileTree, ListsEntriesWithHiddenOnlyWhenAsked) {
    using Names = std::set<std::string>;
    // Neither set holds "." or "..", so the listing leaves those out even when hidden entries are
    // asked for.
    EXPECT_EQ(names(root_, false), (Names{"b.png", "empty", "locked", "notes.txt"}));
    EXPECT_EQ(names(root_, true), (Names{".git", ".profile", "b.png", "empty", "locked", "notes.txt"}));
    // A trailing separator reads the same folder.
    EXPECT_EQ(names(root_ + "/", false), names(root_, false));
}

TEST_F(FileTree, RecordsKindSizeAndTime) {
    std::vector<kiv_file_entry> entries(16);
    std::vector<char> buffer(1024);
    const int32_t n = kiv_list_directory(nullptr, root_.c_str(), entries.data(), 16, buffer.data(), buffer.size(), 1);
    // Three files and three folders. The count is asserted first, because a failed or short
    // listing would leave the loop below with little or nothing to check.
    ASSERT_EQ(n, 6);
    for (int32_t i = 0; i < n; i++) {
        const kiv_file_entry& e = entries[(size_t)i];
        const std::string name = e.name;
        const bool dir = name == ".git" || name == "empty" || name == "locked";
        EXPECT_EQ(e.is_dir, dir ? 1 : 0) << name;
        // A folder reports 0, not the size the file system keeps for the folder itself.
        if (dir) {
            EXPECT_EQ(e.size, 0u) << name;
        }
        if (name == "notes.txt") {
            EXPECT_EQ(e.size, 1536u);
            EXPECT_EQ(e.mtime, 1700000000);
        }
        // Names live in the caller's buffer.
        EXPECT_TRUE(e.name >= buffer.data() && e.name < buffer.data() + buffer.size()) << name;
    }
}

TEST_F(FileTree, EmptyFolderAndTheWorkingFolder) {
    // Starts at a value the listing is not expected to give, so the 0 below shows that the call
    // stored it.
    int32_t n = -2;
    EXPECT_TRUE(names(path("empty"), true, &n).empty());
    EXPECT_EQ(n, 0);
    // A null or empty path lists ".".
    int32_t here = 0, empty = 0;
    // What the working folder holds is not known here, so the spellings of it are compared with
    // each other and not with fixed names.
    const std::set<std::string> dot = names(".", true, &here);
    EXPECT_EQ(names("", true, &empty), dot);
    EXPECT_EQ(empty, here);
    kiv_file_entry e[4];
    char buffer[256];
    // The table takes four entries, so a working folder with nine gives 4 and one with two gives
    // 2.
    EXPECT_EQ(kiv_list_directory(nullptr, nullptr, e, 4, buffer, sizeof buffer, 1), std::min(here, 4));
}

TEST_F(FileTree, PathsItCannotReadFail) {
    struct Case {
        const char* what;
        std::string path;
    };
    // The three byte cases are all malformed: 0xFF occurs nowhere in UTF-8, C0 AF spells a slash
    // in two bytes where one is enough, and ED A0 80 encodes half of a surrogate pair.
    const Case cases[] = {
        {"missing", path("nothing-here")},
        {"a file", path("notes.txt")},
        {"invalid UTF-8", root_ + "/\xFF"},
        {"an overlong sequence", root_ + "/\xC0\xAF"},
        {"an encoded surrogate", root_ + "/\xED\xA0\x80"},
    };
    for (const Case& c : cases) {
        int32_t n = 0;
        names(c.path, true, &n);
        EXPECT_EQ(n, -1) << c.what;
    }
    // Folders whose paths take 1,023 and 1,024 units: the first is listed, the second
    // is past the limit though it exists.
    std::string deep = root_;
    // Each turn adds 201 bytes and the loop ends between 803 and 1,003. That leaves the last name
    // 19 to 219 bytes, within the usual limit of 255 for one name. A root of 21 bytes ends at 825
    // and gets a last name of 197.
    while (deep.size() < 1023 - 220) {
        deep += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    const std::string fits = deep + "/" + std::string(1023 - deep.size() - 1, 'x');
    // One byte more in the same parent, so length is the only thing that separates the two
    // folders.
    const std::string over = fits + "y";
    ASSERT_EQ(mkdir(fits.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(over.c_str(), 0755), 0);
    int32_t n = 0;
    names(fits, true, &n);
    // 0 means listed and empty, while the longer path below gives -1 although mkdir accepted it.
    EXPECT_EQ(n, 0);
    names(over, true, &n);
    EXPECT_EQ(n, -1);
    // Without the right to read, the folder fails; the superuser reads it anyway.
    names(path("locked"), true, &n);
    EXPECT_EQ(n, geteuid() == 0 ? 0 : -1);
}

TEST_F(FileTree, FullTablesEndTheListingEarly) {
    kiv_file_entry e[8];
    char buffer[64];
    // A full table is not a failure: the result is the number of entries stored so far.
    EXPECT_EQ(kiv_list_directory(nullptr, root_.c_str(), e, 2, buffer, sizeof buffer, 1), 2);
    EXPECT_EQ(kiv_list_directory(nullptr, root_.c_str(), e, 0, buffer, sizeof buffer, 1), 0);
    // A null table counts as one without room, so the result is 0 and not the -1 of an unreadable
    // folder.
    EXPECT_EQ(kiv_list_directory(nullptr, root_.c_str(), nullptr, 8, buffer, sizeof buffer, 1), 0);
    // Six bytes hold one short name at most ("b.png" and its NUL), never a cut one.
    const int32_t n = kiv_list_directory(nullptr, root_.c_str(), e, 8, buffer, 6, 1);
    // Which entry is read first is up to the file system, and it may be one too long for six
    // bytes, so the test bounds the count and does not fix it.
    EXPECT_LE(n, 1);
    for (int32_t i = 0; i < n; i++) EXPECT_LE(strlen(e[i].name) + 1, 6u);
    // Without a name buffer no entry can be stored, whatever size is claimed for it.
    EXPECT_EQ(kiv_list_directory(nullptr, root_.c_str(), e, 8, nullptr, 64, 1), 0);
}

// ---- Order ------------------------------------------------------------------------------

kiv_file_entry file(const char* name, uint64_t size = 0, int64_t mtime = 0) { return {name, 0, size, mtime}; }
// Folders get size 0, as the real listing gives them. The entry only points at the name, so
// callers pass literals, which outlive it.
kiv_file_entry folder(const char* name, int64_t mtime = 0) { return {name, 1, 0, mtime}; }

// Only the sign of a comparison carries meaning, so it is reduced to -1, 0 or 1 before it is
// checked.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(FileCompare, NaturalOrderFoldersFirstDateAndSize) {
    struct Case {
        kiv_file_entry a, b;
        // In the cases below 0 orders by name, 1 by date and 2 by size.
        int32_t key;
        int desc;
        int expected;
    };
    // Letters are folded and runs of digits compared as numbers: "img_9" and "IMG_10" agree up to
    // the digits, then 9 comes before 10. Leading zeros do not count, so "x07a" and "x7b" are
    // decided by the last letter. Descending order turns the name tie-break round as well, which
    // is why two files of 7 bytes give 1 for "a" against "b".
    const Case cases[] = {
        {file("img_9.png"), file("IMG_10.png"), 0, 0, -1},
        {file("IMG_10.png"), file("Img_010.PNG"), 0, 0, 0},
        {file("a"), file("a1"), 0, 0, -1},
        {file("file2"), file("file10"), 0, 0, -1},
        {file("A"), file("a"), 0, 0, 0},
        {file("x07"), file("x7"), 0, 0, 0},
        {file("x07a"), file("x7b"), 0, 0, -1},
        {file("99"), file("100"), 0, 0, -1},
        {file("0"), file("00"), 0, 0, 0},
        {file("a_b"), file("aB"), 0, 0, -1},            // '_' (0x5f) before 'b' (0x62) once folded
        {file("\xC3\xA9"), file("z"), 0, 0, 1},         // other bytes by value
        {file("18446744073709551616"), file("9"), 0, 0, 1}, // a run longer than any integer
        {file("b"), file("a"), 0, 1, -1},
        {folder("zzz"), file("a"), 0, 0, -1},
        {folder("zzz"), file("a"), 0, 1, -1},           // folders first in either direction
        {file("a", 0, 200), file("b", 0, 100), 1, 0, 1},
        {file("a", 0, 200), file("b", 0, 100), 1, 1, -1},
        {file("b", 0, 100), file("a", 0, 100), 1, 0, 1}, // equal dates fall through to the name
        {file("a", 5), file("b", 1), 2, 0, 1},
        {file("a", UINT64_MAX), file("b", 1), 2, 0, 1}, // sizes compare unsigned
        {file("a", 7), file("b", 7), 2, 1, 1},
        {folder("a", 5), folder("b", 9), 1, 0, -1},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.a.name) + " vs " + c.b.name + " key " + std::to_string(c.key) +
                                 (c.desc ? " desc" : "");
        EXPECT_EQ(sign(kiv_file_compare(&c.a, &c.b, c.key, c.desc)), c.expected) << what;
        // Swapping the two must give the opposite answer, and a tie must stay a tie, or sorting
        // would depend on the order of the calls.
        EXPECT_EQ(sign(kiv_file_compare(&c.b, &c.a, c.key, c.desc)), -c.expected) << what;
    }
}

TEST(FileSort, IsStableAndFollowsTheCompare) {
    kivtest::Harness h;
    // The orders below are indexes into this array: 0 is "b", 1 and 4 are the folders "Z" and "y",
    // 2 and 3 are "A" and "a", 5 is "B10" and 6 is "b9".
    const kiv_file_entry entries[] = {file("b"), folder("Z"), file("A"), file("a"), folder("y"), file("B10"),
                                      file("b9")};
    struct Case {
        int32_t key;
        bool desc;
        std::vector<int32_t> order;
    };
    // Ascending gives y, Z, A, a, b, b9, B10. Descending is not simply that list reversed: folders
    // still lead, and "A" stays ahead of "a".
    const Case cases[] = {
        {0, false, {4, 1, 2, 3, 0, 6, 5}}, // "A" and "a" tie: listing order
        {0, true, {1, 4, 5, 6, 0, 2, 3}},  // still listing order among ties
    };
    for (const Case& c : cases) {
        // The sort moves these indexes and leaves the entries alone. They have to start in listing
        // order, since ties keep the order they came in.
        std::vector<int32_t> order = {0, 1, 2, 3, 4, 5, 6};
        h.begin();
        kiv_file_sort(h.ctx(), entries, order.data(), 7, c.key, c.desc);
        h.end();
        EXPECT_EQ(order, c.order) << (c.desc ? "descending" : "ascending");
    }
}

// ---- Wildcards and filters ----------------------------------------------------------------

TEST(Wildcard, MatchesAsTheShellDoes) {
    // A matcher that tried every split for every star would need an enormous number of steps to
    // reject 200 a's here, so a slow one shows up as a test that hardly ends.
    const std::string hostile = "*a*a*a*a*a*a*a*b";
    const std::string long_a(200, 'a');
    struct Case {
        std::string pattern, name;
        int expected;
    };
    // A star may take nothing, so "x*" matches "x", but "?" needs a character. In "*ab*cd" on
    // "xabyabzcd" the stars take "x" and "yabz". "*.*" asks for a real dot, so "README" does not
    // match.
    const Case cases[] = {
        {"*.TXT", "notes.txt", 1},   {"a?c", "abc", 1},  {"a?c", "ac", 0},        {"x*", "x", 1},
        {"x**", "x", 1},             {"*.*", "README", 0}, {"*", "", 1},           {"", "", 1},
        {"", "a", 0},                {"?", "", 0},       {"*b", "aab", 1},        {"*ab*cd", "xabyabzcd", 1},
        {"a*b*c", "acb", 0},         {"*x*", "abc", 0},  {"**a**", "bab", 1},     {"?*?", "ab", 1},
        {hostile, long_a, 0},        {hostile, long_a + "b", 1},
    };
    for (const Case& c : cases) {
        const char* p = c.pattern.c_str();
        EXPECT_EQ(kiv_wildcard_match(p, p + c.pattern.size(), c.name.c_str()), c.expected)
            << c.pattern.substr(0, 20) << " on " << c.name.substr(0, 20);
    }
    // The pattern is the range given, not the text up to its NUL.
    const char* p = "*.png;*.jpg";
    // Five bytes cover just "*.png", which is how one pattern of a list can be matched in place
    // without copying it.
    EXPECT_EQ(kiv_wildcard_match(p, p + 5, "a.png"), 1);
    EXPECT_EQ(kiv_wildcard_match(p, p + 5, "a.png;*.jpg"), 0);
    // An empty range is an empty pattern, which matches only an empty name.
    EXPECT_EQ(kiv_wildcard_match(p, p, "a"), 0);
    // A null name is no match, even though the pattern itself is good.
    EXPECT_EQ(kiv_wildcard_match(p, p + 5, nullptr), 0);
}

TEST(FileFilter, SplitsAtCommasAndSemicolons) {
    struct Case {
        const char* filter;
        const char* name;
        bool expected;
    };
    // Spaces around a pattern are dropped but those inside it are kept, so "a b" matches a name
    // with a space. Empty parts are skipped, and a filter with no pattern left, such as " ;, ",
    // lets everything through just as null does.
    const Case cases[] = {
        {"*.png; *.jpg", "a.jpg", true}, {"*.png; *.jpg", "a.gif", false}, {" *.png ,*.gif  ", "b.gif", true},
        {"*.png  ;", "b.png", true},     {nullptr, "anything", true},     {"", "anything", true},
        {" ;, ", "anything", true},      {"*.md", "README", false},        {"a b", "a b", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv_file_filter_match(c.filter, c.name), c.expected) << (c.filter ? c.filter : "(null)") << " " << c.name;
}

// ---- History ----------------------------------------------------------------------------

TEST(FileHistory, SixteenFoldersBackForwardAndDroppedFutures) {
    // A zeroed state is a valid empty history.
    kiv_file_browser_state st{};
    char path[64] = "/start";
    // The first push also records the folder it leaves, so 16 pushes make 17 entries and the
    // oldest is dropped. Each text is a temporary that ends with its statement, so the checks
    // below hold only if the push copied it.
    for (int i = 1; i <= 16; i++) EXPECT_TRUE(kiv_file_history_push(&st, path, sizeof path, ("/f" + std::to_string(i)).c_str()));
    EXPECT_EQ(st.history_count, 16);
    EXPECT_EQ(st.history_index, 15);
    EXPECT_STREQ(st.history[0], "/f1"); // the starting folder was dropped
    EXPECT_STREQ(st.history[15], "/f16");
    EXPECT_STREQ(path, "/f16");

    // Two steps back go from index 15 to 13, which is "/f14", and one step forward reaches 14,
    // "/f15".
    EXPECT_TRUE(kiv_file_history_back(&st, path, sizeof path));
    EXPECT_TRUE(kiv_file_history_back(&st, path, sizeof path));
    EXPECT_STREQ(path, "/f14");
    EXPECT_TRUE(kiv_file_history_forward(&st, path, sizeof path));
    EXPECT_STREQ(path, "/f15");
    // Pushing from the middle drops what lay ahead: "/f16" goes and "/new" takes its slot, so the
    // count stays at 16.
    EXPECT_TRUE(kiv_file_history_push(&st, path, sizeof path, "/new"));
    EXPECT_EQ(st.history_count, 16);
    EXPECT_EQ(st.history_index, 15);
    EXPECT_FALSE(kiv_file_history_forward(&st, path, sizeof path)); // /f16 is gone
    EXPECT_STREQ(path, "/new");
    // Fifteen steps lead from index 15 to 0. The next one is refused and leaves the path as it
    // was.
    for (int i = 0; i < 15; i++) EXPECT_TRUE(kiv_file_history_back(&st, path, sizeof path));
    EXPECT_FALSE(kiv_file_history_back(&st, path, sizeof path));
    EXPECT_STREQ(path, "/f1");
}

TEST(FileHistory, IgnoresEmptySameAndPathsThatDoNotFit) {
    kiv_file_browser_state st{};
    char path[8] = "/a";
    EXPECT_FALSE(kiv_file_history_push(&st, path, sizeof path, ""));
    EXPECT_FALSE(kiv_file_history_push(&st, path, sizeof path, "/a"));
    EXPECT_FALSE(kiv_file_history_push(&st, path, sizeof path, "/longer1")); // 9 bytes with its NUL
    // A refused push records nothing at all, not even the folder it would have left.
    EXPECT_EQ(st.history_count, 0);
    EXPECT_STREQ(path, "/a");
    EXPECT_FALSE(kiv_file_history_back(&st, path, sizeof path));
    EXPECT_TRUE(kiv_file_history_push(&st, path, sizeof path, "/b"));
    // The first push that is accepted stores both "/a" and "/b", so there is somewhere to go back
    // to.
    EXPECT_EQ(st.history_count, 2);
    EXPECT_EQ(st.history_index, 1);
    // Back into a buffer too small for the entry is not taken.
    char tiny[2] = "x";
    // "/a" needs 3 bytes and there are 2. Neither the index nor the buffer changes, so the history
    // and the shown path stay in step.
    EXPECT_FALSE(kiv_file_history_back(&st, tiny, sizeof tiny));
    EXPECT_EQ(st.history_index, 1);
    EXPECT_STREQ(tiny, "x");
}

// ---- Places -----------------------------------------------------------------------------

TEST(FilePlaces, AddsOnceGrowsAndNeverCutsAPath) {
    kivtest::Harness h;
    kiv_file_browser_state st{};
    kiv_file_places_add(h.ctx(), &st, "/home/me", "Home", nullptr, 0);
    // The path decides whether a place is already there, so the second label is ignored and the
    // first one kept.
    kiv_file_places_add(h.ctx(), &st, "/home/me", "Again", nullptr, 0);
    EXPECT_EQ(st.place_count, 1);
    EXPECT_STREQ(st.places[0].label, "Home");
    for (int i = 0; i < 40; i++) kiv_file_places_add(h.ctx(), &st, ("/p" + std::to_string(i)).c_str(), "p", nullptr, 0);
    EXPECT_EQ(st.place_count, 41);
    // More room than the 41 places need, so not every addition has to grow the array.
    EXPECT_EQ(st.place_capacity, 64);
    EXPECT_STREQ(st.places[0].path, "/home/me"); // kept across growth
    // With its NUL this takes 1,025 bytes, one more than fits. It is refused whole, because a
    // shortened path would name a different folder.
    const std::string long_path(1024, 'a');
    kiv_file_places_add(h.ctx(), &st, long_path.c_str(), "long", nullptr, 0);
    EXPECT_EQ(st.place_count, 41);
    std::string label;
    for (int i = 0; i < 200; i++) label += "\xC3\xA9"; // 400 bytes of two-byte characters
    kiv_file_places_add(h.ctx(), &st, "/labelled", label.c_str(), nullptr, 1);
    // That is 159 whole characters; a cut at 319 would end inside the next one and leave broken
    // UTF-8. Unlike a path, a label is only shown, so it may be shortened.
    EXPECT_EQ(strlen(st.places[41].label), 318u); // cut before the character that does not fit
    EXPECT_EQ(st.places[41].is_drive, 1);
    kiv_mem_free(h.ctx(), st.places);
}

TEST(FilePlaces, CurrentIsTheLongestPrefixAtAComponentBoundary) {
    kivtest::Harness h;
    kiv_file_browser_state st{};
    // The results below are positions in this list, from 0 for "/home/me" to 4 for "/".
    for (const char* p : {"/home/me", "/home/me/Documents", "C:\\", "C:\\Users\\Me\\", "/"})
        kiv_file_places_add(h.ctx(), &st, p, p, nullptr, 0);
    struct Case {
        const char* folder;
        int32_t expected;
    };
    // "/home/me/Documentsx" begins with place 1 as text, but the match would end inside a name, so
    // place 0 wins. "/home/meat" falls back to "/" for the same reason. Case and the kind of slash
    // do not matter, so "c:/users/me/Pictures" finds place 3. A path that no place begins gives
    // -1.
    const Case cases[] = {
        {"/home/me", 0},
        {"/home/me/Documents/x", 1},
        {"/home/me/Documentsx", 0},
        {"/home/meat", 4},
        {"c:/users/me/Pictures", 3},
        {"C:\\Windows", 2},
        {"D:\\", -1},
        {"relative", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(kiv_file_place_current(&st, c.folder), c.expected) << c.folder;
    kiv_mem_free(h.ctx(), st.places);
}

// ---- Paths ----------------------------------------------------------------------------------

TEST(FilePaths, UpJoinAndSegments) {
    struct UpCase {
        const char* path;
        const char* expected; // null: stays
    };
    // Trailing separators are skipped before the last name is taken off, so "/home/me//" gives
    // "/home". A root keeps its separator: "C:\\Users\\" leads to "C:\\", and from there no
    // further.
    const UpCase ups[] = {
        {"/home", "/"},           {"/", nullptr},           {"C:\\", nullptr},        {"C:\\Users\\", "C:\\"},
        {"C:\\Users\\me", "C:\\Users"}, {"/home/me//", "/home"}, {"relative", nullptr}, {"a/b", "a"},
        {"//", nullptr},          {"C:", nullptr},
    };
    for (const UpCase& c : ups) {
        // The result is the length of the parent within the same string, or -1 where there is
        // none; "/home" gives 1. The path itself is not changed.
        const int32_t n = kiv_file_path_up(c.path);
        if (!c.expected)
            EXPECT_EQ(n, -1) << c.path;
        else
            EXPECT_EQ(std::string(c.path, n > 0 ? (size_t)n : 0), c.expected) << c.path;
    }

    struct JoinCase {
        const char* folder;
        const char* name;
        const char* expected;
    };
    // The separator follows the folder: a forward slash if it holds one, else a backslash, so "."
    // gives ".\\a". A folder that already ends in a separator gets no second one.
    const JoinCase joins[] = {
        {"/home", "me", "/home/me"}, {"/", "etc", "/etc"}, {"C:\\Users", "me", "C:\\Users\\me"},
        {"C:/Users", "me", "C:/Users/me"}, {".", "a", ".\\a"}, {"C:\\", "x", "C:\\x"},
    };
    char out[32];
    for (const JoinCase& c : joins) {
        EXPECT_GE(kiv_file_path_join(out, sizeof out, c.folder, c.name), 0) << c.folder;
        EXPECT_STREQ(out, c.expected);
    }
    EXPECT_EQ(kiv_file_path_join(out, 8, "/home", "me"), -1); // 9 bytes with the NUL: refused
    // The last join left "C:\\x" in out, so the empty string shows that a refusal clears the
    // buffer.
    EXPECT_STREQ(out, "");

    struct SegmentCase {
        const char* path;
        std::vector<std::string> texts;
        std::vector<std::string> prefixes;
    };
    // A root's text includes its separator. Repeated separators make no empty segment but stay in
    // the prefixes, as in "/home//me", while a trailing one is left out. In "\\\\server\\share"
    // the first backslash is the root and the second is skipped as a repeat.
    const SegmentCase segments[] = {
        {"C:\\Users\\me", {"C:\\", "Users", "me"}, {"C:\\", "C:\\Users", "C:\\Users\\me"}},
        {"/home//me/", {"/", "home", "me"}, {"/", "/home", "/home//me"}},
        {"C:", {"C:"}, {"C:"}},
        {"C:/x", {"C:/", "x"}, {"C:/", "C:/x"}},
        {"name", {"name"}, {"name"}},
        {"", {}, {}},
        {"\\\\server\\share", {"\\", "server", "share"}, {"\\", "\\\\server", "\\\\server\\share"}},
    };
    for (const SegmentCase& c : segments) {
        // The call is given no size, so the array must have room for the maximum.
        kiv_file_segment s[kiv_file_segments_max];
        const int32_t n = kiv_file_path_segments(c.path, s);
        std::vector<std::string> texts, prefixes;
        for (int32_t i = 0; i < n; i++) {
            // Start and length cut out the text to show, while end is the length of the path up to
            // and including that segment. All of them refer to the caller's string.
            texts.emplace_back(c.path + s[i].start, (size_t)s[i].length);
            prefixes.emplace_back(c.path, (size_t)s[i].end);
        }
        EXPECT_EQ(texts, c.texts) << c.path;
        EXPECT_EQ(prefixes, c.prefixes) << c.path;
    }
    std::string deep;
    for (int i = 0; i < 100; i++) deep += "/d";
    kiv_file_segment s[kiv_file_segments_max];
    // The root and 100 names would make 101 segments, so the count stops at the size of the array
    // and nothing is written past it.
    EXPECT_EQ(kiv_file_path_segments(deep.c_str(), s), kiv_file_segments_max);
}

} // namespace
