// Id salts: the fixed values the toolkit XORs or mixes into ids, so the parts of a
// widget (its track, popup, state block, rows) get ids of their own; the fixed ids of
// context-wide blocks; and the texts hashed as the ids of fixed parts. Every one the
// widget families use is listed here, by family, named by what it salts; a widget
// uses the constant (kiv_salt_<family>_<use>, kiv_id_<use>, kiv_subid_<family>_<use>),
// and the lists make tables so a test can check that they keep apart.
//
// KIV_ID_SALTS: X(family, use, value). `value` is XORed into the family's ids (into
// their lowest byte for the small ones that say so), multiplied by a count where the
// use says step, or, for a `..._basis`, takes the place of the FNV offset basis when
// the family hashes an index or a key into an id. The families `core` and `widget`
// salt the ids of any widget, so their values must differ from every other salt.
#pragma once

#include <stdint.h>

// clang-format off
#define KIV_ID_SALTS(X) \
    /* The core's blocks under any id; the core keeps its own copies of these. */ \
    X(core, wheel_park, 0x57484559u)     /* wheel delta parked for an id */ \
    X(core, spring, 0x00a11a11u)         /* kiv_anim_spring_id (progress, gauge, status cells, meters) */ \
    X(core, canvas_map, 0x5e1f0a2du)     /* saved transform of a canvas region */ \
    /* Shared by several families. */ \
    X(widget, menu_nav, 0x004e4156u)     /* a menu's keyboard state, under its popup id */ \
    X(widget, glyph_fade, 0x000001c0u)   /* the icon cross-fade of a dial, dropzone badge or separator */ \
    X(widget, tool_button, 0x00007001u)  /* the tool button of a creative tool's frame */ \
    /* Text, links, buttons and containers. */ \
    X(text, link, 0x11ac0009u) \
    X(text, cut_step, 0x9e3779b1u)       /* times the item count: a cut-off text's id */ \
    X(button, icon_fade, 0x001c05a9u) \
    X(button_group, id, 0x0000b6a0u)     /* a group without an id, from its first button's */ \
    X(box, anon_basis, 0xd0f1baceu)      /* an anonymous scroll container at the root */ \
    X(card, anon_step, 0x9e3779b1u)      /* times the item count: a card without an id */ \
    X(avatar, color_basis, 0x811c9dc2u)  /* the name's hash that picks an avatar colour */ \
    X(toggle, checkbox, 0xc0ec0001u) \
    X(toggle, switch, 0x5d17c002u) \
    X(toggle, radio_basis, 0xcbcd9dc6u)  /* radio options by their value */ \
    X(slider, track, 0x00000051u) \
    X(slider, range_track, 0x00000052u) \
    X(alert, state, 0xa1e70010u) \
    X(chip, state, 0xc41b0004u) \
    X(nav_item, state, 0x4a570005u) \
    X(scroll, bar, 0x5c5c5c5cu)          /* the vertical bar's hit strip */ \
    X(tabs, strip, 0x00007ab5u) \
    X(tabs, scrolled, 0x00007ab4u)       /* the selection last scrolled into view */ \
    X(split, divider, 0x00000077u)       /* the divider's state and drag handle */ \
    X(split, line, 0x00000078u) \
    X(text_field, area, 0x0000ed17u)     /* the text area, also the wheel target */ \
    X(text_field, cut, 0x0000c07du)      /* the notice that typed or pasted text was cut */ \
    X(menu, context, 0x00000c7cu) \
    X(menu, popup, 0x00003e40u)          /* the popup of a menu, also of a filter chip */ \
    X(number_field, text, 0x004e554du) \
    X(button_morph, confirm, 0x0000c0f1u) \
    X(button_morph, status, 0x000057a7u) \
    X(button_extra, hold, 0x0000401du) \
    X(button_extra, copy, 0x0000c0b7u) \
    X(button_extra, split_menu, 0x00006557u) \
    X(button_extra, split_group, 0x00005b17u) \
    X(speed_dial, actions, 0x000017e5u)  /* hover fades of the actions */ \
    X(speed_dial, scope, 0x000000a0u)    /* the id scope of the actions */ \
    X(speed_dial, layer, 0x000f10a7u) \
    X(scrub, field, 0x00005c2bu) \
    X(money, state, 0x00003077u) \
    X(inline_edit, field, 0x00001d17u) \
    X(ruler, id, 0x00002017u) \
    X(histogram_slider, state, 0x00004156u) \
    X(histogram_slider, column, 0x00004157u) \
    X(signature, canvas, 0x00005161u) \
    X(reorder, key_basis, 0x811cc3c8u) \
    X(reorder, slide, 0x00000001u)       /* a row's slide offset */ \
    X(swipe, content, 0x00005f1fu) \
    X(banner, outer, 0x0000ba22u) \
    X(banner, content, 0x0000ba23u) \
    X(checklist, check, 0x000000c1u)     /* lowest byte of the step id */ \
    X(checklist, body, 0x000000b0u)      /* lowest byte of the step id */ \
    X(expandable, header, 0x0000ec4du) \
    X(expandable, body, 0x0000ec8du) \
    X(expandable, text_clip, 0x0000c11fu) \
    X(hover_card, state, 0x00004c4cu) \
    X(hover_card, popup, 0x00004c4du) \
    X(user_menu, popup, 0x00003ba4u) \
    X(user_menu, trigger, 0x000005e4u) \
    /* Pickers, overlays, forms and dates. */ \
    X(emoji_picker, grid_wheel, 0x00003e1du) \
    X(select, popup, 0x00005e1eu) \
    X(select, popup_nav, 0x004e1f48u)    /* popup ^ widget_menu_nav */ \
    X(accordion, header, 0xacc00006u) \
    X(accordion, content, 0xacc000c6u) \
    X(modal, scrim, 0x0005c819u)         /* also the command palette's */ \
    X(modal, panel, 0x00009a4eu) \
    X(modal, drag_header, 0x0000d2a6u) \
    X(modal, resize, 0x00006a1fu) \
    X(modal, dialog, 0x00d1a106u)        /* a dialog's modal id from its title, also the file picker's */ \
    X(modal, sheet, 0x00005ee7u) \
    X(table, scroller, 0x007ab1e5u) \
    X(table, header_scope, 0x00004eadu) \
    X(table, rows, 0x0000020bu)          /* scope of the row ids, also of data grids */ \
    X(table, groups, 0x00006a0bu) \
    X(color_picker, hover, 0x00000001u) \
    X(color_picker, popup, 0x000c010eu) \
    X(tree, row, 0x7eee0007u) \
    X(list_item, row, 0x115e0008u) \
    X(date_picker, popup, 0x0000da7eu) \
    X(date_picker, month_scope, 0x9e3779b9u) \
    X(date_range, popup, 0x0000da7fu) \
    X(time_picker, popup, 0x00007177u) \
    X(clock_face, dial, 0x0000faceu) \
    X(month_calendar, grid, 0x00006a1du) \
    X(month_calendar, popup, 0x00006a1eu) \
    X(month_calendar, anchor, 0x00006a1fu) \
    X(month_calendar, list, 0x0000a6e0u) \
    X(month_calendar, popup_rows, 0x00006a20u) \
    X(month_calendar, list_basis, 0x811c3b24u) \
    X(week_calendar, scroll_x, 0x00007ee4u) \
    X(week_calendar, scroll_y, 0x000005c3u) \
    X(week_calendar, hour_grid, 0x00006e1du) \
    X(week_calendar, events, 0x000000e7u) \
    X(week_calendar, placement, 0x00007ee7u)  /* the lanes kept with the times they were placed from */ \
    X(gantt, timeline, 0x000005c4u) \
    X(gantt, body, 0x0000b0d7u) \
    X(gantt, bars, 0x000006a7u) \
    X(gantt, list, 0x000006a8u)          /* the task list, which holds the pointer over the bars under it */ \
    X(gantt, header, 0x000006a9u)        /* the dates, likewise */ \
    X(gantt, corner, 0x000006aau)        /* the task list's header, likewise */ \
    X(schedule, state, 0x00005c4eu)      /* also the seed of its text hash */ \
    X(multi_select, list, 0x004e7441u) \
    X(multi_select, popup, 0x00003517u) \
    X(multi_select, chips, 0x0000c41bu)  /* the chips row, whose width says how many chips fit */ \
    X(path_bar, state, 0x0009a7b0u) \
    X(path_bar, editor, 0x0000ed17u)     /* equals text_field_area: the editor's area is the bar's id */ \
    X(path_bar, separator_menu, 0x0005e9a0u) \
    X(path_bar, more, 0x0003011eu) \
    X(filter_bar, popup, 0x00003e40u)    /* a chip's option popup, from the chip's id */ \
    X(filter_bar, check, 0x000000cbu)    /* lowest byte of the row id */ \
    X(scroll_spy, spy, 0x000070ccu) \
    X(toc_anchor, basis, 0x816c5d62u)    /* a contents anchor's name, whatever the id scope */ \
    /* Data display and charts. */ \
    X(xy_chart, plot, 0x00009107u) \
    X(data_grid, scroll, 0x0005c011u)    /* also the tree table's body */ \
    X(data_grid, header, 0x00004eadu) \
    X(data_grid, header_check, 0x00000a11u) \
    X(data_grid, header_cells, 0x000004e1u) \
    X(data_grid, resize, 0x000007e5u) \
    X(data_grid, row_check, 0x00000c4eu) \
    X(data_grid, cell_editor, 0x00000f1du) \
    X(data_grid, tree_cell, 0x00007ce1u) \
    X(data_grid, cell_key, 0x0000ed17u)  /* third key of an editable cell's id */ \
    X(tree_table, state, 0x00007ee5u) \
    X(tree_table, name_cell, 0x0004a3e5u) \
    X(tree_table, menu, 0x00003e7eu) \
    X(tree_table, drag, 0x00006057u) \
    X(tree_table, node_basis, 0x811c5922u) \
    X(tree_table, kept, 0x00007ee6u)     /* the nodes the rows were last made from */ \
    X(tag_input, field, 0x000007a6u) \
    X(time_histogram, brush, 0x00007415u) \
    X(time_histogram, bucket, 0x00007416u) \
    X(time_histogram, bucket_step, 0x9e3779b1u) \
    X(donut, ring, 0x000000d0u)          /* lowest byte */ \
    X(pattern_meter, bar, 0x0009e7e5u) \
    X(pattern_meter, part_basis, 0x811b7b14u) \
    X(candlestick, view, 0x000ca4d2u) \
    X(candlestick, plot, 0x000ca4d1u) \
    X(bar_list, row_basis, 0x811c9d74u) \
    X(flame_graph, state, 0x0000f1a3u) \
    X(flame_graph, canvas, 0xf1a5c011u) \
    X(flame_graph, span_basis, 0x811cecd4u) \
    X(knob, dial, 0x00004b0bu) \
    X(knob, wheel, 0x00004b0cu) \
    X(fader, track, 0x0000fad0u) \
    X(fader, wheel, 0x0000fad1u) \
    X(level_meter, clip, 0x0000c11bu) \
    /* Application shell and containers. */ \
    X(toolbar, overflow, 0x0000f10fu) \
    X(menu_bar, popup, 0x003e40b4u) \
    X(status_bar, needed, 0x00005ba8u) \
    X(status_bar, cell_basis, 0x811cca62u) \
    X(doc_tabs, tab_basis, 0x811c90beu) \
    X(doc_tabs, anim, 0x00000001u) \
    X(doc_tabs, close, 0x000c105eu) \
    X(doc_tabs, scroll, 0x0000d0c7u) \
    X(doc_tabs, row, 0x00005707u) \
    X(dock, state_basis, 0x8c10c7d4u)    /* a dockspace's state from its name */ \
    X(dock, node_basis, 0x811c836au) \
    X(dock, strip, 0x00005717u) \
    X(dock, content, 0x0000b0d1u) \
    X(dock, narrow_container, 0x0000c0a7u) \
    X(dock, narrow_content, 0x00007076u) \
    X(dock, drag_ghost, 0x00006057u) \
    X(dock, drag_active, 0x0000d4a6u) \
    X(dock, panel_basis, 0x81153924u) \
    X(launcher_dock, record, 0x0000d0c5u) \
    X(launcher_dock, item_basis, 0x811c90c9u) \
    X(tab_bar, tab_basis, 0x811c9a6eu) \
    X(card_stack, top_card, 0x0000070bu) \
    X(kanban, card_block, 0x00000051u) \
    X(kanban, columns, 0x00000c01u) \
    X(kanban, cards, 0x0000ca2du) \
    X(kanban, scroll, 0x000005c2u) \
    X(carousel, track, 0x000071e3u) \
    X(carousel, dots, 0x00000d07u) \
    X(file_browser, places, 0x000091acu) \
    X(file_browser, list, 0x0000115du) \
    X(file_browser, header, 0x0004ead0u) /* plus the column number */ \
    X(file_browser, entries, 0x000020e5u) \
    /* Text engines and code views. */ \
    X(code_block, scroll, 0x00005c0du) \
    X(code_editor, state, 0xed17c0deu) \
    X(code_editor, text_area, 0x0ed1b0d1u) \
    X(code_editor, wheel, 0xed15c011u) \
    X(regex_tester, state, 0x00002e6eu) \
    X(markdown, link_basis, 0x811f4cdfu) /* replaces the FNV basis when a link's ordinal is hashed */ \
    X(diff_view, state, 0x000d1ff0u) \
    X(diff_view, content, 0x00d1ff11u) \
    X(diff_view, scroll, 0x00d1ff5cu) \
    X(json_view, selection, 0x005e1ec7u) \
    X(json_view, folds, 0x000f01d5u) \
    X(json_view, path, 0x005e1a7bu) \
    X(json_view, value, 0x005e1fa1u) \
    X(json_view, scroll, 0x00015011u) \
    X(json_view, outline, 0x005e0a71u)   /* the kept parse, its text copy and rows */ \
    X(terminal, scrollback, 0x00007e2du) \
    X(terminal, wheel, 0x00007e2eu) \
    X(terminal, rows, 0x00007e2fu)       /* the kept row sums of the buffer's lines */ \
    X(format_bar, chevron, 0x0000f0f0u) \
    X(format_bar, delete_confirm, 0x00000a04u) \
    X(format_bar, color_popup, 0x000c0105u) \
    X(format_bar, style_popup, 0x00057713u) \
    X(format_bar, align_popup, 0x0000a119u) \
    X(format_bar, list_popup, 0x00001157u) \
    X(format_bar, delete_popup, 0x00000de1u) \
    /* Developer tools. */ \
    X(log_view, state, 0x0000106bu) \
    X(log_view, scroll, 0x005c2011u) \
    X(log_view, rows, 0x00011575u) \
    X(hex_view, state, 0x004e3a11u) \
    X(hex_view, body, 0x04e5b0d1u) \
    X(hex_view, wheel, 0x04e5c011u) \
    X(hex_view, range_step, 0x9e3779b1u) \
    X(inspector, state, 0x00015ec0u) \
    X(inspector, splitter, 0x0001e5a7u) \
    X(inspector, section, 0x0006a0b9u) \
    X(inspector, section_content, 0x0006106eu) \
    X(inspector, prop_drag, 0x0000d4a6u) \
    X(pipeline, job_basis, 0x811ced70u) \
    X(trace_view, state, 0x00007a1eu) \
    X(trace_view, canvas, 0x00007a1du) \
    X(trace_view, span_basis, 0x811ce7d9u) \
    X(waterfall, list, 0x00003ef0u) \
    X(waterfall, state, 0x00003ef2u) \
    X(waterfall, row_basis, 0x811ca334u) \
    X(waterfall, bar_cell, 0x00000ba2u) \
    X(problems, state, 0x00009b0bu) \
    X(problems, list, 0x0000b0b5u) \
    X(problems, row_basis, 0x811c00dfu) \
    X(problems, header, 0x00009e01u) \
    X(problems, group_step, 0x9e3779b1u) \
    X(test_explorer, state, 0x00007e51u) \
    X(test_explorer, list, 0x00007e50u) \
    X(test_explorer, chevron, 0x000000c4u) /* lowest byte of the row id */ \
    X(test_explorer, group_base, 0x00007e57u) \
    X(test_explorer, group_step, 0x9e3779b1u) \
    X(commit_graph, state, 0x000c0117u)  /* also the seed of its lane hash */ \
    X(commit_graph, content, 0x0000c01du) \
    X(commit_graph, row_basis, 0x811c5d1bu) \
    X(graph_view, state, 0x00006a9fu)    /* also the seed of its layout hash */ \
    X(graph_view, canvas, 0x00006a90u) \
    X(graph_view, tooltip_step, 0x00007117u) \
    X(keymap, keyboard, 0x00004b3au) \
    X(keymap, state, 0x00004b3bu) \
    X(keymap, tooltip_step, 0x00007117u) \
    X(api_explorer, state, 0x0000a91eu) \
    X(api_explorer, list, 0x0000a91fu) \
    X(api_explorer, header, 0x000007a6u) \
    X(api_explorer, measure, 0x0000a920u) /* heights last measured, for the rows not built */ \
    X(stack_trace, state, 0x000057acu) \
    X(blame, state, 0x0000b1a3u) \
    X(blame, gutter, 0x00000006u) \
    X(coverage, state, 0x0000c0e1u) \
    X(coverage, list, 0x0000c0e2u) \
    X(feature_flags, state, 0x0000f1a6u) \
    /* Chat, AI and voice. */ \
    X(chat_message, text_basis, 0x811c5962u) \
    X(chat_message, scope_basis, 0x811cd081u) \
    X(chat_message, wrap, 0x0000b0b1u)   /* the row and the widest line of its wrapped text */ \
    X(counter, first_row, 0x000005e7u) \
    X(reasoning, content, 0x0000f01du) \
    X(agent_plan, row_basis, 0x811cca2cu) \
    X(citations, card_basis, 0x811c98c9u) \
    X(model_picker, list, 0x000030deu) \
    X(composer, field, 0x000f1e1du) \
    X(composer, send, 0x00005e7du) \
    X(composer, microphone, 0x000041c0u) \
    X(composer, cancel, 0x0000ca9cu) \
    X(composer, field_area, 0x000ff30au) /* field ^ text_field_area */ \
    X(suggestions, card_basis, 0x811c9465u) \
    X(now_playing, play, 0x000091a7u) \
    X(now_playing, glyph, 0x000091a6u) \
    X(now_playing, seek, 0x00005c8bu) \
    X(voice_note, play, 0x00009a1bu) \
    X(voice_note, glyph, 0x00009a1au) \
    X(voice_note, speed, 0x00005beeu) \
    /* Creative editors. */ \
    X(curve_editor, state, 0x00005c0eu) \
    X(curve_editor, plot, 0x009107c0u) \
    X(curve_editor, handle_in, 0x00004a11u) \
    X(curve_editor, handle_out, 0x00004a12u) \
    X(curve_editor, readout, 0x00007199u) \
    X(curve_editor, key_basis, 0x811c5d22u) \
    X(curve_editor, key_highlight, 0x00000040u) \
    X(gradient_editor, state, 0x00006e5du) \
    X(gradient_editor, bar, 0x00007a3bu) \
    X(gradient_editor, track, 0x00007ac4u) \
    X(gradient_editor, stop_basis, 0x811cf792u) \
    X(gradient_slider, track, 0x000067a5u) \
    X(timeline, state, 0x000071aeu) \
    X(timeline, region, 0x71ae5c01u) \
    X(timeline, overlay_basis, 0x811cecd2u) \
    X(image_viewer, wheel, 0x0001a6e1u) \
    X(image_viewer, toolbar, 0x0001a6e2u) \
    X(tour, card, 0x0000ca2du) \
    X(tour, blocker, 0x000007b0u)        /* plus the blocker's index */ \
    X(step_slider, track, 0x000057e9u) \
    X(aspect_picker, chips, 0x000a5ec7u) \
    X(palette_strip, strip, 0x00009a11u) \
    X(seed_field, dice, 0x0000d1ceu) \
    /* Node editor and boards. */ \
    X(canvas, node_basis, 0x811cd3c8u) \
    X(canvas, pin_basis, 0x811c0cd6u) \
    X(canvas, content_basis, 0x811c5d22u) \
    X(canvas, board_item_basis, 0x811797e8u) \
    X(node_editor, minimap, 0x000313a9u) \
    X(node_editor, wheel, 0x005c2e11u) \
    X(node, hover, 0x00000051u) \
    X(node, focus, 0x00000052u) \
    X(pin, hover, 0x00000001u) \
    X(board, minimap, 0x00b313a9u) \
    X(board, wheel, 0x00b5c2e1u) \
    X(board, menu, 0x000b3e9au) \
    X(board_item, hover, 0x0000051bu) \
    X(board_item, focus, 0x0000052bu) \
    X(board_item, handle, 0x0000053bu) \
    X(board_item, content_height, 0x0000f17bu) \
    X(board_item, content, 0x000c0e7bu) \
    X(board_item, handle_basis, 0x81183414u) \
    X(connector, label_basis, 0x811d36fau)

