#pragma once
// The options the page sends with its open and save dialogs, read into plain
// values before any toolkit sees them:
//
//   {"title": "Choose a photo", "defaultPath": "/home/shop/Pictures",
//    "multiple": false, "directory": false,
//    "filters": [{"name": "Images", "extensions": ["png", "jpg"]}]}
//
// Anything missing or of the wrong type takes its default.

#include <filesystem>
#include <optional>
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
  std::optional<std::filesystem::path> default_path;
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilterOption> filters;
};

FileDialogOptions read_file_dialog_options(const Json& options);

// The glob for files with `extension`, ignoring letter case: "png" gives
// "*.[pP][nN][gG]"; "*" matches every file.
std::string extension_pattern(std::string_view extension);

}  // namespace tolvane::app
