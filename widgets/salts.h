// Id salts (temporary list, completed below).
#pragma once
#include <stdint.h>
constexpr uint32_t kiv_salt_button_icon_fade = 0x1c05a9u;
constexpr uint32_t kiv_salt_button_group = 0xb6a0u;
constexpr uint32_t kiv_salt_cut_text = 0x9e3779b1u;
constexpr uint32_t kiv_salt_link = 0x11ac0009u;
constexpr uint32_t kiv_salt_scroll_bar = 0x5c5c5c5cu;
constexpr uint32_t kiv_salt_text_area = 0xed17u;
constexpr char kiv_subid_scroll[] = "#scroll%d";
