// The pointer over the full-screen picture: hidden once it has rested there for IDLE_MS while
// `hides` holds (the window is full screen), back at the first real move, which starts the wait
// again.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "linux/gtk_handle.h"

namespace gtk_shell {

class PointerHider {
 public:
  // How long the pointer may rest over the widget before it hides.
  static constexpr guint IDLE_MS = 2000;

  PointerHider(GtkWidget* widget, std::function<bool()> hides);
  PointerHider(const PointerHider&) = delete;
  PointerHider& operator=(const PointerHider&) = delete;

  // Follows the pointer's moves over the widget.
  void Watch();
  // Starts the wait after which the pointer hides.
  void StartWaiting();
  // Shows the pointer and stops the wait.
  void Show();
  bool Hidden() const { return m_hidden; }

 private:
  static void OnMoved(GtkEventControllerMotion* motion, double x, double y, gpointer self);
  static gboolean OnIdle(gpointer self);

  GtkWidget* m_widget;
  std::function<bool()> m_hides;
  SourceId m_timer;
  bool m_hidden = false;
  double m_lastX = -1;
  double m_lastY = -1;
};

}  // namespace gtk_shell
