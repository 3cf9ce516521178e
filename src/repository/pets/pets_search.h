#pragma once
// searchPets: a page of pets narrowed by a text (the pet's name or breed, the
// owner's "first last" name, preferred name or e-mail, or three or more digits
// found in one of the owner's phone numbers), by owner, and to active pets.
// Active pets come first, then by name without regard to ASCII case, and pets
// of one name oldest first. Asked with includeOwners, the answer also holds
// the listed pets' owners ("owners"), so a picker that names each household
// needs no further look-up for every key typed.
//
//   auto found = search_pets(database_file, "rex", {.client_id = owner_id, .include_archived = true});
//   return pet_search_json(*found);

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "repository/clients/clients.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/paging.h"
#include "repository/core/repository_error.h"
#include "repository/pets/pets.h"
#include "util/json.h"

namespace tolvane::repository {

inline constexpr std::size_t kLongestPetSearchText = 160;

// Argument 1 of searchPets; every field optional.
struct PetSearchOptions {
  std::optional<std::uint32_t> page;
  std::optional<std::uint32_t> page_size;
  std::optional<std::string> client_id;
  std::optional<bool> include_archived;
  bool include_owners = false;
};

template <>
struct InputRecord<PetSearchOptions> {
  static constexpr auto layout = record_layout<PetSearchOptions>(
      "PetSearchOptions", field("page", &PetSearchOptions::page), field("pageSize", &PetSearchOptions::page_size),
      field("clientId", &PetSearchOptions::client_id), field("includeArchived", &PetSearchOptions::include_archived),
      defaulted_field("includeOwners", &PetSearchOptions::include_owners));
};

// A page of pets and, when asked for, each listed pet's owner once, in the
// order the pets are listed.
struct PetSearchPage {
  Page<Pet> pets;
  std::optional<std::vector<Client>> owners;
};

// Validation "Search text must be 160 characters or fewer." for a longer text
// (counted in characters, before trimming). "%" and "_" act as wildcards.
[[nodiscard]] RepositoryResult<PetSearchPage> search_pets(const std::filesystem::path& database_file,
                                                          std::string_view text, const PetSearchOptions& options);

// The page's JSON, with "owners" beside "items" when they were asked for.
[[nodiscard]] Json pet_search_json(const PetSearchPage& found);

// Operation table handler.
[[nodiscard]] RepositoryResult<Json> handle_search_pets(const RepositoryContext& context,
                                                        const OperationArguments& arguments);

}  // namespace tolvane::repository
