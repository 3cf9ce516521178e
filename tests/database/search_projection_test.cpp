// The search projection: one search document per client, pet and appointment,
// kept in step with the source tables by triggers, and its full-text index.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "database/database_test_support.h"
#include "database/migrations.h"

namespace tolvane::database {
namespace {

using testing::connect;
using testing::migrated_connection;
using testing::now_epoch_milliseconds;
using testing::query_text;
using testing::TemporaryDirectory;

// Each test gets its own directory and a migrated database with two clients, one pet and one
// appointment. The tests change source tables and never write search_documents themselves, so what
// document(), field() and matches() read back is the triggers' work.
class SearchProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The updated_at values 100, 200 and 300 differ so that a test can tell which row a document
    // took its time from. Client 2 leaves its optional fields empty.
    connection_.exec(R"sql(
      INSERT INTO clients (id, first_name, last_name, preferred_name, primary_phone, normalized_primary_phone,
                           email, normalized_email, city, updated_at)
      VALUES (1, 'Ada', 'Lovelace', 'Bo', '(555) 201-3344', '5552013344', 'Ada@Example.test', 'ada@example.test',
              'Springfield', 100),
             (2, 'Cy', 'Young', '', '', '', '', '', '', 100);
      INSERT INTO pets (id, client_id, name, breed, updated_at) VALUES (1, 1, 'Rex', 'Poodle', 200);
      INSERT INTO appointments (id, client_id, pet_id, scheduled_date_local, starts_at, ends_at, timezone,
                                confirmation_code, updated_at)
      VALUES (1, 1, 1, '2025-03-14', 1000, 2000, 'America/Chicago', 'CONF1', 300);
    )sql");
  }

  // The document's fields, joined with "|" in column order.
  std::string document(const char* entity_type, std::int64_t entity_id) {
    // Joining NULL with || makes the whole result NULL, so a document that equals an expected text
    // has no NULL in these columns.
    Statement select = connection_.prepare(
        "SELECT title || '|' || subtitle || '|' || body || '|' || keywords || '|' || normalized_phone || '|' || "
        "normalized_email || '|' || is_active FROM search_documents WHERE entity_type = ?1 AND entity_id = ?2");
    select.bind_all(entity_type, entity_id);
    return select.step() ? select.column_text(0) : "(none)";
  }
  std::string field(const char* column, const char* entity_type, std::int64_t entity_id) {
    // A column name cannot be a bound parameter, so it is pasted into the query.
    Statement select = connection_.prepare(std::string("SELECT ") + column +
                                           " FROM search_documents WHERE entity_type = ?1 AND entity_id = ?2");
    select.bind_all(entity_type, entity_id);
    return select.step() ? select.column_text(0) : "(none)";
  }
  // The documents that the full-text index finds for `query`, as "client1 pet1 ...".
  std::string matches(const char* query) {
    // An index row has its document's id as rowid, which the join relies on. Sorting by that id
    // puts the seeded documents in the order client, pet, appointment. Without a match
    // group_concat gives NULL, which coalesce turns into ''; the aggregate still returns one row,
    // so step() must succeed.
    Statement select = connection_.prepare(
        "SELECT coalesce(group_concat(entity_type || entity_id, ' '), '') FROM (SELECT d.entity_type, d.entity_id "
        "FROM search_index JOIN search_documents AS d ON d.id = search_index.rowid WHERE search_index MATCH ?1 "
        "ORDER BY d.id)");
    select.bind(1, query);
    EXPECT_TRUE(select.step());
    return select.column_text(0);
  }
  void expect_index_consistent() {
    // Inserting into the column named after the table is how FTS5 takes commands: no row is
    // stored, and a failed check is raised as an error. This form checks the index's own
    // structures.
    EXPECT_NO_THROW(connection_.exec("INSERT INTO search_index (search_index) VALUES ('integrity-check')"));
    // With rank 1 the index is also compared with search_documents.
    EXPECT_NO_THROW(connection_.exec("INSERT INTO search_index (search_index, rank) VALUES ('integrity-check', 1)"));
  }

