/*
 * Copies a file the user picked into the shop's attachments folder and records it in the database,
 * linked to a pet, an appointment or a grooming record. ingest_attachment runs the steps in a
 * fixed order: check the request, check the source file, check that the record exists, store the
 * copy, then write the rows. Files come before rows, so a committed row has its file in place, and
 * when the rows fail the new file is removed again. The first step that fails ends the call with
 * its error.
 */
#include "repository/pets/attachments.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

#include "database/connection.h"
#include "database/shop_database_files.h"
#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/pets/image_signature.h"
#include "repository/pets/pet_photos.h"
#include "repository/visits/grooming_draft.h"
#include "util/clock.h"
#include "util/file_descriptor.h"
#include "util/private_files.h"
#include "util/sha256.h"
#include "util/text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

constexpr std::size_t kCopyBufferBytes = 8192;
// Sanitized names are plain ASCII, so this is also a limit in bytes. With a 13-digit time, 16
// digest characters and two hyphens a stored name reaches at most 151 bytes, well under the 255
// that common Linux file systems allow.
constexpr std::size_t kLongestStoredName = 120;
constexpr std::size_t kDigestCharactersInName = 16;

// A record type the page may attach files to: its folder under the
// attachments folder and the table its public id is looked up in.
struct EntityKind {
  std::string_view type;
  std::string_view folder;
  std::string_view table;
};

constexpr std::array<EntityKind, 3> kEntityKinds{{
    {"pet", "pet", "pets"},
    {"appointment", "appointment", "appointments"},
    {"grooming-record", "grooming-record", "grooming_records"},
}};

constexpr std::array<std::string_view, 6> kCategories{"other",         "document",     "vaccination",
                                                      "profile_photo", "before_photo", "after_photo"};

// One table serves two purposes: attachment_extension accepts only what is listed here, and
// attachment_media_type reads the type from it. A new row therefore also allows that kind of file.
// Keys must be lower case and without the dot, since that is the form they are compared in.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kMediaTypes{{
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"webp", "image/webp"},
    {"gif", "image/gif"},
    {"pdf", "application/pdf"},
    {"txt", "text/plain"},
    {"csv", "text/csv"},
    {"doc", "application/msword"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
}};

// The values are bound by position, so the order in record_attachment must follow this column
// list. The same holds for the link statements below and link_attachment.
constexpr std::string_view kInsertAttachment =
    "INSERT INTO attachments(relative_path,original_filename,media_type,byte_size,sha256,created_at) "
    "VALUES (?1,?2,?3,?4,?5,?6)";
constexpr std::string_view kLinkToPet =
    "INSERT INTO pet_attachments(pet_id,attachment_id,attachment_role,is_primary,caption) VALUES (?1,?2,?3,?4,?5)";
constexpr std::string_view kLinkToAppointment =
    "INSERT INTO appointment_attachments(appointment_id,attachment_id,attachment_role,caption) "
    "VALUES (?1,?2,?3,?4)";
constexpr std::string_view kLinkToGroomingRecord =
    "INSERT INTO grooming_record_attachments(grooming_record_id,attachment_id,attachment_role,caption) "
    "VALUES (?1,?2,?3,?4)";
constexpr std::string_view kSelectAppointmentPetAndGroomer = "SELECT pet_id,groomer_id FROM appointments WHERE id=?1";

RepositoryError too_large() { return RepositoryError::validation("Attachments must be 25 MB or smaller."); }
RepositoryError not_a_regular_file() {
  return RepositoryError::validation("Choose a regular file, not a folder or symbolic link.");
}
// Takes the errno value as an argument, so callers must read it before another call can overwrite
// it.
RepositoryError unavailable(const std::filesystem::path& path, int error_number) {
  return RepositoryError(
      RepositoryError::AttachmentUnavailable{path, std::error_code(error_number, std::generic_category())});
}

const EntityKind* find_entity_kind(std::string_view type) {
  const auto* kind = std::find_if(kEntityKinds.begin(), kEntityKinds.end(),
                                  [&](const EntityKind& candidate) { return candidate.type == type; });
  return kind == kEntityKinds.end() ? nullptr : kind;
}

