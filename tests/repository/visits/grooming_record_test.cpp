/*
 * Tests the functions that load completed grooming records and turn them into JSON, straight on a
 * database connection without going through named operations. A record is gathered from its row,
 * the service snapshot and the photo attachments, then written either in field order for the audit
 * log or with sorted keys for answers. Drafts, which have no completion time, are treated as
 * absent: a single load gives an empty result, a list load fails, and the search for the last
 * groom passes over them. Rows are inserted directly, so each test controls times, sort orders and
 * blanks.
 */
#include "repository/visits/grooming_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "repository/fixtures/migrated_database.h"
#include "support/json_keys.h"
#include "repository/fixtures/visit_rows.h"

namespace tolvane::repository {
namespace {

using tolvane::testing::keys_of;

using testing::GroomingRow;
using testing::insert_grooming_attachment;
using testing::insert_grooming_record;
using testing::insert_grooming_record_service;

constexpr std::int64_t kMorning = testing::kVisitStartsAt;  // 2025-03-03T09:00:00Z
constexpr std::int64_t kHour = 3'600'000;

// Holds one client, pet and groomer on a migrated database; tests add appointments and records as
// they need them.
class GroomingRecordTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared: the database before its connection,
  // the connection before the inserts, and the client before the pet that refers to it. Keep the
  // declarations below in that order.
  GroomingRecordTest()
      : connection_(database_.connect()),
        client_(testing::insert_client_row(connection_)),
        pet_(testing::insert_pet_row(connection_, client_)),
        groomer_(testing::insert_staff_row(connection_)) {}

  // Another pet of the same client, for records that must not mix with those of `pet_`.
  std::int64_t insert_pet() { return testing::insert_pet_row(connection_, client_, "Fido"); }

  std::int64_t insert_appointment(std::int64_t pet) {
    return testing::insert_appointment_row(connection_, {.client_id = client_, .pet_id = pet});
  }

  // A record of its own new appointment; completed an hour after `groomed_at` unless a draft.
  std::int64_t record_of(std::int64_t pet, std::int64_t groomed_at, bool completed = true) {
    return insert_grooming_record(connection_,
                                  {.appointment_id = insert_appointment(pet),
                                   .pet_id = pet,
                                   .groomed_at = groomed_at,
                                   .completed_at = completed ? std::optional(groomed_at + kHour) : std::nullopt});
  }

  std::string public_id(std::string_view table, std::int64_t key) {
    return testing::public_id_of(connection_, table, key);
  }

  // Finds the appointment that record_of created, since that helper returns just the record's key.
  std::int64_t appointment_of(std::int64_t record) {
    auto select = connection_.prepare("SELECT appointment_id FROM grooming_records WHERE id=?1");
    select.bind_int64(1, record);
    EXPECT_TRUE(select.step());
    return select.column_int64(0);
  }

  // Loading can fail in two ways: with an error, or with success and no record. Either is reported
  // here, and an empty record is returned so that the caller's checks still run without reading a
  // missing value.
  GroomingRecord loaded(std::int64_t record) {
    auto result = load_grooming_record(connection_, record);
    EXPECT_TRUE(result) << repository_error_display(result.error());
    EXPECT_TRUE(result && *result) << "record " << record << " did not load";
    return result && *result ? **result : GroomingRecord{};
  }

