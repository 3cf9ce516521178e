#pragma once
// Taking a backup archive apart and putting it together again, for tests
// that hand restore a damaged or hostile archive.
//
//   auto entries = read_archive_entries(good);             // in ZIP order
//   entries.push_back({"attachments/../evil", "x"});
//   write_archive(bad, entries);                           // the format's options, then any patches

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backup/manifest.h"

namespace tolvane::backup::testing {

struct ArchiveEntry {
  std::string name;
  std::string content;
  std::optional<std::uint32_t> unix_mode;  // replaces 0o100600 in the central directory
  bool encrypted_flag = false;             // sets the "encrypted" bit of both headers
};

std::vector<ArchiveEntry> read_archive_entries(const std::filesystem::path& archive);
void write_archive(const std::filesystem::path& archive, const std::vector<ArchiveEntry>& entries);

// The entry named `name`; throws when there is none.
ArchiveEntry& entry_named(std::vector<ArchiveEntry>& entries, const std::string& name);
// Replaces "manifest.json" with `manifest` and "manifest.sha256" with its line.
void replace_manifest(std::vector<ArchiveEntry>& entries, const BackupManifest& manifest);
// Replaces "manifest.json" and "manifest.sha256" with these exact bytes.
void replace_manifest_bytes(std::vector<ArchiveEntry>& entries, const std::string& manifest_json);

}  // namespace tolvane::backup::testing
