/*
 * Decodes request text into sample records and compares the outcome with expected values or with
 * exact failure messages. Each record type gets an InputRecord specialisation whose layout pairs
 * the names used in requests with members, and decode_record finds that layout through the type it
 * is given. Text goes through request first, which keeps a repeated key visible to the decoder,
 * and then comes back as a record or as a repository error. The failure tables go through
 * decode_failure, which gives the bare message, or "decoded" when nothing failed.
 */
#include "repository/core/decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "repository/fixtures/decode_failure.h"

namespace tolvane::repository {
namespace {

// Records shaped like the shop's input records: every kind of field once.
// They live in an anonymous namespace so they never clash with the shop's own records.
struct SampleAddress {
  std::string city;
  std::optional<std::string> postal_code;
};

// Plain members are required: a request without name, visits or active is refused. The
// std::optional members may be left out or sent as null.
struct ClientSample {
  std::string name;
  std::optional<std::string> nickname;
  std::uint32_t visits = 0;
  bool active = false;
  std::optional<SampleAddress> address;
  // This in-class value is what a record holds when the request has no tags, so the default test
  // expects {"new"}.
  std::vector<std::string> tags{"new"};
};

// Every member is optional so that a case can send a single key. With a required member among
// them, those one-key texts would fail on the missing field instead.
struct Numbers {
  std::optional<std::uint32_t> count;
  std::optional<std::int64_t> cents;
  std::optional<std::uint8_t> small;
  std::optional<double> weight;
  std::optional<Json> options;
};

}  // namespace

// An explicit specialisation must stand in a namespace that encloses its template, so the
// anonymous namespace is closed before this point and opened again after the last layout.
template <>
struct InputRecord<SampleAddress> {
  // Field order is also element order in the array form: ["Austin","78701"] fills city, then
  // postal_code. The name "Address" shows up in messages such as "expected struct Address".
  static constexpr auto layout = record_layout<SampleAddress>("Address", field("city", &SampleAddress::city),
                                                              field("postalCode", &SampleAddress::postal_code));
};

template <>
struct InputRecord<ClientSample> {
  // The order given here sets the array positions and the order in which missing fields are
  // reported. Because tags is last and defaulted, an array of five elements still decodes, while
  // the length message counts all 6.
  static constexpr auto layout = record_layout<ClientSample>(
      "ClientSample", field("name", &ClientSample::name), field("nickname", &ClientSample::nickname),
      field("visits", &ClientSample::visits), field("active", &ClientSample::active),
      field("address", &ClientSample::address), defaulted_field("tags", &ClientSample::tags));
};

template <>
struct InputRecord<Numbers> {
  // The member type settles the accepted range and the word in the message: u32, i64, u8 or f64.
  // The raw Json member takes an object as well as a plain string.
  static constexpr auto layout = record_layout<Numbers>(
      "Numbers", field("count", &Numbers::count), field("cents", &Numbers::cents), field("small", &Numbers::small),
      field("weight", &Numbers::weight), field("options", &Numbers::options));
};

namespace {

using repository::testing::decode_failure;
using repository::testing::request;

// The array form drops the keys at both levels, so the nested address is an array there too.
TEST(DecodeRecord, ObjectAndArrayFormsGiveTheSameRecord) {
  const char* forms[] = {
      R"({"name":" Ada ","nickname":"Addy","visits":3,"active":true,"address":{"city":"Austin","postalCode":"78701"},"tags":["vip"]})",
      R"([" Ada ","Addy",3,true,["Austin","78701"],["vip"]])",
  };
  for (const char* text : forms) {
    auto decoded = decode_record<ClientSample>(request(text));
    ASSERT_TRUE(decoded) << text << ": " << repository_error_display(decoded.error());
    EXPECT_EQ(decoded->name, " Ada ");  // taken as it stands
    EXPECT_EQ(decoded->nickname, "Addy");
    EXPECT_EQ(decoded->visits, 3u);
    EXPECT_TRUE(decoded->active);
    ASSERT_TRUE(decoded->address);
    EXPECT_EQ(decoded->address->city, "Austin");
    EXPECT_EQ(decoded->address->postal_code, "78701");
    // A list that was sent replaces the default; "new" is not kept beside "vip".
    EXPECT_EQ(decoded->tags, std::vector<std::string>{"vip"});
  }
}

// Three ways to say nothing: the key left out, an explicit null, and null at the array position.
// The array has five elements, so its missing sixth is tags, which takes its default.
TEST(DecodeRecord, AbsentAndNullOptionalFieldsAreNoneAndDefaultsApply) {
  for (const char* text :
       {R"({"name":"Ada","visits":0,"active":false})",
        R"({"name":"Ada","nickname":null,"visits":0,"active":false,"address":null})", R"(["Ada",null,0,false,null])"}) {
    auto decoded = decode_record<ClientSample>(request(text));
    ASSERT_TRUE(decoded) << text << ": " << repository_error_display(decoded.error());
    EXPECT_FALSE(decoded->nickname) << text;
    EXPECT_FALSE(decoded->address) << text;
    EXPECT_EQ(decoded->tags, std::vector<std::string>{"new"}) << text;
  }
}

// The key limit comes twice and still does no harm, because the check for repeated keys concerns
// only names in the layout.
TEST(DecodeRecord, UnknownKeysAreIgnoredWhateverTheirValue) {
  auto decoded = decode_record<ClientSample>(
      request(R"({"extra":{"deep":[1,2]},"name":"Ada","visits":1,"active":true,"limit":-4.5,"limit":"x"})"));
  ASSERT_TRUE(decoded) << repository_error_display(decoded.error());
  EXPECT_EQ(decoded->visits, 1u);
}

struct RecordFailure {
  const char* text;
  // The full failure text, without the "could not decode request: " prefix that the display form
  // adds.
  const char* message;
};

// Which name a message carries depends on the level of the failure. A bad element of tags is
// reported under tags, a missing city under city itself, and an address of the wrong shape under
// address. At the top there is no field, so the record's own name is used.
TEST(DecodeRecord, RecordFailuresNameTheFieldAndTheExpectedShape) {
  const RecordFailure cases[] = {
      // Missing fields are reported in declaration order, after the whole object was read.
      {R"({"active":true})", "missing field `name`"},
      {R"({"name":"Ada","active":true})", "missing field `visits`"},
      // A key met twice stops reading there, even when both values are valid.
      {R"({"name":"Ada","name":"Bea","visits":1,"active":true})", "duplicate field `name`"},
      {R"({"name":"Ada","visits":1,"active":true,"address":{"city":"A","city":"B"}})", "duplicate field `city`"},
      {R"({"name":"Ada","nickname":null,"nickname":"x","visits":1,"active":true})", "duplicate field `nickname`"},
      // Null for a required field is a type error, not a missing field.
      {R"({"name":null,"visits":1,"active":true})", "invalid type for `name`, expected a string"},
      {R"({"name":"Ada","visits":1,"active":"yes"})", "invalid type for `active`, expected a boolean"},
      {R"({"name":"Ada","visits":1,"active":true,"tags":null})", "invalid type for `tags`, expected a sequence"},
      {R"({"name":"Ada","visits":1,"active":true,"tags":["a",1]})", "invalid type for `tags`, expected a string"},
      {R"({"name":"Ada","visits":1,"active":true,"address":"Austin"})",
       "invalid type for `address`, expected struct Address"},
      {R"({"name":"Ada","visits":1,"active":true,"address":{}})", "missing field `city`"},
      // Array form: every field needs an element except a defaulted one.
      {R"(["Ada",null,1])", "invalid length 3, expected struct ClientSample with 6 elements"},
      {R"([])", "invalid length 0, expected struct ClientSample with 6 elements"},
      {R"(["Ada",null,1,true,null,[],"extra"])", "invalid length 7, expected fewer elements in array"},
      {R"([1,null,1,true,null])", "invalid type for `name`, expected a string"},
      // Neither an object nor an array.
      {"42", "invalid type for `ClientSample`, expected struct ClientSample"},
      {"null", "invalid type for `ClientSample`, expected struct ClientSample"},
      {R"("Ada")", "invalid type for `ClientSample`, expected struct ClientSample"},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the printed text tells which one
  // failed.
  for (const auto& [text, message] : cases) EXPECT_EQ(decode_failure<ClientSample>(request(text)), message) << text;
}

// Both texts hold two bad fields. Declaration order would report name in each, and sent order
// would report name for the first, so getting active twice rules out both.
TEST(DecodeRecord, MembersAreExaminedInByteOrderOfTheirKeysWhateverTheOrderSent) {
  // "active" sorts before "name", so its failure is the one reported.
  for (const char* text : {R"({"name":1,"visits":1,"active":"yes"})", R"({"active":"yes","visits":1,"name":1})"})
    EXPECT_EQ(decode_failure<ClientSample>(request(text)), "invalid type for `active`, expected a boolean") << text;
}

TEST(DecodeRecord, ARepeatedKeyIsOnlyVisibleWhenTheTextIsReadWithParseRequestText) {
  const char* text = R"({"name":"Ada","name":"Bea","visits":1,"active":true})";
  // A caller that hands over a plainly parsed value loses this refusal without any error, as the
  // second half shows.
  EXPECT_EQ(decode_failure<ClientSample>(request(text)), "duplicate field `name`");
  // A plain parse has already dropped the first value.
  auto plain = decode_record<ClientSample>(Json::parse(text));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->name, "Bea");
}

struct NumberCase {
  const char* text;
  const char* failure;  // nullptr when the value decodes
};

// A value that is not an integer is an invalid type, and an integer outside the range is an
// invalid value. The written form counts, so 2.0 and 1e2 are refused although they are whole. For
// cents, 9223372036854775808 still fits an unsigned 64-bit integer and fails as a value, while
// 18446744073709551616 fits no 64-bit integer and fails as a type.
TEST(DecodeRecord, WholeNumbersKeepSignedAndUnsignedApartAndRefuseFractions) {
  const NumberCase cases[] = {
      {R"({"count":0})", nullptr},
      {R"({"count":4294967295})", nullptr},
      {R"({"count":-0})", nullptr},
      {R"({"count":4294967296})", "invalid value for `count`, expected u32"},
      {R"({"count":-1})", "invalid value for `count`, expected u32"},
      {R"({"count":1.5})", "invalid type for `count`, expected u32"},
      {R"({"count":2.0})", "invalid type for `count`, expected u32"},
      {R"({"count":1e2})", "invalid type for `count`, expected u32"},
      {R"({"count":"3"})", "invalid type for `count`, expected u32"},
      {R"({"count":true})", "invalid type for `count`, expected u32"},
      {R"({"small":255})", nullptr},
      {R"({"small":256})", "invalid value for `small`, expected u8"},
      {R"({"cents":-9223372036854775808})", nullptr},
      {R"({"cents":9223372036854775807})", nullptr},
      {R"({"cents":9223372036854775808})", "invalid value for `cents`, expected i64"},
      {R"({"cents":-150})", nullptr},
      {R"({"cents":-1.5})", "invalid type for `cents`, expected i64"},
      {R"({"cents":1E3})", "invalid type for `cents`, expected i64"},
      {R"({"cents":18446744073709551616})", "invalid type for `cents`, expected i64"},
      {R"({"weight":12})", nullptr},
      {R"({"weight":-12.25e1})", nullptr},
      {R"({"weight":"12"})", "invalid type for `weight`, expected f64"},
      {R"({"options":{"any":["thing",1]}})", nullptr},
      {R"({"options":"text"})", nullptr},
  };
  for (const auto& [text, failure] : cases) {
    // A null failure is mapped to the word decode_failure gives on success, so both outcomes share
    // one comparison.
    EXPECT_EQ(decode_failure<Numbers>(request(text)), failure ? failure : "decoded") << text;
  }

  // The table shows only that values are accepted; this shows them arriving in their members. A
  // weight sent as the integer 12 becomes 12.0.
  auto decoded = decode_record<Numbers>(request(R"({"count":4294967295,"cents":-150,"small":7,"weight":12})"));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->count, 4294967295u);
  EXPECT_EQ(decoded->cents, -150);
  EXPECT_EQ(decoded->small, 7);
  EXPECT_EQ(decoded->weight, 12.0);
}

// Both texts are compared whole, so any piece of "pin-4821" appearing in them would fail the test.
// The display text may name the field, while the sentence for the user does not.
TEST(DecodeRecord, FailuresNeverQuoteTheValueSent) {
  const Json sent = request(R"({"name":"Ada","visits":"pin-4821","active":true})");
  auto decoded = decode_record<ClientSample>(sent);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error().kind(), RepositoryErrorKind::Decode);
  EXPECT_EQ(repository_error_display(decoded.error()),
            "could not decode request: invalid type for `visits`, expected u32");
  EXPECT_EQ(repository_error_user_message(decoded.error()),
            "Tolvane could not understand that request. Please try again.");
}

}  // namespace
}  // namespace tolvane::repository
