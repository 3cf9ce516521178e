// Fuzz target: opening and verifying an archive the user picked, then
// reading every entry the verification let through, as restore would.
// The bytes reach the ZIP reader through an in-memory file.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "backup/archive_verification.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::backup;
  const int file = ::memfd_create("archive", MFD_CLOEXEC);
  if (file < 0) return 0;
  if (size > 0 && ::write(file, data, size) != static_cast<ssize_t>(size)) {
    ::close(file);
    return 0;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(file);
  if (auto verified = open_verified_backup_archive(path)) {
    for (const auto& entry : verified->manifest.files) {
      auto index = verified->archive.locate(entry.path);
      tolvane::fuzz::require(index.has_value(), "every entry of a verified manifest is in the archive");
      (void)stream_zip_entry(verified->archive, *index, entry.path, entry.size_bytes);
    }
  }
  ::close(file);
  return 0;
}
