/*
 * Reads, creates, changes and archives a single pet, and adapts those operations to positional
 * arguments and JSON results. The writes run in callbacks given to write_record_in_transaction,
 * which hands over a connection and the row id behind a public id. In create and update,
 * references, birth date and weight are resolved before the pets row is written, and the
 * vaccination is replaced after it. Each write ends in reload_and_audit, so the caller and the
 * audit row get the pet as stored. An error returned at one step skips the steps after it.
 */
#include "repository/pets/pets_operations.h"

#include <string>
#include <utility>

#include "database/connection.h"
#include "repository/core/public_ids.h"
#include "repository/core/repository_connection.h"
#include "repository/core/validators.h"
#include "repository/pets/pets_rules.h"
#include "repository/visits/visit_under_way.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Read inside create_pet's transaction, so the status still holds when the pet is inserted.
constexpr std::string_view kSelectClientStatus = "SELECT account_status FROM clients WHERE id=?1";

// Parameters are numbered in column order, and ?30 appears twice so that created_at and updated_at
// start out equal. A new column in the middle shifts the numbers after it, and the bind_all list
// in create_pet must shift with them.
constexpr std::string_view kInsertPet =
    "INSERT INTO pets (client_id,name,species,breed,is_mixed_breed,sex,reproductive_status,birth_date,"
    "birth_date_is_approximate,weight_grams,primary_color,secondary_color,coat_type,coat_condition,veterinarian_id,"
    "allergies_summary,medications_summary,medical_notes,behavioral_notes,handling_instructions,"
    "grooming_preferences,preferred_groomer_id,typical_service_id,haircut_style,blade_information,guard_information,"
    "shampoo_preference,special_instructions,internal_notes,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?23,?24,?25,?26,?27,"
    "?28,?29,?30,?30)";

// What an update merges its changes into.
constexpr std::string_view kSelectStoredDetails =
    "SELECT p.sex,p.veterinarian_id,v.clinic_name,v.phone,"
    "(SELECT vaccine_name FROM pet_vaccinations pv WHERE pv.pet_id=p.id ORDER BY expiration_date DESC,id DESC "
    "LIMIT 1),"
    "(SELECT expiration_date FROM pet_vaccinations pv WHERE pv.pet_id=p.id ORDER BY expiration_date DESC,id DESC "
    "LIMIT 1) "
    "FROM pets p LEFT JOIN veterinarians v ON v.id=p.veterinarian_id WHERE p.id=?1";

// A null parameter keeps the stored value through coalesce, so an empty text clears a text column
// but null cannot. Birth date and veterinarian may have to become null, so each has a flag that
// says whether to write: ?8 guards ?9 and ?10, and ?16 guards ?17. With ?16 true and ?17 null the
// veterinarian is removed; with ?16 false ?17 is ignored.
constexpr std::string_view kUpdatePet =
    "UPDATE pets SET client_id=coalesce(?1,client_id),name=coalesce(?2,name),species=coalesce(?3,species),"
    "breed=coalesce(?4,breed),is_mixed_breed=coalesce(?5,is_mixed_breed),sex=coalesce(?6,sex),"
    "reproductive_status=coalesce(?7,reproductive_status),"
    "birth_date=CASE WHEN ?8 THEN ?9 ELSE birth_date END,"
    "birth_date_is_approximate=CASE WHEN ?8 THEN ?10 ELSE birth_date_is_approximate END,"
    "weight_grams=coalesce(?11,weight_grams),primary_color=coalesce(?12,primary_color),"
    "secondary_color=coalesce(?13,secondary_color),coat_type=coalesce(?14,coat_type),"
    "coat_condition=coalesce(?15,coat_condition),veterinarian_id=CASE WHEN ?16 THEN ?17 ELSE veterinarian_id END,"
    "allergies_summary=coalesce(?18,allergies_summary),medications_summary=coalesce(?19,medications_summary),"
    "medical_notes=coalesce(?20,medical_notes),behavioral_notes=coalesce(?21,behavioral_notes),"
    "handling_instructions=coalesce(?22,handling_instructions),"
    "grooming_preferences=coalesce(?23,grooming_preferences),"
    "preferred_groomer_id=coalesce(?24,preferred_groomer_id),typical_service_id=coalesce(?25,typical_service_id),"
    "haircut_style=coalesce(?26,haircut_style),blade_information=coalesce(?27,blade_information),"
    "guard_information=coalesce(?28,guard_information),shampoo_preference=coalesce(?29,shampoo_preference),"
    "special_instructions=coalesce(?30,special_instructions),internal_notes=coalesce(?31,internal_notes),"
    "updated_at=?32 WHERE id=?33";

