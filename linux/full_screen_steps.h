// The order of the own full screen's changes, apart from GTK: what F11 asked for, what the window
// shows or is becoming, and whether the server has confirmed the last change. A change of size
// asked of the server before it has confirmed the last one could be lost, so the next change
// waits for the confirmation (or, should none come, for the caller's timer).
#pragma once

namespace gtk_shell {

class FullScreenSteps {
 public:
  enum class Change { None, Enter, Leave };

  void Want(bool on) { m_wanted = on; }
  bool Wanted() const { return m_wanted; }
  bool Shown() const { return m_shown; }
  bool Awaiting() const { return m_awaiting; }

  // The change to make now, taken as shown: none while the last one is unconfirmed or while the
  // window shows what was asked for.
  Change Next() {
    if (m_awaiting || m_shown == m_wanted) {
      return Change::None;
    }
    m_shown = m_wanted;
    return m_shown ? Change::Enter : Change::Leave;
  }
  // Full screen could not be entered (no monitor): off, as if never asked.
  void EnterRefused() { m_shown = m_wanted = false; }
  // The change made waits for the server's word.
  void Await() { m_awaiting = true; }
  // The server's size: the change awaited is confirmed when the size is the monitor's in full
  // screen, or anything else out of it. True when it was.
  bool Confirm(bool monitorSized) {
    if (!m_awaiting || monitorSized != m_shown) {
      return false;
    }
    m_awaiting = false;
    return true;
  }
  // No word came in time: the next change goes ahead.
  void StopAwaiting() { m_awaiting = false; }

 private:
  bool m_wanted = false;
  bool m_shown = false;
  bool m_awaiting = false;
};

}  // namespace gtk_shell
