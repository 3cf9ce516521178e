/*
 * Checks a pet's profile photos through the operations that add them, choose the primary one and
 * list them with the pet. add_photo writes a small picture and sends addPetPhoto, and photo_order
 * reads the result back through getPet, so the tests see the order and the primary mark as a
 * caller would. At the centre is the rule that a pet has at most one primary photo, which is
 * listed first, with the others following in the order they were added.
 */
#include "repository/pets/pet_photos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "repository/fixtures/pets_fixture.h"
#include "repository/fixtures/picture_bytes.h"

namespace tolvane::repository {
namespace {

class PetPhotosTest : public testing::PetsFixture {
 protected:
  PetPhotosTest() : pet_id_(create_pet(insert_client("Ada"))["id"]) {}

  // A null pet_id stands for the fixture's own pet. The changes are laid over the path, so a test
  // can add keys or replace the path itself.
  Json add_photo(const std::string& name, const Json& changes = Json::object(), const Json& pet_id = nullptr) {
    const std::filesystem::path path = files_ / name;
    std::ofstream(path, std::ios::binary)
        << testing::picture_bytes(name, name);  // distinct bytes, distinct stored names
    Json input = {{"path", path.string()}};
    input.update(changes);
    return call("addPetPhoto", Json::array({pet_id.is_null() ? pet_id_ : pet_id, input}));
  }

  // The pet's photos as getPet lists them, by the source file's name.
  std::vector<std::string> photo_order() {
    std::vector<std::string> order;
    const Json pet = call("getPet", Json::array({pet_id_}));
    for (const Json& photo : pet["photos"]) {
      const std::string path = photo["path"];
      // Takes what follows the last hyphen of the stored path, so the source names used here must
      // contain no hyphen. A primary "second.png" becomes "second.png*".
      order.push_back(path.substr(path.rfind('-') + 1) + (photo["isPrimary"] == true ? "*" : ""));
    }
    return order;
  }

  Json pet_id_;
};

TEST_F(PetPhotosTest, AddedPhotosAreOrdinaryUnlessMadePrimary) {
  const Json first = add_photo("first.jpg", {{"thumbnailPath", "/tmp/thumb.jpg"}, {"caption", "   "}});
  EXPECT_EQ(first["petId"], pet_id_);
  EXPECT_EQ(first["isPrimary"], false);
  EXPECT_FALSE(first.contains("thumbnailPath"));
  EXPECT_FALSE(first.contains("caption"));
  std::vector<std::string> keys;
  // The keys are compared in the order the answer holds them, so a moved key fails just as an
  // extra one does.
  for (auto member = first.begin(); member != first.end(); ++member) keys.push_back(member.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "petId", "path", "isPrimary", "createdAt"}));

  EXPECT_EQ(add_photo("second.png", {{"caption", " Groomed "}, {"isPrimary", true}})["caption"], " Groomed ");
  add_photo("third.gif", {{"isPrimary", false}});
  EXPECT_EQ(photo_order(), (std::vector<std::string>{"second.png*", "first.jpg", "third.gif"}));
  const Json listed = call("getPet", Json::array({pet_id_}))["photos"][0];
  EXPECT_EQ(listed["caption"], "Groomed");  // stored trimmed
  EXPECT_EQ(count("SELECT count(*) FROM pet_attachments WHERE is_primary=1"), 1);

  // The new primary takes the mark from second.png, which drops back to its place by time of
  // adding, between first.jpg and third.gif.
  add_photo("fourth.webp", {{"isPrimary", true}});
  EXPECT_EQ(photo_order(), (std::vector<std::string>{"fourth.webp*", "first.jpg", "second.png", "third.gif"}));

  // Photos write no audit rows, and the ingest's checks apply.
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE entity_type<>'pet'"), 0);
  EXPECT_EQ(failure("addPetPhoto", Json::array({pet_id_, {{"path", (files_ / "none.jpg").string()}}})),
            "Tolvane could not read that attachment. Check that the file still exists.");
  EXPECT_EQ(failure("addPetPhoto", Json::array({pet_id_})), "The photo is required.");
}

TEST_F(PetPhotosTest, SetPrimaryPicksOneOfThePetsOwnProfilePhotos) {
  const Json first = add_photo("first.jpg", {{"isPrimary", true}});
  const Json second = add_photo("second.jpg");
  const Json pet = call("setPrimaryPetPhoto", Json::array({pet_id_, second["id"]}));
  EXPECT_EQ(pet["photos"][0]["id"], second["id"]);
  EXPECT_EQ(photo_order(), (std::vector<std::string>{"second.jpg*", "first.jpg"}));
  // Again on the primary photo: the pet as it is.
  EXPECT_EQ(call("setPrimaryPetPhoto", Json::array({pet_id_, second["id"]}))["photos"], pet["photos"]);

  std::ofstream(files_ / "card.pdf", std::ios::binary) << "vaccination card";
  const Json document = call("ingestAttachment", Json::array({{{"entityType", "pet"},
                                                               {"entityId", pet_id_},
                                                               {"category", "vaccination"},
                                                               {"sourcePath", (files_ / "card.pdf").string()}}}));
  const Json other_pet = create_pet(insert_client("Bo"))["id"];
  const Json theirs = add_photo("theirs.jpg", Json::object(), other_pet);
  // Both ids belong to real attachments, but one is a document and the other is another pet's
  // photo. They get the photo sentence, while an id that matches no attachment gets the attachment
  // sentence below.
  for (const Json& not_a_photo_of_this_pet : {document["id"], theirs["id"]})
    EXPECT_EQ(failure("setPrimaryPetPhoto", Json::array({pet_id_, not_a_photo_of_this_pet})),
              "That photo no longer exists.");
  EXPECT_EQ(failure("setPrimaryPetPhoto", Json::array({pet_id_, "nothing"})), "That attachment no longer exists.");
  EXPECT_EQ(failure("setPrimaryPetPhoto", Json::array({pet_id_})), "The photo id is required.");
  // None of the refused calls may have moved the primary mark.
  EXPECT_EQ(photo_order(), (std::vector<std::string>{"second.jpg*", "first.jpg"}));
}

}  // namespace
}  // namespace tolvane::repository
