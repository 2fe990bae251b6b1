// The request bar and the response status: the bar's inert cases and method reset,
// sending by Enter and by click (never with an empty URL or while loading), Cancel,
// the narrow layout from the last frame's width, and the status row's texts and tones.
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Harness that holds what the caller keeps between frames (method, URL buffer, options) and builds
// the bar once per body() call. Every path, click() included, goes through body(), so result is
// the last frame's answer while sent, cancelled and changed gather over all frames. Tests run some
// frames first, because click() needs items that have already been laid out.
struct RequestBarUi {
    Ui ui;
    kiv_request_bar_options o{};
    int32_t method = 0;
    char url[128] = "";
    // Kept apart from the array so that a test can pass capacity 0 together with a valid pointer.
    size_t capacity = sizeof url;
    // Points into this same object, so a copied harness would go on editing the first one's url.
    char* buffer = url;
    kiv_request_bar_result result{};
    bool sent = false, cancelled = false, changed = false; // over every frame so far
    RequestBarUi() { kiv_ctx_set_display(ui.ctx(), 900.0f, 300.0f, 1.0f); }
    kiv_ctx* ctx() { return ui.ctx(); }
    void body() {
        result = kiv_request_bar(ctx(), "client", &method, buffer, capacity, &o);
        sent |= result.send != 0;
        cancelled |= result.cancel != 0;
        changed |= result.changed != 0;
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // The bar's parts are hashed beneath its own name, so "client" must match the name used in
    // body(). The pop keeps the id stack balanced for the next frame.
    uint32_t inner(const char* name) {
        kiv_id_push(ctx(), "client");
        const uint32_t id = kiv_id_hash(ctx(), name);
        kiv_id_pop(ctx());
        return id;
    }
    const kiv_item* text(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) return it;
        return nullptr;
    }
    void click(uint32_t id) {
        const kiv_vec2 at = kivtest::centre_of(ctx(), id);
        ui.click_point(at.x, at.y, [&] { body(); });
    }
    // The click gives the field the focus before the text is queued; the single frame after it
    // takes the text, so result then describes that very frame.
    void focus_url_and_type(const char* typed) {
        click(inner("url"));
        kiv_input_text(ctx(), typed);
        frame();
    }
};

