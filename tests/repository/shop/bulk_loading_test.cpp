// The long lists (the snapshot's, the pet search's page) read their records
// together, a statement per table over all keys; the single reads load one
// record at a time. On a shop with every kind of record both give the same
// bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "repository/clients/clients.h"
#include "repository/clients/phones.h"
#include "repository/core/answer_json.h"
#include "repository/core/dispatcher.h"
#include "repository/core/record_lists.h"
#include "repository/fixtures/visit_desk.h"
#include "repository/fixtures/visit_rows.h"
#include "repository/pets/pets.h"
#include "repository/scheduling/appointment_record.h"
#include "repository/visits/grooming_record.h"
#include "repository/visits/transaction_record.h"
#include "util/search_fold.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

using testing::kBookNow;
using testing::kVisitEndsAt;
using testing::kVisitStartsAt;

// Fills one shop through the desk's operations and through raw rows, then compares readers by the
// JSON text they give. SetUp builds the database before a test body runs; the helpers share that
// database and the ids inherited from VisitDesk. The loader tests take row ids from keys, pass
// them to a bulk loader and set its text against the one built by one_by_one. Operation answers
// carry public ids, so keys_of turns these back into row ids first. Two search tests run a
// reference statement and expect the operation to find the same rows. The expected counts depend
// on the seeded rows.
class BulkLoadingTest : public testing::VisitDesk {
 protected:
  // The base part must run first, because the visit and the rows use what it provides, such as
  // pet_, bath_row_ and groomer_row_. Both later steps feed the counts in the tests: one
  // appointment from the desk and four seeded make five, one sale from the checkout and three
  // seeded make four.
  void SetUp() override {
    VisitDesk::SetUp();
    visit_through_the_desk();
    seed_rows();
  }

  // A visit taken from check-in to checkout by the desk's own operations.
  void visit_through_the_desk() const {
    // The two lines differ in kind: Bath points to a stored service, while Nail trim has a name
    // without a service id, a quantity of 2 and an adjusted price with its reason. The first test
    // looks for "Long nails" in the bulk answer, so that text must stay the same in both places.
    const std::string visit = visit_in("checked_in",
                                       {{.service_id = bath_row_, .service_name = "Bath"},
                                        {.service_name = "Nail trim",
                                         .quantity = 2,
                                         .adjusted_unit_price_minor = 1200,
                                         .adjustment_reason = "Long nails"}},
                                       7000);
    // The draft brings the haircut style and two before photos; the after photo and the blade come
    // later, with completeGroom. The calls follow the order of a real visit, each acting on the id
    // that visit_in gave.
    call("saveGroomingDraft",
         Json::array(
             {visit, {{"haircutStyle", "Teddy"}, {"beforePhotoIds", Json::array({stored_photo(), stored_photo()})}}}));
    call("startGroom", Json::array({visit}));
    call("completeGroom", Json::array({visit, {{"afterPhotoIds", Json::array({stored_photo()})}, {"blade", "#7"}}}));
    call("markReadyForPickup", Json::array({visit}));
    // Two payment methods, 5000 in cash and 2200 by check, give this sale more than one payment;
    // 300 of the 7200 is the tip.
    call("completeCheckout",
         Json::array({{{"appointmentId", visit},
                       {"charges", Json::array()},
                       {"tipCents", 300},
                       {"payments", Json::array({{{"method", "cash"}, {"amountCents", 5000}},
                                                 {{"method", "check"}, {"amountCents", 2200}}})}}}));
    call("addPetWarning", Json::array({pet_, {{"type", "bite_warning"}, {"label", "Nips"}, {"severity", "critical"}}}));
    // The answer is kept for the id of the new warning, which the last call needs to switch it
    // off. The pet ends with one active and one inactive warning, so the readers meet both states.
    const Json resolved =
        call("addPetWarning", Json::array({pet_, {{"type", "allergy"}, {"label", "Oats"}, {"severity", "notice"}}}));
    call("setPetWarningActive", Json::array({pet_, resolved.at("id"), false}));
  }