// Archiving at time 1000 and again at 2000 leaves archived_at at 1000 and moves updated_at to
// 2000.
constexpr std::string_view kArchivePet =
    "UPDATE pets SET status='archived', archived_at=coalesce(archived_at,?1), updated_at=?1 WHERE id=?2";

// Shared by create and update: a value that is absent is skipped, which is how an update leaves it
// alone. Create passes plain text for name, species and sex, so those three are checked there
// every time. Needs no connection, so it can run before a transaction is started.
RepositoryResult<void> check_name_species_sex_weight(const std::optional<std::string>& name,
                                                     const std::optional<std::string>& species,
                                                     const std::optional<std::string>& sex,
                                                     std::optional<double> weight_lbs) {
  // The first failure is returned, so with a blank name and a bad weight the caller hears about
  // the name.
  if (name)
    if (auto checked = required_text(*name, "Pet name"); !checked) return checked;
  if (species)
    if (auto checked = validate_species(*species); !checked) return checked;
  if (sex)
    if (auto checked = validate_sex(*sex); !checked) return checked;
  // Zero is a present weight and is checked like any other; just an absent one is skipped.
  if (weight_lbs)
    if (auto checked = validate_weight_lbs(*weight_lbs); !checked) return checked;
  return {};
}

// Loads the pet just written and records its audit row.
RepositoryResult<Pet> reload_and_audit(database::Connection& connection, std::int64_t pet_row_id,
                                       std::optional<std::string_view> public_id, std::string_view action,
                                       std::string_view summary) {
  // Uses the connection of the running transaction, so it sees the write that has not been
  // committed yet.
  auto pet = load_pet(connection, pet_row_id);
  if (!pet) return Unexpected(std::move(pet).error());
  // The outer result reports a failed load, the inner optional a row that is not there. Both
  // become errors here, because a write without a pet to show has no valid result.
  if (!*pet) return Unexpected(RepositoryError::not_found("pet"));
  const Pet& loaded = **pet;
  // The audit takes the caller's public id when there is one, and otherwise the id from the loaded
  // row, which is how a newly created pet gets its id into the audit.
  if (auto audited = audit_pet(connection, action, pet_row_id, public_id.value_or(loaded.id), summary, loaded);
      !audited)
    return Unexpected(std::move(audited).error());
  // Moved from last, since loaded refers to this same object and the audit above still reads it.
  return std::move(**pet);
}

// The pet's stored values that an update merges its changes over.
struct StoredDetails {
  // Decides between "neutered" and "spayed" when an update sends the spayed-or-neutered answer
  // without a sex.
  std::string sex;
  // None when the pet has no veterinarian. Also goes on a replaced vaccination when the update
  // does not name a veterinarian.
  std::optional<std::int64_t> veterinarian_id;
  // Stands in for the clinic when an update sends just a phone.
  std::string clinic_name;
  std::string clinic_phone;
  // Taken from the vaccination with the latest expiration, and the higher id on a tie; none when
  // the pet has no vaccination.
  std::optional<std::string> vaccine_name;
  // Belongs to the same row as vaccine_name because both subqueries sort alike; a different order
  // in one of them could pair a name with another vaccine's date.
  std::optional<std::string> vaccine_expiration;
};

// Must run before kUpdatePet in the same transaction: afterwards the row would already hold the
// new sex and veterinarian, and the merge would have nothing old to fall back on.
StoredDetails read_stored_details(database::Connection& connection, std::int64_t pet_row_id) {
  auto select = connection.prepare(kSelectStoredDetails);
  select.bind_int64(1, pet_row_id);
  StoredDetails stored;
  // Without a row the fields keep their defaults: empty texts and no ids.
  if (!select.step()) return stored;
  stored.sex = select.column_text(0);
  stored.veterinarian_id = select.column_optional_int64(1);
  stored.clinic_name = select.column_text(2);
  stored.clinic_phone = select.column_text(3);
  stored.vaccine_name = select.column_optional_text(4);
  stored.vaccine_expiration = select.column_optional_text(5);
  return stored;
}