// These two categories show one visit, which decides their path in three places: ingest_attachment
// refuses them for a pet, link_attachment moves them from an appointment to its grooming record,
// and grooming_record_role keeps them as they are.
bool is_photo_of_a_visit(std::string_view category) { return category == "before_photo" || category == "after_photo"; }

// Only vaccination is renamed. The before and after photos would pass through unchanged, but
// ingest_attachment has already refused them for pets.
std::string_view pet_role(std::string_view category) {
  if (category == "vaccination") return "vaccination_document";
  return category;  // other, document, profile_photo
}

// Vaccination and profile_photo have no role of their own on a grooming record and are stored as
// "other".
std::string_view grooming_record_role(std::string_view category) {
  if (category == "document" || is_photo_of_a_visit(category)) return category;
  return "other";
}

// The file the user picked, after the checks that need no reading.
struct SourceFile {
  std::filesystem::path canonical_path;
  std::string name;  // last component of the canonical path
  std::string extension;
};

// The shop's own database (or its log) under another name is refused before
// anything opens it: closing our descriptor would drop SQLite's locks on it.
RepositoryResult<SourceFile> check_source_file(const std::filesystem::path& database_file,
                                               const std::string& source_path) {
  if (database::ShopDatabaseFiles(database_file).include(source_path))
    return Unexpected(
        RepositoryError::validation(fmt::format("Tolvane cannot attach ‘{}’: it is the shop's own database file.",
                                                path_text(std::filesystem::path(source_path).filename()))));
  // lstat looks at the link itself, so a symbolic link fails the regular file test even when it
  // points to a regular file.
  struct stat metadata {};
  if (::lstat(source_path.c_str(), &metadata) != 0) return Unexpected(unavailable(source_path, errno));
  if (!S_ISREG(metadata.st_mode)) return Unexpected(not_a_regular_file());
  // A file of exactly the limit is accepted. The size can still change before the copy, so
  // copy_and_hash counts again.
  if (static_cast<std::uint64_t>(metadata.st_size) > kLargestAttachmentBytes) return Unexpected(too_large());
  std::error_code error;
  // Resolves links in the folders above the file and gives an absolute path, which is what
  // store_copy opens. On failure the path is empty and only the error code tells, so it is tested
  // before the name is taken.
  SourceFile source{std::filesystem::canonical(source_path, error), {}, {}};
  if (error) return Unexpected(RepositoryError(RepositoryError::AttachmentUnavailable{source_path, error}));
  source.name = source.canonical_path.filename().native();
  // The name is bound as text in the attachments row and the conversion must leave it unchanged,
  // so a name it would alter is refused instead of being stored differently.
  if (lossy_utf8(source.name) != source.name)
    return Unexpected(RepositoryError::validation("The selected filename is not supported."));
  auto extension = attachment_extension(source.name);
  if (!extension) return Unexpected(std::move(extension).error());
  source.extension = std::move(*extension);
  return source;
}

// The record must exist before anything is made on disk under its id.
RepositoryResult<void> check_record_exists(const std::filesystem::path& database_file, const EntityKind& kind,
                                           std::string_view entity_id) {
  // Only existence matters here, and the row id found is dropped. link_attachment looks the record
  // up again inside the transaction, because it may be gone by the time the copy is done.
  auto opened = database::open_kept_connection(database_file);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  auto found = lookup_id_by_public_id(*opened, kind.table, entity_id);
  if (!found) return Unexpected(std::move(found).error());
  return {};
}

// Sixteen random hexadecimal characters: the place of the digest in the name
// of a file that is still being copied, so parallel copies never share one.
std::string random_hex16() {
  std::random_device random;
  return fmt::format("{:08x}{:08x}", random(), random());
}

// What was stored: the final file and the digest and size of its bytes.
struct StoredFile {
  std::filesystem::path relative_path;
  std::filesystem::path target;
  std::string sha256;
  std::uint64_t byte_size = 0;
};