  // What the operations do not make: a second family with archived and
  // detailed pets, warnings made at the same instant, profile photos, a
  // series, a draft, a groom with both kinds of photo, and voided, refunded
  // and unfinished sales.
  void seed_rows() const {
    auto connection = connect();
    // Ids are fixed because later rows name them: 50 is the second family, 60 and 61 its pets.
    // Rows that are referred to go in before the rows that refer to them. Empty, blank and NULL
    // values are mixed on purpose of coverage, as in the notes and the weight. Two warnings of pet
    // 60 share created_at 1000, so time alone cannot order them and both ways of reading must
    // break the tie alike. Its primary photo has the higher sort_order, 2 against 1, which sets
    // the two orderings against each other.
    connection.exec(R"sql(
      INSERT INTO clients (id, first_name, last_name, preferred_name, account_status, archived_at)
        VALUES (50, 'Bea', 'Ross', 'Bee', 'active', NULL), (51, 'Cy', 'Old', '', 'archived', 1);
      INSERT INTO veterinarians (id, clinic_name, phone) VALUES (1, 'Paws Clinic', '555 0100');
      INSERT INTO pets (id, client_id, name, breed, weight_grams, birth_date, birth_date_is_approximate,
                        reproductive_status, veterinarian_id, coat_type, allergies_summary, internal_notes)
        VALUES (60, 50, 'Biscuit', 'Poodle', 4536, '2019-05-01', 0, 'spayed', 1, 'curly', 'oats', '  '),
               (61, 50, 'Mochi', '', NULL, '2018-01-01', 1, 'intact', NULL, '', '', 'bites when tired');
      INSERT INTO pets (id, client_id, name, status, archived_at) VALUES (62, 51, 'Gone', 'deceased', 1);
      INSERT INTO pet_vaccinations (pet_id, vaccine_name, expiration_date) VALUES (60, 'Rabies', '2026-01-01');
      INSERT INTO pet_warnings (pet_id, warning_code, title, severity, details, is_active, resolved_at, created_at)
        VALUES (60, 'other', 'Shy', 'info', '', 1, NULL, 1000), (60, 'senior_pet', 'Old', 'info', 'slow', 1, NULL, 1000),
               (60, 'diabetic', 'Sugar', 'warning', '', 0, 700, 500), (62, 'other', 'Gone', 'info', '', 1, NULL, 1);
      INSERT INTO attachments (id, relative_path, original_filename, media_type, byte_size, sha256)
        VALUES (70, 'pets/70.jpg', 'a.jpg', 'image/jpeg', 1, printf('%064d', 0)),
               (71, 'pets/71.jpg', 'b.jpg', 'image/jpeg', 1, printf('%064d', 0)),
               (72, 'pets/72.pdf', 'c.pdf', 'application/pdf', 1, printf('%064d', 0));
      INSERT INTO pet_attachments (pet_id, attachment_id, attachment_role, is_primary, caption, sort_order)
        VALUES (60, 70, 'profile_photo', 0, 'side', 1), (60, 71, 'profile_photo', 1, '', 2),
               (60, 72, 'vaccination_document', 0, '', 0);
    )sql");

    // The series row comes first because the next appointment stores its id.
    const std::int64_t series = testing::insert_series_row(connection, {.client_id = 50, .pet_id = 60});
    // 86'400'000 is one day in milliseconds (24 * 60 * 60 * 1000), so this appointment lies a day
    // after the desk's visit times and the cancelled one two days after.
    testing::insert_appointment_row(connection, {.client_id = 50,
                                                 .pet_id = 60,
                                                 .series_id = series,
                                                 .occurrence_index = 1,
                                                 .starts_at = kVisitStartsAt + 86'400'000,
                                                 .ends_at = kVisitEndsAt + 86'400'000});
    // The cancelled appointment is the source of the "Sick" reason that the first test looks for.
    testing::insert_appointment_row(connection, {.client_id = 50,
                                                 .pet_id = 61,
                                                 .starts_at = kVisitStartsAt + 2 * 86'400'000,
                                                 .ends_at = kVisitEndsAt + 2 * 86'400'000,
                                                 .status = "cancelled",
                                                 .internal_notes = "moved",
                                                 .cancellation_reason = "Sick"});
    // This groom stays unfinished: its record gets no completed_at. It is the row that the
    // not-found test picks with "completed_at IS NULL", and the reason why the tests count two
    // finished grooming records and not three.
    const std::int64_t drafted = testing::insert_appointment_row(
        connection, {.client_id = 50, .pet_id = 61, .groomer_id = groomer_row_, .status = "in_progress"});
    testing::insert_grooming_record(connection, {.appointment_id = drafted, .pet_id = 61, .haircut_style = "Lion"});

    const std::int64_t groomed = testing::insert_appointment_row(
        connection, {.client_id = 50, .pet_id = 60, .status = "completed", .completed_at = kVisitEndsAt});
    // Nails goes in first but sorts second, so a reader that followed insertion order instead of
    // sort_order would give the lines the other way round.
    for (const auto& [name, sort_order] : {std::pair{"Nails", 1}, std::pair{"Bath", 0}}) {
      testing::insert_appointment_line_row(connection, {.appointment_id = groomed,
                                                        .service_name = name,
                                                        .adjustment_reason = "tolvane:extra",
                                                        .sort_order = sort_order});
    }
    const std::int64_t record = testing::insert_grooming_record(connection, {.appointment_id = groomed,
                                                                             .pet_id = 60,
                                                                             .groomer_id = groomer_row_,
                                                                             .completed_at = kVisitEndsAt,
                                                                             .total_price_minor = 6000,
                                                                             .shampoo = "Oat",
                                                                             .grooming_notes = "calm"});
    // The two services add up to the record's total, 4500 + 1500 = 6000. Their names are what the
    // first test expects as the summary "Bath, Nails".
    testing::insert_grooming_record_service(connection, record, "Bath", 4500);
    testing::insert_grooming_record_service(connection, record, "Nails", 1500);
    // The last arguments run 2, 1, 0 against the order of insertion, and both photo roles hang on
    // the same record.
    testing::insert_grooming_attachment(connection, record, "before_photo", 2);
    testing::insert_grooming_attachment(connection, record, "before_photo", 1);
    testing::insert_grooming_attachment(connection, record, "after_photo", 0);

    // Three sales from one template. The voided and refunded ones belong to the finished groom and
    // have a completion time; the open one has neither, which keeps it out of the snapshot's list.
    // Only the voided one gets voided_at and a reason.
    for (const char* status : {"voided", "refunded", "open"}) {
      const bool finished = std::string_view(status) != "open";
      const bool voided = std::string_view(status) == "voided";
      const std::int64_t sale = testing::insert_transaction(
          connection, {.appointment_id = finished ? std::optional(groomed) : std::nullopt,
                       .client_id = 50,
                       .status = status,
                       .subtotal_minor = 6000,
                       .discount_minor = 500,
                       .total_minor = 5500,
                       .completed_at = finished ? std::optional(kVisitEndsAt) : std::nullopt,
                       .voided_at = voided ? std::optional(kVisitEndsAt) : std::nullopt,
                       .void_reason = voided ? "Wrong client" : ""});
      // The sums agree: an item of 6000 and an adjustment of -500 give the total of 5500. The item
      // is inserted first with sort_order 1 and the adjustment second with 0, so insertion order
      // and sort order differ here too.
      testing::insert_transaction_item(connection, {.transaction_id = sale,
                                                    .description = "Bath",
                                                    .adjusted_unit_price_minor = 6000,
                                                    .line_total_minor = 6000,
                                                    .sort_order = 1});
      testing::insert_transaction_item(connection, {.transaction_id = sale,
                                                    .item_type = "adjustment",
                                                    .description = "Loyalty",
                                                    .quantity_milli = 2500,
                                                    .adjustment_reason = "tolvane:discount",
                                                    .line_total_minor = -500,
                                                    .sort_order = 0});
      testing::insert_payment(connection, {.transaction_id = sale,
                                           .method = "credit_card",
                                           .amount_minor = 5500,
                                           .provider_reference = "auth 77",
                                           .paid_at = kVisitEndsAt + 5});
      // A second, voided payment, inserted after the first but paid 5 earlier, so ordering by row
      // id and ordering by paid_at give different results.
      testing::insert_payment(connection, {.transaction_id = sale,
                                           .status = "voided",
                                           .amount_minor = 1,
                                           .paid_at = kVisitEndsAt,
                                           .voided_at = kVisitEndsAt,
                                           .void_reason = "Typed twice"});
    }
  }

