// Seeding a demo shop from the page's generated payload, the shop states in
// which it is refused, and resetting the demo shop back to empty.
#include "repository/demo/demo_seed.h"

#include <gtest/gtest.h>

#include <string>

#include "repository/demo/demo_ids.h"
#include "repository/demo/demo_payload_fixture.h"
#include "repository/fixtures/shop_database.h"
#include "util/clock.h"

namespace tolvane::repository::demo {
namespace {

using repository::testing::demo_seed_payload;
using repository::testing::with_value;

constexpr std::int64_t kSeededAt = 1'741'800'000'000;  // 2025-03-12T17:20:00Z

constexpr const char* kRealClient =
    R"([{"firstName":"Ada","lastName":"Real","primaryPhone":"5415550100",)"
    R"("address":{"street":"","city":"","state":"","postalCode":""},"preferredContactMethod":"phone"}])";
constexpr const char* kRealService =
    R"([{"name":"Bath","category":"Spa","description":"","defaultDurationMinutes":30,"defaultPriceCents":2500,)"
    R"("taxable":true}])";

constexpr const char* kNotFresh =
    "Demo data can only be loaded into a fresh or Demo Mode database. Real shop data is never replaced "
    "automatically.";

// The business tables a seed fills and a reset empties.
constexpr const char* kWipedTables[] = {"payment_tip_allocations",
                                        "payments",
                                        "transaction_discounts",
                                        "transaction_items",
                                        "transactions",
                                        "grooming_record_products",
                                        "grooming_record_attachments",
                                        "grooming_record_services",
                                        "grooming_records",
                                        "check_in_attachments",
                                        "appointment_attachments",
                                        "appointment_check_ins",
                                        "appointment_services",
                                        "appointment_status_history",
                                        "appointments",
                                        "recurring_appointment_services",
                                        "recurring_appointments",
                                        "waitlist_services",
                                        "waitlist_preferred_weekdays",
                                        "waitlist_entries",
                                        "schedule_blocks",
                                        "messages",
                                        "notes",
                                        "pet_vaccinations",
                                        "pet_allergies",
                                        "pet_medications",
                                        "pet_warnings",
                                        "pet_attachments",
                                        "client_attachments",
                                        "vaccination_attachments",
                                        "attachments",
                                        "pets",
                                        "clients",
                                        "veterinarians",
                                        "staff_roles",
                                        "staff_credentials",
                                        "staff",
                                        "service_pricing_rules",
                                        "services",
                                        "service_categories",
                                        "coupons",
                                        "audit_log",
                                        "import_row_issues",
                                        "import_column_mappings",
                                        "import_runs",
                                        "export_runs"};

class DemoSeedTest : public repository::testing::ShopDatabase {
 protected:
  void SetUp() override {
    ShopDatabase::SetUp();
    set_now_unix_ms_for_testing(kSeededAt);
  }
  void TearDown() override { set_now_unix_ms_for_testing(std::nullopt); }

