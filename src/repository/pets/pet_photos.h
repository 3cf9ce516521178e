#pragma once
// A pet's photos: attachments linked to the pet with the role "profile_photo",
// at most one of them the pet's primary photo. Adding one copies the file in
// through the attachment ingest; photos write no audit rows.
//
//   auto photo = add_pet_photo(context, pet_id, {"/home/me/rex.jpg", std::nullopt, "At the park", true});
//   auto pet = set_primary_pet_photo(context.database_file, pet_id, other_photo_id);  // photos start with it

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/sqlite.h"
#include "repository/core/arguments.h"
#include "repository/core/context.h"
#include "repository/core/decode.h"
#include "repository/core/repository_error.h"
#include "util/json.h"

namespace tolvane::repository {

template <typename Text, typename Instant>
struct BasicPet;
using Pet = BasicPet<std::string, std::string>;

// Argument 1 of addPetPhoto. `thumbnail_path` is accepted and not used.
struct PetPhotoInput {
  std::string path;
  std::optional<std::string> thumbnail_path;
  std::optional<std::string> caption;
  std::optional<bool> is_primary;
};

template <>
struct InputRecord<PetPhotoInput> {
  static constexpr auto layout = record_layout<PetPhotoInput>(
      "PetPhotoInput", field("path", &PetPhotoInput::path), field("thumbnailPath", &PetPhotoInput::thumbnail_path),
      field("caption", &PetPhotoInput::caption), field("isPrimary", &PetPhotoInput::is_primary));
};

// A photo as it leaves the repository.
struct PetPhoto {
  std::string id;                             // public id of the attachments row
  std::string pet_id;                         // the pet's public id
  std::string path;                           // relative to the attachments folder
  std::optional<std::string> thumbnail_path;  // never stored today
  std::optional<std::string> caption;
  bool is_primary = false;
  std::string created_at;  // RFC 3339
};

// {"id","petId","path","thumbnailPath"?,"caption"?,"isPrimary","createdAt"}
[[nodiscard]] Json pet_photo_to_json(const PetPhoto& photo);
// Its members; `out` is a JsonTreeWriter or a JsonTextWriter.
template <typename Out>
void write_pet_photo_members(Out& out, const PetPhoto& photo);

// The photo whose attachments row is `attachment_row_id`; NotFound "photo" when
// it is not linked to a pet.
[[nodiscard]] RepositoryResult<PetPhoto> load_pet_photo(database::Connection& connection,
                                                        std::int64_t attachment_row_id);

// The pet's profile photos: the primary one first, then by sort order and age.
[[nodiscard]] RepositoryResult<std::vector<PetPhoto>> load_pet_photos(database::Connection& connection,
                                                                      std::int64_t pet_row_id);

// The profile photos of many pets in one read, by pet row id, each list in the
// order of load_pet_photos; a pet without photos has no entry.
[[nodiscard]] RepositoryResult<std::unordered_map<std::int64_t, std::vector<PetPhoto>>> load_photos_of_pets(
    database::Connection& connection, std::span<const std::int64_t> pet_row_ids);

// Takes the primary mark off every photo of the pet, before another is given it:
// the one-primary-photo index never sees two. Throws database::SqliteError.
void clear_primary_pet_photo(database::Connection& connection, std::int64_t pet_row_id);

// addPetPhoto: ingests `input.path` as the pet's profile photo.
[[nodiscard]] RepositoryResult<PetPhoto> add_pet_photo(const RepositoryContext& context, std::string_view pet_id,
                                                       const PetPhotoInput& input);

// setPrimaryPetPhoto: makes the pet's profile photo `photo_id` its primary one.
// A photo of another pet, or a file that is not a profile photo, is NotFound "photo".
[[nodiscard]] RepositoryResult<Pet> set_primary_pet_photo(const std::filesystem::path& database_file,
                                                          std::string_view pet_id, std::string_view photo_id);

// Operation table handlers.
[[nodiscard]] RepositoryResult<Json> handle_add_pet_photo(const RepositoryContext& context,
                                                          const OperationArguments& arguments);
[[nodiscard]] RepositoryResult<Json> handle_set_primary_pet_photo(const RepositoryContext& context,
                                                                  const OperationArguments& arguments);

}  // namespace tolvane::repository
