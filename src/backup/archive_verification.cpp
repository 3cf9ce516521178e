/*
 * Checks a backup archive in two stages: structure and manifest when it is opened, payload hashes
 * on demand. Opening scans the central directory, reads the manifest and its checksum entry,
 * compares the hash, and only then parses the manifest and validates it against the ZIP.
 * verify_archive_payload takes such a manifest and re-reads the payload on several threads, each
 * with its own reader. Both stages read entry contents through stream_zip_entry, and failures
 * travel back as BackupResult errors.
 */
#include "backup/archive_verification.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_set>
#include <vector>

#include "backup/portable_path.h"
#include "database/schema.h"
#include "util/sha256.h"
#include "util/utf8.h"

namespace tolvane::backup {
namespace {

// The file type sits in the top four bits of a Unix mode. Under this mask a regular file such as
// 0x81A4 leaves 0x8000 and a directory such as 0x41ED leaves 0, while a link such as 0xA1FF leaves
// the full 0xA000.
constexpr std::uint32_t kUnixSymbolicLinkBits = 0xA000;

// Digests are compared as text further on, so only one spelling is accepted: an upper-case digit
// fails here, and so does a text one character too short or too long.
bool is_lower_hex(std::string_view text, std::size_t length) {
  return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Unicode's White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Both sets refuse a name given twice, as written or with letter case ignored.
class NameSets {
 public:
  bool insert(const std::string& name) {
    // Both insertions run before their results are combined, so neither set misses a name the
    // other has seen. After "Photo.jpg", the name "photo.jpg" is new as written but not when
    // folded, and is refused.
    const bool new_name = written_.insert(name).second;
    const bool new_folded = folded_.insert(case_folded_name(name)).second;
    return new_name && new_folded;
  }

 private:
  std::unordered_set<std::string> written_;
  std::unordered_set<std::string> folded_;
};

// Steps 1 to 4: the central directory alone.
BackupResult<void> scan_entries(const ZipReader& archive) {
  const std::uint64_t count = archive.entry_count();
  // Checking the count first bounds the loop below, and also refuses an archive with no entries.
  if (count < 1 || count > kMostArchiveEntries)
    return invalid_archive(
        fmt::format("archive contains {} entries; allowed range is 1..={}", count, kMostArchiveEntries));
  NameSets names;
  bool has_manifest = false;
  bool has_checksum = false;
  for (std::uint64_t index = 0; index < count; ++index) {
    auto entry = archive.entry(index);
    if (!entry) return Unexpected(std::move(entry).error());
    if (auto portable = validate_portable_relative_path(entry->name); !portable)
      return Unexpected(std::move(portable).error());
    const bool link = entry->unix_mode && (*entry->unix_mode & kUnixSymbolicLinkBits) == kUnixSymbolicLinkBits;
    if (link || entry->encrypted) return invalid_archive("unsupported ZIP entry type: " + entry->name);
    if (!names.insert(entry->name)) return invalid_archive("duplicate or case-colliding ZIP entry: " + entry->name);
    // The manifest is exempt because it has a limit of its own, kLargestManifestBytes, applied
    // when it is read. The size tested here is the one the directory states; the actual bytes are
    // limited while they are streamed.
    if (entry->size > kLargestPayloadEntryBytes && entry->name != kManifestEntry)
      return backup_failure(BackupErrorKind::EntryTooLarge, entry->name);
    has_manifest = has_manifest || entry->name == kManifestEntry;
    has_checksum = has_checksum || entry->name == kManifestChecksumEntry;
  }
  // validate_backup_manifest counts on these two entries being present when it adds 2 to the
  // number of payload files.
  if (!has_manifest || !has_checksum) return invalid_archive("archive is missing its manifest or manifest checksum");
  return {};
}

// The path a manifest file of `role` may have.
bool role_matches_path(const BackupFileManifest& file) {
  // The database and the settings each have one fixed path, while attachments share a prefix. A
  // role value outside the enumerators matches no case and ends at the final return, which refuses
  // it.
  switch (file.role) {
    case BackupFileRole::database:
      return file.path == kDatabaseEntry;
    case BackupFileRole::restoration_settings:
      return file.path == kSettingsEntry;
    case BackupFileRole::attachment:
      return file.path.starts_with(kAttachmentsPrefix);
  }
  return false;
}

}  // namespace

BackupResult<Digest> stream_zip_entry(const ZipReader& archive, std::uint64_t index, std::string_view name,
                                      std::uint64_t limit, const BlockSink& sink) {
  auto stream = archive.open_entry(index);
  if (!stream) return Unexpected(std::move(stream).error());
  // The lambda borrows the local stream, which stays alive until the hashing call has returned. An
  // empty sink means the bytes are hashed and not kept.
  return sha256_of_reader([&stream](std::span<std::byte> buffer) { return stream->read(buffer); }, limit, name, sink);
}

BackupResult<std::string> read_zip_entry_verified(const ZipReader& archive, std::string_view name,
                                                  std::uint64_t limit) {
  auto index = archive.locate(name);
  if (!index) return Unexpected(std::move(index).error());
  auto entry = archive.entry(*index);
  if (!entry) return Unexpected(std::move(entry).error());
  // The stated size is checked before the reserve below, so the allocation can never exceed the
  // caller's limit.
  if (entry->size > limit) return backup_failure(BackupErrorKind::EntryTooLarge, std::string(name));
  std::string bytes;
  bytes.reserve(entry->size);
  // The limit applies again to the bytes that actually arrive, since the stated size may be
  // smaller than the stream. With a limit of 256, an entry stating 100 bytes but yielding 300
  // fails here, and one yielding 90 fails the size comparison afterwards.
  auto streamed = stream_zip_entry(archive, *index, name, limit, [&bytes](std::span<const std::byte> block) {
    bytes.append(reinterpret_cast<const char*>(block.data()), block.size());
    return BackupResult<void>();
  });
  if (!streamed) return Unexpected(std::move(streamed).error());
  if (streamed->size != entry->size) return invalid_archive(fmt::format("ZIP entry {} size is inconsistent", name));
  return bytes;
}

BackupResult<std::string> parse_manifest_checksum(std::string_view bytes) {
  std::vector<std::string_view> tokens;
  // npos means that no token is open. A run of several spaces therefore closes one token and adds
  // no empty ones, so the two-space layout "<digest>  manifest.json" with a final newline still
  // gives two tokens.
  std::size_t token_start = std::string_view::npos;
  for (std::size_t at = 0; at < bytes.size();) {
    // Whole characters are decoded because single bytes would mislead: "à" is C3 A0 in UTF-8, and
    // its second byte alone would look like the no-break space 0xA0.
    const auto character = decode_utf8_character(bytes.substr(at));
    if (!character) return invalid_archive("manifest checksum is not UTF-8");
    if (is_white_space(character->code_point)) {
      if (token_start != std::string_view::npos) tokens.push_back(bytes.substr(token_start, at - token_start));
      token_start = std::string_view::npos;
    } else if (token_start == std::string_view::npos) {
      token_start = at;
    }
    at += character->length;
  }
  // A token that runs to the end of the text has no white space after it to close it, so it is
  // added here.
  if (token_start != std::string_view::npos) tokens.push_back(bytes.substr(token_start));
  if (tokens.size() != 2 || !is_lower_hex(tokens[0], 64) || tokens[1] != kManifestEntry)
    return invalid_archive("manifest checksum entry has an invalid format");
  return std::string(tokens[0]);
}

BackupResult<void> validate_backup_manifest(const BackupManifest& manifest, const ZipReader& archive) {
  if (manifest.format != kArchiveFormat) return invalid_archive("unexpected archive format " + manifest.format);
  if (manifest.format_version != kArchiveFormatVersion)
    return Unexpected(BackupError::unsupported_format_version(manifest.format_version, kArchiveFormatVersion));
  if (manifest.schema_version < 1 || manifest.schema_version > database::kNewestSchemaVersion)
    return Unexpected(BackupError::unsupported_schema_version(manifest.schema_version, database::kNewestSchemaVersion));
  if (manifest.sqlite_application_id != database::kApplicationId || manifest.database_filename != kDatabaseFilename ||
      manifest.attachment_layout_version != kAttachmentLayoutVersion || !is_lower_hex(manifest.archive_id, 32))
    return invalid_archive("manifest identifies an incompatible Tolvane data layout");
  // The 2 stands for the manifest and its checksum, which the manifest does not list. Together
  // with the refusal of duplicate paths and the lookup of each path in the ZIP, the equal count
  // leaves no room for an unlisted entry: 7 entries need exactly 5 listed files.
  if (manifest.files.size() + 2 != archive.entry_count())
    return invalid_archive("manifest file list does not match ZIP contents");

  NameSets paths;
  // Holds views of the paths inside the manifest, which must stay unchanged while this function
  // runs.
  std::set<std::string_view> attachments;
  std::uint64_t total = 0;
  int databases = 0;
  int settings = 0;
  for (const BackupFileManifest& file : manifest.files) {
    if (auto portable = validate_portable_relative_path(file.path); !portable)
      return Unexpected(std::move(portable).error());
    if (!is_lower_hex(file.sha256, 64) || file.size_bytes > kLargestPayloadEntryBytes)
      return invalid_archive("invalid size or checksum for " + file.path);
    // Unsigned addition wraps round on overflow, and a wrapped sum is smaller than the old total.
    // The comparison has to come before the addition, as the total is held against its limit only
    // after the loop.
    if (total + file.size_bytes < total) return invalid_archive("payload size overflow");
    total += file.size_bytes;
    if (!paths.insert(file.path))
      return invalid_archive("manifest contains a duplicate or case-colliding path: " + file.path);
    // The part below the prefix must also be portable by itself. An attachment path without the
    // prefix skips this step and is refused by role_matches_path just after.
    if (file.role == BackupFileRole::attachment && file.path.starts_with(kAttachmentsPrefix)) {
      auto below = normalize_portable_components(std::string_view(file.path).substr(kAttachmentsPrefix.size()));
      if (!below) return Unexpected(std::move(below).error());
    }
    if (!role_matches_path(file)) return invalid_archive("manifest role does not match path " + file.path);
    if (file.role == BackupFileRole::attachment) attachments.insert(file.path);
    databases += file.role == BackupFileRole::database ? 1 : 0;
    settings += file.role == BackupFileRole::restoration_settings ? 1 : 0;
    if (!archive.locate(file.path)) return invalid_archive("manifest entry is absent from ZIP: " + file.path);
  }
  if (databases != 1 || settings != 1)
    return invalid_archive("manifest must contain exactly one database and settings snapshot");
  // A file the backup could not find is named once, and never beside an
  // archived file of the same name.
  for (const std::string& missing : manifest.missing_attachments) {
    const std::string path = std::string(kAttachmentsPrefix) + missing;
    if (auto portable = validate_portable_relative_path(path); !portable)
      return Unexpected(std::move(portable).error());
    // Inserting into the same sets as the archived files is what makes a clash between a missing
    // and an archived name show up.
    if (!paths.insert(path)) return invalid_archive("manifest contains a duplicate or case-colliding path: " + path);
  }
  // A file that had changed is one the archive holds, named once.
  std::set<std::string_view> changed;
  for (const std::string& path : manifest.changed_attachments) {
    const std::string entry = std::string(kAttachmentsPrefix) + path;
    if (!attachments.contains(entry))
      return invalid_archive("manifest names a changed attachment it does not hold: " + entry);
    // The set keeps a view of the manifest's own string. A view of the local `entry` would dangle
    // after this iteration.
    if (!changed.insert(path).second) return invalid_archive("manifest names a changed attachment twice: " + entry);
  }
  if (total > kLargestPayloadBytes) return invalid_archive("archive exceeds the total uncompressed size limit");
  return {};
}

BackupResult<void> verify_archive_payload(const std::filesystem::path& path, const BackupManifest& manifest,
                                          unsigned threads) {
  // There is at least one worker, even for 0 threads or an empty file list, and never more workers
  // than files otherwise.
  const std::size_t workers = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(manifest.files.size(), 1));
  // One failure per file at most; the first in manifest order is answered.
  std::vector<std::optional<BackupError>> failures(manifest.files.size());
  std::optional<BackupError> open_failure;
  std::mutex open_failure_mutex;
  const auto check_share = [&](std::size_t first) {
    auto archive = ZipReader::open(path);
    if (!archive) {
      // Several workers may fail to open the archive at once, so this shared slot needs the lock.
      // The last one to write it is reported.
      std::lock_guard lock(open_failure_mutex);
      open_failure = std::move(archive).error();
      return;
    }
    // Workers stride through the list: with 5 files and 2 workers, one takes 0, 2 and 4 and the
    // other 1 and 3. No index is shared, so each slot of `failures` has a single writer and needs
    // no lock.
    for (std::size_t i = first; i < manifest.files.size(); i += workers) {
      const BackupFileManifest& file = manifest.files[i];
      auto index = archive->locate(file.path);
      // The manifest's size doubles as the read limit, so a longer entry is cut off while
      // streaming; the comparison below catches a shorter one.
      auto digest = index ? stream_zip_entry(*archive, *index, file.path, file.size_bytes)
                          : BackupResult<Digest>(Unexpected(std::move(index).error()));
      if (!digest) {
        failures[i] = std::move(digest).error();
      } else if (digest->size != file.size_bytes || digest->sha256 != file.sha256) {
        failures[i] = BackupError::of(BackupErrorKind::ChecksumMismatch, file.path);
      }
    }
  };
  {
    // The calling thread takes share 0 itself, so one thread fewer is started. Leaving this block
    // destroys the pool, which joins the threads; the failures may be read only after that.
    std::vector<std::jthread> pool;
    for (std::size_t first = 1; first < workers; ++first) pool.emplace_back(check_share, first);
    check_share(0);
  }
  // A worker that could not open the archive left its whole share unchecked, so this error comes
  // before those of single files.
  if (open_failure) return Unexpected(std::move(*open_failure));
  for (auto& failure : failures)
    if (failure) return Unexpected(std::move(*failure));
  return {};
}

BackupResult<VerifiedArchive> open_verified_backup_archive(const std::filesystem::path& path) {
  auto archive = ZipReader::open(path);
  if (!archive) return Unexpected(std::move(archive).error());
  if (auto scanned = scan_entries(*archive); !scanned) return Unexpected(std::move(scanned).error());

  auto manifest_bytes = read_zip_entry_verified(*archive, kManifestEntry, kLargestManifestBytes);
  if (!manifest_bytes) return Unexpected(std::move(manifest_bytes).error());
  auto checksum_bytes = read_zip_entry_verified(*archive, kManifestChecksumEntry, kLargestChecksumEntryBytes);
  if (!checksum_bytes) return Unexpected(std::move(checksum_bytes).error());
  auto checksum = parse_manifest_checksum(*checksum_bytes);
  if (!checksum) return Unexpected(std::move(checksum).error());
  // The hash covers the manifest's raw bytes and is compared before parsing, so a manifest damaged
  // in storage is reported as a checksum mismatch and not as a parse error.
  if (sha256_hex_of_bytes(*manifest_bytes) != *checksum)
    return backup_failure(BackupErrorKind::ChecksumMismatch, std::string(kManifestEntry));

  auto manifest = parse_backup_manifest(*manifest_bytes);
  if (!manifest) return Unexpected(std::move(manifest).error());
  if (auto valid = validate_backup_manifest(*manifest, *archive); !valid) return Unexpected(std::move(valid).error());
  // The reader moves out together with the manifest, so the caller goes on with the same opened
  // archive that was checked.
  return VerifiedArchive{std::move(*archive), std::move(*manifest)};
}

}  // namespace tolvane::backup
