#include "backup/attachment_collection.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "backup/portable_path.h"
#include "util/file_descriptor.h"
#include "util/text.h"

namespace tolvane::backup {
namespace {

Unexpected<BackupError> unsafe(std::string text) {
  return backup_failure(BackupErrorKind::UnsafePath, std::move(text));
}

// Whether the name of `relative`'s last component may go into an archive.
bool portable_name(const std::filesystem::path& relative) {
  return normalize_portable_components(relative.filename().native()).has_value();
}

// Whether the folder `path` can be listed; the walk would stop at one that
// cannot.
bool can_list(const std::filesystem::path& path) {
  return FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)).valid();
}

// Every regular file below `folder` with a portable path, leaving out (and
// listing) what must not be archived. A folder whose name is not portable, or
// that cannot be listed, is left out whole.
BackupResult<AttachmentCollection> walk(const std::filesystem::path& folder, const ExpectedAttachments& expected,
                                        const database::ShopDatabaseFiles& shop_database) {
  namespace fs = std::filesystem;
  AttachmentCollection collection;
  const auto leave_out = [&](const fs::path& relative, LeftOutReason reason) {
    collection.left_out.push_back(LeftOutEntry{path_text(relative), reason});
  };
  std::error_code error;
  fs::recursive_directory_iterator walker(folder, fs::directory_options::none, error);
  for (; !error && walker != fs::recursive_directory_iterator(); walker.increment(error)) {
    const fs::directory_entry& entry = *walker;
    const fs::file_status status = entry.symlink_status(error);
    if (error) break;
    const fs::path relative = entry.path().lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..") return unsafe(path_text(entry.path()));
    if (fs::is_directory(status)) {
      if (!portable_name(relative)) {
        walker.disable_recursion_pending();
        leave_out(relative, LeftOutReason::name_windows_cannot_hold);
      } else if (!can_list(entry.path())) {
        walker.disable_recursion_pending();
        leave_out(relative, LeftOutReason::folder_that_cannot_be_read);
      }
      continue;
    }
    // A link could lead outside the folder; a pipe or device could block or
    // never end. Neither is an attachment.
    if (fs::is_symlink(status)) {
      leave_out(relative, LeftOutReason::link);
      continue;
    }
    if (!fs::is_regular_file(status)) {
      leave_out(relative, LeftOutReason::not_a_file);
      continue;
    }
    // Packing it would open and close it: SQLite's locks on it would go.
    if (shop_database.include(entry.path())) {
      leave_out(relative, LeftOutReason::shop_database_file);
      continue;
    }
    auto portable = normalize_portable_components(relative.native());
    if (!portable) {
      leave_out(relative, LeftOutReason::name_windows_cannot_hold);
      continue;
    }
    const auto row = expected.find(*portable);
    collection.files.push_back(BackupAttachment{std::move(*portable), entry.path(),
                                                row == expected.end() ? std::nullopt : std::optional(row->second)});
  }
  if (error) return backup_failure(BackupErrorKind::WalkDirectory, error.message());
  return collection;
}

bool by_relative_path(const BackupAttachment& a, const BackupAttachment& b) {
  return a.relative_path < b.relative_path;
}

// Leaves out every file whose name another kept file's differs from only in
// letter case: of each such group, the first that a row records stays.
void leave_out_case_twins(AttachmentCollection& collection) {
  std::map<std::string, std::vector<BackupAttachment>> by_folded_name;
  for (BackupAttachment& file : collection.files)
    by_folded_name[case_folded_name(file.relative_path)].push_back(std::move(file));
  collection.files.clear();
  for (auto& [folded, group] : by_folded_name) {
    std::sort(group.begin(), group.end(), by_relative_path);
    const auto recorded =
        group.size() == 1 ? group.begin() : std::find_if(group.begin(), group.end(), [](const BackupAttachment& file) {
          return file.expected.has_value();
        });
    for (auto file = group.begin(); file != group.end(); ++file) {
      if (file == recorded)
        collection.files.push_back(std::move(*file));
      else
        collection.left_out.push_back(LeftOutEntry{file->relative_path, LeftOutReason::name_differs_only_in_case});
    }
  }
}

}  // namespace

BackupResult<AttachmentCollection> collect_backup_attachments(const std::filesystem::path& attachments_directory,
                                                              const ExpectedAttachments& expected,
                                                              const database::ShopDatabaseFiles& shop_database) {
  AttachmentCollection collection;
  struct stat followed {};
  if (::stat(attachments_directory.c_str(), &followed) == 0) {
    struct stat own {};
    if (::lstat(attachments_directory.c_str(), &own) != 0)
      return io_failure("inspecting attachments directory", attachments_directory, last_system_error());
    if (S_ISLNK(own.st_mode)) {
      std::error_code unread;
      return backup_failure(BackupErrorKind::AttachmentsFolderLink,
                            path_text(std::filesystem::read_symlink(attachments_directory, unread)));
    }
    if (!S_ISDIR(own.st_mode)) return unsafe(path_text(attachments_directory));
    auto walked = walk(attachments_directory, expected, shop_database);
    if (!walked) return Unexpected(std::move(walked).error());
    collection = std::move(*walked);
    leave_out_case_twins(collection);
  }

  std::set<std::string_view> collected;
  for (const auto& file : collection.files) collected.insert(file.relative_path);
  for (const auto& [relative_path, content] : expected) {
    if (auto portable = normalize_portable_components(relative_path); !portable)
      return Unexpected(std::move(portable).error());
    if (!collected.contains(relative_path)) collection.missing.push_back(relative_path);
  }
  std::sort(collection.files.begin(), collection.files.end(), by_relative_path);
  std::sort(collection.left_out.begin(), collection.left_out.end(),
            [](const LeftOutEntry& a, const LeftOutEntry& b) { return a.relative_path < b.relative_path; });
  return collection;
}

}  // namespace tolvane::backup
