#include "backup/attachment_collection.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "backup/portable_path.h"
#include "util/text.h"

namespace tolvane::backup {
namespace {

Unexpected<BackupError> unsafe(std::string text) {
  return backup_failure(BackupErrorKind::UnsafePath, std::move(text));
}

// Every regular file below `folder`, refusing what must not be archived.
BackupResult<std::vector<BackupAttachment>> walk(const std::filesystem::path& folder,
                                                 const ExpectedAttachments& expected) {
  namespace fs = std::filesystem;
  std::vector<BackupAttachment> files;
  std::set<std::string> folded_names;
  std::error_code error;
  fs::recursive_directory_iterator walker(folder, fs::directory_options::none, error);
  for (; !error && walker != fs::recursive_directory_iterator(); walker.increment(error)) {
    const fs::directory_entry& entry = *walker;
    const fs::file_status status = entry.symlink_status(error);
    if (error) break;
    if (fs::is_directory(status)) continue;
    // A link could lead outside the folder; a pipe or device could block or
    // never end. Neither is an attachment.
    if (!fs::is_regular_file(status)) return unsafe(path_text(entry.path()));
    const fs::path relative = entry.path().lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..") return unsafe(path_text(entry.path()));
    auto portable = normalize_portable_components(relative.native());
    if (!portable) return Unexpected(std::move(portable).error());
    if (!folded_names.insert(case_folded_name(*portable)).second)
      return unsafe("attachment names collide on Windows: " + *portable);
    const auto row = expected.find(*portable);
    files.push_back(BackupAttachment{std::move(*portable), entry.path(),
                                     row == expected.end() ? std::nullopt : std::optional(row->second)});
  }
  if (error) return backup_failure(BackupErrorKind::WalkDirectory, error.message());
  return files;
}

}  // namespace

BackupResult<AttachmentCollection> collect_backup_attachments(const std::filesystem::path& attachments_directory,
                                                              const ExpectedAttachments& expected) {
  AttachmentCollection collection;
  std::vector<BackupAttachment>& files = collection.files;
  struct stat followed {};
  if (::stat(attachments_directory.c_str(), &followed) == 0) {
    struct stat own {};
    if (::lstat(attachments_directory.c_str(), &own) != 0)
      return io_failure("inspecting attachments directory", attachments_directory, last_system_error());
    if (!S_ISDIR(own.st_mode)) return unsafe(path_text(attachments_directory));
    auto walked = walk(attachments_directory, expected);
    if (!walked) return Unexpected(std::move(walked).error());
    files = std::move(*walked);
  }

  std::set<std::string_view> collected;
  for (const auto& file : files) collected.insert(file.relative_path);
  for (const auto& [relative_path, content] : expected) {
    if (auto portable = normalize_portable_components(relative_path); !portable)
      return Unexpected(std::move(portable).error());
    if (!collected.contains(relative_path)) collection.missing.push_back(relative_path);
  }
  std::sort(files.begin(), files.end(),
            [](const BackupAttachment& a, const BackupAttachment& b) { return a.relative_path < b.relative_path; });
  return collection;
}

}  // namespace tolvane::backup
