// Dropped files: accept lists, the claim of a drop by the first widget under it, the
// dropzone's texts, heights and outline, and the image input with image files written
// at run time.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/basic/internal.h"

#include "stb_image_write.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::item_with_id;
using kivtest::text_of;

namespace {

// Checks the plain helpers by direct calls, then sends drops through whole frames. A drop is
// queued with a point before a frame, and the code run in that frame may claim it; it is gone in
// the next one. The fixtures therefore run a few frames first so that widgets have rectangles, aim
// at a widget's centre, queue the paths and run the frame that is to see them. The image tests add
// real files on disk and follow the texture handle through the fake texture store.
TEST(AcceptMatch, ExtensionsAgainstTheList) {
    // Only the part after the last dot of the file name counts, in either case: archive.tar.gz has
    // the extension gz, and a dot in a folder name is ignored with both kinds of slash. List
    // entries may carry spaces, a dot or "*.", and are compared whole, so "*.tar.gz" does not take
    // x.gz. An empty or null list takes every file, but one made of separators alone takes none,
    // and a null path is refused whatever the list.
    struct Case {
        const char* path;
        const char* list;
        int accepted;
    } cases[] = {
        {"photo.PNG", "png;jpg", 1},
        {"a.b.jpg", "png;jpg", 1},
        {"archive.tar.gz", "png;jpg", 0},
        {"README", "png;jpg", 0},
        {"C:\\photos.v2\\README", "png;jpg", 0},
        {"/home/me/photos.jpg/notes", "jpg", 0},
        {"x.gz", "*.tar.gz, zip", 0},
        {"x.zip", "*.tar.gz, zip", 1},
        {"x.JpG", " .jpeg , *.jpg ", 1},
        {"x.jpe", "jpeg", 0},
        {"README", "", 1},
        {"README", nullptr, 1},
        {"trailing.", "png", 1},
        {"x.png", ";;, ,", 0},
        {"x.p*g", "p*g", 1},
        {nullptr, "", 0},
        {nullptr, "png", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv_accept_match(c.path, c.list), c.accepted)
            << (c.path ? c.path : "null") << " in " << (c.list ? c.list : "null");
}

TEST(Utf8ToUtf16, ConvertsOrRefuses) {
    // A code point above 0xFFFF takes two units: 0x1F600 less 0x10000 is 0xF600, whose upper ten
    // bits give 0xD83D and lower ten 0xDE00. A correctly encoded U+FFFD must pass, so it cannot
    // double as the mark of an error. The refused texts are a stray byte, an overlong form, an
    // encoded surrogate, a value above 0x10FFFF and a sequence cut short.
    struct Case {
        const char* text;
        std::vector<uint16_t> units; // empty: refused
    } cases[] = {
        {"a.png", {'a', '.', 'p', 'n', 'g', 0}},
        {"\xC3\xA9", {0xE9, 0}},
        {"\xE2\x82\xAC", {0x20AC, 0}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00, 0}},
        {"\xEF\xBF\xBD", {0xFFFD, 0}},
        {"\xFF.png", {}},
        {"\xC0\x80", {}},
        {"\xED\xA0\x80", {}},
        {"\xF4\x90\x80\x80", {}},
        {"\xC3", {}},
    };
    for (const Case& c : cases) {
        // A null buffer only measures. The count includes the terminating zero, so "a.png" gives
        // 6, and -1 means the text was refused.
        const int32_t n = kiv_utf8_to_utf16(c.text, nullptr, 0);
        if (c.units.empty()) {
            EXPECT_EQ(n, -1) << c.text;
            continue;
        }
        ASSERT_EQ(n, (int32_t)c.units.size()) << c.text;
        // Filled with a value that no case expects, so a unit left unwritten shows in the
        // comparison.
        std::vector<uint16_t> out((size_t)n, 0xAAAA);
        EXPECT_EQ(kiv_utf8_to_utf16(c.text, out.data(), n), n);
        EXPECT_EQ(out, c.units) << c.text;
    }
    // A short buffer is cut and still terminated.
    uint16_t two[2] = {9, 9};
    // The return value is the full need, three letters and the zero, even though only two units
    // fit.
    EXPECT_EQ(kiv_utf8_to_utf16("abc", two, 2), 4);
    EXPECT_EQ(two[0], 'a');
    EXPECT_EQ(two[1], 0);
}

// Paths dropped at a point, then one frame whose body claims what it can.
struct Drop {
    // Must stay declared before ctx, which is initialised from it.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    void drop(std::vector<const char*> paths, float x, float y) {
        kiv_input_drop_files(ctx, paths.data(), (int32_t)paths.size(), x, y);
    }
    // Before a claim this lists every dropped path. After one it lists the accepted paths only, in
    // their dropped order, although the drop count is already 0.
    std::vector<std::string> left() {
        std::vector<std::string> out;
        for (int32_t i = 0; const char* p = kiv_input_drop_path(ctx, i); i++) out.push_back(p);
        return out;
    }
};

