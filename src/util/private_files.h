#pragma once
// The shop's folders and the files Tolvane writes in them belong to the
// person running it alone (client names, phones and notes are in them):
// folders 0700, files 0600, whatever the process's file mode mask allows.
// New folders and files are made so; a shop kept before that is tightened.
//
//   if (auto error = create_private_directories(folder)) fail(error);
//   if (auto error = create_private_file(database)) fail(error);  // before SQLite opens it
//   const OwnerOnlyPass pass = keep_to_owner(data_directory);      // at start

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace tolvane {

inline constexpr mode_t kPrivateFolderMode = 0700;
inline constexpr mode_t kPrivateFileMode = 0600;

// Creates `path` and each missing folder above it with kPrivateFolderMode (the
// rule for folders an application makes under the user's base directories).
// An existing folder is success and keeps its mode; a file in the way is
// `not_a_directory`.
[[nodiscard]] std::error_code create_private_directories(const std::filesystem::path& path);

// Creates `path` as an empty file with kPrivateFileMode unless something is
// there already, which is left as it is. SQLite gives a database's journal,
// WAL and shared-memory files the mode of the database file, so a database
// created this way keeps all of them private.
[[nodiscard]] std::error_code create_private_file(const std::filesystem::path& path);

// What keep_to_owner could not change.
struct OwnerOnlyPass {
  std::size_t failures = 0;
  std::filesystem::path first_failed;
  std::error_code first_error;
};

// Takes every permission for the group and others off `root` and everything
// below it, keeping the owner's as they are. Links are neither followed nor
// changed (below `root`), so nothing outside the folder is touched. An entry
// that cannot be changed is counted and the pass goes on.
[[nodiscard]] OwnerOnlyPass keep_to_owner(const std::filesystem::path& root);

}  // namespace tolvane