// The veterinarian an update leaves the pet with, when it names one: a field
// that is not sent keeps its stored value, except that clearing the clinic
// name without sending a phone removes the veterinarian.
RepositoryResult<std::optional<std::int64_t>> merged_veterinarian(database::Connection& connection,
                                                                  const PetUpdateInput& input,
                                                                  const StoredDetails& stored) {
  // Suppose "Oak" with phone 5551234 is stored. Sending clinic "Elm" looks up "Elm" with 5551234;
  // sending a new phone looks up "Oak" with that phone. Sending a blank clinic alone leaves both
  // texts blank, which yields no veterinarian, while a blank clinic with a non-blank phone is
  // refused.
  const std::string clinic = input.veterinarian.value_or(stored.clinic_name);
  std::string phone;
  // A phone that was sent wins even when it is empty, so a clinic's phone can be dropped without
  // dropping the clinic.
  if (input.veterinarian_phone)
    phone = *input.veterinarian_phone;
  else if (!trim_white_space(clinic).empty())
    phone = stored.clinic_phone;
  // Finds or inserts a row and leaves existing ones as they are, so a new phone for this pet does
  // not alter the veterinarian row that other pets may share.
  return find_or_create_veterinarian(connection, clinic, phone);
}

}  // namespace

// An unknown pet is a successful result holding none; the error side is for failures such as a
// database that does not open.
RepositoryResult<std::optional<Pet>> get_pet(const std::filesystem::path& database_file, std::string_view pet_id) {
  auto opened = database::open_kept_connection(database_file);
  if (!opened) return Unexpected(RepositoryError(opened.error()));
  return find_pet_by_public_id(*opened, pet_id);
}

// The callback's order matters: the client's state and the references come first, then the pets
// row, then the vaccination that needs its id, and last the reload that reads them all.
RepositoryResult<Pet> create_pet(const std::filesystem::path& database_file, const PetProfileInput& input) {
  if (auto checked = check_name_species_sex_weight(input.name, input.species, input.sex, input.weight_lbs); !checked)
    return Unexpected(std::move(checked).error());

  // The pet has no id yet, so the record looked up for the transaction is its client; update and
  // archive look up the pet itself.
  return write_record_in_transaction(
      database_file, "clients", input.client_id,
      [&](database::Connection& connection, std::int64_t client_row_id) -> RepositoryResult<Pet> {
        auto status = connection.prepare(kSelectClientStatus);
        status.bind_int64(1, client_row_id);
        if (status.step() && status.column_text(0) == "archived")
          return Unexpected(RepositoryError::invalid_state("Restore the client before adding a pet."));
        // An id that was not sent gives an empty optional inside a good result, which the insert
        // stores as no groomer; the service works the same way.
        auto groomer_row_id = lookup_optional_id_by_public_id(connection, "staff", input.preferred_groomer_id);
        if (!groomer_row_id) return Unexpected(std::move(groomer_row_id).error());
        auto service_row_id = lookup_optional_id_by_public_id(connection, "services", input.typical_service_id);
        if (!service_row_id) return Unexpected(std::move(service_row_id).error());
        // Absent and blank texts mean the same here, and both blank gives no veterinarian. A row
        // inserted at this point belongs to the transaction, so a rollback after a later failure
        // takes it away too.
        auto veterinarian_row_id = find_or_create_veterinarian(connection, input.veterinarian.value_or(""),
                                                               input.veterinarian_phone.value_or(""));
        if (!veterinarian_row_id) return Unexpected(std::move(veterinarian_row_id).error());
        // With neither birthday nor age this succeeds with no date, so a pet of unknown age can be
        // created.
        auto birth = resolve_birth_date(input.birthday, input.approximate_age_years);
        if (!birth) return Unexpected(std::move(birth).error());
        auto grams = weight_lbs_to_grams(input.weight_lbs);
        if (!grams) return Unexpected(std::move(grams).error());
        const std::int64_t now = now_unix_ms();

        // Arguments fill ?1 to ?30 by position, so their order must match kInsertPet. Sex is
        // stored as sent because validation accepted just the exact words, while species goes
        // through stored_species to match what was validated.
        connection.prepare(kInsertPet)
            .bind_all(client_row_id, trim_white_space(input.name), stored_species(input.species),
                      trim_white_space(input.breed), input.mixed_breed, input.sex,
                      reproductive_status_for(input.spayed_neutered, input.sex), birth->date, birth->is_approximate,
                      *grams, trimmed_or_empty(input.primary_color), trimmed_or_empty(input.secondary_color),
                      trimmed_or_empty(input.coat_type), trimmed_or_empty(input.coat_condition), *veterinarian_row_id,
                      trimmed_or_empty(input.allergies), trimmed_or_empty(input.medications),
                      trimmed_or_empty(input.medical_notes), trimmed_or_empty(input.behavioral_notes),
                      trimmed_or_empty(input.handling_instructions), trimmed_or_empty(input.grooming_preferences),
                      *groomer_row_id, *service_row_id, trimmed_or_empty(input.haircut_style),
                      trimmed_or_empty(input.blade_information), trimmed_or_empty(input.guard_information),
                      trimmed_or_empty(input.shampoo_preference), trimmed_or_empty(input.special_instructions),
                      trimmed_or_empty(input.internal_notes), now)
            .run();
        // Read before the vaccination is inserted, because that insert would replace the
        // connection's last row id.
        const std::int64_t pet_row_id = connection.last_insert_rowid();
        // The pet's veterinarian is recorded on the vaccination as well.
        if (auto vaccinated = replace_pet_vaccination(connection, pet_row_id, input.vaccine_information,
                                                      input.vaccine_expiration, *veterinarian_row_id);
            !vaccinated)
          return Unexpected(std::move(vaccinated).error());
        auto pet = reload_and_audit(connection, pet_row_id, std::nullopt, "pet.created", "Pet created");
        if (!pet) return pet;
        return pet;
      });
}

