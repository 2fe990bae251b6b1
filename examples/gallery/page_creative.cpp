// Creative editors: the curve editor wide, with snapping, a playhead that sweeps and
// axis formats, and narrow, where its inspector stacks; a timeline of nested tracks,
// clips and a loop region, playing, in its three header widths; the image viewer, croppers
// (round and 16:9) and a node canvas with its zoom bar; generated results picked with
// rings and a selection bar, status tags, a tour over the page; and the creative
// tools: the gradient editor wide and narrow, tool frames, the aspect picker, the tool
// sliders (also right to left), the option action, palette strip and seed field.
#include "gallery.h"
#include "widgets/canvas/kiv_canvas.h"
#include "widgets/creative/kiv_creative.h"

#include <math.h>
#include <stdio.h>

namespace {

// Builds a page of editing widgets anew each frame, while the edited values live in three
// file-level objects: one for the curve, image, canvas and result cards, one for the timelines and
// one for the later tool cards. Widgets get pointers into these objects, so a readout printed
// after a widget shows what that widget left there. Where two widgets share a value, such as the
// loop region or the hue colour, the order of calls decides which frame a change shows in. Each
// card function closes what it opened, and page_creative groups the cards into rows. The guided
// tour runs last because it points at items from earlier cards.
struct Creative {
    // Four of the twelve slots are filled; the rest are room for added keys. The 12 passed in
    // wide_card must stay equal to this size.
    kiv_curve_key easing[12] = {
        {0.0f, 0.0f, 0, 0, 0, 0, KIV_CURVE_SMOOTH},
        {0.35f, 0.8f, 0, 0, 0, 0, KIV_CURVE_SMOOTH},
        {0.7f, 0.6f, 0, 0, 0, 0, KIV_CURVE_LINEAR},
        {1.0f, 1.0f, 0, 0, 0, 0, KIV_CURVE_SMOOTH},
    };
    int32_t easing_count = 4;
    int32_t easing_selected = 1;
    // Times run from 0 to 8 and levels from -36 to 0 in narrow_card, so starting keys belong
    // inside those ranges.
    kiv_curve_key volume[8] = {
        {0.0f, -24.0f, 0, 0, 0, 0, KIV_CURVE_STEP},
        {2.0f, -6.0f, 0, 0, 0, 0, KIV_CURVE_SMOOTH},
        {6.0f, -12.0f, 0, 0, 0, 0, KIV_CURVE_SMOOTH},
    };
    int32_t volume_count = 3;
    int32_t edits = 0;
    // Zero means not made yet. The viewer and both croppers share this one texture.
    uint64_t picture = 0;
    // viewer_card prints Fit for as long as the zoom in here is not above zero.
    kiv_image_view view{};
    kiv_crop_rect avatar{};
    kiv_crop_rect wide{};
    kiv_canvas_view canvas{20.0f, 20.0f, 1.0f};
    // Indexed like the nodes in controls_card: entry i belongs to node id 100 + i. The node calls
    // get pointers to these, so positions persist between frames.
    float node_x[3] = {0.0f, 240.0f, 480.0f};
    float node_y[3] = {30.0f, 0.0f, 60.0f};
    uint8_t grid = 1;
    uint8_t snap = 0;
    // The results: three pictures, the picked ones, and what the bar last did.
    uint64_t pictures[3] = {};
    // One flag per result, flipped by a click on its card and also handed to the selection bar, so
    // both work on the same picks.
    uint8_t picked[3] = {1, 0, 1};
    // Empty until the selection bar reports something; from then on this text replaces the hint
    // under the results.
    char bar_action[64] = "";
    // Set when a tag reports its removal. Nothing on this page sets it back, so the tag stays away
    // for the rest of the run.
    uint8_t removed[2] = {};
    // -1 stands for no tour; the button in tags_card sets 0 to begin at the first step.
    int32_t tour_step = -1;
    uint32_t tour_result = 0;
};

Creative state;

// The timeline's tracks: a camera group with two keyed children, a music track of
// clips, and a collapsed group of lights.
struct Timeline {
    // The number of used keys, 5 here, is not kept beside the array but in the track entry that
    // timeline_tracks fills, so a longer starting list needs a change there too.
    kiv_curve_key position[32] = {
        {0.0f, 0.0f, 0, 0, 0, 0, KIV_CURVE_SMOOTH}, {1.5f, 40.0f, 0, 0, 0, 0, KIV_CURVE_SMOOTH},
        {3.0f, 25.0f, 0, 0, 0, 0, KIV_CURVE_LINEAR}, {5.5f, 80.0f, 0, 0, 0, 0, KIV_CURVE_SMOOTH},
        {8.0f, 10.0f, 0, 0, 0, 0, KIV_CURVE_SMOOTH},
    };
    // Runs parallel to the keys: the third one starts selected, which agrees with current_track 1
    // and current_key 2.
    uint8_t position_selected[32] = {0, 0, 1};
    kiv_curve_key zoom[32] = {
        {0.5f, 1.0f, 0, 0, 0, 0, KIV_CURVE_STEP}, {2.5f, 1.5f, 0, 0, 0, 0, KIV_CURVE_STEP},
        {6.0f, 2.0f, 0, 0, 0, 0, KIV_CURVE_STEP},
    };
    uint8_t zoom_selected[32] = {};
    kiv_curve_key light[32] = {
        {1.0f, 0.2f, 0, 0, 0, 0, KIV_CURVE_SMOOTH}, {4.0f, 0.9f, 0, 0, 0, 0, KIV_CURVE_SMOOTH},
        {7.0f, 0.4f, 0, 0, 0, 0, KIV_CURVE_SMOOTH},
    };
    uint8_t light_selected[32] = {};
    kiv_timeline_clip music[4] = {
        {0.5f, 3.5f, 0.0f, "Intro", 0},
        {4.0f, 9.0f, 12.0f, "Theme", 1},
    };
    // Filled by timeline_tracks. A child comes right after its group and carries 1 in its third
    // field, where top-level tracks carry 0.
    kiv_timeline_track tracks[6] = {};
    float time = 2.0f;
    float loop_in = 1.0f, loop_out = 7.0f;
    uint8_t playing = 1;
    // One view for each of the three editors, so each keeps its own zoom and scroll while tracks,
    // time, loop and selection are shared.
    kiv_timeline_view views[3] = {};
    int32_t current_track = 1, current_key = 2;
    uint8_t initialised = 0;
};

Timeline timeline;

// Does its work once. Running it again would put the starting key counts back while the key arrays
// still held the user's edits.
void timeline_tracks() {
    Timeline& t = timeline;
    if (t.initialised) return;
    t.initialised = 1;
    t.tracks[0] = kiv_timeline_track{"Camera", nullptr, 0, 0, 0, 0, 0, nullptr, 0, 0, nullptr, nullptr, 0};
    t.tracks[1] = kiv_timeline_track{"Position", nullptr, 1, 0, 0, 0, 0, t.position, 5, 32, t.position_selected, nullptr, 0};
    t.tracks[2] = kiv_timeline_track{"Zoom", nullptr, 1, 0, 0, 1, 0, t.zoom, 3, 32, t.zoom_selected, nullptr, 0};
    // Has clips instead of keys: the key pointer is null with count and capacity 0, and the final
    // 2 is the number of music entries in use.
    t.tracks[3] = kiv_timeline_track{"Music", nullptr, 0, 0, 0, 0, 3, nullptr, 0, 0, nullptr, t.music, 2};
    t.tracks[4] = kiv_timeline_track{"Lights", nullptr, 0, 1, 0, 0, 0, nullptr, 0, 0, nullptr, nullptr, 0};
    t.tracks[5] = kiv_timeline_track{"Key light", nullptr, 1, 0, 0, 0, 0, t.light, 3, 32, t.light_selected, nullptr, 0};
}

// One editor over the shared tracks; the first one plays the shared time.
void timeline_card(kiv_ctx* ctx, const char* title, const char* label, float track_width, int32_t view,
                   kiv_size_spec width) {
    Timeline& t = timeline;
    open_card(ctx, title, width);
    kiv_timeline_editor_options o{};
    o.end = 10.0f;
    o.fps = 24.0f;
    // The view index also picks the ruler, so only the first editor counts in timecode.
    o.ruler = view == 0 ? KIV_RULER_TIMECODE : KIV_RULER_SECONDS;
    o.view = &t.views[view];
    // Passed by address, so a loop edge moved in one editor moves in all three and also changes
    // where timeline_cards wraps the time.
    o.loop_in = &t.loop_in;
    o.loop_out = &t.loop_out;
    o.selected_track = &t.current_track;
    o.selected_key = &t.current_key;
    o.track_width = track_width;
    o.toggles = 1;
    const kiv_timeline_edit_result r = kiv_timeline_editor(ctx, label, t.tracks, 6, &t.time, &o);
    // Only flips the flag; the clock itself is advanced in timeline_cards, so a toggle takes
    // effect there on the next frame.
    if (r.play_toggled) t.playing = !t.playing;
    kiv_item_close(ctx);
}

void timeline_cards(kiv_ctx* ctx) {
    Timeline& t = timeline;
    timeline_tracks();
    // The time moves before any editor is built, so all three draw the same instant.
    if (t.playing) {
        t.time += kiv_ctx_dt(ctx);
        // Jumps to the loop start and drops the overshoot: with a loop from 1 to 7, 6.99 plus a
        // step of 0.02 gives 7.01 and becomes 1.0.
        if (t.time >= t.loop_out) t.time = t.loop_in;
        // Asks for another frame while playing, since the time only moves when this function runs.
        // A paused timeline makes no such request.
        kiv_ctx_request_frame(ctx);
    }
    open_cards(ctx);
    timeline_card(ctx, "Timeline", "Timeline", 0.0f, 0, grow());
    kiv_item_close(ctx);
    open_cards(ctx);
    timeline_card(ctx, "Names only", "Timeline, names", 130.0f, 1, grow());
    timeline_card(ctx, "Compact", "Timeline, compact", 40.0f, 2, fixed(340.0f));
    kiv_item_close(ctx);
    open_cards(ctx);
    caption(ctx, "Space plays and pauses, arrows step frames (Shift: ten), Up and Down jump between keys, F fits; "
                 "Ctrl+wheel zooms, Shift+wheel pans, the middle button drags the view.");
    kiv_item_close(ctx);
}

void wide_card(kiv_ctx* ctx) {
    open_card(ctx, "Curve editor", grow());
    kiv_curve_editor_options o{};
    o.x_max = 1.0f;
    o.y_max = 1.0f;
    o.x_label = "Time";
    o.y_label = "Value";
    o.selected = &state.easing_selected;
    o.show_playhead = 1;
    // The sine is shifted and halved to sweep 0 to 1, the same range as the x axis. One sweep
    // there and back takes about 10.5 seconds.
    o.playhead = 0.5f + 0.5f * sinf((float)kiv_ctx_time(ctx) * 0.6f);
    const kiv_curve_edit_result r = kiv_curve_editor(ctx, "Easing", state.easing, &state.easing_count, 12, &o);
    // Counts calls that report a change, so a drag reported over several frames adds several
    // edits.
    if (r.changed) state.edits++;
    kiv_textf(ctx, "%d keys, %d edits%s", state.easing_count, state.edits, r.hovering ? ", hovering" : "");
    // The playhead follows the clock, so this card asks for a frame every time and keeps the page
    // animating.
    kiv_ctx_request_frame(ctx);
    caption(ctx, "Double-click to add a key, drag keys and handles, arrows nudge (Shift: finer), Delete removes.");
    kiv_item_close(ctx);
}

void narrow_card(kiv_ctx* ctx) {
    open_card(ctx, "Narrow, snapped", fixed(300.0f));
    kiv_curve_editor_options o{};
    o.x_max = 8.0f;
    o.y_min = -36.0f;
    o.y_max = 0.0f;
    o.height = 160.0f;
    o.snap = 1;
    o.x_format = "%.1f s";
    o.y_format = "%.0f dB";
    o.x_label = "Time";
    o.y_label = "Gain";
    // Unlike the wide editor this one gets no selection pointer, and its result is not read; edits
    // arrive through the key array and its count.
    kiv_curve_editor(ctx, "Volume", state.volume, &state.volume_count, 8, &o);
    caption(ctx, "Keys land on half ticks; the inspector stacks under the plot.");
    kiv_item_close(ctx);
}

// A 240 x 160 picture with a transparent corner cut-out, so the checkerboard shows
// through: rings of colour over a vertical ramp.
uint64_t picture(kiv_ctx* ctx) {
    // Static because 240 * 160 * 4 is 153,600 bytes, a lot for a stack frame.
    static uint8_t rgba[240 * 160 * 4];
    for (int y = 0; y < 160; y++)
        for (int x = 0; x < 240; x++) {
            // Rows follow each other without padding, four bytes a pixel in the order red, green,
            // blue, alpha.
            uint8_t* p = rgba + (y * 240 + x) * 4;
            const float dx = (float)x - 120.0f, dy = (float)y - 80.0f;
            // Goes from 0 to 1 with the distance from the centre, one ring about every 25 pixels.
            // The factors below keep each channel between 40 and 240, so the casts need no
            // clamping.
            const float ring = 0.5f + 0.5f * sinf(sqrtf(dx * dx + dy * dy) * 0.25f);
            p[0] = (uint8_t)(60.0f + 180.0f * ring);
            p[1] = (uint8_t)(40.0f + 1.2f * (float)y);
            p[2] = (uint8_t)(200.0f - 120.0f * ring);
            // Clears x 191 to 239 in rows 0 to 39; everything else is opaque.
            p[3] = x > 190 && y < 40 ? 0 : 255;
        }
    return kiv_texture_create(ctx, 240, 160, rgba);
}

void viewer_card(kiv_ctx* ctx) {
    open_card(ctx, "Image viewer", grow());
    // Made on first use and kept. A handle of zero would be tried again on the next call.
    if (!state.picture) state.picture = picture(ctx);
    kiv_image_viewer_options o{};
    o.height = fixed(260.0f);
    o.checkerboard = 1;
    kiv_image_viewer(ctx, "Picture", state.picture, 240, 160, &state.view, &o);
    if (state.view.zoom > 0.0f)
        kiv_textf(ctx, "%.0f%% at %.0f, %.0f", state.view.zoom * 100.0, state.view.center_x, state.view.center_y);
    else
        kiv_textf(ctx, "Fit");
    caption(ctx, "Wheel zooms about the pointer, drag pans, double-click toggles 100 %; keys = - 1 0 and arrows.");
    kiv_item_close(ctx);
}

void cropper_card(kiv_ctx* ctx, const char* title, const char* label, kiv_crop_rect* crop, float aspect,
                  uint8_t round) {
    open_card(ctx, title, grow());
    // The same check as in viewer_card, so the cards can be reordered: whichever runs first makes
    // the texture.
    if (!state.picture) state.picture = picture(ctx);
    kiv_cropper_options o{};
    o.height = fixed(240.0f);
    o.aspect = aspect;
    o.round = round;
    // The 240 and 160 repeat the size used in picture() and have to change with it.
    kiv_cropper(ctx, label, state.picture, 240, 160, crop, &o);
    kiv_textf(ctx, "%.0f, %.0f  %.0f x %.0f", crop->x, crop->y, crop->w, crop->h);
    kiv_item_close(ctx);
}

// A small node canvas with the zoom bar over it: steps, the readout, Fit and two toggles.
void controls_card(kiv_ctx* ctx) {
    open_card(ctx, "Canvas controls", grow());
    kiv_node_editor_options eo{};
    eo.height = fixed(300.0f);
    static const char* const titles[3] = {"Source", "Blend", "Output"};
    // The nodes, links and the matching end belong inside the branch; they are skipped together
    // when begin returns false.
    if (kiv_node_editor_begin(ctx, "Zoomed graph", &state.canvas, &eo)) {
        for (uint32_t i = 0; i < 3; i++) {
            // Ids are kept apart by range: nodes from 100, inputs from 200, outputs from 300. The
            // first node has no input and the last no output, which leaves pins 201, 202, 300 and
            // 301.
            kiv_node_begin(ctx, 100 + i, &state.node_x[i], &state.node_y[i], titles[i], nullptr);
            if (i > 0) kiv_node_pin(ctx, 200 + i, "In", nullptr, 0);
            if (i < 2) kiv_node_pin(ctx, 300 + i, "Out", nullptr, 1);
            kiv_node_end(ctx);
        }
        // Joins the output of Source (300) to the input of Blend (201); the next link runs from
        // Blend to Output in the same way.
        kiv_node_link(ctx, 1, 300, 201);
        kiv_node_link(ctx, 2, 301, 202);
        kiv_node_editor_end(ctx);
    }
    kiv_canvas_toggle toggles[2] = {{nullptr, "Grid", &state.grid}, {nullptr, "Snap", &state.snap}};
    kiv_canvas_controls_options o{};
    // Fixed figures that fit the starting layout: the last node begins at x 480, which leaves 200
    // for its width.
    o.content_x = 0.0f;
    o.content_y = 0.0f;
    o.content_w = 680.0f;
    o.content_h = 200.0f;
    o.toggles = toggles;
    o.toggle_count = 2;
    // Works on the same view as the graph. The graph has already been built by now, so a zoom from
    // the bar reaches it on the next frame.
    kiv_canvas_controls(ctx, "Zoom bar", &state.canvas, &o);
    kiv_textf(ctx, "Zoom %.0f%%, grid %s, snap %s", state.canvas.zoom * 100.0, state.grid ? "on" : "off",
              state.snap ? "on" : "off");
    kiv_item_close(ctx);
}


// A 96 x 64 picture: a sky of the hue over a hill, so the three cards tell apart.
uint64_t result_picture(kiv_ctx* ctx, float hue) {
    static uint8_t rgba[96 * 64 * 4];
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 96; x++) {
            uint8_t* p = rgba + (y * 96 + x) * 4;
            // The hill's edge swings between rows 34 and 50, and the hue shifts its phase so the
            // pictures differ in outline too.
            const bool ground = (float)y > 42.0f + 8.0f * sinf((float)x * 0.09f + hue);
            const float t = (float)y / 64.0f;
            // Sky red and blue are strongest at the top and fade downwards while green rises. The
            // largest sum is 240, so it fits a byte.
            p[0] = (uint8_t)(ground ? 30 : 120 + 120 * fabsf(sinf(hue)) * (1 - t));
            p[1] = (uint8_t)(ground ? 70 : 90 + 100 * t);
            p[2] = (uint8_t)(ground ? 50 : 140 + 100 * fabsf(cosf(hue)) * (1 - t));
            p[3] = 255;
        }
    return kiv_texture_create(ctx, 96, 64, rgba);
}

