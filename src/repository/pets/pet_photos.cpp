/*
 * Reads pet photos by joining attachments to their pet links, and switches which photo is primary.
 * The single, per-pet and bulk reads share one column list and one row decoder. Adding a photo
 * leaves the copying and recording to the attachment ingest and builds its answer from what that
 * returns, without reading the row back. Switching the primary photo checks ownership, clears the
 * old mark, sets the new one and reloads the pet, in that order and on one connection.
 */
#include "repository/pets/pet_photos.h"

#include <utility>

#include "database/connection.h"
#include "repository/core/public_ids.h"
#include "repository/core/record_lists.h"
#include "repository/core/repository_connection.h"
#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/pets/attachments.h"
#include "repository/pets/pets.h"
#include "util/json_text_writer.h"
#include "util/json_tree_writer.h"

namespace tolvane::repository {
namespace {

// Column 6 is the pet's row id, by which the bulk read files each photo.
constexpr int kPhotoPetColumn = 6;
// photo_from_row reads these columns by position, so a column added or moved here must be matched
// there and in kPhotoPetColumn. The inner joins leave out an attachment that is linked to no pet.
constexpr std::string_view kPhotoColumns =
    "SELECT a.public_id,p.public_id,a.relative_path,pa.caption,pa.is_primary,a.created_at,pa.pet_id FROM attachments a "
    "JOIN pet_attachments pa ON pa.attachment_id=a.id JOIN pets p ON p.id=pa.pet_id ";

// There is no role filter here, so load_pet_photo also answers for a linked attachment that is not
// a profile photo.
const std::string kSelectPhoto = std::string(kPhotoColumns) + "WHERE a.id=?1";
// The order runs across all the requested pets at once, primary photos first. Within one pet it
// equals that of kSelectPhotosOfPet, so the two ORDER BY lists must change together.
const std::string kSelectPhotosOfPets = std::string(kPhotoColumns) + "WHERE pa.pet_id IN " + std::string(kKeyListSet) +
                                        " AND pa.attachment_role='profile_photo' "
                                        "ORDER BY pa.is_primary DESC,pa.sort_order,pa.attachment_id";
constexpr std::string_view kSelectPhotosOfPet =
    "SELECT attachment_id FROM pet_attachments WHERE pet_id=?1 AND attachment_role='profile_photo' "
    "ORDER BY is_primary DESC,sort_order,attachment_id";
// EXISTS yields a row either way, holding 0 or 1, so the caller must test the value and not only
// that a row came.
constexpr std::string_view kIsProfilePhotoOfPet =
    "SELECT EXISTS(SELECT 1 FROM pet_attachments WHERE pet_id=?1 AND attachment_id=?2 "
    "AND attachment_role='profile_photo')";
// The role is not tested here; kIsProfilePhotoOfPet has to pass first.
constexpr std::string_view kSetPrimaryPhoto =
    "UPDATE pet_attachments SET is_primary=1 WHERE pet_id=?1 AND attachment_id=?2";

// The photo of a row of kPhotoColumns.
RepositoryResult<PetPhoto> photo_from_row(const database::Statement& row) {
  // The time is the one column whose conversion can return an error, so it is settled before the
  // photo is filled. No column feeds thumbnail_path, which stays empty.
  auto created_at = format_rfc3339_ms(row.column_int64(5));
  if (!created_at) return Unexpected(std::move(created_at).error());
  PetPhoto photo;
  photo.id = row.column_text(0);
  photo.pet_id = row.column_text(1);
  photo.path = row.column_text(2);
  photo.caption = non_blank(row.column_text(3));
  photo.is_primary = row.column_int64(4) != 0;
  photo.created_at = std::move(*created_at);
  return photo;
}

}  // namespace

// One member list serves both writers, so the tree and the text form of a photo cannot drift
// apart.
template <typename Out>
void write_pet_photo_members(Out& out, const PetPhoto& photo) {
  out.member("id", photo.id);
  out.member("petId", photo.pet_id);
  out.member("path", photo.path);
  out.member_if_present("thumbnailPath", photo.thumbnail_path);
  out.member_if_present("caption", photo.caption);
  out.member("isPrimary", photo.is_primary);
  out.member("createdAt", photo.created_at);
}

// The template's body is visible only in this source file, so each writer used elsewhere needs its
// instantiation here, or the link fails.
template void write_pet_photo_members(JsonTreeWriter&, const PetPhoto&);
template void write_pet_photo_members(JsonTextWriter&, const PetPhoto&);

Json pet_photo_to_json(const PetPhoto& photo) {
  return JsonTreeWriter::object([&](JsonTreeWriter& out) { write_pet_photo_members(out, photo); });
}

RepositoryResult<PetPhoto> load_pet_photo(database::Connection& connection, std::int64_t attachment_row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<PetPhoto> {
    auto select = connection.prepare(kSelectPhoto);
    select.bind_int64(1, attachment_row_id);
    if (!select.step()) return Unexpected(RepositoryError::not_found("photo"));
    return photo_from_row(select);
  });
}

