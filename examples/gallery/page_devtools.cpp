// The developer tools page: a log that grows while it is shown (toggle the levels, type
// a filter, click and Shift-click or use the arrow keys to select, Ctrl+A and Ctrl+C to
// copy; scroll up to stop following, back to the bottom to follow again), a hex dump of a small file header with its fields marked
// (hover one for its name; click, Shift-click and the arrow keys select; type hex
// digits to edit; Ctrl+C copies as hex, Ctrl+Shift+C as text), the run status icons,
// a property whose label drags its value (Shift for finer steps), a branching commit
// history (click or use the arrow keys, Home and End; double-click or Enter opens), and
// a request's trace with markers and links (the wheel zooms or scrolls, Ctrl+wheel
// zooms, drag to pan, Shift-drag to measure, click a label to fold its track; the
// arrows walk the spans, Enter and double-click zoom to one, F to everything, Esc),
// a page load's network waterfall (click or use the arrow keys, Home and End;
// hover a bar for its timings; double-click or Enter opens a request), an HTTP client
// (pick a method, edit the URL, Enter or Send starts a pretend request that Cancel
// stops), an API's endpoints (type a filter, click a group to fold it, click or use the
// arrow keys and Enter for an endpoint's parameters, Try it), a crash's stack trace
// (click a frame or a library run, Enter or Space on a focused row; the copy button
// copies the trace), a build's problems and a test run, each also right to left
// (toggle severities or statuses, type a filter; Left and Right fold a file or suite,
// Enter or a double click opens), an inspector of every property row (drag the column
// splitter, drag a number's label, fold a section), a build pipeline (click a job;
// narrow the window to stack its stages) and a key-value editor (type into the blank
// row to add a pair).
#include "gallery.h"

#include "widgets/devtools/kiv_devtools.h"

#include <stdio.h>
#include <string.h>

