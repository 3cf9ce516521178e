#include "repository/imports/import_matching.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "repository/clients/phones.h"
#include "repository/imports/import_external_ids.h"
#include "repository/imports/import_link_names.h"
#include "repository/imports/import_values.h"
#include "util/unicode_text.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// The columns of an owner candidate, from `clients c`.
const std::string kOwnerColumns = fmt::format(
    "SELECT c.id,{},c.first_name,c.last_name,c.preferred_name,c.normalized_email,c.account_status='archived' "
    "FROM clients c ",
    kImportClientNameColumn);
const std::string kOwnersById = kOwnerColumns +
                                "JOIN client_external_ids k ON k.client_id=c.id WHERE k.external_id=?1 "
                                "GROUP BY c.id ORDER BY max(k.id) DESC";
// ?1 the normalised digits, ?2 the same with the country code 1 in front
// (the stored columns keep every digit typed). The `<> ''` terms let SQLite
// use the partial phone indexes.
const std::string kOwnersByPhone = kOwnerColumns +
                                   "WHERE (c.normalized_primary_phone IN (?1,?2) AND c.normalized_primary_phone<>'') "
                                   "OR (c.normalized_alternate_phone IN (?1,?2) AND c.normalized_alternate_phone<>'') "
                                   "ORDER BY c.id";
const std::string kOwnersByEmail =
    kOwnerColumns + "WHERE c.normalized_email=?1 AND c.normalized_email<>'' ORDER BY c.id";
// A pet the row's pet name may mean, with what tells it apart and its owner's name.
const std::string kPetColumns = fmt::format(
    "SELECT p.id,p.name,p.status,coalesce(nullif(p.breed,''),p.species),{} FROM pets p JOIN clients c ON "
    "c.id=p.client_id ",
    kImportClientNameColumn);
const std::string kPetsOfOwner = kPetColumns + "WHERE p.client_id=?1 ORDER BY p.id";
// ?1 the name as written, ?2 the same with its words one space apart; the
// pets' name index compares without ASCII letter case.
const std::string kPetsByName =
    kPetColumns + "WHERE p.name=?1 COLLATE NOCASE OR p.name=?2 COLLATE NOCASE ORDER BY p.id";
const std::string kOwnerName = fmt::format("SELECT {} FROM clients c WHERE c.id=?1", kImportClientNameColumn);
const std::string kOwnerOfPet =
    fmt::format("SELECT {},c.account_status='archived' FROM pets p JOIN clients c ON c.id=p.client_id WHERE p.id=?1",
                kImportClientNameColumn);

// A client the row's owner fields may mean.
struct OwnerCandidate {
  std::int64_t id = 0;
  std::string name;
  std::string first_name;
  std::string last_name;
  std::string preferred_name;
  std::string normalized_email;
  bool archived = false;
};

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

RepositoryError archived_client(std::string_view name) {
  return RepositoryError::validation(fmt::format(
      "The client {} is archived, so nothing is linked to them. Restore the client first, or leave this row out.",
      name));
}

RepositoryError inactive_pet(std::string_view name, std::string_view status) {
  return RepositoryError::validation(
      fmt::format("The pet {} is {}, so nothing is linked to it. {}", name,
                  status == "deceased" ? "recorded as deceased" : "archived",
                  status == "deceased" ? "Leave this row out." : "Restore the pet first, or leave this row out."));
}

std::string joined_names(const std::vector<const OwnerCandidate*>& candidates) {
  std::vector<std::string> names;
  for (const OwnerCandidate* candidate : candidates) names.push_back(candidate->name);
  return listed_names(names);
}

std::vector<OwnerCandidate> owner_candidates(database::Statement&& query) {
  std::vector<OwnerCandidate> candidates;
  while (query.step())
    candidates.push_back({query.column_int64(0), query.column_text(1), query.column_text(2), query.column_text(3),
                          query.column_text(4), query.column_text(5), query.column_int64(6) != 0});
  return candidates;
}

// The digits of the row's owner phone, its extension left out: a client's
// stored number never holds one (an extension in a clients file goes to the
// notes), so "555-301-4444 ext 4" finds the client stored as 555-301-4444.
std::string owner_phone_digits(const ImportRow& row) {
  const auto phone = import_row_value(row, "owner.phone");
  return phone ? normalize_phone(split_import_phone(*phone).number) : std::string();
}

std::optional<std::string> owner_email(const ImportRow& row) {
  const auto email = import_row_value(row, "owner.email");
  if (!email) return std::nullopt;
  return lower_case(*email);
}