// Copies the open source into the new file `destination`, feeding the digest
// with exactly the bytes written, then forces them to disk. A file named as an
// image must begin as that image does; the bytes copied are the ones checked.
RepositoryResult<StoredFile> copy_and_hash(int source, const std::filesystem::path& source_path, int destination,
                                           const std::filesystem::path& destination_path, std::string_view extension) {
  Sha256 digest;
  StoredFile stored;
  std::string leading;
  std::array<std::byte, kCopyBufferBytes> buffer{};
  for (;;) {
    const ssize_t read = ::read(source, buffer.data(), buffer.size());
    if (read < 0) {
      if (errno == EINTR) continue;
      return Unexpected(unavailable(source_path, errno));
    }
    if (read == 0) break;
    stored.byte_size += static_cast<std::uint64_t>(read);
    // The file may have grown since its size was checked.
    if (stored.byte_size > kLargestAttachmentBytes) return Unexpected(too_large());
    const std::span<const std::byte> block(buffer.data(), static_cast<std::size_t>(read));
    // A read may return fewer bytes than the signature needs, so the beginning is gathered over
    // several blocks. After a first read of 5 bytes the next block supplies up to
    // kImageSignatureBytes - 5 more, and later blocks add none.
    if (leading.size() < kImageSignatureBytes) {
      const std::size_t wanted = std::min(kImageSignatureBytes - leading.size(), block.size());
      leading.append(reinterpret_cast<const char*>(block.data()), wanted);
    }
    // A write may take only part of the block. If 5000 of 8192 bytes are taken, the next turn
    // continues at offset 5000 with the remaining 3192; an interrupted write is repeated from the
    // same place.
    for (std::size_t written = 0; written < block.size();) {
      const ssize_t wrote = ::write(destination, block.data() + written, block.size() - written);
      if (wrote < 0) {
        if (errno == EINTR) continue;
        return Unexpected(unavailable(destination_path, errno));
      }
      written += static_cast<std::size_t>(wrote);
    }
    digest.update(block);
  }
  // Checked after the loop so that an empty or very short file is judged too, with fewer leading
  // bytes than a full signature. By now the bytes are in the .part file, which store_copy deletes
  // on refusal.
  if (auto refusal = image_signature_refusal(extension, leading))
    return Unexpected(RepositoryError::validation(std::move(*refusal)));
  // Some write errors appear only when the data is flushed. Forcing that now reports them while
  // the file still has its temporary name, before a row can point to it.
  if (::fsync(destination) != 0) return Unexpected(unavailable(destination_path, errno));
  stored.sha256 = digest.finish_hex();
  return stored;
}

// Copies the source into `folder` through a create-new `.part` file and moves
// it to its final name "{now}-{digest}-{name}", refusing to replace a file
// that is already there. On failure every file this call made is removed.
RepositoryResult<StoredFile> store_copy(const SourceFile& source, const std::filesystem::path& attachments_directory,
                                        const std::filesystem::path& relative_folder, std::int64_t now,
                                        std::string_view stored_name) {
  const std::filesystem::path folder = attachments_directory / relative_folder;
  // Folders made here stay in place when a later step fails; only files are cleaned up.
  if (const std::error_code created = create_private_directories(folder))
    return Unexpected(RepositoryError(RepositoryError::AttachmentUnavailable{folder, created}));

  // The file may have been replaced since check_source_file looked at it. O_NOFOLLOW makes the
  // open fail if its last component is now a symbolic link, and the fstat below examines the file
  // really opened, not whatever the path names by then.
  FileDescriptor input(::open(source.canonical_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!input.valid()) return Unexpected(unavailable(source.canonical_path, errno));
  struct stat opened {};
  if (::fstat(input.get(), &opened) != 0) return Unexpected(unavailable(source.canonical_path, errno));
  if (!S_ISREG(opened.st_mode)) return Unexpected(not_a_regular_file());

  // The digest is known only after the copy, so random characters take its place for now. For
  // "rex.jpg" the name becomes "{now}-{random}-rex.jpg.part", in the same folder as the final
  // file, so the later rename stays within one directory.
  std::filesystem::path part = folder / fmt::format("{}-{}-{}", now, random_hex16(), stored_name);
  part.replace_extension(source.extension + ".part");
  // O_EXCL fails if the name is taken, so from here on the .part file is this call's own and
  // remove_part cannot delete anyone else's. That is why remove_part is defined only after this
  // open has succeeded.
  FileDescriptor output(::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode));
  if (!output.valid()) return Unexpected(unavailable(part, errno));
  const auto remove_part = [&] {
    // A failed removal is ignored so that the caller gets the error that led here.
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
  };

  auto stored = copy_and_hash(input.get(), source.canonical_path, output.get(), part, source.extension);
  if (stored) {
    // Closing can report a late write error, so it is done explicitly and its result counts as a
    // failure of the copy.
    if (const int closed = output.close(); closed != 0) stored = Unexpected(unavailable(part, closed));
  }
  if (!stored) {
    remove_part();
    return stored;
  }
  // With now at 1700000000000 and a digest starting 9f86d081884c7d65, "rex.jpg" is stored as
  // "1700000000000-9f86d081884c7d65-rex.jpg". The full digest goes into the attachments row.
  const std::string file_name =
      fmt::format("{}-{}-{}", now, std::string_view(stored->sha256).substr(0, kDigestCharactersInName), stored_name);
  stored->relative_path = relative_folder / file_name;
  stored->target = attachments_directory / stored->relative_path;
  if (auto safe = validate_attachment_relative_path(stored->relative_path); !safe) {
    remove_part();
    return Unexpected(std::move(safe).error());
  }
  // RENAME_NOREPLACE: a file another ingest already put there stays untouched.
  if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, stored->target.c_str(), RENAME_NOREPLACE) != 0) {
    // Saved first, because removing the .part file may change errno.
    const int error_number = errno;
    remove_part();
    return Unexpected(unavailable(stored->target, error_number));
  }
  return stored;
}

