#pragma once
// Whether the first bytes of a file are those of the image format its name
// claims, so a text file named "rex.jpg" is never stored as a photo.
//
//   image_signature_refusal("png", first_bytes);  // the sentence, or none
//
// Only the image extensions are checked; documents keep their name's word.

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::repository {

// The most leading bytes any signature needs.
inline constexpr std::size_t kImageSignatureBytes = 12;

// The sentence for a file named as an image (`extension` lower-case, without
// its dot) whose leading bytes are not that image's signature; none when they
// are, or when the extension names no image.
[[nodiscard]] std::optional<std::string> image_signature_refusal(std::string_view extension,
                                                                 std::string_view leading_bytes);

}  // namespace tolvane::repository