  // Every row id of `table` matching `where`, newest first, so that the key
  // order is not the table's own.
  std::vector<std::int64_t> keys(const std::string& table, const std::string& where = "1") const {
    auto connection = connect();
    // A table name cannot be a bound parameter in SQL, so it is joined into the text. The default
    // condition "1" is true for every row.
    return select_row_ids(connection, "SELECT id FROM " + table + " WHERE " + where + " ORDER BY id DESC");
  }

  // The records of `keys`, each read alone by `load_one`, as the answer's JSON text.
  template <typename LoadOne>
  std::string one_by_one(const std::vector<std::int64_t>& keys, LoadOne&& load_one) const {
    auto connection = connect();
    Json records = Json::array();
    for (const std::int64_t key : keys) {
      // The result has two layers: the outer test says whether the read succeeded, the inner one
      // whether a record was found. A miss is reported with its key and left out of the array, so
      // the loop goes on and the text comparison in the caller sees a shorter list. An empty key
      // list gives "[]".
      auto record = load_one(connection, key);
      EXPECT_TRUE(record && *record) << key;
      if (record && *record) records.push_back(Json(**record));
    }
    return records.dump();
  }

  // The row ids of the records of `list`, found by their public ids in `table`.
  std::vector<std::int64_t> keys_of(const Json& list, const std::string& table) const {
    // The order of the list is kept. Comparing a list with one_by_one over these keys therefore
    // checks the content of the records, not whether the list itself is sorted rightly; a test
    // that cares about order needs keys from another source.
    std::vector<std::int64_t> listed;
    for (const Json& record : list)
      listed.push_back(number("SELECT id FROM " + table + " WHERE public_id=?1", record.at("id").get<std::string>()));
    return listed;
  }