TEST(DropTakeFiles, TheFirstRectangleUnderTheDropClaimsIt) {
    struct Case {
        const char* what;
        float x, y;
        // The rectangle takes its left and top edges but not its right and bottom ones: with x 0
        // and width 100, a drop at 0 is inside and one at 100 is not. Neighbouring widgets thus
        // never share a point, and a width of 0 holds none.
        kiv_rect rect;
        bool disabled;
        int32_t accepted, rejected;
        std::vector<std::string> left;
    } cases[] = {
        {"inside", 50, 50, {0, 0, 100, 100}, false, 2, 1, {"a.png", "c.jpg"}},
        {"left and top edges count", 0, 0, {0, 0, 100, 100}, false, 2, 1, {"a.png", "c.jpg"}},
        {"right edge excluded", 100, 50, {0, 0, 100, 100}, false, 0, 0, {"a.png", "b.txt", "c.jpg"}},
        {"bottom edge excluded", 50, 100, {0, 0, 100, 100}, false, 0, 0, {"a.png", "b.txt", "c.jpg"}},
        {"width 0", 0, 50, {0, 0, 0, 100}, false, 0, 0, {"a.png", "b.txt", "c.jpg"}},
        {"disabled", 50, 50, {0, 0, 100, 100}, true, 0, 0, {"a.png", "b.txt", "c.jpg"}},
    };
    for (const Case& c : cases) {
        Drop d;
        d.drop({"a.png", "b.txt", "c.jpg"}, c.x, c.y);
        // Starts at -1 so that an expected 0 must have been returned by the call.
        int32_t accepted = -1, rejected = 0;
        d.ui.frame([&] {
            // The push and the pop use the same condition, so the disabled state is balanced
            // within the frame.
            if (c.disabled) kiv_disabled_push(d.ctx, 1);
            accepted = kiv_drop_take_files(d.ctx, c.rect, "png jpg", &rejected);
            if (c.disabled) kiv_disabled_pop(d.ctx);
            EXPECT_EQ(d.left(), c.left) << c.what;
            // This has to be checked inside the frame, while the drop still exists. A claim sets
            // the count to 0 even if some files were refused; a miss leaves all 3 for the next
            // widget.
            EXPECT_EQ(kiv_input_drop_count(d.ctx), accepted > 0 || rejected > 0 ? 0 : 3) << c.what;
        });
        EXPECT_EQ(accepted, c.accepted) << c.what;
        EXPECT_EQ(rejected, c.rejected) << c.what;
    }
}

