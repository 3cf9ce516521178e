// Clients and pets brought in with another program's IDs ("Customer ID",
// "Pet ID"), and that program's later files linked by those IDs alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_F(ImportExternalIdsTest, ACustomerIdBelongsToOneClient) {
  // Held by a stored client: the row is Zoë's and skipped, or refused when
  // such rows are added, and the pets still find Zoë by it.
  const std::vector<Json> zed = {{{"client.external_id", "C-1"}, {"client.first_name", "Zed"}}};
  EXPECT_EQ(import_rows("clients", zed)["ignored"], 1);
  EXPECT_EQ(refusal(adding_held_records(request("clients", zed))),
            rolled_back(2,
                        "Customer ID \u201cC-1\u201d already belongs to Zo\u00eb M\u00fcller; each client needs an "
                        "ID of their own."));
  import_rows("pets", {{{"pet.name", "Rex"}, {"owner.external_id", "C-1"}}});
  EXPECT_EQ(pets_with_owners(), "Rex:Zoë");

  // On two or three rows of one file: every one of them refused, naming the others.
  const std::string twice =
      "Customer ID \u201cC-5\u201d is on rows 2 and 4 of this file; each client needs an ID of "
      "their own.";
  const std::string thrice =
      "Customer ID \u201cC-6\u201d is on rows 3, 5, and 6 of this file; each client needs an "
      "ID of their own.";
  const std::vector<Json> file = {{{"client.external_id", "C-5"}, {"client.first_name", "Al"}},
                                  {{"client.external_id", "C-6"}, {"client.first_name", "Cy"}},
                                  {{"client.external_id", " C-5"}, {"client.first_name", "Di"}},
                                  {{"client.external_id", "C-6"}, {"client.first_name", "Ed"}},
                                  {{"client.external_id", "C-6 "}, {"client.first_name", "Flo"}},
                                  {{"client.external_id", "C-7"}, {"client.first_name", "Gus"}}};
  EXPECT_EQ(refused_rows(dry_run("clients", file)),
            (std::vector<std::string>{"2: " + twice, "3: " + thrice, "4: " + twice, "5: " + thrice, "6: " + thrice}));
  EXPECT_EQ(refusal_of("clients", file), rolled_back(2, twice));
  EXPECT_EQ(count("SELECT count(*) FROM clients"), 2);
}

TEST_F(ImportExternalIdsTest, IdsAreTakenAsWrittenAndBounded) {
  // The apostrophe a spreadsheet-safe file puts before a formula is part of the other program's ID.
  import_rows("clients", {{{"client.external_id", "=1+2"}, {"client.first_name", "Plain"}},
                          {{"client.external_id", "'=1+2"}, {"client.first_name", "Quoted"}}});
  import_rows("pets", {{{"pet.name", "Rex"}, {"owner.external_id", "'=1+2"}},
                       {{"pet.name", "Fig"}, {"owner.external_id", "=1+2"}}});
  EXPECT_EQ(pets_with_owners(), "Rex:Quoted Fig:Plain");

  // The longest ID kept is 200 characters, counted as characters rather than bytes.
  const std::string longest(199, 'x');
  import_rows("clients", {{{"client.external_id", longest + "\u00e9"}, {"client.first_name", "Long"}}});
  const struct {
    std::string_view type;
    Json cells;
    std::string_view sentence;
  } too_long[] = {
      {"clients",
       {{"client.first_name", "Al"}, {"client.external_id", longest + "xy"}},
       "The customer ID is longer than 200 characters."},
      {"pets",
       {{"pet.name", "Rex"}, {"owner.external_id", longest + "xy"}},
       "The owner ID is longer than 200 characters."},
      {"pets",
       {{"pet.name", "Rex"}, {"owner.external_id", "C-1"}, {"pet.external_id", longest + "xy"}},
       "The pet ID is longer than 200 characters."},
      {"appointments",
       {{"appointment.date", "2024-03-05"}, {"pet.name", "Rex"}, {"pet.external_id", longest + "xy"}},
       "The pet ID is longer than 200 characters."},
  };
  for (const auto& [type, cells, sentence] : too_long)
    EXPECT_EQ(refusal_of(type, {cells}), rolled_back(2, sentence)) << cells.dump();
}

