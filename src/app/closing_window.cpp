/*
 * Shows a small GTK window whose bar and step line are refilled by a timer from the poll callback.
 * The constructor builds the widgets, fills them once and starts the timer; the destructor stops
 * it. Closing the window by hand only hides it and sets a flag, which say_reopening clears when it
 * brings the window back.
 */
#include "app/closing_window.h"

#include <utility>

namespace tolvane::app {
namespace {

constexpr guint kRefreshMilliseconds = 250;
constexpr const char* kFinishingSentence = "Tolvane is finishing its backup before it closes.";
constexpr const char* kReopeningSentence =
    "Tolvane is finishing its backup before it closes. It opens again as soon as the backup is done.";

GtkWidget* wrapped_label(const char* text) {
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 48);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  return label;
}

}  // namespace

ClosingWindow::ClosingWindow(GtkApplication* application, Poll poll) : poll_(std::move(poll)) {
  window_ = gtk_application_window_new(application);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, kClosingWindowTitle);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, FALSE);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(box), 24);
  sentence_ = wrapped_label(kFinishingSentence);
  step_ = wrapped_label("");
  gtk_style_context_add_class(gtk_widget_get_style_context(step_), "dim-label");
  bar_ = gtk_progress_bar_new();
  gtk_progress_bar_set_show_text(GTK_PROGRESS_BAR(bar_), TRUE);
  gtk_container_add(GTK_CONTAINER(box), sentence_);
  gtk_container_add(GTK_CONTAINER(box), bar_);
  gtk_container_add(GTK_CONTAINER(box), step_);
  gtk_container_add(GTK_CONTAINER(window_), box);

  // TRUE stops GTK's default handler, which would destroy the window and leave refresh and
  // say_reopening with dangling widget pointers.
  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget* self, GdkEvent*, gpointer data) -> gboolean {
                     static_cast<ClosingWindow*>(data)->dismissed_ = true;
                     gtk_widget_hide(self);
                     return TRUE;
                   }),
                   this);
  // The timer first fires after a full interval, so this call gives the window its contents before
  // it is shown.
  refresh();
  timer_ = g_timeout_add(
      kRefreshMilliseconds,
      +[](gpointer data) -> gboolean {
        static_cast<ClosingWindow*>(data)->refresh();
        return G_SOURCE_CONTINUE;
      },
      this);
  gtk_widget_show_all(window_);
}

ClosingWindow::~ClosingWindow() {
  // The timer holds a bare `this` and would otherwise fire on a destroyed object. GTK itself keeps
  // a top-level window alive, so it has to be destroyed explicitly.
  g_source_remove(timer_);
  gtk_widget_destroy(window_);
}

void ClosingWindow::say_reopening() {
  dismissed_ = false;
  gtk_label_set_text(GTK_LABEL(sentence_), kReopeningSentence);
  gtk_widget_show(window_);
  gtk_window_present(GTK_WINDOW(window_));
}

void ClosingWindow::refresh() {
  const std::optional<runtime::ExitBackupProgress> progress = poll_ ? poll_() : std::nullopt;
  gtk_label_set_text(GTK_LABEL(step_), progress ? progress->step.c_str() : "");
  GtkProgressBar* bar = GTK_PROGRESS_BAR(bar_);
  if (progress && progress->fraction) {
    gtk_progress_bar_set_fraction(bar, *progress->fraction);
    gtk_progress_bar_set_text(bar, nullptr);  // the percentage
  } else {
    // With no fraction known, each call moves the block one step, and the empty text hides a
    // percentage that would mean nothing.
    gtk_progress_bar_pulse(bar);
    gtk_progress_bar_set_text(bar, "");
  }
}

}  // namespace tolvane::app