// Fixed ids of context-wide blocks and of fixed items: X(use, value).
#define KIV_FIXED_IDS(X) \
    X(global_block, 0x0c4203e5u)         /* kiv_state_get_global: the bar stack of toolbars and menu bars */ \
    X(root_item, 226024251u)             /* the item every frame begins with */ \
    X(empty_label, 984178250u)           /* the id of an empty label at the root */ \
    X(tooltip_state, 117446423u) \
    X(tooltip_layer, 117446424u) \
    X(range_header_once, 0x4a0e4eadu)   /* the one-shot flag that hides the next range's header */ \
    X(toast_stack, 461399u) \
    X(toast_queue, 0x70a57c0eu)          /* the queued toasts and the next sequence number */ \
    X(overlay_steps, 0x0e5a1c7bu)        /* the frame in which the host ran the overlay steps */ \
    X(node_editor_frame, 0x71b188ddu) \
    X(current_board, 0xb0a2d5e7u)        /* the board open now, with its frame */ \
    X(current_dock, 0x8843d512u) \
    X(current_inspector, 0x1d5ec7a1u) \
    X(current_tree_table, 0x7ee7ab1eu) \
    X(current_split, 0x5b117c0eu)        /* the innermost split open this frame */ \
    X(current_reorder, 0x2e0d1575u)      /* the reorder list open now and its rows still open */ \
    X(current_swipe, 0x5e1f0c75u)        /* the swipe item open now */ \
    X(comment_threads, 0x7ead5eedu) \
    X(skeleton_group, 0x5e1e7a01u)       /* the skeleton group open now, with its frame */ \
    X(navigation_stacks, 0x4a7c0d15u)    /* accordion stack, tree depth and virtual lists of the frame */ \
    X(shell_bars, 0x5e11ba25u)           /* the title bar and status bar open now */ \
    X(chat_stacks, 0xc4a75e11u)          /* the reasoning blocks open now */ \
    X(modal_stacks, 0x3d0a15e7u)         /* the dialogs and sheets open now */ \
    X(table_stacks, 0x7ab1e5c4u)         /* the innermost table and the data grid open now */ \
    X(frame_slots, 0xf5a3e511u)          /* the kit's list of frame-scoped slots */