bool same_name(std::string_view stored, std::string_view written) {
  return lower_case(trim_white_space(stored)) == lower_case(written);
}

// True when the owner names the row gives (first, last, or both) are the candidate's.
bool owner_names_fit(const OwnerCandidate& candidate, const ImportRow& row) {
  const auto first = import_row_value(row, "owner.first_name");
  const auto last = import_row_value(row, "owner.last_name");
  if (first && !same_name(candidate.first_name, *first) && !same_name(candidate.preferred_name, *first)) return false;
  return !last || same_name(candidate.last_name, *last);
}

// The one client among `candidates` (those of one owner ID, phone or
// e-mail) the row means: the only one not archived; among several, the one
// the row's owner e-mail, then its owner name, picks out. None when every
// candidate is archived (or there are none); Validation naming them when the
// row cannot tell which it is. `key` says what they share ("phone …").
RepositoryResult<std::optional<std::int64_t>> settle_owner(const std::vector<OwnerCandidate>& candidates,
                                                           const ImportRow& row, std::string_view key) {
  std::vector<const OwnerCandidate*> live;
  for (const OwnerCandidate& candidate : candidates)
    if (!candidate.archived) live.push_back(&candidate);
  const auto narrow = [&](auto&& fits) {
    std::vector<const OwnerCandidate*> kept;
    for (const OwnerCandidate* candidate : live)
      if (fits(*candidate)) kept.push_back(candidate);
    if (!kept.empty()) live = std::move(kept);
  };
  if (live.size() > 1)
    if (const auto email = owner_email(row))
      narrow([&](const OwnerCandidate& candidate) { return candidate.normalized_email == *email; });
  if (live.size() > 1) narrow([&](const OwnerCandidate& candidate) { return owner_names_fit(candidate, row); });
  if (live.empty()) return std::optional<std::int64_t>();
  if (live.size() == 1) return std::optional<std::int64_t>(live.front()->id);
  return Unexpected(RepositoryError::validation(
      fmt::format("The owner {} belongs to several clients ({}), and the row's owner e-mail and name do not tell "
                  "which one it is. Add the owner's customer ID, e-mail, or first and last name.",
                  key, joined_names(live))));
}

// The client one of the row's owner fields points to, or none; when that
// field finds only archived clients, the first one's name goes into
// `archived_seen` (unless an earlier field put one there).
RepositoryResult<std::optional<std::int64_t>> owner_by(database::Statement&& query, const ImportRow& row,
                                                       std::string_view key,
                                                       std::optional<std::string>& archived_seen) {
  const std::vector<OwnerCandidate> candidates = owner_candidates(std::move(query));
  auto settled = settle_owner(candidates, row, key);
  if (settled && !*settled && !candidates.empty() && !archived_seen) archived_seen = candidates.front().name;
  return settled;
}

// The newest customer ID kept for the client, or none.
std::optional<std::string> customer_id_of(database::Connection& connection, std::int64_t client_id) {
  auto id =
      connection.prepare("SELECT external_id FROM client_external_ids WHERE client_id=?1 ORDER BY id DESC LIMIT 1");
  id.bind_all(client_id);
  return id.step() ? std::optional(id.column_text(0)) : std::nullopt;
}

std::string client_name(database::Connection& connection, std::int64_t client_id) {
  auto name = connection.prepare(kOwnerName);
  name.bind_all(client_id);
  return name.step() ? name.column_text(0) : std::string();
}

// The client the row's owner phone or e-mail (`key`, "phone …") found. When
// the row gives an owner ID, that ID names no client: the link is said on the
// row, and refused when the client carries a customer ID of its own, which
// tells that the row means someone else.
RepositoryResult<ImportLink> owner_found_instead(database::Connection& connection, std::int64_t client_id,
                                                 std::optional<std::string_view> external_id, std::string_view key) {
  if (!external_id) return ImportLink{client_id, std::nullopt};
  const std::string name = client_name(connection, client_id);
  if (const auto own_id = customer_id_of(connection, client_id))
    return Unexpected(RepositoryError::validation(
        fmt::format("No client has the owner ID \u201c{}\u201d, and the owner {} is {}'s, whose customer ID is "
                    "\u201c{}\u201d. Correct the owner ID or the {}, or leave this row out.",
                    *external_id, key, name, *own_id, key.substr(0, key.find(' ')))));
  return ImportLink{client_id, fmt::format("No client has the owner ID \u201c{}\u201d, so this row is linked to {} by "
                                           "the owner {}.",
                                           *external_id, name, key)};
}

