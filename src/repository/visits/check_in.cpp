/*
 * Checks a pet in for its appointment and answers what the groomer needs to see. The handler
 * unpacks the arguments, and check_in_appointment does the work in one transaction: it stores the
 * check-in row, saves contact changes, makes sure a grooming record exists, links the before
 * photos to both and then moves the appointment's status. The answer is loaded after these writes
 * and also feeds the audit entry. A check-in may be repeated, and the status read at the start
 * tells a first one from a later one.
 */
#include "repository/visits/check_in.h"

#include <array>
#include <utility>

#include "repository/core/answer_json.h"
#include "repository/core/public_ids.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/visits/grooming_draft.h"
#include "repository/visits/visit_appointment.h"
#include "util/clock.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// One row per appointment: a later check-in replaces every observation and the
// expected pickup, and keeps the first check-in time.
constexpr std::string_view kUpsertCheckIn =
    "INSERT INTO appointment_check_ins(appointment_id,requested_changes,current_coat_condition,matting_level,"
    "skin_observations,behavior_at_check_in,updated_instructions,expected_pickup_at,acknowledged_warnings,"
    "checked_in_at,updated_at) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,1,?9,?9) ON CONFLICT(appointment_id) DO UPDATE SET "
    "requested_changes=excluded.requested_changes,current_coat_condition=excluded.current_coat_condition,"
    "matting_level=excluded.matting_level,skin_observations=excluded.skin_observations,"
    "behavior_at_check_in=excluded.behavior_at_check_in,updated_instructions=excluded.updated_instructions,"
    "expected_pickup_at=excluded.expected_pickup_at,acknowledged_warnings=1,updated_at=excluded.updated_at";

// Needs the check-in row's id, so the check-in must be stored before its photos are linked.
constexpr std::string_view kLinkToCheckIn =
    "INSERT OR IGNORE INTO check_in_attachments(check_in_id,attachment_id,attachment_role) VALUES "
    "(?1,?2,'before_photo')";

// The sort order is the photo's position in the desk's list, counted from 0.
constexpr std::string_view kLinkToGroomingRecord =
    "INSERT OR IGNORE INTO grooming_record_attachments(grooming_record_id,attachment_id,attachment_role,sort_order) "
    "VALUES (?1,?2,'before_photo',?3)";

// A before photo stored for the visit joins its grooming record at once; one
// that no check-in took up is a photo the desk stored and then took off its list.
constexpr std::string_view kUnlinkBeforePhotosNoCheckInTook =
    "DELETE FROM grooming_record_attachments WHERE grooming_record_id=?1 AND attachment_role='before_photo' "
    "AND attachment_id NOT IN (SELECT attachment_id FROM check_in_attachments)";

// A repeated check-in keeps the first checked_in_at through coalesce, but takes the new expected
// pickup even when that is null.
constexpr std::string_view kMoveToCheckedIn =
    "UPDATE appointments SET status='checked_in',checked_in_at=coalesce(checked_in_at,?1),expected_pickup_at=?2,"
    "updated_at=?1 WHERE id=?3";

// Includes checked_in itself, which is what lets the desk send a check-in again. The match is
// exact, and a status outside these four is refused.
bool is_arriving(std::string_view status) {
  return status == "scheduled" || status == "confirmed" || status == "arrived" || status == "checked_in";
}

// A photo already linked (here or to another check-in or record) stays where it
// is. At the visit's first check-in the list is the desk's last word on the
// photos it stored: one it took off stays stored but leaves the grooming record.
// Later check-ins only add, as the groomers' photos are on the record by then.
RepositoryResult<void> link_before_photos(database::Connection& connection, std::int64_t check_in_key,
                                          std::int64_t record_key,
                                          const std::optional<std::vector<std::string>>& photo_ids,
                                          bool first_check_in) {
  // A missing list differs from an empty one. Missing leaves the photos untouched, even at the
  // first check-in; an empty list at the first check-in still reaches the delete below and takes
  // off the before photos that no check-in holds.
  if (!photo_ids) return {};
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    for (std::size_t position = 0; position < photo_ids->size(); ++position) {
      auto attachment_key = lookup_id_by_public_id(connection, "attachments", (*photo_ids)[position]);
      // An unknown photo id ends the check-in with the lookup's error, before the later photos are
      // linked.
      if (!attachment_key) return Unexpected(std::move(attachment_key).error());
      connection.prepare(kLinkToCheckIn).bind_all(check_in_key, *attachment_key).run();
      connection.prepare(kLinkToGroomingRecord).bind_all(record_key, *attachment_key, position).run();
    }
    // Has to follow the loop: the delete spares photos found in check_in_attachments, and the loop
    // has just put the listed ones there.
    if (first_check_in) connection.prepare(kUnlinkBeforePhotosNoCheckInTook).bind_all(record_key).run();
    return {};
  });
}