// Texts hashed in a widget's scope as the ids of its fixed parts: X(family, use, text).
#define KIV_SUB_IDS(X) \
    X(scroll, unnamed, "#scroll%d")      /* with the items pushed so far */ \
    X(card, anon, "card") \
    X(nav_item, group, "#nav") \
    X(pagination, page, "#page") \
    X(pagination, width, "#pager-width") \
    X(stepper, id, "#stepper") \
    X(button_extra, copy, "#copy-button") \
    X(button_extra, theme_toggle, "##theme-toggle") \
    X(button_extra, theme_switcher, "##theme-switcher") \
    X(progress_ring, unnamed, "#ring") \
    X(password_strength, id, "#strength") \
    X(checklist, ring, "##%s-ring") \
    X(emoji_picker, search, "#search") \
    X(emoji_picker, grid, "#grid") \
    X(emoji_picker, tones, "#tones") \
    X(emoji_picker, tone, "#tone") \
    X(emoji_picker, tab, "#tab") \
    X(select, list, "#list") \
    X(select, query, "#q") \
    X(modal, sheet_body, "#sheet-body") \
    X(table, body, "#body") \
    X(color_picker, square, "#sv") \
    X(color_picker, hue, "#hue") \
    X(command_palette, id, "#command-palette") \
    X(command_palette, scope, "#palette") \
    X(command_palette, query, "#query") \
    X(command_palette, list, "#list") \
    X(date_picker, calendar, "#cal") \
    X(calendar, title, "#title") \
    X(calendar, prev, "#prev") \
    X(calendar, next, "#next") \
    X(date_range, calendar, "#rcal") \
    X(time_picker, hours, "#h") \
    X(time_picker, minutes, "#m") \
    X(path_bar, more, "more") \
    X(path_bar, segment, "seg") \
    X(path_bar, separator, "sep") \
    X(filter_bar, chip, "chip") \
    X(filter_bar, search, "#search") \
    X(title_bar, minimize, "#minimize") \
    X(title_bar, maximize, "#maximize") \
    X(title_bar, close, "#close") \
    X(status_bar, item, "#status-item") \
    X(dock, strip, "t%u")                /* with the node's serial */ \
    X(code_editor, find, "find") \
    X(code_editor, go_to, "goto") \
    X(markdown, task, "##task%d")        /* with the task's offset */ \
    X(key_value, enabled, "##on") \
    X(property_row, label, "#label") \
    X(property_row, value, "##v") \
    X(keymap, mods, "mods") \
    X(feature_flags, share, "##share") \
    X(comment, like, "###like") \
    X(citations, chip, "cite%d")         /* with its number */ \
    X(voice_note, wave, "wave") \
    X(curve_editor, mode, "##mode") \
    X(gradient_editor, picker, "##color") \
    X(canvas_controls, zoom, "#zoom") \
    X(selection_bar, clear, "#clear") \
    X(tour, close, "End the tour") \
    X(connector, label, "##label")
