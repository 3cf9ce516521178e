#include "repository/shop/snapshot.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "database/connection.h"
#include "repository/clients/clients.h"
#include "repository/core/audit.h"
#include "repository/core/record_lists.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/pets/pets.h"
#include "repository/pets/pets_rules.h"
#include "repository/scheduling/appointment_record.h"
#include "repository/scheduling/appointment_words.h"
#include "repository/scheduling/recurrence_record.h"
#include "repository/scheduling/services.h"
#include "repository/shop/shop_settings.h"
#include "repository/staff/staff_list.h"
#include "repository/visits/grooming_record.h"
#include "repository/visits/transaction_record.h"
#include "repository/visits/visit_under_way.h"
#include "util/clock.h"
#include "util/json_text_writer.h"

namespace tolvane::repository {
namespace {

// The warnings of every active pet and of every named one (?1, see
// named_pets_sql()); those of a pet that is not listed are dropped.
const std::string& select_warnings_sql() {
  static const std::string sql = fmt::format(
      "SELECT w.pet_id,w.public_id,w.warning_code,w.title,w.details,w.is_active,w.created_at,w.severity "
      "FROM pet_warnings w JOIN pets p ON p.id=w.pet_id WHERE p.status='active' OR p.id IN {} "
      "ORDER BY p.id, w.created_at",
      kKeyListSet);
  return sql;
}

// The pets listed: the first ?1 active ones by name, and the named ones (?2)
// whatever their status or place.
const std::string& select_pets_sql() {
  static const std::string sql = fmt::format(
      "SELECT p.public_id,c.public_id,p.name,p.species,p.breed,p.is_mixed_breed,p.sex,p.birth_date,p.weight_grams,"
      " p.primary_color,p.secondary_color,p.coat_type,p.coat_condition,p.allergies_summary,p.medications_summary,"
      " p.medical_notes,p.behavioral_notes,p.handling_instructions,p.grooming_preferences,s.public_id,t.public_id,"
      " p.haircut_style,p.blade_information,p.guard_information,p.shampoo_preference,p.special_instructions,"
      "p.internal_notes, p.status,p.created_at,p.updated_at,p.id FROM pets p JOIN clients c ON c.id=p.client_id"
      " LEFT JOIN staff s ON s.id=p.preferred_groomer_id LEFT JOIN services t ON t.id=p.typical_service_id"
      " WHERE p.id IN (SELECT id FROM pets WHERE status='active' ORDER BY name COLLATE NOCASE LIMIT ?1)"
      " OR p.id IN {} ORDER BY p.name COLLATE NOCASE",
      key_list_set_at(2));
  return sql;
}
constexpr int kPetRowIdColumn = 30;

constexpr std::string_view kSelectServiceIds =
    "SELECT public_id FROM services WHERE is_active=1 ORDER BY sort_order,name COLLATE NOCASE";

// Every open appointment, and the closed ones of the window. Each status is
// named, so both halves are ranges of the status index rather than a pass
// over every appointment of the shop's history.
const std::string& select_appointment_ids_sql() {
  static const std::string sql = fmt::format(
      "SELECT id FROM appointments WHERE status IN ({}) "
      "OR (status IN ('completed','cancelled','no_show') AND starts_at BETWEEN ?1 AND ?2) "
      "ORDER BY starts_at, id LIMIT ?3",
      live_appointment_statuses_sql());
  return sql;
}

constexpr std::string_view kSelectGroomingRecordIds =
    "SELECT gr.id FROM grooming_records gr WHERE gr.completed_at IS NOT NULL AND gr.groomed_at >= ?1 "
    "ORDER BY gr.groomed_at DESC LIMIT ?2";

constexpr std::string_view kSelectTransactionIds =
    "SELECT id FROM transactions WHERE completed_at >= ?1 ORDER BY completed_at DESC LIMIT ?2";

constexpr std::string_view kSelectRecurrenceIds =
    "SELECT id FROM recurring_appointments WHERE series_status='active' ORDER BY first_local_date LIMIT ?1";

constexpr std::string_view kSelectAuditIds =
    "SELECT public_id FROM audit_log ORDER BY occurred_at DESC, id DESC LIMIT ?1";

// The texts of a statement's first column, in row order.
std::vector<std::string> column_texts(database::Statement& select) {
  std::vector<std::string> texts;
  while (select.step()) texts.push_back(select.column_text(0));
  return texts;
}

// A row of select_pets_sql(), viewed in place: valid until the statement steps on.
RepositoryResult<PetView> snapshot_pet(const database::Statement& row) {
  auto created_at = format_instant_text(row.column_int64(28));
  if (!created_at) return Unexpected(std::move(created_at).error());
  auto updated_at = format_instant_text(row.column_int64(29));
  if (!updated_at) return Unexpected(std::move(updated_at).error());
  const auto text = [&](int column) { return non_blank_view(row.column_text_view(column)); };
  // A column that may be NULL (a missing joined row), read as it is.
  const auto nullable = [&](int column) {
    return row.column_is_null(column) ? std::nullopt : std::optional(row.column_text_view(column));
  };
  PetView pet;
  pet.id = row.column_text_view(0);
  pet.client_id = row.column_text_view(1);
  pet.name = row.column_text_view(2);
  pet.species = row.column_text_view(3);
  pet.breed = row.column_text_view(4);
  pet.mixed_breed = row.column_int64(5) != 0;
  pet.sex = row.column_text_view(6);
  pet.birthday = nullable(7);
  if (const auto grams = row.column_optional_int64(8)) pet.weight_lbs = grams_to_pounds(*grams);
  pet.primary_color = text(9);
  pet.secondary_color = text(10);
  pet.coat_type = text(11);
  pet.coat_condition = text(12);
  pet.allergies = text(13);
  pet.medications = text(14);
  pet.medical_notes = text(15);
  pet.behavioral_notes = text(16);
  pet.handling_instructions = text(17);
  pet.grooming_preferences = text(18);
  pet.preferred_groomer_id = nullable(19);
  pet.typical_service_id = nullable(20);
  pet.haircut_style = text(21);
  pet.blade_information = text(22);
  pet.guard_information = text(23);
  pet.shampoo_preference = text(24);
  pet.special_instructions = text(25);
  pet.internal_notes = text(26);
  pet.status = row.column_text_view(27);
  pet.created_at = *created_at;
  pet.updated_at = *updated_at;
  return pet;
}

RepositoryResult<std::vector<Service>> load_snapshot_services(database::Connection& connection) {
  auto select = connection.prepare(kSelectServiceIds);
  const std::vector<std::string> public_ids = column_texts(select);
  return load_each<Service>(std::span<const std::string>(public_ids), "service", [&](const std::string& public_id) {
    return load_service_by_public_id(connection, public_id);
  });
}

RepositoryResult<std::vector<AuditEntry>> load_snapshot_audit_entries(database::Connection& connection) {
  auto select = connection.prepare(kSelectAuditIds);
  select.bind_int64(1, kSnapshotAuditEntryLimit);
  return load_audit_entries(connection, column_texts(select));
}

// The row ids of the records listed beside the people, selected before the
// people are read so that every client and pet they name can be listed.
struct SnapshotRecordIds {
  std::vector<std::int64_t> appointments;
  std::vector<std::int64_t> grooming_records;
  std::vector<std::int64_t> transactions;
  std::vector<std::int64_t> recurrences;
};

SnapshotRecordIds select_snapshot_record_ids(database::Connection& connection) {
  const std::int64_t now = now_unix_ms();
  return {
      .appointments = select_row_ids(connection, select_appointment_ids_sql(), now - kSnapshotDaysBack,
                                     now + kSnapshotDaysAhead, kSnapshotAppointmentLimit),
      .grooming_records = select_row_ids(connection, kSelectGroomingRecordIds, now - kSnapshotHistoryWindow,
                                         kSnapshotGroomingRecordLimit),
      .transactions =
          select_row_ids(connection, kSelectTransactionIds, now - kSnapshotHistoryWindow, kSnapshotTransactionLimit),
      .recurrences = select_row_ids(connection, kSelectRecurrenceIds, kSnapshotRecurrenceLimit),
  };
}

// The clients the listed visits (?1), sales (?2) and series (?3) name, and
// those with a visit under way, which may lie past the visits' limit.
const std::string& named_clients_sql() {
  static const std::string sql = fmt::format(
      "SELECT client_id FROM appointments WHERE id IN {} "
      "UNION SELECT client_id FROM transactions WHERE id IN {} "
      "UNION SELECT client_id FROM recurring_appointments WHERE id IN {} "
      "UNION SELECT * FROM {}",
      key_list_set_at(1), key_list_set_at(2), key_list_set_at(3), holders_with_visit_under_way_sql(VisitHolder::Client));
  return sql;
}

// The pets the listed visits (?1), grooming records (?2), sales (through
// their visit, ?3) and series (?4) name, and those with a visit under way.
const std::string& named_pets_sql() {
  static const std::string sql = fmt::format(
      "SELECT pet_id FROM appointments WHERE id IN {} "
      "UNION SELECT pet_id FROM grooming_records WHERE id IN {} "
      "UNION SELECT a.pet_id FROM transactions t JOIN appointments a ON a.id=t.appointment_id WHERE t.id IN {} "
      "UNION SELECT pet_id FROM recurring_appointments WHERE id IN {} "
      "UNION SELECT * FROM {}",
      key_list_set_at(1), key_list_set_at(2), key_list_set_at(3), key_list_set_at(4),
      holders_with_visit_under_way_sql(VisitHolder::Pet));
  return sql;
}

// The people the snapshot lists whatever its limits: those its records name.
struct NamedPeople {
  std::vector<std::int64_t> clients;
  std::vector<std::int64_t> pets;
};

NamedPeople select_named_people(database::Connection& connection, const SnapshotRecordIds& records) {
  const std::string appointments = key_list_json(records.appointments);
  const std::string transactions = key_list_json(records.transactions);
  const std::string recurrences = key_list_json(records.recurrences);
  return {
      .clients = select_row_ids(connection, named_clients_sql(), appointments, transactions, recurrences),
      .pets = select_row_ids(connection, named_pets_sql(), appointments, key_list_json(records.grooming_records),
                             transactions, recurrences),
  };
}

RepositoryResult<std::vector<RecurrenceRule>> load_snapshot_recurrences(database::Connection& connection,
                                                                        std::span<const std::int64_t> ids) {
  return load_each<RecurrenceRule>(ids, "recurrence",
                                   [&](std::int64_t row_id) { return load_recurrence_rule(connection, row_id); });
}

// The member `name`: the list of `records`, each written by its own JSON
// conversion as soon as it is reached, so no tree of the whole list is built.
// The long lists write their records' members straight into the text instead.
template <typename Record>
void write_record_list(JsonTextWriter& out, std::string_view name, const std::vector<Record>& records) {
  out.key(name);
  out.begin_array();
  for (const Record& record : records) out.value(Json(record));
  out.end_array();
}

// The warnings of each pet that has any, filed under its row id. The ids are
// ascending, so a pet's list is found by a binary search of a few kilobytes
// of numbers: most pets have none, and a hash table's buckets, spread over
// memory, cost a cache miss for each of them.
class WarningsByPet {
 public:
  // Adds `warning` to the list of `pet_row_id`, which is the last one or comes after it.
  void add(std::int64_t pet_row_id, PetWarning warning) {
    if (pet_row_ids_.empty() || pet_row_ids_.back() != pet_row_id) {
      pet_row_ids_.push_back(pet_row_id);
      lists_.emplace_back();
    }
    lists_.back().push_back(std::move(warning));
  }
  // The list of `pet_row_id`, moved out; empty when the pet has none.
  std::vector<PetWarning> take(std::int64_t pet_row_id) {
    const auto found = std::lower_bound(pet_row_ids_.begin(), pet_row_ids_.end(), pet_row_id);
    if (found == pet_row_ids_.end() || *found != pet_row_id) return {};
    return std::move(lists_[static_cast<std::size_t>(found - pet_row_ids_.begin())]);
  }

