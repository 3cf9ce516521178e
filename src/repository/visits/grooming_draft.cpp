/*
 * Stores and reads a grooming record's texts and photo links while the groom is being written up.
 * ensure_grooming_record_for_appointment supplies the row key the writers need;
 * apply_grooming_draft_update then writes the texts and, for each photo list given, replaces that
 * role's links. Texts are columns of the record and change one by one, whereas photos are rows of
 * a link table and are replaced a whole role at a time. The writers go by row key and do not look
 * at completed_at, which lets a repeated completion still change the record; only loading a draft
 * filters on it.
 */
#include "repository/visits/grooming_draft.h"

#include <string>
#include <utility>

#include "repository/core/answer_json.h"
#include "repository/core/public_ids.h"
#include "repository/visits/grooming_record.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

// Has no completed_at condition, so a completed record is found too and no second one is inserted
// for the appointment.
constexpr std::string_view kSelectRecordOfAppointment = "SELECT id FROM grooming_records WHERE appointment_id=?1";

constexpr std::string_view kInsertRecord =
    "INSERT INTO grooming_records(appointment_id,pet_id,groomer_id,groomed_at,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?4,?4)";

// load_grooming_draft reads these columns by position: 0 is the row key, 1 to 3 the public ids,
// and the ten texts start at 4, so the order must change in both places together. The LEFT JOIN
// keeps a draft that has no groomer, whose id then reads as none.
constexpr std::string_view kSelectDraft =
    "SELECT gr.id,a.public_id,p.public_id,s.public_id,gr.haircut_style,gr.blade_information,gr.guard_information,"
    "gr.products_summary,gr.shampoo,gr.coat_condition,gr.behavior,gr.owner_request,gr.grooming_notes,"
    "gr.internal_notes FROM grooming_records gr JOIN appointments a ON a.id=gr.appointment_id JOIN pets p ON "
    "p.id=gr.pet_id "
    "LEFT JOIN staff s ON s.id=gr.groomer_id WHERE gr.appointment_id=?1 AND gr.completed_at IS NULL";

// A NULL parameter falls back to the column's own value. An empty string is not NULL and does
// replace the text, so a text can be emptied here but not set back to NULL.
constexpr std::string_view kUpdateTexts =
    "UPDATE grooming_records SET haircut_style=coalesce(?1,haircut_style),"
    "blade_information=coalesce(?2,blade_information),guard_information=coalesce(?3,guard_information),"
    "products_summary=coalesce(?4,products_summary),shampoo=coalesce(?5,shampoo),"
    "coat_condition=coalesce(?6,coat_condition),behavior=coalesce(?7,behavior),"
    "owner_request=coalesce(?8,owner_request),grooming_notes=coalesce(?9,grooming_notes),"
    "internal_notes=coalesce(?10,internal_notes),updated_at=?11 WHERE id=?12";

// Limited to one role, so replacing the before photos leaves the after photos linked.
constexpr std::string_view kDeleteRolePhotos =
    "DELETE FROM grooming_record_attachments WHERE grooming_record_id=?1 AND attachment_role=?2";

constexpr std::string_view kInsertPhoto =
    "INSERT INTO grooming_record_attachments(grooming_record_id,attachment_id,attachment_role,sort_order) "
    "VALUES (?1,?2,?3,?4)";

}  // namespace

void to_json(Json& json, const GroomingDraft& draft) {
  Json record = Json::object();
  record["appointmentId"] = draft.appointment_id;
  record["petId"] = draft.pet_id;
  // The key is left out, not written as null, when the draft has no groomer.
  if (draft.groomer_id) record["groomerId"] = *draft.groomer_id;
  add_grooming_notes(record, draft.notes);
  record["beforePhotoIds"] = draft.before_photo_ids;
  record["afterPhotoIds"] = draft.after_photo_ids;
  // Sorting at the end means the order of the assignments above does not affect the answer.
  json = sorted_keys(record);
}

RepositoryResult<std::int64_t> ensure_grooming_record_for_appointment(database::Connection& connection,
                                                                      std::int64_t appointment_key,
                                                                      std::int64_t pet_key,
                                                                      std::optional<std::int64_t> groomer_key,
                                                                      std::int64_t now) {
  return returning_repository_errors([&]() -> RepositoryResult<std::int64_t> {
    auto select = connection.prepare(kSelectRecordOfAppointment);
    select.bind_int64(1, appointment_key);
    if (select.step()) return select.column_int64(0);
    connection.prepare(kInsertRecord).bind_all(appointment_key, pet_key, groomer_key, now).run();
    // Read straight after the insert on the same connection; another insert in between would make
    // it return that row's id.
    return connection.last_insert_rowid();
  });
}

