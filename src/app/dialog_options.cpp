/*
 * Turns the page's loosely typed dialog options into plain values, checking the type of each one
 * before use. Filters pass through read_filter, which builds one glob per extension with
 * extension_pattern and drops a filter that ends up with none.
 */
#include "app/dialog_options.h"

#include <cctype>
#include <optional>

namespace tolvane::app {
namespace {

bool flag(const Json& options, std::string_view key) {
  const auto found = options.find(key);
  return found != options.end() && found->is_boolean() && found->get<bool>();
}

std::string text(const Json& options, std::string_view key) {
  const auto found = options.find(key);
  return found != options.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Extensions that are empty or not strings are skipped. A filter without a name is called after
// the ones kept, so ["png", "", "jpg"] reads as "png, jpg".
std::optional<FileFilterOption> read_filter(const Json& filter) {
  if (!filter.is_object()) return std::nullopt;
  const auto extensions = filter.find("extensions");
  if (extensions == filter.end() || !extensions->is_array()) return std::nullopt;
  FileFilterOption read{text(filter, "name"), {}};
  std::string listed;
  for (const Json& extension : *extensions) {
    if (!extension.is_string() || extension.get_ref<const std::string&>().empty()) continue;
    read.patterns.push_back(extension_pattern(extension.get_ref<const std::string&>()));
    listed.append(listed.empty() ? "" : ", ").append(extension.get_ref<const std::string&>());
  }
  if (read.patterns.empty()) return std::nullopt;
  if (read.name.empty()) read.name = listed;
  return read;
}

}  // namespace

std::string extension_pattern(std::string_view extension) {
  // One leading dot is dropped, so ".mp3" and "mp3" both give "*.[mM][pP]3".
  if (extension.starts_with('.')) extension.remove_prefix(1);
  if (extension == "*") return "*";
  std::string pattern = "*.";
  for (const char c : extension) {
    // std::isalpha is undefined for a negative char, which a byte of UTF-8 text can be.
    const auto letter = static_cast<unsigned char>(c);
    if (std::isalpha(letter)) {
      pattern.append({'[', static_cast<char>(std::tolower(letter)), static_cast<char>(std::toupper(letter)), ']'});
    } else {
      pattern.push_back(c);
    }
  }
  return pattern;
}

FileDialogOptions read_file_dialog_options(const Json& options, const std::filesystem::path& fallback_folder) {
  FileDialogOptions read;
  read.default_path = fallback_folder;
  if (!options.is_object()) return read;
  read.title = text(options, "title");
  // Joining with an absolute path replaces the left side: "/home/shop/Pictures" stays as it is,
  // while "list.csv" lands inside the fallback folder.
  if (auto path = text(options, "defaultPath"); !path.empty()) read.default_path = fallback_folder / path;
  read.multiple = flag(options, "multiple");
  read.directory = flag(options, "directory");
  if (const auto filters = options.find("filters"); filters != options.end() && filters->is_array())
    for (const Json& filter : *filters)
      if (auto option = read_filter(filter)) read.filters.push_back(std::move(*option));
  return read;
}

}  // namespace tolvane::app
