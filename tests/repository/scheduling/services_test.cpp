/*
 * Runs the service catalogue's operations by name with JSON arguments and compares the answers,
 * refusal sentences and audit rows with exact expected values. The operations do the work against
 * a test database, while direct SQL reads back what an answer does not show, such as the archive
 * time. The clock is pinned before a test body runs, and a body moves it forward by whole seconds
 * to tell a kept time from a new one. Arguments come either as an object with named fields or as
 * an array of field values in a fixed order, and both forms are used.
 */
#include "repository/scheduling/services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repository/fixtures/shop_database.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

constexpr std::int64_t kCreatedAt = 1'710'000'000'000;  // 2024-03-09T16:00:00Z

class ServicesTest : public testing::ShopDatabase {
 protected:
  // Pinning the clock here lets a test compare whole timestamps. The destructor passes nullopt so
  // that the pinned time does not outlive the test.
  ServicesTest() { set_now_unix_ms_for_testing(kCreatedAt); }
  ~ServicesTest() override { set_now_unix_ms_for_testing(std::nullopt); }

  // The texts are pasted into the JSON without escaping, so a quote or backslash in them would
  // break it. `extra` has to begin with a comma, as in `,"active":false`, because it follows the
  // last field directly. The description carries outer blanks on purpose, and `active` is left out
  // unless `extra` adds it.
  Json create(const std::string& name, const std::string& category = "Spa", const std::string& extra = "") {
    return succeed("createService", R"([{"name":")" + name + R"(","category":")" + category +
                                        R"(","description":" Warm bath ","defaultDurationMinutes":60,)"
                                        R"("defaultPriceCents":4500,"taxable":true)" +
                                        extra + "}]");
  }

  std::vector<std::string> names(const Json& page) {
    std::vector<std::string> listed;
    for (const Json& item : page.at("items")) listed.push_back(item.at("name").get<std::string>());
    return listed;
  }

  // Answers -1 where the column is NULL, which is how a test sees that a service is not archived.
  // An unknown id fails the expectation on step(). It is EXPECT and not ASSERT because gtest's
  // ASSERT macros cannot be used in a function that returns a value.
  std::int64_t archived_at(const std::string& public_id) {
    auto connection = connect();
    auto select = connection.prepare("SELECT coalesce(archived_at, -1) FROM services WHERE public_id=?1");
    select.bind_text(1, public_id);
    EXPECT_TRUE(select.step());
    return select.column_int64(0);
  }
};

TEST_F(ServicesTest, CreateTrimsTextsAnswersSortedKeysAndAuditsInFieldOrder) {
  const Json service = create("  Bath  ");
  const std::string id = service.at("id").get<std::string>();
  // The comparison is on the dumped text, since key order is part of what is checked: the answer
  // has its keys in alphabetical order, while the audit JSON below starts with id and name.
  EXPECT_EQ(service.dump(), R"({"active":true,"category":"Spa","createdAt":"2024-03-09T16:00:00Z",)"
                            R"("defaultDurationMinutes":60,"defaultPriceCents":4500,"description":"Warm bath",)"
                            R"("id":")" +
                                id + R"(","name":"Bath","taxable":true,"updatedAt":"2024-03-09T16:00:00Z"})");

  auto connection = connect();
  auto audit = connection.prepare(
      "SELECT action, entity_type, entity_public_id, summary, after_json FROM audit_log WHERE entity_type='service'");
  ASSERT_TRUE(audit.step());
  EXPECT_EQ(audit.column_text(0), "service.created");
  EXPECT_EQ(audit.column_text(2), id);
  EXPECT_EQ(audit.column_text(3), "Service created");
  EXPECT_EQ(audit.column_text(4), R"({"id":")" + id +
                                      R"(","name":"Bath","category":"Spa","description":"Warm bath",)"
                                      R"("defaultDurationMinutes":60,"defaultPriceCents":4500,"taxable":true,)"
                                      R"("active":true,"createdAt":"2024-03-09T16:00:00Z",)"
                                      R"("updatedAt":"2024-03-09T16:00:00Z"})");
}

TEST_F(ServicesTest, CategoriesAreFoundWithoutRegardToCaseOrSurroundingBlanks) {
  create("Bath", "Spa");
  // The second create finds the stored category and answers with its first spelling, "Spa". In the
  // next one the outer blanks go but the double blank inside "Dental  care" stays. Three creates
  // therefore leave two categories.
  EXPECT_EQ(create("Nails", "  sPA ").at("category"), "Spa");
  EXPECT_EQ(create("Teeth", " Dental  care ").at("category"), "Dental  care");
  EXPECT_EQ(count("SELECT count(*) FROM service_categories"), 2);
}

