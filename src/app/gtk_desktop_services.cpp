/*
 * Runs the page's message, open and save dialogs with GTK and hands files to the system's default
 * program. Both file dialogs read their options the same way and share file_chooser, and each
 * releases the chooser it gets. The dialog methods block in a nested main loop until the person
 * answers, so other events are handled meanwhile. Cancelling a file dialog gives null or an empty
 * optional, not an error.
 */
#include "app/gtk_desktop_services.h"

#include "app/dialog_options.h"
#include "runtime/logging.h"
#include "util/text.h"

namespace tolvane::app {
namespace {

GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

// Where a dialog starts when the page names no folder: the user's documents,
// else the home folder.
std::filesystem::path documents_folder() {
  // GLib answers null when no documents folder is configured. Both strings stay GLib's own, so
  // nothing is freed here.
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  return documents != nullptr ? documents : g_get_home_dir();
}

// A file chooser over `parent` set up from the page's options. Owned by the caller.
GtkFileChooserNative* file_chooser(GtkWindow* parent, GtkFileChooserAction action, const FileDialogOptions& options) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(options.title.empty() ? nullptr : options.title.c_str(),
                                                              parent, action, nullptr, nullptr);
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  // The callers read the choice back as file names, which only local files have.
  gtk_file_chooser_set_local_only(files, TRUE);
  for (const auto& option : options.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, option.name.c_str());
    for (const auto& pattern : option.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_add_filter(files, filter);  // takes the floating reference
  }
  const std::filesystem::path& start = options.default_path;
  if (start.empty()) return chooser;
  std::error_code ignored;
  // A folder is tried first because it can be the start of any kind of dialog. The error_code
  // overloads make a path that cannot be examined count as missing instead of throwing.
  if (std::filesystem::is_directory(start, ignored)) {
    gtk_file_chooser_set_current_folder(files, start.c_str());
  } else if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    // The file to save need not exist yet, so its path is split: "/home/shop/Documents/list.csv"
    // opens "/home/shop/Documents" with "list.csv" filled in as the name.
    if (start.has_parent_path()) gtk_file_chooser_set_current_folder(files, start.parent_path().c_str());
    gtk_file_chooser_set_current_name(files, start.filename().c_str());
  } else if (std::filesystem::exists(start, ignored)) {
    gtk_file_chooser_set_filename(files, start.c_str());  // opens its folder with it selected
  } else if (std::filesystem::is_directory(start.parent_path(), ignored)) {
    // A file that is gone (a backup retention removed) still says where to look.
    gtk_file_chooser_set_current_folder(files, start.parent_path().c_str());
  }
  return chooser;
}

}  // namespace

std::string GtkDesktopServices::show_message(const shell::MessageDialog& dialog) {
  // The message goes through "%s" because GTK reads this argument as a printf format, and a
  // percent sign in the text would otherwise be taken as a directive.
  GtkWidget* window =
      gtk_message_dialog_new(parent_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             message_type(dialog.kind), GTK_BUTTONS_NONE, "%s", dialog.message.c_str());
  gtk_window_set_title(GTK_WINDOW(window), dialog.title.c_str());
  const std::vector<std::string> labels = dialog.buttons.empty() ? std::vector<std::string>{"Ok"} : dialog.buttons;
  // The OK-like button comes first in `labels` and goes last in the row, as
  // GTK places the affirmative button on the right.
  for (std::size_t index = labels.size(); index-- > 0;)
    gtk_dialog_add_button(GTK_DIALOG(window), labels[index].c_str(), static_cast<int>(index));
  // Each response id is the label's index, so 0 is the first label, and Enter picks it.
  gtk_dialog_set_default_response(GTK_DIALOG(window), 0);
  const int response = gtk_dialog_run(GTK_DIALOG(window));
  gtk_widget_destroy(window);
  // GTK's own responses, such as closing the window, are negative and so cannot be mistaken for an
  // index. With the labels "Yes" and "No", closing the dialog answers "No".
  if (response >= 0 && static_cast<std::size_t>(response) < labels.size())
    return labels[static_cast<std::size_t>(response)];
  return labels.back();  // dismissed without a button
}

Json GtkDesktopServices::open_dialog(const Json& page_options) {
  const FileDialogOptions options = read_file_dialog_options(page_options, documents_folder());
  GtkFileChooserNative* chooser = file_chooser(
      parent_, options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, options);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), options.multiple);
  // Stays null when the dialog is cancelled. With `multiple` the page gets an array even for a
  // single file, otherwise one string.
  Json chosen = nullptr;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
    Json paths = Json::array();
    for (GSList* name = names; name != nullptr; name = name->next)
      paths.push_back(path_text(static_cast<char*>(name->data)));
    // The caller owns both the list and the names in it, so they are freed together once the paths
    // have been copied into JSON.
    g_slist_free_full(names, g_free);
    if (options.multiple) {
      chosen = std::move(paths);
    } else if (!paths.empty()) {
      chosen = paths.front();
    }
  }
  g_object_unref(chooser);
  return chosen;
}

std::optional<std::filesystem::path> GtkDesktopServices::save_dialog(const Json& page_options) {
  GtkFileChooserNative* chooser =
      file_chooser(parent_, GTK_FILE_CHOOSER_ACTION_SAVE, read_file_dialog_options(page_options, documents_folder()));
  // GTK asks about replacing an existing file before it accepts, so the path returned has already
  // been agreed to.
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  std::optional<std::filesystem::path> chosen;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    // GTK gives null when the choice has no local path, which then reads the same as a cancelled
    // dialog.
    if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)); name != nullptr) {
      chosen = std::filesystem::path(name);
      g_free(name);
    }
  }
  g_object_unref(chooser);
  return chosen;
}

bool GtkDesktopServices::open_path(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  GdkAppLaunchContext* launch = gdk_display_get_app_launch_context(gdk_display_get_default());
  GError* error = nullptr;
  // True means that a program was launched for the file, not that it managed to open it. `error`
  // is set only on failure, so it is read and freed in that branch alone.
  const bool opened = g_app_info_launch_default_for_uri(uri, G_APP_LAUNCH_CONTEXT(launch), &error);
  if (!opened) {
    runtime::log_for("tolvane_lib::shell")
        ->warn("could not open {} with the system: {}", path_text(path), error->message);
    g_error_free(error);
  }
  g_object_unref(launch);
  g_free(uri);
  g_object_unref(file);
  return opened;
}

}  // namespace tolvane::app