// True when the row names an owner: by ID, by a phone with a digit, or by e-mail.
bool import_owner_given(const ImportRow& row) {
  return import_row_value(row, "owner.external_id") || !owner_phone_digits(row).empty() || owner_email(row);
}

}  // namespace

std::string with_country_code(const std::string& normalized_digits) {
  constexpr std::size_t kNationalDigits = 10;
  return normalized_digits.size() == kNationalDigits ? "1" + normalized_digits : normalized_digits;
}

RepositoryResult<ImportLink> match_import_owner(database::Connection& connection, const ImportRow& row) {
  auto external_id = import_row_external_id(row, "owner.external_id");
  if (!external_id) return Unexpected(std::move(external_id).error());
  std::optional<std::string> archived_seen;
  if (*external_id) {
    auto found = owner_by(std::move(connection.prepare(kOwnersById).bind_all(**external_id)), row,
                          fmt::format("ID \u201c{}\u201d", **external_id), archived_seen);
    if (!found) return Unexpected(std::move(found).error());
    if (*found) return ImportLink{**found, std::nullopt};
    // The ID names this very client: no phone or e-mail may put the row on another.
    if (archived_seen) return Unexpected(archived_client(*archived_seen));
  }
  if (const std::string digits = owner_phone_digits(row); !digits.empty()) {
    const std::string key = fmt::format("phone \u201c{}\u201d", *import_row_value(row, "owner.phone"));
    auto found = owner_by(std::move(connection.prepare(kOwnersByPhone).bind_all(digits, with_country_code(digits))),
                          row, key, archived_seen);
    if (!found) return Unexpected(std::move(found).error());
    if (*found) return owner_found_instead(connection, **found, *external_id, key);
  }
  if (const auto email = owner_email(row)) {
    const std::string key = fmt::format("e-mail \u201c{}\u201d", *import_row_value(row, "owner.email"));
    auto found = owner_by(std::move(connection.prepare(kOwnersByEmail).bind_all(*email)), row, key, archived_seen);
    if (!found) return Unexpected(std::move(found).error());
    if (*found) return owner_found_instead(connection, **found, *external_id, key);
  }
  if (archived_seen) return Unexpected(archived_client(*archived_seen));
  if (*external_id) return Unexpected(unknown_owner_id(**external_id));
  return Unexpected(RepositoryError::validation(std::string(kNoOwnerSentence)));
}

