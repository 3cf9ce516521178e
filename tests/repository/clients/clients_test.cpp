/*
 * Sends client commands by name with JSON argument arrays, then compares the JSON answer with what
 * the database really holds. In the fixture's database object, ok() yields the answer and
 * sentence() the message a user would read, while client_column(), count() and audit_rows() look
 * at the stored rows. Tests that depend on exact times pin the clock before the command that
 * should see it. Some states are written by direct SQL because the commands would refuse to store
 * them. The snapshot list is also tested by calling its writer directly with row ids and a limit.
 */
#include "repository/clients/clients.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "repository/core/time.h"
#include "repository/fixtures/client_database.h"
#include "support/json_keys.h"
#include "util/clock.h"
#include "util/json_text_writer.h"

namespace tolvane::repository {
namespace {

using tolvane::testing::keys_of;

// The answer to arguments that are present but have the wrong shape. Absent or null ones get a
// sentence naming what is required instead.
const std::string kDecodeSentence = "Tolvane could not understand that request. Please try again.";

class ClientsTest : public ::testing::Test {
 protected:
  // The pinned time is set through a free function and does not belong to the fixture, so it has
  // to be cleared here or it would carry over into the next test.
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }

  // The audit rows of one client, oldest first: action and after_json.
  std::vector<std::pair<std::string, std::string>> audit_rows(const std::string& client_id) const {
    auto connection = db_.connect();
    auto select = connection.prepare(
        "SELECT action, after_json, entity_type, summary FROM audit_log WHERE entity_public_id = ?1 ORDER BY id");
    select.bind_text(1, client_id);
    std::vector<std::pair<std::string, std::string>> rows;
    while (select.step()) {
      // Checked inside the helper so that each test reading the audit log also confirms the kind
      // of entity recorded.
      EXPECT_EQ(select.column_text(2), "client");
      rows.emplace_back(select.column_text(0), select.column_text(1));
    }
    return rows;
  }

