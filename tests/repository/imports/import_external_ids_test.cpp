// Clients and pets brought in with another program's IDs ("Customer ID",
// "Pet ID"), and that program's later files linked by those IDs alone.
#include <gtest/gtest.h>

#include <string>

#include "repository/fixtures/import_shop.h"

namespace tolvane::repository::testing {
namespace {

constexpr std::string_view kUnknownOwner =
    "No existing client has the owner ID \u201cC-9\u201d. Import clients first, with their ID column mapped to "
    "External ID.";
constexpr std::string_view kUnknownPet =
    "No existing pet has the pet ID \u201cP-9\u201d. Import pets first, with their ID column mapped to External ID.";

// Zoë (C-1) and Bo (C-2) came with their customer IDs; Bo has neither phone nor e-mail.
class ImportExternalIdsTest : public ImportShop {
 protected:
  void SetUp() override {
    ImportShop::SetUp();
    import_rows("clients", {{{"client.external_id", "C-1"},
                             {"client.first_name", "Zoë"},
                             {"client.last_name", "Müller"},
                             {"client.primary_phone", "555-010-0123"}},
                            {{"client.external_id", " C-2 "}, {"client.first_name", "Bo"}}});
  }

  // Each pet as "name:owner's first name", by pet id.
  std::string pets_with_owners() const {
    return text(
        "SELECT group_concat(p.name||':'||c.first_name,' ') FROM (SELECT * FROM pets ORDER BY id) p "
        "JOIN clients c ON c.id=p.client_id");
  }
  // Each visit as "pet:client:status", by appointment id.
  std::string visits() const {
    return text(
        "SELECT group_concat(p.name||':'||c.first_name||':'||a.status,' ') FROM (SELECT * FROM appointments "
        "ORDER BY id) a JOIN pets p ON p.id=a.pet_id JOIN clients c ON c.id=a.client_id");
  }
};

TEST_F(ImportExternalIdsTest, PetsVisitsAndHistoryFindTheirOwnersAndPetsByTheOtherProgramsIds) {
  // The owner's ID wins over a phone that belongs to another client.
  import_rows("pets", {{{"pet.external_id", "P-1"}, {"pet.name", "Rex"}, {"owner.external_id", "C-2"}},
                       {{"pet.external_id", "P-2"}, {"pet.name", "Fig"}, {"owner.external_id", "C-1"}},
                       {{"pet.name", "Rex"}, {"owner.external_id", "C-1"}},
                       {{"pet.name", "Ivy"}, {"owner.external_id", "C-2"}, {"owner.phone", "555-010-0123"}}});
  EXPECT_EQ(pets_with_owners(), "Rex:Bo Fig:Zoë Rex:Zoë Ivy:Bo");

  // Two pets are called Rex: the pet ID, or the owner's ID, tells them apart.
  import_rows("appointments",
              {{{"appointment.date", "2024-03-05"}, {"pet.name", "Rex"}, {"pet.external_id", "P-1"}},
               {{"appointment.date", "2024-03-06"}, {"pet.name", "rex"}, {"owner.external_id", "C-1"}}});
  import_rows("grooming_history", {{{"groom.date", "2024-02-01"}, {"pet.name", "Fig"}, {"pet.external_id", "P-2"}},
                                   {{"groom.date", "2024-02-02"}, {"pet.name", "Ivy"}, {"owner.external_id", "C-2"}}});
  EXPECT_EQ(visits(), "Rex:Bo:scheduled Rex:Zoë:scheduled Fig:Zoë:completed Ivy:Bo:completed");
}

TEST_F(ImportExternalIdsTest, AnIdBroughtInAgainMeansTheNewestRecordCarryingIt) {
  import_rows("clients", {{{"client.external_id", "C-1"}, {"client.first_name", "Zed"}}});
  import_rows("pets", {{{"pet.name", "Rex"}, {"owner.external_id", "C-1"}}});
  EXPECT_EQ(pets_with_owners(), "Rex:Zed");
}

TEST_F(ImportExternalIdsTest, AnIdThatMatchesNobodyIsNamedAndNothingIsStored) {
  import_rows("pets", {{{"pet.external_id", "P-1"}, {"pet.name", "Rex"}, {"owner.external_id", "C-1"}}});
  const struct {
    std::string_view type;
    Json cells;
    std::string_view sentence;
  } refused[] = {
      {"pets", {{"pet.name", "Ghost"}, {"owner.external_id", "C-9"}}, kUnknownOwner},
      {"pets", {{"pet.name", "Ghost"}, {"owner.external_id", "C-9"}, {"owner.email", "x@example.com"}}, kUnknownOwner},
      {"appointments", {{"appointment.date", "2024-03-05"}, {"pet.name", "Rex"}, {"owner.external_id", "C-9"}},
       kUnknownOwner},
      {"appointments", {{"appointment.date", "2024-03-05"}, {"pet.name", "Ghost"}, {"pet.external_id", "P-9"}},
       kUnknownPet},
      {"grooming_history", {{"groom.date", "2024-03-05"}, {"pet.name", "Ghost"}, {"pet.external_id", "P-9"},
                            {"owner.external_id", "C-1"}}, kUnknownPet},
  };
  for (const auto& [type, cells, sentence] : refused) {
    // The first row would link; the second names an ID nobody has, and takes the first one with it.
    const Json linked = type == "pets" ? Json{{"pet.name", "Kept"}, {"owner.external_id", "C-2"}}
                                       : Json{{"appointment.date", "2024-03-04"}, {"groom.date", "2024-03-04"},
                                              {"pet.name", "Rex"}, {"pet.external_id", "P-1"}};
    EXPECT_EQ(refusal_of(type, {linked, cells}), rolled_back(3, sentence)) << cells.dump();
  }
  EXPECT_EQ(pets_with_owners(), "Rex:Zoë");
  EXPECT_EQ(count("SELECT count(*) FROM appointments"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM pet_external_ids"), 1);
}

}  // namespace
}  // namespace tolvane::repository::testing