namespace {

// The pet the row's pet ID names: within the row's owner when it names one
// (a pet ID of another client's pet stops the row), else the one active pet
// carrying it. None when no pet carries it.
RepositoryResult<std::optional<std::int64_t>> pet_by_external_id(database::Connection& connection,
                                                                 std::string_view external_id,
                                                                 std::optional<std::int64_t> owner) {
  const std::vector<PetHolder> holders = pets_with_external_id(connection, external_id);
  if (holders.empty()) return std::optional<std::int64_t>();
  std::vector<const PetHolder*> meant;
  for (const PetHolder& holder : holders)
    if (!owner || holder.client_id == *owner) meant.push_back(&holder);
  if (meant.empty())
    return Unexpected(RepositoryError::validation(
        fmt::format("Pet ID \u201c{}\u201d belongs to {}, a pet of another client, not of the owner this row names.",
                    external_id, holders.front().name)));
  std::vector<const PetHolder*> active;
  for (const PetHolder* holder : meant)
    if (holder->status == "active") active.push_back(holder);
  if (active.empty()) return Unexpected(inactive_pet(meant.front()->name, meant.front()->status));
  if (active.size() > 1 && !owner)
    return Unexpected(RepositoryError::validation(fmt::format(
        "Pet ID \u201c{}\u201d is on pets of several clients; add the owner's customer ID to tell which one it is.",
        external_id)));
  return std::optional<std::int64_t>(active.front()->id);
}

struct PetCandidate {
  std::int64_t id = 0;
  std::string name;
  std::string status;
  std::string kind;  // its breed, else its species
  std::string owner;
};

// The pets of `owner` (of any owner when none) whose name is `name` but for
// letter case and spacing, of any status.
std::vector<PetCandidate> pets_named(database::Connection& connection, std::string_view name,
                                     std::optional<std::int64_t> owner) {
  const std::string key = import_name_key(name);
  auto query = connection.prepare(owner ? kPetsOfOwner : kPetsByName);
  if (owner)
    query.bind_all(*owner);
  else
    query.bind_all(name, single_spaced(name));
  std::vector<PetCandidate> pets;
  while (query.step())
    if (import_name_key(query.column_text(1)) == key)
      pets.push_back({query.column_int64(0), query.column_text(1), query.column_text(2), query.column_text(3),
                      query.column_text(4)});
  return pets;
}

std::vector<const PetCandidate*> active_pets(const std::vector<PetCandidate>& pets) {
  std::vector<const PetCandidate*> active;
  for (const PetCandidate& pet : pets)
    if (pet.status == "active") active.push_back(&pet);
  return active;
}

// The one sentence for a pet name that fits several active pets, of the
// owner the row names or, for a row naming none, of any client.
RepositoryError several_pets(std::string_view name, const std::vector<const PetCandidate*>& pets, bool owner_named) {
  std::vector<std::string> described;
  for (const PetCandidate* pet : pets)
    described.push_back(owner_named ? fmt::format("{} ({})", pet->name, pet->kind)
                                    : fmt::format("{} ({}) of {}", pet->name, pet->kind, pet->owner));
  if (owner_named)
    return RepositoryError::validation(
        fmt::format("The pet name \u201c{}\u201d matches several pets of {}: {}. Add the pet ID the old system gave "
                    "them to tell which one it is, or leave this row out.",
                    name, pets.front()->owner, listed_names(described)));
  return RepositoryError::validation(
      fmt::format("The pet name \u201c{}\u201d matches several pets: {}. Include the owner phone to disambiguate.",
                  name, listed_names(described)));
}

// The pet called `name`: the owner's, or, for a row naming no owner, the only active pet of that name.
RepositoryResult<std::optional<std::int64_t>> pet_by_name(database::Connection& connection, std::string_view name,
                                                          std::optional<std::int64_t> owner) {
  const std::vector<PetCandidate> pets = pets_named(connection, name, owner);
  const std::vector<const PetCandidate*> active = active_pets(pets);
  if (active.size() == 1) return std::optional<std::int64_t>(active.front()->id);
  if (active.size() > 1) return Unexpected(several_pets(name, active, owner.has_value()));
  if (!pets.empty()) return Unexpected(inactive_pet(pets.front().name, pets.front().status));
  return std::optional<std::int64_t>();
}

// Validation when the pet's owner is archived: a visit is never booked for one.
RepositoryResult<void> refuse_archived_owner(database::Connection& connection, std::int64_t pet_id) {
  auto owner = connection.prepare(kOwnerOfPet);
  owner.bind_all(pet_id);
  if (owner.step() && owner.column_int64(1) != 0) return Unexpected(archived_client(owner.column_text(0)));
  return {};
}

// Validation naming both IDs when the pet carries a pet ID other than `external_id`.
RepositoryResult<void> refuse_pet_of_another_id(database::Connection& connection, std::int64_t pet_id,
                                                std::string_view external_id) {
  auto own_id = connection.prepare(
      "SELECT k.external_id,p.name FROM pet_external_ids k JOIN pets p ON p.id=k.pet_id WHERE k.pet_id=?1 "
      "ORDER BY k.id DESC LIMIT 1");
  own_id.bind_all(pet_id);
  if (!own_id.step()) return {};
  return Unexpected(RepositoryError::validation(
      fmt::format("No pet has the pet ID \u201c{}\u201d, and {}, the pet of this name, has the pet ID "
                  "\u201c{}\u201d. Correct the pet ID or the pet name, or leave this row out.",
                  external_id, own_id.column_text(1), own_id.column_text(0))));
}

}  // namespace

RepositoryResult<ImportLink> match_import_pet(database::Connection& connection, const ImportRow& row) {
  const auto name = import_row_value(row, "pet.name");
  if (!name) return Unexpected(RepositoryError::validation("Pet name is required."));
  auto external_id = import_row_external_id(row, "pet.external_id");
  if (!external_id) return Unexpected(std::move(external_id).error());
  std::optional<ImportLink> owner;
  if (import_owner_given(row)) {
    auto matched = match_import_owner(connection, row);
    if (!matched) return Unexpected(std::move(matched).error());
    owner = std::move(*matched);
  }
  const std::optional<std::int64_t> owner_id = owner ? std::optional(owner->id) : std::nullopt;
  std::optional<std::int64_t> pet;
  if (*external_id) {
    auto by_id = pet_by_external_id(connection, **external_id, owner_id);
    if (!by_id) return Unexpected(std::move(by_id).error());
    pet = *by_id;
  }
  if (!pet) {
    auto by_name = pet_by_name(connection, *name, owner_id);
    if (!by_name) return Unexpected(std::move(by_name).error());
    pet = *by_name;
    // The row's pet ID names no pet: the pet of its name is another when it carries an ID of its own.
    if (pet && *external_id)
      if (auto other = refuse_pet_of_another_id(connection, *pet, **external_id); !other)
        return Unexpected(std::move(other).error());
  }
  if (!pet) {
    if (*external_id) return Unexpected(unknown_pet_id(**external_id));
    return Unexpected(RepositoryError::validation("No existing pet matches this name and owner. Import pets first."));
  }
  if (!owner)
    if (auto refused = refuse_archived_owner(connection, *pet); !refused) return Unexpected(std::move(refused).error());
  return ImportLink{*pet, owner ? std::move(owner->warning) : std::nullopt};
}

