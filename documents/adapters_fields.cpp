// Adapters of the basic widgets' value inputs: the inline edit, number and money
// fields, the scrub field and the sliders, the wheel picker, the shortcut recorder, the
// signature pad, the dropzone and the free canvas. Widgets that keep an edited value
// take the node id; the sliders and the scrub field show the shown text as their label.
// A value a node keeps beyond the store's four slot types lives in its scratch blocks.

#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/canvas/kiv_canvas.h"
#include "widgets/kit.h"

namespace {

// Scratch block sizes, each a block of its own under the node id: the number's and
// the money input's f64, the recorder's chord, the histogram's samples and, in a
// block of its own, the histogram's high end.
constexpr int32_t kFieldValueBlock = 8;
constexpr int32_t kHistogramSamplesBlock = 4;
constexpr int32_t kHistogramHighBlock = 1;

double* field_number_of(kiv_ctx* ctx, kiv_bind_store* store, const kiv_doc_node* node) {
    return (double*)kiv_doc_scratch(ctx, store, node, kFieldValueBlock);
}

// A widget over the bound float with bounds of 0 and 0, labelled with the shown text.
template <typename Options>
int32_t float_input(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props,
                    int (*widget)(kiv_ctx*, const char*, float*, float, float, const Options*)) {
    return widget(ctx, kiv_doc_node_text(node), kiv_doc_bound_float(ctx, store, node), 0.0f, 0.0f,
                  (const Options*)props) &
           0xFF;
}

} // namespace

int32_t kiv_adapt_inline_edit(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_doc_bound_text text = kiv_doc_bound_text_of(ctx, store, node);
    return kiv_inline_edit(ctx, kiv_doc_node_id(node), text.buffer, text.capacity,
                           (const kiv_inline_edit_options*)props) &
           0xFF;
}

// The two bounds are 0 as the kind gives them; the number field clamps to them.
int32_t kiv_adapt_number(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_number(ctx, kiv_doc_node_id(node), field_number_of(ctx, store, node), 0.0, 0.0,
                      (const kiv_number_options*)props) &
           0xFF;
}

int32_t kiv_adapt_money_input(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_money_input(ctx, kiv_doc_node_id(node), field_number_of(ctx, store, node),
                           (const kiv_money_input_options*)props) &
           0xFF;
}

int32_t kiv_adapt_scrub(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return float_input(ctx, node, store, props, kiv_scrub);
}

// Bounds of 0 and 0: the slider reads them as 0 to 1.
int32_t kiv_adapt_slider(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return float_input(ctx, node, store, props, kiv_slider);
}

int32_t kiv_adapt_ruler_slider(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return float_input(ctx, node, store, props, kiv_ruler_slider);
}

// The low end is the bound float; the high end is a float the node keeps across
// frames; a document has no samples, so the bars are empty.
int32_t kiv_adapt_histogram_slider(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const float* samples = (const float*)kiv_doc_scratch(ctx, store, node, kHistogramSamplesBlock);
    float* low = kiv_doc_bound_float(ctx, store, node);
    float* high = (float*)kiv_doc_scratch(ctx, store, node, kHistogramHighBlock);
    return kiv_histogram_slider(ctx, kiv_doc_node_text(node), samples, 0, low, high, 0.0f, 0.0f,
                                (const kiv_histogram_slider_options*)props) &
           0xFF;
}

int32_t kiv_adapt_wheel_picker(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_choice(ctx, node, store, props, kiv_wheel_picker);
}

// The chord keeps its key caps in reading order inside right-to-left text.
int32_t kiv_adapt_shortcut_recorder(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_chord* chord = (kiv_chord*)kiv_doc_scratch(ctx, store, node, kFieldValueBlock);
    const int32_t first = kiv_kit_item_count(ctx);
    const int changed = kiv_shortcut_recorder(ctx, kiv_doc_node_id(node), chord,
                                              (const kiv_shortcut_recorder_options*)props);
    kiv_doc_keep_ltr(ctx, first);
    return changed & 0xFF;
}

// The strokes live in the pad's own state; signature_clear empties them.
int32_t kiv_adapt_signature_pad(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_signature_pad(ctx, kiv_doc_node_id(node), (const kiv_signature_pad_options*)props) & 0xFF;
}

// The files accepted this frame, or -1 for a click asking the host to browse: the walk
// counts it against the total yet still records the node as the one that fired.
int32_t kiv_adapt_dropzone(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_dropzone(ctx, kiv_doc_node_id(node), (const kiv_dropzone_options*)props);
}

// A numeric "width" or "height" is fixed pixels, an absent one grows. A document has
// nothing to draw in it, and its result record is dropped.
int32_t kiv_adapt_canvas(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_canvas(ctx, kiv_doc_node_id(node), kiv_doc_node_size(node, "width"), kiv_doc_node_size(node, "height"),
               nullptr, nullptr, 0, (const kiv_canvas_options*)props);
    return 0;
}
