/*
 * Sends client, pet, service and staff rows through the import and reads the stored records back
 * with SQL, pinning both how a cell is read and the sentence that refuses it. Pet tests import
 * clients first, because a pet row looks up its owner among the stored clients. A refused import
 * is rolled back, so the totals checked at the end of a test count only its accepted rows. The
 * second fixture extends the first with requests that carry their own column headings, for values
 * whose meaning depends on the heading or on the rest of the column.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/import_shop.h"
#include "repository/imports/import_values.h"
#include "util/clock.h"

namespace tolvane::repository::testing {
namespace {

constexpr std::int64_t kImportNow = 1'740'816'000'000;  // 2025-03-01T08:00:00Z

// Holds the clock still, so the created_at and updated_at of an imported client can be compared
// with a constant.
class ImportPeopleRowsTest : public ImportShop {
 protected:
  void SetUp() override {
    ImportShop::SetUp();
    set_now_unix_ms_for_testing(kImportNow);
  }
  // The fixed time is not held by the fixture object, so it has to be cleared here or it would
  // carry over into later tests.
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }
};

TEST_F(ImportPeopleRowsTest, ClientRowsKeepWhatWasTypedBesideItsSearchForms) {
  // The first row has nothing but a preferred name, which is enough for a client; its other names
  // are stored as empty text. In the second, the spaces around the name and the e-mail are
  // dropped, while the letter case of the e-mail is kept in the typed form and lowered only in the
  // search form.
  import_rows("clients", {{{"client.preferred_name", "Dot"}},
                          {{"client.first_name", " Ada "},
                           {"client.last_name", "Moss"},
                           {"client.primary_phone", "1 (555) 010-0123"},
                           {"client.alternate_phone", "n/a"},
                           {"client.email", "  Ada.Moss@Example.COM "},
                           {"client.street", "1 Elm St"},
                           {"client.city", "Dayton"},
                           {"client.state", "OH"},
                           {"client.postal_code", "45402"},
                           {"client.notes", "Prefers mornings"}}});
  EXPECT_EQ(text("SELECT json_array(first_name,last_name,preferred_name) FROM clients ORDER BY id LIMIT 1"),
            R"(["","","Dot"])");
  // The record's normalised primary keeps the leading 1, as 15550100123, while the phone list
  // holds the same number without it, as 5550100123. The alternate "n/a" is kept as typed with an
  // empty search form.
  EXPECT_EQ(
      text("SELECT json_array(first_name,primary_phone,normalized_primary_phone,alternate_phone,"
           "normalized_alternate_phone,email,normalized_email,street_address,city,state_region,postal_code,"
           "internal_notes,preferred_contact_method,account_status,created_at,updated_at) FROM clients "
           "WHERE last_name='Moss'"),
      Json::array({"Ada", "1 (555) 010-0123", "15550100123", "n/a", "", "Ada.Moss@Example.COM", "ada.moss@example.com",
                   "1 Elm St", "Dayton", "OH", "45402", "Prefers mornings", "phone", "active", kImportNow, kImportNow})
          .dump());
  // Only Ada's primary can be texted, so only it is on a phone list.
  EXPECT_EQ(text("SELECT json_group_array(normalized_phone) FROM client_phones"), R"(["5550100123"])");
  // Unlike "n/a", which has no digits and is accepted, "55501" has some but fewer than seven, so
  // it is refused.
  EXPECT_EQ(refusal_of("clients", {{{"client.first_name", "Ada"}, {"client.alternate_phone", "55501"}}}),
            rolled_back(2, "Enter a phone number with at least 7 digits."));
  EXPECT_EQ(refusal_of("clients", {{{"client.first_name", "Ada"}, {"client.email", "ada at example.com"}}}),
            rolled_back(2, "Enter a valid email address."));
  // The two spaces trim to nothing, and a city does not count as a name.
  EXPECT_EQ(refusal_of("clients", {{{"client.first_name", "  "}, {"client.city", "Dayton"}}}),
            rolled_back(2, "Client first name, last name, or preferred name is required."));
}

// An imported client's numbers are on its phone list the way a client created
// on the screen has them, so the first change of the list keeps them.
TEST_F(ImportPeopleRowsTest, ImportedNumbersAreListedLikeANewClientsAndSurviveTheFirstPhoneEdit) {
  struct Numbers {
    std::string primary;
    std::string alternate;
  };
  // In the first case both numbers can be listed. In the second the primary has seven digits only,
  // so the alternate is the one that reaches the list.
  const std::vector<Numbers> cases = {{"1 (555) 010-0123", "555.010.0456"}, {"555-0101", "(555) 010-0789"}};
  // Leaves out the ids, so the lists of two different clients can be equal. The name goes into the
  // SQL unescaped and must be unique among the clients, since the lookup is by first name.
  const auto phone_list = [&](const std::string& client_name) {
    return text(
        "SELECT json_group_array(json_array(label,phone,normalized_phone,is_primary,sms_enabled,"
        "pickup_notifications,opted_out,sort_order)) FROM (SELECT p.* FROM client_phones p JOIN clients c "
        "ON c.id=p.client_id WHERE c.first_name='" +
        client_name + "' ORDER BY p.sort_order,p.id)");
  };
  // The index in each name keeps the clients of the two cases apart for that lookup.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string imported = "Imported" + std::to_string(i);
    const std::string created = "Created" + std::to_string(i);
    import_rows("clients", {{{"client.first_name", imported},
                             {"client.primary_phone", cases[i].primary},
                             {"client.alternate_phone", cases[i].alternate}}});
    succeed("createClient",
            Json::array({{{"firstName", created},
                          {"lastName", "Moss"},
                          {"address", {{"street", ""}, {"city", ""}, {"state", ""}, {"postalCode", ""}}},
                          {"primaryPhone", cases[i].primary},
                          {"alternatePhone", cases[i].alternate},
                          {"preferredContactMethod", "phone"}}})
                .dump());
    // Compares the two ways of adding a client with each other, so a change made to only one of
    // them fails here; the literal below then fixes what the first list holds.
    EXPECT_EQ(phone_list(imported), phone_list(created)) << cases[i].primary;
  }
  // Both numbers can be texted, but only the primary is marked for pickup notifications. The
  // primary sorts at 0 and the alternate at 1.
  EXPECT_EQ(phone_list("Imported0"), R"([["Mobile","1 (555) 010-0123","5550100123",1,1,1,0,0],)"
                                     R"(["Alternate","555.010.0456","5550100456",0,1,0,0,1]])");

  // The command takes the client's public id, not the row id. No existing phone is named in the
  // request, so the number is added to the list.
  const auto add_phone = [&](const std::string& client_name) {
    const std::string client_id = text("SELECT public_id FROM clients WHERE first_name='" + client_name + "'");
    succeed("saveClientPhone", Json::array({{{"clientId", client_id}, {"number", "555 010 0999"}}}).dump());
  };
  const auto record_numbers = [&](const std::string& client_name) {
    return text(
        "SELECT json_array(primary_phone,normalized_primary_phone,alternate_phone,normalized_alternate_phone) "
        "FROM clients WHERE first_name='" +
        client_name + "'");
  };
  // The added number goes to the end of the list as the third, and the record still shows the two
  // imported numbers in their old places.
  add_phone("Imported0");
  EXPECT_EQ(text("SELECT json_group_array(normalized_phone) FROM (SELECT normalized_phone FROM client_phones "
                 "WHERE client_id=(SELECT id FROM clients WHERE first_name='Imported0') ORDER BY sort_order)"),
            R"(["5550100123","5550100456","5550100999"])");
  EXPECT_EQ(record_numbers("Imported0"), R"(["1 (555) 010-0123","5550100123","555.010.0456","5550100456"])");
  // The seven-digit primary is on no list; the record keeps it beside the listed primary.
  add_phone("Imported1");
  // The two numbers have changed places: 555-0101 was imported as the primary and is now the
  // alternate, while the listed (555) 010-0789 has moved up. The number just added appears in
  // neither field.
  EXPECT_EQ(record_numbers("Imported1"), R"(["(555) 010-0789","5550100789","555-0101","5550101"])");
}

TEST_F(ImportPeopleRowsTest, PetRowsFindTheirOwnerByNormalisedPhoneOrEmail) {
  // Bo has no primary phone, so a match on 555 010 0999 proves that alternates are searched too.
  // His is stored with a leading 1 and looked up without it, while Ada's is the other way round.
  import_rows("clients", {{{"client.first_name", "Ada"}, {"client.primary_phone", "555-010-0123"}},
                          {{"client.first_name", "Bo"},
                           {"client.alternate_phone", "1-555-010-0999"},
                           {"client.email", "bo@example.com"}}});
  // Pip's phone belongs to nobody, so the e-mail finds Bo despite its leading space and capitals.
  // Max gives an e-mail only, and his species is blank rather than missing.
  import_rows("pets", {{{"pet.name", "Rex"},
                        {"owner.phone", "+1 555 010 0123"},
                        {"pet.species", "Feline"},
                        {"pet.sex", "Boy"},
                        {"pet.birthday", "2020-02-29"},
                        {"pet.weight", "12.5 lb"},
                        {"pet.breed", "Tabby"}},
                       {{"pet.name", "Fig"},
                        {"owner.phone", "(555) 010-0999"},
                        {"pet.species", "Small Animal"},
                        {"pet.sex", "neutered male"},
                        {"pet.birthday", "2021-03-04T23:30:00-05:00"},
                        {"pet.weight", "0"}},
                       {{"pet.name", "Pip"},
                        {"owner.phone", "555 000 0000"},
                        {"owner.email", " BO@example.com"},
                        {"pet.species", "Ferret"},
                        {"pet.birthday", "4-Mar-2019"},
                        {"pet.sex", "F"}},
                       {{"pet.name", "Max"}, {"owner.email", "bo@example.com"}, {"pet.species", "   "}}});
  // 12.5 lb is 12.5 × 453.592, or 5,670 g after rounding. Fig's weight of 0 is stored as 0, while
  // a missing weight is null. An unlisted species becomes "other" and its word moves to the empty
  // breed, as with "Small Animal"; a blank one becomes a dog. Fig's birthday keeps the date as
  // written, 2021-03-04, though 23:30 at -05:00 is already 5 March in UTC.
  EXPECT_EQ(text("SELECT json_group_array(json_array(c.first_name,p.name,p.species,p.sex,p.birth_date,"
                 "p.weight_grams,p.breed,p.status)) FROM (SELECT * FROM pets ORDER BY id) p "
                 "JOIN clients c ON c.id=p.client_id"),
            R"([["Ada","Rex","cat","male","2020-02-29",5670,"Tabby","active"],)"
            R"(["Bo","Fig","other","male","2021-03-04",0,"Small Animal","active"],)"
            R"(["Bo","Pip","other","female","2019-03-04",null,"Ferret","active"],)"
            R"(["Bo","Max","dog","unknown",null,null,"","active"]])");
}

TEST_F(ImportPeopleRowsTest, PetRowsWithoutAMatchingOwnerOrAReadableValueFail) {
  import_rows("clients", {{{"client.first_name", "Ada"}, {"client.primary_phone", "555-010-0123"}}});
  const std::string no_owner = "No existing client matches this pet's owner phone or email. Import clients first.";
  // An owner phone that matches nobody and a row naming no owner at all get the same sentence.
  EXPECT_EQ(refusal_of("pets", {{{"pet.name", "Rex"}, {"owner.phone", "555-010-9999"}}}), rolled_back(2, no_owner));
  EXPECT_EQ(refusal_of("pets", {{{"pet.name", "Rex"}}}), rolled_back(2, no_owner));
  // Each entry holds the cells that spoil an otherwise good row, with the sentence expected for
  // it. 2023 is not a leap year, so its 29 February is refused, while the 2020 one is accepted in
  // the test above.
  const std::vector<std::pair<Json, std::string>> refused = {
      {{{"pet.name", " "}}, "Pet name is required."},
      {{{"pet.weight", "-5"}}, "Enter a valid weight."},
      {{{"pet.weight", "lb"}}, "Enter a valid weight."},
      {{{"pet.birthday", "2023-02-29"}},
       "Enter a valid date (YYYY-MM-DD): \u201c2023-02-29\u201d is not a calendar date."},
  };
  for (const auto& [cells, sentence] : refused) {
    // The base row has a name and Ada's phone, so the owner is found and the spoiled cell alone
    // can fail. The update overwrites a cell of the same key, which is how " " takes the place of
    // "Rex".
    Json row = {{"pet.name", "Rex"}, {"owner.phone", "5550100123"}};
    row.update(cells);
    EXPECT_EQ(refusal_of("pets", {row}), rolled_back(2, sentence)) << cells.dump();
  }
  EXPECT_EQ(count("SELECT count(*) FROM pets"), 0);
}

TEST_F(ImportPeopleRowsTest, ServiceRowsMakeCategoriesAndRefuseATakenName) {
  // The second row's "grooming " joins the category made by the first, in spite of its case and
  // trailing space. The third row gives a name only and shows the defaults: 60 minutes, price 0,
  // taxable and active.
  import_rows("services", {{{"service.name", "Full Groom"},
                            {"service.category", "Grooming"},
                            {"service.description", "Bath and cut"},
                            {"service.duration_minutes", "+90"},
                            {"service.price", "$65.50"},
                            {"service.taxable", "no"}},
                           {{"service.name", "Teeth"}, {"service.category", "grooming "}, {"service.active", "no"}},
                           {{"service.name", "Nails"}}});
  // Nails has no category, so the LEFT JOIN is needed to keep it in the list. The price is in
  // minor units: $65.50 reads back as 6550.
  EXPECT_EQ(text("SELECT json_group_array(json_array(s.name,c.name,s.description,s.default_duration_minutes,"
                 "s.default_price_minor,s.taxable,s.is_active)) FROM (SELECT * FROM services ORDER BY id) s "
                 "LEFT JOIN service_categories c ON c.id=s.category_id"),
            R"([["Full Groom","Grooming","Bath and cut",90,6550,0,1],["Teeth","Grooming","",60,0,1,0],)"
            R"(["Nails",null,"",60,0,1,1]])");
  // The clash is inside one file: row 2 takes the name and row 3, differing only in case, is the
  // one refused. The rollback then removes row 2 as well.
  EXPECT_EQ(refusal_of("services", {{{"service.name", "Bath"}}, {{"service.name", "BATH"}}}),
            rolled_back(3, "A service named \u201cBATH\u201d already exists."));
  // Teeth was imported as inactive, and still holds its name.
  EXPECT_EQ(refusal_of("services", {{{"service.name", "teeth"}}}),
            rolled_back(2, "A service named \u201cteeth\u201d already exists."));
  // Bath is free again after the rollback above, so the price is what fails here rather than a
  // taken name.
  EXPECT_EQ(refusal_of("services", {{{"service.name", "Bath"}, {"service.price", "-5"}}}),
            rolled_back(2, "Service price cannot be negative."));
  EXPECT_EQ(refusal_of("services", {{{"service.name", "Bath"}, {"service.duration_minutes", "0"}}}),
            rolled_back(2, "Duration must be between 1 and 1,440 minutes."));
  EXPECT_EQ(refusal_of("services", {{{"service.category", "Bath"}}}), rolled_back(2, "Service name is required."));
  EXPECT_EQ(count("SELECT count(*) FROM services"), 3);
}

TEST_F(ImportPeopleRowsTest, StaffRowsGetARoleAndNoCredentials) {
  // "Front Desk" is read as receptionist, and the owner role is recognised with outer spaces and
  // in capitals. The spaces around the slash in "owner / admin" are not ignored, so Pat falls back
  // to groomer, as the unknown "Manager" does.
  import_rows("staff", {{{"staff.first_name", "Gina"},
                         {"staff.last_name", "Lo"},
                         {"staff.role", "Front Desk"},
                         {"staff.email", "Gina@Example.com"},
                         {"staff.phone", "555-010-0100"}},
                        {{"staff.first_name", "Mo"}, {"staff.display_name", "Mo B"}, {"staff.role", "Manager"}},
                        {{"staff.first_name", "Oz"}, {"staff.role", " OWNER/ADMIN "}},
                        {{"staff.first_name", "Pat"}, {"staff.role", "owner / admin"}}});
  // The inner joins would drop a staff member without a role, so four entries show that each got
  // one. Where no display name is given, the first name stands in for it.
  EXPECT_EQ(text("SELECT json_group_array(json_array(s.first_name,s.last_name,s.display_name,s.normalized_phone,"
                 "s.normalized_email,s.color,s.status,r.code)) FROM (SELECT * FROM staff ORDER BY id) s "
                 "JOIN staff_roles sr ON sr.staff_id=s.id JOIN roles r ON r.id=sr.role_id"),
            R"([["Gina","Lo","Gina","5550100100","gina@example.com","#64748B","active","receptionist"],)"
            R"(["Mo","","Mo B","","","#64748B","active","groomer"],)"
            R"(["Oz","","Oz","","","#64748B","active","owner_admin"],)"
            R"(["Pat","","Pat","","","#64748B","active","groomer"]])");
  // This holds for Oz too, whose role is owner_admin.
  EXPECT_EQ(count("SELECT count(*) FROM staff_credentials"), 0);
  EXPECT_EQ(refusal_of("staff", {{{"staff.last_name", "Lo"}}}), rolled_back(2, "Staff first name is required."));
  EXPECT_EQ(refusal_of("staff", {{{"staff.first_name", "Al"}, {"staff.phone", "12345"}}}),
            rolled_back(2, "Enter a phone number with at least 7 digits."));
}

}  // namespace
}  // namespace tolvane::repository::testing

namespace tolvane::repository::testing {
namespace {

class ImportFileReadingTest : public ImportPeopleRowsTest {
 protected:
  // The request of pets `rows` whose weight column is headed `weight_heading`.
  Json pets_with_weight_heading(std::string_view weight_heading, const std::vector<Json>& rows) const {
    // Only the columns are replaced. The cells are keyed by target field, so owner.phone is still
    // read from the rows although no column here is mapped to it.
    Json input = request("pets", rows);
    input["columns"] = Json::array({{{"sourceColumn", "Pet"}, {"targetField", "pet.name"}},
                                    {{"sourceColumn", weight_heading}, {"targetField", "pet.weight"}}});
    return input;
  }
  std::string stored_weights() const {
    return text("SELECT json_group_array(json_array(name,weight_grams)) FROM (SELECT * FROM pets ORDER BY id)");
  }
};

// A weight column headed in kilograms was read as pounds: 4.2 became 1,905 g.
TEST_F(ImportFileReadingTest, WeightsAreReadInTheUnitTheirCellOrHeadingNames) {
  import_rows("clients", {{{"client.first_name", "Ada"}, {"client.primary_phone", "555-010-0123"}}});
  const auto pet = [](std::string_view name, std::string_view weight) {
    return Json{{"pet.name", name}, {"owner.phone", "5550100123"}, {"pet.weight", weight}};
  };
  // The unit in a cell wins over the heading: under "Weight (kg)" a bare 4.2 is 4,200 g, but "9
  // lb" is 9 × 453.592, or 4,082 g. When neither names a unit the number is in pounds, so Pip's 9
  // gives the same 4,082 g.
  ASSERT_TRUE(run(pets_with_weight_heading("Weight (kg)", {pet("Rex", "4.2"), pet("Fig", "9 lb")})));
  ASSERT_TRUE(run(pets_with_weight_heading("Weight", {pet("Pip", "9")})));
  EXPECT_EQ(stored_weights(), R"([["Rex",4200],["Fig",4082],["Pip",4082]])");

  // A heading naming two units tells nothing about a bare number, in the dry run and the import alike.
  const std::string two_units =
      "\u201c4.2\u201d names no unit, and its column \u201cWeight lb/kg\u201d names more than one. Write the unit "
      "beside each weight, as 4.2 kg.";
  // Ivy's cell names its own unit, so the heading does no harm and row 3 is the one refused. Ivy
  // is rolled back with it.
  Json input = pets_with_weight_heading("Weight lb/kg", {pet("Ivy", "4.2 kg"), pet("Max", "4.2")});
  EXPECT_EQ(refusal(input), rolled_back(3, two_units));
  // A dry run needs no backup, so the same request is sent without one.
  input.erase("backupHistoryId");
  input["dryRun"] = true;
  const auto answer = run(input);
  ASSERT_TRUE(answer);
  EXPECT_EQ(refused_rows(*answer), std::vector<std::string>{"3: " + two_units});
  // Rex, Fig and Pip from the accepted imports; neither the refused import nor the dry run added
  // any.
  EXPECT_EQ(count("SELECT count(*) FROM pets"), 3);
}

// "03/04/2020" was read month first while "25/03/2019" in the same column was refused.
TEST_F(ImportFileReadingTest, ADateColumnWrittenDayFirstIsReadDayFirstThroughout) {
  import_rows("clients", {{{"client.first_name", "Ada"}, {"client.primary_phone", "555-010-0123"}}});
  const auto pet = [](std::string_view name, std::string_view birthday) {
    return Json{{"pet.name", name}, {"owner.phone", "5550100123"}, {"pet.birthday", birthday}};
  };
  // There is no month 25, so Fig's date shows that the column is written day first, and Rex's
  // 03/04/2020 becomes 3 April. Pip's date has the year first and reads the same either way.
  import_rows("pets", {pet("Rex", "03/04/2020"), pet("Fig", "25/03/2019"), pet("Pip", "2018-07-01")});
  EXPECT_EQ(text("SELECT json_group_array(json_array(name,birth_date)) FROM (SELECT * FROM pets ORDER BY id)"),
            R"([["Rex","2020-04-03"],["Fig","2019-03-25"],["Pip","2018-07-01"]])");
  // Written both ways, no numeric date of the column can be trusted.
  const std::vector<Json> mixed = {pet("Ivy", "03/04/2020"), pet("Max", "25/03/2019"), pet("Bo", "03/25/2019"),
                                   pet("Oz", "March 4, 2020")};
  // The two dates quoted as evidence are the same for each refused row; only the cell at the front
  // changes.
  const auto sentence = [](std::string_view cell) {
    return fmt::format(
        "\u201c{}\u201d cannot be read safely: its column holds dates written day first (\u201c25/03/2019\u201d) "
        "and month first (\u201c03/25/2019\u201d). Write the column's dates one way, as YYYY-MM-DD.",
        cell);
  };
  // The dry run lists each numeric date, even 25/03/2019, which could be read by itself. The
  // import below stops at the first of them.
  EXPECT_EQ(refused_rows(dry_run("pets", mixed)),
            (std::vector<std::string>{"2: " + sentence("03/04/2020"), "3: " + sentence("25/03/2019"),
                                      "4: " + sentence("03/25/2019")}));
  EXPECT_EQ(refusal_of("pets", mixed), rolled_back(2, sentence("03/04/2020")));
  EXPECT_EQ(count("SELECT count(*) FROM pets"), 3);
  // A clients file reads no birthday: a column of them written both ways stops none of its rows.
  import_rows("clients", {{{"client.first_name", "Bo"}, {"pet.birthday", "25/03/2019"}},
                          {{"client.first_name", "Cy"}, {"pet.birthday", "03/25/2019"}}});
  EXPECT_EQ(count("SELECT count(*) FROM clients"), 3);
}

// "5553014444 ext 4" was stored as the phone 55530144444, which no later row could find.
TEST_F(ImportFileReadingTest, APhonesExtensionIsKeptApartSoLaterRowsFindTheClient) {
  // Both phones carry an extension. Each goes to the notes on a line of its own, after the note
  // that was typed, and each brings its own warning.
  const Json answer = import_rows("clients", {{{"client.first_name", "Ada"},
                                               {"client.primary_phone", "5553014444 ext 4"},
                                               {"client.alternate_phone", "(555) 301-5555 x12"},
                                               {"client.notes", "Gate code 12"}}});
  EXPECT_EQ(text("SELECT json_array(primary_phone,normalized_primary_phone,alternate_phone,"
                 "normalized_alternate_phone,internal_notes) FROM clients"),
            Json::array({"5553014444", "5553014444", "(555) 301-5555", "5553015555",
                         "Gate code 12\nPhone 5553014444 extension 4\nPhone (555) 301-5555 extension 12"})
                .dump());
  // Both list entries are the plain ten digits, without the 4 or the 12.
  EXPECT_EQ(text("SELECT json_group_array(normalized_phone) FROM client_phones"), R"(["5553014444","5553015555"])");
  // Stops the test on a wrong number of warnings, before the first one is read by index.
  ASSERT_EQ(answer["warnings"].size(), 2U);
  EXPECT_EQ(answer["warnings"][0]["message"],
            "\u201c5553014444 ext 4\u201d is stored as the phone 5553014444; its extension 4 is kept in the client's "
            "notes, since a phone number here holds no extension.");
  import_rows("pets", {{{"pet.name", "Rex"}, {"owner.phone", "555-301-4444"}}});
  EXPECT_EQ(text("SELECT c.first_name FROM pets p JOIN clients c ON c.id=p.client_id"), "Ada");
  // What a spreadsheet made of a phone column is still refused, not split at its "E".
  EXPECT_EQ(refusal_of("clients", {{{"client.first_name", "Bo"}, {"client.primary_phone", "5.55301E+09"}}}),
            rolled_back(2, fmt::format(kSpreadsheetNumberPhoneSentence, "5.55301E+09")));
}

TEST_F(ImportFileReadingTest, APhoneInAnotherScriptsDigitsIsStoredWithThoseDigitsAndFindsItsClient) {
  // Ada's number is in Arabic-Indic digits and Bo's in full-width ones, his extension included.
  // They stand for 5415551013 and 5415551012.
  const std::vector<Json> rows = {
      {{"client.first_name", "Ada"}, {"client.primary_phone", "٥٤١٥٥٥١٠١٣"}},
      {{"client.first_name", "Bo"}, {"client.primary_phone", "５４１-５５５-１０１２ ext ４"}}};
  const Json checked = dry_run("clients", rows);
  EXPECT_TRUE(refused_rows(checked).empty());
  const Json answer = import_rows("clients", rows);
  // The dry run must announce what the import then does, so the warnings of both are compared
  // whole.
  EXPECT_EQ(answer["warnings"], checked["warnings"]);
  ASSERT_EQ(answer["warnings"].size(), 1U);  // Bo's extension, kept in the notes
  // The typed phone keeps its own digits, also where the note quotes it, while the search form and
  // the extension number are written in ASCII digits.
  EXPECT_EQ(
      text("SELECT json_group_array(json_array(primary_phone,normalized_primary_phone,internal_notes)) FROM "
           "(SELECT * FROM clients ORDER BY id)"),
      Json::array({Json::array({"٥٤١٥٥٥١٠١٣", "5415551013", ""}),
                   Json::array({"５４１-５５５-１０１２", "5415551012", "Phone ５４１-５５５-１０１２ extension 4"})})
          .dump());
  EXPECT_EQ(text("SELECT json_group_array(normalized_phone) FROM (SELECT * FROM client_phones ORDER BY client_id)"),
            R"(["5415551013","5415551012"])");
  // Typed in ASCII digits with brackets, the number still finds Ada, because matching goes by the
  // search form.
  import_rows("pets", {{{"pet.name", "Rex"}, {"owner.phone", "(541) 555-1013"}}});
  EXPECT_EQ(text("SELECT c.first_name FROM pets p JOIN clients c ON c.id=p.client_id"), "Ada");
}

TEST_F(ImportFileReadingTest, AnUnknownPetStatusNamesTheWordsThatAreRead) {
  import_rows("clients", {{{"client.first_name", "Ada"}, {"client.primary_phone", "555-010-0123"}}});
  // A word that is not recognised refuses the row instead of falling back to active, which is what
  // a blank cell means.
  EXPECT_EQ(refusal_of("pets", {{{"pet.name", "Rex"}, {"owner.phone", "5550100123"}, {"pet.status", "Inactive"}}}),
            rolled_back(2,
                        "Unknown pet status \u201cInactive\u201d. Write Active, Archived or Deceased, or leave it "
                        "blank for an active pet."));
}

}  // namespace
}  // namespace tolvane::repository::testing