  template <typename Records>
  static std::string answer_text(const RepositoryResult<Records>& records) {
    // A failed read is reported here with its error text, and the empty string returned then
    // differs from any JSON array, even an empty one, which is "[]".
    EXPECT_TRUE(records) << (records ? "" : repository_error_display(records.error()));
    return records ? Json(*records).dump() : std::string();
  }
};

TEST_F(BulkLoadingTest, ListsReadTogetherAreByteForByteTheRecordsReadOneByOne) {
  auto connection = connect();

  const auto appointments = keys("appointments");
  // The size is asserted before the texts are compared, since two empty lists would be equal and
  // prove nothing. The searches for single members further down have a like purpose: a field
  // missing from both ways of reading would still leave the texts equal.
  ASSERT_EQ(appointments.size(), 5U);
  const std::string together = answer_text(load_appointments_by_ids(connection, appointments));
  EXPECT_EQ(together, one_by_one(appointments, load_appointment));
  EXPECT_NE(together.find("\"cancellationReason\":\"Sick\""), std::string::npos);
  EXPECT_NE(together.find("\"adjustmentReason\":\"Long nails\""), std::string::npos);

  const auto records = keys("grooming_records", "completed_at IS NOT NULL");
  ASSERT_EQ(records.size(), 2U);
  // load_next_grooming_record gets the whole key list and answers with all its records in one
  // call, in the order of the keys; load_next_transaction below does the same for sales.
  const std::string groomed = answer_text(load_next_grooming_record(connection, records));
  EXPECT_EQ(groomed, one_by_one(records, load_grooming_record));
  EXPECT_NE(groomed.find("\"serviceSummary\":\"Bath, Nails\""), std::string::npos);

  const auto sales = keys("transactions");
  ASSERT_EQ(sales.size(), 4U);
  const std::string sold = answer_text(load_next_transaction(connection, sales));
  EXPECT_EQ(sold, one_by_one(sales, load_transaction));
  // No sale is stored under the status "draft"; the one seeded as "open" is answered with that
  // word.
  for (const char* status : {"\"draft\"", "\"voided\"", "\"refunded\"", "\"completed\""})
    EXPECT_NE(sold.find(status), std::string::npos) << status;

  const auto pets = keys("pets");
  ASSERT_EQ(pets.size(), 4U);
  const std::string listed = answer_text(load_pets(connection, pets));
  EXPECT_EQ(listed, one_by_one(pets, load_pet));
  // The primary flag comes from photo 71 and the label "Old" from the senior_pet warning, both of
  // pet 60.
  EXPECT_NE(listed.find("\"isPrimary\":true"), std::string::npos);
  EXPECT_NE(listed.find("\"label\":\"Old\""), std::string::npos);
}

