/*
 * Builds GroomingRecord values from completed rows and writes them as JSON. The single and the
 * bulk load share one column list and one row converter, so they yield the same fields; photos
 * come from separate statements because a record can have many. The search for the last groom
 * finds only a key and hands it to the single load. JSON comes in two forms, one in field order
 * and one sorted by key, and the sorted one is a template so that the same member list serves both
 * writers.
 */
#include "repository/visits/grooming_record.h"

#include <unordered_map>
#include <utility>

#include "repository/core/record_lists.h"
#include "repository/core/time.h"
#include "util/json_text_writer.h"
#include "util/json_tree_writer.h"

namespace tolvane::repository {
namespace {

// The service summary orders its names by snapshot key in a subquery, because
// group_concat alone leaves the order of its values unspecified.
// The service summary orders its names by snapshot key in a subquery, because
// group_concat alone leaves the order of its values unspecified. Column 17 is
// the row id the bulk loader files by.
constexpr std::string_view kCompletedRecordColumns =
    "SELECT gr.public_id,a.public_id,p.public_id,s.public_id,gr.groomed_at,"
    "coalesce((SELECT group_concat(service_name_snapshot, ', ') FROM (SELECT service_name_snapshot "
    "FROM grooming_record_services WHERE grooming_record_id=gr.id ORDER BY id)),''),"
    "gr.total_price_minor,gr.haircut_style,gr.blade_information,gr.guard_information,gr.products_summary,"
    "gr.shampoo,gr.coat_condition,gr.behavior,gr.owner_request,gr.grooming_notes,gr.internal_notes,gr.id "
    "FROM grooming_records gr JOIN appointments a ON a.id=gr.appointment_id JOIN pets p ON p.id=gr.pet_id "
    "LEFT JOIN staff s ON s.id=gr.groomer_id WHERE gr.completed_at IS NOT NULL ";
// Counted from zero in the select list: 0 to 6 are the ids, time, summary and price, 7 to 16 the
// ten notes, 17 the row id. A column inserted earlier shifts this number and the ones in
// record_from_row.
constexpr int kRecordKeyColumn = 17;

// The shared text already ends inside its WHERE clause with a trailing space, so each statement
// just appends another AND and cannot lose the completed-only condition.
const std::string kSelectCompletedRecord = std::string(kCompletedRecordColumns) + "AND gr.id=?1";
const std::string kSelectCompletedRecords =
    std::string(kCompletedRecordColumns) + "AND gr.id IN " + std::string(kKeyListSet);

// Does not look at `completed_at`, so it works for drafts too. The attachment id settles equal
// sort orders.
constexpr std::string_view kSelectPhotoIds =
    "SELECT a.public_id FROM grooming_record_attachments ga JOIN attachments a ON a.id=ga.attachment_id "
    "WHERE ga.grooming_record_id=?1 AND ga.attachment_role=?2 ORDER BY ga.sort_order,a.id";

// The photos of many records, in the order the single read gives each role.
const std::string kSelectPhotosOfRecords =
    "SELECT a.public_id,ga.grooming_record_id,ga.attachment_role FROM grooming_record_attachments ga "
    "JOIN attachments a ON a.id=ga.attachment_id WHERE ga.grooming_record_id IN " +
    std::string(kKeyListSet) + " AND ga.attachment_role IN ('before_photo','after_photo') ORDER BY ga.sort_order,a.id";

// The NULL test switches the exclusion off. Without it a NULL ?2 would make `appointment_id<>?2`
// NULL for every row, and no record would ever be found.
constexpr std::string_view kSelectLastCompletedKey =
    "SELECT id FROM grooming_records WHERE pet_id=?1 AND completed_at IS NOT NULL "
    "AND (?2 IS NULL OR appointment_id<>?2) ORDER BY groomed_at DESC,id DESC LIMIT 1";

// The record of a row of kCompletedRecordColumns, without its photos.
RepositoryResult<GroomingRecord> record_from_row(const database::Statement& row) {
  // The time is converted first because it is the step that can return an error; a record is only
  // put together once it has succeeded.
  auto performed_at = format_rfc3339_ms(row.column_int64(4));
  if (!performed_at) return Unexpected(std::move(performed_at).error());
  // The groomer is optional because staff is LEFT JOINed: a record without a matching staff row
  // still comes back, with NULL in column 3. The photo lists start empty and are filled by the
  // loaders.
  return GroomingRecord{
      .id = row.column_text(0),
      .appointment_id = row.column_text(1),
      .pet_id = row.column_text(2),
      .groomer_id = row.column_optional_text(3),
      .performed_at = std::move(*performed_at),
      .service_summary = row.column_text(5),
      .price_cents = row.column_int64(6),
      .notes = grooming_notes_from_row(row, 7),
      .before_photo_ids = {},
      .after_photo_ids = {},
  };
}

}  // namespace

// Lists the members separately from write_grooming_record_answer_members, so a new field has to be
// added in both places.
Json grooming_record_json(const GroomingRecord& record) {
  Json json = Json::object();
  json["id"] = record.id;
  json["appointmentId"] = record.appointment_id;
  json["petId"] = record.pet_id;
  if (record.groomer_id) json["groomerId"] = *record.groomer_id;
  json["performedAt"] = record.performed_at;
  json["serviceSummary"] = record.service_summary;
  json["priceCents"] = record.price_cents;
  add_grooming_notes(json, record.notes);
  json["beforePhotoIds"] = record.before_photo_ids;
  json["afterPhotoIds"] = record.after_photo_ids;
  return json;
}

// The members of grooming_record_json, the notes among them, in the byte order of their keys.
template <typename Out>
void write_grooming_record_answer_members(Out& out, const GroomingRecord& record) {
  // The calls themselves make the order, so a new member belongs at its sorted place. Compare byte
  // by byte: "beforePhotoIds" precedes "behavior" because f comes before h, and "performedAt"
  // precedes "petId" because r comes before t.
  const GroomingNotes& notes = record.notes;
  out.member("afterPhotoIds", record.after_photo_ids);
  out.member("appointmentId", record.appointment_id);
  out.member("beforePhotoIds", record.before_photo_ids);
  out.member_if_present("behavior", notes.behavior);
  out.member_if_present("blade", notes.blade);
  out.member_if_present("coatCondition", notes.coat_condition);
  out.member_if_present("groomerId", record.groomer_id);
  out.member_if_present("groomingNotes", notes.grooming_notes);
  out.member_if_present("guard", notes.guard);
  out.member_if_present("haircutStyle", notes.haircut_style);
  out.member("id", record.id);
  out.member_if_present("internalNotes", notes.internal_notes);
  out.member_if_present("ownerRequest", notes.owner_request);
  out.member("performedAt", record.performed_at);
  out.member("petId", record.pet_id);
  out.member("priceCents", record.price_cents);
  out.member_if_present("products", notes.products);
  out.member("serviceSummary", record.service_summary);
  out.member_if_present("shampoo", notes.shampoo);
}

// The template's body is only in this file, so other files can link only against the
// instantiations named here. A further writer type needs its own line.
template void write_grooming_record_answer_members(JsonTreeWriter&, const GroomingRecord&);
template void write_grooming_record_answer_members(JsonTextWriter&, const GroomingRecord&);

Json serialize_grooming_record_fields(const GroomingRecord& record) {
  return JsonTreeWriter::object([&](JsonTreeWriter& out) { write_grooming_record_answer_members(out, record); });
}

// Lets callers write Json(record), as the history handlers do, and get the sorted form.
void to_json(Json& json, const GroomingRecord& record) { json = serialize_grooming_record_fields(record); }

// A record without photos in this role gives an empty list, not an error; so does a key that
// matches no record.
RepositoryResult<std::vector<std::string>> list_grooming_photo_ids(database::Connection& connection,
                                                                   std::int64_t record_key, std::string_view role) {
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<std::string>> {
    auto select = connection.prepare(kSelectPhotoIds);
    select.bind_all(record_key, role);
    std::vector<std::string> public_ids;
    while (select.step()) public_ids.push_back(select.column_text(0));
    return public_ids;
  });
}