TEST_F(ServicesTest, ANameTakenInAnyCaseIsAConflictEvenWhenDeactivated) {
  const std::string id = create("Bath").at("id").get<std::string>();
  succeed("deactivateService", R"([")" + id + R"("])");
  // The array holds name, category, description, duration, price, taxable and active, in that
  // order. "bath" collides with the deactivated "Bath", so deactivating a service does not free
  // its name.
  EXPECT_EQ(refusal("createService", R"([["bath","Brand new category","",30,100,false,null]])"),
            "A service with that name already exists.");
  // The category found-or-created on the way was rolled back with the service.
  EXPECT_EQ(count("SELECT count(*) FROM service_categories WHERE name='Brand new category'"), 0);
  // The one row is from the first create; the refused call adds none.
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='service.created'"), 1);
}

TEST_F(ServicesTest, FieldsAreValidatedInOrderBeforeTheDatabaseIsOpened) {
  // A database path that cannot be opened: only validation can answer.
  context_.database_file = directory_ / "missing" / "folder" / "tolvane.sqlite3";
  // The input becomes the single element of the argument list, so `null` below means a service
  // that is null, not an empty argument list.
  const auto refused = [&](const std::string& input) { return refusal("createService", "[" + input + "]"); };
  EXPECT_EQ(refused(R"([" ","Spa","",30,100,true,null])"), "Service name is required.");
  // Name and price are both wrong here, and the name's sentence wins because it is checked first.
  EXPECT_EQ(refused(R"([" ","Spa","",30,-1,true,null])"), "Service name is required.");
  EXPECT_EQ(refused(R"(["Bath","  ","",30,100,true,null])"), "Service category is required.");
  EXPECT_EQ(refused(R"(["Bath","Spa","",0,100,true,null])"), "Service duration must be between 1 and 1,440 minutes.");
  EXPECT_EQ(refused(R"(["Bath","Spa","",1441,100,true,null])"),
            "Service duration must be between 1 and 1,440 minutes.");
  EXPECT_EQ(refused(R"(["Bath","Spa","",30,-1,true,null])"), "Service price cannot be negative.");
  // One cent more than the highest price that the boundary test below accepts.
  EXPECT_EQ(refused(R"(["Bath","Spa","",30,922337203685478,true,null])"),
            "One of the entered numbers is too large.");  // more than checkout can total
  EXPECT_EQ(refused("null"), "The service is required.");
  // Six values where seven are expected: this fails while the request is decoded, before a field
  // rule can answer. A null service, just above, has a sentence of its own.
  EXPECT_EQ(refused(R"(["Bath","Spa","",30,100,true])"),
            "Tolvane could not understand that request. Please try again.");
}

TEST_F(ServicesTest, BoundaryValuesAreAcceptedAndActiveDefaultsToTrue) {
  // One minute and zero cents are the lowest accepted values, and the trailing null for active is
  // read as true.
  const Json shortest = succeed("createService", R"([["Trim","Spa","",1,0,false,null]])");
  EXPECT_EQ(shortest.at("active"), true);
  EXPECT_EQ(shortest.at("defaultPriceCents"), 0);
  EXPECT_EQ(shortest.at("taxable"), false);
  EXPECT_EQ(succeed("createService", R"([["Full day","Spa","",1440,0,true,null]])").at("defaultDurationMinutes"), 1440);
  EXPECT_EQ(succeed("createService", R"([["Gold","Spa","",30,922337203685477,true,null]])").at("defaultPriceCents"),
            922337203685477);
}

TEST_F(ServicesTest, AServiceCreatedInactiveIsArchivedAtItsCreation) {
  const Json service = create("Bath", "Spa", R"(,"active":false)");
  EXPECT_EQ(service.at("active"), false);
  // The archive time equals the creation time, so an inactive service does not start with an empty
  // archive time.
  EXPECT_EQ(archived_at(service.at("id").get<std::string>()), kCreatedAt);
}

TEST_F(ServicesTest, UpdateMergesOverTheStoredValuesAndKeepsAnEarlierArchiveTime) {
  const std::string id = create("Bath").at("id").get<std::string>();
  set_now_unix_ms_for_testing(kCreatedAt + 1000);
  succeed("deactivateService", R"([")" + id + R"("])");

  set_now_unix_ms_for_testing(kCreatedAt + 2000);
  // The service is already inactive since +1000 ms, so sending active:false again at +2000 ms
  // moves updatedAt but not the archive time. Fields left out of the object, such as category and
  // price, keep their stored values.
  const Json renamed = succeed("updateService", R"([")" + id + R"(",{"name":" Big bath ","active":false}])");
  EXPECT_EQ(renamed.at("name"), "Big bath");
  EXPECT_EQ(renamed.at("category"), "Spa");
  EXPECT_EQ(renamed.at("defaultPriceCents"), 4500);
  EXPECT_EQ(renamed.at("updatedAt"), "2024-03-09T16:00:02Z");
  EXPECT_EQ(archived_at(id), kCreatedAt + 1000);

  const Json reactivated = succeed("updateService", R"([")" + id + R"(",{"active":true}])");
  EXPECT_EQ(reactivated.at("active"), true);
  // Reactivating clears the archive time, so a later deactivation would set a new one.
  EXPECT_EQ(archived_at(id), -1);

  EXPECT_EQ(refusal("updateService", R"([")" + id + R"(",{"defaultDurationMinutes":0}])"),
            "Service duration must be between 1 and 1,440 minutes.");
  // The rename and the reactivation are the two rows; the update refused for its duration leaves
  // none.
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='service.updated'"), 2);
}