  testing::ClientDatabase db_;
};

TEST_F(ClientsTest, CreatingStoresTrimmedTextsWithTheirTwinsAndAuditsTheAnswer) {
  // This is half a second past 14:30:00 UTC on 5 March 2024. The fraction shows that the answer
  // writes ".5" and not ".500".
  set_now_unix_ms_for_testing(1'709'649'000'500);
  const Json client = db_.create_client({{"firstName", "  Ada "},
                                         {"primaryPhone", " 1-555-010-0123 "},
                                         {"alternatePhone", "555.010.0456"},
                                         {"email", "\xC3\x89MILE@Example.com"},
                                         {"internalNotes", "  "},
                                         {"accountStatus", nullptr},
                                         {"unknownKey", 42}});

  // The comparison covers the order of the keys as well as their presence. Notes that are blank
  // after trimming are left out, as are the visit dates of a client without visits, and the
  // unknown input key is dropped without an error.
  EXPECT_EQ(keys_of(client), (std::vector<std::string>{"id", "firstName", "lastName", "primaryPhone", "alternatePhone",
                                                       "email", "address", "preferredContactMethod", "accountStatus",
                                                       "createdAt", "updatedAt", "totalVisits", "lifetimeSpendCents"}));
  EXPECT_EQ(client["firstName"], "Ada");
  EXPECT_EQ(client["primaryPhone"], "1-555-010-0123");
  EXPECT_EQ(client["email"], "\xC3\x89MILE@Example.com");
  EXPECT_EQ(client["address"].dump(),
            R"({"street":"1 Analytical Way","city":"London","state":"LN","postalCode":"N1"})");
  EXPECT_EQ(client["preferredContactMethod"], "sms");
  EXPECT_EQ(client["accountStatus"], "active");
  EXPECT_EQ(client["createdAt"], "2024-03-05T14:30:00.5Z");
  EXPECT_EQ(client["totalVisits"], 0);
  EXPECT_EQ(client["lifetimeSpendCents"], 0);

  const std::string id = client["id"];
  // This digit twin keeps the leading 1 of "1-555-010-0123", whereas the phone list below stores
  // the same number as ten digits. Code that matches one against the other has to allow for that.
  EXPECT_EQ(db_.client_column(id, "normalized_primary_phone"), "15550100123");
  EXPECT_EQ(db_.client_column(id, "normalized_alternate_phone"), "5550100456");
  // Lower-casing reaches beyond ASCII here: the bytes C3 89 (É) become C3 A9 (é). The email
  // column's own text keeps the case it was typed in, as the answer shows.
  EXPECT_EQ(db_.client_column(id, "normalized_email"), "\xC3\xA9mile@example.com");
  // The database's word is "text" while the answer says "sms", so the value is translated on the
  // way in and again on the way out.
  EXPECT_EQ(db_.client_column(id, "preferred_contact_method"), "text");
  EXPECT_EQ(db_.client_column(id, "internal_notes"), "");

  // Both numbers went onto the phone list: the primary as "Mobile" with pickup notices.
  const Json phones = db_.ok("listClientPhones", Json::array({id}));
  ASSERT_EQ(phones.size(), 2U);
  EXPECT_EQ(phones[0]["label"], "Mobile");
  EXPECT_EQ(phones[0]["normalized"], "5550100123");
  EXPECT_EQ(phones[0]["isPrimary"], true);
  EXPECT_EQ(phones[0]["pickupNotifications"], true);
  EXPECT_EQ(phones[1]["label"], "Alternate");
  EXPECT_EQ(phones[1]["pickupNotifications"], false);

  const auto audited = audit_rows(id);
  ASSERT_EQ(audited.size(), 1U);
  EXPECT_EQ(audited[0].first, "client.created");
  // The audit row holds the same JSON text as the answer, so a member added to the answer also
  // shows up in the log.
  EXPECT_EQ(audited[0].second, client.dump());
  EXPECT_EQ(db_.count("SELECT count(*) FROM audit_log WHERE summary = 'Client created'"), 1);
}

TEST_F(ClientsTest, TheArrayFormRecordsOnlyTheTextableAlternate) {
  // Eleven elements in declaration order; a seven-digit primary is valid but cannot be texted.
  const Json input = Json::array({"", "", "Bo", "555-0101", "(555) 010-0999", nullptr, Json::array({"", "", "", ""}),
                                  "none", nullptr, nullptr, "do_not_book"});
  const Json client = db_.ok("createClient", Json::array({input}));
  EXPECT_EQ(client["preferredName"], "Bo");
  EXPECT_EQ(client["accountStatus"], "do_not_book");
  EXPECT_EQ(db_.client_column(client["id"], "account_status"), "on_hold");

  const Json phones = db_.ok("listClientPhones", Json::array({client["id"]}));
  ASSERT_EQ(phones.size(), 1U);
  EXPECT_EQ(phones[0]["label"], "Alternate");
  // Being the sole entry does not promote the alternate: the flag follows the field the number
  // came from, not its place on the list.
  EXPECT_EQ(phones[0]["isPrimary"], false);
  EXPECT_EQ(phones[0]["pickupNotifications"], false);
}

TEST_F(ClientsTest, AClientThatFailsACheckIsNotWritten) {
  struct Case {
    Json changes;
    const char* sentence;
  };
  // Each case changes an otherwise valid input. The first one breaks both the name and the phone
  // rule and expects the name sentence, which fixes the order of the checks. "555-012" has six
  // digits, one too few. An email with a leading space is refused, not trimmed, and the database's
  // own words "text" and "on_hold" are not accepted as input. An empty status is an error too,
  // although null means the default.
  const Case cases[] = {
      {{{"firstName", " "}, {"lastName", ""}, {"primaryPhone", "12"}},
       "Enter the client's first name, last name, or preferred name."},
      {{{"primaryPhone", "555-012"}}, "Enter a phone number with at least 7 digits."},
      {{{"primaryPhone", ""}}, "Enter a phone number with at least 7 digits."},
      {{{"alternatePhone", "ext 12"}}, "Enter a phone number with at least 7 digits."},
      {{{"email", " ada@example.com"}}, "Enter a valid email address."},
      {{{"email", "ada.example.com"}}, "Enter a valid email address."},
      {{{"preferredContactMethod", "text"}}, "Choose a valid preferred contact method."},
      {{{"preferredContactMethod", "SMS"}}, "Choose a valid preferred contact method."},
      {{{"preferredContactMethod", ""}}, "Choose a valid preferred contact method."},
      {{{"accountStatus", "on_hold"}}, "Choose a valid client account status."},
      {{{"accountStatus", ""}}, "Choose a valid client account status."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db_.sentence("createClient", Json::array({testing::ClientDatabase::client_input(c.changes)})), c.sentence)
        << c.changes.dump();
  }
  // One check after the whole loop is enough, since a row left behind by one of the cases would
  // still be there.
  EXPECT_EQ(db_.count("SELECT count(*) FROM clients"), 0);
  EXPECT_EQ(db_.count("SELECT count(*) FROM audit_log"), 0);
}

TEST_F(ClientsTest, ASaveOnAFullDiskSaysSoAndKeepsNothing) {
  db_.create_client();
  {
    // The connection the next save borrows, held to the size the file has
    // now, as a disk without room holds it.
    auto kept = database::open_kept_connection(db_.context().database_file);
    ASSERT_TRUE(kept);
    // SQLite keeps max_page_count per connection, so the limit has to be set on the kept
    // connection that the save will reuse. Setting it to the present page count stops the file
    // from growing at all.
    kept->exec("PRAGMA max_page_count = " + std::to_string(kept->query_int64("PRAGMA page_count")));
  }
  std::string sentence;
  // The pages already in the file may still have room, so the first saves can succeed. Notes of
  // 2000 characters use that room up quickly, and the bound of 200 ends the loop if no save ever
  // fails.
  for (int attempt = 0; attempt < 200 && sentence.empty(); ++attempt) {
    auto result =
        db_.dispatch("createClient",
                     Json::array({testing::ClientDatabase::client_input({{"internalNotes", std::string(2000, 'n')}})}));
    if (!result) sentence = repository_error_user_message(result.error());
  }
  EXPECT_EQ(sentence,
            "Tolvane could not save that change: the disk is full. Free some space and try again. No partial change "
            "was kept.");
}

TEST_F(ClientsTest, MissingAndMalformedArguments) {
  Json without_address = testing::ClientDatabase::client_input();
  without_address.erase("address");
  Json short_address = testing::ClientDatabase::client_input();
  short_address["address"] = Json::array({"a", "b", "c"});
  const std::pair<const char*, Json> cases[] = {
      {"createClient", Json::array()},
      {"createClient", Json::array({nullptr})},
      {"createClient", Json::array({without_address})},
      {"createClient", Json::array({short_address})},
      {"updateClient", Json::array()},
      {"updateClient", Json::array({"0123456789abcdef0123456789abcdef"})},
      {"updateClient", Json::array({42, {}})},
      {"archiveClient", Json::array()},
      {"getClient", Json::array({nullptr})},
  };
  // Matched to the cases by position, so a new case needs its sentence at the same index. An empty
  // array and a null both count as missing. An address that is absent or has three elements, and
  // an id given as a number, are decoding errors.
  const char* sentences[] = {"The client is required.", "The client is required.",    kDecodeSentence.c_str(),
                             kDecodeSentence.c_str(),   "The client id is required.", "The client changes is required.",
                             kDecodeSentence.c_str(),   "The client id is required.", "The client id is required."};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(db_.sentence(cases[i].first, cases[i].second), sentences[i]) << cases[i].second.dump();
  }
  auto missing = db_.dispatch("createClient", Json::array({without_address}));
  ASSERT_FALSE(missing);
  // The display text names the missing field, a detail that the sentence shown to the user leaves
  // out.
  EXPECT_EQ(repository_error_display(missing.error()), "could not decode request: missing field `address`");
}