  TemporaryDirectory directory_;
  // Must stay below directory_: members are built in order of declaration, and this initializer
  // uses the directory. Destruction runs in reverse, so the connection closes first.
  Connection connection_ = migrated_connection(directory_ / "tolvane.sqlite3");
};

TEST_F(SearchProjectionTest, NewRowsGetTheirDocuments) {
  EXPECT_EQ(document("client", 1),
            "Ada Lovelace|Bo · (555) 201-3344 · Ada@Example.test|Springfield|Bo Rex|"
            "5552013344|ada@example.test|1");
  EXPECT_EQ(document("client", 2), "Cy Young||||||1");
  // The insert names no species, so "dog" comes from a default. The owner's names, phone and
  // e-mail are copied in, which lets a search for the owner find the pet.
  EXPECT_EQ(document("pet", 1),
            "Rex|Poodle · Ada Lovelace||dog Poodle   Ada Lovelace Bo|5552013344|ada@example.test|1");
  EXPECT_EQ(document("appointment", 1),
            "Rex — Ada Lovelace|2025-03-14 · scheduled||CONF1  Rex Poodle Ada Lovelace Bo|"
            "5552013344|ada@example.test|1");
  // The client's own row says 100. The pet added at 200 moved the document's time forward, because
  // its name is among the client's keywords; the appointment added at 300 did not.
  EXPECT_EQ(field("updated_at", "client", 1), "200");
  EXPECT_EQ(field("updated_at", "appointment", 1), "300");
  EXPECT_EQ(matches("lovelace"), "client1 pet1 appointment1");
  // A prefix search. client1 is absent because a client's keywords hold its pets' names but not
  // their breeds.
  EXPECT_EQ(matches("pood*"), "pet1 appointment1");
  expect_index_consistent();
}

TEST_F(SearchProjectionTest, ClientSubtitleJoinsWhatIsPresent) {
  struct Case {
    const char* preferred;
    const char* phone;
    const char* email;
    const char* subtitle;
  };
  for (const Case& c : {Case{"Bo", "(555) 201-3344", "bo@x.test", "Bo · (555) 201-3344 · bo@x.test"},
                        Case{"Bo", "", "bo@x.test", "Bo · bo@x.test"}, Case{"Bo", "", "", "Bo ·"},
                        Case{"", "(555) 201-3344", "bo@x.test", "(555) 201-3344 · bo@x.test"},
                        Case{"", "(555) 201-3344", "", "(555) 201-3344"}}) {
    Statement update = connection_.prepare(
        "UPDATE clients SET preferred_name = ?1, primary_phone = ?2, email = ?3 "
        "WHERE id = 1");
    update.bind_all(c.preferred, c.phone, c.email).run();
    EXPECT_EQ(field("subtitle", "client", 1), c.subtitle) << c.preferred << "/" << c.phone << "/" << c.email;
  }
}

