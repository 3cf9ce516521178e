// Finding the existing records an imported row refers to: the owner a pet or
// visit row names by the other program's ID, phone or e-mail, the pet itself
// and a service by name (the groomer: import_groomer_matching.h). Each link is
// to the one record the row names, or the row stops with a sentence saying
// which records it could mean; a name never goes to the first of several.
// They read inside the import's transaction and write nothing; statements
// failing throw SqliteError.
//
//   auto pet = match_import_pet(connection, row);   // "No existing pet matches ..."
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"
#include "repository/core/repository_error.h"
#include "repository/imports/import_earlier_rows.h"
#include "repository/imports/import_input.h"
#include "repository/imports/import_link.h"

namespace tolvane::repository {

// A client's stored phone columns keep every digit typed, so a row's
// normalised digits are also looked up with the country code 1 in front:
// "5550100123" as "15550100123". Other counts of digits stay as they are.
[[nodiscard]] std::string with_country_code(const std::string& normalized_digits);

inline constexpr std::string_view kNoOwnerSentence =
    "No existing client matches this pet's owner phone or email. Import clients first.";

// The client the row's owner fields point to: the client kept with its
// "owner.external_id" (the other program's customer ID), else the one whose
// phone matches "owner.phone", else the one whose e-mail matches
// "owner.email". Phones compare in their normalised form, so "1 555 010 0123"
// finds a client stored as "555-010-0123" and the other way round, and an
// extension after the number ("555-010-0123 ext 4") is left out. Archived
// clients are never linked. When an ID, phone or e-mail belongs to several
// clients (a household sharing a phone), the row's owner e-mail and then its
// owner name ("owner.first_name", "owner.last_name") decide. Validation when
// they cannot (naming the clients), when the owner the row names is archived,
// when nothing matches (naming the owner ID when the row gives one, else
// kNoOwnerSentence), or when an ID is too long. A row whose owner ID names no
// client and whose phone or e-mail finds one is linked with a warning saying
// so, and refused (naming both IDs) when that client carries a customer ID of
// its own: the row means another person.
[[nodiscard]] RepositoryResult<ImportLink> match_import_owner(database::Connection& connection, const ImportRow& row);

// The active pet a visit row is for. The owner the row names (as above)
// comes first, and the pet is looked up among that owner's pets: by its
// "pet.external_id" (a pet ID held only by another client's pet stops the
// row, as pet IDs are often numbered per customer), else by "pet.name". A row
// naming no owner finds the one active pet with that ID, else the one active
// pet of that name. Names compare as import_name_key does. Validation when
// the pet or its owner is archived, when an ID or name fits several pets
// (naming them), when the row's pet ID names no pet and the pet of its name
// carries another, or when nothing fits. The owner's warning comes with the pet.
[[nodiscard]] RepositoryResult<ImportLink> match_import_pet(database::Connection& connection, const ImportRow& row);

// The warning for a new active pet of `owner_id` called `name` when one of
// their active pets, in the shop or added by an earlier row of the file,
// already has that name (as import_name_key compares): visit rows naming
// it then need the pet ID. None otherwise.
[[nodiscard]] std::optional<std::string> second_pet_named(database::Connection& connection, std::int64_t owner_id,
                                                          std::string_view name, const ImportEarlierRows& earlier);

// The active service of that name in any letter case and spacing (of several
// such, the one written exactly so); none stays none. Validation naming them
// when the name fits several, saying how to reactivate a retired service of
// that name, else "No active service named “{}” exists. Import services first.".
[[nodiscard]] RepositoryResult<std::optional<std::int64_t>> find_active_service_by_name(
    database::Connection& connection, std::optional<std::string_view> name);

struct ServiceSnapshot {
  std::string name;
  std::string category_name;  // empty when the service has none
  std::int64_t default_duration_minutes = 0;
  std::int64_t default_price_minor = 0;
  bool taxable = true;
};

[[nodiscard]] RepositoryResult<ServiceSnapshot> load_service_snapshot(database::Connection& connection,
                                                                      std::int64_t service_id);

}  // namespace tolvane::repository
