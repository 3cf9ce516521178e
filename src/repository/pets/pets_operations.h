#pragma once
// The operations that read and change one pet: getPet, createPet, updatePet
// and archivePet. Each change runs in its own BEGIN IMMEDIATE transaction
// together with the pet's audit row; pets are archived, never deleted.
//
//   auto pet = create_pet(database_file, profile);     // audit "pet.created"
//   auto changed = update_pet(database_file, pet->id, changes);  // absent keys keep their values
//
// An update merges what it is sent over what is stored: sending only the
// vaccination's expiration keeps the vaccine's name, and sending only the
// veterinarian's clinic keeps its phone (and the reverse).

#include <filesystem>
#include <optional>
#include <string_view>

#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/repository_error.h"
#include "repository/pets/pets.h"
#include "repository/pets/pets_input.h"
#include "util/json.h"

namespace tolvane::repository {

// The pet with this public id, or none.
[[nodiscard]] RepositoryResult<std::optional<Pet>> get_pet(const std::filesystem::path& database_file,
                                                           std::string_view pet_id);

// A new active pet of an existing client that is not archived ("Restore the
// client before adding a pet."). The value checks run before the database is opened.
[[nodiscard]] RepositoryResult<Pet> create_pet(const std::filesystem::path& database_file,
                                               const PetProfileInput& input);

// Changes the keys that are present; the others keep their stored values.
[[nodiscard]] RepositoryResult<Pet> update_pet(const std::filesystem::path& database_file, std::string_view pet_id,
                                               const PetUpdateInput& input);

// Marks the pet archived; the first archive time is kept.
[[nodiscard]] RepositoryResult<Pet> archive_pet(const std::filesystem::path& database_file, std::string_view pet_id);

// Operation table handlers.
[[nodiscard]] RepositoryResult<Json> handle_get_pet(const RepositoryContext& context,
                                                    const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_create_pet(const RepositoryContext& context,
                                                       const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_update_pet(const RepositoryContext& context,
                                                       const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_archive_pet(const RepositoryContext& context,
                                                        const OperationArguments& arguments);

}  // namespace tolvane::repository
