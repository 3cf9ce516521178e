#pragma once
// Where the operating system keeps an application's per-user files, and
// where the program finds the resources it ships with.
//
// On Linux these follow the XDG base-directory rules: business data under
// $XDG_DATA_HOME (default ~/.local/share) and logs under $XDG_STATE_HOME
// (default ~/.local/state), each in a folder named after the application
// identifier. The two never nest, so logs stay outside the data directory.

#include <filesystem>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace tolvane::platform {

inline constexpr std::string_view kApplicationIdentifier = "com.tolvane.desktop";

// The per-user data directory for `identifier`, or the reason it cannot be known.
[[nodiscard]] Expected<std::filesystem::path, std::string> application_data_directory(
    std::string_view identifier = kApplicationIdentifier);

// The per-user log directory for `identifier`, or the reason it cannot be known.
[[nodiscard]] Expected<std::filesystem::path, std::string> application_log_directory(
    std::string_view identifier = kApplicationIdentifier);

// The folder of the running executable, where the files the program ships
// beside it (such as `scripts/remote-support`) are looked for; or the reason
// it cannot be known.
[[nodiscard]] Expected<std::filesystem::path, std::string> application_resource_directory();

}  // namespace tolvane::platform
