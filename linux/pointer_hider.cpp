#include "linux/pointer_hider.h"

#include <utility>

namespace gtk_shell {

PointerHider::PointerHider(GtkWidget* widget, std::function<bool()> hides)
    : m_widget(widget), m_hides(std::move(hides)) {}

void PointerHider::Watch() {
  GtkEventController* const motion = gtk_event_controller_motion_new();
  g_signal_connect(motion, "motion", G_CALLBACK(&PointerHider::OnMoved), this);
  gtk_widget_add_controller(m_widget, motion);
}

void PointerHider::StartWaiting() {
  m_timer = SourceId(g_timeout_add(IDLE_MS, &PointerHider::OnIdle, this));
}

void PointerHider::Show() {
  m_timer.Reset();
  if (m_hidden) {
    gtk_widget_set_cursor(m_widget, nullptr);
    m_hidden = false;
  }
}

void PointerHider::OnMoved(GtkEventControllerMotion*, double x, double y, gpointer self) {
  RunGuarded("pointer", [&] {
    auto* const hider = static_cast<PointerHider*>(self);
    // Crossings and cursor changes report motion too; only a new position counts.
    if (x == hider->m_lastX && y == hider->m_lastY) {
      return;
    }
    hider->m_lastX = x;
    hider->m_lastY = y;
    hider->Show();
    if (hider->m_hides()) {
      hider->StartWaiting();
    }
  });
}

gboolean PointerHider::OnIdle(gpointer self) {
  RunGuarded("pointer", [&] {
    auto* const hider = static_cast<PointerHider*>(self);
    // This source ends with the G_SOURCE_REMOVE below; the owner lets go of it without removing.
    static_cast<void>(hider->m_timer.Release());
    if (hider->m_hides()) {
      gtk_widget_set_cursor_from_name(hider->m_widget, "none");
      hider->m_hidden = true;
    }
  });
  return G_SOURCE_REMOVE;
}

}  // namespace gtk_shell
