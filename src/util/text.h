#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace tolvane {

// `bytes` as valid UTF-8: every ill-formed sequence becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// A path as text for the page or a sentence, unrepresentable bytes replaced.
inline std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

}  // namespace tolvane
