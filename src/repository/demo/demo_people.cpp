/*
 * Turns the demo payload's staff, services, clients and pets into database rows. Each insert
 * function normalises its record, binds it to a fixed statement, reads the new row's key and
 * enters it in the shared id maps. Pets depend on the other kinds: client, groomer and typical
 * service are looked up in those maps, so those records have to be in first. Lower-cased emails
 * and reduced phone numbers go into separate normalized columns beside the trimmed originals. A
 * failed step returns its error at once and undoes nothing here, so the caller has to own the
 * transaction.
 */
#include "repository/demo/demo_people.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "repository/clients/client_input.h"
#include "repository/clients/client_phones.h"
#include "repository/clients/phones.h"
#include "repository/core/validators.h"
#include "repository/pets/pet_warnings.h"
#include "repository/pets/pets_rules.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository::demo {
namespace {

// Placeholders are numbered, so the bind list must keep this order. ?10 fills both timestamps,
// which makes created_at equal updated_at on a new row.
constexpr std::string_view kInsertStaff =
    "INSERT INTO staff(public_id,first_name,last_name,display_name,phone,normalized_phone,email,normalized_email,"
    "color,created_at,updated_at) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?10)";

// The role id comes from a SELECT, so the code must already be in roles: an unknown code selects
// nothing, inserts nothing and raises no SQL error.
constexpr std::string_view kInsertStaffRole =
    "INSERT INTO staff_roles(staff_id,role_id) SELECT ?1,id FROM roles WHERE code=?2";

// A name that is already there is skipped without an error, so several services can share one
// category.
constexpr std::string_view kInsertCategory =
    "INSERT INTO service_categories(name,created_at,updated_at) VALUES (?1,?2,?2) ON CONFLICT(name) DO NOTHING";

constexpr std::string_view kSelectCategory = "SELECT id FROM service_categories WHERE name=?1";

constexpr std::string_view kInsertService =
    "INSERT INTO services(public_id,category_id,name,description,default_duration_minutes,default_price_minor,"
    "taxable,is_active,created_at,updated_at) VALUES (?1,?2,?3,?4,?5,?6,?7,1,?8,?8)";

constexpr std::string_view kInsertClient =
    "INSERT INTO clients(public_id,first_name,last_name,preferred_name,primary_phone,normalized_primary_phone,"
    "alternate_phone,normalized_alternate_phone,email,normalized_email,street_address,city,state_region,postal_code,"
    "preferred_contact_method,account_status,emergency_contact_name,internal_notes,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?19)";

// The bind list in insert_demo_pet matches these thirty placeholders one for one; a column added
// in the middle shifts each number after it. The status is a literal, not a bound value.
constexpr std::string_view kInsertPet =
    "INSERT INTO pets(public_id,client_id,name,species,breed,is_mixed_breed,sex,reproductive_status,birth_date,"
    "weight_grams,primary_color,secondary_color,coat_type,coat_condition,veterinarian_id,allergies_summary,"
    "medications_summary,medical_notes,behavioral_notes,handling_instructions,grooming_preferences,"
    "preferred_groomer_id,typical_service_id,haircut_style,blade_information,guard_information,shampoo_preference,"
    "special_instructions,internal_notes,status,created_at,updated_at) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,"
    "?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?23,?24,?25,?26,?27,?28,?29,'active',?30,?30)";

constexpr std::string_view kInsertWarning =
    "INSERT INTO pet_warnings(public_id,pet_id,warning_code,category,title,severity,details,is_active,created_at,"
    "updated_at) VALUES (?1,?2,?3,?4,?5,?6,?7,1,?8,?8)";

constexpr double kGramsPerPound = 453.59237;
constexpr std::int64_t kHeaviestGrams = 500'000;

std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

// The trimmed text in lower case, empty when absent.
std::string lowered_or_empty(const std::optional<std::string>& text) {
  return text ? lower_case(trim_white_space(*text)) : std::string();
}

// An absent number becomes an empty string rather than a null.
std::string digits_or_empty(const std::optional<std::string>& text) {
  return text ? phone_digits(*text) : std::string();
}

// Exact words only: anything else, a capitalised "Groomer" too, is the owner's role.
std::string_view demo_role_code(std::string_view role) {
  // The result is a view into the caller's text or a literal, so the staff record has to outlive
  // the bind.
  if (role == "groomer" || role == "receptionist") return role;
  return "owner_admin";
}

// Exact lower-case words only: "Female" or an empty text becomes "unknown". The result may be a
// view into the argument.
std::string_view demo_sex(std::string_view sex) {
  if (sex == "female" || sex == "male") return sex;
  return "unknown";
}

// Expects the sex already narrowed by demo_sex. An absent flag gives "unknown" and false gives
// "intact", whatever the sex; true gives "spayed" for "female" and "neutered" for the rest,
// including "unknown".
std::string_view demo_reproductive_status(std::optional<bool> spayed_neutered, std::string_view sex) {
  if (!spayed_neutered) return "unknown";
  if (!*spayed_neutered) return "intact";
  return sex == "female" ? "spayed" : "neutered";
}

// Gets the category's key by inserting the name if it is new and then selecting it. A blank name
// gives no key, and the service is stored without a category.
std::optional<std::int64_t> demo_category_key(database::Connection& connection, std::string_view category,
                                              std::int64_t seeded_at) {
  const std::string name = trimmed(category);
  if (name.empty()) return std::nullopt;
  connection.prepare(kInsertCategory).bind_all(name, seeded_at).run();
  // The key is read back by name because a skipped insert leaves last_insert_rowid at some earlier
  // row. With "Bath" on two services, the first call adds the row, the second adds nothing, and
  // both select the same id.
  auto select = connection.prepare(kSelectCategory);
  select.bind_all(name);
  if (!select.step()) return std::nullopt;
  return select.column_int64(0);
}

// Two levels of result: an error means the lookup failed, while a successful empty optional means
// the pet has no veterinarian. A missing or blank name takes the second path, and a phone number
// given without a name is then not used.
RepositoryResult<std::optional<std::int64_t>> demo_veterinarian_key(database::Connection& connection, const Pet& pet) {
  if (!pet.veterinarian || trim_white_space(*pet.veterinarian).empty()) return std::optional<std::int64_t>();
  return find_or_create_veterinarian(connection, *pet.veterinarian, pet.veterinarian_phone.value_or(""));
}

// Inserts the warnings in payload order and stops at the first type or severity that does not
// parse. Rows written for earlier warnings stay until the surrounding transaction is undone.
RepositoryResult<void> insert_demo_warnings(database::Connection& connection, const Pet& pet, std::int64_t pet_key,
                                            std::int64_t seeded_at) {
  for (const PetWarning& warning : pet.warnings) {
    auto type = parse_warning_type(warning.type);
    if (!type) return Unexpected(std::move(type).error());
    auto severity = parse_warning_severity(warning.severity);
    if (!severity) return Unexpected(std::move(severity).error());
    // The stored code and category both come from the parsed type, not from the payload's own
    // text.
    connection.prepare(kInsertWarning)
        .bind_all(demo_public_id(warning.id), pet_key, type->code, type->category, trimmed(warning.label), *severity,
                  trimmed_or_empty(warning.details), seeded_at)
        .run();
  }
  return {};
}

}  // namespace

