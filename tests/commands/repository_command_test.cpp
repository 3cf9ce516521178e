#include "commands/repository_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "commands/router.h"
#include "database/connection.h"
#include "database/migrations.h"
#include "repository/core/time.h"
#include "runtime/logging.h"
#include "service/service_admin_session.h"
#include "support/temp_dir.h"

namespace tolvane::commands {
namespace {

constexpr const char* kDispatched = "dispatched";
constexpr const char* kSignIn = "Please sign in before making changes.";
constexpr const char* kServiceAdmin = "Sign in to Service Admin to use this control.";
constexpr const char* kNeedsSettings = "Your role does not have the settings.manage permission.";
constexpr const char* kNeedsStaff = "Your role does not have the staff.manage permission.";
constexpr const char* kNeedsMessages = "Your role does not have the messages.write permission.";
// Stored as is, bypassing the table's JSON check, to stand for a damaged value.
constexpr const char* kNotJson = "<not json>";

enum class Who { nobody, owner, groomer, receptionist, deactivated_owner };

class RepositoryCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto data = dir_ / "data";
    auto migrated = database::open_and_migrate_database(data / "tolvane.sqlite3");
    ASSERT_TRUE(migrated) << migrated.error().technical_text();
    auto application = std::make_shared<runtime::ApplicationState>();
    application->database = *migrated;
    application->paths.data_directory = data;
    application->paths.database_path = data / "tolvane.sqlite3";
    application->paths.attachments_directory = data / "attachments";
    application->paths.export_directory = data / "exports";
    state_.manage(application, session_, std::make_shared<runtime::BackupTriggers>(), service_);

    auto opened = database::open_connection(data / "tolvane.sqlite3");
    ASSERT_TRUE(opened);
    connection_.emplace(std::move(*opened));
    staff_[Who::owner] = add_staff("owner", 1, true);
    staff_[Who::groomer] = add_staff("groomer", 3, true);
    staff_[Who::receptionist] = add_staff("desk", 2, true);
    staff_[Who::deactivated_owner] = add_staff("former", 1, false);
  }

  std::string add_staff(const std::string& name, int role, bool active) {
    const std::string public_id = (name + std::string(32, '0')).substr(0, 32);
    connection_
        ->prepare(
            "INSERT INTO staff (public_id, first_name, display_name, status, deactivated_at) "
            "VALUES (?1, ?2, ?2, ?3, ?4)")
        .bind_all(public_id, name, active ? "active" : "inactive",
                  active ? std::optional<std::int64_t>() : std::optional<std::int64_t>(1'700'000'000'000))
        .run();
    connection_->prepare("INSERT INTO staff_roles (staff_id, role_id) VALUES (?1, ?2)")
        .bind_all(connection_->last_insert_rowid(), role)
        .run();
    return public_id;
  }

  // nullptr removes the row; anything else is stored as the value's JSON text.
  void store_login_setting(const char* value_json) {
    connection_->exec("DELETE FROM settings WHERE key = 'security.login_enabled'");
    if (value_json == nullptr) return;
    connection_->exec("PRAGMA ignore_check_constraints = 1");
    connection_
        ->prepare(
            "INSERT INTO settings (key, setting_group, value_json) VALUES ('security.login_enabled', "
            "'security', ?1)")
        .bind_all(std::string_view(value_json))
        .run();
    connection_->exec("PRAGMA ignore_check_constraints = 0");
  }

  void sign_in(Who who) {
    std::lock_guard lock(session_->mutex);
    session_->session.reset();
    if (who != Who::nobody)
      session_->session = runtime::StaffSession{staff_[who], "Staff", "role", "2024-03-05T14:30:00Z"};
  }

  void start_service_admin(std::int64_t idle_ms) {
    service::open_service_admin_session(service_->admin_session, repository::now_unix_ms() - idle_ms);
  }

  CommandReply invoke(const Json& args) {
    std::promise<CommandReply> answered;
    auto answer = answered.get_future();
    const bool handled = router_.dispatch("tolvane_repository", args,
                                          [&answered](CommandReply reply) { answered.set_value(std::move(reply)); });
    EXPECT_TRUE(handled);
    return answer.get();
  }

  CommandReply run(const std::string& operation, Json args = Json::array()) {
    return invoke(Json{{"operation", operation}, {"args", std::move(args)}});
  }

  // kDispatched when the request passed the rules and reached the dispatcher,
  // otherwise the refusal's sentence. Called without arguments, a built
  // operation answers its own required-argument sentence and an unbuilt one
  // its unknown-operation sentence: both come from the dispatcher.
  std::string outcome(const std::string& operation) {
    const CommandReply reply = run(operation);
    if (reply.ok) return kDispatched;
    const std::string sentence = reply.value.get<std::string>();
    const bool refused_by_rules = sentence == kSignIn || sentence == kServiceAdmin ||
                                  sentence.starts_with("Your role does not have the ");
    return refused_by_rules ? sentence : kDispatched;
  }

