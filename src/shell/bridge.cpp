/*
 * Splits the page's calls by name. A name starting with "plugin:" is served here and answered
 * before invoke returns; any other name goes to the router with the reply callback, and an unknown
 * one gets a failure reply. Desktop calls pass through run_desktop_command, which checks name and
 * argument shape before a handler asks the DesktopServices. save_dialog and write_text_file share
 * saved_path_ under the mutex, so a write succeeds only after a save dialog has returned that same
 * path.
 */
#include "shell/bridge.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "database/shop_database_files.h"
#include "runtime/logging.h"
#include "util/files.h"
#include "util/text.h"

namespace tolvane::shell {
namespace {

// run_desktop_command relies on this list: its last return takes whatever the earlier branches
// left over as the opener, so a new entry here needs its own branch there.
constexpr std::array<std::string_view, 5> kAllowedDesktopCommands = {
    "plugin:dialog|message",     "plugin:dialog|open",      "plugin:dialog|save",
    "plugin:fs|write_text_file", "plugin:opener|open_path",
};

// A value of the wrong type counts as missing, so a number under "title" yields the fallback and
// not an exception.
std::string text_or(const Json& args, std::string_view key, std::string fallback) {
  auto found = args.find(key);
  return found != args.end() && found->is_string() ? found->get<std::string>() : std::move(fallback);
}

// Button presets and custom labels as the page's dialog binding sends them.
std::vector<std::string> button_labels(const Json& buttons) {
  if (buttons.is_string()) {
    if (buttons == "YesNo") return {"Yes", "No"};
    if (buttons == "OkCancel") return {"Ok", "Cancel"};
    if (buttons == "YesNoCancel") return {"Yes", "No", "Cancel"};
  }
  // The object's single key is ignored and its value supplies the labels: {"x": ["Keep", "Drop"]}
  // gives Keep and Drop. An empty array passes the all_of test too and gives no labels, so a
  // DesktopServices must cope with an empty button list.
  if (buttons.is_object() && buttons.size() == 1) {
    const Json& labels = buttons.begin().value();
    if (labels.is_string()) return {labels.get<std::string>()};
    if (labels.is_array() && std::all_of(labels.begin(), labels.end(), [](const Json& l) { return l.is_string(); }))
      return labels.get<std::vector<std::string>>();
  }
  // Null, an unknown preset name, an object with several keys and a list holding a non-string all
  // end here.
  return {"Ok"};
}

commands::CommandReply refused(std::string_view command, std::string_view why) {
  return commands::CommandReply::failure(fmt::format("{}: {}", command, why));
}

// Compares whole path components, not characters: /srv/data/out/a.csv lies within /srv/data, while
// /srv/data-old/a.csv does not, because "data-old" differs from "data". The folder itself counts
// as within. Normalising first resolves "..", so /srv/data/../a.csv is outside. The folder must
// come without a trailing slash, which would add an empty last component to match.
bool lies_within(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path inner = path.lexically_normal();
  const std::filesystem::path outer = folder.lexically_normal();
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

}  // namespace

std::span<const std::string_view> allowed_desktop_commands() { return kAllowedDesktopCommands; }

void Bridge::invoke(std::string_view command, const Json& args, commands::ReplyFn reply) {
  if (command.starts_with("plugin:")) {
    reply(run_desktop_command(command, args));
    return;
  }
  // The callback is passed on without being moved, because the failure reply below still needs it
  // when dispatch returns false.
  if (!router_.dispatch(command, args, reply))
    reply(commands::CommandReply::failure(fmt::format("Command {} not found", command)));
}

commands::CommandReply Bridge::run_desktop_command(std::string_view command, const Json& args) {
  const bool allowed = std::find(kAllowedDesktopCommands.begin(), kAllowedDesktopCommands.end(), command) !=
                       kAllowedDesktopCommands.end();
  if (!allowed) return refused(command, "this command is not allowed for the page");
  // The handlers read their arguments by name with value() and find(), which needs an object; a
  // list or null stops here.
  if (!args.is_object()) return refused(command, "expected an object of named arguments");
  if (command == "plugin:dialog|message") return show_message(args);
  if (command == "plugin:dialog|open")
    return commands::CommandReply::success(services_.open_dialog(args.value("options", Json::object())));
  if (command == "plugin:dialog|save") return save_dialog(args);
  if (command == "plugin:fs|write_text_file") return write_text_file(args);
  // The allow-list check above leaves just the opener command for this line.
  return open_path(args);
}

commands::CommandReply Bridge::show_message(const Json& args) {
  // Missing buttons become a null value, which button_labels turns into a single Ok.
  MessageDialog dialog{text_or(args, "message", ""), text_or(args, "title", "Tolvane"), text_or(args, "kind", "info"),
                       button_labels(args.value("buttons", Json()))};
  return commands::CommandReply::success(services_.show_message(dialog));
}

commands::CommandReply Bridge::save_dialog(const Json& args) {
  // The dialog runs before the lock is taken, so the mutex is not held while the user is choosing.
  auto chosen = services_.save_dialog(args.value("options", Json::object()));
  std::lock_guard lock(mutex_);
  // Stored even when empty: cancelling a dialog also withdraws the path an earlier one had
  // granted.
  saved_path_ = chosen;
  if (!chosen) return commands::CommandReply::success(nullptr);
  return commands::CommandReply::success(chosen->string());
}

commands::CommandReply Bridge::write_text_file(const Json& args) {
  constexpr std::string_view command = "plugin:fs|write_text_file";
  const auto path = args.find("path");
  const auto contents = args.find("contents");
  if (path == args.end() || !path->is_string() || contents == args.end() || !contents->is_string())
    return refused(command, "expected a path and the text to write");
  const std::filesystem::path target(path->get<std::string>());
  {
    // The lock covers the comparison alone and is released before the slow work on disk.
    std::lock_guard lock(mutex_);
    // Only the file the user has just chosen in the save dialog may be written.
    if (!saved_path_ || *saved_path_ != target) return refused(command, "path not allowed");
  }
  // May be null, and then there is no database path or data directory to compare with: both tests
  // below are skipped and the file gets the ordinary readers.
  const auto application = state_.application();
  // Written over, or beside it under its log's or journal's name, the shop's
  // database would be lost or played over.
  if (application && database::ShopDatabaseFiles(application->database.path).include(target))
    return commands::CommandReply::failure(
        fmt::format("Tolvane cannot save the file as ‘{}’: it is the shop's own database file. Choose another name "
                    "or folder.",
                    path_text(target.filename())));
  // A report saved among the shop's own files (its exports folder, say) is
  // kept to the owner like every other file there; elsewhere it is the
  // person's ordinary document.
  const FileReaders readers = application && lies_within(target, application->paths.data_directory)
                                  ? FileReaders::owner_only
                                  : FileReaders::everyone;
  // The detailed error and the path go to the log, while the page gets a plain sentence.
  if (auto written = write_file_atomically(target, contents->get_ref<const std::string&>(), readers); !written) {
    runtime::log_for("tolvane_lib::shell")->error("writing {} failed: {}", target.string(), written.error());
    return commands::CommandReply::failure("Tolvane could not save that file.");
  }
  return commands::CommandReply::success(nullptr);
}

commands::CommandReply Bridge::open_path(const Json& args) {
  constexpr std::string_view command = "plugin:opener|open_path";
  const auto application = state_.application();
  const auto path = args.find("path");
  // Without an application there are no folders to compare with, so the request is refused, unlike
  // in write_text_file.
  if (!application || path == args.end() || !path->is_string()) return refused(command, "path not allowed");
  const auto& paths = application->paths;
  const std::filesystem::path requested(path->get<std::string>());
  // Only the installation's own folders may be opened.
  const std::array<const std::filesystem::path*, 6> folders = {&paths.data_directory,   &paths.attachments_directory,
                                                               &paths.backup_directory, &paths.export_directory,
                                                               &paths.import_directory, &paths.logs_directory};
  // Equality is required, not containment, so a file or subfolder inside one of these folders is
  // refused. Normalising lets /srv/data/./logs match /srv/data/logs, but a trailing slash survives
  // it and makes the paths differ.
  const bool allowed = std::any_of(folders.begin(), folders.end(), [&](const std::filesystem::path* folder) {
    return requested.lexically_normal() == folder->lexically_normal();
  });
  if (!allowed) return refused(command, "path not allowed");
  if (!services_.open_path(requested)) return commands::CommandReply::failure("Tolvane could not open that folder.");
  return commands::CommandReply::success(nullptr);
}

}  // namespace tolvane::shell
