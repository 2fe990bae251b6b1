/* kiv chat, AI and voice: the public surface of the chat, assistant, presence and
 * voice widgets. Valid C99 and C++. */
#ifndef KIV_CHAT_H
#define KIV_CHAT_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_chat_options.h"

#endif
