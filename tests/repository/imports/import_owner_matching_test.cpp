// Rows linked to the client and pet they name, and to no other: a household
// sharing one phone, and clients or pets the shop has archived.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/import_shop.h"

namespace tolvane::repository::testing {
namespace {

// Ann and Bo Lee share the household phone; Cy Park has a phone of his own.
class ImportOwnerMatchingTest : public ImportShop {
 protected:
  // Bo's phone is typed with brackets and Ann's with dashes, yet both come down to 5550100100, so
  // a row giving that number fits two clients. Bo alone has a customer ID, C-2, which lets a row
  // name him without phone, e-mail or name.
  void SetUp() override {
    ImportShop::SetUp();
    import_rows(
        "clients",
        {{{"client.first_name", "Ann"},
          {"client.last_name", "Lee"},
          {"client.primary_phone", "555-010-0100"},
          {"client.email", "ann@example.com"}},
         {{"client.first_name", "Bo"},
          {"client.last_name", "Lee"},
          {"client.primary_phone", "(555) 010-0100"},
          {"client.email", "bo@example.com"},
          {"client.external_id", "C-2"}},
         {{"client.first_name", "Cy"}, {"client.last_name", "Park"}, {"client.primary_phone", "555-010-0300"}}});
  }

  // The subquery puts the pets in id order, so the pairs come out in the order the rows were
  // imported. The inner join drops a pet without a client, which shows up as a missing pair.
  std::string pets_with_owners() const {
    return text(
        "SELECT group_concat(p.name||':'||c.first_name,' ') FROM (SELECT * FROM pets ORDER BY id) p "
        "JOIN clients c ON c.id=p.client_id");
  }