// The link row of the attachment, by the record it belongs to.
RepositoryResult<void> link_attachment(database::Connection& connection, const EntityKind& kind,
                                       const IngestAttachmentInput& input, std::int64_t attachment_row_id,
                                       std::string_view caption) {
  auto record_row_id = lookup_id_by_public_id(connection, kind.table, input.entity_id);
  if (!record_row_id) return Unexpected(std::move(record_row_id).error());
  const bool make_primary = input.is_primary.value_or(false);
  if (kind.type == "pet") {
    // A second check of the request, made here because it depends on both record type and
    // category. It comes after the attachments row was inserted, so the error must reach the
    // transaction for that row to be undone.
    if (make_primary && input.category != "profile_photo")
      return Unexpected(RepositoryError::validation("Only a profile photo can be made primary."));
    // The old primary mark is cleared before the new row is inserted, so the pet does not have two
    // at once. Both changes belong to the caller's transaction.
    if (make_primary) clear_primary_pet_photo(connection, *record_row_id);
    connection.prepare(kLinkToPet)
        .bind_all(*record_row_id, attachment_row_id, pet_role(input.category), make_primary, caption)
        .run();
    return {};
  }
  // Before and after photos given for an appointment are linked to its grooming record and get no
  // row in appointment_attachments. The grooming record is obtained through
  // ensure_grooming_record_for_appointment, which needs the pet and the groomer; the groomer may
  // be null.
  if (kind.type == "appointment" && is_photo_of_a_visit(input.category)) {
    auto select = connection.prepare(kSelectAppointmentPetAndGroomer);
    select.bind_int64(1, *record_row_id);
    if (!select.step()) return Unexpected(RepositoryError::not_found("appointment"));
    auto grooming_record = ensure_grooming_record_for_appointment(connection, *record_row_id, select.column_int64(0),
                                                                  select.column_optional_int64(1), now_unix_ms());
    if (!grooming_record) return Unexpected(std::move(grooming_record).error());
    connection.prepare(kLinkToGroomingRecord)
        .bind_all(*grooming_record, attachment_row_id, input.category, caption)
        .run();
    return {};
  }
  if (kind.type == "appointment") {
    // Of the categories that reach this line only document keeps its name; vaccination and
    // profile_photo become "other".
    const std::string_view role = input.category == "document" ? "document" : "other";
    connection.prepare(kLinkToAppointment).bind_all(*record_row_id, attachment_row_id, role, caption).run();
    return {};
  }
  // Reached only for grooming-record, the last of the three types. A new row in kEntityKinds needs
  // its own branch above, or its row id would be stored here as a grooming record id.
  connection.prepare(kLinkToGroomingRecord)
      .bind_all(*record_row_id, attachment_row_id, grooming_record_role(input.category), caption)
      .run();
  return {};
}

