// Edit operations: what the keys and typed text of a frame ask of an editable text,
// and the one function that carries an operation out on a text and its edit state.
// Every editing widget reads the frame through kiv_edit_ops_from_frame, answers the
// operations that need its own knowledge (display lines, the clipboard, submitting,
// the focus) and hands the rest to kiv_edit_apply, which reads no input, layout or
// clock of its own, so it is tested without running a frame.
#pragma once

#include "core/internal.h"

enum kiv_edit_op_kind : int32_t {
    // Caret moves; `extend` keeps the anchor where it is.
    KIV_EDIT_OP_LEFT,       // one code point (by_word: a word); collapses a selection when not extending
    KIV_EDIT_OP_RIGHT,
    KIV_EDIT_OP_TEXT_START, // offset 0
    KIV_EDIT_OP_TEXT_END,   // the length
    KIV_EDIT_OP_MOVE_TO,    // to `to`, clamped to the text and to a code point boundary
    KIV_EDIT_OP_SELECT,     // anchor at `from`, caret at `to`, clamped the same way
    KIV_EDIT_OP_SELECT_ALL,
    KIV_EDIT_OP_COLLAPSE,   // the anchor joins the caret
    // Edits, each recorded in the undo history first.
    KIV_EDIT_OP_BACKSPACE,  // the selection, else the code point (by_word: the word) before the caret
    KIV_EDIT_OP_DELETE,     // the selection, else the code point (by_word: the word) after it
    KIV_EDIT_OP_TYPE,       // `text` over the selection; nothing without a selection and without room
    KIV_EDIT_OP_NEWLINE,    // a line feed over the selection, only with room for it
    KIV_EDIT_OP_PASTE,      // `text` over the selection, a step of its own
    KIV_EDIT_OP_CUT,        // deletes the selection (the caller has copied it)
    KIV_EDIT_OP_CLEAR,      // empties the text
    KIV_EDIT_OP_UNDO,
    KIV_EDIT_OP_REDO,
    // Asked of the widget, which knows its lines, the clipboard and the focus.
    KIV_EDIT_OP_LINE_UP,
    KIV_EDIT_OP_LINE_DOWN,
    KIV_EDIT_OP_LINE_START,
    KIV_EDIT_OP_LINE_END,
    KIV_EDIT_OP_COPY,
    KIV_EDIT_OP_SUBMIT,
    KIV_EDIT_OP_ESCAPE,
};

struct kiv_edit_op {
    int32_t kind;     // kiv_edit_op_kind
    int32_t repeat;   // times the operation acts (key presses counted in one frame), at least 1
    uint8_t extend;   // Shift held
    uint8_t by_word;  // Ctrl held
    int32_t from, to; // byte offsets of MOVE_TO and SELECT
    const char* text; // TYPE and PASTE: UTF-8 of `length` bytes
    int32_t length;
};

// What an operation works on: the caller's NUL-terminated buffer of `capacity` bytes
// holding `length` bytes of text, and the caret, anchor and undo history of `state`.
struct kiv_edit_target {
    char* text;
    int32_t length;
    int32_t capacity;
    uint8_t multiline; // TAB and LF are kept; otherwise they are inserted as spaces
    kiv_edit_state* state;
};

// The ends of the selection, the lower first; equal when nothing is selected.
int32_t kiv_edit_selection_start(const kiv_edit_state* state);
int32_t kiv_edit_selection_end(const kiv_edit_state* state);

// Whether the operation changes the text (so a read-only widget skips it).
bool kiv_edit_op_edits(int32_t kind);

// Carries out one operation (all its repeats). `time` is the context time the undo
// history merges quick edits by. Returns whether the text counts as changed: every
// Backspace and Delete does, even one that removed nothing. Caret moves change only
// the state. The widget's own operations (lines, copy, submit, escape) do nothing here.
bool kiv_edit_apply(kiv_ctx* ctx, kiv_edit_target* target, const kiv_edit_op& op, double time);

// Every operation of one frame, in the order the widget takes them.
constexpr int32_t kiv_edit_ops_max = 20;
struct kiv_edit_ops {
    kiv_edit_op ops[kiv_edit_ops_max];
    int32_t count;
};

// The frame's keys and typed text as operations: Left, Right, Up and Down (multi-line
// only), Home and End, the Ctrl group (A, C, X, V, Z, Y), Backspace, Delete, Enter,
// the typed text (not while Ctrl alone is held, so AltGr still types), then Escape.
// Left, Right, Backspace and Delete repeat once per press this frame; Enter is a line
// feed only in a multi-line field without Ctrl, otherwise a submit.
kiv_edit_ops kiv_edit_ops_from_frame(const kiv_ctx* ctx, bool multiline);

// kiv_edit_undo_push at a given time instead of the context's clock.
void kiv_edit_undo_push_at(kiv_ctx* ctx, kiv_edit_state* state, const char* text, int32_t kind, double time);