RepositoryResult<std::optional<GroomingRecord>> load_grooming_record(database::Connection& connection,
                                                                     std::int64_t record_key) {
  auto record = returning_repository_errors([&]() -> RepositoryResult<std::optional<GroomingRecord>> {
    auto select = connection.prepare(kSelectCompletedRecord);
    select.bind_int64(1, record_key);
    // The statement filters on `completed_at`, so a missing row and a draft look the same here:
    // both end as none.
    if (!select.step()) return std::optional<GroomingRecord>();
    auto record = record_from_row(select);
    if (!record) return Unexpected(std::move(record).error());
    return std::optional<GroomingRecord>(std::move(*record));
  });
  // Passes on both a failure and a none before any photo is read; past this line the record may be
  // dereferenced. The select above ended with its lambda, so it is no longer open while the photo
  // statements run.
  if (!record || !*record) return record;
  auto before = list_grooming_photo_ids(connection, record_key, "before_photo");
  if (!before) return Unexpected(std::move(before).error());
  auto after = list_grooming_photo_ids(connection, record_key, "after_photo");
  if (!after) return Unexpected(std::move(after).error());
  (*record)->before_photo_ids = std::move(*before);
  (*record)->after_photo_ids = std::move(*after);
  return record;
}

// Works in two steps, first the key of the newest matching row and then the full load, so the
// columns and photos are read in one place only.
RepositoryResult<std::optional<GroomingRecord>> find_last_completed_grooming_record(
    database::Connection& connection, std::int64_t pet_key, std::optional<std::int64_t> excluded_appointment_key) {
  auto record_key = returning_repository_errors([&]() -> RepositoryResult<std::optional<std::int64_t>> {
    auto select = connection.prepare(kSelectLastCompletedKey);
    select.bind_all(pet_key, excluded_appointment_key);
    if (!select.step()) return std::optional<std::int64_t>();
    return std::optional<std::int64_t>(select.column_int64(0));
  });
  if (!record_key) return Unexpected(std::move(record_key).error());
  if (!*record_key) return std::optional<GroomingRecord>();
  return load_grooming_record(connection, **record_key);
}