  RepositoryResult<Json> seed(const Json& payload) const {
    return dispatch_repository_operation(context_, "seedDemoShop", Json::array({payload}));
  }
  std::string seed_refusal(const Json& payload) const {
    auto result = seed(payload);
    EXPECT_FALSE(result) << "the seed was expected to be refused";
    return result ? std::string() : repository_error_user_message(result.error());
  }
  std::int64_t rows(std::string_view table) const { return count("SELECT count(*) FROM " + std::string(table)); }
  // As rows(), on a connection shared by a check over many tables: each
  // connection opened reads the whole schema again.
  static std::int64_t rows(database::Connection& connection, std::string_view table) {
    return connection.query_int64("SELECT count(*) FROM " + std::string(table));
  }
  std::string text(std::string_view sql) const {
    auto connection = connect();
    auto select = connection.prepare(sql);
    return select.step() ? select.column_text(0) : "(no row)";
  }
  // The public id of the row of `table` whose key the column `reference` of `child` row `public_id` holds,
  // on a connection shared by the look-ups of one check.
  static std::string referenced(database::Connection& connection, std::string_view child, std::string_view reference,
                                std::string_view table, std::string_view payload_id) {
    auto select = connection.prepare("SELECT p.public_id FROM " + std::string(child) + " c JOIN " + std::string(table) +
                                     " p ON p.id=c." + std::string(reference) + " WHERE c.public_id=?1");
    select.bind_all(demo_public_id(payload_id));
    return select.step() ? select.column_text(0) : "(none)";
  }
};

TEST(DemoPublicId, IsTheStartOfTheIdsSha256) {
  EXPECT_EQ(demo_public_id("abc"), "ba7816bf8f01cfea414140de5dae2223");
  EXPECT_EQ(demo_public_id("abc"), demo_public_id("abc"));
  EXPECT_NE(demo_public_id("abc"), demo_public_id("ABC"));
}

TEST_F(DemoSeedTest, AFreshShopBecomesTheGeneratedDemoShop) {
  const Json payload = demo_seed_payload();
  auto seeded = seed(payload);
  ASSERT_TRUE(seeded) << repository_error_display(seeded.error());
  auto connection = connect();
  EXPECT_EQ(*seeded, succeed("getShopSettings"));
  EXPECT_EQ(seeded->at("shopName"), "Mossgate Grooming Co.");
  EXPECT_EQ(seeded->at("taxRateBasisPoints"), 825);
  EXPECT_EQ(seeded->at("demoMode"), true);
  EXPECT_EQ(seeded->at("firstRunComplete"), true);
  EXPECT_EQ(seeded->at("loginEnabled"), false);
  EXPECT_EQ(seeded->at("businessHours").at("0").at("closed"), true);
  EXPECT_EQ(seeded->at("businessHours").at("6").at("close"), "15:00");

  const std::pair<const char*, std::size_t> kinds[] = {
      {"staff", payload["staff"].size()},
      {"services", payload["services"].size()},
      {"clients", payload["clients"].size()},
      {"pets", payload["pets"].size()},
      {"recurring_appointments", payload["recurrences"].size()},
      {"appointments", payload["appointments"].size()},
      {"appointment_status_history", payload["appointments"].size()},
      {"grooming_records", payload["groomingRecords"].size()},
      {"transactions", payload["transactions"].size()},
  };
  for (const auto& [table, expected] : kinds)
    EXPECT_EQ(rows(connection, table), static_cast<std::int64_t>(expected)) << table;
  EXPECT_GT(rows(connection, "appointment_services"), 0);
  EXPECT_GT(rows(connection, "grooming_record_services"), 0);
  EXPECT_GT(rows(connection, "transaction_items"), 0);
  EXPECT_GT(rows(connection, "payments"), 0);
  EXPECT_GT(rows(connection, "pet_warnings"), 0);
  EXPECT_GT(rows(connection, "client_phones"), 0);
  EXPECT_EQ(rows(connection, "staff_credentials"), 0) << "demo staff have no PIN or password";

  // Every record under the public id derived from its payload id, linked to the records it names.
  for (const Json& pet : payload["pets"])
    EXPECT_EQ(referenced(connection, "pets", "client_id", "clients", pet["id"].get<std::string>()),
              demo_public_id(pet["clientId"].get<std::string>()));
  for (const Json& appointment : payload["appointments"]) {
    const auto id = appointment["id"].get<std::string>();
    EXPECT_EQ(referenced(connection, "appointments", "pet_id", "pets", id),
              demo_public_id(appointment["petId"].get<std::string>()));
    EXPECT_EQ(referenced(connection, "appointments", "client_id", "clients", id),
              demo_public_id(appointment["clientId"].get<std::string>()));
  }
  for (const Json& record : payload["groomingRecords"])
    EXPECT_EQ(
        referenced(connection, "grooming_records", "appointment_id", "appointments", record["id"].get<std::string>()),
        demo_public_id(record["appointmentId"].get<std::string>()));
  for (const Json& sale : payload["transactions"])
    EXPECT_EQ(referenced(connection, "transactions", "client_id", "clients", sale["id"].get<std::string>()),
              demo_public_id(sale["clientId"].get<std::string>()));

  EXPECT_EQ(count("SELECT count(*) FROM transactions WHERE receipt_number=printf('TV-%d-%06d'," +
                  std::to_string(kSeededAt) + ",id)"),
            rows(connection, "transactions"));
  EXPECT_EQ(count("SELECT count(*) FROM appointments WHERE recurring_appointment_id IS NOT NULL"), 10);
  EXPECT_EQ(text("SELECT action||' '||entity_type||' '||entity_public_id||' '||summary FROM audit_log"),
            "demo.seeded shop_profile shop Demo shop data loaded");
  EXPECT_EQ(rows(connection, "audit_log"), 1);
  EXPECT_EQ(count("SELECT setup_completed_at FROM shop_profile"), kSeededAt);
  EXPECT_EQ(text("SELECT timezone FROM shop_profile"), "America/Chicago");
  // The page's own reads see the shop.
  EXPECT_EQ(succeed("getSnapshot").at("clients").size(), payload["clients"].size());
}

TEST_F(DemoSeedTest, AShopWithAClientIsNeverReplaced) {
  succeed("createClient", kRealClient);
  const std::int64_t audit_rows = rows("audit_log");
  EXPECT_EQ(seed_refusal(demo_seed_payload()), kNotFresh);
  EXPECT_EQ(rows("clients"), 1);
  EXPECT_EQ(rows("audit_log"), audit_rows);
  EXPECT_EQ(succeed("getShopSettings").at("demoMode"), false);
}

TEST_F(DemoSeedTest, AShopSetUpForRealUseIsNeverReplacedEvenWithoutClients) {
  succeed("createStaff", R"([{"firstName":"Olive","role":"owner_admin"}])");
  succeed("createService", kRealService);
  succeed("updateShopSettings", R"([{"shopName":"Suds","firstRunComplete":true}])");
  EXPECT_EQ(seed_refusal(demo_seed_payload()), kNotFresh);
  EXPECT_EQ(rows("staff"), 1);
  EXPECT_EQ(rows("services"), 1);
  EXPECT_EQ(succeed("getShopSettings").at("shopName"), "Suds");
}

TEST_F(DemoSeedTest, TheFirstRunWizardSeedsBeforeItCompletesTheSetup) {
  succeed("updateShopSettings", R"([{"shopName":"Suds","taxRateBasisPoints":700}])");
  succeed("createStaff", R"([{"firstName":"Olive","role":"owner_admin"}])");
  succeed("createService", kRealService);
  auto seeded = seed(demo_seed_payload());
  ASSERT_TRUE(seeded) << repository_error_display(seeded.error());
  EXPECT_EQ(rows("staff"), 4) << "the wizard's staff make way for the demo staff";
  EXPECT_EQ(succeed("updateShopSettings", R"([{"firstRunComplete":true}])").at("firstRunComplete"), true);
}

TEST_F(DemoSeedTest, SeedingAgainInDemoModeReplacesTheDemoShopKeepingItsIds) {
  ASSERT_TRUE(seed(demo_seed_payload()));
  const std::string first_client = text("SELECT public_id FROM clients ORDER BY id LIMIT 1");
  succeed("createClient", kRealClient);
  Json smaller = demo_seed_payload();
  smaller["pets"] = Json::array();
  smaller["appointments"] = Json::array();
  smaller["groomingRecords"] = Json::array();
  smaller["transactions"] = Json::array();
  smaller["recurrences"] = Json::array();
  auto again = seed(smaller);
  ASSERT_TRUE(again) << repository_error_display(again.error());
  EXPECT_EQ(rows("clients"), static_cast<std::int64_t>(smaller["clients"].size()));
  EXPECT_EQ(rows("pets"), 0);
  EXPECT_EQ(text("SELECT public_id FROM clients ORDER BY id LIMIT 1"), first_client);
  EXPECT_EQ(first_client, demo_public_id("client-01"));
  EXPECT_EQ(rows("audit_log"), 1);
}

TEST_F(DemoSeedTest, ResetIsRefusedOutsideDemoMode) {
  succeed("createClient", kRealClient);
  EXPECT_EQ(refusal("resetDemoData"),
            "Reset Demo Data only applies to Demo Mode. Real shop data is never cleared this way.");
  EXPECT_EQ(rows("clients"), 1);
}

TEST_F(DemoSeedTest, ResetEmptiesTheDemoShopWhateverTheTraineeDidAndTurnsSignInOff) {
  ASSERT_TRUE(seed(demo_seed_payload()));
  // A trainee's afternoon: a pickup text, a note and a waitlist booking on a visit, a
  // groomer's pricing rule, an owner's PIN and sign-in switched on.
  auto connection = connect();
  connection.exec(
      "INSERT INTO messages(client_id,appointment_id,message_type,channel,recipient,body) "
      "SELECT client_id,id,'ready_for_pickup','sms','+15415551100','Ready' FROM appointments LIMIT 1;"
      "INSERT INTO notes(appointment_id,body) SELECT id,'Bring the blue bow' FROM appointments LIMIT 1;"
      "INSERT INTO waitlist_entries(client_id,pet_id,status,booked_appointment_id) "
      "SELECT client_id,pet_id,'booked',id FROM appointments LIMIT 1;"
      "INSERT INTO service_pricing_rules(service_id,name,groomer_id) "
      "SELECT (SELECT min(id) FROM services),'Senior groomer',(SELECT min(id) FROM staff);"
      "INSERT INTO staff_credentials(staff_id,pin_hash,pin_algorithm) SELECT sr.staff_id,printf('%064d',0),"
      "'argon2id' FROM staff_roles sr JOIN roles r ON r.id=sr.role_id WHERE r.code='owner_admin' LIMIT 1;");
  succeed("updateShopSettings", R"([{"loginEnabled":true}])");
  const Json before = succeed("getShopSettings");

  EXPECT_EQ(succeed("resetDemoData"), Json());
  for (const char* table : kWipedTables)
    EXPECT_EQ(rows(connection, table), std::string_view(table) == "audit_log" ? 1 : 0) << table;
  EXPECT_EQ(text("SELECT action||' '||summary FROM audit_log"), "demo.reset Demo shop data cleared");
  Json after = succeed("getShopSettings");
  EXPECT_EQ(after.at("loginEnabled"), false) << "with no staff left, nobody could sign in";
  after["loginEnabled"] = true;
  EXPECT_EQ(after, before) << "the shop's profile, hours, tax rate and other settings stay";
  EXPECT_TRUE(seed(demo_seed_payload())) << "the demo shop can be loaded again";
}

TEST_F(DemoSeedTest, AMissingOrUndecodablePayloadChangesNothing) {
  EXPECT_EQ(refusal("seedDemoShop"), "The demo data is required.");
  EXPECT_EQ(refusal("seedDemoShop", "[null]"), "The demo data is required.");
  Json payload = demo_seed_payload();
  payload.erase("recurrences");
  EXPECT_EQ(seed_refusal(payload), "Tolvane could not understand that request. Please try again.");
  EXPECT_EQ(succeed("getShopSettings").at("demoMode"), false);
}

TEST_F(DemoSeedTest, ARecordThatNamesNothingRollsTheWholeSeedBack) {
  const Json shop = demo_seed_payload();
  const struct {
    const char* pointer;
    const char* value;
    const char* sentence;
  } cases[] = {
      {"/pets/0/clientId", "nobody", "Demo pet references a missing client."},
      {"/recurrences/0/clientId", "nobody", "Demo recurrence references a missing client."},
      {"/recurrences/0/petId", "nobody", "Demo recurrence references a missing pet."},
      {"/appointments/0/clientId", "nobody", "Demo appointment references a missing client."},
      {"/appointments/0/petId", "nobody", "Demo appointment references a missing pet."},
      {"/groomingRecords/0/appointmentId", "nobody", "Demo grooming record references a missing appointment."},
      {"/groomingRecords/0/petId", "nobody", "Demo grooming record references a missing pet."},
      {"/transactions/59/clientId", "nobody", "Demo transaction references a missing client."},
      {"/clients/0/accountStatus", "gone", "Choose a valid client account status."},
      {"/clients/0/preferredContactMethod", "fax", "Choose a valid preferred contact method."},
      {"/pets/2/warnings/0/type", "grumpy", "Choose a valid warning type."},
      {"/pets/2/warnings/0/severity", "mild", "Choose a valid warning severity."},
  };
  for (const auto& [pointer, value, sentence] : cases) {
    EXPECT_EQ(seed_refusal(with_value(shop, pointer, value)), sentence) << pointer;
    EXPECT_EQ(rows("clients"), 0) << pointer;
  }
  auto unreadable = seed(with_value(shop, "/appointments/0/startsAt", "soon"));
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().kind(), RepositoryErrorKind::InvalidDateTime);
  auto repeated = seed(with_value(shop, "/clients/1/id", "client-01"));
  ASSERT_FALSE(repeated);
  EXPECT_EQ(repeated.error().kind(), RepositoryErrorKind::Sqlite) << "a repeated id collides on the public id";
  EXPECT_EQ(succeed("getShopSettings").at("demoMode"), false);
  EXPECT_EQ(rows("audit_log"), 0);
}

}  // namespace
}  // namespace tolvane::repository::demo
