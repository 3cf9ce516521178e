#pragma once
// The operating system and processor architecture this build runs on, named
// the way the diagnostics report them.

#include <string_view>

namespace tolvane::platform {

#if defined(_WIN32)
inline constexpr std::string_view kOperatingSystem = "windows";
#elif defined(__APPLE__)
inline constexpr std::string_view kOperatingSystem = "macos";
#elif defined(__linux__)
inline constexpr std::string_view kOperatingSystem = "linux";
#else
inline constexpr std::string_view kOperatingSystem = "unknown";
#endif

#if defined(__x86_64__) || defined(_M_X64)
inline constexpr std::string_view kArchitecture = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
inline constexpr std::string_view kArchitecture = "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
inline constexpr std::string_view kArchitecture = "x86";
#else
inline constexpr std::string_view kArchitecture = "unknown";
#endif

}  // namespace tolvane::platform
