/*
 * Seeds a small shop and checks which clients, pets and visits the global search finds, in what
 * order, and which texts it refuses. The tests share the SetUp rows, so changing a name, note or
 * phone there moves expected results in several of them. Checks take one of two paths: query and
 * titles call search_documents_query on the database file, while found, succeed and refusal send
 * JSON arguments to searchGlobal. A few compare the match expression built from the text instead.
 */
#include "repository/shop/global_search.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "repository/fixtures/shop_database.h"

namespace tolvane::repository {
namespace {

constexpr std::string_view kNothingSearchable = "search text does not contain searchable characters";

class GlobalSearchTest : public testing::ShopDatabase {
 protected:
  void SetUp() override {
    ShopDatabase::SetUp();
    auto connection = connect();
    // Mia has the only pet and visit, so her matches come in threes. Ann's notes hold "Smithson",
    // which makes her a rival of Tom Smith for "smith". Pat has digits only in the normalized
    // phone, so just the phone match can find him by number.
    connection.exec(R"(
      INSERT INTO clients (id, first_name, last_name, primary_phone, normalized_primary_phone, email, normalized_email)
        VALUES (1, 'Mia', 'Rossi', '(555) 201-3344', '5552013344', 'mia@rossi.test', 'mia@rossi.test');
      INSERT INTO clients (id, first_name, last_name, primary_phone, normalized_primary_phone)
        VALUES (2, 'José', 'Álvarez', '555 777 1000', '5557771000');
      INSERT INTO clients (id, first_name, last_name, account_status, archived_at)
        VALUES (3, 'Tom', 'Smith', 'archived', 1);
      INSERT INTO clients (id, first_name, last_name, internal_notes)
        VALUES (4, 'Ann', 'Jones', 'Referred by Dr Smithson');
      INSERT INTO clients (id, first_name, last_name, normalized_primary_phone)
        VALUES (5, 'Pat', 'Quill', '9912345');
      INSERT INTO pets (id, client_id, name, breed) VALUES (1, 1, 'Biscuit', 'Poodle');
      INSERT INTO appointments (client_id, pet_id, scheduled_date_local, starts_at, ends_at, timezone)
        VALUES (1, 1, '2025-03-14', 1741946400000, 1741950000000, 'UTC');
    )");
  }

  std::vector<SearchHit> query(std::string_view text, std::uint64_t offset = 0, std::uint32_t limit = 50) {
    // The check is non-fatal: a failed search marks the test as failed and the empty list lets the
    // caller carry on. The error is read only on failure, because the message is built only then.
    auto hits = search_documents_query(context_.database_file, text, offset, limit);
    EXPECT_TRUE(hits) << text << ": " << hits.error().technical_text();
    return hits ? *hits : std::vector<SearchHit>();
  }

  // "kind:title" of each hit of searchGlobal, in order.
  std::vector<std::string> found(const std::string& text, const std::string& page = "null") {
    std::vector<std::string> hits;
    // The page is parsed first so that it travels as an object or null and not as a quoted string.
    for (const Json& hit : succeed("searchGlobal", Json::array({text, Json::parse(page)}).dump()))
      hits.push_back(hit.at("kind").get<std::string>() + ":" + hit.at("title").get<std::string>());
    return hits;
  }

  std::set<std::string> titles(std::string_view text) {
    // A set drops order and repeated titles, so tests of ranking use found or query.
    std::set<std::string> listed;
    for (const SearchHit& hit : query(text)) listed.insert(hit.title);
    return listed;
  }
};

TEST_F(GlobalSearchTest, EveryTermMustStartAWordInSomeField) {
  const std::set<std::string> mia = {"Mia Rossi", "Biscuit", "Biscuit — Mia Rossi"};
  EXPECT_EQ(titles("Mia Rossi"), mia);
  EXPECT_EQ(titles("  mi ro  "), mia);
  // The terms may match in different fields: "poodle" is the pet's breed and "rossi" its owner's
  // name. The client has no breed, so she drops out.
  EXPECT_EQ(titles("rossi poodle"), (std::set<std::string>{"Biscuit", "Biscuit — Mia Rossi"}));
  EXPECT_TRUE(titles("Mia Rosa").empty());
  EXPECT_TRUE(titles("ia").empty()) << "terms match the start of words only";
}

TEST_F(GlobalSearchTest, AccentsAndLetterCaseAreIgnored) {
  EXPECT_EQ(titles("José"), std::set<std::string>{"José Álvarez"});
  EXPECT_EQ(titles("jose alvarez"), std::set<std::string>{"José Álvarez"});
  EXPECT_EQ(titles("ÁLV"), std::set<std::string>{"José Álvarez"});
}

TEST_F(GlobalSearchTest, ThreeOrMoreDigitsAlsoMatchStoredPhonesByPrefix) {
  const auto hits = query("991");
  ASSERT_EQ(hits.size(), 1U);
  EXPECT_EQ(hits[0].title, "Pat Quill");
  EXPECT_EQ(hits[0].entity, SearchEntity::client);
  // Nothing else in Pat's row starts with 991, so -25 is the score of a phone match alone.
  EXPECT_DOUBLE_EQ(hits[0].score, -25.0);
  EXPECT_TRUE(query("99").empty()) << "two digits do no phone match";

  // The digits keep their order across punctuation; the owner's phone finds the pet and the visit too.
  EXPECT_EQ(titles("(555) 201-33"), (std::set<std::string>{"Mia Rossi", "Biscuit", "Biscuit — Mia Rossi"}));
  // No word of the printed "555 777 1000" starts with 5557; the normalized 5557771000 does.
  EXPECT_EQ(titles("5557"), std::set<std::string>{"José Álvarez"});
}

TEST_F(GlobalSearchTest, ArchivedRecordsRankAfterEveryActiveMatch) {
  // Tom Smith is archived and matches in his title, Ann Jones only in her notes: she still comes first.
  EXPECT_EQ(found("smith"), (std::vector<std::string>{"client:Ann Jones", "client:Tom Smith"}));
  const Json hit = succeed("searchGlobal", R"(["tom"])").at(0);
  // The whole text is compared, so an added, renamed or reordered key fails. The id is taken from
  // the hit because the inserts do not set one.
  EXPECT_EQ(hit.dump(), R"({"id":")" + hit.at("id").get<std::string>() +
                            R"(","kind":"client","title":"Tom Smith","subtitle":"","active":false})");
}