TEST_F(ClientsTest, UpdatingLaysTheChangesOverTheCurrentClient) {
  const Json created = db_.create_client({{"preferredName", "Countess"}, {"email", "ada@example.com"}});
  const std::string id = created["id"];

  // Pinned after the creation, to the start of the year 2100, so that a changed updatedAt can be
  // told from a createdAt that must stay as it was.
  set_now_unix_ms_for_testing(4'102'444'800'000);
  // An update without changes is still a full write: it moves updatedAt and, as the count further
  // down shows, adds an audit row.
  const Json unchanged = db_.ok("updateClient", Json::array({id, Json::object()}));
  EXPECT_EQ(unchanged["preferredName"], "Countess");
  EXPECT_EQ(unchanged["updatedAt"], "2100-01-01T00:00:00Z");
  EXPECT_EQ(unchanged["createdAt"], created["createdAt"]);

  // Null means "leave as it is", the same as an absent key. Clearing a field takes an empty
  // string, as in the next update.
  const Json kept = db_.ok("updateClient", Json::array({id, {{"preferredName", nullptr}, {"lastName", "King"}}}));
  EXPECT_EQ(kept["preferredName"], "Countess");
  EXPECT_EQ(kept["lastName"], "King");

  const Json cleared = db_.ok("updateClient", Json::array({id, {{"preferredName", ""}, {"email", ""}}}));
  EXPECT_FALSE(cleared.contains("preferredName"));
  EXPECT_FALSE(cleared.contains("email"));
  EXPECT_EQ(cleared["preferredContactMethod"], "sms");  // the page's word goes back through the writing map

  const auto audited = audit_rows(id);
  // One row for the creation and one for each of the three updates, including the one that changed
  // nothing.
  ASSERT_EQ(audited.size(), 4U);
  EXPECT_EQ(audited[3].first, "client.updated");
  EXPECT_EQ(audited[3].second, cleared.dump());
}

