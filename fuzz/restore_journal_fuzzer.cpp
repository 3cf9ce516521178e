// Fuzz target: the reader of the restore journal, the file start-up trusts to
// decide which folder to move back over the live data. A journal it accepts
// names a rollback folder directly inside the data directory, and reads back
// from its own written form unchanged.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "backup/live_data_swap.h"
#include "backup/restore_journal.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::backup;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto journal = parse_restore_journal(bytes);
  if (!journal) return 0;
  const std::filesystem::path folder(journal->rollback_folder);
  tolvane::fuzz::require(folder.has_filename() && !folder.has_parent_path() && folder.filename() == folder &&
                             journal->rollback_folder.starts_with(kRollbackFolderPrefix),
                         "an accepted journal names a rollback folder directly inside the data directory");
  tolvane::fuzz::require(restore_journal_text(*journal) == bytes, "an accepted journal is exactly its written form");
  auto again = parse_restore_journal(restore_journal_text(*journal));
  tolvane::fuzz::require(again && *again == *journal, "a written journal reads back unchanged");
  return 0;
}