// The attachments row and its link, in one transaction.
RepositoryResult<Attachment> record_attachment(const std::filesystem::path& database_file, const EntityKind& kind,
                                               const IngestAttachmentInput& input, const SourceFile& source,
                                               const StoredFile& stored) {
  return write_in_transaction(database_file, [&](database::Connection& connection) -> RepositoryResult<Attachment> {
    // Read anew for the row, so it can be later than the time in the file name, which was taken
    // before the copy.
    const std::int64_t created_at = now_unix_ms();
    // The size is counted unsigned but bound as a signed 64-bit integer, so the conversion is
    // checked.
    auto byte_size = checked_integer<std::int64_t>(stored.byte_size);
    if (!byte_size) return Unexpected(std::move(byte_size).error());
    const std::string relative_path = path_text(stored.relative_path);
    const std::string media_type(attachment_media_type(source.extension));
    connection.prepare(kInsertAttachment)
        .bind_all(relative_path, source.name, media_type, *byte_size, stored.sha256, created_at)
        .run();
    // Must be read before link_attachment inserts its own row, which can change the connection's
    // last row id.
    const std::int64_t attachment_row_id = connection.last_insert_rowid();
    // The link row gets the trimmed caption, or an empty string when none was given: "  Rex  " is
    // stored as "Rex".
    const std::string caption(trim_white_space(input.caption.value_or("")));
    if (auto linked = link_attachment(connection, kind, input, attachment_row_id, caption); !linked)
      return Unexpected(std::move(linked).error());
    auto public_id = public_id_for_record(connection, "attachments", attachment_row_id);
    if (!public_id) return Unexpected(std::move(public_id).error());
    auto created_text = format_rfc3339_ms(created_at);
    if (!created_text) return Unexpected(std::move(created_text).error());
    // The values are given by position and several neighbours are strings, so swapping two of them
    // would still compile and put them under the wrong keys in the answer.
    Attachment attachment{std::move(*public_id),
                          input.entity_type,
                          input.entity_id,
                          input.category,
                          relative_path,
                          non_blank_optional(input.caption),
                          input.is_primary.value_or(false),
                          std::move(*created_text),
                          media_type,
                          *byte_size};
    return attachment;
  });
}

}  // namespace

Json attachment_to_json(const Attachment& attachment) {
  Json json = Json::object();
  json["id"] = attachment.id;
  json["entityType"] = attachment.entity_type;
  json["entityId"] = attachment.entity_id;
  json["category"] = attachment.category;
  json["path"] = attachment.path;
  // The caption key is left out when there is none; the other keys are present in every answer.
  if (attachment.caption) json["caption"] = *attachment.caption;
  json["isPrimary"] = attachment.is_primary;
  json["createdAt"] = attachment.created_at;
  json["mediaType"] = attachment.media_type;
  json["byteSize"] = attachment.byte_size;
  return json;
}

// Gives the extension in lower case without its dot, or an error when it is not in kMediaTypes.
// "REX.JPG" gives "jpg"; "notes", ".pdf" and "backup.tar.gz" are refused, because the first two
// have no extension by the rules of std::filesystem and the last one has "gz".
RepositoryResult<std::string> attachment_extension(std::string_view file_name) {
  const std::string extension = std::filesystem::path(file_name).extension().native();
  // Skips the dot. The empty case is separate because substr(1) on an empty string throws.
  std::string lowered = extension.empty() ? std::string() : extension.substr(1);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  for (const auto& [known, media_type] : kMediaTypes)
    if (known == lowered) return lowered;
  return Unexpected(RepositoryError::validation("Choose a JPG, PNG, WebP, GIF, PDF, text, CSV, or Word document."));
}

// Expects the form attachment_extension returns. The general type at the end is for an extension
// that did not come from there.
std::string_view attachment_media_type(std::string_view extension) {
  for (const auto& [known, media_type] : kMediaTypes)
    if (known == extension) return media_type;
  return "application/octet-stream";
}