TEST_F(ClientsTest, AnUpdateChecksTheMergedValuesAndChangesNothingWhenTheyFail) {
  const std::string id = db_.create_client()["id"];
  // Written by SQL because the command would refuse this address. The update then touches just the
  // first name and still fails, since the checks run on the stored client with the changes laid
  // over it.
  db_.execute("UPDATE clients SET email = 'no-at-sign' WHERE public_id = ?1", id);
  EXPECT_EQ(db_.sentence("updateClient", Json::array({id, {{"firstName", "Augusta"}}})),
            "Enter a valid email address.");
  EXPECT_EQ(db_.client_column(id, "first_name"), "Ada");
  EXPECT_EQ(audit_rows(id).size(), 1U);
}

TEST_F(ClientsTest, AnUpdateThatLeavesAStoredPhoneAloneIsNotRefusedForIt) {
  const std::string id = db_.create_client()["id"];
  // As an older import stored them: full-width digits without their digit twin, and six digits.
  db_.execute(
      "UPDATE clients SET primary_phone = '５４１-５５５-１０１２', normalized_primary_phone = '', "
      "alternate_phone = '555-12', normalized_alternate_phone = '55512' WHERE public_id = ?1",
      id);
  // Changing the notes alone is accepted although the stored alternate is too short for the phone
  // rule. The same save also fills in the missing digit twin, turning the full-width digits into
  // "5415551012".
  const Json edited = db_.ok("updateClient", Json::array({id, {{"internalNotes", "Side gate"}}}));
  EXPECT_EQ(edited["internalNotes"], "Side gate");
  EXPECT_EQ(db_.client_column(id, "normalized_primary_phone"), "5415551012");
  // Once the alternate itself changes, the digit rule applies to it again, and the refused save
  // leaves the old text in place.
  EXPECT_EQ(db_.sentence("updateClient", Json::array({id, {{"alternatePhone", "555-13"}}})),
            "Enter a phone number with at least 7 digits.");
  EXPECT_EQ(db_.client_column(id, "alternate_phone"), "555-12");
}