// Values that were not sent travel as empty optionals down to kUpdatePet, where null keeps the
// column. Values that depend on one another, such as sex with reproductive status or clinic with
// phone, are merged here first, because the statement treats columns one by one.
RepositoryResult<Pet> update_pet(const std::filesystem::path& database_file, std::string_view pet_id,
                                 const PetUpdateInput& input) {
  if (auto checked = check_name_species_sex_weight(input.name, input.species, input.sex, input.weight_lbs); !checked)
    return Unexpected(std::move(checked).error());

  return write_record_in_transaction(
      database_file, "pets", pet_id,
      [&](database::Connection& connection, std::int64_t pet_row_id) -> RepositoryResult<Pet> {
        // Moving a pet to an archived client is allowed.
        auto client_row_id = lookup_optional_id_by_public_id(connection, "clients", input.client_id);
        if (!client_row_id) return Unexpected(std::move(client_row_id).error());
        auto groomer_row_id = lookup_optional_id_by_public_id(connection, "staff", input.preferred_groomer_id);
        if (!groomer_row_id) return Unexpected(std::move(groomer_row_id).error());
        auto service_row_id = lookup_optional_id_by_public_id(connection, "services", input.typical_service_id);
        if (!service_row_id) return Unexpected(std::move(service_row_id).error());
        // Taken before the update so that the merges below compare against the old values.
        const StoredDetails stored = read_stored_details(connection, pet_row_id);

        // A changed sex alone leaves the stored reproductive status as it is.
        std::optional<std::string_view> reproductive_status;
        // With "male" stored, a sent true gives "neutered"; if the same update also sends
        // "female", the new sex counts and the result is "spayed".
        if (input.spayed_neutered)
          reproductive_status = reproductive_status_for(input.spayed_neutered, input.sex.value_or(stored.sex));

        // A blank birthday still counts as given. Sent without an age it resolves to no date, and
        // the true flag then makes the update clear the stored birth date and its approximate
        // mark.
        const bool birth_date_given = input.birthday.has_value() || input.approximate_age_years.has_value();
        BirthDate birth;
        if (birth_date_given) {
          auto resolved = resolve_birth_date(input.birthday, input.approximate_age_years);
          if (!resolved) return Unexpected(std::move(resolved).error());
          birth = std::move(*resolved);
        }

        const bool veterinarian_given = input.veterinarian.has_value() || input.veterinarian_phone.has_value();
        // Starts from the stored id because the vaccination below needs the pet's veterinarian
        // even when the update names none.
        std::optional<std::int64_t> veterinarian_row_id = stored.veterinarian_id;
        if (veterinarian_given) {
          auto merged = merged_veterinarian(connection, input, stored);
          if (!merged) return Unexpected(std::move(merged).error());
          veterinarian_row_id = *merged;
        }

        auto grams = weight_lbs_to_grams(input.weight_lbs);
        if (!grams) return Unexpected(std::move(grams).error());
        // Name and breed are views into input, which outlives the statement. Species owns its
        // text, because stored_species returns a new string that a view would outlast.
        std::optional<std::string_view> name;
        if (input.name) name = trim_white_space(*input.name);
        std::optional<std::string> species;
        if (input.species) species = stored_species(*input.species);
        std::optional<std::string_view> breed;
        if (input.breed) breed = trim_white_space(*input.breed);

        // Positions must match kUpdatePet. The two given flags go just before the values they
        // guard, so leaving one out would shift everything after it.
        connection.prepare(kUpdatePet)
            .bind_all(*client_row_id, name, species, breed, input.mixed_breed, input.sex, reproductive_status,
                      birth_date_given, birth.date, birth.is_approximate, *grams, input.primary_color,
                      input.secondary_color, input.coat_type, input.coat_condition, veterinarian_given,
                      veterinarian_row_id, input.allergies, input.medications, input.medical_notes,
                      input.behavioral_notes, input.handling_instructions, input.grooming_preferences, *groomer_row_id,
                      *service_row_id, input.haircut_style, input.blade_information, input.guard_information,
                      input.shampoo_preference, input.special_instructions, input.internal_notes, now_unix_ms(),
                      pet_row_id)
            .run();

        // With neither value sent the vaccination rows stay untouched; with either one, the pet's
        // rows are replaced by at most one.
        if (input.vaccine_information || input.vaccine_expiration) {
          // What is not sent keeps its stored value, except that a stored expiration goes with a cleared vaccine.
          const auto vaccine_name = input.vaccine_information ? input.vaccine_information : stored.vaccine_name;
          // A sent but blank expiration is present, so it is not filled from the stored one and
          // the vaccine ends up without a date.
          std::optional<std::string> expiration = input.vaccine_expiration;
          // Carrying the old date over to a blank vaccine name would make replace_pet_vaccination
          // refuse the update, and the vaccine could not be cleared on its own.
          if (!expiration && non_blank_optional(vaccine_name)) expiration = stored.vaccine_expiration;
          if (auto vaccinated =
                  replace_pet_vaccination(connection, pet_row_id, vaccine_name, expiration, veterinarian_row_id);
              !vaccinated)
            return Unexpected(std::move(vaccinated).error());
        }
        auto pet = reload_and_audit(connection, pet_row_id, pet_id, "pet.updated", "Pet updated");
        if (!pet) return pet;
        return pet;
      });
}

