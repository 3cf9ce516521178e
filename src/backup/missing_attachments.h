#pragma once
// What a person is told of attachments a backup could not find, or a restore
// could not bring back: whose each one is and the name its file had when it
// was added, in one sentence the backup answer, the history row and the
// restore answer all use.
//
//   auto named = describe_attachments(snapshot_file, {"pets/3f2a/photo-1.jpg"});  // {"Rex's photo ‘front.jpg’"}
//   missing_attachments_note(named, MissingFrom::backup);
//   // "1 attachment was missing and is not in the backup: Rex's photo ‘front.jpg’."
//
// Reads the database only. Any thread.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tolvane::backup {

// One text per relative path, in the same order, from the `attachments` row
// of that path in the database at `database_file` and the record it belongs
// to: "Rex's photo ‘front.jpg’", "Ada Lovelace's document ‘intake.pdf’", or
// "the file ‘front.jpg’" when no owner is recorded. A database that cannot be
// read names each file by the last part of its path.
[[nodiscard]] std::vector<std::string> describe_attachments(const std::filesystem::path& database_file,
                                                            std::span<const std::string> relative_paths);

enum class MissingFrom { backup, restore };

// Empty when nothing is missing; otherwise the count and the files named,
// the first ten of them, then how many more.
[[nodiscard]] std::string missing_attachments_note(std::span<const std::string> descriptions, MissingFrom where);

}  // namespace tolvane::backup
