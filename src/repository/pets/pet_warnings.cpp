/*
 * Adds, resolves, reactivates and lists the warnings on a pet. Input words are checked against two
 * fixed tables; severity has one word for the page and another in the database, translated on the
 * way in and back on the way out. Both kinds of change run inside a write transaction on the pet's
 * record and finish in reload_and_audit, so the answer and the audit entry come from the row as
 * stored. The reads share one column list, one row decoder and one sort order.
 */
#include "repository/pets/pet_warnings.h"

#include <array>
#include <utility>

#include "database/connection.h"
#include "repository/core/audit.h"
#include "repository/core/public_ids.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "util/clock.h"
#include "util/json_text_writer.h"
#include "util/json_tree_writer.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Maps the accepted type to the code and category stored with it; several types share a category,
// as "diabetic" and "senior_pet" are both "medical". The array size must equal the number of
// entries: a smaller one does not compile, and a larger one leaves an entry with an empty name,
// which an empty type would match.
constexpr std::array<std::pair<std::string_view, WarningType>, 9> kWarningTypes{{
    {"bite_warning", {"bite_warning", "bite"}},
    {"diabetic", {"diabetic", "medical"}},
    {"seizure_history", {"seizure_history", "medical"}},
    {"skin_condition", {"skin_condition", "medical"}},
    {"senior_pet", {"senior_pet", "medical"}},
    {"special_handling", {"special_handling", "handling"}},
    {"difficult_handling", {"difficult_handling", "handling"}},
    {"allergy", {"allergy", "allergy"}},
    {"other", {"other", "other"}},
}};

// The page's severity word and the stored one.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kSeverities{{
    {"notice", "info"},
    {"important", "warning"},
    {"critical", "critical"},
}};

// Column 8 is the pet's row id, by which the bulk read files each warning.
constexpr int kWarningPetColumn = 8;
// warning_from_row reads these by position, with severity at 7 after created_at at 6, so a change
// here must be carried over there and to kWarningPetColumn.
constexpr std::string_view kWarningColumns =
    "SELECT w.public_id,p.public_id,w.warning_code,w.title,w.details,w.is_active,w.created_at,w.severity,w.pet_id "
    "FROM pet_warnings w JOIN pets p ON p.id=w.pet_id ";

const std::string kSelectWarning = std::string(kWarningColumns) + "WHERE w.id=?1";

// Active before resolved, then by severity, newest first; the row id settles ties.
constexpr std::string_view kWarningOrder =
    "w.is_active DESC, CASE w.severity WHEN 'critical' THEN 0 WHEN 'warning' THEN 1 ELSE 2 END, w.created_at DESC, "
    "w.id";

// Picks ids only, while the bulk query below reads whole rows; sharing kWarningOrder keeps one
// pet's list the same in both. An active "info" warning comes before a resolved "critical" one,
// because the active flag is compared first.
const std::string kSelectWarningsOfPet =
    "SELECT w.id FROM pet_warnings w WHERE w.pet_id=?1 ORDER BY " + std::string(kWarningOrder);
const std::string kSelectWarningsOfPets = std::string(kWarningColumns) + "WHERE w.pet_id IN " +
                                          std::string(kKeyListSet) + " ORDER BY " + std::string(kWarningOrder);

// ?7 fills both times, so a new warning starts with equal created_at and updated_at. public_id and
// is_active are not set here; the answer gets them when the row is read back.
constexpr std::string_view kInsertWarning =
    "INSERT INTO pet_warnings (pet_id,warning_code,title,category,severity,details,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?7)";

// Resolving writes the same instant ?2 to resolved_at and updated_at; reactivating empties
// resolved_at, so the earlier resolution time is not kept in the row. The pet_id test makes
// another pet's warning match no row.
constexpr std::string_view kSetWarningActive =
    "UPDATE pet_warnings SET is_active=?1, resolved_at=CASE WHEN ?1 THEN NULL ELSE ?2 END, updated_at=?2 "
    "WHERE id=?3 AND pet_id=?4";

// The warning of a row of kWarningColumns.
RepositoryResult<PetWarning> warning_from_row(const database::Statement& row) {
  auto created_at = format_rfc3339_ms(row.column_int64(6));
  if (!created_at) return Unexpected(std::move(created_at).error());
  // Designated initializers must follow the order in which PetWarning declares its fields. The
  // severity is turned back into the page's word here, so code holding a PetWarning does not see
  // the stored one.
  return PetWarning{
      .id = row.column_text(0),
      .pet_id = row.column_text(1),
      .type = row.column_text(2),
      .label = row.column_text(3),
      .details = non_blank(row.column_text(4)),
      .severity = std::string(warning_severity_from_db(row.column_text(7))),
      .active = row.column_int64(5) != 0,
      .created_at = std::move(*created_at),
  };
}