// Makes a name of ASCII letters, digits, "-", "." and "_" for use on disk; the original name is
// kept in the database. "Zoë & Max.jpg" becomes "Zo____Max.jpg", one "_" each for the ë, the two
// spaces and the ampersand. The result is never empty.
std::string sanitize_attachment_filename(std::string_view name) {
  std::string sanitized;
  // Each character, not each byte, becomes one "_": skip UTF-8 continuation bytes.
  for (const char c : name) {
    if (sanitized.size() == kLongestStoredName) break;
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes have the form 10xxxxxx. The ë is C3 AB: C3 passes this test and becomes
    // "_", AB is skipped.
    if ((byte & 0xC0) == 0x80) continue;
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
    sanitized.push_back(kept ? c : '_');
  }
  return sanitized.empty() ? std::string("attachment") : sanitized;
}

// Accepts only a relative path without a ".." component, so that joining it to the attachments
// folder stays below that folder. Whole components are compared: "pet/../x" is refused, "pet/a..b"
// is accepted. It looks at the text of the path and not at the disk.
RepositoryResult<void> validate_attachment_relative_path(const std::filesystem::path& path) {
  const auto unsafe = [&] { return Unexpected(RepositoryError(RepositoryError::UnsafeAttachmentPath{path})); };
  if (path.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory()) return unsafe();
  for (const auto& component : path)
    if (component == "..") return unsafe();
  return {};
}

RepositoryResult<Attachment> ingest_attachment(const RepositoryContext& context, const IngestAttachmentInput& input) {
  const EntityKind* kind = find_entity_kind(input.entity_type);
  if (kind == nullptr) return Unexpected(RepositoryError::validation("Choose a supported attachment record type."));
  if (std::find(kCategories.begin(), kCategories.end(), input.category) == kCategories.end())
    return Unexpected(RepositoryError::validation("Choose a supported attachment category."));
  if (kind->type == "pet" && is_photo_of_a_visit(input.category))
    return Unexpected(
        RepositoryError::validation("Before and after photos must be attached to an appointment or grooming record."));

  // The file and its row are one change: a restore must not swap the data
  // between them.
  auto change = begin_live_data_change(context.database_file);
  // Held in a local variable until the function returns, so it covers the copy, the rows and the
  // removal after a failure. Keep it in this scope.
  if (!change) return Unexpected(std::move(change).error());
  auto source = check_source_file(context.database_file, input.source_path);
  if (!source) return Unexpected(std::move(source).error());
  const std::string stored_name = sanitize_attachment_filename(source->name);

  // The id becomes a folder name: refuse a path-like id and an unknown record
  // before anything is created.
  const std::filesystem::path relative_folder = std::filesystem::path(kind->folder) / input.entity_id;
  // Joining an absolute path replaces what stands before it, so an id of "/tmp" gives "/tmp" and
  // not "pet/tmp"; the check refuses it as absolute.
  if (auto safe = validate_attachment_relative_path(relative_folder); !safe) return Unexpected(std::move(safe).error());
  if (auto exists = check_record_exists(context.database_file, *kind, input.entity_id); !exists)
    return Unexpected(std::move(exists).error());

  auto stored = store_copy(*source, context.attachments_directory, relative_folder, now_unix_ms(), stored_name);
  if (!stored) return Unexpected(std::move(stored).error());
  auto attachment = record_attachment(context.database_file, *kind, input, *source, *stored);
  if (!attachment) {
    // The target was created by this call (the rename refuses to replace), so
    // removing it never touches a file that a committed row points to.
    std::error_code ignored;
    // The result of the removal is ignored so that the database error is the one returned.
    std::filesystem::remove(stored->target, ignored);
  }
  return attachment;
}

RepositoryResult<Json> handle_ingest_attachment(const RepositoryContext& context, const OperationArguments& arguments) {
  // Index 0 is the single record that the ingestAttachment row of the operation table declares.
  auto input = arguments.record<IngestAttachmentInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  auto attachment = ingest_attachment(context, *input);
  if (!attachment) return Unexpected(std::move(attachment).error());
  return attachment_to_json(*attachment);
}

}  // namespace tolvane::repository
