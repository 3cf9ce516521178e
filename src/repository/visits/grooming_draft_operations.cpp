/*
 * Prepares, changes and reads back the texts of an appointment's unfinished grooming record. Both
 * changes run inside write_record_in_transaction, which passes the lambda a connection and the
 * appointment's row key. They read the visit, make sure a record row exists, write the texts and
 * then reload the draft as their answer, so that what is returned is what was stored. An error
 * from one step is returned at once and the later steps do not run. Reading a draft takes a plain
 * connection and creates nothing. The handlers unpack the arguments, call the matching function
 * and turn its result into Json.
 */
#include "repository/visits/grooming_draft_operations.h"

#include <utility>

#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "repository/visits/grooming_record.h"
#include "repository/visits/visit_appointment.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

// Eight texts of the pet's profile; products and behaviour keep their values.
constexpr std::string_view kCopyPetProfile =
    "UPDATE grooming_records SET haircut_style=p.haircut_style,blade_information=p.blade_information,"
    "guard_information=p.guard_information,shampoo=p.shampoo_preference,coat_condition=p.coat_condition,"
    "owner_request=p.special_instructions,grooming_notes=p.grooming_preferences,internal_notes=p.internal_notes,"
    "updated_at=?1 FROM (SELECT * FROM pets WHERE id=?2) p WHERE grooming_records.id=?3";

// Exact, case-sensitive comparison: a status outside these three counts as open. Only saving asks
// this question; use_last_groom does not.
bool is_closed_visit(std::string_view status) {
  return status == "no_show" || status == "completed" || status == "cancelled";
}

// Every text of the last groom, a blank (absent) one as the empty string.
GroomingNotes overwriting(const GroomingNotes& last) {
  // The result holds a value even when the source has none, so an absent blade reaches
  // write_grooming_texts as "" and not as a missing field.
  const auto text = [](const std::optional<std::string>& value) { return std::optional(value.value_or("")); };
  return GroomingNotes{
      .haircut_style = text(last.haircut_style),
      .blade = text(last.blade),
      .guard = text(last.guard),
      .products = text(last.products),
      .shampoo = text(last.shampoo),
      .coat_condition = text(last.coat_condition),
      .behavior = text(last.behavior),
      .owner_request = text(last.owner_request),
      .grooming_notes = text(last.grooming_notes),
      .internal_notes = text(last.internal_notes),
  };
}

// The draft after a change; a completed record is no draft, and the change rolls back.
RepositoryResult<GroomingDraft> reload_draft(database::Connection& connection, std::int64_t appointment_key) {
  // The result has two layers: the outer one tells whether the load failed, the inner one whether
  // there is a draft. Both must be tested before the double dereference below. The texts have
  // already been written at this point, so a missing draft has to be an error; a successful none
  // would let the transaction keep them.
  auto draft = load_grooming_draft(connection, appointment_key);
  if (!draft) return Unexpected(std::move(draft).error());
  if (!*draft) return Unexpected(RepositoryError::not_found("grooming draft"));
  return std::move(**draft);
}

// Chooses one source for the whole draft: the last completed groom if there is one, otherwise the
// pet's profile. The two are never mixed, so a text that is blank in the last groom is not filled
// from the profile.
RepositoryResult<void> copy_last_groom(database::Connection& connection, std::int64_t record_key,
                                       std::int64_t appointment_key, std::int64_t pet_key, std::int64_t now) {
  // Passing appointment_key leaves this visit's own record out of the search, so it cannot become
  // the source of its own texts.
  auto last = find_last_completed_grooming_record(connection, pet_key, appointment_key);
  if (!last) return Unexpected(std::move(last).error());
  // If the last groom holds only a blade, "7F" say, the draft gets that blade and nine empty
  // strings, whatever was typed in it before.
  if (*last) return write_grooming_texts(connection, record_key, overwriting((*last)->notes), now);
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    // The values follow the parameter numbers: ?1 the time, ?2 the pet, ?3 the record. If no pets
    // row has that key, the FROM subquery is empty, the UPDATE changes no row and no error arises
    // from that.
    connection.prepare(kCopyPetProfile).bind_all(now, pet_key, record_key).run();
    return {};
  });
}

}  // namespace

