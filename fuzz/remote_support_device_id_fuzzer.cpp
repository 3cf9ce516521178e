// The remote-support client's --get-id output, read as parse_device_id reads
// it. Whatever the client writes, an ID found is 6 to 16 ASCII digits taken
// from the output itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "service/remote_support_client.h"

namespace tolvane::fuzz {
namespace {

void check_device_id(std::string_view output) {
  const auto id = service::parse_device_id(output);
  if (!id) return;
  require(id->size() >= 6 && id->size() <= 16, "a device ID has 6 to 16 characters");
  require(id->find_first_not_of("0123456789") == std::string::npos, "a device ID is ASCII digits");
  require(output.find(*id) != std::string_view::npos, "a device ID comes from the output");
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvane::fuzz::check_device_id(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
