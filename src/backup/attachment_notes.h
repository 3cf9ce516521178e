#pragma once
// What a person is told of attachments a backup could not hold as Tolvane
// stored them: files that were gone (left out) and files that had changed
// (held as they were found). Each is named by whose it is and the name its
// file had when it was added, in the sentences the backup answer, the history
// row and the restore answer all use.
//
//   auto named = describe_attachments(snapshot_file, {"pets/3f2a/photo-1.jpg"});  // {"Rex's photo ‘front.jpg’"}
//   missing_attachments_note(named, NoteFor::backup);
//   // "1 attachment was missing and is not in the backup: Rex's photo ‘front.jpg’."
//   changed_attachments_note(named, NoteFor::backup);
//   // "Rex's photo ‘front.jpg’ has changed since Tolvane stored it; the backup holds it as it is now."
//   left_out_attachments_note({{"pets/link.jpg", LeftOutReason::link}});
//   // "1 entry of the attachments folder was left out of the backup, as Tolvane cannot back it up
//   //  safely: ‘pets/link.jpg’ (a link)."
//
// Reads the database only. Any thread.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "backup/attachment_collection.h"

namespace tolvane::backup {

// One text per relative path, in the same order, from the `attachments` row
// of that path in the database at `database_file` and the record it belongs
// to: "Rex's photo ‘front.jpg’", "Ada Lovelace's document ‘intake.pdf’", or
// "the file ‘front.jpg’" when no owner is recorded. A database that cannot be
// read names each file by the last part of its path.
[[nodiscard]] std::vector<std::string> describe_attachments(const std::filesystem::path& database_file,
                                                            std::span<const std::string> relative_paths);

// Told when the archive is made, or when it is restored.
enum class NoteFor { backup, restore };

// Empty when nothing is missing; otherwise the count and the files named,
// the first ten of them, then how many more.
[[nodiscard]] std::string missing_attachments_note(std::span<const std::string> descriptions, NoteFor when);

// Empty when nothing changed; otherwise the files named as above, and that
// the archive holds them as they were found.
[[nodiscard]] std::string changed_attachments_note(std::span<const std::string> descriptions, NoteFor when);

// Empty when nothing was left out; otherwise the count and the entries
// named by their path below the attachments folder with why each was left
// out, the first ten of them, then how many more. Told when the archive is
// made: the archive itself holds no trace of them.
[[nodiscard]] std::string left_out_attachments_note(std::span<const LeftOutEntry> left_out);

// The notes of an archive that lacks `missing` and holds `changed` as found
// (relative paths), named from the records of `database_file`, and of the
// entries `left_out` of it, in that order, one space between; empty when no
// list has an entry.
[[nodiscard]] std::string attachments_note(const std::filesystem::path& database_file,
                                           std::span<const std::string> missing, std::span<const std::string> changed,
                                           NoteFor when, std::span<const LeftOutEntry> left_out = {});

}  // namespace tolvane::backup
