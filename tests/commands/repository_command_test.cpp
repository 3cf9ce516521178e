/*
 * Checks which repository operations get through to the dispatcher and which are refused first,
 * depending on the stored sign-in setting, the staff session, the member's role and the Service
 * Admin session. The fixture keeps its own connection to the application's database, so a test can
 * change the setting without going through a command and then send a request. Staff sessions come
 * from the staff_login command and are put back into the shared session slot under its mutex.
 * Further tests follow a session through sign-in, promotion, deactivation and sign-out, and look
 * at result encoding, argument errors and the log.
 */
#include "commands/repository_command.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "commands/started_application.h"
#include "database/connection.h"
#include "runtime/logging.h"
#include "service/service_admin_session.h"
#include "util/clock.h"

namespace tolvane::commands {
namespace {

// A marker of the tests' own, not an answer of the application; outcome() returns it for every
// reply that is not a refusal by the rules.
constexpr const char* kDispatched = "dispatched";
constexpr const char* kSignIn = "Please sign in before making changes.";
constexpr const char* kServiceAdmin = "Sign in to Service Admin to use this control.";
// The three permission sentences share the opening `Your role does not have the `, which outcome()
// uses to recognise them.
constexpr const char* kNeedsSettings = "Your role does not have the settings.manage permission.";
constexpr const char* kNeedsStaff = "Your role does not have the staff.manage permission.";
constexpr const char* kNeedsMessages = "Your role does not have the messages.write permission.";
// Stored as is, bypassing the table's JSON check, to stand for a damaged value.
constexpr const char* kNotJson = "<not json>";

// `nobody` stands for an empty session slot. `deactivated_owner` signs in while still active and
// is deactivated right after, which leaves a session whose member is no longer active.
enum class Who { nobody, owner, groomer, receptionist, deactivated_owner };

// A started application with four staff members and helpers that set each input of the rules
// separately: the stored setting, the staff session and the Service Admin session.
class RepositoryCommandTest : public testing::StartedApplication {
 protected:
  void SetUp() override {
    // The base class goes first, because the connection and the staff rows below need the database
    // of the started application.
    StartedApplication::SetUp();
    auto opened = database::open_connection(database_file());
    ASSERT_TRUE(opened);
    connection_.emplace(std::move(*opened));
    // Two of the four are owners, since the application refuses to deactivate the last active one.
    staff_[Who::owner] = add_member("Olga", "owner_admin");
    staff_[Who::groomer] = add_member("Gus", "groomer");
    staff_[Who::receptionist] = add_member("Rita", "receptionist");
    staff_[Who::deactivated_owner] = add_member("Fern", "owner_admin");
  }

  // nullptr removes the row; anything else is stored as the value's JSON text.
  void store_login_setting(const char* value_json) {
    // Deleting first lets the same key be inserted again for the next row of a table of cases.
    connection_->exec("DELETE FROM settings WHERE key = 'security.login_enabled'");
    // A missing row is a case of its own: it counts as sign-in off, unlike a value that cannot be
    // read.
    if (value_json == nullptr) return;
    // SQLite keeps this switch per connection, so only writes made through the fixture's
    // connection skip the check. It is switched back below.
    connection_->exec("PRAGMA ignore_check_constraints = 1");
    connection_
        ->prepare(
            "INSERT INTO settings (key, setting_group, value_json) VALUES ('security.login_enabled', "
            "'security', ?1)")
        .bind_all(std::string_view(value_json))
        .run();
    connection_->exec("PRAGMA ignore_check_constraints = 0");
  }

  // The session staff_login gave `who`, who signs in the first time it is asked for.
  const runtime::StaffSession& session_of(Who who) {
    // Who::nobody has no PIN, and pins.at throws for it, so callers must not ask for that session;
    // sign_in leaves it out.
    static const std::map<Who, const char*> pins = {
        {Who::owner, "1111"}, {Who::groomer, "2222"}, {Who::receptionist, "3333"}, {Who::deactivated_owner, "4444"}};
    // The first request creates an empty entry. The reference stays good, because a std::map does
    // not move its elements.
    auto& session = sessions_[who];
    if (!session) {
      set_pin(staff_[who], pins.at(who));
      const CommandReply reply = invoke("staff_login", {{"staffId", staff_[who]}, {"secret", pins.at(who)}});
      EXPECT_TRUE(reply.ok) << reply.value;
      // The login left its session in the shared state. A copy is kept here, so sign_in can
      // restore it later without another login.
      session = state_.session()->current();
      // Deactivated past the repository command: the session outlives the member's place on the staff.
      if (who == Who::deactivated_owner) {
        EXPECT_TRUE(repository::set_staff_active(database_file(), staff_[who], false));
      }
    }
    return *session;
  }

