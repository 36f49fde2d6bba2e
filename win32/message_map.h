// Static tables from window message (or command) to handler method, one per class, each chained
// to its base class's table. A class declares
//
//   static const win32::MessageMap& ThisMessageMap();
//   const win32::MessageMap& GetMessageMap() const override { return ThisMessageMap(); }
//
// and defines the table as a static array of entries made by the helpers below, in the order
// in which they are to be tried. Dispatch walks the most derived table first, in order.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

#include "win32/windows_api.h"

namespace win32 {

class MessageTarget;

// Runs one handler. The target is the object the map belongs to; the cracker casts it back.
using MessageHandler = LRESULT (*)(MessageTarget& target, WPARAM wParam, LPARAM lParam);

struct MessageEntry {
  UINT message;
  UINT commandId;  // for WM_COMMAND entries: the command identifier; 0 otherwise
  MessageHandler handler;
};

struct MessageMap {
  const MessageMap* base;  // null for the root
  std::span<const MessageEntry> entries;
};

// The message a window or dialog is handling, kept while its handler runs so that the default
// processing can be given the same message.
struct CurrentMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Anything that has a message map: dialogs and the application object.
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;

  virtual const MessageMap& GetMessageMap() const = 0;

  // The first entry for `message` (and, for WM_COMMAND, the command in the low word of
  // `wParam`), searching from the most derived table; null when none matches.
  const MessageEntry* FindEntry(UINT message, WPARAM wParam) const;

  // Runs the matching handler, if any, and tells whether one ran.
  bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
};

namespace detail {

template <typename Method>
struct MethodClass;
template <typename Class, typename Result, typename... Args>
struct MethodClass<Result (Class::*)(Args...)> {
  using Type = Class;
};

template <auto Method>
using ClassOf = typename MethodClass<decltype(Method)>::Type;

template <auto Method>
ClassOf<Method>& Self(MessageTarget& target) {
  return static_cast<ClassOf<Method>&>(target);
}

}  // namespace detail

// One helper per message, each with the handler signature that message gets.

// void OnSysCommand(UINT id, LPARAM lParam)
template <auto Method>
constexpr MessageEntry OnWmSysCommand() {
  return {WM_SYSCOMMAND, 0, [](MessageTarget& target, WPARAM wParam, LPARAM lParam) -> LRESULT {
            (detail::Self<Method>(target).*Method)(static_cast<UINT>(wParam), lParam);
            return 0;
          }};
}

// void OnPaint()
template <auto Method>
constexpr MessageEntry OnWmPaint() {
  return {WM_PAINT, 0, [](MessageTarget& target, WPARAM, LPARAM) -> LRESULT {
            (detail::Self<Method>(target).*Method)();
            return 0;
          }};
}

// HCURSOR OnQueryDragIcon()
template <auto Method>
constexpr MessageEntry OnWmQueryDragIcon() {
  return {WM_QUERYDRAGICON, 0, [](MessageTarget& target, WPARAM, LPARAM) -> LRESULT {
            return reinterpret_cast<LRESULT>((detail::Self<Method>(target).*Method)());
          }};
}

// void OnTimer(UINT_PTR id)
template <auto Method>
constexpr MessageEntry OnWmTimer() {
  return {WM_TIMER, 0, [](MessageTarget& target, WPARAM wParam, LPARAM) -> LRESULT {
            (detail::Self<Method>(target).*Method)(static_cast<UINT_PTR>(wParam));
            return 0;
          }};
}

// void OnXxx() for the command `id`.
template <UINT Id, auto Method>
constexpr MessageEntry OnCommand() {
  return {WM_COMMAND, Id, [](MessageTarget& target, WPARAM, LPARAM) -> LRESULT {
            (detail::Self<Method>(target).*Method)();
            return 0;
          }};
}

// LRESULT OnXxx(WPARAM, LPARAM) for any other message.
template <UINT Message, auto Method>
constexpr MessageEntry OnMessage() {
  return {Message, 0, [](MessageTarget& target, WPARAM wParam, LPARAM lParam) -> LRESULT {
            return (detail::Self<Method>(target).*Method)(wParam, lParam);
          }};
}

}  // namespace win32