// Loads the warning just written and records its audit row.
RepositoryResult<PetWarning> reload_and_audit(database::Connection& connection, std::int64_t warning_row_id,
                                              std::string_view action, std::string_view summary) {
  // Runs on the connection that made the change, so it sees the row before the transaction ends. A
  // failed audit insert is returned as the failure of the whole change.
  auto warning = load_pet_warning(connection, warning_row_id);
  if (!warning) return Unexpected(std::move(warning).error());
  if (!*warning) return Unexpected(RepositoryError::not_found("warning"));
  // This reference points into `warning`, so moving the warning out has to wait until the audit
  // entry has used its id and JSON.
  const PetWarning& loaded = **warning;
  auto audited = insert_audit_log_entry(connection, {action, "pet_warning", warning_row_id, loaded.id, summary},
                                        pet_warning_to_json(loaded));
  if (!audited) return Unexpected(std::move(audited).error());
  return std::move(**warning);
}

}  // namespace

// The match is exact, including case, and an unknown type is refused rather than filed under
// "other".
RepositoryResult<WarningType> parse_warning_type(std::string_view type) {
  for (const auto& [name, known] : kWarningTypes)
    if (name == type) return known;
  return Unexpected(RepositoryError::validation("Choose a valid warning type."));
}

// Only the page's words are accepted: "important" gives "warning", while "warning" itself is
// refused. The returned view points into the constant table, so it outlives the argument.
RepositoryResult<std::string_view> parse_warning_severity(std::string_view severity) {
  for (const auto& [shown, stored] : kSeverities)
    if (shown == severity) return stored;
  return Unexpected(RepositoryError::validation("Choose a valid warning severity."));
}

// The reverse lookup: "info" gives "notice". An unknown stored word comes back unchanged, and that
// view is then the caller's own text, so it must be copied before the text goes away, as
// warning_from_row does.
std::string_view warning_severity_from_db(std::string_view stored) {
  for (const auto& [shown, known] : kSeverities)
    if (known == stored) return shown;
  return stored;
}

template <typename Out>
void write_pet_warning_members(Out& out, const PetWarning& warning) {
  out.member("id", warning.id);
  out.member("petId", warning.pet_id);
  out.member("type", warning.type);
  out.member("label", warning.label);
  out.member_if_present("details", warning.details);
  out.member("severity", warning.severity);
  out.member("active", warning.active);
  out.member("createdAt", warning.created_at);
}

// Callers in other source files link against these two; a further writer type needs its own line.
template void write_pet_warning_members(JsonTreeWriter&, const PetWarning&);
template void write_pet_warning_members(JsonTextWriter&, const PetWarning&);

// This form is both the handlers' answer and the content passed to the audit entry, so a new
// member shows up in both.
Json pet_warning_to_json(const PetWarning& warning) {
  return JsonTreeWriter::object([&](JsonTreeWriter& out) { write_pet_warning_members(out, warning); });
}

// A missing row is an empty optional and not an error, which leaves the caller to decide;
// reload_and_audit turns it into NotFound.
RepositoryResult<std::optional<PetWarning>> load_pet_warning(database::Connection& connection,
                                                             std::int64_t warning_row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::optional<PetWarning>> {
    auto select = connection.prepare(kSelectWarning);
    select.bind_int64(1, warning_row_id);
    if (!select.step()) return std::optional<PetWarning>();
    auto warning = warning_from_row(select);
    if (!warning) return Unexpected(std::move(warning).error());
    return std::optional<PetWarning>(std::move(*warning));
  });
}

// One query text covers all the pets asked for, and the pet row id in each row tells whose list it
// belongs to.
RepositoryResult<std::unordered_map<std::int64_t, std::vector<PetWarning>>> load_warnings_of_pets(
    database::Connection& connection, std::span<const std::int64_t> pet_row_ids) {
  return returning_repository_errors([&] {
    return read_lists_by_key<PetWarning>(connection, kSelectWarningsOfPets, pet_row_ids, kWarningPetColumn,
                                         warning_from_row);
  });
}

