// The node editor: a small shader-like graph with typed pins (colour and number), a
// content area holding a slider, links the user draws, picks up and deletes, and the
// minimap. The page keeps the graph and applies the editor's reports to it.
#include "gallery.h"
#include "widgets/canvas/kiv_canvas.h"

#include <stdio.h>

namespace {

enum PinType : int32_t { kAny = 0, kColour = 1, kNumber = 2 };

// Links refer to pins by id alone, without their node, so a pin id has to be unique across the
// whole graph, not just within its node.
struct GraphPin {
    uint32_t id;
    const char* label;
    int32_t type;
    int output;
};

// The editor gets the addresses of x and y, so a node's position has to live in storage that
// outlasts the frame. Only the first pin_count entries of pins are in use.
struct GraphNode {
    uint32_t id;
    const char* title;
    const char* icon;
    float x, y;
    GraphPin pins[4];
    int32_t pin_count;
    bool slider; // a content area with the mix factor
    bool alive;
};

// Both ends are pin ids: {1, 11, 31} joins the Colour output of Texture to input A of Mix.
struct GraphLink {
    uint32_t id, output, input;
};

struct Graph {
    kiv_canvas_view view{40, 30, 1};
    GraphNode nodes[5] = {
        {1, "Texture", KIV_ICON_MAIL, 0, 0, {{11, "Colour", kColour, 1}, {12, "Alpha", kNumber, 1}}, 2, false, true},
        {2, "Noise", nullptr, 0, 170, {{21, "Value", kNumber, 1}}, 1, false, true},
        {3, "Mix", nullptr, 280, 40,
         {{31, "A", kColour, 0}, {32, "B", kColour, 0}, {33, "Factor", kNumber, 0}, {34, "Result", kColour, 1}}, 4,
         true, true},
        {4, "Blur", nullptr, 280, 310, {{41, "Input", kColour, 0}, {42, "Output", kColour, 1}}, 2, false, true},
        {5, "Preview", nullptr, 560, 120, {{51, "Colour", kColour, 0}, {52, "Any", kAny, 0}}, 2, false, true},
    };
    GraphLink links[32] = {{1, 11, 31}, {2, 21, 33}, {3, 34, 51}, {4, 42, 32}};
    int32_t link_count = 4;
    // This only counts up, so a deleted link's id is not given to a later one. It starts at 5
    // because the links above use 1 to 4.
    uint32_t next_link = 5;
    float factor = 0.35f;
    char last[96] = "Drag from a pin to a pin of the same colour.";
};

Graph graph;

// Fills the gap with the last link, so the array stays dense but loses its order: removing id 2
// from the first four moves link 4 into its slot and leaves three. An unknown id changes nothing.
void remove_link(uint32_t id) {
    for (int32_t i = 0; i < graph.link_count; i++) {
        if (graph.links[i].id != id) continue;
        graph.links[i] = graph.links[--graph.link_count];
        return;
    }
}

// Has to run between the editor's begin and end. Nodes go first, so the pins a link names are
// already declared when the links follow.
void declare_graph(kiv_ctx* ctx) {
    for (GraphNode& n : graph.nodes) {
        if (!n.alive) continue;
        kiv_node_options no{};
        no.icon = n.icon;
        kiv_node_begin(ctx, n.id, &n.x, &n.y, n.title, &no);
        for (int32_t p = 0; p < n.pin_count; p++) {
            const GraphPin& pin = n.pins[p];
            kiv_node_pin_options po{};
            po.type = pin.type;
            kiv_node_pin(ctx, pin.id, pin.label, &po, pin.output);
        }
        if (n.slider) {
            kiv_node_content_begin(ctx);
            kiv_slider(ctx, "Factor", &graph.factor, 0, 1, nullptr);
            kiv_node_content_end(ctx);
        }
        kiv_node_end(ctx);
    }
    for (int32_t i = 0; i < graph.link_count; i++)
        kiv_node_link(ctx, graph.links[i].id, graph.links[i].output, graph.links[i].input);
}

// The editor's reports change the page's graph, which the next frame declares.
void apply_reports(kiv_ctx* ctx) {
    uint32_t a, b;
    // Each report loop runs until its queue is empty, so several deletions in one frame are all
    // applied.
    while (kiv_node_editor_deleted_link(ctx, &a)) {
        remove_link(a);
        snprintf(graph.last, sizeof graph.last, "Link %u deleted.", a);
    }
    while (kiv_node_editor_deleted_node(ctx, &a)) {
        for (GraphNode& n : graph.nodes)
            if (n.id == a) n.alive = false;
        snprintf(graph.last, sizeof graph.last, "Node %u deleted.", a);
    }
    while (kiv_node_editor_created_link(ctx, &a, &b)) {
        // The check keeps the write inside the 32 slots, and an id is used up only when a link is
        // stored.
        if (graph.link_count < (int32_t)(sizeof graph.links / sizeof graph.links[0]))
            graph.links[graph.link_count++] = GraphLink{graph.next_link++, a, b};
        snprintf(graph.last, sizeof graph.last, "Linked pin %u to pin %u.", a, b);
    }
}

} // namespace

void page_canvas(kiv_ctx* ctx, Gallery*) {
    caption(ctx, "Drag nodes, Shift or Ctrl to add to the selection, drag the empty canvas for a marquee, "
                 "the middle button or Space to pan, the wheel to zoom, F to fit, Delete to remove.");
    kiv_node_editor_options o{};
    o.minimap = 1;
    o.height = fixed(460);
    // End is called only when begin succeeded. The reports are applied after it, so the arrays
    // don't change while they are being declared.
    if (kiv_node_editor_begin(ctx, "Shader graph", &graph.view, &o)) {
        declare_graph(ctx);
        kiv_node_editor_end(ctx);
        apply_reports(ctx);
    }
    char status[160];
    snprintf(status, sizeof status, "%s  Zoom %.0f%%, %d links, factor %.2f.", graph.last, graph.view.zoom * 100.0f,
             graph.link_count, graph.factor);
    caption(ctx, status);
}