void results_card(kiv_ctx* ctx) {
    open_card(ctx, "Results", grow());
    // The first handle stands for all three, which are made together with hues 0.9, 2.2 and 3.5.
    if (!state.pictures[0])
        for (int i = 0; i < 3; i++) state.pictures[i] = result_picture(ctx, 0.9f + 1.3f * (float)i);
    static const char* const titles[3] = {"Harbour at dawn", "Valley, overcast", "Dunes"};
    static const char* const badges[3] = {"Upscaled", "", "Draft"};
    static const int32_t tones[3] = {KIV_TONE_SUCCESS, 0, KIV_TONE_WARNING};
    kiv_box_options grid{};
    grid.dir = KIV_ROW;
    grid.gap = 14;
    grid.wrap = 1;
    grid.width = grow();
    // The same string is hashed again for the bar's anchor below and in tour(), so a rename has to
    // reach all three places.
    open_box(ctx, kiv_id_hash(ctx, "results-grid"), grid);
    for (int i = 0; i < 3; i++) {
        // Every pass uses the label "result", so the index is pushed to give each card its own id.
        // The pop at the end of the pass must stay paired with it.
        kiv_id_push_int(ctx, i);
        kiv_result_card_options o{};
        o.caption = i == 1 ? "Seed 4411 \xC2\xB7 28 steps" : "Seed 1290 \xC2\xB7 40 steps";
        o.badge = badges[i];
        o.badge_tone = tones[i];
        o.image_w = 96;
        o.image_h = 64;
        o.width = fixed(180.0f);
        o.aspect = 1.1f;
        // Flips the pick before the ring test below, so the ring appears or goes in the same frame
        // as the click.
        if (kiv_result_card(ctx, "result", state.pictures[i], titles[i], &o)) state.picked[i] ^= 1;
        if (state.picked[i]) {
            kiv_selection_ring_options ring{};
            ring.name = i == 0 ? "Kept" : nullptr;
            kiv_selection_ring(ctx, 0, &ring);
        }
        kiv_id_pop(ctx);
    }
    kiv_item_close(ctx);
    static const kiv_action_item actions[3] = {
        {nullptr, "Download", 0}, {nullptr, "Variations", KIV_TONE_VIOLET}, {nullptr, "Delete", KIV_TONE_DANGER}};
    kiv_selection_bar_options bar{};
    bar.flags = state.picked;
    bar.item_count = 3;
    bar.anchor = kiv_id_hash(ctx, "results-grid");
    const int32_t r = kiv_selection_bar(ctx, "results", 0, actions, 3, &bar);
    // -2 means the picks were cleared and zero or more is an index into actions, so 1 stores
    // "Variations". Other negative results leave the last message alone.
    if (r == -2) snprintf(state.bar_action, sizeof state.bar_action, "Cleared");
    if (r >= 0) snprintf(state.bar_action, sizeof state.bar_action, "%s", actions[r].label);
    caption(ctx, state.bar_action[0] ? state.bar_action
                                     : "Click a card to pick it; Esc or the bar's clear button drops the picks.");
    kiv_item_close(ctx);
}