 private:
  std::vector<std::int64_t> pet_row_ids_;
  std::vector<std::vector<PetWarning>> lists_;
};

// Every warning, active or resolved, of every listed pet, filed by the pet's
// row id (the statement reads them in that order), each list in creation
// order. The warnings' petId is left empty: they travel inside their pet.
RepositoryResult<WarningsByPet> load_snapshot_warnings(database::Connection& connection,
                                                      std::span<const std::int64_t> named_pets) {
  return returning_repository_errors([&]() -> RepositoryResult<WarningsByPet> {
    WarningsByPet warnings;
    auto select = connection.prepare(select_warnings_sql());
    select.bind_text(1, key_list_json(named_pets));
    while (select.step()) {
      auto created_at = format_rfc3339_ms(select.column_int64(6));
      if (!created_at) return Unexpected(std::move(created_at).error());
      PetWarning warning{
          .id = select.column_text(1),
          .pet_id = {},
          .type = select.column_text(2),
          .label = select.column_text(3),
          .details = non_blank(select.column_text(4)),
          .severity = std::string(warning_severity_from_db(select.column_text(7))),
          .active = select.column_int64(5) != 0,
          .created_at = std::move(*created_at),
      };
      warnings.add(select.column_int64(0), std::move(warning));
    }
    return warnings;
  });
}

// The member "pets": the first 20,000 active pets and the named ones, by name
// without regard to ASCII case, read in one statement, each with its warnings taken from
// `warnings` and written as soon as it is read. Photos, veterinarian,
// vaccination, spayed-or-neutered and approximate age are not read; a birth
// date shows as the birthday whether or not it is approximate.
RepositoryResult<void> write_snapshot_pets(database::Connection& connection, std::span<const std::int64_t> named_pets,
                                           WarningsByPet warnings, JsonTextWriter& out) {
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    out.key("pets");
    out.begin_array();
    auto select = connection.prepare(select_pets_sql());
    select.bind_all(kSnapshotPetLimit, key_list_json(named_pets));
    while (select.step()) {
      auto pet = snapshot_pet(select);
      if (!pet) return Unexpected(std::move(pet).error());
      pet->warnings = warnings.take(select.column_int64(kPetRowIdColumn));
      out.begin_object();
      write_pet_members(out, *pet);
      out.end_object();
    }
    out.end_array();
    return {};
  });
}