TEST_F(GlobalSearchTest, TermsWithoutALetterOrNumberAreDropped) {
  // Without the lone dash this asks for both words. Ann has Jones in her name and Smithson in her
  // notes, while Tom lacks Jones.
  EXPECT_EQ(found("Smith - Jones"), std::vector<std::string>{"client:Ann Jones"});
  EXPECT_EQ(found("Jones --- ... @@"), std::vector<std::string>{"client:Ann Jones"});
  // Kept punctuation joins a term into a phrase of words.
  EXPECT_EQ(found("mia@rossi.test"), std::vector<std::string>{"client:Mia Rossi"});
  for (const char* text : {"!!!", "***", "#", "-", "- . _ @ +", "\"\""}) {
    EXPECT_EQ(refusal("searchGlobal", Json::array({text}).dump()), kNothingSearchable) << text;
  }
}

TEST_F(GlobalSearchTest, QuerySyntaxInTheTextIsSearchedAsPlainWords) {
  for (const char* text : {"Mia OR Tom", "title:Mia", "Mia*", "NEAR(Mia Rossi)", "\"Mia\" AND", "^Mia", "Mia NOT"}) {
    EXPECT_TRUE(search_documents_query(context_.database_file, text, 0, 50)) << text;
  }
  // Each term is quoted, so OR or NEAR in the text is a word and not an operator, and the star
  // outside the quotes asks for a prefix. Quotes and apostrophes split terms, while dots, hyphens
  // and @ stay inside one.
  EXPECT_EQ(search_match_expression("Mia \"Rossi\" O'Hara"), R"("Mia"* AND "Rossi"* AND "O"* AND "Hara"*)");
  EXPECT_EQ(search_match_expression("a.b-c x@y"), R"("a.b-c"* AND "x@y"*)");
}

TEST_F(GlobalSearchTest, TextLengthIsCountedInCharactersAndOnlyTwelveTermsAreKept) {
  EXPECT_EQ(succeed("searchGlobal", R"(["  "])").dump(), "[]");
  // Each é takes two bytes in UTF-8, so these 160 characters are 320 bytes and a limit counted in
  // bytes would refuse them.
  const std::string longest = [] {
    std::string text;
    for (int i = 0; i < 160; ++i) text += "é";
    return text;
  }();
  EXPECT_EQ(succeed("searchGlobal", Json::array({longest}).dump()).dump(), "[]");
  EXPECT_EQ(refusal("searchGlobal", Json::array({longest + "e"}).dump()),
            "search text must be 160 characters or fewer");

  std::string words;
  for (int i = 0; i < 12; ++i) words += "mia ";
  // The twelve repeats use up the limit, so repeated terms count too. Were either "nomatch" kept,
  // no record could match every term.
  EXPECT_EQ(titles(words + "nomatch nomatch").size(), 3U);
  EXPECT_EQ(search_match_expression(words + "x y"), search_match_expression(words));
}

TEST_F(GlobalSearchTest, ThePageWindowSelectsRowsOfTheRanking) {
  const std::vector<std::string> all = found("mia");
  ASSERT_EQ(all.size(), 3U);
  EXPECT_EQ(found("mia", R"({"page":2,"pageSize":2})"), std::vector<std::string>{all[2]});
  // A page and size of zero both act as one, which gives the first row.
  EXPECT_EQ(found("mia", R"({"page":0,"pageSize":0})"), std::vector<std::string>{all[0]});
  EXPECT_EQ(query("mia", 1, 1).at(0).title, all[1].substr(all[1].find(':') + 1));
  // This offset does not fit SQLite's signed 64-bit integers, yet it must give an empty page and
  // no error.
  EXPECT_TRUE(query("mia", std::numeric_limits<std::uint64_t>::max(), 50).empty());
  EXPECT_EQ(refusal("searchGlobal"), "The search text is required.");
}

TEST_F(GlobalSearchTest, ADatabaseThatCannotBeOpenedIsTheRepositorysSaveSentence) {
  // SQLite can create a missing file but not a missing directory, so opening fails.
  context_.database_file = directory_ / "missing" / "tolvane.sqlite3";
  EXPECT_EQ(refusal("searchGlobal", R"(["mia"])"),
            "Tolvane could not save that change. No partial change was kept. Please try again.");
}

}  // namespace
}  // namespace tolvane::repository