void tags_card(kiv_ctx* ctx) {
    open_card(ctx, "Status tags", fixed(330.0f));
    open_row(ctx, 8, grow());
    // Wrapping is switched on afterwards through the top of the parent stack, which is the row
    // just opened; any call that opens another item in between would make this hit the wrong one.
    kiv_item_at(ctx, kiv_item_parent_top(ctx))->flags |= KIV_ITEM_WRAP;
    // Relies on the statuses being consecutive with KIV_STATUS_NONE after the last real one. A
    // status added before it shows up here without further changes.
    for (uint32_t status = KIV_STATUS_PENDING; status < KIV_STATUS_NONE; status++) kiv_status_tag(ctx, nullptr, status, nullptr);
    kiv_item_close(ctx);
    open_row(ctx, 8, grow());
    kiv_item_at(ctx, kiv_item_parent_top(ctx))->flags |= KIV_ITEM_WRAP;
    kiv_status_tag_options small{};
    small.size = KIV_SIZE_SM;
    kiv_status_tag(ctx, "Queued", KIV_STATUS_PENDING, &small);
    // The options are reused, and the tone is set only now so that the tag before keeps the
    // default.
    small.tone = KIV_TONE_TEAL;
    kiv_status_tag(ctx, "Teal", KIV_STATUS_NONE, &small);
    static const char* const removable[2] = {"Portrait##r0", "Landscape##r1"};
    for (int i = 0; i < 2; i++) {
        if (state.removed[i]) continue;
        kiv_status_tag_options o{};
        o.removable = 1;
        o.size = KIV_SIZE_SM;
        // The tag is still built in the frame that reports its removal and is skipped from the
        // next one.
        if (kiv_status_tag(ctx, removable[i], i ? KIV_STATUS_IN_REVIEW : KIV_STATUS_SUBMITTED, &o)) state.removed[i] = 1;
    }
    kiv_item_close(ctx);
    caption(ctx, "Removable tags show their cross on hover or focus; Delete or Backspace removes a focused one.");
    if (kiv_button(ctx, "Start the tour", nullptr)) state.tour_step = 0;
    kiv_item_close(ctx);
}