// The visit's status is read on the same connection and in the same transaction as the write that
// depends on it.
RepositoryResult<GroomingDraft> save_grooming_draft(const std::filesystem::path& database_path,
                                                    std::string_view appointment_public_id,
                                                    const GroomingDraftUpdate& update) {
  return write_record_in_transaction(
      database_path, "appointments", appointment_public_id,
      [&](database::Connection& connection, std::int64_t appointment_key) -> RepositoryResult<GroomingDraft> {
        auto visit = read_visit_appointment(connection, appointment_key);
        if (!visit) return Unexpected(std::move(visit).error());
        // Tested before the record is ensured, so a closed visit never gets as far as having a
        // grooming record created for it.
        if (is_closed_visit(visit->status))
          return Unexpected(RepositoryError::invalid_state("This appointment can no longer be edited."));
        // The first save of an appointment may find no record yet. The pet and groomer come from
        // the visit just read, and the returned key is the row the update is applied to.
        auto record_key = ensure_grooming_record_for_appointment(connection, appointment_key, visit->pet_key,
                                                                 visit->groomer_key, now_unix_ms());
        if (!record_key) return Unexpected(std::move(record_key).error());
        if (auto applied = apply_grooming_draft_update(connection, *record_key, update); !applied)
          return Unexpected(std::move(applied).error());
        // The update is a set of changes, not the whole draft, so the answer is read from the
        // database. This is also where a completed record turns into NotFound.
        return reload_draft(connection, appointment_key);
      });
}

// There is no test of the visit's status here. What stops a change to a finished groom is
// reload_draft, which finds no draft for a completed record.
RepositoryResult<GroomingDraft> use_last_groom(const std::filesystem::path& database_path,
                                               std::string_view appointment_public_id) {
  return write_record_in_transaction(
      database_path, "appointments", appointment_public_id,
      [&](database::Connection& connection, std::int64_t appointment_key) -> RepositoryResult<GroomingDraft> {
        auto visit = read_visit_appointment(connection, appointment_key);
        if (!visit) return Unexpected(std::move(visit).error());
        // Taken once and handed to both steps below, so creating the record and copying the texts
        // work with the same millisecond.
        const std::int64_t now = now_unix_ms();
        auto record_key = ensure_grooming_record_for_appointment(connection, appointment_key, visit->pet_key,
                                                                 visit->groomer_key, now);
        if (!record_key) return Unexpected(std::move(record_key).error());
        if (auto copied = copy_last_groom(connection, *record_key, appointment_key, visit->pet_key, now); !copied)
          return Unexpected(std::move(copied).error());
        return reload_draft(connection, appointment_key);
      });
}

// Two outcomes must be kept apart by callers: a failed connection or id lookup is an error, while
// an appointment without a draft is a success holding none.
RepositoryResult<std::optional<GroomingDraft>> get_grooming_draft(const std::filesystem::path& database_path,
                                                                  std::string_view appointment_public_id) {
  auto connection = open_repository_connection(database_path);
  if (!connection) return Unexpected(std::move(connection).error());
  auto appointment_key = lookup_id_by_public_id(*connection, "appointments", appointment_public_id);
  if (!appointment_key) return Unexpected(std::move(appointment_key).error());
  return load_grooming_draft(*connection, *appointment_key);
}

RepositoryResult<Json> handle_save_grooming_draft(const RepositoryContext& context,
                                                  const OperationArguments& arguments) {
  // Arguments are checked in position order, so when both are bad the error of the appointment id
  // is the one reported.
  auto appointment_id = arguments.text(0);
  if (!appointment_id) return Unexpected(std::move(appointment_id).error());
  auto update = arguments.record<GroomingDraftUpdate>(1);
  if (!update) return Unexpected(std::move(update).error());
  auto draft = save_grooming_draft(context.database_file, *appointment_id, *update);
  if (!draft) return Unexpected(std::move(draft).error());
  return Json(*draft);
}

RepositoryResult<Json> handle_use_last_groom(const RepositoryContext& context, const OperationArguments& arguments) {
  auto appointment_id = arguments.text(0);
  if (!appointment_id) return Unexpected(std::move(appointment_id).error());
  auto draft = use_last_groom(context.database_file, *appointment_id);
  if (!draft) return Unexpected(std::move(draft).error());
  return Json(*draft);
}

RepositoryResult<Json> handle_get_grooming_draft(const RepositoryContext& context,
                                                 const OperationArguments& arguments) {
  auto appointment_id = arguments.text(0);
  if (!appointment_id) return Unexpected(std::move(appointment_id).error());
  auto draft = get_grooming_draft(context.database_file, *appointment_id);
  if (!draft) return Unexpected(std::move(draft).error());
  // Having no draft is a normal answer and gives a default-constructed Json, not an error.
  return *draft ? Json(**draft) : Json();
}

}  // namespace tolvane::repository