TEST(DropTakeFiles, AllRefusedStillClaimsAndOnlyTheFirstZoneReceives) {
    Drop d;
    d.drop({"a.txt", "b.doc"}, 10, 10);
    d.ui.frame([&] {
        int32_t rejected = 0;
        // A return of 0 can mean a miss or a claim with every file refused; only the rejected
        // count tells them apart.
        EXPECT_EQ(kiv_drop_take_files(d.ctx, kiv_rect{0, 0, 50, 50}, "png", &rejected), 0);
        EXPECT_EQ(rejected, 2);
        EXPECT_TRUE(d.left().empty());
        // An empty list would take both files, so the 0 here shows that the first call used up the
        // drop.
        EXPECT_EQ(kiv_drop_take_files(d.ctx, kiv_rect{0, 0, 50, 50}, "", nullptr), 0);
    });
    d.drop({"a.png"}, 10, 10);
    d.ui.frame([&] {
        // Both the list and the rejected count may be null.
        EXPECT_EQ(kiv_drop_take_files(d.ctx, kiv_rect{0, 0, 50, 50}, nullptr, nullptr), 1);
        EXPECT_EQ(kiv_drop_take_files(d.ctx, kiv_rect{0, 0, 50, 50}, nullptr, nullptr), 0);
    });
    // The drop lasts one frame.
    d.ui.frame([&] { EXPECT_EQ(kiv_drop_take_files(d.ctx, kiv_rect{0, 0, 50, 50}, nullptr, nullptr), 0); });
}

struct Zones {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_dropzone_options first{}, second{};
    // A positive result is the number of files accepted, 0 means none, and -1 reports a click on
    // the zone.
    int32_t results[2] = {0, 0};

    // Only the first zone limits its types. The frames give both zones the rectangles that drop_on
    // aims at.
    Zones() {
        first.accept = "png;jpg";
        frames(3);
    }
    // The time step can be set so that a test can move through the life of a message in a few
    // frames.
    void frame(float dt = 1.0f / 60.0f) {
        ui.frame(
            [&] {
                const kiv_box_options page = kivtest::page_box(20, 12);
                kiv_column_begin(ctx, &page);
                results[0] = kiv_dropzone(ctx, "first", &first);
                results[1] = kiv_dropzone(ctx, "second", &second);
                kiv_item_parent_pop(ctx);
            },
            dt);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id(const char* label) { return kiv_id_hash(ctx, label); }
    std::vector<std::string> texts(const char* label) {
        std::vector<std::string> out;
        const kiv_item* zone = item_with_id(ctx, id(label));
        if (!zone) return out;
        // The texts sit in a column that is the zone's last child, after the badge.
        const kiv_item* column = kivtest::children(ctx, zone).back();
        for (const kiv_item* it : kivtest::children(ctx, column)) out.push_back(text_of(it));
        return out;
    }
    // Only queues the drop at the position from the last layout; the caller must run the next
    // frame for a zone to receive it.
    void drop_on(const char* label, std::vector<const char*> paths) {
        const kiv_vec2 c = kivtest::centre_of(ctx, id(label));
        kiv_input_drop_files(ctx, paths.data(), (int32_t)paths.size(), c.x, c.y);
    }
};

TEST(Dropzone, TextsFollowTheDropAndTheDrag) {
    struct Case {
        const char* what;
        std::vector<const char*> paths;
        int32_t result;
        std::vector<std::string> texts;
    } cases[] = {
        {"two of three", {"a.png", "b.txt", "c.JPG"}, 2, {"2 files added", "or click to browse"}},
        {"one", {"a.png"}, 1, {"1 file added", "or click to browse"}},
        {"none accepted", {"b.txt", "c.doc"}, 0, {"That file type is not supported", "or click to browse"}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so no message from the drop before it is still showing.
        Zones z;
        z.drop_on("first", c.paths);
        z.frame();
        EXPECT_EQ(z.results[0], c.result) << c.what;
        EXPECT_EQ(z.texts("first"), c.texts) << c.what;
        // One wake-up keeps the message for 2.2 s.
        EXPECT_NEAR(kiv_ctx_wake_delay(z.ctx), 2.21f, 1e-3f) << c.what;
        // Ten steps of 0.2 s make 2.0 s, still within 2.2 s. The 0.3 s step after them brings it
        // to 2.3 s, and the title returns to its default.
        for (int i = 0; i < 10; i++) z.frame(0.2f);
        EXPECT_EQ(z.texts("first")[0], c.texts[0]) << c.what;
        z.frame(0.3f);
        EXPECT_EQ(z.texts("first")[0], "Drop files here") << c.what;
    }
}

TEST(Dropzone, DefaultsDragOverAndOptionsTexts) {
    Zones z;
    EXPECT_EQ(z.texts("first"), (std::vector<std::string>{"Drop files here", "or click to browse"}));
    const kiv_vec2 c = kivtest::centre_of(z.ctx, z.id("second"));
    // The drag is set before the frame that should show it. It takes priority over the title set
    // just below, which appears only when the drag has ended.
    kiv_input_drag_over(z.ctx, 1, c.x, c.y);
    z.second.title = "Add photos";
    z.second.description = "PNG up to 5 MB";
    z.frame();
    EXPECT_EQ(z.texts("second")[0], "Release to add");
    EXPECT_EQ(z.texts("first")[0], "Drop files here");
    // With the flag at 0 the drag is over and the position no longer matters.
    kiv_input_drag_over(z.ctx, 0, 0, 0);
    z.frame();
    EXPECT_EQ(z.texts("second"), (std::vector<std::string>{"Add photos", "PNG up to 5 MB"}));
}

TEST(Dropzone, OnlyTheFirstZoneUnderTheDropReceivesIt) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t results[2] = {0, 0};
    auto body = [&] {
        // Two zones stacked in one place.
        kiv_box_options stack{};
        stack.dir = KIV_STACK;
        stack.width = {KIV_SIZE_FIXED, 300};
        kiv_box_begin(ctx, &stack);
        results[0] = kiv_dropzone(ctx, "under", nullptr);
        results[1] = kiv_dropzone(ctx, "over", nullptr);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(3, body);
    // Both zones cover this point, so the order of the calls decides: "under" is built first and
    // takes both files, although "over" comes later in the stack.
    const kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "over"));
    const char* paths[] = {"a.png", "b.png"};
    kiv_input_drop_files(ctx, paths, 2, c.x, c.y);
    ui.frame(body);
    EXPECT_EQ(results[0], 2);
    EXPECT_EQ(results[1], 0);
}