void tour(kiv_ctx* ctx) {
    static kiv_tour_step steps[3] = {
        {0, "Results", "Generated pictures land here. Click one to pick it.", KIV_PLACE_BOTTOM},
        {0, "Status tags", "Each job says where it stands; removable tags go with a click.", KIV_PLACE_LEFT},
        {0, "The curve editor", "Shape the easing: drag keys, double-click to add one.", KIV_PLACE_BOTTOM},
    };
    // The steps are static but their targets are filled in on each call, because hashing an id
    // needs the context.
    steps[0].target = kiv_id_hash(ctx, "results-grid");
    // The step about tags anchors on the button below them, whose label doubles as its id string.
    steps[1].target = kiv_id_hash(ctx, "Start the tour");
    steps[2].target = kiv_id_hash(ctx, "Easing");
    // Called every frame, also with step -1, since it is through this pointer that the widget
    // learns of a start.
    const uint32_t r = kiv_tour(ctx, "creative-tour", steps, 3, &state.tour_step, nullptr);
    if (r) state.tour_result = r;
}

// The creative tools: the gradient editor, the tool frames and the aspect picker.
struct CreativeTools {
    // Four of eight stops are in use; gradient_card passes the 8 as capacity.
    kiv_gradient_stop sunset[8] = {
        {0.0f, 0xFF5A1E2Cu}, {0.35f, 0xFF3C5CE0u}, {0.7f, 0xFF40B4F8u}, {1.0f, 0x80E0F4FFu}};
    int32_t sunset_count = 4;
    int32_t sunset_selected = 1;
    kiv_gradient_stop mono[6] = {{0.0f, 0xFF000000u}, {1.0f, 0xFFFFFFFFu}};
    int32_t mono_count = 2;
    int32_t aspect = 3;
    int32_t framing = 0;
    int32_t gradient_edits = 0;
    float hue = 210.0f;
    float kelvin = 5600.0f;
    float opacity = 0.6f;
    // Written by the hue slider and read by the opacity slider after it.
    uint32_t picked = 0;
    uint8_t eyedropper = 0;
    float weight = 0.6f;
    int32_t steps = 28;
    int32_t quality = 1;
    int32_t mode = 0;
    int32_t runs = 0;
    kiv_color palette[6] = {0xFF3B2A1Fu, 0xFF5C7BE0u, 0xFF8FC4F2u, 0xFFB0D9A6u, 0xFF6E8F3Cu, 0xFF2F3A5Cu};
    // Parallel to the palette: the second colour starts locked.
    uint8_t locks[6] = {0, 1, 0, 0, 0, 0};
    // State for the palette strip's shuffle, kept apart from the seed that the seed field edits.
    uint32_t palette_state = 7;
    uint32_t seed = 1290;
    uint8_t seed_fixed = 0;
};