std::optional<std::string> second_pet_named(database::Connection& connection, std::int64_t owner_id,
                                            std::string_view name, const ImportEarlierRows& earlier) {
  const std::vector<PetCandidate> pets = pets_named(connection, name, owner_id);
  const std::vector<const PetCandidate*> active = active_pets(pets);
  // The shop's own pets come first, then the file's in its order: a dry run
  // no longer has the pets of its earlier batches, so those are taken from
  // the file. Last, one saved at the desk while a dry run checks.
  std::optional<std::string> first;
  const auto shop_pet = std::find_if(active.begin(), active.end(),
                                     [&](const PetCandidate* pet) { return earlier.pet_before_file(pet->id); });
  if (shop_pet != active.end()) first = (*shop_pet)->name;
  if (!first) first = earlier.active_pet_named(owner_id, name);
  if (!first && !active.empty()) first = active.front()->name;
  if (!first) return std::nullopt;
  auto owner = connection.prepare(kOwnerName);
  owner.bind_all(owner_id);
  if (!owner.step()) return std::nullopt;  // never: the row has just found this owner
  return fmt::format(
      "{} already has an active pet named {}, so this row adds a second one. Later appointment and grooming history "
      "rows for either pet need the pet ID the old system gave them to tell which one they mean.",
      owner.column_text(0), *first);
}

namespace {

struct ServiceName {
  std::int64_t id = 0;
  std::string name;
  bool active = false;
};

// The services whose name is `name` but for letter case and spacing, of either state.
std::vector<ServiceName> services_named(database::Connection& connection, std::string_view name) {
  const std::string key = import_name_key(name);
  std::vector<ServiceName> services;
  auto query = connection.prepare("SELECT id,name,is_active=1 FROM services ORDER BY id");
  while (query.step())
    if (import_name_key(query.column_text(1)) == key)
      services.push_back({query.column_int64(0), query.column_text(1), query.column_int64(2) != 0});
  return services;
}

RepositoryError several_services(std::string_view name, const std::vector<const ServiceName*>& services) {
  std::vector<std::string> names;
  for (const ServiceName* service : services) names.push_back(fmt::format("\u201c{}\u201d", service->name));
  return RepositoryError::validation(
      fmt::format("The service \u201c{}\u201d fits more than one service: {}. Write the name exactly as the Services "
                  "screen shows it.",
                  name, listed_names(names)));
}

RepositoryError retired_service(std::string_view name) {
  return RepositoryError::validation(
      fmt::format("\u201c{}\u201d is a retired service (Inactive on the Services screen). To bring it back, open "
                  "Services, set Status to Inactive, select it and choose Reactivate; then validate this file again.",
                  name));
}

}  // namespace

RepositoryResult<std::optional<std::int64_t>> find_active_service_by_name(database::Connection& connection,
                                                                          std::optional<std::string_view> name) {
  if (!name) return std::optional<std::int64_t>();
  const std::vector<ServiceName> services = services_named(connection, *name);
  std::vector<const ServiceName*> active;
  for (const ServiceName& service : services)
    if (service.active) active.push_back(&service);
  // Names the letter-case rule of the services table keeps apart ("Über Bath", "über bath"):
  // the one written exactly as the file writes it is meant.
  if (active.size() > 1) {
    std::vector<const ServiceName*> exact;
    for (const ServiceName* service : active)
      if (service->name == *name) exact.push_back(service);
    if (exact.size() == 1) active = std::move(exact);
  }
  if (active.size() == 1) return std::optional<std::int64_t>(active.front()->id);
  if (active.size() > 1) return Unexpected(several_services(*name, active));
  if (!services.empty()) return Unexpected(retired_service(services.front().name));
  return Unexpected(RepositoryError::validation(
      fmt::format("No active service named \u201c{}\u201d exists. Import services first.", *name)));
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