TEST_F(ClientsTest, ChangingThePrimaryNumberKeepsThePhoneListInStep) {
  const std::string id = db_.create_client()["id"];
  db_.ok("updateClient", Json::array({id, {{"primaryPhone", "555 010 0777"}}}));
  Json phones = db_.ok("listClientPhones", Json::array({id}));
  ASSERT_EQ(phones.size(), 2U);
  EXPECT_EQ(phones[0]["normalized"], "5550100777");
  EXPECT_EQ(phones[0]["isPrimary"], true);
  EXPECT_EQ(phones[0]["pickupNotifications"], true);
  EXPECT_EQ(phones[1]["normalized"], "5550100123");  // the former primary stays, demoted
  EXPECT_EQ(phones[1]["isPrimary"], false);
  EXPECT_EQ(phones[1]["pickupNotifications"], true);

  // Back to a number already on the list: that entry becomes the primary again.
  db_.ok("updateClient", Json::array({id, {{"primaryPhone", "(555) 010-0123"}}}));
  phones = db_.ok("listClientPhones", Json::array({id}));
  // Still two entries, because "(555) 010-0123" is matched by its digits, 5550100123, and not by
  // how it is written. Comparing the text would have added a duplicate.
  ASSERT_EQ(phones.size(), 2U);
  EXPECT_EQ(phones[0]["normalized"], "5550100123");
  // Counted over the whole table, which holds one client here, so a former primary that was not
  // demoted would make this 2.
  EXPECT_EQ(db_.count("SELECT count(*) FROM client_phones WHERE is_primary = 1"), 1);

  // A number with an extension is kept on the form but never put on the texting list.
  const Json with_extension = db_.ok("updateClient", Json::array({id, {{"primaryPhone", "555 010 0888 ext 12"}}}));
  EXPECT_EQ(with_extension["primaryPhone"], "555 010 0888 ext 12");
  EXPECT_EQ(db_.ok("listClientPhones", Json::array({id})).size(), 2U);
}

TEST_F(ClientsTest, ArchivingKeepsTheFirstArchivingTime) {
  set_now_unix_ms_for_testing(1'000'000);
  const Json born_archived = db_.create_client({{"accountStatus", "archived"}});
  EXPECT_EQ(born_archived["accountStatus"], "archived");
  // A client created as archived gets its archiving time at creation, without a call to
  // archiveClient.
  EXPECT_EQ(db_.client_column(born_archived["id"], "archived_at"), "1000000");

  const std::string id = db_.create_client({{"firstName", "Grace"}})["id"];
  set_now_unix_ms_for_testing(2'000'000);
  const Json archived = db_.ok("archiveClient", Json::array({id}));
  EXPECT_EQ(archived["accountStatus"], "archived");
  set_now_unix_ms_for_testing(3'000'000);
  const Json again = db_.ok("archiveClient", Json::array({id}));
  // 3,000,000 ms is 50 minutes after the epoch. The repeated archiving moves updatedAt to that
  // time, while archived_at keeps the 2,000,000 of the first one.
  EXPECT_EQ(again["updatedAt"], "1970-01-01T00:50:00Z");
  EXPECT_EQ(db_.client_column(id, "archived_at"), "2000000");
  db_.ok("updateClient", Json::array({id, {{"lastName", "Hopper"}}}));  // stays archived
  EXPECT_EQ(db_.client_column(id, "archived_at"), "2000000");

  const Json active = db_.ok("updateClient", Json::array({id, {{"accountStatus", "active"}}}));
  EXPECT_EQ(active["accountStatus"], "active");
  // Leaving the archived status empties the column, so an active client carries no old archiving
  // time.
  EXPECT_EQ(db_.client_column(id, "archived_at"), "");

  const auto audited = audit_rows(id);
  // Creation, two archivings, the change of last name and the reactivation. Archiving a client
  // that is already archived is logged like the first time.
  ASSERT_EQ(audited.size(), 5U);
  EXPECT_EQ(audited[1].first, "client.archived");
  EXPECT_EQ(audited[2].first, "client.archived");
  EXPECT_EQ(audited[2].second, again.dump());
}

TEST_F(ClientsTest, AnUnknownIdIsNullForGetAndNotFoundForWrites) {
  const std::string unknown = "0123456789abcdef0123456789abcdef";
  // Reading an unknown id succeeds with a null answer, whereas the two writes below fail with an
  // error.
  EXPECT_TRUE(db_.ok("getClient", Json::array({unknown})).is_null());
  EXPECT_EQ(db_.sentence("updateClient", Json::array({unknown, Json::object()})), "That client no longer exists.");
  EXPECT_EQ(db_.sentence("archiveClient", Json::array({unknown})), "That client no longer exists.");

  const Json created = db_.create_client();
  EXPECT_EQ(db_.ok("getClient", Json::array({created["id"]})), created);
  // Public ids are compared exactly.
  std::string upper = created["id"];
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char can hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(db_.ok("getClient", Json::array({upper})).is_null());
}