  testing::MigratedDatabase database_;
  database::Connection connection_;
  std::int64_t client_ = 0;
  std::int64_t pet_ = 0;
  std::int64_t groomer_ = 0;
};

TEST_F(GroomingRecordTest, ACompletedRecordCarriesItsRowWithFieldOrderForAuditAndSortedKeysForAnswers) {
  const std::int64_t appointment = insert_appointment(pet_);
  // Groomed and completed at different times, to show which one performedAt takes: the half second
  // of groomed_at turns up as "00.5Z". Blanks around a text and a line break at its end must come
  // through unchanged.
  const std::int64_t record = insert_grooming_record(connection_, {.appointment_id = appointment,
                                                                   .pet_id = pet_,
                                                                   .groomer_id = groomer_,
                                                                   .groomed_at = kMorning + 500,
                                                                   .completed_at = kMorning + 2 * kHour,
                                                                   .total_price_minor = 6500,
                                                                   .haircut_style = " Teddy bear ",
                                                                   .blade_information = "#7F",
                                                                   .guard_information = "Comb 1/2",
                                                                   .products_summary = "Oatmeal spray",
                                                                   .shampoo = "Hypoallergenic",
                                                                   .coat_condition = "Matted at the ears",
                                                                   .behavior = "Calm",
                                                                   .owner_request = "Short all over\n",
                                                                   .grooming_notes = "Ears cleaned",
                                                                   .internal_notes = "Pays cash"});
  // Summary in snapshot key order, not by name.
  insert_grooming_record_service(connection_, record, "Nail trim", 1500);
  insert_grooming_record_service(connection_, record, "Bath", 5000);
  // Photos by sort order, equal sort orders by attachment key; other roles are not photos.
  const std::int64_t last_before = insert_grooming_attachment(connection_, record, "before_photo", 2);
  const std::int64_t after = insert_grooming_attachment(connection_, record, "after_photo", 0);
  // The before photos go in with sort orders 2, 1, 1, so they are expected as this one, the next
  // one, then `last_before`.
  const std::int64_t first_before = insert_grooming_attachment(connection_, record, "before_photo", 1);
  const std::int64_t second_before = insert_grooming_attachment(connection_, record, "before_photo", 1);
  insert_grooming_attachment(connection_, record, "document", 0);

  const GroomingRecord loaded_record = loaded(record);
  // Written in the order the audit form must have; the comparison is of dumped text, so a moved
  // key fails as much as a wrong value.
  const Json expected = {
      {"id", public_id("grooming_records", record)},
      {"appointmentId", public_id("appointments", appointment)},
      {"petId", public_id("pets", pet_)},
      {"groomerId", public_id("staff", groomer_)},
      {"performedAt", "2025-03-03T09:00:00.5Z"},
      {"serviceSummary", "Nail trim, Bath"},
      {"priceCents", 6500},
      {"haircutStyle", " Teddy bear "},
      {"blade", "#7F"},
      {"guard", "Comb 1/2"},
      {"products", "Oatmeal spray"},
      {"shampoo", "Hypoallergenic"},
      {"coatCondition", "Matted at the ears"},
      {"behavior", "Calm"},
      {"ownerRequest", "Short all over\n"},
      {"groomingNotes", "Ears cleaned"},
      {"internalNotes", "Pays cash"},
      {"beforePhotoIds", Json::array({public_id("attachments", first_before), public_id("attachments", second_before),
                                      public_id("attachments", last_before)})},
      {"afterPhotoIds", Json::array({public_id("attachments", after)})},
  };
  EXPECT_EQ(grooming_record_json(loaded_record).dump(), expected.dump());

  // The answer form has the same content under sorted keys.
  const Json answer = serialize_grooming_record_fields(loaded_record);
  EXPECT_EQ(keys_of(answer),
            (std::vector<std::string>{"afterPhotoIds", "appointmentId", "beforePhotoIds", "behavior", "blade",
                                      "coatCondition", "groomerId", "groomingNotes", "guard", "haircutStyle", "id",
                                      "internalNotes", "ownerRequest", "performedAt", "petId", "priceCents", "products",
                                      "serviceSummary", "shampoo"}));
  // Plain nlohmann::json sorts its keys, so parsing both texts again compares the content and
  // ignores the order.
  EXPECT_EQ(nlohmann::json::parse(answer.dump()), nlohmann::json::parse(expected.dump()));
  // Converting a record to Json implicitly gives the answer form, not the audit form; code that
  // writes the audit has to call grooming_record_json.
  EXPECT_EQ(Json(loaded_record).dump(), answer.dump());
}

TEST_F(GroomingRecordTest, BlankTextsNoGroomerAndNoSnapshotLeaveOnlyTheRequiredKeys) {
  // Blank after trimming Unicode white space, including a no-break and an ideographic space.
  const std::int64_t record = insert_grooming_record(connection_, {.appointment_id = insert_appointment(pet_),
                                                                   .pet_id = pet_,
                                                                   .groomed_at = kMorning,
                                                                   .completed_at = kMorning,
                                                                   .haircut_style = "   ",
                                                                   .blade_information = "\t\n",
                                                                   .guard_information = "\u00a0",
                                                                   .products_summary = "\u3000",
                                                                   .shampoo = " \r "});
  const Json answer = serialize_grooming_record_fields(loaded(record));
  // Blank texts and the missing groomer lose their keys, while empty photo lists, an empty summary
  // and a zero price keep theirs, so readers can count on these eight.
  EXPECT_EQ(keys_of(answer), (std::vector<std::string>{"afterPhotoIds", "appointmentId", "beforePhotoIds", "id",
                                                       "performedAt", "petId", "priceCents", "serviceSummary"}));
  EXPECT_EQ(answer["serviceSummary"], "");
  EXPECT_EQ(answer["priceCents"], 0);
  EXPECT_EQ(answer["beforePhotoIds"], Json::array());
  EXPECT_EQ(answer["performedAt"], "2025-03-03T09:00:00Z");
}

TEST_F(GroomingRecordTest, DraftsAreNoRecordsAndFailAListLoad) {
  const std::int64_t first = record_of(pet_, kMorning);
  const std::int64_t second = record_of(pet_, kMorning + kHour);
  const std::int64_t draft = record_of(pet_, kMorning + 2 * kHour, false);
  const std::int64_t draft_photo = insert_grooming_attachment(connection_, draft, "before_photo");

  // A draft and an unknown key look alike to the caller: the load succeeds and holds no record.
  for (const std::int64_t absent : {draft, std::int64_t{9999}}) {
    auto result = load_grooming_record(connection_, absent);
    ASSERT_TRUE(result) << repository_error_display(result.error());
    EXPECT_FALSE(*result) << "record " << absent;
  }
  // A draft's photos are still listed, for the draft screen.
  auto draft_photos = list_grooming_photo_ids(connection_, draft, "before_photo");
  ASSERT_TRUE(draft_photos);
  EXPECT_EQ(*draft_photos, std::vector<std::string>{public_id("attachments", draft_photo)});

  // The second key is given first, and the result follows the keys rather than time or key order.
  auto in_given_order = load_next_grooming_record(connection_, {second, first});
  ASSERT_TRUE(in_given_order) << repository_error_display(in_given_order.error());
  ASSERT_EQ(in_given_order->size(), 2U);
  EXPECT_EQ((*in_given_order)[0].id, public_id("grooming_records", second));
  EXPECT_EQ((*in_given_order)[1].id, public_id("grooming_records", first));

  // One bad key, whether a draft or unknown, fails the whole list; it is not skipped, so a caller
  // never gets fewer records than it asked for without an error.
  for (const std::vector<std::int64_t>& keys :
       {std::vector<std::int64_t>{first, draft, second}, std::vector<std::int64_t>{first, 9999}}) {
    auto failed = load_next_grooming_record(connection_, keys);
    ASSERT_FALSE(failed);
    const auto* not_found = failed.error().get_if<RepositoryError::NotFound>();
    ASSERT_NE(not_found, nullptr) << repository_error_display(failed.error());
    EXPECT_EQ(not_found->entity, "grooming record");
  }
}

TEST_F(GroomingRecordTest, TheLastCompletedRecordIsTheNewestGroomTiesToTheHigherKey) {
  const std::int64_t oldest = record_of(pet_, kMorning);
  // Two grooms at the same time, inserted one after the other, so the second has the higher key
  // and should win.
  const std::int64_t tied_lower = record_of(pet_, kMorning + kHour);
  const std::int64_t tied_higher = record_of(pet_, kMorning + kHour);
  record_of(pet_, kMorning + 5 * kHour, false);   // a newer draft is no groom yet
  record_of(insert_pet(), kMorning + 9 * kHour);  // another pet's groom
  const std::int64_t only_draft_pet = insert_pet();
  record_of(only_draft_pet, kMorning, false);
  const std::int64_t single_groom_pet = insert_pet();
  const std::int64_t single = record_of(single_groom_pet, kMorning);

  // `excluded_appointment` names the visit whose own groom must not count, as when a draft looks
  // for the groom before it. Without an `expected_record` the search should succeed and find
  // nothing.
  struct Case {
    const char* story;
    std::int64_t pet;
    std::optional<std::int64_t> excluded_appointment;
    std::optional<std::int64_t> expected_record;
  };
  // Excluding the newest falls back to its tie, while excluding an older one changes nothing.
  // Where a pet has no other completed groom the result is empty, never a draft or another pet's
  // record.
  const std::vector<Case> cases = {
      {"nothing excluded", pet_, std::nullopt, tied_higher},
      {"the newest excluded", pet_, appointment_of(tied_higher), tied_lower},
      {"an older one excluded", pet_, appointment_of(oldest), tied_higher},
      {"a pet with only a draft", only_draft_pet, std::nullopt, std::nullopt},
      {"the only groom excluded", single_groom_pet, appointment_of(single), std::nullopt},
      {"the only groom", single_groom_pet, std::nullopt, single},
  };
  for (const Case& c : cases) {
    auto last = find_last_completed_grooming_record(connection_, c.pet, c.excluded_appointment);
    ASSERT_TRUE(last) << c.story << ": " << repository_error_display(last.error());
    // Loaded records carry public ids and the cases hold row keys, so the expected key is
    // translated before comparing; an empty result is compared as empty.
    const std::optional<std::string> found = *last ? std::optional((*last)->id) : std::nullopt;
    const std::optional<std::string> expected =
        c.expected_record ? std::optional(public_id("grooming_records", *c.expected_record)) : std::nullopt;
    EXPECT_EQ(found, expected) << c.story;
  }
}

TEST_F(GroomingRecordTest, AGroomTimeBeyondTheFormatterIsAnInvalidDateTime) {
  // Milliseconds since 1970 at 10000-01-01T00:00:00Z, the first moment whose year needs five
  // digits.
  constexpr std::int64_t kYear10000 = 253'402'300'800'000;
  const std::int64_t record = record_of(pet_, kYear10000);
  auto result = load_grooming_record(connection_, record);
  // The record exists and is completed, so its unprintable time has to surface as an error and not
  // as a missing record.
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().is<RepositoryError::InvalidDateTime>()) << repository_error_display(result.error());
}

}  // namespace
}  // namespace tolvane::repository