TEST_F(ServicesTest, UpdatingAServiceWithoutACategoryNeedsOne) {
  auto connection = connect();
  // Inserted with SQL because createService refuses a service without a category. The row gets its
  // public_id from the database.
  connection.exec("INSERT INTO services (name, default_duration_minutes) VALUES ('Walk', 15)");
  auto select = connection.prepare("SELECT public_id FROM services WHERE name='Walk'");
  ASSERT_TRUE(select.step());
  const std::string id = select.column_text(0);
  // Even an empty change is refused: the rules are applied to the merged result, and the stored
  // row has no category to fill the gap.
  EXPECT_EQ(refusal("updateService", R"([")" + id + R"(",{}])"), "Service category is required.");
  EXPECT_EQ(succeed("updateService", R"([")" + id + R"(",{"category":"Outdoor"}])").at("category"), "Outdoor");
}

TEST_F(ServicesTest, DeactivatingTwiceKeepsTheFirstArchiveTimeAndAuditsEachTime) {
  const std::string id = create("Bath").at("id").get<std::string>();
  succeed("deactivateService", R"([")" + id + R"("])");
  set_now_unix_ms_for_testing(kCreatedAt + 5000);
  const Json again = succeed("deactivateService", R"([")" + id + R"("])");
  EXPECT_EQ(again.at("active"), false);
  // The second call still moves updatedAt by the five seconds and adds an audit row, although the
  // archive time stays at the first call's.
  EXPECT_EQ(again.at("updatedAt"), "2024-03-09T16:00:05Z");
  EXPECT_EQ(archived_at(id), kCreatedAt);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log WHERE action='service.deactivated'"), 2);
}

TEST_F(ServicesTest, UnknownIdsAreNullForGetAndNotFoundForChanges) {
  const std::string unknown = R"(["0123456789abcdef0123456789abcdef"])";
  // Reading an unknown id succeeds with null, whereas changing one is refused. Calling getService
  // without an id is a refusal too.
  EXPECT_EQ(succeed("getService", unknown).dump(), "null");
  EXPECT_EQ(refusal("getService"), "The service id is required.");
  EXPECT_EQ(refusal("deactivateService", unknown), "That service no longer exists.");
  EXPECT_EQ(refusal("updateService", R"(["0123456789abcdef0123456789abcdef",{}])"), "That service no longer exists.");

  const Json bath = create("Bath");
  EXPECT_EQ(succeed("getService", R"([")" + bath.at("id").get<std::string>() + R"("])"), bath);
}

TEST_F(ServicesTest, ListingPutsActiveFirstByNameAndClampsThePage) {
  create("bravo");
  create("Alpha");
  const std::string charlie = create("Charlie").at("id").get<std::string>();
  succeed("deactivateService", R"([")" + charlie + R"("])");
  create("alpha two");

  EXPECT_EQ(names(succeed("listServices")), (std::vector<std::string>{"Alpha", "alpha two", "bravo"}));
  const Json everything = succeed("listServices", R"([{"includeInactive":true}])");
  // In plain byte order "Charlie" would come second, since capital letters sort before small ones.
  // The creation order, with "bravo" first, does not show either.
  EXPECT_EQ(names(everything), (std::vector<std::string>{"Alpha", "alpha two", "bravo", "Charlie"}));
  EXPECT_EQ(everything.at("total"), 4);

  // Page 0 and size 0 are both raised to 1, and three active services at one to a page make three
  // pages.
  const Json single = succeed("listServices", R"([{"page":0,"pageSize":0}])");
  EXPECT_EQ(names(single), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(single.at("page"), 1);
  EXPECT_EQ(single.at("totalPages"), 3);
  // The array form holds page, page size and includeInactive: the third page of one item is
  // "bravo". At the other end, a page size of 500 is lowered to 200.
  EXPECT_EQ(names(succeed("listServices", R"([[3,1,null]])")), std::vector<std::string>{"bravo"});
  EXPECT_EQ(succeed("listServices", R"([{"pageSize":500}])").at("pageSize"), 200);
}

}  // namespace
}  // namespace tolvane::repository