TEST_F(ClientsTest, AFailedAuditInsertUndoesTheWholeWrite) {
  {
    auto connection = db_.connect();
    // RAISE(ABORT) undoes just the statement that fired the trigger, not the earlier ones in the
    // same transaction. The client and phone rows therefore disappear only if the command rolls
    // the whole transaction back. The trigger is part of the database file, so it also acts on the
    // connection that the command uses.
    connection.exec("CREATE TRIGGER refuse_audit BEFORE INSERT ON audit_log BEGIN SELECT RAISE(ABORT, 'no'); END");
  }
  auto created = db_.dispatch("createClient", Json::array({testing::ClientDatabase::client_input()}));
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().kind(), RepositoryErrorKind::Sqlite);
  EXPECT_EQ(db_.count("SELECT count(*) FROM clients"), 0);
  EXPECT_EQ(db_.count("SELECT count(*) FROM client_phones"), 0);
}

TEST_F(ClientsTest, StoredValuesReadThroughThePagesVocabulary) {
  const std::string id = db_.create_client()["id"];
  struct Case {
    const char* assignment;
    const char* member;
    Json shown;  // null: the member is left out
  };
  // The assignments pile up on one row, which is harmless because each case reads just the member
  // it has set. A blank preferred name is left out, but " Bo " comes back with its spaces: reading
  // does not trim, in contrast to creating.
  const Case cases[] = {
      {"account_status = 'inactive'", "accountStatus", "archived"},
      {"account_status = 'on_hold'", "accountStatus", "do_not_book"},
      {"preferred_contact_method = 'phone'", "preferredContactMethod", "phone"},
      {"preferred_name = '   '", "preferredName", nullptr},
      {"preferred_name = ' Bo '", "preferredName", " Bo "},
      {"emergency_contact_name = 'Mary'", "emergencyContact", "Mary"},
  };
  for (const Case& c : cases) {
    db_.execute(std::string("UPDATE clients SET ") + c.assignment + " WHERE public_id = ?1", id);
    const Json client = db_.ok("getClient", Json::array({id}));
    if (c.shown.is_null()) {
      EXPECT_FALSE(client.contains(c.member)) << c.assignment;
    } else {
      EXPECT_EQ(client[c.member], c.shown) << c.assignment;
    }
  }
}

TEST_F(ClientsTest, VisitFiguresComeFromAppointmentsAndTransactions) {
  const std::string id = db_.create_client()["id"];
  db_.insert_pet(id, "Biscuit");
  const std::int64_t day = 86'400'000;
  const std::int64_t now = now_unix_ms();
  {
    auto connection = db_.connect();
    // The SQL names client 1 and pet 1 directly. That relies on a new database giving its first
    // client and first pet the row id 1, so nothing may be inserted ahead of them.
    auto appointment = connection.prepare(
        "INSERT INTO appointments (client_id, pet_id, scheduled_date_local, starts_at, ends_at, timezone, status, "
        "completed_at, cancelled_at) VALUES (1, 1, '2024-01-01', ?1, ?1 + 3600000, 'UTC', ?2, ?3, ?4)");
    const auto add = [&](std::int64_t starts_at, const char* status, std::optional<std::int64_t> completed_at,
                         std::optional<std::int64_t> cancelled_at = std::nullopt) {
      appointment.reset();
      appointment.bind_all(starts_at, status, completed_at, cancelled_at).run();
    };
    add(now - 30 * day, "completed", now - 30 * day + 3'600'000);
    add(now - 10 * day, "completed", now - 10 * day + 3'600'000);
    add(now - 2 * day, "scheduled", std::nullopt);       // open but already begun
    add(now + 5 * day, "cancelled", std::nullopt, now);  // never the next one
    add(now + 20 * day, "ready_for_pickup", std::nullopt);
    // Added after the later appointment on day 20, so the next one has to be picked by its start
    // and not by the order of insertion.
    add(now + 9 * day, "confirmed", std::nullopt);

    auto transaction = connection.prepare(
        "INSERT INTO transactions (client_id, status, total_minor, completed_at) VALUES (1, ?1, ?2, ?3)");
    // Just the completed sales count towards the spending: 4500 + 1250 = 5750. The refunded 9999
    // stays out even though it has a completion time.
    for (const auto& [status, total] :
         {std::pair{"completed", 4500}, {"completed", 1250}, {"refunded", 9999}, {"open", 700}}) {
      transaction.reset();
      transaction
          .bind_all(status, total, std::string_view(status) == "open" ? std::nullopt : std::optional<std::int64_t>(now))
          .run();
    }
  }
  const Json client = db_.ok("getClient", Json::array({id}));
  EXPECT_EQ(client["totalVisits"], 2);
  // The last visit is dated by when it was completed, an hour after its start, and the later of
  // the two completed visits wins.
  EXPECT_EQ(client["lastVisitAt"], *format_rfc3339_ms(now - 10 * day + 3'600'000));
  EXPECT_EQ(client["nextAppointmentAt"], *format_rfc3339_ms(now + 9 * day));
  EXPECT_EQ(client["lifetimeSpendCents"], 5750);
  // The snapshot lists the same figures, counted from its own clock.
  EXPECT_EQ(db_.ok("getSnapshot", Json::array())["clients"].at(0), client);
}