// Takes the ordered ids first and then loads each warning by its id, so the sort is done once, in
// the id query.
RepositoryResult<std::vector<PetWarning>> load_pet_warnings(database::Connection& connection, std::int64_t pet_row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<PetWarning>> {
    const std::vector<std::int64_t> ids = select_row_ids(connection, kSelectWarningsOfPet, pet_row_id);
    return load_each<PetWarning>(std::span<const std::int64_t>(ids), "warning",
                                 [&](std::int64_t id) { return load_pet_warning(connection, id); });
  });
}

// Label, type and severity are checked in that order before the transaction is opened, so bad
// input never reaches the database and the first fault decides the message. The label and details
// are trimmed when bound; absent details are stored as empty text.
RepositoryResult<PetWarning> add_pet_warning(const std::filesystem::path& database_file, std::string_view pet_id,
                                             const PetWarningInput& input) {
  if (auto label = required_text(input.label, "Warning label"); !label) return Unexpected(std::move(label).error());
  auto type = parse_warning_type(input.type);
  if (!type) return Unexpected(std::move(type).error());
  auto severity = parse_warning_severity(input.severity);
  if (!severity) return Unexpected(std::move(severity).error());

  return write_record_in_transaction(
      database_file, "pets", pet_id,
      [&](database::Connection& connection, std::int64_t pet_row_id) -> RepositoryResult<PetWarning> {
        const std::int64_t now = now_unix_ms();
        // A second active warning of the type is refused by the unique index
        // of active warnings (unique_refusals.h).
        connection.prepare(kInsertWarning)
            .bind_all(pet_row_id, type->code, trim_white_space(input.label), type->category, *severity,
                      trim_white_space(input.details.value_or("")), now)
            .run();
        // last_insert_rowid has to be taken before the audit entry is inserted, since a later
        // insert on this connection can replace it. As an argument it is evaluated before
        // reload_and_audit runs.
        auto warning =
            reload_and_audit(connection, connection.last_insert_rowid(), "pet.warning_added", "Pet warning added");
        if (!warning) return warning;
        return warning;
      });
}

RepositoryResult<PetWarning> set_pet_warning_active(const std::filesystem::path& database_file, std::string_view pet_id,
                                                    std::string_view warning_id, bool active) {
  return write_record_in_transaction(
      database_file, "pets", pet_id,
      [&](database::Connection& connection, std::int64_t pet_row_id) -> RepositoryResult<PetWarning> {
        // The id is looked up among the warnings of all pets; whether it belongs to this pet is
        // settled by the update below.
        auto warning_row_id = lookup_id_by_public_id(connection, "pet_warnings", warning_id);
        if (!warning_row_id) return Unexpected(std::move(warning_row_id).error());
        // Reactivating next to an active warning of the same type is refused by the
        // unique index; the page gets the same sentence as for a second add.
        connection.prepare(kSetWarningActive).bind_all(active, now_unix_ms(), *warning_row_id, pet_row_id).run();
        // SQLite counts matched rows even when the values stay the same, so resolving a warning
        // twice still counts 1, moves resolved_at and adds another audit entry. Zero means the row
        // is not this pet's. The count must be read before the audit insert, which would replace
        // it.
        if (connection.changes() == 0) return Unexpected(RepositoryError::not_found("warning"));
        auto warning =
            active ? reload_and_audit(connection, *warning_row_id, "pet.warning_reactivated", "Pet warning reactivated")
                   : reload_and_audit(connection, *warning_row_id, "pet.warning_resolved", "Pet warning resolved");
        if (!warning) return warning;
        return warning;
      });
}

RepositoryResult<Json> handle_add_pet_warning(const RepositoryContext& context, const OperationArguments& arguments) {
  auto pet_id = arguments.text(0);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  auto input = arguments.record<PetWarningInput>(1);
  if (!input) return Unexpected(std::move(input).error());
  auto warning = add_pet_warning(context.database_file, *pet_id, *input);
  if (!warning) return Unexpected(std::move(warning).error());
  return pet_warning_to_json(*warning);
}

// Takes the pet id, the warning id and the wanted state, in that order. One operation serves both
// directions: true reactivates and false resolves.
RepositoryResult<Json> handle_set_pet_warning_active(const RepositoryContext& context,
                                                     const OperationArguments& arguments) {
  auto pet_id = arguments.text(0);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  auto warning_id = arguments.text(1);
  if (!warning_id) return Unexpected(std::move(warning_id).error());
  auto active = arguments.boolean(2);
  if (!active) return Unexpected(std::move(active).error());
  auto warning = set_pet_warning_active(context.database_file, *pet_id, *warning_id, *active);
  if (!warning) return Unexpected(std::move(warning).error());
  return pet_warning_to_json(*warning);
}

}  // namespace tolvane::repository
