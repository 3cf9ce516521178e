// The demo shop the page sends to seedDemoShop: read within the request
// limits, then decoded as the payload. Whatever the text, the decoder answers
// a payload or a Decode failure that names what went wrong, and only an
// object or an array can be a payload.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "repository/demo/demo_payload.h"
#include "util/request_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane;
  using repository::demo::DemoSeedPayload;
  auto value = parse_request_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  auto payload = repository::decode_record<DemoSeedPayload>(*value, "demo data");
  if (!payload) {
    // A text the record rule refuses (a control character, too long a line)
    // is a Validation sentence naming its field; any other failure is Decode.
    if (const auto* refused = payload.error().get_if<repository::RepositoryError::Validation>()) {
      fuzz::require(!refused->sentence.empty(), "a refused text is said in a sentence");
      return 0;
    }
    const auto* failure = payload.error().get_if<repository::RepositoryError::Decode>();
    fuzz::require(failure != nullptr, "a payload that does not decode is a Decode failure or a refused text");
    fuzz::require(!failure->message.empty(), "a Decode failure says what went wrong");
    return 0;
  }
  fuzz::require(value->is_object() || value->is_array(), "only an object or an array decodes as a payload");
  return 0;
}