TEST_F(ClientsTest, TheActiveListLeavesOutClientsOnHoldAndArchivedUnlessNamed) {
  db_.create_client({{"firstName", "Grace"}, {"lastName", "hopper"}});
  db_.create_client({{"firstName", "Alan"}, {"lastName", "Turing"}, {"accountStatus", "archived"}});
  db_.create_client({{"firstName", "Edsger"}, {"lastName", "Dijkstra"}, {"accountStatus", "do_not_book"}});
  db_.create_client({{"firstName", "Ada"}, {"lastName", "Lovelace"}});
  db_.create_client({{"firstName", "Barbara"}, {"lastName", "Liskov"}});

  auto connection = db_.connect();
  const auto listed_clients = [&](std::int64_t limit, std::vector<std::int64_t> named) {
    JsonTextWriter out;
    out.begin_object();
    // The function writes a "clients" member into an object that is already open, which is why the
    // caller begins and ends the object around it.
    EXPECT_TRUE(write_snapshot_clients(connection, now_unix_ms(), named, out, limit));
    out.end_object();
    return Json::parse(std::move(out).take()).at("clients");
  };
  const auto last_names = [](const Json& clients) {
    std::vector<std::string> names;
    for (const Json& client : clients) names.push_back(client.at("lastName").get<std::string>());
    return names;
  };
  const Json listed = listed_clients(kActiveClientListLimit, {});
  // Names are sorted without regard to case. In a plain byte order "hopper" would come after both
  // capitalised names.
  EXPECT_EQ(last_names(listed), (std::vector<std::string>{"hopper", "Liskov", "Lovelace"}));
  EXPECT_EQ(listed[2], db_.ok("getClient", Json::array({listed[2].at("id")})));
  EXPECT_EQ(listed_clients(1, {}).size(), 1U);
  // Named clients are listed whatever their status or the limit, in name order, each once.
  const auto row_of = [&](const char* last_name) {
    // Clients are named by their integer row id, not by the public id found in the answers, so it
    // has to be looked up in the table.
    auto select = connection.prepare("SELECT id FROM clients WHERE last_name=?1");
    select.bind_all(last_name);
    EXPECT_TRUE(select.step());
    return select.column_int64(0);
  };
  // With a limit of 1 the active list by itself would hold just "hopper". She is also named, yet
  // appears once, and the other two are added beyond the limit, Turing in spite of being archived.
  EXPECT_EQ(last_names(listed_clients(1, {row_of("Turing"), row_of("Lovelace"), row_of("hopper")})),
            (std::vector<std::string>{"hopper", "Lovelace", "Turing"}));
}

}  // namespace
}  // namespace tolvane::repository