CreativeTools tools;

void gradient_card(kiv_ctx* ctx) {
    open_card(ctx, "Gradient editor", grow());
    kiv_gradient_editor_options o{};
    o.selected = &tools.sunset_selected;
    const kiv_gradient_edit_result r = kiv_gradient_editor(ctx, "Sunset", tools.sunset, &tools.sunset_count, 8, &o);
    if (r.changed) tools.gradient_edits++;
    kiv_textf(ctx, "%d stops, %d edits", tools.sunset_count, tools.gradient_edits);
    caption(ctx, "Press the bar to add a stop and keep dragging; pull a marker off to remove it; arrows nudge "
                 "(Shift: finer), Enter or a double click opens the colour.");
    kiv_item_close(ctx);
}

void gradient_narrow_card(kiv_ctx* ctx) {
    open_card(ctx, "Narrow", fixed(300.0f));
    kiv_gradient_editor_options o{};
    o.height = 20.0f;
    kiv_gradient_editor(ctx, "Mono", tools.mono, &tools.mono_count, 6, &o);
    caption(ctx, "The inspector stacks under the bar.");
    kiv_item_close(ctx);
}

void tool_frames_card(kiv_ctx* ctx) {
    open_card(ctx, "Tool frames", grow());
    const uint32_t card = kiv_id_hash(ctx, "Brush##frame");
    kiv_tool_frame_begin(ctx, card, "Brush##frame", "12 px", 0);
    kiv_button_options b{};
    b.variant = KIV_BUTTON_OUTLINE;
    kiv_button(ctx, "Soft", &b);
    kiv_button(ctx, "Hard", &b);
    // Each tool frame takes two pops, because begin leaves two parents open around the buttons.
    // Dropping one would put the next frame inside this one.
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    const uint32_t plain = kiv_id_hash(ctx, "Plain##frame");
    kiv_tool_frame_begin(ctx, plain, "Plain##frame", "no card", 1);
    kiv_button(ctx, "Apply", &b);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    caption(ctx, "A card and a plain frame: the label, the value and the tool's row.");
    kiv_item_close(ctx);
}

