// Reads the remote-support client's --get-id output as parse_device_id does.
// Whatever the client writes, an ID found is 6 to 16 ASCII digits taken from
// the output itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "service/remote_support_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view output(reinterpret_cast<const char*>(data), size);
  const auto id = tolvane::service::parse_device_id(output);
  if (!id) return 0;
  if (id->size() < 6 || id->size() > 16) std::abort();
  if (id->find_first_not_of("0123456789") != std::string_view::npos) std::abort();
  if (output.find(*id) == std::string_view::npos) std::abort();
  return 0;
}
