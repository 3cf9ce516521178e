// The grooming draft: an appointment's grooming record while it is not yet
// completed, with the groomer's ten texts and the before and after photos.
// Each appointment has at most one `grooming_records` row, created on first
// need by ensure_grooming_record_for_appointment (check-in, the draft
// operations, the groom workflow and a before or after photo ingested for the
// appointment all call it); the row is the draft while `completed_at` is NULL.
//
//   auto record = ensure_grooming_record_for_appointment(connection, appointment, pet, groomer, now);
//   if (!record) return Unexpected(record.error());
//   if (auto applied = apply_grooming_draft_update(connection, *record, update); !applied) ...
//   auto draft = load_grooming_draft(connection, appointment);  // none once completed
//
// Everything here runs on the caller's connection inside the caller's
// transaction, and never begins, commits or rolls back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "repository/visits/grooming_notes.h"
#include "util/json.h"

namespace tolvane::repository {

struct GroomingDraft {
  std::string appointment_id;  // public ids
  std::string pet_id;
  std::optional<std::string> groomer_id;
  GroomingNotes notes;
  std::vector<std::string> before_photo_ids;  // attachment public ids, by sort order, then attachment key
  std::vector<std::string> after_photo_ids;
};

// The answer form, keys sorted by their bytes: {"afterPhotoIds","appointmentId",
// "beforePhotoIds","behavior"?,...,"petId","products"?,"shampoo"?}.
void to_json(Json& json, const GroomingDraft& draft);

// saveGroomingDraft's record (label "grooming notes") and completeGroom's
// optional one. A text left out or null keeps its column; a string, the empty
// one included, replaces it exactly as sent. A photo list left out keeps that
// role's photos; a list, the empty one included, replaces them all.
struct GroomingDraftUpdate : GroomingNotes {
  std::optional<std::vector<std::string>> before_photo_ids;
  std::optional<std::vector<std::string>> after_photo_ids;
};

template <>
struct InputRecord<GroomingDraftUpdate> {
  using R = GroomingDraftUpdate;
  using Text = std::optional<std::string>;
  static constexpr auto layout = record_layout<R>(
      "GroomingDraftUpdate", field<R, Text>("haircutStyle", &R::haircut_style), field<R, Text>("blade", &R::blade),
      field<R, Text>("guard", &R::guard), field<R, Text>("products", &R::products),
      field<R, Text>("shampoo", &R::shampoo), field<R, Text>("coatCondition", &R::coat_condition),
      field<R, Text>("behavior", &R::behavior), field<R, Text>("ownerRequest", &R::owner_request),
      field<R, Text>("groomingNotes", &R::grooming_notes), field<R, Text>("internalNotes", &R::internal_notes),
      field("beforePhotoIds", &R::before_photo_ids), field("afterPhotoIds", &R::after_photo_ids));
};

// The row id of the appointment's grooming record. When the appointment has
// none, a record is inserted for this pet and groomer with `groomed_at`,
// `created_at` and `updated_at` all `now`; an existing record, completed or
// not, is returned unchanged.
[[nodiscard]] RepositoryResult<std::int64_t> ensure_grooming_record_for_appointment(
    database::Connection& connection, std::int64_t appointment_key, std::int64_t pet_key,
    std::optional<std::int64_t> groomer_key, std::int64_t now);

// The appointment's draft, or none when it has no grooming record or a completed one.
[[nodiscard]] RepositoryResult<std::optional<GroomingDraft>> load_grooming_draft(database::Connection& connection,
                                                                                 std::int64_t appointment_key);

// Writes `texts` into the record: a text that is none keeps its column, any
// other replaces it; `updated_at` becomes `now`.
[[nodiscard]] RepositoryResult<void> write_grooming_texts(database::Connection& connection, std::int64_t record_key,
                                                          const GroomingNotes& texts, std::int64_t now);

// Replaces every photo link of the record under `role` ("before_photo" or
// "after_photo") by `attachment_public_ids`, with their list positions as sort
// orders. An unknown id is NotFound "attachment"; an attachment linked to
// another grooming record is Conflict "That photo is already attached to
// another grooming record."; the same attachment twice in one record is
// Conflict "That photo is already on this grooming record."
[[nodiscard]] RepositoryResult<void> replace_grooming_photos(database::Connection& connection, std::int64_t record_key,
                                                             std::string_view role,
                                                             const std::vector<std::string>& attachment_public_ids);

// The texts of `update`, then its before photos, then its after photos, into
// the record, stopping at the first failure; `updated_at` becomes the current time.
[[nodiscard]] RepositoryResult<void> apply_grooming_draft_update(database::Connection& connection,
                                                                 std::int64_t record_key,
                                                                 const GroomingDraftUpdate& update);

}  // namespace tolvane::repository