void aspect_card(kiv_ctx* ctx) {
    open_card(ctx, "Aspect picker", grow());
    kiv_aspect_picker(ctx, "Aspect", &tools.aspect, nullptr);
    static const kiv_aspect_ratio prints[3] = {{2, 3, "Print"}, {5, 7, nullptr}, {1, 1, "Square"}};
    kiv_aspect_picker_options o{};
    o.ratios = prints;
    o.count = 3;
    o.custom = 1;
    o.base = 600;
    o.plain = 1;
    kiv_aspect_picker(ctx, "Framing", &tools.framing, &o);
    caption(ctx, "Click a chip or move with the arrows; the header shows the size at 1080 px (600 px below).");
    kiv_item_close(ctx);
}

// The tool sliders, in the direction the caller gives (right to left mirrors them).
void tool_sliders(kiv_ctx* ctx, uint8_t plain) {
    // Both slider cards come through here with the same values in tools, so moving a slider in one
    // card moves its twin in the other.
    kiv_gradient_slider_options hue{};
    hue.swatch = 1;
    hue.tool = KIV_ICON_LOCK;
    hue.tool_tooltip = "Pick from the canvas";
    hue.tool_on = tools.eyedropper;
    // The opacity slider takes its colour from this output, so the hue slider has to come first;
    // the other way round, the colour would lag a frame behind.
    hue.color_out = &tools.picked;
    hue.plain = plain;
    // Bit 2 of the result reports the tool button, tested apart from the other bits. The new state
    // shows on the next frame, as tool_on was copied before the call.
    if (kiv_gradient_slider(ctx, "Hue", &tools.hue, 0.0f, 360.0f, &hue) & 2u) tools.eyedropper ^= 1;
    kiv_gradient_slider_options kelvin{};
    kelvin.track = KIV_GRADIENT_TEMPERATURE;
    kelvin.step = 100.0f;
    kelvin.plain = plain;
    kiv_gradient_slider(ctx, "Temperature", &tools.kelvin, 2000.0f, 10000.0f, &kelvin);
    kiv_gradient_slider_options alpha{};
    alpha.track = KIV_GRADIENT_OPACITY;
    alpha.color = tools.picked;
    alpha.plain = plain;
    kiv_gradient_slider(ctx, "Opacity", &tools.opacity, 0.0f, 1.0f, &alpha);
    static const char* const quality[3] = {"Draft", "Good", "Best"};
    kiv_step_slider_options q{};
    q.labels = quality;
    q.plain = plain;
    // The range 0 to 2 must match the three labels above.
    kiv_step_slider(ctx, "Quality", &tools.quality, 0, 2, &q);
    kiv_step_slider_options st{};
    st.format = "%d steps";
    st.tool = KIV_ICON_SHUFFLE;
    st.tool_tooltip = "Auto";
    st.plain = plain;
    kiv_step_slider(ctx, "Sampling", &tools.steps, 1, 50, &st);
}