TEST_F(ImportExternalIdsTest, PetIdsNumberedPerCustomerAreLookedUpWithinTheOwner) {
  // Customers C-1 and C-2 each have a pet "1": Zoë's Rex and Bo's Fig; Bo's Ivy is "2".
  import_rows("pets", {{{"pet.external_id", "1"}, {"pet.name", "Rex"}, {"owner.external_id", "C-1"}},
                       {{"pet.external_id", "1"}, {"pet.name", "Fig"}, {"owner.external_id", "C-2"}},
                       {{"pet.external_id", "2"}, {"pet.name", "Ivy"}, {"owner.external_id", "C-2"}}});
  import_rows("appointments", {{{"appointment.date", "2024-03-05"},
                                {"pet.name", "Rex"},
                                {"pet.external_id", "1"},
                                {"owner.external_id", "C-1"}},
                               {{"appointment.date", "2024-03-06"},
                                {"pet.name", "Fig"},
                                {"pet.external_id", "1"},
                                {"owner.external_id", "C-2"}},
                               {{"appointment.date", "2024-03-07"}, {"pet.name", "Ivy"}, {"pet.external_id", "2"}}});
  EXPECT_EQ(visits(), "Rex:Zoë:scheduled Fig:Bo:scheduled Ivy:Bo:scheduled");

  const std::vector<Json> refused = {
      // Pet "2" is Bo's: Zoë has none.
      {{"appointment.date", "2024-03-08"}, {"pet.name", "Ivy"}, {"pet.external_id", "2"}, {"owner.external_id", "C-1"}},
      // Pet "1" without its owner could be either.
      {{"appointment.date", "2024-03-08"}, {"pet.name", "Rex"}, {"pet.external_id", "1"}}};
  EXPECT_EQ(refused_rows(dry_run("appointments", refused)),
            (std::vector<std::string>{
                "2: Pet ID \u201c2\u201d belongs to Ivy, a pet of another client, not of the owner this row names.",
                "3: Pet ID \u201c1\u201d is on pets of several clients; add the owner's customer ID to tell which one "
                "it is."}));
  EXPECT_EQ(count("SELECT count(*) FROM appointments"), 3);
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
      {"appointments",
       {{"appointment.date", "2024-03-05"}, {"pet.name", "Rex"}, {"owner.external_id", "C-9"}},
       kUnknownOwner},
      {"appointments",
       {{"appointment.date", "2024-03-05"}, {"pet.name", "Ghost"}, {"pet.external_id", "P-9"}},
       kUnknownPet},
      {"grooming_history",
       {{"groom.date", "2024-03-05"}, {"pet.name", "Ghost"}, {"pet.external_id", "P-9"}, {"owner.external_id", "C-1"}},
       kUnknownPet},
  };
  for (const auto& [type, cells, sentence] : refused) {
    // The first row would link; the second names an ID nobody has, and takes the first one with it.
    const Json linked = type == "pets" ? Json{{"pet.name", "Kept"}, {"owner.external_id", "C-2"}}
                                       : Json{{"appointment.date", "2024-03-04"},
                                              {"groom.date", "2024-03-04"},
                                              {"pet.name", "Rex"},
                                              {"pet.external_id", "P-1"}};
    EXPECT_EQ(refusal_of(type, {linked, cells}), rolled_back(3, sentence)) << cells.dump();
  }
  EXPECT_EQ(pets_with_owners(), "Rex:Zoë");
  EXPECT_EQ(count("SELECT count(*) FROM appointments"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM pet_external_ids"), 1);
}

}  // namespace
}  // namespace tolvane::repository::testing
