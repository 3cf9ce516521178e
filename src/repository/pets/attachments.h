#pragma once
// Attachment ingest: a file the user picked on the local disk (a pet's photo,
// a vaccination paper, a before or after photo of a visit) is checked, copied
// into the attachments folder and recorded with one `attachments` row and one
// link row to the pet, appointment or grooming record it belongs to. The page
// never sends file contents, only the path; the file is never used in place.
//
//   auto attachment = ingest_attachment(context, {"pet", pet_id, "vaccination", "/home/me/Scan 01.PDF"});
//   // attachments/pet/<pet id>/1718000000000-3f2a9c0d1e4b5a69-Scan_01.PDF
//
// The copy goes through a create-new `.part` file in the target folder that is
// hashed and counted while it is written, synced, and then renamed to its
// final name without ever replacing an existing file; the recorded digest and
// size are those of the stored copy. A failure removes only files this call
// created. The record is looked up before any folder is made, so an unknown
// or malformed id leaves nothing behind. No audit row is written.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

inline constexpr std::uint64_t kLargestAttachmentBytes = 26'214'400;  // 25 MiB

// Argument 0 of ingestAttachment.
struct IngestAttachmentInput {
  std::string entity_type;  // "pet", "appointment", "grooming-record"
  std::string entity_id;    // public id of that record
  std::string category;     // "other", "document", "vaccination", "profile_photo", "before_photo", "after_photo"
  std::string source_path;
  std::optional<std::string> caption;
  std::optional<bool> is_primary;  // a pet's profile photo only
};

template <>
struct InputRecord<IngestAttachmentInput> {
  static constexpr auto layout = record_layout<IngestAttachmentInput>(
      "IngestAttachmentInput", field("entityType", &IngestAttachmentInput::entity_type),
      field("entityId", &IngestAttachmentInput::entity_id), field("category", &IngestAttachmentInput::category),
      field("sourcePath", &IngestAttachmentInput::source_path), field("caption", &IngestAttachmentInput::caption),
      field("isPrimary", &IngestAttachmentInput::is_primary));
};

// The answer of an ingest.
struct Attachment {
  std::string id;  // public id of the attachments row
  std::string entity_type;
  std::string entity_id;
  std::string category;
  std::string path;                    // relative to the attachments folder
  std::optional<std::string> caption;  // as sent, when not blank
  bool is_primary = false;
  std::string created_at;  // RFC 3339
  // The stored copy's facts as its row holds them, so the page can show the
  // file without asking again.
  std::string media_type;
  std::int64_t byte_size = 0;
};

// {"id","entityType","entityId","category","path","caption"?,"isPrimary","createdAt","mediaType","byteSize"}
[[nodiscard]] Json attachment_to_json(const Attachment& attachment);

// The file name's extension in lower case when it is one of jpg, jpeg, png,
// webp, gif, pdf, txt, csv, doc, docx; otherwise Validation "Choose a JPG, PNG,
// WebP, GIF, PDF, text, CSV, or Word document."
[[nodiscard]] RepositoryResult<std::string> attachment_extension(std::string_view file_name);
// "image/jpeg" for "jpg" ...; "application/octet-stream" for anything else.
[[nodiscard]] std::string_view attachment_media_type(std::string_view extension);
// ASCII letters, digits, "-", "." and "_" kept, every other character one
// "_", at most 120 characters; "attachment" when nothing is left.
[[nodiscard]] std::string sanitize_attachment_filename(std::string_view name);
// UnsafeAttachmentPath unless `path` is relative, not empty, and made of
// ordinary names (or ".") only.
[[nodiscard]] RepositoryResult<void> validate_attachment_relative_path(const std::filesystem::path& path);

// ingestAttachment: checks, copies and records the file. The shop's own
// database file or its log, under any name or behind a link, is refused
// before it is opened: Validation "Tolvane cannot attach ‘x.jpg’: it is the
// shop's own database file."
[[nodiscard]] RepositoryResult<Attachment> ingest_attachment(const RepositoryContext& context,
                                                             const IngestAttachmentInput& input);

// Operation table handler.
[[nodiscard]] RepositoryResult<Json> handle_ingest_attachment(const RepositoryContext& context,
                                                              const OperationArguments& arguments);

}  // namespace tolvane::repository
