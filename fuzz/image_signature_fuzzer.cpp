// The leading bytes of a picked file under every image name, through the
// check that a file named as an image holds that image.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "repository/pets/image_signature.h"

namespace tolvane::fuzz {
namespace {

void check_signature(std::string_view bytes) {
  using repository::image_signature_refusal;
  for (std::string_view extension : {"jpg", "jpeg", "png", "gif", "webp"}) {
    const auto refusal = image_signature_refusal(extension, bytes);
    require(!refusal || refusal->ends_with("Choose the photo itself."), "a refusal is the one sentence");
    require(image_signature_refusal(extension, bytes.substr(0, repository::kImageSignatureBytes)) == refusal,
            "only the leading bytes decide");
  }
  for (std::string_view document : {"pdf", "txt", "csv", "doc", "docx", ""})
    require(!image_signature_refusal(document, bytes), "documents are never refused by their bytes");
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvane::fuzz::check_signature(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
