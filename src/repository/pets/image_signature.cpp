/*
 * Tests a file's leading bytes against the signature of the format its extension names. The
 * extension picks the format word and the test together, so the refusal names the format that
 * failed; an extension outside the list passes with its bytes unread.
 */
#include "repository/pets/image_signature.h"

#include <fmt/format.h>

namespace tolvane::repository {
namespace {

using namespace std::string_view_literals;

// Input shorter than the prefix compares unequal, since substr stops at its end.
bool begins_with_signature(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

// Bytes 4 to 7 hold the RIFF size, which varies by file. The length test comes first because
// substr(8, 4) throws below 8 bytes.
bool holds_webp_signature(std::string_view bytes) {
  return bytes.size() >= kImageSignatureBytes && begins_with_signature(bytes, "RIFF"sv) &&
         bytes.substr(8, 4) == "WEBP"sv;
}

}  // namespace

std::optional<std::string> image_signature_refusal(std::string_view extension, std::string_view leading_bytes) {
  std::string_view format;
  bool matches = false;
  if (extension == "jpg" || extension == "jpeg") {
    format = "JPG";
    matches = begins_with_signature(leading_bytes, "\xFF\xD8\xFF"sv);
  } else if (extension == "png") {
    format = "PNG";
    matches = begins_with_signature(leading_bytes, "\x89PNG\r\n\x1A\n"sv);
  } else if (extension == "gif") {
    format = "GIF";
    matches = begins_with_signature(leading_bytes, "GIF87a"sv) || begins_with_signature(leading_bytes, "GIF89a"sv);
  } else if (extension == "webp") {
    format = "WebP";
    matches = holds_webp_signature(leading_bytes);
  } else {
    return std::nullopt;
  }
  if (matches) return std::nullopt;
  return fmt::format("This file is named as a {} image but does not hold one. Choose the photo itself.", format);
}

}  // namespace tolvane::repository