TEST_F(SearchProjectionTest, UpdatesReachTheRelatedDocuments) {
  connection_.exec("UPDATE pets SET breed = '', updated_at = 400 WHERE id = 1");
  EXPECT_EQ(field("subtitle", "pet", 1), "Ada Lovelace");
  connection_.exec("UPDATE appointments SET status = 'ready_for_pickup', ready_for_pickup_at = 5 WHERE id = 1");
  EXPECT_EQ(field("subtitle", "appointment", 1), "2025-03-14 · ready for pickup");

  // The client's name is copied into the documents of its pets and appointments, so this one
  // update has to rewrite those too. The pet's document takes the client's 500, which is later
  // than the pet's own 400.
  connection_.exec("UPDATE clients SET first_name = 'Augusta', updated_at = 500 WHERE id = 1");
  EXPECT_EQ(field("title", "appointment", 1), "Rex — Augusta Lovelace");
  EXPECT_EQ(field("subtitle", "pet", 1), "Augusta Lovelace");
  EXPECT_EQ(field("updated_at", "pet", 1), "500");

  // A pet's document follows its owner's account status, while an appointment's follows its own
  // status: it stays active here and turns inactive at no_show below.
  connection_.exec("UPDATE clients SET account_status = 'archived', archived_at = 5 WHERE id = 1");
  EXPECT_EQ(field("is_active", "client", 1), "0");
  EXPECT_EQ(field("is_active", "pet", 1), "0");
  EXPECT_EQ(field("is_active", "appointment", 1), "1");
  connection_.exec("UPDATE clients SET account_status = 'on_hold', archived_at = NULL WHERE id = 1");
  EXPECT_EQ(field("is_active", "client", 1), "1");

  connection_.exec("UPDATE appointments SET status = 'no_show', no_show_at = 5 WHERE id = 1");
  EXPECT_EQ(field("is_active", "appointment", 1), "0");
  // The appointment is inactive by now and still found: the index keeps inactive documents, so a
  // search for active ones has to test is_active as well.
  EXPECT_EQ(matches("augusta"), "client1 pet1 appointment1");
  EXPECT_EQ(matches("ada"), "client1");  // only the e-mail address still says "Ada"
  expect_index_consistent();
}

TEST_F(SearchProjectionTest, WarningsShowWhileActive) {
  connection_.exec(
      "INSERT INTO pet_warnings (id, pet_id, warning_code, title, details, is_active, resolved_at) "
      "VALUES (1, 1, 'old', 'Nervous', 'Old note', 0, 5)");
  EXPECT_EQ(field("keywords", "pet", 1), "dog Poodle   Ada Lovelace Bo");
  // is_active is left to its default, which counts as active. The title joins the keywords, the
  // details become the body, and the warning's 700 becomes the document's time.
  connection_.exec(
      "INSERT INTO pet_warnings (id, pet_id, warning_code, title, details, updated_at) "
      "VALUES (2, 1, 'bite', 'Bites', 'Muzzle for nails', 700)");
  EXPECT_EQ(field("keywords", "pet", 1), "dog Poodle   Ada Lovelace Bo Bites");
  EXPECT_EQ(field("body", "pet", 1), "Muzzle for nails");
  EXPECT_EQ(field("updated_at", "pet", 1), "700");
  EXPECT_EQ(matches("muzzle"), "pet1");

  // The row stays in the table, so the trigger has to react to the flag. The document's time moves
  // on to 800 although the warning no longer adds any text.
  connection_.exec("UPDATE pet_warnings SET is_active = 0, resolved_at = 5, updated_at = 800 WHERE id = 2");
  EXPECT_EQ(field("keywords", "pet", 1), "dog Poodle   Ada Lovelace Bo");
  EXPECT_EQ(field("body", "pet", 1), "");
  EXPECT_EQ(field("updated_at", "pet", 1), "800");
  EXPECT_EQ(matches("bites"), "");
  expect_index_consistent();
}

