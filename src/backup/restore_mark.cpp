/*
 * Ties the mark file to the lifetime of a RestoreMark: leave() writes it, and the destructor of
 * the object that still holds the directory removes it. remove_restore_mark can also be called
 * earlier, after which the destructor finds nothing to remove.
 */
#include "backup/restore_mark.h"

#include <utility>

#include "backup/temporary_path.h"
#include "runtime/logging.h"

namespace tolvane::backup {
namespace {

// For a person who finds the file; the start looks only at its name.
constexpr std::string_view kMarkText = "A Tolvane restore is under way.\n";

std::filesystem::path mark_path(const std::filesystem::path& data_directory) {
  return data_directory / kRestoreMarkName;
}

}  // namespace

BackupResult<RestoreMark> RestoreMark::leave(const std::filesystem::path& data_directory) {
  const std::filesystem::path path = mark_path(data_directory);
  // The object is built only after the write succeeded, so a failed leave() hands out no mark.
  if (const std::error_code error = real_file_system().write_file_durably(path, kMarkText))
    return io_failure("writing restore mark", path, error);
  return RestoreMark(data_directory);
}

// The source is left with an empty path, which its destructor takes as "nothing to remove";
// otherwise the moved-from object would delete the mark at once.
RestoreMark::RestoreMark(RestoreMark&& other) noexcept : data_directory_(std::exchange(other.data_directory_, {})) {}

RestoreMark::~RestoreMark() {
  if (data_directory_.empty()) return;
  if (auto removed = remove_restore_mark(data_directory_, real_file_system()); !removed)
    runtime::log_for("tolvane_lib::runtime")
        ->warn("the next start may tell a restore that ended as cut short: {}", removed.error().technical_text());
}

BackupResult<void> remove_restore_mark(const std::filesystem::path& data_directory, FileSystem& files) {
  const std::filesystem::path path = mark_path(data_directory);
  if (!files.exists(path)) return {};
  if (const std::error_code error = files.remove_file(path)) return io_failure("removing restore mark", path, error);
  // Removing a file changes its directory, so it is the directory that must be synced for the
  // removal to outlast a power cut.
  if (const std::error_code error = sync_directory(data_directory))
    return io_failure("removing restore mark", data_directory, error);
  return {};
}

}  // namespace tolvane::backup
