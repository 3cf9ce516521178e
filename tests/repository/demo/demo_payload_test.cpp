/*
 * Tests how the demo shop's JSON is decoded into typed records. Most tests take the committed
 * payload, change it at a JSON pointer and decode it again; decode_failure gives "decoded" or the
 * reason for the refusal, which names the field at fault. They cover the keyed and the array form
 * of a record, integer ranges, repeated keys and the order in which faults are reported. Decoding
 * judges shape and type, not whether the records agree with each other.
 */
#include "repository/demo/demo_payload.h"

#include <gtest/gtest.h>

#include <string>

#include "repository/demo/demo_payload_fixture.h"
#include "repository/fixtures/decode_failure.h"

namespace tolvane::repository::demo {
namespace {

using repository::testing::demo_seed_payload;
using repository::testing::with_value;
using repository::testing::without_member;
using repository::testing::decode_failure;
using repository::testing::request;

// A changed payload with the outcome expected of it. The helpers that build the payload take it by
// value, so each row holds a copy of its own and cannot affect the others.
struct PayloadCase {
  const char* what;
  Json payload;
  const char* failure;  // "decoded" when it decodes
};

TEST(DemoSeedPayload, ThePagesGeneratedShopDecodesWhole) {
  auto payload = decode_record<DemoSeedPayload>(demo_seed_payload());
  // Has to be an ASSERT, since the lines below dereference the result; the display text tells
  // which field failed.
  ASSERT_TRUE(payload) << repository_error_display(payload.error());
  // The names and counts from here on belong to the committed payload file and have to change
  // together with it.
  EXPECT_EQ(payload->settings.shop_name, "Mossgate Grooming Co.");
  EXPECT_EQ(payload->settings.tax_rate_basis_points, 825u);
  EXPECT_EQ(payload->settings.business_hours.size(), 7u);
  // The key 0 arrives as the text "0", as JSON object keys are strings, and is looked up as a
  // number.
  EXPECT_TRUE(payload->settings.business_hours.at(0).closed);
  EXPECT_EQ(payload->clients.size(), 30u);
  EXPECT_EQ(payload->pets.size(), 45u);
  EXPECT_EQ(payload->staff.size(), 4u);
  EXPECT_EQ(payload->services.size(), 15u);
  EXPECT_EQ(payload->appointments.size(), 98u);
  EXPECT_EQ(payload->grooming_records.size(), 60u);
  EXPECT_EQ(payload->transactions.size(), 60u);
  EXPECT_EQ(payload->recurrences.size(), 4u);
  EXPECT_EQ(payload->clients.front().preferred_name, "Amel");
  // The second client has no preferred name, which decodes to none and is not a failure.
  EXPECT_FALSE(payload->clients[1].preferred_name);
}

TEST(DemoSeedPayload, MembersAreFoundByExactKeyAndUnknownOnesSkipped) {
  const Json shop = demo_seed_payload();
  // Optional members may be absent or null. A required member fails either way, but differently:
  // absent gives "missing field", null gives "invalid type". A key in another letter case is
  // merely unknown and skipped, so ShopName is not reported itself; shopName is reported as
  // missing. A wrong element is reported under the key of its array, as [1] in beforePhotoIds
  // shows.
  const PayloadCase cases[] = {
      {"extra members at the top and in the settings", with_value(with_value(shop, "/demoMode", true),
                                                                  "/settings/loginEnabled", "yes"),
       "decoded"},
      {"an empty object", Json::object(), "missing field `settings`"},
      {"no recurrences", without_member(shop, "/recurrences"), "missing field `recurrences`"},
      {"a key in another letter case",
       with_value(without_member(shop, "/settings/shopName"), "/settings/ShopName", "Suds"),
       "missing field `shopName`"},
      {"optional settings left out",
       without_member(without_member(without_member(shop, "/settings/appearance"), "/settings/backupSchedule"),
                      "/settings/backupRetention"),
       "decoded"},
      {"optional settings null", with_value(shop, "/settings/backupRetention", nullptr), "decoded"},
      {"a null shop name", with_value(shop, "/settings/shopName", nullptr),
       "invalid type for `shopName`, expected a string"},
      {"clients as an object", with_value(shop, "/clients", Json::object()),
       "invalid type for `clients`, expected a sequence"},
      {"a client without a postal code", without_member(shop, "/clients/0/address/postalCode"),
       "missing field `postalCode`"},
      {"a staff member without colour", without_member(shop, "/staff/0/color"), "missing field `color`"},
      {"a pet without photos", without_member(shop, "/pets/3/photos"), "missing field `photos`"},
      {"a warning without severity", without_member(shop, "/pets/2/warnings/0/severity"),
       "missing field `severity`"},
      {"a photo whose isPrimary is text",
       with_value(shop, "/pets/0/photos/0",
                  request(R"({"id":"p","petId":"pet-01","path":"a.jpg","isPrimary":"true","createdAt":"x"})")),
       "invalid type for `isPrimary`, expected a boolean"},
      {"an appointment without service lines", without_member(shop, "/appointments/0/services"),
       "missing field `services`"},
      {"null service lines", with_value(shop, "/appointments/0/services", nullptr),
       "invalid type for `services`, expected a sequence"},
      {"a grooming record without appointment", without_member(shop, "/groomingRecords/0/appointmentId"),
       "missing field `appointmentId`"},
      {"a photo id that is a number", with_value(shop, "/groomingRecords/0/beforePhotoIds", request("[1]")),
       "invalid type for `beforePhotoIds`, expected a string"},
      {"a transaction without items", without_member(shop, "/transactions/0/items"), "missing field `items`"},
      {"a payment without its time", without_member(shop, "/transactions/0/payments/0/receivedAt"),
       "missing field `receivedAt`"},
      {"a transaction without appointment, pet and completion",
       without_member(without_member(without_member(shop, "/transactions/0/appointmentId"),
                                     "/transactions/0/petId"),
                      "/transactions/0/completedAt"),
       "decoded"},
      {"the whole payload as a string", Json("shop"), "invalid type for `DemoSeedPayload`, expected struct DemoSeedPayload"},
  };
  for (const auto& [what, payload, failure] : cases)
    EXPECT_EQ(decode_failure<DemoSeedPayload>(payload), failure) << what;
}

TEST(DemoSeedPayload, ARepeatedKeyIsRefused) {
  // The repeat is refused even though both values are equal. It is also what gets reported,
  // although settings is missing from this object too.
  EXPECT_EQ(decode_failure<DemoSeedPayload>(request(R"({"recurrences":[],"recurrences":[]})")),
            "duplicate field `recurrences`");
  // The rule holds for a nested record type as well: neither 1 nor 2 is picked as the amount.
  EXPECT_EQ(decode_failure<Payment>(request(
                R"({"id":"a","transactionId":"t","method":"cash","amountCents":1,"amountCents":2,"receivedAt":"x"})")),
            "duplicate field `amountCents`");
}

TEST(DemoSeedPayload, WholeNumbersStayInTheirTypesAndFractionsAreRefused) {
  const Json shop = demo_seed_payload();
  // Two refusals are kept apart. A number written with a fraction or an exponent has the wrong
  // type even when its value is whole, as 825.0 and 8.25e2 do. An integer outside the field's
  // range is an invalid value: 4294967296 is one past u32, 70000 exceeds the u16 maximum of 65535,
  // and 9223372036854775808 is one past i64. Only the type sets the limits, so an interval of 0
  // weeks, a quantity of 0 and negative prices all decode.
  const struct {
    const char* pointer;
    // Kept as JSON text, so that 825 and 825.0 stay different until request reads them.
    const char* value;
    const char* failure;
  } cases[] = {
      {"/settings/taxRateBasisPoints", "825", "decoded"},
      {"/settings/taxRateBasisPoints", "825.0", "invalid type for `taxRateBasisPoints`, expected u32"},
      {"/settings/taxRateBasisPoints", "8.25e2", "invalid type for `taxRateBasisPoints`, expected u32"},
      {"/settings/taxRateBasisPoints", "-1", "invalid value for `taxRateBasisPoints`, expected u32"},
      {"/settings/taxRateBasisPoints", "4294967296", "invalid value for `taxRateBasisPoints`, expected u32"},
      {"/clients/0/totalVisits", "-1", "invalid value for `totalVisits`, expected u64"},
      {"/clients/0/lifetimeSpendCents", "-500", "decoded"},
      {"/pets/0/weightLbs", "12.5", "decoded"},
      {"/pets/0/approximateAgeYears", "70000", "invalid value for `approximateAgeYears`, expected u16"},
      {"/pets/0/approximateAgeYears", "3.5", "invalid type for `approximateAgeYears`, expected u16"},
      {"/services/0/defaultPriceCents", "-500", "decoded"},
      {"/services/0/defaultPriceCents", "\"500\"", "invalid type for `defaultPriceCents`, expected i64"},
      {"/recurrences/0/intervalWeeks", "0", "decoded"},
      {"/recurrences/0/intervalWeeks", "-2", "invalid value for `intervalWeeks`, expected u32"},
      {"/recurrences/0/intervalWeeks", "3.0", "invalid type for `intervalWeeks`, expected u32"},
      {"/transactions/0/discountCents", "-1000", "decoded"},
      {"/transactions/0/tipCents", "2.5", "invalid type for `tipCents`, expected i64"},
      {"/transactions/0/tipCents", "9223372036854775808", "invalid value for `tipCents`, expected i64"},
      {"/transactions/0/items/0/quantity", "0", "decoded"},
      {"/transactions/0/items/0/quantity", "4294967296", "invalid value for `quantity`, expected u32"},
  };
  for (const auto& [pointer, value, failure] : cases)
    EXPECT_EQ(decode_failure<DemoSeedPayload>(with_value(shop, pointer, request(value))), failure)
        << pointer << " = " << value;
}

TEST(DemoSeedPayload, WeekdayKeysArePlainDecimalNumbersUpTo255) {
  const Json shop = demo_seed_payload();
  const Json day = request(R"({"open":"08:00","close":"17:00","closed":false})");
  // Replaces all the hours with a single day, so the key under test is the only one that can fail.
  const auto hours_named = [&](const char* key) {
    Json hours = Json::object();
    hours[key] = day;
    return with_value(shop, "/settings/businessHours", hours);
  };
  // Hours without any day decode: nothing here demands a complete week.
  EXPECT_EQ(decode_failure<DemoSeedPayload>(with_value(shop, "/settings/businessHours", Json::object())), "decoded");
  // The range is that of a u8 and not of a week, so 7 and 255 are accepted as well.
  for (const char* key : {"0", "7", "255"}) EXPECT_EQ(decode_failure<DemoSeedPayload>(hours_named(key)), "decoded") << key;
  // 256 is one past the range, and 01 and " 1" are refused for their form. Were they accepted,
  // several different keys could mean the same day. The refusal names businessHours, not the key
  // inside it.
  for (const char* key : {"Monday", "01", " 1", "1.5", "-1", "256", ""})
    EXPECT_EQ(decode_failure<DemoSeedPayload>(hours_named(key)), "invalid value for `businessHours`, expected u8")
        << key;
}

TEST(DemoSeedPayload, ArrayFormsTakeEveryFieldInDeclarationOrder) {
  // A record can be sent as an array that gives its fields by position, and so can the address and
  // the day nested in it. The hours themselves stay an object, since their keys are data. An
  // optional field cannot be left out in this form; null holds its place.
  const Json settings = request(
      R"(["Suds",["1 Main St","Austin","TX","78701"],"555","a@b.example",{"1":["08:00","17:00",false]},null,null,null,825])");
  auto decoded = decode_record<DemoSeedSettings>(settings);
  ASSERT_TRUE(decoded) << repository_error_display(decoded.error());
  EXPECT_EQ(decoded->address.city, "Austin");
  EXPECT_EQ(decoded->business_hours.at(1).close, "17:00");
  EXPECT_FALSE(decoded->appearance);

  // Index 8 is the last of the nine elements, the tax rate.
  Json eight = settings;
  eight.erase(8);
  EXPECT_EQ(decode_failure<DemoSeedSettings>(eight), "invalid length 8, expected struct DemoSeedSettings with 9 elements");
  Json ten = settings;
  ten.push_back(1);
  // Too many elements get a different wording from too few: the expected count is not named.
  EXPECT_EQ(decode_failure<DemoSeedSettings>(ten), "invalid length 10, expected fewer elements in array");

  // The numbers 2 and 8 stand side by side, so reading 8 as occurrence_count shows that the
  // positions are not off by one. The null in fourth place is the groomer.
  const Json rule = request(R"(["r","c","p",null,2,8,"2025-03-19",null,true])");
  auto recurrence = decode_record<RecurrenceRule>(rule);
  ASSERT_TRUE(recurrence);
  EXPECT_FALSE(recurrence->groomer_id);
  EXPECT_EQ(recurrence->occurrence_count, 8u);
  Json short_rule = rule;
  short_rule.erase(8);
  EXPECT_EQ(decode_failure<RecurrenceRule>(short_rule), "invalid length 8, expected struct RecurrenceRule with 9 elements");

  // An appointment in the array form with one line keyed and one in the array form.
  Json appointment = Json::array({"a", "c", "p", nullptr, "2025-01-04T15:00:00.000Z", "2025-01-04T16:00:00.000Z",
                                  "scheduled", "scheduled"});
  // Appends the whole list of lines as one element, the ninth. The keyed line leaves out its
  // optional members, while the array line has to write null for the one it lacks.
  appointment.push_back(request(
      R"([{"id":"l1","appointmentId":"a","serviceName":"Bath","quantity":1,"durationMinutes":30,"originalPriceCents":1500,"adjustedPriceCents":1500,"taxable":true},
          ["l2","a",null,"Nails",2,15,1000,900,"loyal",false]])"));
  // Fills positions 9 to 23 with null, fifteen optional fields in all, so that the two times
  // appended next land at 24 and 25, where they are required.
  for (int field = 9; field < 24; ++field) appointment.push_back(nullptr);
  appointment.push_back("2025-01-01T00:00:00.000Z");
  appointment.push_back("2025-01-01T00:00:00.000Z");
  auto booked = decode_record<Appointment>(appointment);
  ASSERT_TRUE(booked) << repository_error_display(booked.error());
  ASSERT_EQ(booked->services.size(), 2u);
  // The reason is the ninth element of the line sent as an array.
  EXPECT_EQ(booked->services[1].adjustment_reason, "loyal");

  // The order matters, since position alone tells the array form which field a value belongs to.
  // These are the 38 fields in the order Pet takes them; a field added to Pet needs its key here
  // at the same place.
  const char* pet_keys[] = {
      "id", "clientId", "name", "species", "breed", "mixedBreed", "sex", "spayedNeutered", "birthday",
      "approximateAgeYears", "weightLbs", "primaryColor", "secondaryColor", "coatType", "coatCondition",
      "veterinarian", "veterinarianPhone", "vaccineInformation", "vaccineExpiration", "allergies", "medications",
      "medicalNotes", "behavioralNotes", "handlingInstructions", "groomingPreferences", "preferredGroomerId",
      "typicalServiceId", "haircutStyle", "bladeInformation", "guardInformation", "shampooPreference",
      "specialInstructions", "internalNotes", "status", "createdAt", "updatedAt", "warnings", "photos"};
  // This pet has at least one warning, so records nested inside the array form are decoded as
  // well.
  const Json keyed_pet = demo_seed_payload()["pets"][2];
  Json pet = Json::array();
  // A key the pet does not have becomes null instead of being skipped, which keeps the elements
  // after it in their places.
  for (const char* key : pet_keys) pet.push_back(keyed_pet.value(key, Json()));
  EXPECT_EQ(decode_failure<Pet>(pet), "decoded");
  // Index 37 is photos, the last of the 38.
  pet.erase(37);
  EXPECT_EQ(decode_failure<Pet>(pet), "invalid length 37, expected struct Pet with 38 elements");
}

// The fault that is reported must not depend on how the sender ordered the members. In the first
// case method is sent before amountCents and both have the wrong type, but amountCents sorts first
// and is the one named.
TEST(DemoSeedPayload, MembersAreExaminedInByteOrderOfTheirKeys) {
  // Both members are wrong; the one whose key sorts first is reported, whatever the order sent.
  EXPECT_EQ(decode_failure<Payment>(request(
                R"({"id":"a","transactionId":"t","method":5,"amountCents":"5","receivedAt":"x"})")),
            "invalid type for `amountCents`, expected i64");
  // Here status is sent first, but endsAt sorts ahead of it.
  EXPECT_EQ(decode_failure<Appointment>(request(
                R"({"status":1,"endsAt":2,"id":"a","clientId":"c","petId":"p","startsAt":"s","source":"x","services":[],"createdAt":"c","updatedAt":"u"})")),
            "invalid type for `endsAt`, expected a string");
  // Missing fields are named in declaration order.
  EXPECT_EQ(decode_failure<Appointment>(request(R"({"id":"a","petId":"p"})")), "missing field `clientId`");
}

TEST(DemoSeedPayload, DecodingRelatesNoRecordToAnother) {
  // The four changes pile up in one payload, and each keeps the type while breaking the sense: a
  // client id that names nobody, a made-up status, a total that is simply set to 1 and a made-up
  // kind of item. All of them decode, so code that uses the records cannot take successful
  // decoding as proof that ids resolve, sums add up or words are known.
  Json shop = demo_seed_payload();
  shop = with_value(shop, "/appointments/0/clientId", "nobody");
  shop = with_value(shop, "/appointments/0/status", "daydreaming");
  shop = with_value(shop, "/transactions/0/totalCents", 1);
  shop = with_value(shop, "/transactions/0/items/0/kind", "gift");
  EXPECT_EQ(decode_failure<DemoSeedPayload>(shop), "decoded");
}

}  // namespace
}  // namespace tolvane::repository::demo
