// The grooming record: the history entry of one completed groom of one pet at
// one appointment, with the groomer's details, the service summary and price,
// and the before and after photos.
//
// Each appointment has at most one `grooming_records` row. It is a draft while
// its `completed_at` is NULL, and every reader here ignores drafts: only a
// completed row is a GroomingRecord.
//
//   auto record = load_grooming_record(connection, row_id);
//   if (!record) return Unexpected(record.error());
//   return *record ? serialize_grooming_record_fields(**record) : Json();  // keys sorted by name
//
// The loaders run on the caller's connection, inside the caller's transaction
// when there is one, and change nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "repository/visits/grooming_notes.h"
#include "util/json.h"

namespace tolvane::repository {

struct GroomingRecord {
  std::string id;              // public id of the row
  std::string appointment_id;  // public id of the appointment
  std::string pet_id;          // public id of the pet
  std::optional<std::string> groomer_id;
  std::string performed_at;     // RFC 3339 of `groomed_at`: when the row was created, not completed
  std::string service_summary;  // snapshot service names joined with ", ", by snapshot key
  std::int64_t price_cents = 0;
  GroomingNotes notes;
  std::vector<std::string> before_photo_ids;  // attachment public ids, by sort order, then attachment key
  std::vector<std::string> after_photo_ids;
};

// The record in field order, absent options left out: {"id","appointmentId",
// "petId","groomerId"?,"performedAt","serviceSummary","priceCents",
// "haircutStyle"?,"blade"?,"guard"?,"products"?,"shampoo"?,"coatCondition"?,
// "behavior"?,"ownerRequest"?,"groomingNotes"?,"internalNotes"?,
// "beforePhotoIds","afterPhotoIds"}. The audit after-image of a completed groom.
[[nodiscard]] Json grooming_record_json(const GroomingRecord& record);
// The answer form: the same members with their keys sorted by their bytes.
[[nodiscard]] Json serialize_grooming_record_fields(const GroomingRecord& record);
void to_json(Json& json, const GroomingRecord& record);
// The members of the answer form, keys sorted; `out` is a JsonTreeWriter or a
// JsonTextWriter (long lists are written straight into text).
template <typename Out>
void write_grooming_record_answer_members(Out& out, const GroomingRecord& record);

// The completed record with row id `record_key`; none when there is no such row
// or it is still a draft. InvalidDateTime when `groomed_at` cannot be written.
[[nodiscard]] RepositoryResult<std::optional<GroomingRecord>> load_grooming_record(database::Connection& connection,
                                                                                   std::int64_t record_key);

// The public ids of the attachments linked to the record under `role`
// ("before_photo", "after_photo", ...), by sort order, then attachment key.
// Drafts are read as well.
[[nodiscard]] RepositoryResult<std::vector<std::string>> list_grooming_photo_ids(database::Connection& connection,
                                                                                 std::int64_t record_key,
                                                                                 std::string_view role);

// The pet's newest completed record (by `groomed_at`, then the higher key),
// skipping the record of `excluded_appointment_key` when one is given; none
// when the pet has no other completed record.
[[nodiscard]] RepositoryResult<std::optional<GroomingRecord>> find_last_completed_grooming_record(
    database::Connection& connection, std::int64_t pet_key, std::optional<std::int64_t> excluded_appointment_key);

// The records of `record_keys` (distinct keys), in that order, read together:
// one statement for the records and one for their photos, the same records
// load_grooming_record gives one at a time. A key whose record is gone or still
// a draft is NotFound "grooming record"; the first failure ends the load.
[[nodiscard]] RepositoryResult<std::vector<GroomingRecord>> load_next_grooming_record(
    database::Connection& connection, const std::vector<std::int64_t>& record_keys);

}  // namespace tolvane::repository
