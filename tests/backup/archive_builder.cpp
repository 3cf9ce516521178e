/*
 * Takes a backup archive apart into entries in memory and writes such entries back as an archive.
 * Writing goes through the product's own ZipWriter and PayloadWriter first; then header fields
 * those do not set as wanted are patched in the finished bytes. The manifest helpers work on the
 * entries in between, before write_archive() is called.
 */
#include "backup/archive_builder.h"

#include <fcntl.h>

#include <stdexcept>

#include "backup/archive_verification.h"
#include "backup/backup_fixture.h"
#include "backup/payload_writer.h"
#include "backup/raw_zip.h"
#include "backup/zip_writer.h"
#include "util/file_descriptor.h"

namespace tolvane::backup::testing {
namespace {

// ZIP fields are little-endian: 0x0809 is stored as 09 08. The bytes are overwritten in place, so
// offsets found earlier stay valid.
void patch_u16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void patch_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::vector<ArchiveEntry> read_archive_entries(const std::filesystem::path& archive) {
  auto reader = ZipReader::open(archive);
  if (!reader) throw std::runtime_error(reader.error().technical_text());
  std::vector<ArchiveEntry> entries;
  for (std::uint64_t i = 0; i < reader->entry_count(); ++i) {
    ArchiveEntry entry{reader->entry(i)->name, {}, std::nullopt};
    auto read = stream_zip_entry(*reader, i, entry.name, kNoLimit, [&](std::span<const std::byte> block) {
      entry.content.append(reinterpret_cast<const char*>(block.data()), block.size());
      // An empty result means success and lets the stream go on to its next block.
      return BackupResult<void>();
    });
    if (!read) throw std::runtime_error(read.error().technical_text());
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The inner scope closes the descriptor before the file is read back for patching.
void write_archive(const std::filesystem::path& archive, const std::vector<ArchiveEntry>& entries) {
  {
    FileDescriptor file(::open(archive.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ZipWriter zip(file.get());
    PayloadWriter payload(zip, 1);
    for (const auto& entry : entries)
      if (!payload.add_bytes(entry.name, entry.content)) throw std::runtime_error("could not add " + entry.name);
    if (!payload.finish() || !zip.finish()) throw std::runtime_error("could not finish the test archive");
  }
  std::string bytes = read_file(archive);
  const RawZip zip = parse_raw_zip(bytes);
  // Entries were added in this order, so the same index finds the matching headers.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RawEntry& raw = zip.entries[i];
    // Offset 38 holds the external attributes, with the Unix mode in the upper 16 bits: 0120777, a
    // symbolic link, becomes 0xA1FF0000.
    if (entries[i].unix_mode) patch_u32(bytes, raw.central_offset + 38, *entries[i].unix_mode << 16);
    if (entries[i].encrypted_flag) {
      // Bit 0 of the flags marks an entry as encrypted. The content itself stays plain; the flags
      // sit at offset 8 in the central header and 6 in the local one.
      patch_u16(bytes, raw.central_offset + 8, raw.central.flags | 1);
      patch_u16(bytes, raw.local_offset + 6, raw.local.flags | 1);
    }
  }
  write_file(archive, bytes);
}

ArchiveEntry& entry_named(std::vector<ArchiveEntry>& entries, const std::string& name) {
  for (auto& entry : entries)
    if (entry.name == name) return entry;
  throw std::runtime_error("no entry " + name);
}

// The checksum line is made from the same bytes, so a malformed manifest gets past the checksum
// and its content is what gets tested.
void replace_manifest_bytes(std::vector<ArchiveEntry>& entries, const std::string& manifest_json) {
  entry_named(entries, std::string(kManifestEntry)).content = manifest_json;
  entry_named(entries, std::string(kManifestChecksumEntry)).content = manifest_checksum_line(manifest_json);
}

void replace_manifest(std::vector<ArchiveEntry>& entries, const BackupManifest& manifest) {
  replace_manifest_bytes(entries, *serialize_backup_manifest_json(manifest));
}

}  // namespace tolvane::backup::testing
