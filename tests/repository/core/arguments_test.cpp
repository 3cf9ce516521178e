/*
 * Checks how the positional JSON arguments of a repository operation become typed values, and
 * which failure a caller sees when they do not. The first tests call the free reading functions
 * directly, with a small record declared here as their target. The next ones compare the operation
 * table with a written list of argument kinds and labels and look up names in it. The last ones
 * join the two: a row of the table and a JSON array make an argument reader, which takes its
 * labels from the row and refuses a read of another kind than the row declares.
 */
#include "repository/core/arguments.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "repository/core/operation_table.h"

namespace tolvane::repository {

// A record made for these tests, with one field that has to be sent and one that may be left out.
struct NoteInput {
  std::string body;
  // Unset when the key is not sent, which lets the tests tell a defaulted record from a decoded
  // one.
  std::optional<bool> pinned;
};

// Stands before the unnamed namespace because a specialization has to be declared in a namespace
// that encloses its template.
template <>
struct InputRecord<NoteInput> {
  // Ties each JSON key to the member it fills; the record reads below go through this layout.
  static constexpr auto layout =
      record_layout<NoteInput>("NoteInput", field("body", &NoteInput::body), field("pinned", &NoteInput::pinned));
};

namespace {

// The user sentence of a failed read, or "ok".
template <typename T>
std::string sentence(const RepositoryResult<T>& result) {
  // Gives a success its own word, so that a comparison with an expected sentence fails readably
  // instead of reading an error that is not there.
  return result ? "ok" : repository_error_user_message(result.error());
}

// The error kind of a read that should have failed. On an unexpected success the check inside has
// already failed the test, and the kind returned merely avoids reading an error the result does
// not hold.
template <typename T>
RepositoryErrorKind kind(const RepositoryResult<T>& result) {
  EXPECT_FALSE(result);
  return result ? RepositoryErrorKind::Validation : result.error().kind();
}

TEST(PositionalArguments, PastTheEndAndNullAreBothAbsent) {
  // Index 1 holds a JSON null and index 2 lies past the end; both come back as a null pointer, so
  // the readers need a single test for absence.
  const Json arguments = Json::array({"id", nullptr});
  ASSERT_NE(argument_at(arguments, 0), nullptr);
  EXPECT_EQ(argument_at(arguments, 1), nullptr);
  EXPECT_EQ(argument_at(arguments, 2), nullptr);

  // An empty array and an array holding null go through the same checks, so leaving an argument
  // out and sending null have to give the same answer from each reader.
  for (const Json& absent : {Json::array(), Json::array({nullptr})}) {
    EXPECT_EQ(sentence(required_string_arg(absent, 0, "phone number id")), "The phone number id is required.");
    // Takes no label: the sentence names the active state by itself.
    EXPECT_EQ(sentence(required_bool_arg(absent, 0)), "The active state is required.");
    EXPECT_EQ(sentence(required_integer_arg(absent, 0, "adjusted price")), "The adjusted price is required.");
    EXPECT_EQ(sentence(required_record_arg<NoteInput>(absent, 0, "warning")), "The warning is required.");
    // Absence is a success holding an empty optional here, not an error; value() would not give
    // one back from a failed result.
    EXPECT_EQ(optional_string_arg(absent, 0).value(), std::nullopt);
    // Keeps the absence visible to the caller, whereas the reader on the next line answers with a
    // record whose fields are unset.
    EXPECT_EQ(record_arg_if_given<NoteInput>(absent, 0).value(), std::nullopt);
    EXPECT_EQ(optional_record_arg<NoteInput>(absent, 0).value().pinned, std::nullopt);
  }
}

TEST(PositionalArguments, TextIsTakenAsItStands) {
  // An empty string counts as given, so the "is required" sentence is not used for it; refusing an
  // empty pin is left to the caller.
  EXPECT_EQ(required_string_arg(Json::array({""}), 0, "pin").value(), "");
  EXPECT_EQ(required_string_arg(Json::array({" Ab "}), 0, "pin").value(), " Ab ");
  EXPECT_EQ(optional_string_arg(Json::array({"x", " y"}), 1).value(), " y");
}

// No value is converted to the type asked for: 42 does not become text, "1500" is not parsed as a
// number and 15.5 is not cut to 15. The error is of the Decode kind, apart from the "is required"
// sentence for an absent argument.
TEST(PositionalArguments, WrongJsonTypesAreDecodeErrors) {
  EXPECT_EQ(kind(required_string_arg(Json::array({42}), 0, "client id")), RepositoryErrorKind::Decode);
  // An optional argument may be absent, but a value of the wrong type is still refused, so false
  // does not pass as "not given".
  EXPECT_EQ(kind(optional_string_arg(Json::array({false}), 0)), RepositoryErrorKind::Decode);
  EXPECT_EQ(kind(required_bool_arg(Json::array({"true"}), 0)), RepositoryErrorKind::Decode);
  EXPECT_EQ(kind(required_integer_arg(Json::array({"1500"}), 0, "adjusted price")), RepositoryErrorKind::Decode);
  EXPECT_EQ(kind(required_integer_arg(Json::array({15.5}), 0, "adjusted price")), RepositoryErrorKind::Decode);
  EXPECT_EQ(kind(required_record_arg<NoteInput>(Json::array({"body"}), 0, "note")), RepositoryErrorKind::Decode);
  // The argument itself may be left out, but once an object is sent it needs its body; the empty
  // object lacks it.
  EXPECT_EQ(kind(record_arg_if_given<NoteInput>(Json::array({Json::object()}), 0)), RepositoryErrorKind::Decode);
  // The integer reader sets no lower bound, so a negative price adjustment passes through with its
  // sign.
  EXPECT_EQ(required_integer_arg(Json::array({-1500}), 0, "adjusted price").value(), -1500);
}

// Unset fields stay unset, so whoever receives the request can tell "not sent" from a sent number
// and choose the defaults.
TEST(PositionalArguments, PageRequestIsDecodedWithoutDefaults) {
  for (const Json& arguments : {Json::array(), Json::array({nullptr}), Json::array({Json::object()})}) {
    auto request = page_request_arg(arguments, 0);
    ASSERT_TRUE(request) << arguments;
    EXPECT_EQ(request->page, std::nullopt);
    EXPECT_EQ(request->page_size, std::nullopt);
  }
  // The size is read from the key "pageSize"; the unknown key "limit" is passed over without an
  // error and leaves the size unset.
  auto request = page_request_arg(Json::parse(R"([{"page":2,"limit":5}])"), 0);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->page, 2u);
  EXPECT_EQ(request->page_size, std::nullopt);