// The appointment and pet as they are after the check-in, with what the groomer needs to see.
RepositoryResult<CheckInResult> load_check_in_result(database::Connection& connection, std::int64_t appointment_key,
                                                     std::int64_t pet_key) {
  auto appointment = reload_appointment(connection, appointment_key);
  if (!appointment) return Unexpected(std::move(appointment).error());
  auto pet = load_pet(connection, pet_key);
  if (!pet) return Unexpected(std::move(pet).error());
  // The load can succeed and still hold no pet, so the inner optional is tested apart from the
  // error.
  if (!*pet) return Unexpected(RepositoryError::not_found("pet"));
  auto previous_groom = find_last_completed_grooming_record(connection, pet_key, appointment_key);
  if (!previous_groom) return Unexpected(std::move(previous_groom).error());
  CheckInResult result{.appointment = std::move(*appointment),
                       .pet = std::move(**pet),
                       .active_warnings = {},
                       .previous_groom = std::move(*previous_groom)};
  // Reads from result.pet because the local `pet` has been moved from. The active warnings are
  // copies, so the pet keeps its full list.
  for (const PetWarning& warning : result.pet.warnings)
    if (warning.active) result.active_warnings.push_back(warning);
  return result;
}

}  // namespace

// Turns the typed level into one of the four stored codes. A missing or blank value means none, "
// Severe " becomes severe, and a word outside the list is a validation error.
RepositoryResult<std::string> parse_matting_level(const std::optional<std::string>& matting) {
  static constexpr std::array<std::string_view, 4> kLevels = {"none", "light", "moderate", "severe"};
  const std::string level = lower_case(trim_white_space(matting.value_or("none")));
  if (level.empty()) return std::string("none");
  for (const std::string_view known : kLevels)
    if (level == known) return level;
  return Unexpected(RepositoryError::validation("Choose none, light, moderate, or severe for matting."));
}

// Reads the id back by appointment, because an upsert that updated an existing row inserts none
// whose id could be taken. A missing row is thrown and leaves as a repository error.
RepositoryResult<std::int64_t> find_check_in_id(database::Connection& connection, std::int64_t appointment_key) {
  return returning_repository_errors([&]() -> RepositoryResult<std::int64_t> {
    auto select = connection.prepare("SELECT id FROM appointment_check_ins WHERE appointment_id=?1");
    select.bind_int64(1, appointment_key);
    if (!select.step()) throw_missing_row();
    return select.column_int64(0);
  });
}