// Each list is written out as soon as it is read and its records are dropped.
// The ids of the visits, grooming records, sales and series come first: the
// people they name are listed whatever the limits of the people lists.
RepositoryResult<void> write_snapshot(database::Connection& connection, JsonTextWriter& out) {
  out.begin_object();
  auto settings = load_shop_settings(connection);
  if (!settings) return Unexpected(std::move(settings).error());
  out.member("settings", Json(*settings));
  return returning_repository_errors([&]() -> RepositoryResult<void> {
    const SnapshotRecordIds records = select_snapshot_record_ids(connection);
    const NamedPeople named = select_named_people(connection, records);
    if (auto clients = write_snapshot_clients(connection, now_unix_ms(), named.clients, out); !clients) return clients;
    auto warnings = load_snapshot_warnings(connection, named.pets);
    if (!warnings) return Unexpected(std::move(warnings).error());
    if (auto pets = write_snapshot_pets(connection, named.pets, std::move(*warnings), out); !pets) return pets;
    auto staff = list_staff(connection);
    if (!staff) return Unexpected(std::move(staff).error());
    out.member("staff", staff_list_json(*staff));
    auto services = load_snapshot_services(connection);
    if (!services) return Unexpected(std::move(services).error());
    write_record_list(out, "services", *services);
    auto appointments = load_appointments_by_ids(connection, records.appointments);
    if (!appointments) return Unexpected(std::move(appointments).error());
    out.array_member("appointments", *appointments, write_appointment_answer_members<JsonTextWriter>);
    auto grooming_records = load_next_grooming_record(connection, records.grooming_records);
    if (!grooming_records) return Unexpected(std::move(grooming_records).error());
    out.array_member("groomingRecords", *grooming_records, write_grooming_record_answer_members<JsonTextWriter>);
    auto transactions = load_next_transaction(connection, records.transactions);
    if (!transactions) return Unexpected(std::move(transactions).error());
    out.array_member("transactions", *transactions, write_transaction_answer_members<JsonTextWriter>);
    auto recurrences = load_snapshot_recurrences(connection, records.recurrences);
    if (!recurrences) return Unexpected(std::move(recurrences).error());
    write_record_list(out, "recurrences", *recurrences);
    auto audit_entries = load_snapshot_audit_entries(connection);
    if (!audit_entries) return Unexpected(std::move(audit_entries).error());
    write_record_list(out, "auditLog", *audit_entries);
    out.end_object();
    return {};
  });
}

}  // namespace

RepositoryResult<JsonText> get_snapshot(const std::filesystem::path& database_path) {
  auto opened = database::open_kept_connection(database_path);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  // A snapshot is about as long as the one before it: its text gets that room
  // and an eighth more at once, rather than being copied each time it outgrows it.
  static std::atomic<std::size_t> last_length{0};
  JsonTextWriter out;
  out.reserve(last_length.load(std::memory_order_relaxed) / 8 * 9);
  if (auto written = write_snapshot(*opened, out); !written) return Unexpected(std::move(written).error());
  if (!out.well_formed()) return Unexpected(RepositoryError::answer_not_utf8());
  JsonText snapshot{std::move(out).take()};
  last_length.store(snapshot.text.size(), std::memory_order_relaxed);
  return snapshot;
}

RepositoryResult<JsonText> handle_get_snapshot(const RepositoryContext& context, const OperationArguments&) {
  return get_snapshot(context.database_file);
}

}  // namespace tolvane::repository