// clang-format on

#define KIV_SALT_CONSTANT(family, use, value) constexpr uint32_t kiv_salt_##family##_##use = value;
KIV_ID_SALTS(KIV_SALT_CONSTANT)
#undef KIV_SALT_CONSTANT

#define KIV_FIXED_ID_CONSTANT(use, value) constexpr uint32_t kiv_id_##use = value;
KIV_FIXED_IDS(KIV_FIXED_ID_CONSTANT)
#undef KIV_FIXED_ID_CONSTANT

#define KIV_SUB_ID_CONSTANT(family, use, text) constexpr char kiv_subid_##family##_##use[] = text;
KIV_SUB_IDS(KIV_SUB_ID_CONSTANT)
#undef KIV_SUB_ID_CONSTANT

// The lists as tables, for the test that keeps them apart.
struct kiv_id_salt {
    const char* family;
    const char* use;
    uint32_t value;
};

struct kiv_sub_id_text {
    const char* family;
    const char* use;
    const char* text;
};

#define KIV_SALT_ROW(family, use, value) kiv_id_salt{#family, #use, value},
constexpr kiv_id_salt kiv_id_salts[] = {KIV_ID_SALTS(KIV_SALT_ROW)};
#undef KIV_SALT_ROW

#define KIV_FIXED_ID_ROW(use, value) kiv_id_salt{"fixed", #use, value},
constexpr kiv_id_salt kiv_fixed_ids[] = {KIV_FIXED_IDS(KIV_FIXED_ID_ROW)};
#undef KIV_FIXED_ID_ROW

#define KIV_SUB_ID_ROW(family, use, text) kiv_sub_id_text{#family, #use, text},
constexpr kiv_sub_id_text kiv_sub_ids[] = {KIV_SUB_IDS(KIV_SUB_ID_ROW)};
#undef KIV_SUB_ID_ROW