TEST_F(SearchProjectionTest, ServicesAndNotesJoinTheirDocuments) {
  connection_.exec(R"sql(
    INSERT INTO appointment_services (appointment_id, service_name_snapshot, duration_minutes,
                                      original_unit_price_minor, adjusted_unit_price_minor, taxable_snapshot)
    VALUES (1, 'Nail trim', 15, 1500, 1500, 1), (1, 'Full groom', 90, 6500, 6500, 1);
    INSERT INTO notes (client_id, body) VALUES (1, 'Prefers mornings');
    INSERT INTO notes (appointment_id, body) VALUES (1, 'Gate code 42');
  )sql");
  // The two names are looked for separately, which leaves their order open. With one service left,
  // the keywords are compared whole further down.
  const std::string keywords = field("keywords", "appointment", 1);
  EXPECT_NE(keywords.find("Nail trim"), std::string::npos) << keywords;
  EXPECT_NE(keywords.find("Full groom"), std::string::npos) << keywords;
  EXPECT_EQ(field("body", "client", 1), "Springfield Prefers mornings");
  EXPECT_EQ(field("body", "appointment", 1), "Gate code 42");

  // A deleted row leaves no updated_at to copy, so the documents are stamped with the current
  // time. These two readings bracket the deletes, with 5 ms of slack on either side.
  const std::int64_t before = now_epoch_milliseconds();
  connection_.exec("DELETE FROM appointment_services WHERE service_name_snapshot = 'Nail trim'");
  connection_.exec("DELETE FROM notes WHERE client_id = 1");
  const std::int64_t after = now_epoch_milliseconds();
  EXPECT_EQ(field("keywords", "appointment", 1), "CONF1  Rex Poodle Ada Lovelace Bo Full groom");
  EXPECT_EQ(field("body", "client", 1), "Springfield");
  for (const char* type : {"client", "appointment"}) {
    const std::int64_t stamped = std::stoll(field("updated_at", type, 1));
    EXPECT_GE(stamped, before - 5) << type;
    EXPECT_LE(stamped, after + 5) << type;
  }
  EXPECT_EQ(matches("nail"), "");
  EXPECT_EQ(matches("gate"), "appointment1");
  expect_index_consistent();
}

TEST_F(SearchProjectionTest, MovingAPetRecomputesBothOwners) {
  // The old and the new client_id both matter: client 1 loses "Rex" from its keywords and client 2
  // gains it.
  connection_.exec("UPDATE pets SET client_id = 2 WHERE id = 1");
  EXPECT_EQ(field("keywords", "client", 1), "Bo");
  EXPECT_EQ(field("keywords", "client", 2), "Rex");
  EXPECT_EQ(field("subtitle", "pet", 1), "Poodle · Cy Young");
  // The appointment keeps its own client.
  EXPECT_EQ(field("title", "appointment", 1), "Rex — Ada Lovelace");
  expect_index_consistent();
}

TEST_F(SearchProjectionTest, DeletedRowsLoseTheirDocuments) {
  // Rows that refer to others go first, appointments before pets and pets before clients, so that
  // no delete leaves a dangling reference.
  connection_.exec(R"sql(
    DELETE FROM appointment_status_history;
    DELETE FROM appointments;
    DELETE FROM pets;
    DELETE FROM clients WHERE id = 2;
  )sql");
  EXPECT_EQ(query_text(connection_, "SELECT group_concat(entity_type || entity_id) FROM search_documents"), "client1");
  EXPECT_EQ(field("keywords", "client", 1), "Bo");
  EXPECT_EQ(matches("rex"), "");
  expect_index_consistent();
}

