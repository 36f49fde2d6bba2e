/*
 * Finds a message's handler by walking the chain of tables from the most derived class to the
 * root, and runs the first match.
 */
#include "win32/message_map.h"

namespace win32 {

const MessageEntry* MessageTarget::FindEntry(UINT message, WPARAM wParam) const {
  for (const MessageMap* map = &GetMessageMap(); map != nullptr; map = map->base) {
    for (const MessageEntry& entry : map->entries) {
      // Every command arrives as WM_COMMAND, so the identifier must match too; the notification
      // code in the high word is ignored.
      if (entry.message == message &&
          (message != WM_COMMAND || entry.commandId == LOWORD(wParam))) {
        return &entry;
      }
    }
  }
  return nullptr;
}

bool MessageTarget::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const MessageEntry* entry = FindEntry(message, wParam);
  if (entry == nullptr) {
    return false;
  }
  result = entry->handler(*this, wParam, lParam);
  return true;
}

}  // namespace win32
