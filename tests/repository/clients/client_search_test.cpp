#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/client_database.h"

namespace tolvane::repository {
namespace {

// A small shop: two active clients, one on hold, one archived, one stored
// "inactive" by older data, and pets for two of them.
class ClientSearchTest : public ::testing::Test {
 protected:
  ClientSearchTest() {
    ada_ = db_.create_client({{"email", "ada@example.com"}})["id"];
    db_.insert_pet(ada_, "Biscuit");
    db_.create_client({{"firstName", "Grace"},
                       {"lastName", "hopper"},
                       {"primaryPhone", "(555) 777-1234"},
                       {"alternatePhone", "1 (555) 010-9876"},
                       {"preferredName", "Amazing"}});
    db_.create_client({{"firstName", "Edsger"},
                       {"lastName", "Dijkstra"},
                       {"primaryPhone", "555-010-5555"},
                       {"accountStatus", "do_not_book"}});
    const std::string alan = db_.create_client({{"firstName", "Alan"},
                                                {"lastName", "Turing"},
                                                {"primaryPhone", "555-010-6666"},
                                                {"accountStatus", "archived"}})["id"];
    db_.insert_pet(alan, "Enigma", "archived");
    const std::string old =
        db_.create_client({{"firstName", "Charles"}, {"lastName", "Babbage"}, {"primaryPhone", "555-010-7777"}})["id"];
    db_.execute("UPDATE clients SET account_status = 'inactive' WHERE public_id = ?1", old);
  }

  Json search(const Json& arguments) { return db_.ok("searchClients", arguments); }

  std::vector<std::string> last_names(const Json& page) {
    std::vector<std::string> names;
    for (const Json& client : page.at("items")) names.push_back(client.at("lastName").get<std::string>());
    return names;
  }

  testing::ClientDatabase db_;
  std::string ada_;
};

TEST_F(ClientSearchTest, FindsClientsByNameInEitherOrderPhoneDigitsEmailAndPetName) {
  using Names = std::vector<std::string>;
  const std::pair<const char*, Names> cases[] = {
      {"Ada Lovelace", {"Lovelace"}},
      {"Lovelace Ada", {"Lovelace"}},
      {"  LOVE ", {"Lovelace"}},
      {"amaz", {"hopper"}},                                          // the preferred name alone
      {"ADA@EXAMPLE", {"Lovelace"}},                                 // e-mail, ASCII case folded
      {"biscuit", {"Lovelace"}},                                     // a pet's name
      {"(555) 010", {"hopper", "Lovelace", "Dijkstra", "Babbage"}},  // digit runs, primary or alternate
      {"010-98", {"hopper"}},                                        // the alternate number
      {"5550100123", {"Lovelace"}},
      {"555 0100 123", {"Lovelace"}},
      {"0123 555", {}},                                        // the digits must form one unbroken run
      {"_da", {"Lovelace"}},                                   // "_" keeps its pattern meaning
      {"a_l", {"Lovelace", "Babbage"}},                        // "Ada Lovelace" across the space, "Charles"
      {"ada%lace", {"Lovelace"}},                              // "%" spans first and last name
      {"   ", {"hopper", "Lovelace", "Dijkstra", "Babbage"}},  // active, on hold, then the rest
      {"Turing", {}},                                          // archived
      {"enigma", {}},
      {"\u00c1DA", {"Lovelace"}},  // "Á" folds to "a"
  };
  for (const auto& [text, names] : cases) {
    EXPECT_EQ(last_names(search(Json::array({text}))), names) << text;
  }
}

TEST_F(ClientSearchTest, ArchivedClientsAreListedOnlyWhenAskedForAndLast) {
  const Json all = search(Json::array({"", {{"includeArchived", true}}}));
  EXPECT_EQ(last_names(all), (std::vector<std::string>{"hopper", "Lovelace", "Dijkstra", "Babbage", "Turing"}));
  EXPECT_EQ(all["total"], 5);
  EXPECT_EQ(all["items"][2]["accountStatus"], "do_not_book");
  EXPECT_EQ(all["items"][3]["accountStatus"], "archived");  // stored "inactive"

  // The name of an archived pet still finds its (archived) owner.
  EXPECT_EQ(last_names(search(Json::array({"enigma", Json::array({nullptr, nullptr, true})}))),
            std::vector<std::string>{"Turing"});
}

TEST_F(ClientSearchTest, PagesKeepTheFullTotal) {
  const Json second = search(Json::array({"", Json::array({2, 3, nullptr})}));
  EXPECT_EQ(last_names(second), std::vector<std::string>{"Babbage"});
  EXPECT_EQ(second["page"], 2);
  EXPECT_EQ(second["pageSize"], 3);
  EXPECT_EQ(second["total"], 4);
  EXPECT_EQ(second["totalPages"], 2);

  const Json beyond = search(Json::array({"", {{"page", 9}}}));
  EXPECT_TRUE(beyond["items"].empty());
  EXPECT_EQ(beyond["total"], 4);

  EXPECT_EQ(db_.sentence("searchClients", Json::array({"", Json::array({2, 25})})),
            "Tolvane could not understand that request. Please try again.");
  EXPECT_EQ(db_.sentence("searchClients", Json::array()), "The search text is required.");
}

// Clients of one name keep one order, oldest first, so the pages of a long
// list follow on from each other without repeating or skipping anyone.
TEST_F(ClientSearchTest, ClientsOfOneNameAreListedOldestFirstOnEveryPage) {
  std::vector<std::string> reeds;
  for (const char* first : {"Sam", "sam", "Sam", "SAM"}) {
    reeds.push_back(db_.create_client({{"firstName", first}, {"lastName", "Reed"}})["id"]);
  }
  const auto page_ids = [&](int page) {
    const Json found = search(Json::array({"reed", {{"page", page}, {"pageSize", 3}}}));
    std::vector<std::string> ids;
    for (const Json& client : found["items"]) ids.push_back(client["id"]);
    return ids;
  };

  EXPECT_EQ(page_ids(1), (std::vector<std::string>{reeds[0], reeds[1], reeds[2]}));
  EXPECT_EQ(page_ids(2), std::vector<std::string>{reeds[3]});
  EXPECT_EQ(search(Json::array({"reed", {{"page", 2}, {"pageSize", 3}}}))["total"], 4);
}

TEST_F(ClientSearchTest, TheTextIsLimitedTo160Characters) {
  EXPECT_TRUE(search(Json::array({std::string(160, 'a')}))["items"].empty());
  std::string two_byte;
  for (int i = 0; i < 100; ++i) two_byte += "\xC3\xA9";
  EXPECT_TRUE(search(Json::array({two_byte}))["items"].empty());
  EXPECT_EQ(db_.sentence("searchClients", Json::array({std::string(161, ' ')})),
            "Search text must be 160 characters or fewer.");
}

}  // namespace
}  // namespace tolvane::repository
