// Every link an imported row makes (its owner, its pet, its groomer, its
// services) goes to the one record the row names, or the row says why not:
// a warning when the visit is kept without it, a refusal naming what it
// could mean otherwise. A clients row whose person the shop already holds
// names that client and is skipped. The dry run and the real run answer alike, and the
// dry run keeps nothing.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "repository/fixtures/import_shop.h"
#include "repository/fixtures/staff_rows.h"

namespace tolvane::repository::testing {
namespace {

// What each link of the newest record reads back as.
constexpr std::string_view kOwnerOfNewestPet =
    "SELECT c.first_name||' '||c.last_name FROM pets p JOIN clients c ON c.id=p.client_id ORDER BY p.id DESC LIMIT 1";
// Pet and owner are reached through the visit's own pet_id, and the breed is shown because Cy's
// two pets named Max would otherwise read back the same. Newest means the highest id, not the
// latest date, so the day a case is moved to does not matter.
constexpr std::string_view kPetOfNewestVisit =
    "SELECT p.name||' ('||p.breed||') of '||c.first_name FROM appointments a JOIN pets p ON p.id=a.pet_id "
    "JOIN clients c ON c.id=p.client_id ORDER BY a.id DESC LIMIT 1";
// The staff name comes from a scalar subquery because a visit saved without a groomer has no staff
// row to join. An inner join would drop that visit, while here the NULL turns into 'none', the
// text saved_without expects.
constexpr std::string_view kGroomerOfNewestVisit =
    "SELECT coalesce((SELECT first_name||' '||last_name FROM staff WHERE id=a.groomer_id),'none') "
    "FROM appointments a ORDER BY a.id DESC LIMIT 1";
// The same reading for grooming_history rows, whose groomer is kept on grooming_records rather
// than on appointments.
constexpr std::string_view kGroomerOfNewestRecord =
    "SELECT coalesce((SELECT first_name||' '||last_name FROM staff WHERE id=g.groomer_id),'none') "
    "FROM grooming_records g ORDER BY g.id DESC LIMIT 1";
// The inner query sorts by id so that the joined names follow the order the clients were added.
// The expected lists depend on it, since they append each new client at the end of kShopClients.
constexpr std::string_view kClientList =
    "SELECT group_concat(name,', ') FROM (SELECT first_name||' '||last_name AS name FROM clients ORDER BY id)";
// group_concat over no rows gives NULL, so a visit without services reads back as 'none' instead
// of NULL.
constexpr std::string_view kServicesOfNewestVisit =
    "SELECT coalesce(group_concat(s.name),'none') FROM appointment_services x JOIN services s ON s.id=x.service_id "
    "WHERE x.appointment_id=(SELECT max(id) FROM appointments)";

// Everything an import of owners' pets and visits could write.
constexpr std::string_view kStoredCounts =
    "SELECT json_array((SELECT count(*) FROM pets),(SELECT count(*) FROM appointments),"
    "(SELECT count(*) FROM appointment_services),(SELECT count(*) FROM grooming_records),"
    "(SELECT count(*) FROM import_runs),(SELECT count(*) FROM import_row_issues),"
    "(SELECT count(*) FROM search_documents))";

// Ann and Bo Lee share a household phone, Cy Park has his own (and the
// customer ID C-3 of the old system) and Dee Ray is archived; Élise Eaton and
// Dev O'Doyle are written with an accent and an apostrophe. Ann has Rex (the
// pet ID P-1 of the old system) and Mr Fluffy; Cy has two active pets named
// Max and an archived Old. Jordan Lee
// (shown as Jordan) joined before Lee Park (shown as Lee); Ria Park is another
// Park; Old Timer is inactive. Full Groom is an active service, Teeth Brushing
// a retired one, and "Über Bath" and "über bath" two services the services
// table tells apart by letter case.
class ImportLinksTest : public ImportShop {
 protected:
  // The order matters: the base class sets up the shop first, the clients come before the pets
  // because each pet row finds its owner by e-mail, and Dee is archived once she has been
  // imported. Changing a name, phone, e-mail or ID here changes the sentences and client lists the
  // cases expect.
  void SetUp() override {
    ImportShop::SetUp();
    // Ann and Bo share a phone but have different e-mails, so the phone alone is ambiguous and the
    // e-mail settles it. Dee has a phone and no e-mail, Dev an e-mail and no phone. Only Cy has a
    // customer ID, which is what makes an unknown owner ID contradict him but not Ann.
    import_rows(
        "clients",
        {{{"client.first_name", "Ann"},
          {"client.last_name", "Lee"},
          {"client.primary_phone", "555-010-0100"},
          {"client.email", "ann@example.com"}},
         {{"client.first_name", "Bo"},
          {"client.last_name", "Lee"},
          {"client.primary_phone", "555-010-0100"},
          {"client.email", "bo@example.com"}},
         {{"client.first_name", "Cy"},
          {"client.last_name", "Park"},
          {"client.primary_phone", "555-010-0300"},
          {"client.email", "cy@example.com"},
          {"client.external_id", "C-3"}},
         {{"client.first_name", "Dee"}, {"client.last_name", "Ray"}, {"client.primary_phone", "555-010-0400"}},
         {{"client.first_name", "\u00c9lise"}, {"client.last_name", "Eaton"}, {"client.primary_phone", "555 010 0105"}},
         {{"client.first_name", "Dev"}, {"client.last_name", "O'Doyle"}, {"client.email", "dev@example.com"}}});
    // Owners are named by e-mail because Ann's phone would also fit Bo. The two Max rows differ in
    // breed alone, and neither has a pet ID, so a visit for "max" cannot be settled even when the
    // owner is known.
    import_rows(
        "pets",
        {{{"pet.name", "Rex"}, {"pet.breed", "Poodle"}, {"pet.external_id", "P-1"}, {"owner.email", "ann@example.com"}},
         {{"pet.name", "Mr Fluffy"}, {"pet.breed", "Pug"}, {"owner.email", "ann@example.com"}},
         {{"pet.name", "Max"}, {"pet.breed", "Poodle"}, {"owner.email", "cy@example.com"}},
         {{"pet.name", "Max"}, {"pet.breed", "Beagle"}, {"owner.email", "cy@example.com"}},
         {{"pet.name", "Old"}, {"pet.status", "archived"}, {"owner.email", "cy@example.com"}}});
    // The two bath names differ only in the case of their first letter, so a spelling that matches
    // neither exactly, such as "ÜBER BATH", fits both.
    import_rows("services", {{{"service.name", "Full Groom"}, {"service.price", "65"}},
                             {{"service.name", "Teeth Brushing"}, {"service.active", "no"}},
                             {{"service.name", "\u00dcber Bath"}},
                             {{"service.name", "\u00fcber bath"}}});
    // The rest of the setup is written straight to the database through this connection instead of
    // being imported.
    auto connection = connect();
    // Status and archive time are set together on the client just imported. Her phone stays, so
    // rows giving 555-010-0400 still find her and have to be answered as naming an archived
    // client.
    connection.exec("UPDATE clients SET account_status='archived',archived_at=1 WHERE first_name='Dee'");
    // Jordan Lee is added before Lee Park on purpose. "Lee" is a word of Jordan's name and the
    // whole display name of Lee Park, so a lookup that took the first member with a matching word
    // would pick Jordan and fail the exact groomer cases.
    add_staff(connection, "Jordan", "Lee", "Jordan", "active");
    add_staff(connection, "Lee", "Park", "Lee", "active");
    // With Ria on the staff, "park" is a word of two active members' names and the whole display
    // name of neither, which is the ambiguous groomer case.
    add_staff(connection, "Ria", "Park", "Ria", "active");
    add_staff(connection, "Old", "Timer", "Old Timer", "inactive");
  }