// The answers write their members in key order straight from the record; the
// record form (the audit after-image) with its keys sorted is what they must equal.
TEST_F(BulkLoadingTest, AnswersAreTheRecordFormsWithTheirKeysSorted) {
  auto connection = connect();
  const auto appointments = load_appointments_by_ids(connection, keys("appointments"));
  ASSERT_TRUE(appointments);
  // Texts are compared, not values, because the order in which members are written is part of what
  // must match.
  for (const Appointment& appointment : *appointments)
    EXPECT_EQ(Json(appointment).dump(), sorted_keys(appointment_to_json(appointment)).dump());
  const auto records = load_next_grooming_record(connection, keys("grooming_records", "completed_at IS NOT NULL"));
  ASSERT_TRUE(records);
  for (const GroomingRecord& record : *records)
    EXPECT_EQ(Json(record).dump(), sorted_keys(grooming_record_json(record)).dump());
  const auto sales = load_next_transaction(connection, keys("transactions"));
  ASSERT_TRUE(sales);
  for (const Transaction& sale : *sales)
    EXPECT_EQ(Json(sale).dump(), sorted_keys(transaction_record_json(sale)).dump());
}

TEST_F(BulkLoadingTest, AKeyWhoseRecordIsGoneOrADraftIsNotFound) {
  auto connection = connect();
  // One key exists and one does not. A single missing key fails the whole load; the records that
  // were found are not returned as a shorter list.
  const std::vector<std::int64_t> missing = {keys("appointments").front(), 9999};
  // A load that succeeds becomes the word "loaded", so a wrong success shows up as a readable
  // mismatch. The parameter is generic because each loader has its own result type.
  const auto not_found = [](const auto& result) {
    return result ? std::string("loaded") : repository_error_user_message(result.error());
  };
  EXPECT_EQ(not_found(load_appointments_by_ids(connection, missing)), "That appointment no longer exists.");
  EXPECT_EQ(not_found(load_next_transaction(connection, {9999})), "That transaction no longer exists.");
  EXPECT_EQ(not_found(load_pets(connection, {9999})), "That pet no longer exists.");
  // The key is that of an existing row, the unfinished groom: the bulk loader treats a draft like
  // a record that is gone.
  EXPECT_EQ(not_found(load_next_grooming_record(connection, keys("grooming_records", "completed_at IS NULL"))),
            "That grooming record no longer exists.");
  // No keys is not an error; the answer is an empty list.
  EXPECT_EQ(answer_text(load_appointments_by_ids(connection, {})), "[]");
}