namespace {

struct Devtools {
    uint8_t bytes[600];
    bool filled = false;
    kiv_hex_selection selection = {0, 0, 0};
    float opacity = 0.5f;
    char picked[96] = "";
    int32_t commit = -1;    // the selected commit
    char opened[64] = "";   // the commit opened last
    int32_t request = -1;   // the selected request
    int32_t endpoint = -1;  // the selected endpoint
    char tried[96] = "";    // the endpoint whose Try it was clicked last
    char request_opened[96] = "";
    char problem_opened[160] = ""; // the problem or test opened last
    char test_note[96] = "";
    bool problems_rtl = false, tests_rtl = false;
};

// What the inspector, the pipeline and the key-value editor edit.
struct Properties {
    uint8_t layer_open = 1, look_open = 1;
    uint8_t visible = 1, locked = 0;
    float opacity = 0.8f, rotation = 15.0f;
    int32_t count = 12, blend = 0;
    float position[3] = {120.0f, -40.5f, 0.0f};
    char name[64] = "Header layer";
    kiv_color tint = 0xffe6783cu;
    int32_t job = -1;
    char job_text[96] = "";
    kiv_kv_entry env[8] = {};
    int32_t env_count = 0;
    bool filled = false;
};

Properties props;

Devtools devtools;

// The log's own storage: a ring of 2,000 lines in 128 KiB.
struct GalleryLog {
    kiv_log_line lines[2000];
    char text[131072];
    kiv_log_buffer log;
    bool started = false;
    double next_line = 0.0;
};

GalleryLog gallery_log;

const char* const log_samples[] = {
    "GET /api/orders 200 in 12 ms",
    "cache miss for key user:4211, fetching from the store",
    "connection pool at 80% of its 50 connections",
    "retrying upload of part 3 of 7 (attempt 2)",
    "checksum mismatch in segment 0x1f00, discarding",
    "scheduler tick: 14 jobs queued, 3 running",
    "POST /api/login 401 in 4 ms",
    "watching 128 files for changes",
};

void add_sample_line(GalleryLog& g, uint64_t k) {
    static const int32_t levels[] = {KIV_LOG_INFO, KIV_LOG_DEBUG, KIV_LOG_WARN, KIV_LOG_WARN, KIV_LOG_ERROR,
                                     KIV_LOG_TRACE, KIV_LOG_WARN, KIV_LOG_DEBUG};
    const size_t i = (size_t)(k * 5 % 8);
    kiv_log_addf(&g.log, levels[i], "%s [#%llu]", log_samples[i], (unsigned long long)k);
}

void log_card(kiv_ctx* ctx) {
    GalleryLog& g = gallery_log;
    const double now = kiv_ctx_time(ctx);
    if (!g.started) {
        kiv_log_init(&g.log, g.lines, 2000, g.text, sizeof g.text);
        for (uint64_t k = 0; k < 40; k++) {
            g.log.time = 9 * 3600 + 41 * 60 + (double)k * 0.37;
            add_sample_line(g, k);
        }
        g.started = true;
        g.next_line = now + 0.8;
    }
    // A new line every 0.8 s, stamped with a time of day that moves on with the page.
    if (now >= g.next_line) {
        g.log.time = 9 * 3600 + 41 * 60 + 15.0 + now;
        add_sample_line(g, g.log.total);
        g.next_line = now + 0.8;
    }
    kiv_ctx_request_wake(ctx, (float)(g.next_line - now));
    open_card(ctx, "Log view", grow());
    kiv_log_view_options o{};
    o.timestamps = 1;
    o.height = 320;
    kiv_log_view(ctx, "gallery log", &g.log, &o);
    kiv_item_close(ctx);
}

// A PNG-like header, a chunk table and some text, so every column has something to show.
void fill(Devtools& d) {
    static const uint8_t head[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'};
    memcpy(d.bytes, head, sizeof head);
    for (size_t i = sizeof head; i < sizeof d.bytes; i++) d.bytes[i] = (uint8_t)((i * 37) ^ (i >> 3));
    const char* text = "kiv hex view: a dump that scrolls by rows and edits in place.";
    memcpy(d.bytes + 96, text, strlen(text));
    d.filled = true;
}

void hex_card(kiv_ctx* ctx) {
    Devtools& d = devtools;
    if (!d.filled) fill(d);
    open_card(ctx, "Hex view", grow());
    static const kiv_hex_range ranges[] = {
        {0, 8, KIV_TONE_ACCENT, "Signature"},
        {8, 4, KIV_TONE_INFO, "Chunk length"},
        {12, 4, KIV_TONE_SUCCESS, "Chunk type"},
        {96, 61, KIV_TONE_WARNING, "Comment"},
    };
    kiv_hex_view_options o{};
    o.ranges = ranges;
    o.range_count = 4;
    o.edit_data = d.bytes;
    o.base_offset = 0x1000;
    const kiv_hex_view_result r = kiv_hex_view(ctx, "gallery hex", nullptr, sizeof d.bytes, &d.selection, &o);
    if (r.changed || r.edited)
        snprintf(d.picked, sizeof d.picked, "Selected %llu byte%s from 0x%llX, cursor 0x%llX",
                 (unsigned long long)r.length, r.length == 1 ? "" : "s", (unsigned long long)(0x1000 + r.start),
                 (unsigned long long)(0x1000 + r.cursor));
    caption(ctx, d.picked[0] ? d.picked : "Click a byte, then use the arrow keys or type hex digits.");
    kiv_item_close(ctx);
}

void status_card(kiv_ctx* ctx) {
    open_card(ctx, "Run status", fixed(360));
    static const char* const names[] = {"Pending", "Running", "Passed", "Failed", "Skipped", "Cancelled"};
    for (int32_t kind = 0; kind < 6; kind++) {
        open_row(ctx, 8);
        kiv_status_icon(ctx, kind, 0);
        text(ctx, names[kind], 13);
        if (kind == 2 || kind == 3) {
            kiv_status_icon(ctx, kind, 1);
            text(ctx, "allowed to fail", 13, KIV_FONT_REGULAR, slot(kTextSecondary));
        }
        kiv_item_close(ctx);
    }
    kiv_item_close(ctx);
}

void scrub_card(kiv_ctx* ctx) {
    Devtools& d = devtools;
    open_card(ctx, "Label drag", fixed(360));
    open_row(ctx, 12);
    const uint32_t label = kiv_id_hash(ctx, "gallery opacity label");
    kiv_box_options box{};
    box.pad = 4;
    const int32_t index = open_box(ctx, label, box);
    text(ctx, "Opacity", 13);
    kiv_item_close(ctx);
    kiv_item_mark_hit(ctx, index, 0);
    kiv_prop_label_scrub(ctx, label, &d.opacity, 0.0f, 1.0f, 0.01f);
    char value[32];
    snprintf(value, sizeof value, "%.2f", d.opacity);
    text(ctx, value, 13, KIV_FONT_MONO);
    kiv_item_close(ctx);
    caption(ctx, "Drag the word Opacity left or right; hold Shift for hundredths.");
    kiv_item_close(ctx);
}

// A history with a feature branch merged back, a release tag and a remote branch.
void history_card(kiv_ctx* ctx) {
    Devtools& d = devtools;
    static const kiv_commit_graph_entry commits[] = {
        {"9f3c2a1b7e6d5c4b", "Merge branch 'feature/search'", "Grace Hopper", "2 hours ago", "main, origin/main",
         {1, 4}},
        {"8e2b1a0c9d8f7e6a", "Update the changelog", "Grace Hopper", "3 hours ago", nullptr, {2, -1}},
        {"7d1a0b9c8e7f6d5c", "Fix the 32-bit build\n\nThe cast truncated on i686.", "Alan Turing", "5 hours ago",
         nullptr, {3, -1}},
        {"6c0b9a8d7f6e5d4c", "Release 1.4", "Grace Hopper", "yesterday", "tag: v1.4", {6, -1}},
        {"5b9a8c7d6e5f4a3b", "Search: rank exact matches first", "Ada Lovelace", "yesterday",
         "feature/search, origin/feature/search", {5, -1}},
        {"4a8b7c6d5e4f3a2b", "Search: index titles", "Ada Lovelace", "2 days ago", nullptr, {6, -1}},
        {"3f7a6b5c4d3e2f1a", "Split the parser into stages", "Alan Turing", "3 days ago", nullptr, {7, -1}},
        {"2e6f5a4b3c2d1e0f", "Add the bench for long histories", "Grace Hopper", "4 days ago", nullptr, {8, -1}},
        {"1d5e4f3a2b1c0d9e", "Initial import", "Grace Hopper", "last week", "tag: v1.0", {-1, -1}},
    };
    open_card(ctx, "Commit graph", grow());
    kiv_commit_graph_options o{};
    o.height = 300.0f;
    o.selected = &d.commit;
    const kiv_commit_graph_result r = kiv_commit_graph(ctx, "history", commits, 9, &o);
    if (r.activated >= 0) snprintf(d.opened, sizeof d.opened, "Opened %.7s", commits[r.activated].id);
    caption(ctx, d.opened[0] ? d.opened : "Double-click a commit or press Enter to open it.");
    kiv_item_close(ctx);
}

// One request through an API, its database and the runtime: the spans, sorted once.
struct GalleryTrace {
    kiv_trace_span spans[24];
    int32_t count = 0;
    kiv_trace_track_info tracks[4] = {{"api", 0}, {"database", 0}, {"cache", 0}, {"runtime", 1}};
    kiv_trace_viewport view = {0, 0, 0, 0, 0};
    int32_t selected = -1;
};

GalleryTrace gallery_trace;

void trace_card(kiv_ctx* ctx) {
    GalleryTrace& t = gallery_trace;
    if (t.count == 0) {
        const kiv_trace_span spans[] = {
            {"GET /api/orders", 0.000, 0.142, 0, 0, 0}, {"authenticate", 0.002, 0.016, 0, 1, 0},
            {"load orders", 0.018, 0.094, 0, 1, 0},     {"render json", 0.097, 0.138, 0, 1, 0},
            {"check token", 0.003, 0.011, 0, 2, 0},     {"query orders", 0.020, 0.061, 0, 2, 0},
            {"query items", 0.063, 0.091, 0, 2, 0},     {"serialize", 0.099, 0.131, 0, 2, 0},
            {"connect", 0.021, 0.026, 1, 0, 0},         {"SELECT orders", 0.027, 0.060, 1, 0, 0},
            {"SELECT items", 0.064, 0.090, 1, 0, 0},    {"plan", 0.027, 0.031, 1, 1, 0},
            {"scan orders", 0.032, 0.058, 1, 1, 0},     {"get session", 0.004, 0.009, 2, 0, 0},
            {"get prices", 0.092, 0.0935, 2, 0, 0},     {"young gc", 0.070, 0.076, 3, 0, 0},
            {"mark", 0.070, 0.073, 3, 1, 0},            {"sweep", 0.073, 0.0755, 3, 1, 0},
        };
        t.count = (int32_t)(sizeof spans / sizeof spans[0]);
        memcpy(t.spans, spans, sizeof spans);
        kiv_trace_spans_sort(t.spans, t.count);
    }
    // The links name spans by their place in the sorted array.
    auto find = [&](const char* name) {
        for (int32_t i = 0; i < t.count; i++)
            if (strcmp(t.spans[i].name, name) == 0) return i;
        return -1;
    };
    const kiv_trace_marker markers[] = {{"first byte", 0.097, KIV_TONE_INFO}, {"done", 0.140, KIV_TONE_SUCCESS}};
    const kiv_trace_link links[] = {
        {find("check token"), find("get session"), 0, 0, 0},
        {find("query orders"), find("SELECT items"), 0, 0, 0},
        {find("query items"), find("get prices"), KIV_TONE_VIOLET, 0, 1},
    };
    open_card(ctx, "Trace view", grow());
    kiv_trace_view_options o{};
    o.markers = markers;
    o.marker_count = 2;
    o.links = links;
    o.link_count = 3;
    const kiv_trace_view_result r =
        kiv_trace_view(ctx, "request trace", t.tracks, 4, t.spans, t.count, &t.view, &t.selected, &o);
    char text[128];
    if (r.hovered_link >= 0)
        snprintf(text, sizeof text, "Link %d: %s to %s", r.hovered_link, t.spans[links[r.hovered_link].from].name,
                 t.spans[links[r.hovered_link].to].name);
    else if (t.selected >= 0)
        snprintf(text, sizeof text, "Selected: %s", t.spans[t.selected].name);
    else
        snprintf(text, sizeof text, "Click a span to select it; Shift-drag to measure.");
    caption(ctx, text);
    kiv_item_close(ctx);
}

// A page load: the document, its styles and scripts, an API call that failed, a
// redirect, images and one request still pending.
void waterfall_card(kiv_ctx* ctx) {
    Devtools& d = devtools;
    static const kiv_waterfall_request requests[] = {
        {"https://shop.example/", "GET", 200, "document", 14200, 0.000, 0.002f, 0.012f, 0.018f, 0.021f, 0.085f, 0.014f},
        {"/static/app.css", nullptr, 200, "stylesheet", 48300, 0.155, 0.001f, 0, 0, 0, 0.032f, 0.011f},
        {"/static/app.js", nullptr, 200, "script", 312000, 0.156, 0.003f, 0, 0, 0, 0.041f, 0.066f},
        {"/old/logo.svg", nullptr, 301, "image", 0, 0.170, 0.002f, 0, 0, 0, 0.021f, 0},
        {"/img/logo.svg", nullptr, 200, "image", 3100, 0.194, 0.001f, 0, 0, 0, 0.019f, 0.004f},
        {"/api/cart?session=42", "POST", 500, "fetch", 420, 0.290, 0.004f, 0, 0, 0, 0.118f, 0.002f},
        {"/api/products?page=1", nullptr, 200, "fetch", 86400, 0.291, 0.002f, 0, 0, 0, 0.074f, 0.029f},
        {"https://cdn.example/img/hero.webp", nullptr, 200, "image", 2450000, 0.310, 0.006f, 0.015f, 0.022f, 0.027f,
         0.048f, 0.210f},
        {"/img/thumbs/1.webp", nullptr, 200, "image", 15300, 0.420, 0.030f, 0, 0, 0, 0.031f, 0.012f},
        {"/img/thumbs/2.webp", nullptr, 200, "image", 16100, 0.421, 0.034f, 0, 0, 0, 0.029f, 0.013f},
        {"/api/recommendations", nullptr, 0, "fetch", 0, 0.640, 0.005f, 0, 0, 0, 0.090f, 0},
    };
    const int32_t count = (int32_t)(sizeof requests / sizeof requests[0]);
    open_card(ctx, "Waterfall", grow());
    kiv_waterfall_options o{};
    o.height = 340.0f;
    o.selected = &d.request;
    o.dom_content_loaded = 0.262;
    o.load = 0.705;
    const kiv_waterfall_result r = kiv_waterfall(ctx, "network", requests, count, &o);
    if (r.activated >= 0) snprintf(d.request_opened, sizeof d.request_opened, "Opened %s", requests[r.activated].name);
    caption(ctx, d.request_opened[0] ? d.request_opened : "Double-click a request or press Enter to open it.");
    kiv_item_close(ctx);
}

// A small blog API: three groups, parameters on most endpoints, one deprecated.
void api_card(kiv_ctx* ctx) {
    Devtools& d = devtools;
    static const kiv_api_param user_id[] = {{"id", "integer", "path", 1, "The user's number."}};
    static const kiv_api_param list_users[] = {
        {"page", "integer", "query", 0, "Page to return, from 1."},
        {"search", "string", "query", 0, "Only users whose name holds this text."},
    };
    static const kiv_api_param new_post[] = {
        {"title", "string", "body", 1, "Shown as the heading."},
        {"body", "markdown", "body", 1, nullptr},
        {"draft", "boolean", "body", 0, "Kept from the feed until published."},
    };
    static const kiv_api_param post_comments[] = {{"postId", "integer", "path", 1, nullptr},
                                                   {"sort", "string", "query", 0, "newest or oldest"}};
    static const kiv_api_endpoint endpoints[] = {
        {"GET", "/users", "List users", "Users", 0, list_users, 2},
        {"POST", "/users", "Create a user", "Users", 0, nullptr, 0},
        {"GET", "/users/{id}", "Read one user", "Users", 0, user_id, 1},
        {"PATCH", "/users/{id}", "Change a user's profile", "Users", 0, user_id, 1},
        {"DELETE", "/users/{id}", "Remove a user", "Users", 0, user_id, 1},
        {"GET", "/posts", "List posts", "Posts", 0, nullptr, 0},
        {"POST", "/posts", "Write a post", "Posts", 0, new_post, 3},
        {"PUT", "/posts/{postId}/cover", "Replace the cover image", "Posts", 0, nullptr, 0},
        {"GET", "/posts/{postId}/comments", "Comments on a post", "Comments", 0, post_comments, 2},
        {"GET", "/comments/recent", "Recent comments (use the post's list)", "Comments", 1, nullptr, 0},
        {"OPTIONS", "/health", "Liveness probe", nullptr, 0, nullptr, 0},
    };
    open_card(ctx, "API explorer", grow());
    kiv_api_explorer_options o{};
    o.height = 360.0f;
    o.selected = &d.endpoint;
    const kiv_api_explorer_result r = kiv_api_explorer(ctx, "api", endpoints, 11, &o);
    if (r.try_it >= 0)
        snprintf(d.tried, sizeof d.tried, "Try it: %s %s", endpoints[r.try_it].method, endpoints[r.try_it].path);
    caption(ctx, d.tried[0] ? d.tried : "Click an endpoint or press Enter for its parameters, then Try it.");
    kiv_item_close(ctx);
}

void inspector_card(kiv_ctx* ctx) {
    Properties& p = props;
    open_card(ctx, "Inspector", fixed(460));
    kiv_inspector_options io{};
    io.width = grow();
    kiv_inspector_begin(ctx, "gallery inspector", &io);
    if (kiv_inspector_section(ctx, "Layer", &p.layer_open)) {
        kiv_prop_params plain{};
        kiv_prop_bool(ctx, "Visible", &p.visible, &plain);
        plain.checkbox = 1;
        plain.tooltip = "Locked layers ignore the pointer";
        kiv_prop_bool(ctx, "Locked", &p.locked, &plain);
        kiv_prop_params unit{};
        unit.max = 1.0f;
        kiv_prop_float(ctx, "Opacity", &p.opacity, &unit);
        kiv_prop_params degrees{};
        degrees.min = -180.0f;
        degrees.max = 180.0f;
        degrees.step = 1.0f;
        degrees.suffix = "\xc2\xb0";
        kiv_prop_float(ctx, "Rotation", &p.rotation, &degrees);
        kiv_prop_params copies{};
        copies.max = 50.0f;
        kiv_prop_int(ctx, "Copies", &p.count, &copies);
        kiv_prop_vec(ctx, "Position", p.position, 3, nullptr);
    }
    if (kiv_inspector_section(ctx, "Look", &p.look_open)) {
        kiv_prop_params named{};
        named.placeholder = "Layer name";
        kiv_prop_text(ctx, "Name", p.name, sizeof p.name, &named);
        const char* blends[] = {"Normal", "Multiply", "Screen", "Overlay"};
        kiv_prop_enum(ctx, "Blend", blends, 4, &p.blend, nullptr);
        kiv_prop_color(ctx, "Tint", &p.tint, nullptr);
        kiv_prop_params off{};
        off.disabled = 1;
        float fixed_value = 2.0f;
        kiv_prop_float(ctx, "Bleed (locked)", &fixed_value, &off);
    }
    kiv_inspector_end(ctx);
    kiv_item_close(ctx);
}

void pipeline_card(kiv_ctx* ctx) {
    Properties& p = props;
    static const char* const stages[] = {"Build", "Test", "Deploy"};
    static const kiv_pipeline_job jobs[] = {
        {"compile", 0, KIV_PIPELINE_PASSED, 42.4f, 0},  {"lint", 0, KIV_PIPELINE_PASSED, 8.0f, 0},
        {"unit tests", 1, KIV_PIPELINE_PASSED, 75.0f, 0}, {"browser tests", 1, KIV_PIPELINE_FAILED, 310.0f, 1},
        {"soak", 1, KIV_PIPELINE_RUNNING, 3725.0f, 0},  {"staging", 2, KIV_PIPELINE_PENDING, -1.0f, 0},
        {"production", 2, KIV_PIPELINE_SKIPPED, -1.0f, 0},
    };
    const int32_t count = (int32_t)(sizeof jobs / sizeof jobs[0]);
    open_card(ctx, "Pipeline", grow());
    kiv_pipeline_options o{};
    o.selected = &p.job;
    const kiv_pipeline_result r = kiv_pipeline(ctx, "gallery pipeline", stages, 3, jobs, count, &o);
    if (r.clicked >= 0) snprintf(p.job_text, sizeof p.job_text, "Selected %s", jobs[r.clicked].name);
    caption(ctx, p.job_text[0] ? p.job_text : "Click a job; hover one for its status and time.");
    kiv_item_close(ctx);
}

void kv_card(kiv_ctx* ctx) {
    Properties& p = props;
    if (!p.filled) {
        const char* const pairs[][2] = {{"DATABASE_URL", "postgres://db:5432/shop"}, {"API_TOKEN", "s3cr3t-t0ken"},
                                        {"LOG LEVEL", "debug"}, {"DATABASE_URL", "sqlite://local.db"}};
        for (const auto& pair : pairs) {
            kiv_kv_entry& e = p.env[p.env_count++];
            snprintf(e.key, sizeof e.key, "%s", pair[0]);
            snprintf(e.value, sizeof e.value, "%s", pair[1]);
            e.enabled = 1;
        }
        p.env[1].secret = 1;
        p.filled = true;
    }
    open_card(ctx, "Key-value editor", grow());
    kiv_kv_editor_options o{};
    o.key_placeholder = "Variable";
    kiv_kv_editor(ctx, "gallery environment", p.env, &p.env_count, 8, &o);
    caption(ctx, "Type into the blank row to add a variable; the lock masks a value.");
    kiv_item_close(ctx);
}

// Either panel can be shown right to left: Left and Right then swap what they fold.
void open_direction_box(kiv_ctx* ctx, bool rtl) {
    const int32_t box = kiv_item_push(ctx, 0);
    kiv_item* it = kiv_item_at(ctx, box);
    it->width = grow();
    it->text_direction = rtl ? KIV_DIRECTION_RTL : KIV_DIRECTION_INHERIT;
    kiv_item_parent_push(ctx, box);
}

// A compiler's and a linter's findings across three files and one without a file.
void problems_card(kiv_ctx* ctx) {
    Devtools& d = devtools;
    static const kiv_problem problems[] = {
        {0, "use of undeclared identifier 'cart_total'", "src/checkout.c", 42, 13, "clang", "E0425"},
        {1, "unused variable 'discount'", "src/checkout.c", 57, 9, "clang", "-Wunused"},
        {3, "prefer 'const' for a value never changed", "src/checkout.c", 88, 5, "lint", "prefer-const"},
        {0, "expected ';' after expression", "src/cart.c", 12, 30, "clang", nullptr},
        {1, "implicit conversion loses precision", "src/cart.c", 19, 18, "clang", "-Wconversion"},
        {2, "function 'cart_reset' could be static", "src/cart.c", 140, 1, "lint", nullptr},
        {1, "deprecated: 'strcpy' is unsafe", "src/legacy/strings.c", 8, 3, "clang", "-Wdeprecated"},
        {2, "build cache was cold", nullptr, 0, 0, "make", nullptr},
    };
    open_card(ctx, "Problems", grow());
    kiv_switch(ctx, "Right to left##problems", &d.problems_rtl, nullptr);
    open_direction_box(ctx, d.problems_rtl);
    kiv_problems_options o{};
    o.height = 300.0f;
    const kiv_problems_result r = kiv_problems(ctx, "build problems", problems, 8, &o);
    kiv_item_close(ctx);
    if (r.activated >= 0) {
        const kiv_problem& p = problems[r.activated];
        snprintf(d.problem_opened, sizeof d.problem_opened, "Opened %s:%d: %s", p.file ? p.file : "(no file)",
                 (int)p.line, p.message);
    }
    caption(ctx, d.problem_opened[0] ? d.problem_opened : "Double-click a problem or press Enter to open it.");
    kiv_item_close(ctx);
}

// A unit-test run: two suites with a nested one, a failure with its message, a skip and
// a test still running.
void tests_card(kiv_ctx* ctx) {
    Devtools& d = devtools;
    static const kiv_test_case tests[] = {
        {"checkout", 0, 0, 0, nullptr},
        {"adds items", 1, KIV_TEST_PASSED, 0.004f, nullptr},
        {"applies a coupon", 1, KIV_TEST_FAILED, 0.012f, "expected 90.00, got 100.00\n  at checkout_test.c:31"},
        {"totals", 1, 0, 0, nullptr},
        {"rounds half to even", 2, KIV_TEST_PASSED, 0.001f, nullptr},
        {"sums taxes", 2, KIV_TEST_PASSED, 1.7f, nullptr},
        {"cart", 0, 0, 0, nullptr},
        {"empties", 1, KIV_TEST_PASSED, 0.002f, nullptr},
        {"syncs with the server", 1, KIV_TEST_SKIPPED, 0, nullptr},
        {"keeps items across sessions", 1, KIV_TEST_RUNNING, 0, nullptr},
    };
    open_card(ctx, "Test explorer", grow());
    kiv_switch(ctx, "Right to left##tests", &d.tests_rtl, nullptr);
    open_direction_box(ctx, d.tests_rtl);
    kiv_test_explorer_options o{};
    o.height = 300.0f;
    const kiv_test_explorer_result r = kiv_test_explorer(ctx, "unit tests", tests, 10, &o);
    kiv_item_close(ctx);
    if (r.run_all)
        snprintf(d.test_note, sizeof d.test_note, "Running all %d tests", (int)r.total);
    else if (r.run_index >= 0)
        snprintf(d.test_note, sizeof d.test_note, "Running %s", tests[r.run_index].name);
    else if (r.activated >= 0)
        snprintf(d.test_note, sizeof d.test_note, "Opened %s", tests[r.activated].name);
    caption(ctx, d.test_note[0] ? d.test_note : "Hover a row for its run button; double-click a test to open it.");
    kiv_item_close(ctx);
}

// A pretend HTTP client: Send "runs" the request for a second and a half, then shows
// a response whose status follows the method.
struct GalleryClient {
    int32_t method = 0;
    char url[256] = "https://api.example.com/v1/users/42";
    double started = -1.0; // context time of the running request, -1 none
    int32_t status = 0;
    double seconds = -1.0, bytes = -1.0;
};

GalleryClient gallery_client;

void http_card(kiv_ctx* ctx) {
    GalleryClient& c = gallery_client;
    open_card(ctx, "HTTP client", grow());
    const double now = kiv_ctx_time(ctx);
    kiv_request_bar_options o{};
    o.loading = c.started >= 0.0 ? 1 : 0;
    const kiv_request_bar_result r = kiv_request_bar(ctx, "client", &c.method, c.url, sizeof c.url, &o);
    if (r.send) c.started = now;
    if (r.cancel) {
        c.started = -1.0;
        c.status = 0;
        c.seconds = c.bytes = -1.0;
    }
    if (c.started >= 0.0 && now - c.started >= 1.5) {
        static const int32_t statuses[7] = {200, 201, 204, 422, 404, 304, 418};
        c.status = statuses[c.method];
        c.seconds = now - c.started;
        c.bytes = c.status == 204 || c.status == 304 ? 0.0 : 1536.0 * (c.method + 1);
        c.started = -1.0;
    }
    if (c.started >= 0.0) kiv_ctx_request_wake(ctx, (float)(c.started + 1.5 - now));
    kiv_response_status(ctx, c.status, c.seconds, c.bytes);
    caption(ctx, o.loading ? "Waiting for the response..." : "Press Enter or Send; the status follows the method.");
    kiv_item_close(ctx);
}

void stack_card(kiv_ctx* ctx) {
    static const char* const source[] = {
        "function total(cart) {",
        "  // Sum the line prices.",
        "  return cart.items.reduce((sum, item) => sum + item.price, 0);",
        "}",
        "",
    };
    static const char* const handler[] = {"app.post('/checkout', (req, res) => {", "  const t = total(req.body.cart);",
                                          "  res.json({ total: t });"};
    static const kiv_stack_frame frames[] = {
        {"total", "src/cart/total.js", 3, 21, 0, source, 5, 1},
        {"<anonymous>", "src/routes/checkout.js", 2, 13, 0, handler, 3, 1},
        {"Layer.handle", "node_modules/express/lib/router/layer.js", 95, 5, 1, nullptr, 0, 0},
        {"next", "node_modules/express/lib/router/route.js", 149, 13, 1, nullptr, 0, 0},
        {"Route.dispatch", "node_modules/express/lib/router/route.js", 119, 3, 1, nullptr, 0, 0},
        {"handleRequest", "src/server.js", 41, 9, 0, nullptr, 0, 0},
        {"processTicksAndRejections", "node:internal/process/task_queues", 95, 5, 1, nullptr, 0, 0},
    };
    open_card(ctx, "Stack trace", grow());
    kiv_stack_trace_options o{};
    o.title = "TypeError";
    o.message = "Cannot read properties of undefined (reading 'reduce')";
    o.lang = "js";
    kiv_stack_trace(ctx, "crash", frames, 7, &o);
    kiv_item_close(ctx);
}

} // namespace

void page_devtools(kiv_ctx* ctx, Gallery*) {
    log_card(ctx);
    hex_card(ctx);
    open_cards(ctx);
    status_card(ctx);
    scrub_card(ctx);
    kiv_item_close(ctx);
    history_card(ctx);
    trace_card(ctx);
    waterfall_card(ctx);
    http_card(ctx);
    api_card(ctx);
    stack_card(ctx);
    open_cards(ctx);
    problems_card(ctx);
    tests_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    inspector_card(ctx);
    open_cards(ctx, KIV_COLUMN);
    pipeline_card(ctx);
    kv_card(ctx);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}