void tool_sliders_card(kiv_ctx* ctx) {
    open_card(ctx, "Tool sliders", grow());
    tool_sliders(ctx, 0);
    kiv_ratio_slider_options r{};
    r.tone = KIV_TONE_INFO;
    kiv_ratio_slider(ctx, "Style", "Content", &tools.weight, &r);
    caption(ctx, "Drag or use the arrows (Shift: ten steps); a press away from the thumb jumps and the thumb follows.");
    kiv_item_close(ctx);
}

void tool_sliders_rtl_card(kiv_ctx* ctx) {
    open_card(ctx, "Right to left, plain", grow());
    kiv_box_options rtl{};
    rtl.direction = KIV_DIRECTION_RTL;
    rtl.width = grow();
    rtl.gap = 10.0f;
    kiv_column_begin(ctx, &rtl);
    // The same labels as the card beside it: a scope of their own keeps their ids apart.
    kiv_id_push(ctx, "rtl");
    tool_sliders(ctx, 1);
    kiv_ratio_slider(ctx, "Style", "Content", &tools.weight, nullptr);
    kiv_id_pop(ctx);
    // Pops the column, after the id scope and before the card: the reverse of the order in which
    // they were opened.
    kiv_item_parent_pop(ctx);
    kiv_item_close(ctx);
}

