// The search projection after an import, whose documents are written once for
// the run: the same documents and search hits as the per-row triggers give,
// the triggers back in place, and nothing left behind by a refused run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/import_shop.h"
#include "repository/imports/import_matching.h"

namespace tolvane::repository::testing {
namespace {

// Every search document without its row id, in entity order.
constexpr std::string_view kDocuments =
    "SELECT json_group_array(json_array(entity_type,entity_id,public_id,title,subtitle,body,keywords,"
    "normalized_phone,normalized_email,is_active,updated_at)) FROM (SELECT * FROM search_documents "
    "ORDER BY entity_type, entity_id)";
// The entities a full-text query finds.
constexpr std::string_view kHits =
    "SELECT json_group_array(entity_type || ' ' || entity_id) FROM (SELECT d.entity_type, d.entity_id "
    "FROM search_index JOIN search_documents d ON d.id = search_index.rowid WHERE search_index MATCH ?1 "
    "ORDER BY d.entity_type, d.entity_id)";

std::string first_text(database::Connection& connection, std::string_view sql, std::string_view parameter = {}) {
  auto query = connection.prepare(sql);
  if (!parameter.empty()) query.bind_text(1, parameter);
  EXPECT_TRUE(query.step()) << sql;
  return query.column_text(0);
}

class ImportSearchUpkeepTest : public ImportShop {
 protected:
  // The documents and hits of a shop whose clients and pets are this shop's,
  // inserted one row at a time with the triggers doing the upkeep.
  std::vector<std::string> projection_by_triggers(const std::vector<std::string>& queries) const {
    const std::filesystem::path replayed = directory_ / "replayed.sqlite3";
    auto migrated = database::open_and_migrate_database(replayed);
    EXPECT_TRUE(migrated) << migrated.error().technical_text();
    auto connection = database::open_connection(replayed);
    connection->prepare("ATTACH ?1 AS imported").bind_all(context_.database_file.string()).run();
    connection->exec(
        "INSERT INTO main.clients SELECT * FROM imported.clients ORDER BY id;"
        "INSERT INTO main.pets SELECT * FROM imported.pets ORDER BY id;");
    return projection(*connection, queries);
  }

  static std::vector<std::string> projection(database::Connection& connection,
                                             const std::vector<std::string>& queries) {
    std::vector<std::string> seen{first_text(connection, kDocuments)};
    for (const std::string& query : queries) seen.push_back(query + ": " + first_text(connection, kHits, query));
    return seen;
  }

