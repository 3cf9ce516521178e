// Fuzz target: the reader of the note a pre-import backup leaves for an import
// still to run, which start-up and the page's last-import read trust. A note
// it accepts names a file, has a time that can be written back, and reads back
// unchanged from its own written form.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "repository/imports/unstarted_import.h"
#include "util/rfc3339.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::repository;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto note = parse_unstarted_import_note(bytes);
  if (!note) return 0;
  tolvane::fuzz::require(!note->source_filename.empty(), "an accepted note names a file");
  tolvane::fuzz::require(static_cast<bool>(tolvane::format_rfc3339_ms(note->backup_created_at_unix_ms)),
                         "an accepted note's time can be written");
  tolvane::fuzz::require(parse_unstarted_import_note(unstarted_import_note_text(*note)) == note,
                         "a written note reads back unchanged");
  return 0;
}