  // Writes the archived state straight to the table. The three pieces are pasted into the SQL
  // unescaped, so they must be literals written in a test. The status column differs by table,
  // account_status for clients and status for pets, so the caller supplies it in `set`.
  void archive(std::string_view table, std::string_view set, std::string_view where) const {
    connect().exec(fmt::format("UPDATE {} SET {},archived_at=1 WHERE {}", table, set, where));
  }
};

TEST_F(ImportOwnerMatchingTest, AHouseholdPhoneIsDecidedByTheOwnersEmailThenName) {
  // Rex's e-mail and Fig's name differ from the stored ones in letter case only. Ivy shows that a
  // first name alone is enough, and Zip needs nothing more than a phone that one client has.
  import_rows(
      "pets",
      {{{"pet.name", "Rex"}, {"owner.phone", "5550100100"}, {"owner.email", "BO@example.com"}},
       {{"pet.name", "Fig"}, {"owner.phone", "5550100100"}, {"owner.first_name", "ann"}, {"owner.last_name", "LEE"}},
       {{"pet.name", "Ivy"}, {"owner.phone", "5550100100"}, {"owner.first_name", "Bo"}},
       // An e-mail naming neither leaves the name to decide.
       {{"pet.name", "Oak"},
        {"owner.phone", "5550100100"},
        {"owner.email", "old@example.com"},
        {"owner.first_name", "Ann"}},
       {{"pet.name", "Zip"}, {"owner.phone", "555-010-0300"}}});
  EXPECT_EQ(pets_with_owners(), "Rex:Bo Fig:Ann Ivy:Bo Oak:Ann Zip:Cy");

  const std::string undecided =
      "The owner phone \u201c555-010-0100\u201d belongs to several clients (Ann Lee and Bo Lee), and the row's owner "
      "e-mail and name do not tell which one it is. Add the owner's customer ID, e-mail, or first and last name.";
  // The first row gives no clue and the second only the surname both clients share, so both are
  // refused. The customer ID settles the third.
  const Json answer =
      dry_run("pets", {{{"pet.name", "Max"}, {"owner.phone", "555-010-0100"}},
                       {{"pet.name", "Max"}, {"owner.phone", "555-010-0100"}, {"owner.last_name", "Lee"}},
                       {{"pet.name", "Max"}, {"owner.phone", "555-010-0100"}, {"owner.external_id", "C-2"}}});
  EXPECT_EQ(refused_rows(answer), (std::vector<std::string>{"2: " + undecided, "3: " + undecided}));
  // Visits of a pet both household members have a pet of that name for: the owner name decides too.
  import_rows("pets", {{{"pet.name", "Rex"}, {"owner.email", "ann@example.com"}}});
  import_rows("appointments", {{{"appointment.date", "2024-03-05"},
                                {"pet.name", "Rex"},
                                {"owner.phone", "555-010-0100"},
                                {"owner.first_name", "Ann"}}});
  EXPECT_EQ(text("SELECT c.first_name FROM appointments a JOIN clients c ON c.id=a.client_id"), "Ann");
}

// A client's stored number holds no extension, so the row's is left out when matching.
TEST_F(ImportOwnerMatchingTest, AnOwnerPhoneWithAnExtensionFindsTheClientByItsNumber) {
  // Run together, the digits would be 55501003004, a number no client has.
  import_rows("pets", {{{"pet.name", "Zip"}, {"owner.phone", "5550100300 ext 4"}}});
  import_rows("appointments",
              {{{"appointment.date", "2024-03-05"}, {"pet.name", "Zip"}, {"owner.phone", "555-010-0300 x12"}}});
  EXPECT_EQ(pets_with_owners(), "Zip:Cy");
  // Joining through both the visit's pet and its client makes a wrong or missing link to either
  // change the text.
  EXPECT_EQ(text("SELECT p.name||':'||c.first_name FROM appointments a JOIN pets p ON p.id=a.pet_id "
                 "JOIN clients c ON c.id=a.client_id"),
            "Zip:Cy");
}

TEST_F(ImportOwnerMatchingTest, ArchivedClientsAndPetsAreNeverLinked) {
  // These pets must go in while Cy is still active, since a pet row naming an archived owner is
  // refused.
  import_rows("pets", {{{"pet.name", "Zip"}, {"owner.phone", "555-010-0300"}, {"pet.external_id", "P-1"}},
                       {{"pet.name", "Old"}, {"owner.phone", "555-010-0300"}},
                       {{"pet.name", "Rex"}, {"owner.external_id", "C-2"}}});
  archive("clients", "account_status='archived'", "first_name='Cy'");
  archive("pets", "status='archived'", "name='Rex'");
  const std::string cy_archived =
      "The client Cy Park is archived, so nothing is linked to them. Restore the client first, or leave this row out.";
  const std::string rex_archived =
      "The pet Rex is archived, so nothing is linked to it. Restore the pet first, or leave this row out.";

  EXPECT_EQ(refused_rows(dry_run("pets", {{{"pet.name", "Ivy"}, {"owner.phone", "555-010-0300"}}})),
            (std::vector<std::string>{"2: " + cy_archived}));
  // Zip and Old are active themselves, so the refusal names their owner Cy. Rex is archived while
  // Bo is not, so there the pet is named, with or without an owner in the row.
  const Json visits =
      dry_run("appointments", {{{"appointment.date", "2024-03-05"}, {"pet.name", "Zip"}, {"pet.external_id", "P-1"}},
                               {{"appointment.date", "2024-03-05"}, {"pet.name", "Old"}},
                               {{"appointment.date", "2024-03-05"}, {"pet.name", "Rex"}, {"owner.external_id", "C-2"}},
                               {{"appointment.date", "2024-03-05"}, {"pet.name", "Rex"}}});
  EXPECT_EQ(refused_rows(visits), (std::vector<std::string>{"2: " + cy_archived, "3: " + cy_archived,
                                                            "4: " + rex_archived, "5: " + rex_archived}));
  // A household member archived leaves the phone to the other.
  archive("clients", "account_status='archived'", "first_name='Ann'");
  // The bare phone that could not be decided between Ann and Bo now has one candidate left.
  import_rows("pets", {{{"pet.name", "Kit"}, {"owner.phone", "555-010-0100"}}});
  EXPECT_EQ(text("SELECT c.first_name FROM pets p JOIN clients c ON c.id=p.client_id WHERE p.name='Kit'"), "Bo");
  // The visits went through a dry run only, which stores nothing.
  EXPECT_EQ(count("SELECT count(*) FROM appointments"), 0);
}

}  // namespace
}  // namespace tolvane::repository::testing
