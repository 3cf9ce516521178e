#pragma once
// The options the page sends with its open and save dialogs, read into plain
// values before any toolkit sees them:
//
//   {"title": "Choose a photo", "defaultPath": "/home/shop/Pictures",
//    "multiple": false, "directory": false,
//    "filters": [{"name": "Images", "extensions": ["png", "jpg"]}]}
//
// Anything missing or of the wrong type takes its default. A dialog always
// starts somewhere known: a missing start is the fallback folder (the user's
// documents), and a bare file name (what a save usually sends) is that name
// in the fallback folder, never in the program's working folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace tolvane::app {

struct FileFilterOption {
  std::string name;
  std::vector<std::string> patterns;  // shell globs, one per extension
};

struct FileDialogOptions {
  std::string title;  // empty: the toolkit's own title
  std::filesystem::path default_path;  // absolute, unless the fallback folder was empty
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilterOption> filters;
};

FileDialogOptions read_file_dialog_options(const Json& options, const std::filesystem::path& fallback_folder);

// The glob for files with `extension`, ignoring letter case: "png" gives
// "*.[pP][nN][gG]"; "*" matches every file.
std::string extension_pattern(std::string_view extension);

}  // namespace tolvane::app