TEST(Dropzone, HeightsAndLayout) {
    struct Case {
        uint8_t compact;
        float height, expected;
        int32_t dir;
    } cases[] = {{0, 0, 168, KIV_COLUMN}, {0, 120, 120, KIV_COLUMN}, {0, -5, 168, KIV_COLUMN}, {1, 120, 64, KIV_ROW}};
    // A height of 0 or below falls back to 168. The compact form is a row 64 high and ignores the
    // height, as the case with 120 shows.
    for (const Case& c : cases) {
        Zones z;
        z.first.compact = c.compact;
        z.first.height = c.height;
        // The options were changed after the fixture's own frames, so the zone has to be laid out
        // again before it is measured.
        z.frames(2);
        const kiv_item* zone = item_with_id(z.ctx, z.id("first"));
        ASSERT_NE(zone, nullptr);
        EXPECT_FLOAT_EQ(zone->h, c.expected);
        EXPECT_EQ(zone->dir, c.dir);
        const kiv_item* badge = kivtest::children(z.ctx, zone).front();
        EXPECT_FLOAT_EQ(badge->w, c.compact ? 36.0f : 44.0f);
    }
}

TEST(Dropzone, KeyboardFocusShowsTheRingInsteadOfTheOutline) {
    Zones z;
    // At rest the item's draw callback paints the zone's outline; keyboard focus swaps in another
    // callback, so the two are not drawn together.
    EXPECT_EQ(item_with_id(z.ctx, z.id("first"))->draw, kiv_dropzone_draw);
    // Tab moves the focus to the first zone, the first control on the page.
    z.ui.key(KIV_KEY_TAB);
    z.frames(2);
    const kiv_item* zone = item_with_id(z.ctx, z.id("first"));
    EXPECT_EQ(zone->draw, kiv_focus_ring_cb);
    EXPECT_TRUE(zone->flags & KIV_ITEM_DRAW_LATE);
    // Enter clicks it: the host opens its file dialog.
    z.ui.key(KIV_KEY_ENTER);
    z.frame();
    EXPECT_EQ(z.results[0], -1);
}