RepositoryResult<std::optional<GroomingDraft>> load_grooming_draft(database::Connection& connection,
                                                                   std::int64_t appointment_key) {
  // Declared outside the lambda because the photo queries below need the key after the select has
  // finished.
  std::int64_t record_key = 0;
  auto draft = returning_repository_errors([&]() -> RepositoryResult<std::optional<GroomingDraft>> {
    auto select = connection.prepare(kSelectDraft);
    select.bind_int64(1, appointment_key);
    if (!select.step()) return std::optional<GroomingDraft>();
    record_key = select.column_int64(0);
    return std::optional<GroomingDraft>(GroomingDraft{
        .appointment_id = select.column_text(1),
        .pet_id = select.column_text(2),
        .groomer_id = select.column_optional_text(3),
        .notes = grooming_notes_from_row(select, 4),
        .before_photo_ids = {},
        .after_photo_ids = {},
    });
  });
  // Returns early both for an error and for no open draft. Past this line the draft exists and
  // record_key is set, which the photo lookups and the assignments rely on.
  if (!draft || !*draft) return draft;
  auto before = list_grooming_photo_ids(connection, record_key, "before_photo");
  if (!before) return Unexpected(std::move(before).error());
  auto after = list_grooming_photo_ids(connection, record_key, "after_photo");
  if (!after) return Unexpected(std::move(after).error());
  (*draft)->before_photo_ids = std::move(*before);
  (*draft)->after_photo_ids = std::move(*after);
  return draft;
}

RepositoryResult<void> write_grooming_texts(database::Connection& connection, std::int64_t record_key,
                                            const GroomingNotes& texts, std::int64_t now) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    // Bound by position: the ten texts fill ?1 to ?10 in the column order of kUpdateTexts, then
    // the time and the row key. Swapping two texts would compile and store them in each other's
    // columns.
    connection.prepare(kUpdateTexts)
        .bind_all(texts.haircut_style, texts.blade, texts.guard, texts.products, texts.shampoo, texts.coat_condition,
                  texts.behavior, texts.owner_request, texts.grooming_notes, texts.internal_notes, now, record_key)
        .run();
    return {};
  });
}

RepositoryResult<void> replace_grooming_photos(database::Connection& connection, std::int64_t record_key,
                                               std::string_view role,
                                               const std::vector<std::string>& attachment_public_ids) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    // The old links go first, so a list that repeats photos already on the record does not collide
    // with its own earlier rows. With an empty list this delete is all that happens.
    connection.prepare(kDeleteRolePhotos).bind_all(record_key, role).run();
    for (std::size_t position = 0; position < attachment_public_ids.size(); ++position) {
      // An unknown id stops the loop after the delete and perhaps some inserts have run; undoing
      // those is left to the caller's transaction.
      auto attachment_key = lookup_id_by_public_id(connection, "attachments", attachment_public_ids[position]);
      if (!attachment_key) return Unexpected(std::move(attachment_key).error());
      // A photo linked to another record, or twice to this one, is refused by
      // the link table's unique indexes (unique_refusals.h).
      connection.prepare(kInsertPhoto).bind_all(record_key, *attachment_key, role, position).run();
    }
    return {};
  });
}

RepositoryResult<void> apply_grooming_draft_update(database::Connection& connection, std::int64_t record_key,
                                                   const GroomingDraftUpdate& update) {
  // The update derives from GroomingNotes, so it is passed as the texts directly. This runs even
  // when only photos were sent: every text then keeps its column, but updated_at still moves.
  if (auto written = write_grooming_texts(connection, record_key, update, now_unix_ms()); !written) return written;
  // Tests whether a list was sent, not whether it has entries: an empty list goes through and
  // removes the role's photos, while a missing one leaves them.
  if (update.before_photo_ids) {
    if (auto replaced = replace_grooming_photos(connection, record_key, "before_photo", *update.before_photo_ids);
        !replaced)
      return replaced;
  }
  if (update.after_photo_ids)
    return replace_grooming_photos(connection, record_key, "after_photo", *update.after_photo_ids);
  return {};
}

}  // namespace tolvane::repository