// Truncates before comparing: 10 lb is 4535.92 g and gives 4535, 0.002 lb is 0.91 g and gives 0,
// and 1,200 lb is about 544,311 g and gives 500,000. Negative weights give 0 too.
std::int64_t demo_weight_grams(double pounds) {
  const double grams = std::trunc(pounds * kGramsPerPound);
  // Written as a negated comparison because every ordered comparison with NaN is false; "grams <
  // 1" would let NaN through to the cast.
  if (!(grams >= 1)) return 0;  // NaN included
  // The limit has to be applied before the cast, since converting a double outside the integer's
  // range is undefined behaviour. Infinity also ends here.
  if (grams > static_cast<double>(kHeaviestGrams)) return kHeaviestGrams;
  return static_cast<std::int64_t>(grams);
}

RepositoryResult<void> insert_demo_staff(database::Connection& connection, const Staff& staff, DemoIdMaps& maps,
                                         std::int64_t seeded_at) {
  connection.prepare(kInsertStaff)
      .bind_all(demo_public_id(staff.id), trimmed(staff.first_name), trimmed(staff.last_name),
                trimmed(staff.display_name), trimmed_or_empty(staff.phone), digits_or_empty(staff.phone),
                trimmed_or_empty(staff.email), lowered_or_empty(staff.email), trimmed(staff.color), seeded_at)
      .run();
  // Read before the role insert, which would move last_insert_rowid on to a row of staff_roles.
  const std::int64_t staff_key = connection.last_insert_rowid();
  connection.prepare(kInsertStaffRole).bind_all(staff_key, demo_role_code(staff.role)).run();
  maps.staff[staff.id] = staff_key;
  return {};
}

RepositoryResult<void> insert_demo_service(database::Connection& connection, const Service& service, DemoIdMaps& maps,
                                           std::int64_t seeded_at) {
  // Has to run before the service insert, which stores this key, and before last_insert_rowid is
  // read for the service.
  const std::optional<std::int64_t> category_key = demo_category_key(connection, service.category, seeded_at);
  connection.prepare(kInsertService)
      .bind_all(demo_public_id(service.id), category_key, trimmed(service.name), trimmed(service.description),
                service.default_duration_minutes, service.default_price_cents, service.taxable, seeded_at)
      .run();
  maps.services[service.id] = connection.last_insert_rowid();
  return {};
}