// A folder of image files made for one test, removed with it.
class ImageFiles {
public:
    // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a zero,
    // not the string's own constant text.
    ImageFiles() {
        std::string pattern = kivtest::test_out_path("drop-XXXXXX");
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        if (mkdtemp(buf.data())) root_ = buf.data();
    }
    // rmdir removes only an empty folder, so the files must go first. This works because each
    // writer records its path through keep().
    ~ImageFiles() {
        for (const std::string& f : files_) unlink(f.c_str());
        rmdir(root_.c_str());
    }
    // A copy would remove the same folder a second time, and too early for the other owner.
    ImageFiles(const ImageFiles&) = delete;
    ImageFiles& operator=(const ImageFiles&) = delete;

    // Four bytes per pixel, so a row is w * 4 bytes long. The writer returns 0 on failure, which
    // keep() turns into a test failure.
    std::string png(const char* name, int w, int h) {
        std::vector<uint8_t> rgba((size_t)w * h * 4, 0x80);
        return keep(name, stbi_write_png(path(name).c_str(), w, h, 4, rgba.data(), w * 4) != 0);
    }
    std::string bmp(const char* name, int w, int h) {
        std::vector<uint8_t> rgb((size_t)w * h * 3, 0x40);
        return keep(name, stbi_write_bmp(path(name).c_str(), w, h, 3, rgb.data()) != 0);
    }
    // The bytes end at the first zero, and an empty string makes an empty file.
    std::string text(const char* name, const char* bytes) {
        FILE* f = fopen(path(name).c_str(), "wb");
        if (f) {
            fputs(bytes, f);
            fclose(f);
        }
        return keep(name, f != nullptr);
    }

private:
    std::string path(const char* name) const { return root_ + "/" + name; }
    // The check does not stop the test, and the path is recorded even if writing failed, so a
    // partly written file is still removed.
    std::string keep(const char* name, bool written) {
        EXPECT_TRUE(written) << name;
        files_.push_back(path(name));
        return path(name);
    }
    std::string root_;
    std::vector<std::string> files_;
};

TEST(TextureLoadFile, DecodesToRgbaThroughTheHook) {
    ImageFiles files;
    Ui ui;
    int32_t w = -1, h = -1;
    const uint64_t png = kiv_texture_load_file(ui.ctx(), files.png("a.png", 3, 2).c_str(), &w, &h);
    // This must stop the test on 0, because the handle is used less one as an index below.
    ASSERT_NE(png, 0u);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // The fake store hands out handles counted from 1, which leaves 0 free to mean failure: handle
    // 1 is entry 0.
    const kivtest::Texture& t = ui.h.textures.textures[png - 1];
    EXPECT_EQ(t.channels, 4);
    EXPECT_EQ(t.pixels.size(), 3u * 2u * 4u);
    // The size outputs may be null.
    EXPECT_NE(kiv_texture_load_file(ui.ctx(), files.bmp("b.bmp", 4, 4).c_str(), nullptr, nullptr), 0u);
    struct Case {
        const char* what;
        std::string path;
    } failures[] = {{"missing", files.text("gone", "") + ".none"}, {"not an image", files.text("c.png", "not a picture")}};
    // The missing case adds an ending to the path of a file that exists, which names one that does
    // not.
    for (const Case& c : failures) {
        // Set to 7 each time, so the zeros below must have been written by the failing call.
        w = h = 7;
        EXPECT_EQ(kiv_texture_load_file(ui.ctx(), c.path.c_str(), &w, &h), 0u) << c.what;
        EXPECT_EQ(w, 0) << c.what;
        EXPECT_EQ(h, 0) << c.what;
    }
    EXPECT_EQ(kiv_texture_load_file(ui.ctx(), nullptr, nullptr, nullptr), 0u);
}