// Collects the records in a map by row key, hangs the photos on them and finally lines them up as
// the caller asked. The number of statements stays the same however many keys there are.
RepositoryResult<std::vector<GroomingRecord>> load_next_grooming_record(database::Connection& connection,
                                                                        const std::vector<std::int64_t>& record_keys) {
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<GroomingRecord>> {
    const std::span<const std::int64_t> keys(record_keys);
    // Column 17 supplies the map key under which each converted row is filed.
    auto records =
        read_by_key<GroomingRecord>(connection, kSelectCompletedRecords, keys, kRecordKeyColumn, record_from_row);
    if (!records) return Unexpected(std::move(records).error());
    auto& by_key = *records;
    auto photos = connection.prepare(kSelectPhotosOfRecords);
    // All keys travel in one text parameter, so the statement does not change with their number.
    photos.bind_text(1, key_list_json(keys));
    while (photos.step()) {
      const auto owner = by_key.find(photos.column_int64(1));
      // The photo statement does not check for completion, so it can return photos of a draft
      // whose record was not loaded. They are skipped.
      if (owner == by_key.end()) continue;
      // The statement admits two roles only, so whatever is not a before photo is an after photo.
      // Rows of different records arrive mixed, but appending keeps the sort order within each
      // list.
      auto& list =
          photos.column_text(2) == "before_photo" ? owner->second.before_photo_ids : owner->second.after_photo_ids;
      list.push_back(photos.column_text(0));
    }
    // An IN condition promises no row order, so the caller's order is restored here: keys 9, 4, 7
    // give the records 9, 4, 7. This is also where a key without a loaded record becomes an error.
    return in_key_order(keys, by_key, "grooming record");
  });
}

}  // namespace tolvane::repository