  testing::TempDir dir_;
  runtime::ManagedState state_;
  std::shared_ptr<runtime::SessionState> session_ = std::make_shared<runtime::SessionState>();
  std::shared_ptr<runtime::ServiceState> service_ = std::make_shared<runtime::ServiceState>();
  runtime::TaskPool pool_{2};
  CommandRouter router_{state_, pool_};
  std::optional<database::Connection> connection_;
  std::map<Who, std::string> staff_;
};

struct Rule {
  const char* setting;  // the stored value_json of security.login_enabled; nullptr for no row
  Who who;
  bool service_admin;
  const char* operation;
  const char* expected;
};

TEST_F(RepositoryCommandTest, SignInPermissionAndServiceAdminRules) {
  const Rule rules[] = {
      // Sign-in off: everything but the two Service Admin operations is dispatched without a session.
      {nullptr, Who::nobody, false, "listAuditLog", kDispatched},
      {nullptr, Who::nobody, false, "createClient", kDispatched},
      {nullptr, Who::nobody, false, "createStaff", kDispatched},
      {nullptr, Who::nobody, false, "updateShopSettings", kDispatched},
      {nullptr, Who::groomer, false, "updateShopSettings", kDispatched},
      {nullptr, Who::nobody, false, "frobnicate", kDispatched},
      {nullptr, Who::nobody, false, "getMessagingStatus", kServiceAdmin},
      {nullptr, Who::owner, false, "saveTwilioConfiguration", kServiceAdmin},
      {nullptr, Who::nobody, true, "getMessagingStatus", kDispatched},
      {"false", Who::nobody, false, "createStaff", kDispatched},
      {" false ", Who::nobody, false, "createClient", kDispatched},
      {"null", Who::nobody, false, "createClient", kDispatched},
      // Sign-in on, nobody signed in: reads pass, changes are refused before any permission is looked at.
      {"true", Who::nobody, false, "listAuditLog", kDispatched},
      {"true", Who::nobody, false, "listAppointments", kDispatched},
      {"true", Who::nobody, false, "createClient", kSignIn},
      {"true", Who::nobody, false, "createStaff", kSignIn},
      {"true", Who::nobody, false, "frobnicate", kSignIn},
      {"true", Who::nobody, false, "listauditlog", kSignIn},
      // Any other stored value, or one that is not JSON, counts as on.
      {"1", Who::nobody, false, "createClient", kSignIn},
      {"\"true\"", Who::nobody, false, "createClient", kSignIn},
      {"\"false\"", Who::nobody, false, "createClient", kSignIn},
      {"{}", Who::nobody, false, "createClient", kSignIn},
      {kNotJson, Who::nobody, false, "createClient", kSignIn},
      {kNotJson, Who::nobody, false, "listAuditLog", kDispatched},
      // Sign-in on, someone signed in: the permission table decides.
      {"true", Who::groomer, false, "updateShopSettings", kNeedsSettings},
      {"true", Who::groomer, false, "createStaff", kNeedsStaff},
      {"true", Who::groomer, false, "recordMessage", kNeedsMessages},
      {"true", Who::groomer, false, "createClient", kDispatched},
      {"true", Who::receptionist, false, "recordMessage", kDispatched},
      {"true", Who::receptionist, false, "updateShopSettings", kNeedsSettings},
      {"true", Who::owner, false, "updateShopSettings", kDispatched},
      {"true", Who::owner, false, "createStaff", kDispatched},
      {"true", Who::owner, false, "resetDemoData", kDispatched},
      // A member deactivated while still signed in keeps no rights.
      {"true", Who::deactivated_owner, false, "updateShopSettings", kNeedsSettings},
      {"true", Who::deactivated_owner, false, "exportRecords", "Your role does not have the data.manage permission."},
      // Service Admin operations: the technician's session, not the staff rules.
      {"true", Who::nobody, true, "saveTwilioConfiguration", kDispatched},
      {"true", Who::groomer, true, "saveTwilioConfiguration", kDispatched},
      {"true", Who::nobody, true, "getMessagingStatus", kDispatched},
      {"true", Who::owner, false, "saveTwilioConfiguration", kServiceAdmin},
      {"true", Who::owner, false, "getMessagingStatus", kServiceAdmin},
      {"true", Who::nobody, true, "createClient", kSignIn},
  };
  for (const auto& [setting, who, service_admin, operation, expected] : rules) {
    store_login_setting(setting == kNotJson ? "yes please" : setting);
    sign_in(who);
    service::end_service_admin_session(service_->admin_session);
    if (service_admin) start_service_admin(0);
    EXPECT_EQ(outcome(operation), expected) << operation << " with setting " << (setting ? setting : "(none)")
                                            << ", who " << static_cast<int>(who) << ", service admin " << service_admin;
  }
}

