/*
 * Turns a restore journal into four lines of text and back, and keeps that text in one file of the
 * data directory. Writing and removing go through the caller's FileSystem, while reading opens the
 * file directly and accepts only text that the writer could have produced. The writer and the
 * parser share the same key constants, so the two stay in step only while both use them in the
 * same line order.
 */
#include "backup/restore_journal.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "backup/live_data_swap.h"
#include "util/file_descriptor.h"
#include "util/text.h"

namespace tolvane::backup {
namespace {

constexpr std::string_view kFirstLine = "Tolvane restore journal 1";
constexpr std::string_view kStateKey = "state ";
constexpr std::string_view kFolderKey = "rollback-folder ";
constexpr std::string_view kAttachmentsKey = "live-attachments ";
// A journal is four short lines; a larger file is not one.
constexpr std::size_t kLargestJournal = 256;

bool is_ascii_letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The name random_suffix() completes: the prefix and six letters or digits,
// so that it can only name a folder directly inside the data directory.
bool is_rollback_folder_name(std::string_view name) {
  // With the prefix shown in the header, ".tolvane-restore-rollback-Ab12Cd" passes, while a suffix
  // such as "../abc" fails on its dots and slash although it is six characters long.
  const std::string_view prefix = kRollbackFolderPrefix;
  if (!name.starts_with(prefix)) return false;
  const std::string_view suffix = name.substr(prefix.size());
  if (suffix.size() != 6) return false;
  for (const char c : suffix)
    if (!is_ascii_letter_or_digit(c)) return false;
  return true;
}

// The text after `key` on a line that begins with it.
std::optional<std::string_view> value_after(std::string_view line, std::string_view key) {
  // A line without the key gives nullopt, which equals no expected word, so callers comparing the
  // result directly fall through to their error branch.
  if (!line.starts_with(key)) return std::nullopt;
  return line.substr(key.size());
}

std::filesystem::path journal_path(const std::filesystem::path& data_directory) {
  return data_directory / kRestoreJournalName;
}

}  // namespace

std::string restore_journal_text(const RestoreJournal& journal) {
  // Every line, the last included, ends in a newline, because the parser takes a line without one
  // as unfinished. The folder name is written as given; it is checked only on reading.
  return fmt::format("{}\n{}{}\n{}{}\n{}{}\n", kFirstLine, kStateKey,
                     journal.state == SwapState::committed ? "committed" : "swapping", kFolderKey,
                     journal.rollback_folder, kAttachmentsKey, journal.live_attachments_existed ? "present" : "absent");
}

Expected<RestoreJournal, std::string> parse_restore_journal(std::string_view text) {
  std::array<std::string_view, 4> lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return Unexpected(fmt::format("line {} is missing or unfinished", i + 1));
    lines[i] = text.substr(0, end);
    text.remove_prefix(end + 1);
  }
  // Exactly four lines are allowed, so even one more blank line is refused.
  if (!text.empty()) return Unexpected(std::string("text follows the last line"));
  // The heading is compared whole, number included, so a journal with another number or with
  // carriage returns is refused before its other lines are interpreted.
  if (lines[0] != kFirstLine) return Unexpected(std::string("line 1 is not the journal's heading"));

  RestoreJournal journal;
  const auto state = value_after(lines[1], kStateKey);
  if (state == "swapping")
    journal.state = SwapState::swapping;
  else if (state == "committed")
    journal.state = SwapState::committed;
  else
    return Unexpected(std::string("line 2 names no swap state"));

  const auto folder = value_after(lines[2], kFolderKey);
  // The name is checked before it is stored, because whoever undoes the swap joins it to the data
  // directory.
  if (!folder || !is_rollback_folder_name(*folder)) return Unexpected(std::string("line 3 names no rollback folder"));
  journal.rollback_folder = std::string(*folder);

  const auto attachments = value_after(lines[3], kAttachmentsKey);
  if (attachments == "present")
    journal.live_attachments_existed = true;
  else if (attachments == "absent")
    journal.live_attachments_existed = false;
  else
    return Unexpected(std::string("line 4 does not say whether live attachments existed"));
  return journal;
}

BackupResult<void> write_restore_journal(const std::filesystem::path& data_directory, const RestoreJournal& journal,
                                         FileSystem& files) {
  const std::filesystem::path path = journal_path(data_directory);
  if (const std::error_code error = files.write_file_durably(path, restore_journal_text(journal)))
    return io_failure("writing restore journal", path, error);
  return {};
}

BackupResult<void> remove_restore_journal(const std::filesystem::path& data_directory, FileSystem& files) {
  const std::filesystem::path path = journal_path(data_directory);
  // Without this check a missing journal would go to remove_file; here it counts as already
  // removed.
  if (!files.exists(path)) return {};
  if (const std::error_code error = files.remove_file(path)) return io_failure("removing restore journal", path, error);
  return {};
}

BackupResult<std::optional<RestoreJournal>> read_restore_journal(const std::filesystem::path& data_directory) {
  const std::filesystem::path path = journal_path(data_directory);
  const auto unreadable = [&](const std::string& why) {
    return backup_failure(BackupErrorKind::InvalidArchive,
                          fmt::format("restore journal {} is unreadable: {}", path_text(path), why));
  };
  // O_NOFOLLOW makes a symbolic link under the journal's name fail to open, so it is reported as
  // unreadable and not followed.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!file.valid()) {
    // Only ENOENT means that there is no journal. Another failure, such as a denied permission,
    // must not pass for "no swap to undo".
    if (errno == ENOENT) return std::optional<RestoreJournal>();
    return unreadable(last_system_error().message());
  }
  // The buffer is one byte larger than the limit, so a file of 257 bytes or more fills it and is
  // recognised as too large without being read further.
  std::string text(kLargestJournal + 1, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t got = ::read(file.get(), text.data() + filled, text.size() - filled);
    // A read interrupted by a signal is repeated, and short reads add up through `filled` until
    // the end of the file or a full buffer.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return unreadable(last_system_error().message());
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > kLargestJournal) return unreadable("the file is too large to be a journal");
  // Cuts off the unused zero bytes, which the parser would otherwise refuse as text after the last
  // line.
  text.resize(filled);
  auto journal = parse_restore_journal(text);
  if (!journal) return unreadable(journal.error());
  return std::optional<RestoreJournal>(std::move(*journal));
}

}  // namespace tolvane::backup