TEST(RequestBar, InertWithoutABufferAndMethodReset) {
    struct Case {
        const char* name;
        bool null_buffer;
        size_t capacity;
        int32_t method_in, method_out;
        bool builds;
    };
    const Case cases[] = {
        {"a null buffer builds nothing", true, 128, 3, 3, false},
        {"capacity 0 builds nothing", false, 0, 3, 3, false},
        {"an index past OPTIONS reads GET", false, 128, 9, 0, true},
        {"a negative index reads GET", false, 128, -1, 0, true},
        {"OPTIONS stays", false, 128, 6, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestBarUi b;
        b.method = c.method_in;
        b.capacity = c.capacity;
        if (c.null_buffer) b.buffer = nullptr;
        b.frames(2);
        // Indices 9 and -1 come back as 0 through the pointer, while 6 is the last one accepted.
        // The inert cases leave the caller's 3 alone.
        EXPECT_EQ(b.method, c.method_out);
        EXPECT_EQ(b.result.send + b.result.cancel + b.result.changed, 0);
        // Hashed without a push: this is the bar's own id, not one of the parts that inner()
        // finds.
        EXPECT_EQ(kivtest::item_with_id(b.ctx(), kiv_id_hash(b.ctx(), "client")) != nullptr, c.builds);
    }
    // Without a method pointer the bar shows GET.
    Ui ui;
    char url[16] = "x";
    // The options are null here as well, so this call also covers the defaults.
    ui.frames(2, [&] { kiv_request_bar(ui.ctx(), "bare", nullptr, url, sizeof url, nullptr); });
    bool get = false;
    for (const kiv_item* it : kivtest::items(ui.ctx())) get |= kivtest::text_of(it) == "GET";
    EXPECT_TRUE(get);
}

TEST(RequestBar, EmptyUrlIsInert) {
    RequestBarUi b;
    b.frames(3);
    // The button's id comes from its label, which is why the same lookup by "Send" serves for the
    // click below.
    const kiv_item* send = kivtest::item_with_id(b.ctx(), b.inner("Send"));
    ASSERT_NE(send, nullptr);
    EXPECT_LT(send->opacity, 0.99f) << "Send is disabled";
    b.click(b.inner("Send"));
    // Focus has to be in the field for Enter to reach it; otherwise the key would prove nothing
    // about the empty URL.
    b.click(b.inner("url"));
    b.ui.key(KIV_KEY_ENTER);
    b.frame();
    EXPECT_FALSE(b.sent);
    const kiv_item* field = kivtest::item_with_id(b.ctx(), b.inner("url"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text_direction, KIV_DIRECTION_LTR);
}

TEST(RequestBar, EnterAndClickSend) {
    RequestBarUi b;
    b.frames(3);
    b.focus_url_and_type("https://x.test/a");
    EXPECT_STREQ(b.url, "https://x.test/a");
    EXPECT_TRUE(b.changed);
    EXPECT_FALSE(b.sent);
    b.ui.key(KIV_KEY_ENTER);
    b.frame();
    // Checked on result and not on sent: the send is reported in the same frame that takes the
    // key.
    EXPECT_EQ(b.result.send, 1) << "Enter in the field";
    // The flag latches, so without this the Enter above would satisfy the check on the button.
    b.sent = false;
    b.click(b.inner("Send"));
    EXPECT_TRUE(b.sent) << "the button";
    EXPECT_FALSE(b.cancelled);
}

TEST(RequestBar, LoadingCancels) {
    RequestBarUi b;
    // A URL is filled in before the first frame so that loading alone can be the reason why Enter
    // sends nothing.
    strcpy(b.url, "https://x.test/slow");
    b.o.loading = 1;
    b.frames(3);
    EXPECT_NE(b.text("Cancel"), nullptr);
    EXPECT_EQ(b.text("Send"), nullptr);
    b.click(b.inner("url"));
    b.ui.key(KIV_KEY_ENTER);
    b.frame();
    EXPECT_FALSE(b.sent) << "Enter sends nothing while loading";
    // While loading, the button is found under its other label, as ids follow the label.
    b.click(b.inner("Cancel"));
    EXPECT_TRUE(b.cancelled);
    EXPECT_FALSE(b.sent);
}

TEST(RequestBar, NarrowFromTheLastFrameWidth) {
    struct Case {
        float width;
        float select; // px
        bool text_button;
    };
    // The two widths sit on either side of the limit: 419 px gives the narrow layout with a 96 px
    // select and an icon button, 420 px the wide one with 112 px and the text button.
    for (const Case& c : {Case{419.0f, 96.0f, false}, Case{420.0f, 112.0f, true}}) {
        SCOPED_TRACE(c.width);
        RequestBarUi b;
        strcpy(b.url, "https://x.test");
        b.o.width = kiv_fixed(c.width);
        // There is no earlier width to go by yet, so even the 419 px bar starts out wide.
        b.frame();
        EXPECT_NE(b.text("Send"), nullptr) << "the first frame is wide";
        // By now a measured width exists from the frame before, and the layout can settle on it.
        b.frames(2);
        EXPECT_EQ(b.text("Send") != nullptr, c.text_button);
        const kiv_item* select = kivtest::item_with_id(b.ctx(), b.inner("method"));
        ASSERT_NE(select, nullptr);
        EXPECT_FLOAT_EQ(select->width.value, c.select);
        if (!c.text_button) {
            // The icon button still sends.
            kiv_id_push(b.ctx(), "client");
            // The icon button has no text label, so its id is hashed from the icon string, under
            // the same pushed name as in inner().
            const uint32_t icon = kiv_id_hash(b.ctx(), "\xee\x85\x92");
            kiv_id_pop(b.ctx());
            b.click(icon);
            EXPECT_TRUE(b.sent);
        }
    }
}

// The status row's items: the badge's box, dot and label, then the time and size texts.
struct ResponseStatusRead {
    std::string badge;
    kiv_color fill = 0, dot = 0;
    std::vector<std::string> details;
};

// Builds the status row and, in the same frame, a plain badge of the expected tone. The caller
// compares the two badges' colours, so the table names tones and needs no colour values.
ResponseStatusRead response_status_of(int32_t code, double seconds, double bytes, kiv_color* ref_fill, kiv_color* ref_dot, int32_t tone) {
    Ui ui;
    int32_t row = -1, ref = -1;
    ui.frame([&] {
        // The item count before a call is the index of the first item that the call adds; ref
        // below works the same way.
        row = kiv_kit_item_count(ui.ctx());
        kiv_response_status(ui.ctx(), code, seconds, bytes);
        ref = kiv_kit_item_count(ui.ctx());
        kiv_badge_options o{};
        o.tone = tone;
        o.dot = 1;
        kiv_badge(ui.ctx(), "ref", &o);
    });
    kiv_ctx* ctx = ui.ctx();
    ResponseStatusRead s;
    const std::vector<const kiv_item*> kids = kivtest::children(ctx, kiv_item_at(ctx, row));
    const std::vector<const kiv_item*> badge = kivtest::children(ctx, kids[0]);
    s.fill = kids[0]->bg_color;
    s.dot = badge[0]->bg_color;
    s.badge = kivtest::text_of(badge[1]);
    // Starts after the badge. A negative time or size adds no text, so details may hold one entry
    // or none.
    for (size_t k = 1; k < kids.size(); k++) s.details.push_back(kivtest::text_of(kids[k]));
    *ref_fill = kiv_item_at(ctx, ref)->bg_color;
    *ref_dot = kivtest::children(ctx, kiv_item_at(ctx, ref))[0]->bg_color;
    return s;
}

TEST(ResponseStatus, TextsAndTones) {
    struct Case {
        int32_t code;
        double seconds, bytes;
        int32_t tone;
        const char* badge;
        std::vector<std::string> details;
    };
    // The unit is chosen before rounding: 0.9996 s is under a second and prints as "1000 ms", and
    // 999999 bytes print as "1000 KB". Units step by 1000, so 1536 bytes are "1.5 KB"; the decimal
    // goes from 10 up, and TB is the last unit, hence "5000 TB". Codes without a known phrase,
    // such as 599 and 299, show the number alone, and codes of 0 or below show "No response".
    const Case cases[] = {
        {418, 0.9996, 999999.0, KIV_TONE_WARNING, "418 I'm a teapot", {"1000 ms", "1000 KB"}},
        {0, 0.25, 999.0, KIV_TONE_NEUTRAL, "No response", {"250 ms", "999 bytes"}},
        {-3, 1.0, 1000.0, KIV_TONE_NEUTRAL, "No response", {"1.00 s", "1.0 KB"}},
        {599, 12.345, 1536.0, KIV_TONE_DANGER, "599", {"12.35 s", "1.5 KB"}},
        {200, 0.0, 10000.0, KIV_TONE_SUCCESS, "200 OK", {"0 ms", "10 KB"}},
        {299, 0.0, 2.5e12, KIV_TONE_SUCCESS, "299", {"0 ms", "2.5 TB"}},
        {101, 0.0, 5e15, KIV_TONE_SUCCESS, "101 Switching Protocols", {"0 ms", "5000 TB"}},
        {304, 0.5, 0.0, KIV_TONE_INFO, "304 Not Modified", {"500 ms", "0 bytes"}},
        {413, -1.0, -1.0, KIV_TONE_WARNING, "413 Content Too Large", {}},
        {503, -0.5, 42.0, KIV_TONE_DANGER, "503 Service Unavailable", {"42 bytes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        kiv_color ref_fill = 0, ref_dot = 0;
        const ResponseStatusRead s = response_status_of(c.code, c.seconds, c.bytes, &ref_fill, &ref_dot, c.tone);
        EXPECT_EQ(s.badge, c.badge);
        EXPECT_EQ(s.details, c.details);
        EXPECT_EQ(s.fill, ref_fill);
        EXPECT_EQ(s.dot, ref_dot);
    }
}

} // namespace