struct Avatar {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint64_t texture = 0;
    int32_t result = 0;
    Avatar() { frames(3); }
    void frame() {
        ui.frame([&] {
            const kiv_box_options page = kivtest::page_box(20);
            kiv_column_begin(ctx, &page);
            // The widget reads and replaces the handle in texture. A size of 0 selects the
            // default, which one of the tests below measures as 88.
            result = kiv_image_input(ctx, "me", "Ada Lovelace", &texture, 0.0f);
            kiv_item_parent_pop(ctx);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // Unlike the dropzone fixture's drop_on, this also runs the frame that takes the drop, so
    // result is current on return.
    void drop(const std::string& path) {
        const kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "me"));
        const char* paths[] = {path.c_str()};
        kiv_input_drop_files(ctx, paths, 1, c.x, c.y);
        frame();
    }
    const kiv_image_input_state* state() {
        return (const kiv_image_input_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "me"), sizeof(kiv_image_input_state),
                                                            0);
    }
};

TEST(ImageInput, ASecondImageReplacesAndDestroysTheFirstAndPops) {
    ImageFiles files;
    Avatar a;
    EXPECT_FLOAT_EQ(kiv_state_rect(a.ctx, kiv_id_hash(a.ctx, "me")).w, 88.0f);
    a.drop(files.png("one.png", 8, 8));
    EXPECT_EQ(a.result, 1);
    // Kept because the next drop overwrites the handle, and the old entry must then be looked up
    // to see that it was destroyed.
    const uint64_t first = a.texture;
    ASSERT_NE(first, 0u);
    // Lets the first image's pop settle, so the low position measured later belongs to the second
    // one.
    a.frames(60);
    // The capital ending also shows that the type check ignores case.
    a.drop(files.png("two.PNG", 4, 4));
    EXPECT_EQ(a.result, 1);
    EXPECT_NE(a.texture, first);
    EXPECT_FALSE(a.ui.h.textures.textures[first - 1].alive);
    EXPECT_TRUE(a.ui.h.textures.textures[a.texture - 1].alive);
    // The pop starts at 0.9 this frame and settles at 1.
    EXPECT_LT(a.state()->pop.position, 0.95f);
    a.frames(90);
    EXPECT_NEAR(a.state()->pop.position, 1.0f, 1e-3f);
}

TEST(ImageInput, FailedDropsLeaveTheTextureAndAreStillTaken) {
    ImageFiles files;
    const std::string good = files.png("keep.png", 2, 2);
    // The name passes the type check and the content begins like a PNG, so the failure comes from
    // decoding.
    const std::string broken = files.text("broken.png", "\x89PNG but not really");
    const std::string wrong_type = files.text("notes.txt", "hello");
    struct Case {
        const char* what;
        std::string path;
        bool hook;
    } cases[] = {{"undecodable", broken, true}, {"refused type", wrong_type, true}, {"no create hook", good, false}};
    for (const Case& c : cases) {
        Avatar a;
        // A made-up handle that the store never gave out; replacing it, clearing it or destroying
        // it would show in the checks.
        a.texture = 77;
        // Without the texture hooks even a good image cannot become a texture, so the old handle
        // must stay.
        if (!c.hook) kiv_ctx_set_texture_ops(a.ctx, nullptr);
        const int64_t destroys = a.ui.h.textures.destroys;
        a.drop(c.path);
        EXPECT_EQ(a.result, 0) << c.what;
        EXPECT_EQ(a.texture, 77u) << c.what;
        EXPECT_EQ(a.ui.h.textures.destroys, destroys) << c.what;
        // The widget claims the drop even when it cannot use the file, so the drop does not pass
        // on to another widget.
        EXPECT_EQ(kiv_input_drop_count(a.ctx), 0) << c.what;
    }
}

} // namespace
