/*
 * Builds the application's folders from environment variables and the executable's own location.
 * The data and log functions share one lookup and hand its error on unchanged. Paths are only put
 * together here; nothing is created or checked for existence.
 */
#include "platform/directories.h"

#include <cstdlib>
#include <system_error>

namespace tolvane::platform {
namespace {

// An XDG variable counts only when it holds an absolute path; otherwise the
// fallback under the home directory applies, as the XDG rules ask.
Expected<std::filesystem::path, std::string> xdg_base(const char* variable,
                                                      const char* home_fallback) {
  // Unset, empty and relative values all fall through to HOME, so "data" in XDG_DATA_HOME is
  // ignored, not resolved against the working directory.
  if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
    std::filesystem::path path(value);
    if (path.is_absolute()) return path;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0' || !std::filesystem::path(home).is_absolute()) {
    return Unexpected(std::string("unknown path: neither ") + variable +
                      " nor HOME names an absolute directory");
  }
  return std::filesystem::path(home) / home_fallback;
}

}  // namespace

Expected<std::filesystem::path, std::string> application_data_directory(std::string_view identifier) {
  auto base = xdg_base("XDG_DATA_HOME", ".local/share");
  if (!base) return base;
  // The identifier must be relative: joining an absolute path would replace the base.
  return *base / identifier;
}

Expected<std::filesystem::path, std::string> application_log_directory(std::string_view identifier) {
  auto base = xdg_base("XDG_STATE_HOME", ".local/state");
  if (!base) return base;
  return *base / identifier / "logs";
}

Expected<std::filesystem::path, std::string> application_resource_directory() {
  std::error_code error;
  // Linux keeps this link pointing at the running program, so neither argv[0] nor the working
  // directory matters. With the error_code overload a failure is returned, not thrown.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return Unexpected("the running executable could not be found: " + error.message());
  return executable.parent_path();
}

}  // namespace tolvane::platform
