/*
 * Returns 0 outside a sent message; otherwise 1 only when ReplyMessage with result succeeds.
 */
#include "tarvix/indulgence.h"

#include "platform/send_message.h"

extern "C" int Indulgence(intptr_t result) {
  if (!tvx::plat::InSendMessage()) return 0;
  return tvx::plat::ReplyMessage(result) ? 1 : 0;
}