RepositoryResult<std::unordered_map<std::int64_t, std::vector<PetPhoto>>> load_photos_of_pets(
    database::Connection& connection, std::span<const std::int64_t> pet_row_ids) {
  return returning_repository_errors([&] {
    return read_lists_by_key<PetPhoto>(connection, kSelectPhotosOfPets, pet_row_ids, kPhotoPetColumn, photo_from_row);
  });
}

// Reads the ids in display order first, then each photo by id: a pet with 3 photos costs 4
// selects, so load_photos_of_pets suits lists of pets better. One photo that fails to load fails
// the whole call.
RepositoryResult<std::vector<PetPhoto>> load_pet_photos(database::Connection& connection, std::int64_t pet_row_id) {
  return returning_repository_errors([&]() -> RepositoryResult<std::vector<PetPhoto>> {
    std::vector<std::int64_t> ids;
    auto select = connection.prepare(kSelectPhotosOfPet);
    select.bind_int64(1, pet_row_id);
    while (select.step()) ids.push_back(select.column_int64(0));
    std::vector<PetPhoto> photos;
    photos.reserve(ids.size());
    for (const std::int64_t id : ids) {
      auto photo = load_pet_photo(connection, id);
      if (!photo) return Unexpected(std::move(photo).error());
      photos.push_back(std::move(*photo));
    }
    return photos;
  });
}

// Touches the pet's links of any role; a pet without links changes no row, which is not an error.
void clear_primary_pet_photo(database::Connection& connection, std::int64_t pet_row_id) {
  connection.prepare("UPDATE pet_attachments SET is_primary=0 WHERE pet_id=?1").bind_all(pet_row_id).run();
}

RepositoryResult<PetPhoto> add_pet_photo(const RepositoryContext& context, std::string_view pet_id,
                                         const PetPhotoInput& input) {
  auto attachment = ingest_attachment(
      context, {"pet", std::string(pet_id), "profile_photo", input.path, input.caption, input.is_primary});
  if (!attachment) return Unexpected(std::move(attachment).error());
  // The values are matched to PetPhoto's fields by position, the nullopt being thumbnail_path.
  // Most neighbours are strings, so reordering the struct could swap them and still compile.
  return PetPhoto{
      std::move(attachment->id),      std::string(pet_id),    std::move(attachment->path),      std::nullopt,
      std::move(attachment->caption), attachment->is_primary, std::move(attachment->created_at)};
}

RepositoryResult<Pet> set_primary_pet_photo(const std::filesystem::path& database_file, std::string_view pet_id,
                                            std::string_view photo_id) {
  return write_record_in_transaction(
      database_file, "pets", pet_id,
      [&](database::Connection& connection, std::int64_t pet_row_id) -> RepositoryResult<Pet> {
        // This lookup covers the attachments of all pets, so finding a row does not yet show that
        // the photo is this pet's.
        auto photo_row_id = lookup_id_by_public_id(connection, "attachments", photo_id);
        if (!photo_row_id) return Unexpected(std::move(photo_row_id).error());
        auto is_profile_photo = connection.prepare(kIsProfilePhotoOfPet);
        is_profile_photo.bind_all(pet_row_id, *photo_row_id);
        if (!is_profile_photo.step() || is_profile_photo.column_int64(0) == 0)
          return Unexpected(RepositoryError::not_found("photo"));
        // With photo 7 primary and 9 chosen, 7 drops to 0 and then 9 rises to 1. Choosing 7 again
        // clears and sets the same row. The ownership check stands above, so a wrong photo id
        // returns before any mark is cleared.
        clear_primary_pet_photo(connection, pet_row_id);
        connection.prepare(kSetPrimaryPhoto).bind_all(pet_row_id, *photo_row_id).run();
        auto pet = load_pet(connection, pet_row_id);
        if (!pet) return Unexpected(std::move(pet).error());
        // The outer result carries a failed read, the inner optional a missing row; both must be
        // tested before the double dereference below.
        if (!*pet) return Unexpected(RepositoryError::not_found("pet"));
        return std::move(**pet);
      });
}

// Both arguments are decoded before the ingest starts, so a malformed one returns its error before
// a file is copied.
RepositoryResult<Json> handle_add_pet_photo(const RepositoryContext& context, const OperationArguments& arguments) {
  auto pet_id = arguments.text(0);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  auto input = arguments.record<PetPhotoInput>(1);
  if (!input) return Unexpected(std::move(input).error());
  auto photo = add_pet_photo(context, *pet_id, *input);
  if (!photo) return Unexpected(std::move(photo).error());
  return pet_photo_to_json(*photo);
}

RepositoryResult<Json> handle_set_primary_pet_photo(const RepositoryContext& context,
                                                    const OperationArguments& arguments) {
  auto pet_id = arguments.text(0);
  if (!pet_id) return Unexpected(std::move(pet_id).error());
  auto photo_id = arguments.text(1);
  if (!photo_id) return Unexpected(std::move(photo_id).error());
  auto pet = set_primary_pet_photo(context.database_file, *pet_id, *photo_id);
  if (!pet) return Unexpected(std::move(pet).error());
  return pet_json(*pet);
}

}  // namespace tolvane::repository