  struct Refused {
    const char* arguments;
    const char* message;
  };
  // Numbers fail in two ways: -1 is an integer outside the unsigned range, an invalid value, while
  // 1.5 is an invalid type. An array in place of the object is read by position and needs exactly
  // two elements, so both one and three are refused.
  const Refused refused[] = {
      {R"([{"page":-1}])", "invalid value for `page`, expected u32"},
      {R"([{"pageSize":1.5}])", "invalid type for `pageSize`, expected u32"},
      {R"([[2]])", "invalid length 1, expected struct PageRequest with 2 elements"},
      {R"([[1,2,3]])", "invalid length 3, expected fewer elements in array"},
      {R"([7])", "invalid type for `PageRequest`, expected struct PageRequest"},
  };
  for (const auto& [arguments, message] : refused) {
    auto decoded = page_request_arg(Json::parse(arguments), 0);
    ASSERT_FALSE(decoded) << arguments;
    // Compares the message kept in the decode error itself, not the sentence a user would see.
    EXPECT_EQ(decoded.error().get_if<RepositoryError::Decode>()->message, message) << arguments;
  }
}

// One argument position of one operation, with the kind and label the table has to hold there.
struct Declared {
  const char* operation;
  std::size_t index;
  ArgumentKind kind;
  // Empty for the kinds that may be absent, as no "is required" sentence is made for them.
  const char* label;
};

// Every label the page can meet in "The {label} is required.", where it is declared.
TEST(OperationTable, DeclaresTheRequiredArgumentLabels) {
  const Declared declared[] = {
      {"getClient", 0, ArgumentKind::text, "client id"},
      {"deleteClientPhone", 0, ArgumentKind::text, "phone number id"},
      {"getPet", 0, ArgumentKind::text, "pet id"},
      {"setPetWarningActive", 1, ArgumentKind::text, "warning id"},
      {"setPetWarningActive", 2, ArgumentKind::boolean, "active state"},
      {"setPrimaryPetPhoto", 1, ArgumentKind::text, "photo id"},
      {"getService", 0, ArgumentKind::text, "service id"},
      {"getAppointment", 0, ArgumentKind::text, "appointment id"},
      {"findAppointmentConflicts", 0, ArgumentKind::text, "groomer id"},
      {"findAppointmentConflicts", 1, ArgumentKind::text, "start time"},
      {"findAppointmentConflicts", 2, ArgumentKind::text, "end time"},
      {"findAppointmentConflicts", 3, ArgumentKind::optional_text, ""},
      {"overrideAppointmentServicePrice", 1, ArgumentKind::text, "appointment service id"},
      {"overrideAppointmentServicePrice", 2, ArgumentKind::integer, "adjusted price"},
      {"overrideAppointmentServicePrice", 3, ArgumentKind::text, "adjustment reason"},
      {"listScheduleBlocks", 0, ArgumentKind::text, "range start"},
      {"listScheduleBlocks", 1, ArgumentKind::text, "range end"},
      {"deleteScheduleBlock", 0, ArgumentKind::text, "block id"},
      {"updateWaitlistEntry", 0, ArgumentKind::text, "entry id"},
      {"updateWaitlistEntry", 1, ArgumentKind::record, "changes"},
      {"getTransaction", 0, ArgumentKind::text, "transaction id"},
      {"deletePricingRule", 0, ArgumentKind::text, "rule id"},
      {"setStaffActive", 0, ArgumentKind::text, "staff id"},
      {"setStaffActive", 1, ArgumentKind::boolean, "active state"},
      {"setStaffPin", 1, ArgumentKind::text, "pin"},
      {"setStaffPassword", 1, ArgumentKind::text, "password"},
      {"deleteStaffAvailability", 0, ArgumentKind::text, "availability id"},
      {"searchGlobal", 0, ArgumentKind::text, "search text"},
      {"searchGlobal", 1, ArgumentKind::page_request, ""},
      {"searchClients", 0, ArgumentKind::text, "search text"},
      {"searchClients", 1, ArgumentKind::optional_record, ""},
      {"exportRecords", 0, ArgumentKind::text, "export type"},
      {"updateShopSettings", 0, ArgumentKind::record, "settings"},
      {"createClient", 0, ArgumentKind::record, "client"},
      {"updateClient", 1, ArgumentKind::record, "client changes"},
      {"saveClientPhone", 0, ArgumentKind::record, "phone number"},
      {"createPet", 0, ArgumentKind::record, "pet"},
      {"updatePet", 1, ArgumentKind::record, "pet changes"},
      {"addPetWarning", 1, ArgumentKind::record, "warning"},
      {"addPetPhoto", 1, ArgumentKind::record, "photo"},
      {"ingestAttachment", 0, ArgumentKind::record, "attachment"},
      {"createService", 0, ArgumentKind::record, "service"},
      {"updateService", 1, ArgumentKind::record, "service changes"},
      {"bookAppointment", 0, ArgumentKind::record, "appointment"},
      {"rescheduleAppointment", 1, ArgumentKind::record, "schedule changes"},
      {"transitionAppointment", 1, ArgumentKind::record, "appointment status"},
      {"rebookAppointment", 0, ArgumentKind::record, "rebooking"},
      {"createRecurrence", 0, ArgumentKind::record, "recurrence"},
      {"updateRecurrenceSeries", 0, ArgumentKind::record, "series changes"},
      {"createScheduleBlock", 0, ArgumentKind::record, "block"},
      {"addWaitlistEntry", 0, ArgumentKind::record, "entry"},
      {"bookFromWaitlist", 0, ArgumentKind::record, "booking"},
      {"checkInAppointment", 1, ArgumentKind::record, "check-in"},
      {"saveGroomingDraft", 1, ArgumentKind::record, "grooming notes"},
      {"completeGroom", 1, ArgumentKind::optional_record, ""},
      {"savePricingRule", 0, ArgumentKind::record, "rule"},
      {"completeCheckout", 0, ArgumentKind::record, "checkout"},
      {"createStaff", 0, ArgumentKind::record, "staff"},
      {"updateStaff", 1, ArgumentKind::record, "staff changes"},
      {"saveStaffAvailability", 0, ArgumentKind::record, "availability"},
      {"saveTwilioConfiguration", 0, ArgumentKind::record, "Twilio settings"},
      {"saveMessageTemplate", 0, ArgumentKind::record, "template"},
      {"recordMessage", 0, ArgumentKind::record, "message"},
      {"sendSms", 0, ArgumentKind::record, "text message"},
      {"getReports", 0, ArgumentKind::record, "date range"},
      {"executeImport", 0, ArgumentKind::record, "import"},
      {"seedDemoShop", 0, ArgumentKind::record, "demo data"},
  };
  for (const auto& [operation, index, expected_kind, label] : declared) {
    const OperationSpec* spec = find_repository_operation(operation);
    // Stops at an unknown name, because the checks below read through the pointer.
    ASSERT_NE(spec, nullptr) << operation;
    EXPECT_EQ(spec->arguments[index].kind, expected_kind) << operation << " " << index;
    EXPECT_EQ(spec->arguments[index].label, label) << operation << " " << index;
  }
}

TEST(OperationTable, HoldsEightySixDistinctNamesAndNoArgumentsForTheLoaders) {
  std::set<std::string_view> names;
  // The set drops repeated names, so finding 86 both here and in the table shows that no name
  // occurs twice. A new operation changes both numbers.
  for (const OperationSpec& operation : repository_operations()) names.insert(operation.name);
  EXPECT_EQ(names.size(), 86u);
  EXPECT_EQ(repository_operations().size(), 86u);
  for (const char* loader : {"getShopSettings", "getSnapshot", "listStaff", "getMessagingReadiness",
                             "getMessagingStatus", "listMessageTemplates", "resetDemoData", "getLastImport"}) {
    const OperationSpec* spec = find_repository_operation(loader);
    ASSERT_NE(spec, nullptr) << loader;
    // With no argument declared in the first position, a loader has nothing to read from the
    // array.
    EXPECT_EQ(spec->arguments[0].kind, ArgumentKind::none) << loader;
  }
  // Names match exactly: a different case or a trailing space finds nothing.
  EXPECT_EQ(find_repository_operation("getclient"), nullptr);
  EXPECT_EQ(find_repository_operation("getClient "), nullptr);
}

TEST(OperationArguments, ReadWithTheLabelsOfTheRow) {
  const OperationSpec& price = *find_repository_operation("overrideAppointmentServicePrice");
  const Json none = Json::array();
  // The same empty array fails with four different sentences below, since each label comes from
  // the table row at that index.
  const OperationArguments empty(price.name, price.arguments, none);
  EXPECT_EQ(sentence(empty.text(0)), "The appointment id is required.");
  EXPECT_EQ(sentence(empty.text(1)), "The appointment service id is required.");
  EXPECT_EQ(sentence(empty.integer(2)), "The adjusted price is required.");
  EXPECT_EQ(sentence(empty.text(3)), "The adjustment reason is required.");

  const OperationSpec& active = *find_repository_operation("setStaffActive");
  const Json sent = Json::array({"0123456789abcdef0123456789abcdef", "yes"});
  const OperationArguments staff(active.name, active.arguments, sent);
  EXPECT_EQ(staff.text(0).value(), "0123456789abcdef0123456789abcdef");
  // The read agrees with the row, which declares a boolean, but the text "yes" was sent; that is
  // the sender's error and comes back as a result, not as an exception.
  EXPECT_EQ(kind(staff.boolean(1)), RepositoryErrorKind::Decode);
}

// A mismatch between the calling code and the table throws, so it cannot be mistaken for bad
// input, which is returned as an error result.
TEST(OperationArguments, AReadThatDisagreesWithTheRowIsAProgrammingError) {
  const OperationSpec& audit = *find_repository_operation("listAuditLog");
  const Json none = Json::array();
  const OperationArguments arguments(audit.name, audit.arguments, none);
  EXPECT_TRUE(arguments.page_request(0));
  // The array is empty, yet this throws instead of reporting a missing argument: the declared kind
  // is checked first. The cast discards the result, which is not wanted here.
  EXPECT_THROW(static_cast<void>(arguments.text(0)), std::logic_error);
  // Index 1 is not declared as text in this row either, so reading beyond the page request is
  // refused in the same way.
  EXPECT_THROW(static_cast<void>(arguments.text(1)), std::logic_error);
  EXPECT_THROW(static_cast<void>(arguments.record<NoteInput>(0)), std::logic_error);
}

}  // namespace
}  // namespace tolvane::repository