RepositoryResult<void> insert_demo_client(database::Connection& connection, const Client& client, DemoIdMaps& maps,
                                          std::int64_t seeded_at) {
  // Status and contact method are parsed before anything is written, so a value that does not
  // parse fails without leaving a client row behind.
  auto account_status = parse_account_status(client.account_status);
  if (!account_status) return Unexpected(std::move(account_status).error());
  auto contact_method = parse_preferred_contact_method(client.preferred_contact_method);
  if (!contact_method) return Unexpected(std::move(contact_method).error());
  connection.prepare(kInsertClient)
      .bind_all(demo_public_id(client.id), trimmed(client.first_name), trimmed(client.last_name),
                trimmed_or_empty(client.preferred_name), trimmed(client.primary_phone),
                phone_digits(client.primary_phone), trimmed_or_empty(client.alternate_phone),
                digits_or_empty(client.alternate_phone), trimmed_or_empty(client.email), lowered_or_empty(client.email),
                trimmed(client.address.street), trimmed(client.address.city), trimmed(client.address.state),
                trimmed(client.address.postal_code), *contact_method, *account_status,
                trimmed_or_empty(client.emergency_contact), trimmed_or_empty(client.internal_notes), seeded_at)
      .run();
  // Kept in a variable because saving the phone list may insert rows of its own and change
  // last_insert_rowid.
  const std::int64_t client_key = connection.last_insert_rowid();
  if (auto phones = save_client_contact_phones(connection, client_key, client.primary_phone,
                                               client.alternate_phone.value_or(""), seeded_at);
      !phones)
    return phones;
  // Entered only once the phone list is saved, so a key in the map belongs to a completely written
  // client.
  maps.clients[client.id] = client_key;
  return {};
}

RepositoryResult<void> insert_demo_pet(database::Connection& connection, const Pet& pet, DemoIdMaps& maps,
                                       std::int64_t seeded_at) {
  // The one reference a pet cannot do without. It is checked first, before a veterinarian might be
  // created for a pet that is then refused.
  const auto client_key = find_demo_key(maps.clients, pet.client_id);
  if (!client_key) return Unexpected(RepositoryError::validation("Demo pet references a missing client."));
  // Resolved ahead of the insert because the pet row stores the key; the vaccination step below
  // uses the same one.
  auto veterinarian_key = demo_veterinarian_key(connection, pet);
  if (!veterinarian_key) return Unexpected(std::move(veterinarian_key).error());

  const std::string_view sex = demo_sex(pet.sex);
  const std::optional<std::string> birth_date =
      pet.birthday ? std::optional<std::string>(trimmed(*pet.birthday)) : std::nullopt;
  // An absent weight stays absent, while a weight below one gram is stored as 0. For example, 25.5
  // lb is 11,566.6 g and is stored as 11566.
  const std::optional<std::int64_t> weight_grams =
      pet.weight_lbs ? std::optional<std::int64_t>(demo_weight_grams(*pet.weight_lbs)) : std::nullopt;
  connection.prepare(kInsertPet)
      .bind_all(demo_public_id(pet.id), *client_key, trimmed(pet.name), trimmed(pet.species), trimmed(pet.breed),
                pet.mixed_breed, sex, demo_reproductive_status(pet.spayed_neutered, sex), birth_date, weight_grams,
                trimmed_or_empty(pet.primary_color), trimmed_or_empty(pet.secondary_color),
                trimmed_or_empty(pet.coat_type), trimmed_or_empty(pet.coat_condition), *veterinarian_key,
                trimmed_or_empty(pet.allergies), trimmed_or_empty(pet.medications), trimmed_or_empty(pet.medical_notes),
                trimmed_or_empty(pet.behavioral_notes), trimmed_or_empty(pet.handling_instructions),
                trimmed_or_empty(pet.grooming_preferences), find_demo_key(maps.staff, pet.preferred_groomer_id),
                find_demo_key(maps.services, pet.typical_service_id), trimmed_or_empty(pet.haircut_style),
                trimmed_or_empty(pet.blade_information), trimmed_or_empty(pet.guard_information),
                trimmed_or_empty(pet.shampoo_preference), trimmed_or_empty(pet.special_instructions),
                trimmed_or_empty(pet.internal_notes), seeded_at)
      .run();
  // Vaccination and warnings both hang on this key, so it is taken straight after the pet insert
  // and before they write.
  const std::int64_t pet_key = connection.last_insert_rowid();
  if (auto vaccination = replace_pet_vaccination(connection, pet_key, pet.vaccine_information, pet.vaccine_expiration,
                                                 *veterinarian_key);
      !vaccination)
    return vaccination;
  if (auto warnings = insert_demo_warnings(connection, pet, pet_key, seeded_at); !warnings) return warnings;
  maps.pets[pet.id] = pet_key;
  return {};
}

}  // namespace tolvane::repository::demo