TEST_F(BulkLoadingTest, TheSnapshotListsTheRecordsTheSingleReadsGive) {
  const Json snapshot = succeed("getSnapshot");
  const Json& clients = snapshot.at("clients");
  EXPECT_EQ(clients.size(), 2U);  // not the archived one
  EXPECT_EQ(clients.dump(), one_by_one(keys_of(clients, "clients"), load_client));
  const Json& appointments = snapshot.at("appointments");
  // Cancelled and unfinished appointments are listed too, whereas the groom without a completion
  // time is missing from the two grooming records below.
  EXPECT_EQ(appointments.size(), 5U);
  EXPECT_EQ(appointments.dump(), one_by_one(keys_of(appointments, "appointments"), load_appointment));
  const Json& records = snapshot.at("groomingRecords");
  EXPECT_EQ(records.size(), 2U);
  EXPECT_EQ(records.dump(), one_by_one(keys_of(records, "grooming_records"), load_grooming_record));
  const Json& sales = snapshot.at("transactions");
  EXPECT_EQ(sales.size(), 3U);  // the unfinished sale has no completion time
  EXPECT_EQ(sales.dump(), one_by_one(keys_of(sales, "transactions"), load_transaction));
  // A listed pet is its single read, member for member and in its order, less
  // what the list does not read; its birthday and warnings have tests of their own.
  const auto without = [](Json pet, std::initializer_list<const char*> names) {
    for (const char* name : names) pet.erase(name);
    return pet.dump();
  };
  const Json& pets = snapshot.at("pets");
  // Three of the four pets: 62, deceased and archived, is left out.
  ASSERT_EQ(pets.size(), 3U);
  const Json single = Json::parse(one_by_one(keys_of(pets, "pets"), load_pet));
  for (std::size_t at = 0; at < pets.size(); ++at) {
    // Three members are dropped from both sides, six more from the single read alone. If the list
    // began to write one of those six, such as the veterinarian, this comparison would fail and
    // the names here would have to change with it.
    EXPECT_EQ(without(pets[at], {"birthday", "warnings", "photos"}),
              without(single[at], {"birthday", "warnings", "photos", "spayedNeutered", "approximateAgeYears",
                                   "veterinarian", "veterinarianPhone", "vaccineInformation", "vaccineExpiration"}));
  }
}

TEST_F(BulkLoadingTest, TheSnapshotTextIsTheTextOfItsOwnValue) {
  auto answer = answer_repository_operation(context_, "getSnapshot", Json::array());
  ASSERT_TRUE(answer) << repository_error_display(answer.error());
  // The snapshot must come as text already written, not as a JSON value. The pointer looks into
  // answer, which therefore has to outlive it.
  const auto* written = std::get_if<JsonText>(&*answer);
  ASSERT_NE(written, nullptr);
  const Json value = Json::parse(written->text);
  // Parsing and dumping again must return the same bytes, so the written text can hold no extra
  // spaces and no member twice, as either would be lost on the way.
  EXPECT_EQ(value.dump(), written->text);
  EXPECT_EQ(value.at("pets").size(), 3U);
}

TEST_F(BulkLoadingTest, ClientSearchReadsItsPageAsTheSingleReadsDo) {
  for (const char* text : {"", "ross", "BEE", "o", "biscuit", "nobody"}) {
    for (const bool archived : {false, true}) {
      SCOPED_TRACE(std::string(text) + (archived ? " with archived" : ""));
      const Json page = succeed("searchClients", Json::array({text, {{"includeArchived", archived}}}).dump());
      const Json& items = page.at("items");
      EXPECT_EQ(items.dump(), one_by_one(keys_of(items, "clients"), load_client));
      // text is a plain pointer, so it is wrapped to compare characters rather than addresses. All
      // three clients match "o"; without the archived client 51 two remain.
      if (std::string_view(text) == "o") {
        EXPECT_EQ(items.size(), archived ? 3U : 2U);
      }
    }
  }
}