  // Sets the session slot directly, and empties it for Who::nobody, so one test can switch between
  // members without signing out.
  void sign_in(Who who) {
    std::optional<runtime::StaffSession> session;
    // Comes before the lock, since session_of may run staff_login, which changes the same slot.
    // The assignment below then decides what the slot holds.
    if (who != Who::nobody) session = session_of(who);
    std::lock_guard lock(state_.session()->mutex);
    state_.session()->session = std::move(session);
  }

  // Dates the last activity back by `idle_ms`, so expiry can be tested without waiting; 0 means
  // used just now.
  void start_service_admin(std::int64_t idle_ms) {
    service::open_service_admin_session(state_.service()->admin_session, now_unix_ms() - idle_ms);
  }

  CommandReply run(const std::string& operation, Json args = Json::array()) {
    return repository(operation, std::move(args));
  }

  // kDispatched when the request passed the rules and reached the dispatcher,
  // otherwise the refusal's sentence. Called without arguments, a built
  // operation answers its own required-argument sentence and an unbuilt one
  // its unknown-operation sentence: both come from the dispatcher.
  std::string outcome(const std::string& operation) {
    const CommandReply reply = run(operation);
    if (reply.ok) return kDispatched;
    const std::string sentence = reply.value.get<std::string>();
    // Refusals are known by their text. A groomer's updateShopSettings gives `Your role does not
    // have the settings.manage permission.`, which matches the opening and is returned whole; an
    // unknown operation's sentence matches nothing and becomes kDispatched.
    const bool refused_by_rules =
        sentence == kSignIn || sentence == kServiceAdmin || sentence.starts_with("Your role does not have the ");
    return refused_by_rules ? sentence : kDispatched;
  }