  // The projection's every stored byte: documents with their ids, the
  // full-text index's own tables, and the schema with the triggers.
  std::string stored_projection() const {
    auto connection = connect();
    std::string stored;
    for (const std::string_view rows : {
             "SELECT id, entity_type, entity_id, public_id, title, subtitle, body, keywords, normalized_phone, "
             "normalized_email, is_active, updated_at FROM search_documents ORDER BY id",
             "SELECT id, hex(block) FROM search_index_data ORDER BY id",
             "SELECT segid, hex(term), pgno FROM search_index_idx ORDER BY segid, term",
             "SELECT id, hex(sz) FROM search_index_docsize ORDER BY id",
             "SELECT k, v FROM search_index_config ORDER BY k",
             "SELECT type, name, sql FROM sqlite_schema ORDER BY name",
         }) {
      auto query = connection.prepare(rows);
      while (query.step())
        for (int column = 0; column < query.column_count(); ++column) stored += query.column_text(column) + "|";
      stored += "\n";
    }
    return stored;
  }
};

TEST_F(ImportSearchUpkeepTest, DocumentsAndHitsAreThoseTheTriggersGive) {
  import_rows("clients", {{{"client.first_name", "Ada"},
                           {"client.last_name", "Moss"},
                           {"client.primary_phone", "555-010-0123"},
                           {"client.email", "ada@example.com"},
                           {"client.city", "Dayton"}},
                          {{"client.preferred_name", "Dot"}, {"client.notes", "Gate code 4411"}}});
  import_rows("pets", {{{"pet.name", "Rex"}, {"owner.phone", "555 010 0123"}, {"pet.breed", "Poodle"}}});
  // A second run: a new client, and pets for an owner who already has one and for the new client.
  import_rows("clients", {{{"client.first_name", "Bo"}, {"client.primary_phone", "555-010-0999"}}});
  import_rows("pets", {{{"pet.name", "Biscuit"}, {"owner.phone", "555 010 0123"}, {"pet.medical_notes", "Ear drops"}},
                       {{"pet.name", "Tux"}, {"owner.phone", "555-010-0999"}, {"pet.species", "Feline"}},
                       {{"pet.name", "Olive"}, {"owner.phone", "555-010-0999"}}});

  const std::vector<std::string> queries{"rex", "biscuit", "moss", "poodle", "dayton", "gate", "ear", "tux", "bo*"};
  auto connection = connect();
  EXPECT_EQ(projection(connection, queries), projection_by_triggers(queries));
  connection.exec("INSERT INTO search_index(search_index) VALUES ('integrity-check')");
  EXPECT_EQ(connection.query_int64("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND "
                                   "name IN ('clients_search_insert', 'pets_search_insert')"),
            2);

  // The triggers are back: a client added afterwards is found at once.
  succeed("createClient",
          R"([{"firstName":"Wren","lastName":"Hale","primaryPhone":"(555) 010-0777",)"
          R"("address":{"street":"","city":"","state":"","postalCode":""},"preferredContactMethod":"sms"}])");
  EXPECT_EQ(first_text(connection, kHits, "wren"), first_text(connection,
                                                              "SELECT json_array('client ' || id) "
                                                              "FROM clients WHERE first_name = 'Wren'"));
}

TEST_F(ImportSearchUpkeepTest, ARunRefusedAtItsLastRowLeavesTheIndexAsItWas) {
  import_rows("clients", {{{"client.first_name", "Ada"}, {"client.primary_phone", "555-010-0123"}}});
  import_rows("pets", {{{"pet.name", "Rex"}, {"owner.phone", "555 010 0123"}}});
  const std::string before = stored_projection();

  struct RefusedRun {
    std::string_view type;
    std::vector<Json> rows;
    std::string sentence;
  };
  const std::vector<RefusedRun> runs = {
      {"clients",
       {{{"client.first_name", "Bo"}}, {{"client.first_name", "Cy"}}, {{"client.city", "No name"}}},
       rolled_back(4, "Client first name, last name, or preferred name is required.")},
      {"pets",
       {{{"pet.name", "Tux"}, {"owner.phone", "555 010 0123"}},
        {{"pet.name", "Stray"}, {"owner.phone", "555 000 0000"}}},
       rolled_back(3, kNoOwnerSentence)},
  };
  for (const RefusedRun& run : runs) {
    SCOPED_TRACE(run.type);
    EXPECT_EQ(refusal_of(run.type, run.rows), run.sentence);
    EXPECT_EQ(stored_projection(), before);
  }
}

// The run pauses the index's automatic merging; afterwards the index merges
// as the shop had it: FTS5's default when nothing was stored, or the stored value.
TEST_F(ImportSearchUpkeepTest, TheIndexMergesAsBeforeAfterARun) {
  auto connection = connect();
  const auto merge_setting = [&] {
    return connection.query_int64("SELECT coalesce((SELECT v FROM search_index_config WHERE k = 'automerge'), 4)");
  };
  import_rows("clients", {{{"client.first_name", "Ada"}, {"client.primary_phone", "555-010-0123"}}});
  EXPECT_EQ(merge_setting(), 4);

  connection.exec("INSERT INTO search_index(search_index, rank) VALUES ('automerge', 2)");
  import_rows("pets", {{{"pet.name", "Rex"}, {"owner.phone", "555 010 0123"}}});
  EXPECT_EQ(merge_setting(), 2);
  // Found as the pet, and as its owner, who has it among their keywords.
  EXPECT_EQ(
      first_text(connection, kHits, "rex"),
      first_text(connection, "SELECT json_array('client ' || client_id, 'pet ' || id) FROM pets WHERE name = 'Rex'"));
}

}  // namespace
}  // namespace tolvane::repository::testing