  // Adds a member in two steps: the fixture inserts the row with its display name and status, then
  // an update by the returned id sets the first and last name. The two kinds of name are given
  // separately so that a test can make them overlap between members.
  static void add_staff(database::Connection& connection, std::string_view first, std::string_view last,
                        std::string_view display, std::string_view status) {
    const std::int64_t id =
        insert_staff_member(connection, {.display_name = std::string(display), .status = std::string(status)});
    connection.prepare("UPDATE staff SET first_name=?1,last_name=?2 WHERE id=?3").bind_all(first, last, id).run();
  }
};

// What became of a row: its link read back after the real run and its
// warning, or the sentence that refused it, or the client the shop already
// holds that it was skipped for.
struct LinkOutcome {
  // Compared with what the case's link query returns after the real run. It stays empty for a
  // refused row, whose link is not read.
  std::string stored;
  // Empty means that both runs must answer with no warnings at all.
  std::string warning;
  // When this is set, the real run is expected to fail as a whole and the other three fields are
  // not used for it.
  std::string refusal;
  // When this is set, the row is expected to count as not imported although nothing was refused.
  std::string held;
};

// The clients of the shop as set up, in the order they were added.
constexpr std::string_view kShopClients = "Ann Lee, Bo Lee, Cy Park, Dee Ray, \u00c9lise Eaton, Dev O'Doyle";

// Wants the link in place with no warning, refusal or held record, so a row that is linked
// correctly but also draws a warning fails its case.
LinkOutcome linked(std::string stored) { return {std::move(stored), "", "", ""}; }
// The "none" here has to stay the same word as the fallback in the groomer queries.
LinkOutcome saved_without(std::string warning) { return {"none", std::move(warning), "", ""}; }
// The stored text is left empty because a refused row adds no record. Reading the newest one would
// show an earlier case's link.
LinkOutcome refused(std::string sentence) { return {"", "", std::move(sentence), ""}; }
// The stored text is the client list as it stood before the row, which shows that the skipped
// client was not added a second time.
LinkOutcome skipped_as_held(std::string_view stored, std::string sentence) {
  return {std::string(stored), "", "", std::move(sentence)};
}

// One row of one import, with the query that reads its link back. The cases share a single shop,
// so a case also sees the records stored by the cases before it.
struct LinkCase {
  // Shown with a failure through SCOPED_TRACE, so it should tell the case apart from the others in
  // the table.
  std::string_view about;
  std::string_view type;
  Json cells;
  std::string_view link;  // what the link reads back as
  LinkOutcome outcome;
};

// The row number is 2 because the first row handed to an import is numbered 2. The last test shows
// the same numbering, its five rows being 2 to 6. The helper therefore fits imports of a single
// row.
Json row_warning(std::string_view sentence) {
  return Json::array({{{"sourceRow", 2}, {"severity", "warning"}, {"code", "row_warning"}, {"message", sentence}}});
}

// A visit or grooming row of the table's case `index` moved to a day no
// other case's visit is on, so that no case's visit is one the shop holds
// since an earlier case.
Json on_a_day_of_its_own(Json cells, std::size_t index) {
  // Using 28 days a month keeps each date valid, February included: index 0 gives 2024-01-01,
  // index 27 gives 2024-01-28 and index 28 gives 2024-02-01. The month would pass 12 from index
  // 336 on, so the table must stay shorter than that.
  const std::string day = fmt::format("2024-{:02}-{:02}", 1 + index / 28, 1 + index % 28);
  // Rows of clients and pets have neither field and are left as they are. Without the contains
  // check the assignment would add a date cell to them.
  for (const char* field : {"appointment.date", "groom.date"})
    if (cells.contains(field)) cells[field] = day;
  // The cells were taken by value, so the case table keeps its original dates.
  return cells;
}

// An empty sentence stands for no held record, which the answer shows as an empty array. This lets
// the loop pass outcome.held without testing it first.
Json held_row(std::string_view sentence) {
  if (sentence.empty()) return Json::array();
  return Json::array({{{"sourceRow", 2}, {"message", sentence}}});
}

// Each case runs the same row twice, first dry and then for real, and compares both answers with
// one expected outcome. Agreement between the two runs is tested that way, not by comparing the
// answers with each other.
TEST_F(ImportLinksTest, EachLinkIsToTheOneRecordNamedOrSaidTheSameInTheDryRunAndTheRealRun) {
  // The base rows name Ann's Rex, who is found without doubt by name and owner e-mail. A groomer
  // or service case built on them can therefore fail only over the cell it adds. The dates are
  // placeholders, replaced for each case in the loop.
  const Json visit = {{"appointment.date", "2024-03-05"}, {"pet.name", "Rex"}, {"owner.email", "ann@example.com"}};
  const Json groom = {{"groom.date", "2024-03-06"}, {"pet.name", "Rex"}, {"owner.email", "ann@example.com"}};
  // The row is copied, then update replaces the cells it shares with the given ones and adds the
  // rest. For example, visit with pet.name "max" and Cy's e-mail keeps its date but no longer
  // mentions Rex or Ann.
  const auto with = [](Json row, const Json& cells) {
    row.update(cells);
    return row;
  };
  // The order of the cases is part of what they expect. The shared phone 555-010-0100 must be
  // refused before Eve Lee is added with it, or the sentence would have three clients to name.
  // Eve, the second Ann and the second Cy then appear in later client lists in that order. The
  // visit with the unknown pet ID P-9 must come before the pets row that stores a Rex under P-9,
  // and visits for Ann's Rex must come before that second Rex makes the name ambiguous. Put a new
  // case that stores something where no later case depends on its absence.
  const std::vector<LinkCase> cases = {
      {"owner, exact",
       "pets",
       {{"pet.name", "Pip"}, {"owner.email", "cy@example.com"}},
       kOwnerOfNewestPet,
       linked("Cy Park")},
      {"owner, cased and spaced",
       "pets",
       {{"pet.name", "Dot"}, {"owner.email", "  CY@Example.COM "}, {"owner.phone", "(555) 010 0300"}},
       kOwnerOfNewestPet,
       linked("Cy Park")},
      {"owner, two clients",
       "pets",
       {{"pet.name", "Kit"}, {"owner.phone", "555-010-0100"}},
       kOwnerOfNewestPet,
       refused("The owner phone \u201c555-010-0100\u201d belongs to several clients (Ann Lee and Bo Lee), and the "
               "row's owner e-mail and name do not tell which one it is. Add the owner's customer ID, e-mail, or "
               "first and last name.")},
      {"owner, archived",
       "pets",
       {{"pet.name", "Kit"}, {"owner.phone", "555-010-0400"}},
       kOwnerOfNewestPet,
       refused("The client Dee Ray is archived, so nothing is linked to them. Restore the client first, or leave "
               "this row out.")},
      {"owner, unknown",
       "pets",
       {{"pet.name", "Kit"}, {"owner.phone", "555-999-0000"}},
       kOwnerOfNewestPet,
       refused("No existing client matches this pet's owner phone or email. Import clients first.")},

      {"pet, exact", "appointments", visit, kPetOfNewestVisit, linked("Rex (Poodle) of Ann")},
      {"pet, cased and spaced", "appointments", with(visit, {{"pet.name", "mr  FLUFFY"}}), kPetOfNewestVisit,
       linked("Mr Fluffy (Pug) of Ann")},
      {"pet, two of the owner", "appointments", with(visit, {{"pet.name", "max"}, {"owner.email", "cy@example.com"}}),
       kPetOfNewestVisit,
       refused("The pet name \u201cmax\u201d matches several pets of Cy Park: Max (Poodle) and Max (Beagle). Add the "
               "pet ID the old system gave them to tell which one it is, or leave this row out.")},
      {"pet, two and no owner",
       "grooming_history",
       {{"groom.date", "2024-03-06"}, {"pet.name", "Max"}},
       kPetOfNewestVisit,
       refused("The pet name \u201cMax\u201d matches several pets: Max (Poodle) of Cy Park and Max (Beagle) of Cy "
               "Park. Include the owner phone to disambiguate.")},
      {"pet, archived", "appointments", with(visit, {{"pet.name", "Old"}, {"owner.email", "cy@example.com"}}),
       kPetOfNewestVisit,
       refused("The pet Old is archived, so nothing is linked to it. Restore the pet first, or leave this row out.")},
      {"pet, unknown", "appointments", with(visit, {{"pet.name", "Biscuit"}}), kPetOfNewestVisit,
       refused("No existing pet matches this name and owner. Import pets first.")},

      // A display name said whole wins over a word of another member's name.
      {"groomer, exact", "appointments", with(visit, {{"appointment.groomer", "Lee"}}), kGroomerOfNewestVisit,
       linked("Lee Park")},
      {"groomer, exact in grooming history", "grooming_history", with(groom, {{"groom.groomer", "Lee"}}),
       kGroomerOfNewestRecord, linked("Lee Park")},
      {"groomer, cased and spaced", "appointments", with(visit, {{"appointment.groomer", "jordan   LEE"}}),
       kGroomerOfNewestVisit, linked("Jordan Lee")},
      {"groomer, a word two members share", "appointments", with(visit, {{"appointment.groomer", "park"}}),
       kGroomerOfNewestVisit,
       refused("The groomer \u201cpark\u201d names more than one staff member: Lee Park (shown as Lee) and Ria Park "
               "(shown as Ria). Write the groomer's full name or display name.")},
      {"groomer, inactive", "grooming_history", with(groom, {{"groom.groomer", "Old Timer"}}), kGroomerOfNewestRecord,
       saved_without("The groomer \u201cOld Timer\u201d is an inactive staff member, so the visit is saved with no "
                     "groomer.")},
      {"groomer, unknown", "appointments", with(visit, {{"appointment.groomer", "Zed Unknown"}}), kGroomerOfNewestVisit,
       saved_without(
           "The groomer \u201cZed Unknown\u201d is not on the staff, so the visit is saved with no groomer.")},

      {"service, exact", "appointments", with(visit, {{"appointment.service", "Full Groom"}}), kServicesOfNewestVisit,
       linked("Full Groom")},
      {"service, cased and spaced", "appointments", with(visit, {{"appointment.service", "full   GROOM"}}),
       kServicesOfNewestVisit, linked("Full Groom")},
      {"service, the one of two written exactly", "appointments",
       with(visit, {{"appointment.service", "\u00fcber bath"}}), kServicesOfNewestVisit, linked("\u00fcber bath")},
      {"service, two", "appointments", with(visit, {{"appointment.service", "\u00dcBER BATH"}}), kServicesOfNewestVisit,
       refused("The service \u201c\u00dcBER BATH\u201d fits more than one service: \u201c\u00dcber Bath\u201d and "
               "\u201c\u00fcber bath\u201d. Write the name exactly as the Services screen shows it.")},
      {"service, retired", "appointments", with(visit, {{"appointment.service", "teeth brushing"}}),
       kServicesOfNewestVisit,
       refused("\u201cTeeth Brushing\u201d is a retired service (Inactive on the Services screen). To bring it back, "
               "open Services, set Status to Inactive, select it and choose Reactivate; then validate this file "
               "again.")},
      {"service, unknown", "appointments", with(visit, {{"appointment.service", "Pawdicure"}}), kServicesOfNewestVisit,
       refused("No active service named \u201cPawdicure\u201d exists. Import services first.")},

      {"a client the shop already holds, by name and phone",
       "clients",
       {{"client.first_name", "cy"}, {"client.last_name", " PARK"}, {"client.primary_phone", "1 (555) 010-0300"}},
       kClientList,
       skipped_as_held(kShopClients, "The shop already holds this client: Cy Park, with the same name and phone.")},
      {"a client the shop already holds, by name and e-mail",
       "clients",
       {{"client.first_name", "Bo"}, {"client.last_name", "Lee"}, {"client.email", "BO@example.com"}},
       kClientList,
       skipped_as_held(kShopClients, "The shop already holds this client: Bo Lee, with the same name and e-mail.")},
      {"a client the shop already holds, by customer ID",
       "clients",
       {{"client.first_name", "Cyrus"}, {"client.last_name", "Park"}, {"client.external_id", "C-3"}},
       kClientList,
       skipped_as_held(kShopClients, "The shop already holds this client: Cy Park, with customer ID \u201cC-3\u201d.")},
      {"a client the shop already holds, archived",
       "clients",
       {{"client.first_name", "Dee"}, {"client.last_name", "Ray"}, {"client.primary_phone", "555-010-0400"}},
       kClientList,
       skipped_as_held(kShopClients, "The shop already holds this client: Dee Ray, with the same name and phone.")},
      {"a new client of a household's phone",
       "clients",
       {{"client.first_name", "Eve"}, {"client.last_name", "Lee"}, {"client.primary_phone", "555-010-0100"}},
       kClientList,
       linked(std::string(kShopClients) + ", Eve Lee")},
      {"a new client of a held client's name",
       "clients",
       {{"client.first_name", "Ann"}, {"client.last_name", "Lee"}, {"client.primary_phone", "555-020-0200"}},
       kClientList,
       linked(std::string(kShopClients) + ", Eve Lee, Ann Lee")},

      {"an owner ID that names nobody, and a client without one found by e-mail",
       "pets",
       {{"pet.name", "Bella"}, {"owner.external_id", "C-99"}, {"owner.email", "ann@example.com"}},
       kOwnerOfNewestPet,
       {"Ann Lee",
        "No client has the owner ID \u201cC-99\u201d, so this row is linked to Ann Lee by the owner e-mail "
        "\u201cann@example.com\u201d.",
        "", ""}},
      {"an owner ID that names nobody, and a client with another found by phone",
       "pets",
       {{"pet.name", "Bella"}, {"owner.external_id", "C-99"}, {"owner.phone", "555-010-0300"}},
       kOwnerOfNewestPet,
       refused("No client has the owner ID \u201cC-99\u201d, and the owner phone \u201c555-010-0300\u201d is Cy "
               "Park's, whose customer ID is \u201cC-3\u201d. Correct the owner ID or the phone, or leave this row "
               "out.")},
      {"an owner ID that names nobody, on a visit", "appointments",
       with(visit, {{"owner.external_id", "C-99"}, {"owner.email", "cy@example.com"}, {"pet.name", "Old"}}),
       kPetOfNewestVisit,
       refused("No client has the owner ID \u201cC-99\u201d, and the owner e-mail \u201ccy@example.com\u201d is "
               "Cy Park's, whose customer ID is \u201cC-3\u201d. Correct the owner ID or the e-mail, or leave this "
               "row out.")},
      {"IDs that differ: a pet ID naming no pet on a visit of a pet with another", "appointments",
       with(visit, {{"pet.external_id", "P-9"}}), kPetOfNewestVisit,
       refused("No pet has the pet ID \u201cP-9\u201d, and Rex, the pet of this name, has the pet ID "
               "\u201cP-1\u201d. Correct the pet ID or the pet name, or leave this row out.")},
      {"IDs that differ: a client of a held name and phone with another customer ID",
       "clients",
       {{"client.first_name", "Cy"},
        {"client.last_name", "Park"},
        {"client.primary_phone", "555-010-0300"},
        {"client.external_id", "C-9"}},
       kClientList,
       linked(std::string(kShopClients) + ", Eve Lee, Ann Lee, Cy Park")},
      {"IDs that differ: a pet of a held name with another pet ID",
       "pets",
       {{"pet.name", "Rex"}, {"pet.breed", "Poodle"}, {"pet.external_id", "P-9"}, {"owner.email", "ann@example.com"}},
       kOwnerOfNewestPet,
       {"Ann Lee",
        "Ann Lee already has an active pet named Rex, so this row adds a second one. Later appointment and grooming "
        "history rows for either pet need the pet ID the old system gave them to tell which one they mean.",
        "", ""}},
      {"accents and apostrophes: a client held by name and phone",
       "clients",
       {{"client.first_name", "Elise"}, {"client.last_name", "EATON"}, {"client.primary_phone", "(555) 010-0105"}},
       kClientList,
       skipped_as_held(std::string(kShopClients) + ", Eve Lee, Ann Lee, Cy Park",
                       "The shop already holds this client: \u00c9lise Eaton, with the same name and phone.")},
      {"accents and apostrophes: a client held by name and e-mail",
       "clients",
       {{"client.first_name", "Dev"}, {"client.last_name", "O\u2019Doyle"}, {"client.email", "dev@example.com"}},
       kClientList,
       skipped_as_held(std::string(kShopClients) + ", Eve Lee, Ann Lee, Cy Park",
                       "The shop already holds this client: Dev O'Doyle, with the same name and e-mail.")},
      {"digits of another script: an owner found by phone",
       "pets",
       {{"pet.name", "Nori"}, {"owner.phone", "\uff15\uff15\uff15-\uff10\uff11\uff10-\uff10\uff11\uff10\uff15"}},
       kOwnerOfNewestPet,
       linked("\u00c9lise Eaton")},
      {"digits of another script: a client held by name and phone",
       "clients",
       {{"client.first_name", "\u00c9lise"},
        {"client.last_name", "Eaton"},
        {"client.primary_phone", "\u0665\u0665\u0665\u0660\u0661\u0660\u0660\u0661\u0660\u0665"}},
       kClientList,
       skipped_as_held(std::string(kShopClients) + ", Eve Lee, Ann Lee, Cy Park",
                       "The shop already holds this client: \u00c9lise Eaton, with the same name and phone.")},
  };
  auto watcher = connect();
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const LinkCase& link = cases[index];
    SCOPED_TRACE(link.about);
    // The moved row is built once and given to both runs, so a difference in their answers cannot
    // come from the input.
    const Json cells = on_a_day_of_its_own(link.cells, index);
    // Taken anew for each case, because the real run of the case before may have committed.
    const std::int64_t version_before = watcher.query_int64("PRAGMA data_version");
    // Seven counts in one string, so a single comparison covers them. Besides pets and visits they
    // include the import runs, the row issues and the search documents, which an import could
    // leave behind even when its row is not stored.
    const std::string stored_before = text(kStoredCounts);
    Json checked = dry_run(link.type, {cells});
    const LinkOutcome& outcome = link.outcome;
    // A refusal is expected as the row number and the sentence, such as "2: No existing pet
    // matches this name and owner. Import pets first.", and an accepted row as an empty list.
    EXPECT_EQ(refused_rows(checked),
              outcome.refusal.empty() ? std::vector<std::string>() : std::vector<std::string>{"2: " + outcome.refusal});
    // The empty case is compared with an empty array, so an answer that leaves the key out fails
    // too: a missing key reads as null, and null is not equal to an empty array.
    EXPECT_EQ(checked["warnings"], outcome.warning.empty() ? Json::array() : row_warning(outcome.warning));
    EXPECT_EQ(checked["heldRecords"], held_row(outcome.held));
    // A row with a warning still counts as imported; only a refused or a held row gives 0.
    EXPECT_EQ(checked["imported"], outcome.refusal.empty() && outcome.held.empty() ? 1 : 0);
    // This notices a commit that leaves the counts unchanged, such as an update of an existing
    // row. The counts below show more plainly which kind of record was added.
    EXPECT_EQ(watcher.query_int64("PRAGMA data_version"), version_before);
    EXPECT_EQ(text(kStoredCounts), stored_before);

    // For a refused row the real run has to give the same sentence as the dry run and undo the
    // whole import.
    if (!outcome.refusal.empty()) {
      EXPECT_EQ(refusal_of(link.type, {cells}), rolled_back(2, outcome.refusal));
      // The import_runs count is among these, so a refused import must not leave a record of its
      // run either.
      EXPECT_EQ(text(kStoredCounts), stored_before);
      // The checks below need a successful answer, and the newest record would belong to an
      // earlier case.
      continue;
    }
    Json imported = import_rows(link.type, {cells});
    if (!imported.is_object()) continue;  // import_rows has said why
    // The same expected warning as for the dry run, so wording that differs between the two fails
    // here.
    EXPECT_EQ(imported["warnings"], outcome.warning.empty() ? Json::array() : row_warning(outcome.warning));
    EXPECT_EQ(imported["heldRecords"], held_row(outcome.held));
    // Refused rows have already left the loop, so a held record is the one reason left for 0.
    EXPECT_EQ(imported["imported"], outcome.held.empty() ? 1 : 0);
    // The query reads the newest record, which is the one this row has just added. For a skipped
    // client it reads the whole client list, which must not have grown.
    EXPECT_EQ(text(link.link), outcome.stored);
  }
}

// Here the rows of one file have to be checked against each other as well as against the shop: row
// 2 repeats a pet already stored, while row 4 repeats row 3 of the same file, which the shop did
// not hold before.
TEST_F(ImportLinksTest, APetsFileGivingAHouseholdASecondPetOfOneNameSaysSoOnItsRow) {
  // "REX" and "bella " differ from the names they repeat in case or a trailing space, so a
  // comparison of the raw text would miss both.
  const std::vector<Json> rows = {
      {{"pet.name", "REX"}, {"owner.email", "ann@example.com"}},
      {{"pet.name", "Bella"}, {"owner.email", "ann@example.com"}},
      {{"pet.name", "bella "}, {"owner.email", "ann@example.com"}},
      // Another household's Rex, and an archived Rex that no visit row can mean.
      {{"pet.name", "Rex"}, {"owner.email", "bo@example.com"}},
      {{"pet.name", "Rex"}, {"owner.email", "ann@example.com"}, {"pet.status", "archived"}},
  };
  // The name passed in is the spelling of the pet that was there first, not that of the row: row 2
  // says "REX" but its warning says Rex, and row 4 says "bella " but its warning says Bella.
  const auto second = [](std::uint32_t row, std::string_view name) {
    return Json{{"sourceRow", row},
                {"severity", "warning"},
                {"code", "row_warning"},
                {"message", fmt::format("Ann Lee already has an active pet named {}, so this row adds a second one. "
                                        "Later appointment and grooming history rows for either pet need the pet ID "
                                        "the old system gave them to tell which one they mean.",
                                        name)}};
  };
  // In row order. Row 3 has no warning because it is the first Bella, and rows 5 and 6 have none
  // because of their owner and status.
  const Json warnings = Json::array({second(2, "Rex"), second(4, "Bella")});
  // The shop's Rex is Ann's already: rows 2 and 6 are said, and added as asked.
  const Json held = Json::array({{{"sourceRow", 2},
                                  {"message",
                                   "The shop already holds this pet: Rex (Poodle, pet ID \u201cP-1\u201d) of Ann Lee, "
                                   "with the same name and owner."}},
                                 {{"sourceRow", 6},
                                  {"message",
                                   "The shop already holds this pet: Rex (Poodle, pet ID \u201cP-1\u201d) of Ann Lee, "
                                   "with the same name and owner."}}});
  // Both runs get the same wrapped request, which asks for held records to be added instead of
  // skipped. Rows 2 and 6 depend on it, as they name a pet the shop already holds.
  const Json checked = dry_run_of(adding_held_records(request("pets", rows)));
  EXPECT_EQ(checked["warnings"], warnings);
  EXPECT_EQ(checked["heldRecords"], held);
  auto imported = run(adding_held_records(request("pets", rows)));
  // This must be an ASSERT, because the lines below dereference the result, which holds an error
  // instead of an answer when the import failed.
  ASSERT_TRUE(imported) << repository_error_display(imported.error());
  EXPECT_EQ((*imported)["warnings"], warnings);
  EXPECT_EQ((*imported)["heldRecords"], held);
  // Two issues means that the real run stored one for each warning and the dry run before it
  // stored none; had the dry run kept its own, there would be four.
  EXPECT_EQ(count("SELECT count(*) FROM import_row_issues WHERE message LIKE 'Ann Lee already has%'"), 2);
  // LIKE ignores the case of ASCII letters in SQLite and the % allows for a trailing space, so
  // both spellings are counted however they were stored. The count of 2 shows that the warned row
  // was added too.
  EXPECT_EQ(count("SELECT count(*) FROM pets WHERE name LIKE 'bella%'"), 2);
}

}  // namespace
}  // namespace tolvane::repository::testing