// Runs the check-in steps in an order they depend on: the status and the typed values are checked
// before the first write, the ids of the check-in and grooming record are needed for the photos,
// and the answer is read once the status has moved. Each failing step returns its error at once,
// so the steps after it do not run.
RepositoryResult<CheckInResult> check_in_appointment(const std::filesystem::path& database_path,
                                                     std::string_view appointment_public_id,
                                                     const CheckInInput& input) {
  return write_record_in_transaction(
      database_path, "appointments", appointment_public_id,
      [&](database::Connection& connection, std::int64_t appointment_key) -> RepositoryResult<CheckInResult> {
        // This snapshot is kept to the end: its status still shows where the appointment stood
        // before this check-in, and its client, pet and groomer keys serve the later steps.
        auto visit = read_visit_appointment(connection, appointment_key);
        if (!visit) return Unexpected(std::move(visit).error());
        if (!is_arriving(visit->status))
          return Unexpected(RepositoryError::invalid_state("Only an arriving appointment can be checked in."));
        // Stays empty when no pickup time is given, which clears one stored by an earlier
        // check-in.
        std::optional<std::int64_t> expected_pickup_at;
        if (input.expected_pickup_at) {
          auto parsed = parse_rfc3339_ms(*input.expected_pickup_at);
          if (!parsed) return Unexpected(std::move(parsed).error());
          expected_pickup_at = *parsed;
        }
        auto matting = parse_matting_level(input.matting);
        if (!matting) return Unexpected(std::move(matting).error());

        // One time serves the check-in, the contact changes, the grooming record and the
        // appointment, so their stamps agree.
        const std::int64_t now = now_unix_ms();
        // The values come from this input alone, so a later check-in must send again whatever
        // should be kept. Leaving out the matting level, for instance, stores none over an earlier
        // severe.
        connection.prepare(kUpsertCheckIn)
            .bind_all(appointment_key, trimmed_or_empty(input.requested_changes),
                      trimmed_or_empty(input.coat_condition), *matting, trimmed_or_empty(input.skin_observations),
                      trimmed_or_empty(input.behavior), trimmed_or_empty(input.instructions), expected_pickup_at, now)
            .run();
        // Skipped when the input carries no contact changes. Otherwise they are checked first, and
        // the checked form is what gets saved.
        if (input.contact_updates) {
          auto contact = checked_contact_updates(connection, visit->client_key, *input.contact_updates);
          if (!contact) return Unexpected(std::move(contact).error());
          if (auto saved = save_contact_updates(connection, visit->client_key, *contact, now); !saved)
            return Unexpected(std::move(saved).error());
        }
        auto check_in_key = find_check_in_id(connection, appointment_key);
        if (!check_in_key) return Unexpected(std::move(check_in_key).error());
        // The photos are linked to this record as well, so its key must be known before
        // link_before_photos runs.
        auto record_key = ensure_grooming_record_for_appointment(connection, appointment_key, visit->pet_key,
                                                                 visit->groomer_key, now);
        if (!record_key) return Unexpected(std::move(record_key).error());
        // The last argument compares the status from before the move: scheduled makes this the
        // first check-in and lets unlisted photos be taken off, while checked_in means photos are
        // just added.
        if (auto linked = link_before_photos(connection, *check_in_key, *record_key, input.before_photo_ids,
                                             visit->status != "checked_in");
            !linked)
          return Unexpected(std::move(linked).error());
        // Must come before the result is loaded, or the answer and the audit entry would show the
        // old status and pickup time.
        connection.prepare(kMoveToCheckedIn).bind_all(now, expected_pickup_at, appointment_key).run();

        auto result = load_check_in_result(connection, appointment_key, visit->pet_key);
        if (!result) return Unexpected(std::move(result).error());
        // Takes the appointment from the loaded result, so the audit entry records the state after
        // the check-in.
        if (auto audited = write_appointment_audit_entry(connection, "appointment.checked_in", appointment_key,
                                                         appointment_public_id, "Pet checked in", result->appointment);
            !audited)
          return Unexpected(std::move(audited).error());
        return result;
      });
}

// Active warnings are written as a list of their own beside the pet. The previousGroom key is left
// out, not set to null, when there is no earlier groom, and an empty warning list stays an empty
// array.
Json serialize_check_in_result(const CheckInResult& result) {
  Json warnings = Json::array();
  for (const PetWarning& warning : result.active_warnings) warnings.push_back(pet_warning_to_json(warning));
  Json json = Json::object();
  json["activeWarnings"] = std::move(warnings);
  json["appointment"] = appointment_to_json(result.appointment);
  json["pet"] = pet_json(result.pet);
  if (result.previous_groom) json["previousGroom"] = grooming_record_json(*result.previous_groom);
  return sorted_keys(json);
}

// Argument 0 is the appointment's public id and argument 1 the check-in record. Either one failing
// to parse is answered before check_in_appointment is called, so nothing has been written by then.
RepositoryResult<Json> handle_check_in_appointment(const RepositoryContext& context,
                                                   const OperationArguments& arguments) {
  auto appointment_id = arguments.text(0);
  if (!appointment_id) return Unexpected(std::move(appointment_id).error());
  auto input = arguments.record<CheckInInput>(1);
  if (!input) return Unexpected(std::move(input).error());
  auto result = check_in_appointment(context.database_file, *appointment_id, *input);
  if (!result) return Unexpected(std::move(result).error());
  return serialize_check_in_result(*result);
}

}  // namespace tolvane::repository