  // Optional because the database can only be opened in SetUp, after the application has started.
  std::optional<database::Connection> connection_;
  std::map<Who, std::string> staff_;
  // Filled by session_of, so each member signs in at most once per test.
  std::map<Who, std::optional<runtime::StaffSession>> sessions_;
};

// One row of the table below. The loop unpacks rows by position, so a field added here needs a
// name in that binding too.
struct Rule {
  const char* setting;  // the stored value_json of security.login_enabled; nullptr for no row
  Who who;
  bool service_admin;
  const char* operation;
  const char* expected;
};

TEST_F(RepositoryCommandTest, SignInPermissionAndServiceAdminRules) {
  // The rows share one application and one database, so the loop sets the setting and both
  // sessions anew for each of them.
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
      // A member deactivated while still signed in keeps no session.
      {"true", Who::deactivated_owner, false, "updateShopSettings", kSignIn},
      {"true", Who::deactivated_owner, false, "exportRecords", kSignIn},
      {"true", Who::deactivated_owner, false, "createClient", kSignIn},
      // Service Admin operations: the technician's session, not the staff rules.
      {"true", Who::nobody, true, "saveTwilioConfiguration", kDispatched},
      {"true", Who::groomer, true, "saveTwilioConfiguration", kDispatched},
      {"true", Who::nobody, true, "getMessagingStatus", kDispatched},
      {"true", Who::owner, false, "saveTwilioConfiguration", kServiceAdmin},
      {"true", Who::owner, false, "getMessagingStatus", kServiceAdmin},
      {"true", Who::nobody, true, "createClient", kSignIn},
  };
  for (const auto& [setting, who, service_admin, operation, expected] : rules) {
    // Compares pointers, not text, which works because the rows name the constant itself. What
    // gets stored for it is `yes please`, which does not parse as JSON, while failure messages
    // show kNotJson.
    store_login_setting(setting == kNotJson ? "yes please" : setting);
    sign_in(who);
    // Ended first, so a session started for an earlier row cannot let this one through.
    service::end_service_admin_session(state_.service()->admin_session);
    if (service_admin) start_service_admin(0);
    // The setting is checked for null before printing, since streaming a null `const char*` is
    // undefined.
    EXPECT_EQ(outcome(operation), expected) << operation << " with setting " << (setting ? setting : "(none)")
                                            << ", who " << static_cast<int>(who) << ", service admin " << service_admin;
  }
}

TEST_F(RepositoryCommandTest, TheRulesFollowTheSessionTheSignInCommandsKeep) {
  store_login_setting("true");
  // quick_login gets nothing but the PIN, so the member must have one before it is called.
  set_pin(staff_[Who::groomer], "2222");
  EXPECT_EQ(outcome("createClient"), kSignIn);
  const CommandReply quick = invoke("quick_login", {{"pin", "2222"}});
  ASSERT_TRUE(quick.ok) << quick.value;
  EXPECT_EQ(outcome("createClient"), kDispatched);
  EXPECT_EQ(outcome("setStaffPin"), kNeedsStaff);

  // A new role counts from the next request, without signing in again.
  repository::StaffUpdateInput promotion;
  promotion.role = "owner_admin";
  ASSERT_TRUE(repository::update_staff(database_file(), staff_[Who::groomer], promotion));
  // The session is still the one opened as a groomer, so the role is looked up for each request
  // and not fixed at sign-in.
  EXPECT_EQ(outcome("setStaffPin"), kDispatched);

  ASSERT_EQ(invoke("logout").value, Json());
  EXPECT_EQ(outcome("createClient"), kSignIn);
  // Signing out takes away changes only; reads go on being answered.
  EXPECT_EQ(outcome("listStaffAvailability"), kDispatched);
}

TEST_F(RepositoryCommandTest, DeactivatingTheSignedInMemberEndsTheirSession) {
  store_login_setting("true");
  // References into the map stay valid, as no entry is added or removed in this test.
  const std::string& olga = staff_[Who::owner];
  const std::string& fern = staff_[Who::deactivated_owner];
  sign_in(Who::owner);

  // Deactivating somebody else leaves the session alone.
  EXPECT_TRUE(run("setStaffActive", Json::array({staff_[Who::groomer], false})).ok);
  EXPECT_EQ(signed_in(), olga);

  // A refused deactivation changes nothing either.
  ASSERT_TRUE(repository::set_staff_active(database_file(), fern, false));
  // With Fern inactive, Olga is the last active owner, so the operation itself refuses although
  // the rules let it through.
  EXPECT_EQ(run("setStaffActive", Json::array({olga, false})).value, "Tolvane needs at least one active owner/admin.");
  EXPECT_EQ(signed_in(), olga);

  // Fern, back and with a PIN, keeps the shop's sign-in within reach once Olga goes.
  ASSERT_TRUE(repository::set_staff_active(database_file(), fern, true));
  // Fern has no PIN until now, because session_of, which sets one, is not asked for Fern in this
  // test.
  set_pin(fern, "4444");
  EXPECT_TRUE(run("setStaffActive", Json::array({olga, false})).ok);
  // An empty id means nobody is signed in: the successful deactivation also emptied the session
  // slot.
  EXPECT_EQ(signed_in(), "");
  EXPECT_EQ(invoke("session_status").value, Json());
  EXPECT_EQ(outcome("createClient"), kSignIn);
}

TEST_F(RepositoryCommandTest, ASettingThatCannotBeReadCountsAsSignInOn) {
  // Without the table the query itself fails. That is unlike a missing row, which counts as off;
  // here changes are refused and reads still pass.
  connection_->exec("DROP TABLE settings");
  EXPECT_EQ(outcome("createClient"), kSignIn);
  EXPECT_EQ(outcome("listAuditLog"), kDispatched);
}

TEST_F(RepositoryCommandTest, AServiceAdminSessionExpiresAfterTwentyIdleMinutesAndIsRenewedByUse) {
  // 1,000,000 ms is 16 minutes 40 seconds, inside the limit of 20 minutes or 1,200,000 ms.
  start_service_admin(1'000'000);
  EXPECT_EQ(outcome("getMessagingStatus"), kDispatched);
  const auto renewed = service::service_admin_last_activity(state_.service()->admin_session);
  ASSERT_TRUE(renewed);
  // Without renewal the last activity would still lie 1,000,000 ms back and fail this one-minute
  // bound.
  EXPECT_GT(*renewed, now_unix_ms() - 60'000);

  // One millisecond past twenty minutes.
  start_service_admin(1'200'001);
  EXPECT_EQ(outcome("saveTwilioConfiguration"), kServiceAdmin);
  // The refused request also ended the session, so no last activity is left to report.
  EXPECT_FALSE(service::service_admin_last_activity(state_.service()->admin_session));
}

TEST_F(RepositoryCommandTest, ADispatchedOperationAnswersWithItsResult) {
  // Sign-in is on and nobody is signed in, yet listAuditLog is a read and is still dispatched.
  store_login_setting("true");
  connection_->exec("DELETE FROM audit_log");  // the staff made for the fixture
  connection_->exec(
      "INSERT INTO audit_log (occurred_at, action, entity_type, entity_id, entity_public_id, summary) "
      "VALUES (1500, 'shop_profile.updated', 'shop_profile', 1, 'shop', 'Shop settings updated')");
  const CommandReply reply = run("listAuditLog", Json::array({Json{{"pageSize", 1}}}));
  ASSERT_TRUE(reply.ok) << reply.value;
  EXPECT_EQ(reply.value.at("pageSize"), 1);
  ASSERT_EQ(reply.value.at("items").size(), 1u);
  const Json& entry = reply.value.at("items")[0];
  // The stored 1500 counts milliseconds from the start of 1970, so it reads as 1.5 seconds,
  // without trailing zeros in the fraction.
  EXPECT_EQ(entry.at("occurredAt"), "1970-01-01T00:00:01.5Z");
  EXPECT_EQ(entry.at("entityType"), "shop_profile");
  // The answer carries entity_public_id, `shop`, and not the numeric entity_id 1.
  EXPECT_EQ(entry.at("entityId"), "shop");
  // The inserted row names no staff member, and the key is then left out instead of being null.
  EXPECT_FALSE(entry.contains("staffId"));
}

// A missing key and a value of the wrong type get different sentences, each naming the argument at
// fault.
TEST_F(RepositoryCommandTest, MalformedCommandArgumentsAreRefusedByTheRouter) {
  EXPECT_EQ(invoke("tolvane_repository", Json{{"operation", "listAuditLog"}}).value,
            "invalid args `args` for command `tolvane_repository`: missing required key `args`");
  EXPECT_EQ(invoke("tolvane_repository", Json{{"operation", "listAuditLog"}, {"args", Json::object()}}).value,
            "invalid args `args` for command `tolvane_repository`: invalid type: expected an array");
  EXPECT_EQ(invoke("tolvane_repository", Json{{"args", Json::array()}}).value,
            "invalid args `operation` for command `tolvane_repository`: missing required key `operation`");
}

// Moves on by one character after each match, so overlapping matches count too: `aa` is found
// twice in `aaa`.
std::size_t occurrences(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

TEST_F(RepositoryCommandTest, FailuresLogTheTechnicalTextOnceAndAnswerOnlyTheSentence) {
  runtime::start_log(dir_ / "logs", "Tolvane", false);
  const CommandReply unknown = run("frobnicate");
  // The page is sent as text where a number is expected. The odd value is easy to search for in
  // the log afterwards.
  const CommandReply undecodable = run("listAuditLog", Json::array({Json{{"page", "pin-4821"}}}));
  // Turned on only now: with sign-in on, the unknown operation above would have been refused by
  // the rules and not reached the dispatcher.
  store_login_setting("true");
  const CommandReply refused = run("createClient");
  // Logging stops before the text is read, so the counts below cover just these three requests.
  runtime::stop_log();

  EXPECT_EQ(unknown.value, "The Tolvane operation 'frobnicate' is not available in this build.");
  EXPECT_EQ(undecodable.value, "Tolvane could not understand that request. Please try again.");
  EXPECT_EQ(refused.value, kSignIn);

  const std::string log = log_text();
  EXPECT_EQ(occurrences(log,
                        "[tolvane_lib::commands][ERROR] repository operation frobnicate failed: The Tolvane "
                        "operation 'frobnicate' is not available in this build.\n"),
            1u);
  EXPECT_EQ(occurrences(log,
                        "[tolvane_lib::commands][ERROR] repository operation listAuditLog failed: could not "
                        "decode request: invalid type for `page`, expected u32\n"),
            1u);
  // The log names the field and the type it expected, but not the value that was sent.
  EXPECT_EQ(log.find("pin-4821"), std::string::npos);
  EXPECT_EQ(log.find("createClient"), std::string::npos);  // refusals are not logged
}

}  // namespace
}  // namespace tolvane::commands