void generation_card(kiv_ctx* ctx) {
    open_card(ctx, "Generation", grow());
    static const char* const modes[3] = {"Fast", "Balanced", "Best"};
    kiv_option_action_options oa{};
    oa.tooltip = "Run once";
    // Only bit 2 counts as a run. A changed mode arrives through the pointer and does not touch
    // the counter.
    if (kiv_option_action(ctx, "Mode", modes, 3, &tools.mode, "Run", &oa) & 2u) tools.runs++;
    kiv_palette_strip_options po{};
    po.seed = &tools.palette_state;
    kiv_palette_strip(ctx, "Palette", tools.palette, tools.locks, 6, &po);
    kiv_seed_field(ctx, "Seed", &tools.seed, &tools.seed_fixed, nullptr);
    kiv_textf(ctx, "%d runs", tools.runs);
    caption(ctx, "Click a swatch to lock it, Shuffle draws the others anew; the dice rolls a new seed, the lock keeps it.");
    kiv_item_close(ctx);
}
} // namespace

void page_creative(kiv_ctx* ctx, Gallery*) {
    // Rows of their own: the wide editor is narrower without a selection (no fields in
    // its inspector), and sharing a wrapping row would move it under the pointer.
    open_cards(ctx);
    wide_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    narrow_card(ctx);
    kiv_item_close(ctx);
    // Opens its own rows of cards, so it is called outside any row here.
    timeline_cards(ctx);
    open_cards(ctx);
    results_card(ctx);
    tags_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    viewer_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    cropper_card(ctx, "Cropper, round", "Avatar", &state.avatar, 0.0f, 1);
    cropper_card(ctx, "Cropper, 16:9", "Banner", &state.wide, 16.0f / 9.0f, 0);
    kiv_item_close(ctx);
    open_cards(ctx);
    controls_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    gradient_card(ctx);
    gradient_narrow_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    tool_frames_card(ctx);
    aspect_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    tool_sliders_card(ctx);
    tool_sliders_rtl_card(ctx);
    generation_card(ctx);
    kiv_item_close(ctx);
    // Comes after every card, so pressing the start button in tags_card takes effect within the
    // same frame.
    tour(ctx);
}