// After a mixed story of changes, the documents the triggers maintained equal
// those that generation 3 computes from scratch over the same rows.
TEST_F(SearchProjectionTest, TriggersAgreeWithAFillFromScratch) {
  // A service, a note and a pet move to another parent here, which has to change the documents on
  // both sides. Clients 1 and 3, pets 1 to 3 and appointments 1 and 2 remain at the end.
  connection_.exec(R"sql(
    INSERT INTO clients (id, first_name, last_name, email, normalized_email, internal_notes)
    VALUES (3, 'Dee', 'Ng', 'dee@x.test', 'dee@x.test', 'VIP');
    INSERT INTO pets (id, client_id, name, species, primary_color, status, archived_at)
    VALUES (2, 3, 'Mia', 'cat', 'grey', 'deceased', 5), (3, 1, 'Zoë', 'dog', '', 'active', NULL);
    INSERT INTO pet_warnings (pet_id, warning_code, title, details) VALUES (3, 'ears', 'Ear drops', 'Left ear');
    INSERT INTO appointments (id, client_id, pet_id, scheduled_date_local, starts_at, ends_at, timezone,
                              owner_request, requested_services_summary)
    VALUES (2, 3, 2, '2025-04-01', 5000, 6000, 'UTC', 'Short cut', 'Bath');
    INSERT INTO appointment_services (appointment_id, service_name_snapshot, duration_minutes,
                                      original_unit_price_minor, adjusted_unit_price_minor, taxable_snapshot)
    VALUES (2, 'Bath', 30, 2000, 2000, 1), (1, 'Trim', 30, 2000, 2000, 1);
    UPDATE appointment_services SET appointment_id = 2 WHERE service_name_snapshot = 'Trim';
    INSERT INTO notes (pet_id, body) VALUES (2, 'Sleeps in carrier');
    INSERT INTO notes (id, client_id, body) VALUES (9, 1, 'Pays cash');
    UPDATE notes SET client_id = 3 WHERE id = 9;
    UPDATE pets SET client_id = 3, name = 'Rexy' WHERE id = 1;
    UPDATE clients SET last_name = 'Nguyen', account_status = 'archived', archived_at = 9 WHERE id = 3;
    UPDATE appointments SET status = 'cancelled', cancelled_at = 9 WHERE id = 2;
    DELETE FROM clients WHERE id = 2;
  )sql");
  expect_index_consistent();

  // A database at generation 2 with the same rows, then generation 3.
  TemporaryDirectory fresh_directory;
  Connection fresh = connect(fresh_directory / "fresh.sqlite3");
  // The first two entries give the source tables without the projection, so rows can be copied in
  // while no trigger builds documents. The third then has to compute them from rows already there.
  ASSERT_TRUE(apply_migrations(fresh, migration_table().first(2)));
  // This opens the file that connection_ still has open, and sees only committed changes. The
  // script above ran outside a transaction, so its statements have each committed.
  Statement attach = fresh.prepare("ATTACH DATABASE ?1 AS source");
  attach.bind(1, (directory_ / "tolvane.sqlite3").string()).run();
  // SELECT * relies on both databases having the same columns in the same order in these tables.
  fresh.exec(R"sql(
    PRAGMA foreign_keys = OFF;
    INSERT INTO clients SELECT * FROM source.clients;
    INSERT INTO pets SELECT * FROM source.pets;
    INSERT INTO pet_warnings SELECT * FROM source.pet_warnings;
    INSERT INTO appointments SELECT * FROM source.appointments;
    INSERT INTO appointment_services SELECT * FROM source.appointment_services;
    INSERT INTO notes SELECT * FROM source.notes;
  )sql");
  ASSERT_TRUE(apply_migrations(fresh, migration_table().first(3)));

  const auto documents_in = [&](const std::string& schema) {
    // Sorting by type and id makes the result independent of the order in which the documents were
    // created. updated_at is left out, so times are not compared. A NULL in one of the fields
    // would turn its line into NULL, which group_concat skips.
    return query_text(fresh,
                      "SELECT group_concat(line, char(10)) FROM (SELECT entity_type || entity_id || '|' || "
                      "public_id || '|' || title || '|' || subtitle || '|' || body || '|' || keywords || '|' || "
                      "normalized_phone || '|' || normalized_email || '|' || is_active AS line FROM " +
                          schema + ".search_documents ORDER BY entity_type, entity_id)");
  };
  const std::string maintained = documents_in("source");
  const std::string recomputed = documents_in("main");
  EXPECT_EQ(maintained, recomputed);
  // Keeps the comparison from passing on two empty or equally shortened lists. Seven lines are
  // joined by six line breaks, hence the + 1.
  EXPECT_EQ(std::count(recomputed.begin(), recomputed.end(), '\n') + 1, 7);  // 2 clients, 3 pets, 2 appointments
}

}  // namespace
}  // namespace tolvane::database
