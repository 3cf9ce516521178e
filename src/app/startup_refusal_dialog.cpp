/*
 * Builds an error window around one sentence and ties two callbacks to its life. The folder and
 * both callbacks sit in one heap object that the signal handlers share. The close path destroys
 * the window, and the destroy handler is the one place that reports the closing.
 */
#include "app/startup_refusal_dialog.h"

#include <utility>

#include "util/text.h"

namespace tolvane::app {
namespace {

// Positive, because GTK's predefined response ids are negative.
constexpr int kOpenFolderResponse = 1;

struct Answers {
  std::optional<std::filesystem::path> folder;
  std::function<void(const std::filesystem::path&)> open_folder;
  std::function<void()> closed;
};

// Gives the folder only if it exists as a directory and its path appears word for word in the
// sentence. With the folder /data/backups, "Restore from /data/backups" offers it and "Restore a
// backup" does not.
std::optional<std::filesystem::path> folder_to_offer(const StartupRefusal& refusal) {
  if (!refusal.folder) return std::nullopt;
  // With an error code, a missing or unreadable path counts as no directory instead of throwing.
  std::error_code ignored;
  if (!std::filesystem::is_directory(*refusal.folder, ignored)) return std::nullopt;
  if (refusal.sentence.find(path_text(*refusal.folder)) == std::string::npos) return std::nullopt;
  return refusal.folder;
}

// The sentence can be selected and copied, as a person asked for it will.
void make_sentence_selectable(GtkMessageDialog* dialog) {
  GtkWidget* area = gtk_message_dialog_get_message_area(dialog);
  GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* item = labels; item != nullptr; item = item->next)
    if (GTK_IS_LABEL(item->data)) gtk_label_set_selectable(GTK_LABEL(item->data), TRUE);
  // Frees the list cells only; the labels belong to the message area.
  g_list_free(labels);
}

}  // namespace

GtkWidget* show_startup_refusal(GtkApplication* application, const StartupRefusal& refusal,
                                std::function<void(const std::filesystem::path&)> open_folder,
                                std::function<void()> closed) {
  GtkWidget* window = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s",
                                             kStartupRefusalTitle);
  GtkMessageDialog* dialog = GTK_MESSAGE_DIALOG(window);
  // Passed through "%s" so that a percent sign in the sentence is shown, not read as a format.
  gtk_message_dialog_format_secondary_text(dialog, "%s", refusal.sentence.c_str());
  make_sentence_selectable(dialog);
  gtk_window_set_title(GTK_WINDOW(window), kStartupRefusalTitle);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  auto* answers = new Answers{folder_to_offer(refusal), std::move(open_folder), std::move(closed)};
  // The button exists only when there is a folder, which is what lets the response handler
  // dereference it unchecked.
  if (answers->folder) gtk_dialog_add_button(GTK_DIALOG(window), "_Open Backups Folder", kOpenFolderResponse);
  gtk_dialog_add_button(GTK_DIALOG(window), "_Close", GTK_RESPONSE_CLOSE);
  gtk_dialog_set_default_response(GTK_DIALOG(window), GTK_RESPONSE_CLOSE);

  g_signal_connect(window, "response", G_CALLBACK(+[](GtkDialog* self, int response, gpointer data) {
                     const auto* answers = static_cast<Answers*>(data);
                     // Every other response, including the one GTK sends when the window manager
                     // closes the dialog, destroys the window.
                     if (response == kOpenFolderResponse)
                       answers->open_folder(*answers->folder);
                     else
                       gtk_widget_destroy(GTK_WIDGET(self));
                   }),
                   answers);
  // This connection owns `answers`: its closure notifier deletes them once the handler is gone, so
  // `closed` can still run from them during destroy.
  g_signal_connect_data(
      window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) { static_cast<Answers*>(data)->closed(); }), answers,
      +[](gpointer data, GClosure*) { delete static_cast<Answers*>(data); }, G_CONNECT_DEFAULT);
  gtk_window_set_application(GTK_WINDOW(window), application);
  gtk_widget_show_all(window);
  // Not the selectable sentence, which would show all selected.
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(window), GTK_RESPONSE_CLOSE));
  return window;
}

}  // namespace tolvane::app
