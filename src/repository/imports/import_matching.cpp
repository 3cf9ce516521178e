#include "repository/imports/import_matching.h"

#include <fmt/format.h>

#include <vector>

#include "repository/clients/phones.h"
#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_values.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// ?1 the normalised digits, ?2 the same with the country code 1 in front
// (the stored columns keep every digit typed). The `<> ''` terms let SQLite
// use the partial phone indexes.
constexpr std::string_view kOwnerByPhone =
    "SELECT id FROM clients WHERE (normalized_primary_phone IN (?1,?2) AND normalized_primary_phone<>'') "
    "OR (normalized_alternate_phone IN (?1,?2) AND normalized_alternate_phone<>'') "
    "ORDER BY account_status='active' DESC LIMIT 1";
constexpr std::string_view kOwnerByEmail =
    "SELECT id FROM clients WHERE normalized_email=?1 AND normalized_email<>'' "
    "ORDER BY account_status='active' DESC LIMIT 1";
constexpr std::string_view kPetOfOwner =
    "SELECT id FROM pets WHERE name=?1 COLLATE NOCASE AND client_id=?2 AND status='active' LIMIT 1";
constexpr std::string_view kPetByName =
    "SELECT id FROM pets WHERE name=?1 COLLATE NOCASE AND status='active' ORDER BY id LIMIT 2";

constexpr std::size_t kNationalDigits = 10;

RepositoryError unknown_owner_id(std::string_view external_id) {
  return RepositoryError::validation(fmt::format(
      "No existing client has the owner ID \u201c{}\u201d. Import clients first, with their ID column mapped to "
      "External ID.",
      external_id));
}

RepositoryError unknown_pet_id(std::string_view external_id) {
  return RepositoryError::validation(fmt::format(
      "No existing pet has the pet ID \u201c{}\u201d. Import pets first, with their ID column mapped to External ID.",
      external_id));
}

std::optional<std::int64_t> first_id(database::Statement&& query) {
  if (query.step()) return query.column_int64(0);
  return std::nullopt;
}

std::string owner_phone_digits(const ImportRow& row) {
  const auto phone = import_row_value(row, "owner.phone");
  return phone ? normalize_phone(*phone) : std::string();
}

std::optional<std::string> owner_email(const ImportRow& row) {
  const auto email = import_row_value(row, "owner.email");
  if (!email) return std::nullopt;
  return lower_case(*email);
}

// True when the row names an owner: by ID, by a phone with a digit, or by e-mail.
bool import_owner_given(const ImportRow& row) {
  return import_row_value(row, "owner.external_id") || !owner_phone_digits(row).empty() || owner_email(row);
}

}  // namespace

RepositoryResult<std::int64_t> match_import_owner(database::Connection& connection, const ImportRow& row) {
  const auto external_id = import_row_value(row, "owner.external_id");
  if (external_id)
    if (auto found = client_by_external_id(connection, *external_id)) return *found;
  if (const std::string digits = owner_phone_digits(row); !digits.empty()) {
    const std::string with_country_code = digits.size() == kNationalDigits ? "1" + digits : digits;
    if (auto found = first_id(std::move(connection.prepare(kOwnerByPhone).bind_all(digits, with_country_code))))
      return *found;
  }
  if (const auto email = owner_email(row))
    if (auto found = first_id(std::move(connection.prepare(kOwnerByEmail).bind_all(*email)))) return *found;
  if (external_id) return Unexpected(unknown_owner_id(*external_id));
  return Unexpected(RepositoryError::validation(std::string(kNoOwnerSentence)));
}

RepositoryResult<std::int64_t> match_import_pet(database::Connection& connection, const ImportRow& row) {
  const auto name = import_row_value(row, "pet.name");
  if (!name) return Unexpected(RepositoryError::validation("Pet name is required."));
  const auto external_id = import_row_value(row, "pet.external_id");
  if (external_id)
    if (auto pet = active_pet_by_external_id(connection, *external_id)) return *pet;
  if (import_owner_given(row)) {
    auto owner = match_import_owner(connection, row);
    if (!owner) return Unexpected(std::move(owner).error());
    if (auto pet = first_id(std::move(connection.prepare(kPetOfOwner).bind_all(*name, *owner)))) return *pet;
  } else {
    auto pets = connection.prepare(kPetByName);
    pets.bind_all(*name);
    std::vector<std::int64_t> found;
    while (pets.step()) found.push_back(pets.column_int64(0));
    if (found.size() == 1) return found.front();
    if (found.size() > 1)
      return Unexpected(
          RepositoryError::validation("That pet name matches several pets; include the owner phone to disambiguate."));
  }
  if (external_id) return Unexpected(unknown_pet_id(*external_id));
  return Unexpected(RepositoryError::validation("No existing pet matches this name and owner. Import pets first."));
}

std::optional<std::int64_t> match_import_groomer(database::Connection& connection, std::string_view text) {
  const std::string wanted = lower_case(trim_white_space(text));
  if (wanted.empty()) return std::nullopt;
  struct Member {
    std::int64_t id;
    std::string full_name;
    std::string display_name;
  };
  std::vector<Member> members;
  auto staff = connection.prepare("SELECT id,first_name||' '||last_name,display_name FROM staff WHERE status='active'");
  while (staff.step()) members.push_back({staff.column_int64(0), staff.column_text(1), staff.column_text(2)});
  for (const Member& member : members) {
    const std::string full_name = lower_case(member.full_name);
    if (trim_white_space(full_name) == wanted || lower_case(trim_white_space(member.display_name)) == wanted)
      return member.id;
    for (const std::string_view word : white_space_words(full_name))
      if (word == wanted) return member.id;
  }
  return std::nullopt;
}

RepositoryResult<std::optional<std::int64_t>> find_active_service_by_name(database::Connection& connection,
                                                                          std::optional<std::string_view> name) {
  if (!name) return std::optional<std::int64_t>();
  auto service = first_id(
      std::move(connection.prepare("SELECT id FROM services WHERE name=?1 COLLATE NOCASE AND is_active=1 LIMIT 1")
                    .bind_all(*name)));
  if (!service)
    return Unexpected(RepositoryError::validation(
        fmt::format("No active service named \u201c{}\u201d exists. Import services first.", *name)));
  return service;
}

RepositoryResult<ServiceSnapshot> load_service_snapshot(database::Connection& connection, std::int64_t service_id) {
  auto service = connection.prepare(
      "SELECT s.name,coalesce(c.name,''),s.default_duration_minutes,s.default_price_minor,s.taxable=1 "
      "FROM services s LEFT JOIN service_categories c ON c.id=s.category_id WHERE s.id=?1");
  service.bind_all(service_id);
  if (!service.step()) return Unexpected(RepositoryError::not_found("service"));
  return ServiceSnapshot{service.column_text(0), service.column_text(1), service.column_int64(2),
                         service.column_int64(3), service.column_int64(4) != 0};
}

}  // namespace tolvane::repository