// Archiving an archived pet again succeeds and writes another audit row.
RepositoryResult<Pet> archive_pet(const std::filesystem::path& database_file, std::string_view pet_id) {
  return write_record_in_transaction(
      database_file, "pets", pet_id,
      [&](database::Connection& connection, std::int64_t pet_row_id) -> RepositoryResult<Pet> {
        // Checked in the same transaction as the change and before it, so a refusal leaves the pet
        // as it was.
        if (auto allowed = refuse_while_visit_under_way(connection, VisitHolder::Pet, pet_row_id); !allowed)
          return Unexpected(std::move(allowed).error());
        connection.prepare(kArchivePet).bind_all(now_unix_ms(), pet_row_id).run();
        auto pet = reload_and_audit(connection, pet_row_id, pet_id, "pet.archived", "Pet archived");
        if (!pet) return pet;
        return pet;
      });
}

RepositoryResult<Json> handle_get_pet(const RepositoryContext& context, const OperationArguments& arguments) {
  auto pet_id = arguments.text(0);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  auto pet = get_pet(context.database_file, *pet_id);
  if (!pet) return Unexpected(std::move(pet).error());
  // A pet that does not exist gives an empty Json value instead of an error.
  return *pet ? pet_json(**pet) : Json();
}

// The whole profile is the first argument; there is no pet id to pass yet.
RepositoryResult<Json> handle_create_pet(const RepositoryContext& context, const OperationArguments& arguments) {
  auto input = arguments.record<PetProfileInput>(0);
  if (!input) return Unexpected(std::move(input).error());
  auto pet = create_pet(context.database_file, *input);
  if (!pet) return Unexpected(std::move(pet).error());
  return pet_json(*pet);
}

// Argument 0 is the pet's id and argument 1 the changes. Both are unpacked before update_pet is
// called, so a malformed record fails without touching the database.
RepositoryResult<Json> handle_update_pet(const RepositoryContext& context, const OperationArguments& arguments) {
  auto pet_id = arguments.text(0);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  auto input = arguments.record<PetUpdateInput>(1);
  if (!input) return Unexpected(std::move(input).error());
  auto pet = update_pet(context.database_file, *pet_id, *input);
  if (!pet) return Unexpected(std::move(pet).error());
  return pet_json(*pet);
}

// Returns the archived pet, so the caller sees its new state without a second read.
RepositoryResult<Json> handle_archive_pet(const RepositoryContext& context, const OperationArguments& arguments) {
  auto pet_id = arguments.text(0);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  auto pet = archive_pet(context.database_file, *pet_id);
  if (!pet) return Unexpected(std::move(pet).error());
  return pet_json(*pet);
}

}  // namespace tolvane::repository