TEST_F(BulkLoadingTest, ClientSearchFindsWhatTheLikeFilterFound) {
  // The filter as it stood when every text was matched with LIKE.
  const std::string reference =
      "SELECT c.id FROM clients c WHERE (?1 = 1 OR c.account_status <> 'archived') AND (?2 = '' "
      "OR trim(c.first_name || ' ' || c.last_name) LIKE ?3 OR trim(c.last_name || ' ' || c.first_name) LIKE ?3 "
      "OR c.preferred_name LIKE ?3 OR c.email LIKE ?3 "
      "OR (?4 <> '' AND (c.normalized_primary_phone LIKE ?5 OR c.normalized_alternate_phone LIKE ?5)) "
      "OR c.id IN (SELECT p.client_id FROM pets p WHERE p.name LIKE ?3)) ORDER BY c.id";
  {
    auto connection = connect();
    // The seeded clients have no email or phone, so client 50 gets both: mixed case for
    // "example.COM", and a number that "(512) 555" reaches as the digits 512555. The block closes
    // this connection before the searches start.
    connection.exec("UPDATE clients SET email='BEA.R@Example.com', normalized_primary_phone='5125550142' WHERE id=50");
  }
  // "%" and "_" act as wildcards in the reference, and the search has to follow: "r_ss" finds
  // Ross, and "b%s" finds Bea Ross.
  for (const char* text : {"", "ross", "ROSS", "bea ross", "ross bea", "bee", "o", "biscuit", "example.COM", "%", "_o",
                           "r_ss", "b%s", "555", "(512) 555", "0142", "nobody", "é"}) {
    for (const bool archived : {false, true}) {
      SCOPED_TRACE(std::string(text) + (archived ? " with archived" : ""));
      // The shop's stored texts are ASCII, so LIKE with the folded text answers as folding both sides does.
      const std::string prepared = fold_for_search(trim_white_space(text));
      const std::string digits = phone_digits(prepared);
      auto connection = connect();
      auto select = connection.prepare(reference);
      select.bind_all(archived, prepared, "%" + prepared + "%", digits, "%" + digits + "%");
      std::vector<std::int64_t> expected;
      while (select.step()) expected.push_back(select.column_int64(0));

      // The page size of 200 is far above the number of clients, so all matches fit on one page
      // and can be compared as a whole.
      const Json page =
          succeed("searchClients", Json::array({text, {{"includeArchived", archived}, {"pageSize", 200}}}).dump());
      std::vector<std::int64_t> found = keys_of(page.at("items"), "clients");
      // The reference is ordered by id, so the found ids are sorted to match; the order of the
      // page is not checked here.
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, expected);
      EXPECT_EQ(page.at("total"), expected.size());
    }
  }
}

TEST_F(BulkLoadingTest, PetSearchFindsWhatTheOwnerJoinedFilterFoundAndLoadsThemAsTheSingleRead) {
  // The filter as it stood before the owners were matched as one set.
  const std::string reference =
      "SELECT p.id FROM pets p JOIN clients c ON c.id=p.client_id WHERE (?1 = 1 OR p.status = 'active') "
      "AND (?2 = '' OR lower(p.name) LIKE ?3 OR lower(p.breed) LIKE ?3 "
      "OR lower(trim(c.first_name || ' ' || c.last_name)) LIKE ?3 OR lower(c.preferred_name) LIKE ?3) "
      "ORDER BY p.status <> 'active', p.name COLLATE NOCASE";
  for (const char* text : {"", "bi", "ROSS", "bea ross", "bee", "poo", "%", "_o", "nobody", "ada"}) {
    for (const bool archived : {false, true}) {
      SCOPED_TRACE(std::string(text) + (archived ? " with archived" : ""));
      std::string prepared;
      // tolower is undefined for negative values other than EOF, so each char goes through
      // unsigned char first.
      for (const char c : std::string_view(text))
        prepared += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto connection = connect();
      auto select = connection.prepare(reference);
      select.bind_all(archived, prepared, "%" + prepared + "%");
      std::vector<std::int64_t> expected;
      while (select.step()) expected.push_back(select.column_int64(0));

      const Json page = succeed("searchPets", Json::array({text, {{"includeArchived", archived}}}).dump());
      EXPECT_EQ(page.at("total"), expected.size());
      // The keys come from the reference in its own order, so equal text proves both the records
      // and their sequence.
      EXPECT_EQ(page.at("items").dump(), one_by_one(expected, load_pet));
    }
  }
}

TEST_F(BulkLoadingTest, APetPagePastTheEndStillCountsEveryMatch) {
  // Pages count from 1: with a size of 1, page 3 skips two pets and shows the last of the three
  // active ones. Page 9 skips eight and is empty, yet the total must still be 3, so it cannot be
  // taken from the rows of the page.
  const Json page = succeed("searchPets", R"(["", {"page": 3, "pageSize": 1}])");
  EXPECT_EQ(page.at("items").size(), 1U);
  EXPECT_EQ(page.at("total"), 3);
  const Json beyond = succeed("searchPets", R"(["", {"page": 9, "pageSize": 1}])");
  EXPECT_EQ(beyond.at("items"), Json::array());
  EXPECT_EQ(beyond.at("total"), 3);
}

}  // namespace
}  // namespace tolvane::repository