TEST_F(RepositoryCommandTest, ASettingThatCannotBeReadCountsAsSignInOn) {
  connection_->exec("DROP TABLE settings");
  EXPECT_EQ(outcome("createClient"), kSignIn);
  EXPECT_EQ(outcome("listAuditLog"), kDispatched);
}

TEST_F(RepositoryCommandTest, AServiceAdminSessionExpiresAfterTwentyIdleMinutesAndIsRenewedByUse) {
  start_service_admin(1'000'000);
  EXPECT_EQ(outcome("getMessagingStatus"), kDispatched);
  const auto renewed = service::service_admin_last_activity(service_->admin_session);
  ASSERT_TRUE(renewed);
  EXPECT_GT(*renewed, repository::now_unix_ms() - 60'000);

  start_service_admin(1'200'001);
  EXPECT_EQ(outcome("saveTwilioConfiguration"), kServiceAdmin);
  EXPECT_FALSE(service::service_admin_last_activity(service_->admin_session));
}

TEST_F(RepositoryCommandTest, ADispatchedOperationAnswersWithItsResult) {
  store_login_setting("true");
  connection_->exec(
      "INSERT INTO audit_log (occurred_at, action, entity_type, entity_id, entity_public_id, summary) "
      "VALUES (1500, 'shop_profile.updated', 'shop_profile', 1, 'shop', 'Shop settings updated')");
  const CommandReply reply = run("listAuditLog", Json::array({Json{{"pageSize", 1}}}));
  ASSERT_TRUE(reply.ok) << reply.value;
  EXPECT_EQ(reply.value.at("pageSize"), 1);
  ASSERT_EQ(reply.value.at("items").size(), 1u);
  const Json& entry = reply.value.at("items")[0];
  EXPECT_EQ(entry.at("occurredAt"), "1970-01-01T00:00:01.5Z");
  EXPECT_EQ(entry.at("entityType"), "shop_profile");
  EXPECT_EQ(entry.at("entityId"), "shop");
  EXPECT_FALSE(entry.contains("staffId"));
}

TEST_F(RepositoryCommandTest, MalformedCommandArgumentsAreRefusedByTheRouter) {
  EXPECT_EQ(invoke(Json{{"operation", "listAuditLog"}}).value,
            "invalid args `args` for command `tolvane_repository`: missing required key `args`");
  EXPECT_EQ(invoke(Json{{"operation", "listAuditLog"}, {"args", Json::object()}}).value,
            "invalid args `args` for command `tolvane_repository`: invalid type: expected an array");
  EXPECT_EQ(invoke(Json{{"args", Json::array()}}).value,
            "invalid args `operation` for command `tolvane_repository`: missing required key `operation`");
}

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t occurrences(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

TEST_F(RepositoryCommandTest, FailuresLogTheTechnicalTextOnceAndAnswerOnlyTheSentence) {
  runtime::start_log(dir_ / "logs", "Tolvane", false);
  const CommandReply unknown = run("frobnicate");
  const CommandReply undecodable = run("listAuditLog", Json::array({Json{{"page", "pin-4821"}}}));
  store_login_setting("true");
  const CommandReply refused = run("createClient");
  runtime::stop_log();

  EXPECT_EQ(unknown.value, "The Tolvane operation 'frobnicate' is not available in this build.");
  EXPECT_EQ(undecodable.value, "Tolvane could not understand that request. Please try again.");
  EXPECT_EQ(refused.value, kSignIn);

  const std::string log = read_text(runtime::log_file_path(dir_ / "logs", "Tolvane"));
  EXPECT_EQ(occurrences(log,
                        "[tolvane_lib::commands][ERROR] repository operation frobnicate failed: The Tolvane "
                        "operation 'frobnicate' is not available in this build.\n"),
            1u);
  EXPECT_EQ(occurrences(log,
                        "[tolvane_lib::commands][ERROR] repository operation listAuditLog failed: could not "
                        "decode request: invalid type for `page`, expected u32\n"),
            1u);
  EXPECT_EQ(log.find("pin-4821"), std::string::npos);
  EXPECT_EQ(log.find("createClient"), std::string::npos);  // refusals are not logged
}

}  // namespace
}  // namespace tolvane::commands
