/*
 * Covers a pet's whole life in the repository: creating, reading, updating, archiving and
 * searching, together with the weight and birth date rules those operations rest on. Fixture tests
 * send operations by name and compare the answer with the rows and the audit log, while the two
 * rule tests call the helpers directly. The clock is fixed, so ages and times come out the same on
 * each run. Many cases guard the promise that a refused or failed change leaves nothing behind,
 * and the search tests pin down matching, order, paging and owners.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "repository/fixtures/pets_fixture.h"
#include "repository/pets/pets_rules.h"
#include "util/clock.h"

namespace tolvane::repository {
namespace {

// The year matters as much as the time: approximate ages are counted back from 2025, so another
// year would change the expected dates.
constexpr std::int64_t kJune15th2025 = 1749988800000;  // 2025-06-15T12:00:00Z

class PetsTest : public testing::PetsFixture {
 protected:
  // The body fixes the clock after the client is inserted but before any test body runs, so the
  // pets made by the tests carry this time.
  PetsTest() : client_id_(insert_client("Ada")) { set_now_unix_ms_for_testing(kJune15th2025); }

  std::vector<std::string> audit_actions(const std::string& entity_type) {
    std::vector<std::string> actions;
    // Sorting by id gives the order of writing, which lets the tests compare the exact sequence of
    // actions.
    auto select = connection_.prepare("SELECT action FROM audit_log WHERE entity_type=?1 ORDER BY id");
    select.bind_text(1, entity_type);
    while (select.step()) actions.push_back(select.column_text(0));
    return actions;
  }

  // The names of the pets searchPets lists for `text`, in order.
  std::vector<std::string> names(const std::string& text, const Json& options = nullptr) {
    // The options are sent as an explicit null when a test gives none, and the operation then uses
    // its defaults. Only the names on the returned page are collected, not the full set of
    // matches.
    const Json page = call("searchPets", Json::array({text, options}));
    std::vector<std::string> found;
    for (const Json& pet : page["items"]) found.push_back(pet["name"]);
    return found;
  }

  std::string client_id_;
};

TEST_F(PetsTest, CreatePetStoresCleanedValuesAndAnswersTheRecordItAudits) {
  const Json pet = create_pet(client_id_, {{"name", " Rex "},
                                           {"species", " Dog "},
                                           {"spayedNeutered", true},
                                           {"weightLbs", 10},
                                           {"primaryColor", " Brown "},
                                           {"veterinarian", "Bay Clinic"},
                                           {"veterinarianPhone", "(555) 010-0123"},
                                           {"vaccineInformation", " Rabies "},
                                           {"vaccineExpiration", "2026-01-31"}});
  EXPECT_EQ(pet["name"], "Rex");
  EXPECT_EQ(pet["species"], "dog");
  EXPECT_EQ(pet["spayedNeutered"], true);
  // Weights are kept in whole grams: 10 lb is 4535.9237 g and is stored as 4536, so the answer is
  // about 10.00017 and not exactly 10.
  EXPECT_DOUBLE_EQ(pet["weightLbs"].get<double>(), 4536 / 453.59237);
  EXPECT_EQ(pet["primaryColor"], "Brown");
  EXPECT_EQ(pet["veterinarian"], "Bay Clinic");
  EXPECT_EQ(pet["veterinarianPhone"], "(555) 010-0123");
  EXPECT_EQ(pet["vaccineInformation"], "Rabies");
  EXPECT_EQ(pet["vaccineExpiration"], "2026-01-31");
  EXPECT_EQ(pet["status"], "active");
  EXPECT_EQ(pet["warnings"], Json::array());
  EXPECT_EQ(pet["photos"], Json::array());
  // Absent colours are stored empty and left out of the answer, never null.
  for (const char* absent : {"secondaryColor", "coatType", "birthday", "approximateAgeYears", "allergies"})
    EXPECT_FALSE(pet.contains(absent)) << absent;

  // The brackets show that the colour is an empty string, since a NULL would make the whole text
  // NULL.
  EXPECT_EQ(text("SELECT reproductive_status || ' ' || weight_grams || ' [' || secondary_color || ']' FROM pets"),
            "neutered 4536 []");
  // The phone is stored a second time as digits only, which is the form used to recognise the same
  // clinic again. The answer keeps the punctuation as typed.
  EXPECT_EQ(text("SELECT normalized_phone FROM veterinarians"), "5550100123");
  EXPECT_EQ(audit_actions("pet"), std::vector<std::string>{"pet.created"});
  // The audit row records the same JSON text as the answer, so the two cannot drift apart in
  // content or key order.
  EXPECT_EQ(text("SELECT after_json FROM audit_log"), pet.dump());
  EXPECT_EQ(text("SELECT entity_public_id FROM audit_log"), pet["id"]);
}

TEST_F(PetsTest, CreatePetRefusesBadValuesAndWritesNothing) {
  const std::string archived_client = insert_client("Bo", "Lane", "", "archived");
  struct Case {
    Json changes;
    std::string sentence;
  };
  // Each entry changes an otherwise valid profile, so the sentence belongs to that change alone.
  // Species is trimmed and lowered before matching, but sex is matched exactly, so " male" fails.
  // A phone needs a clinic and an expiration needs a vaccine, and a vaccine of only spaces counts
  // as none.
  const std::vector<Case> cases = {
      {{{"name", "  "}}, "Pet name is required."},
      {{{"species", "Horse"}}, "Choose dog, cat, or other for species."},
      {{{"species", "dogs"}}, "Choose dog, cat, or other for species."},
      {{{"sex", "Male"}}, "Choose a valid sex."},
      {{{"sex", " male"}}, "Choose a valid sex."},
      {{{"weightLbs", 1102.01}}, "Enter a valid pet weight."},
      {{{"weightLbs", -0.5}}, "Enter a valid pet weight."},
      {{{"clientId", archived_client}}, "Restore the client before adding a pet."},
      {{{"clientId", "0123456789abcdef0123456789abcdef"}}, "That client no longer exists."},
      {{{"preferredGroomerId", "nobody"}}, "That staff no longer exists."},
      {{{"approximateAgeYears", 101}}, "Enter an approximate age of 100 years or less."},
      {{{"birthday", "2019-02-30"}}, "Enter a valid date and time."},
      {{{"birthday", " 2019-01-01"}}, "Enter a valid date and time."},
      {{{"veterinarianPhone", "555 010 0123"}}, "Veterinarian is required."},
      {{{"veterinarian", "Bay Clinic"}, {"veterinarianPhone", "55501"}},
       "Enter a phone number with at least 7 digits."},
      // The vaccination is written last: its failure undoes the new veterinarian too.
      {{{"veterinarian", "Bay Clinic"}, {"vaccineInformation", "Rabies"}, {"vaccineExpiration", "31/01/2026"}},
       "Enter a valid date and time."},
      {{{"veterinarian", "Bay Clinic"}, {"vaccineExpiration", "2026-01-31"}},
       "Enter the vaccine this expiration belongs to."},
      {{{"vaccineInformation", "  "}, {"vaccineExpiration", "2026-01-31"}},
       "Enter the vaccine this expiration belongs to."},
  };
  for (const Case& c : cases) {
    Json profile = {{"clientId", client_id_}, {"name", "Rex"}, {"species", "dog"}, {"breed", ""},
                    {"mixedBreed", false},    {"sex", "male"}};
    // Replaces or adds only the keys named by the case; the rest of the valid profile stays.
    profile.update(c.changes);
    EXPECT_EQ(failure("createPet", Json::array({profile})), c.sentence) << c.changes.dump();
  }
  // Counted after all the cases, so a pet, clinic or audit row left by any one of them would show.
  EXPECT_EQ(count("SELECT count(*) FROM pets"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM veterinarians"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM audit_log"), 0);
  // A client on hold may get pets.
  EXPECT_EQ(create_pet(insert_client("Cy", "Hold", "", "on_hold"))["name"], "Rex");
}

TEST(PetWeight, PoundsBecomeWholeGramsRoundingHalvesAwayFromZero) {
  struct Case {
    double pounds;
    std::optional<std::int64_t> grams;
  };
  // The grams are the pounds times 453.59237: 1102 lb is 499858.79 g and becomes 499859. The two
  // tiny weights land exactly on a half, where rounding to even would give 0 and 2 instead of 1
  // and 3. Infinity and NaN must be refused before they can reach an integer conversion.
  const std::vector<Case> cases = {
      {10, 4536},
      {1102, 499859},
      {0, 0},
      {0.001102311310924388, 1},   // exactly 0.5 g
      {0.0055115565546219394, 3},  // exactly 2.5 g: away from zero, not to even
      {1102.01, std::nullopt},
      {-0.5, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) {
    auto grams = weight_lbs_to_grams(c.pounds);
    if (c.grams) {
      ASSERT_TRUE(grams) << c.pounds;
      // Two layers are unwrapped: the outer result says whether the weight was valid, the inner
      // optional whether there was one.
      EXPECT_EQ(**grams, *c.grams) << c.pounds;
    } else {
      ASSERT_FALSE(grams) << c.pounds;
      EXPECT_EQ(repository_error_user_message(grams.error()), "Enter a valid pet weight.");
    }
  }
  // No weight is a success that holds an empty optional, not a failure.
  EXPECT_FALSE(*weight_lbs_to_grams(std::nullopt));
  EXPECT_DOUBLE_EQ(grams_to_pounds(4536), 10.000168212706047);
}

TEST(PetBirthDate, ABirthdayWinsOverAnApproximateAge) {
  // This test has no fixture, so it fixes the clock itself; the ages below are counted from 2025.
  set_now_unix_ms_for_testing(kJune15th2025);
  struct Case {
    std::optional<std::string> birthday;
    std::optional<std::uint16_t> age;
    std::optional<std::string> date;  // none: no date
    bool approximate;
    std::string failure;  // the sentence, when it fails
  };
  // An age becomes 1 January of the current year minus the age: 3 gives 2022-01-01 and 100 gives
  // 1925-01-01. A blank birthday counts as absent and lets the age decide, but one with content is
  // not trimmed, so a trailing space fails. The date must exist and have two-digit months and
  // days.
  const std::vector<Case> cases = {
      {std::nullopt, 3, "2022-01-01", true, ""},
      {std::nullopt, 0, "2025-01-01", true, ""},
      {std::nullopt, 100, "1925-01-01", true, ""},
      {"   ", 3, "2022-01-01", true, ""},
      {"2019-02-28", 5, "2019-02-28", false, ""},
      {"2020-02-29", std::nullopt, "2020-02-29", false, ""},
      {"", std::nullopt, std::nullopt, false, ""},
      {std::nullopt, std::nullopt, std::nullopt, false, ""},
      {std::nullopt, 101, std::nullopt, false, "Enter an approximate age of 100 years or less."},
      {"2019-02-30", std::nullopt, std::nullopt, false, "Enter a valid date and time."},
      {"2019-1-01", std::nullopt, std::nullopt, false, "Enter a valid date and time."},
      {"2019-01-01 ", std::nullopt, std::nullopt, false, "Enter a valid date and time."},
  };
  for (const Case& c : cases) {
    auto resolved = resolve_birth_date(c.birthday, c.age);
    // Names the case in failure messages, since both inputs may be absent.
    const std::string label = c.birthday.value_or("(none)") + " / " + (c.age ? std::to_string(*c.age) : "(none)");
    if (!c.failure.empty()) {
      ASSERT_FALSE(resolved) << label;
      EXPECT_EQ(repository_error_user_message(resolved.error()), c.failure) << label;
      continue;
    }
    ASSERT_TRUE(resolved) << label;
    EXPECT_EQ(resolved->date, c.date) << label;
    EXPECT_EQ(resolved->is_approximate, c.approximate) << label;
  }
  // The fixed time is not tied to this test and would carry over to later ones in the same
  // process, so it is dropped here.
  set_now_unix_ms_for_testing(std::nullopt);
}

TEST_F(PetsTest, AnApproximateBirthDateReadsBackAsAnAge) {
  const Json pet = create_pet(client_id_, {{"approximateAgeYears", 4}});
  EXPECT_EQ(pet["approximateAgeYears"], 4);
  EXPECT_FALSE(pet.contains("birthday"));
  // An age of 4 in 2025 is stored as 2021-01-01 with the approximate flag set. That flag alone
  // decides whether the answer shows an age or a birthday.
  EXPECT_EQ(text("SELECT birth_date || ' ' || birth_date_is_approximate FROM pets"), "2021-01-01 1");

  // A date after the current year would give an age of minus five; the answer stops at zero.
  connection_.exec("UPDATE pets SET birth_date='2030-01-01'");
  EXPECT_EQ(call("getPet", Json::array({pet["id"]}))["approximateAgeYears"], 0);

  // The same stored date now reads back as a birthday, future or not, because the flag is gone.
  connection_.exec("UPDATE pets SET birth_date_is_approximate=0");
  const Json exact = call("getPet", Json::array({pet["id"]}));
  EXPECT_EQ(exact["birthday"], "2030-01-01");
  EXPECT_FALSE(exact.contains("approximateAgeYears"));

  // An age cannot be worked out from text that is no date, and then the whole read fails instead
  // of leaving the age out.
  connection_.exec("UPDATE pets SET birth_date='soon', birth_date_is_approximate=1");
  EXPECT_EQ(failure("getPet", Json::array({pet["id"]})), "Enter a valid date and time.");
}

TEST_F(PetsTest, UpdateChangesOnlyTheKeysItIsSent) {
  const Json created = create_pet(client_id_, {{"spayedNeutered", true},
                                               {"birthday", "2019-05-01"},
                                               {"weightLbs", 20},
                                               {"veterinarian", "Bay Clinic"},
                                               {"veterinarianPhone", "555-010-0123"}});
  const Json id = created["id"];
  // Sends the changes for the one pet of this test, so that each step builds on what the step
  // before it stored.
  const auto update = [&](const Json& changes) { return call("updatePet", Json::array({id, changes})); };

  // A new sex alone keeps the stored reproductive status; with the answer it is recomputed.
  EXPECT_EQ(update({{"sex", "female"}})["sex"], "female");
  EXPECT_EQ(text("SELECT reproductive_status FROM pets"), "neutered");
  // The sex is not sent here, so the stored "female" is combined with the answer and gives
  // "spayed".
  update({{"spayedNeutered", true}});
  EXPECT_EQ(text("SELECT reproductive_status FROM pets"), "spayed");

  // Free text from an update is stored as typed.
  EXPECT_EQ(update({{"primaryColor", " Red "}})["primaryColor"], " Red ");

  // An update without keys is still a successful update: it keeps the values and, as the list at
  // the end shows, writes an audit row.
  const Json unchanged = update(Json::object());
  EXPECT_EQ(unchanged["birthday"], "2019-05-01");
  EXPECT_DOUBLE_EQ(unchanged["weightLbs"].get<double>(), created["weightLbs"].get<double>());
  EXPECT_EQ(unchanged["veterinarian"], "Bay Clinic");

  // An empty string clears a value, while a key that is not sent leaves it alone.
  const Json cleared = update({{"birthday", ""}, {"veterinarian", ""}, {"veterinarianPhone", ""}});
  EXPECT_FALSE(cleared.contains("birthday"));
  EXPECT_FALSE(cleared.contains("veterinarian"));
  EXPECT_FALSE(cleared.contains("veterinarianPhone"));
  // The date becomes NULL and its approximate flag goes back to 0.
  EXPECT_EQ(text("SELECT ifnull(birth_date,'none') || birth_date_is_approximate FROM pets"), "none0");

  // A pet may move to an archived client.
  const std::string archived_client = insert_client("Bo", "Lane", "", "archived");
  // Creating a pet for an archived client is refused, but moving an existing pet to one is
  // allowed.
  EXPECT_EQ(update({{"clientId", archived_client}})["clientId"], archived_client);

  EXPECT_EQ(failure("updatePet", Json::array({id, {{"species", "bird"}}})), "Choose dog, cat, or other for species.");
  EXPECT_EQ(failure("updatePet", Json::array({"no-such-pet", Json::object()})), "That pet no longer exists.");
  EXPECT_EQ(failure("updatePet", Json::array({id})), "The pet changes is required.");
  // One creation and six updates: sex, reproductive answer, colour, the empty change, the clearing
  // and the new client. The three refused calls add nothing.
  EXPECT_EQ(audit_actions("pet"), (std::vector<std::string>{"pet.created", "pet.updated", "pet.updated", "pet.updated",
                                                            "pet.updated", "pet.updated", "pet.updated"}));
}

TEST_F(PetsTest, UpdateMergesTheVaccinationAndTheVeterinarianOverWhatIsStored) {
  const Json base = {{"veterinarian", "Bay Clinic"},
                     {"veterinarianPhone", "555-010-0123"},
                     {"vaccineInformation", "Rabies"},
                     {"vaccineExpiration", "2026-01-31"}};
  struct Case {
    Json changes;
    std::string veterinarian, phone, vaccine, expiration;  // "" where the answer has no such key
  };
  // A key that is not sent is filled from the stored pair before the pair is checked. So a new
  // expiration keeps "Rabies", and a new clinic keeps the old phone. Clearing the leading half
  // drops its partner too: without the vaccine there is no expiration, and without the clinic no
  // phone.
  const std::vector<Case> cases = {
      {{{"vaccineExpiration", "2027-02-28"}}, "Bay Clinic", "555-010-0123", "Rabies", "2027-02-28"},
      {{{"vaccineInformation", "DHPP"}}, "Bay Clinic", "555-010-0123", "DHPP", "2026-01-31"},
      {{{"vaccineExpiration", ""}}, "Bay Clinic", "555-010-0123", "Rabies", ""},
      {{{"vaccineInformation", ""}}, "Bay Clinic", "555-010-0123", "", ""},
      {{{"veterinarian", "Hill Vets"}}, "Hill Vets", "555-010-0123", "Rabies", "2026-01-31"},
      {{{"veterinarianPhone", "555-010-0999"}}, "Bay Clinic", "555-010-0999", "Rabies", "2026-01-31"},
      {{{"veterinarian", ""}}, "", "", "Rabies", "2026-01-31"},
  };
  for (const Case& c : cases) {
    // A new pet for each case, so that no case starts from the changes of another. The pets share
    // clinics, which the counts below rely on.
    const Json pet = create_pet(client_id_, base);
    const Json updated = call("updatePet", Json::array({pet["id"], c.changes}));
    // Turns a key missing from the answer into an empty string, matching the convention of the
    // table.
    const auto shown = [&](const char* key) { return updated.value(key, std::string()); };
    EXPECT_EQ(shown("veterinarian"), c.veterinarian) << c.changes.dump();
    EXPECT_EQ(shown("veterinarianPhone"), c.phone) << c.changes.dump();
    EXPECT_EQ(shown("vaccineInformation"), c.vaccine) << c.changes.dump();
    EXPECT_EQ(shown("vaccineExpiration"), c.expiration) << c.changes.dump();
  }
  // The same clinic with the same digits is one veterinarian, whatever the letter case and punctuation;
  // other digits make another one.
  create_pet(client_id_, {{"veterinarian", "BAY CLINIC"}, {"veterinarianPhone", "555.010.0123"}});
  // SQLite's LIKE ignores the case of ASCII letters, so this would also find a second row stored
  // as "BAY CLINIC".
  EXPECT_EQ(count("SELECT count(*) FROM veterinarians WHERE clinic_name LIKE 'bay clinic' "
                  "AND normalized_phone='5550100123'"),
            1);
  // One row for the digits ending in 0123 and one for those ending in 0999; the pets created again
  // and again in the loop add no more.
  EXPECT_EQ(count("SELECT count(*) FROM veterinarians WHERE clinic_name LIKE 'bay clinic'"), 2);
}

TEST_F(PetsTest, UpdateRefusesAnExpirationLeftWithoutItsVaccineAndKeepsTheStoredOne) {
  const Json vaccinated =
      create_pet(client_id_, {{"vaccineInformation", "Rabies"}, {"vaccineExpiration", "2026-01-31"}});
  const Json unvaccinated = create_pet(client_id_);
  const auto stored = [&](const Json& pet) {
    // The left join keeps a pet without vaccinations in the result, so it reads as "none".
    return text(
        "SELECT ifnull(group_concat(v.vaccine_name || ' ' || ifnull(v.expiration_date, '-')), 'none') FROM pets p "
        "LEFT JOIN pet_vaccinations v ON v.pet_id=p.id WHERE p.public_id='" +
        pet["id"].get<std::string>() + "'");
  };
  struct Case {
    // Only a reference is held, so the pets must outlive the table; both are locals declared above
    // it.
    const Json& pet;
    Json changes;
  };
  // Clearing the vaccine alone is allowed and takes the expiration with it, but sending an
  // expiration in the same request is refused, even the one already stored. The last case also
  // renames the pet, to show that the rest of the request is not saved either.
  const std::vector<Case> cases = {
      {unvaccinated, {{"vaccineExpiration", "2027-02-28"}}},
      {unvaccinated, {{"vaccineInformation", ""}, {"vaccineExpiration", "2027-02-28"}}},
      {vaccinated, {{"vaccineInformation", " "}, {"vaccineExpiration", "2026-01-31"}}},
      {vaccinated, {{"vaccineInformation", ""}, {"vaccineExpiration", "2027-02-28"}, {"name", "Renamed"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(failure("updatePet", Json::array({c.pet["id"], c.changes})),
              "Enter the vaccine this expiration belongs to.")
        << c.changes.dump();
  EXPECT_EQ(stored(vaccinated), "Rabies 2026-01-31");
  EXPECT_EQ(stored(unvaccinated), "none");
  EXPECT_EQ(count("SELECT count(*) FROM pets WHERE name='Renamed'"), 0);
  // Only the two creations are recorded; no refused update reached the log.
  EXPECT_EQ(audit_actions("pet"), (std::vector<std::string>{"pet.created", "pet.created"}));
}

TEST_F(PetsTest, ArchiveKeepsTheFirstArchiveTimeAndAuditsEachCall) {
  const Json id = create_pet(client_id_)["id"];
  const Json first = call("archivePet", Json::array({id}));
  EXPECT_EQ(first["status"], "archived");
  set_now_unix_ms_for_testing(kJune15th2025 + 60000);
  const Json second = call("archivePet", Json::array({id}));
  // The second call, a minute later, leaves the first archive time in place, while updatedAt moves
  // and the call is audited again.
  EXPECT_EQ(count("SELECT archived_at FROM pets"), kJune15th2025);
  EXPECT_NE(second["updatedAt"], first["updatedAt"]);
  EXPECT_EQ(audit_actions("pet"), (std::vector<std::string>{"pet.created", "pet.archived", "pet.archived"}));

  // "deceased" is a status the table can hold, but the answer knows it only as "archived".
  connection_.exec("UPDATE pets SET status='deceased'");
  EXPECT_EQ(call("getPet", Json::array({id}))["status"], "archived");
  EXPECT_EQ(failure("archivePet", Json::array({"no-such-pet"})), "That pet no longer exists.");
}

TEST_F(PetsTest, AChangeWhoseAuditRowCannotBeWrittenIsUndone) {
  const Json pet = create_pet(client_id_);
  const Json warning =
      call("addPetWarning", Json::array({pet["id"], {{"type", "allergy"}, {"label", "Nuts"}, {"severity", "notice"}}}));
  // A snapshot of both tables in one string. A new row, a changed name, status or time, or a
  // changed warning would alter it.
  const std::string before = text(
      "SELECT group_concat(x) FROM (SELECT name || status || updated_at AS x FROM pets "
      "UNION ALL SELECT is_active || title FROM pet_warnings)");
  // Makes each insert into the audit log fail, so an operation gets as far as its audit row and
  // must then undo the change it has already made.
  connection_.exec(
      "CREATE TRIGGER refuse_audit BEFORE INSERT ON audit_log BEGIN SELECT RAISE(ABORT, 'audit refused'); END");
  // Moves the clock on, so that a changed updated_at which was not rolled back would differ from
  // the snapshot.
  set_now_unix_ms_for_testing(kJune15th2025 + 1000);
  const std::string save_failed = "Tolvane could not save that change. No partial change was kept. Please try again.";
  // The five writing operations of pets and warnings, each with valid arguments, so that the audit
  // row is the only thing that can stop them.
  const std::vector<std::pair<std::string, Json>> writes = {
      {"createPet", Json::array({{{"clientId", client_id_},
                                  {"name", "Max"},
                                  {"species", "cat"},
                                  {"breed", ""},
                                  {"mixedBreed", true},
                                  {"sex", "female"}}})},
      {"updatePet", Json::array({pet["id"], {{"name", "Rexy"}}})},
      {"archivePet", Json::array({pet["id"]})},
      {"addPetWarning", Json::array({pet["id"], {{"type", "other"}, {"label", "Old"}, {"severity", "notice"}}})},
      {"setPetWarningActive", Json::array({pet["id"], warning["id"], false})},
  };
  for (const auto& [operation, arguments] : writes) EXPECT_EQ(failure(operation, arguments), save_failed) << operation;
  EXPECT_EQ(text("SELECT group_concat(x) FROM (SELECT name || status || updated_at AS x FROM pets "
                 "UNION ALL SELECT is_active || title FROM pet_warnings)"),
            before);
}

TEST_F(PetsTest, LoadingShowsTheLatestVaccinationAndLeavesBlankTextsOut) {
  const Json id = create_pet(client_id_)["id"];
  // The rows refer to pet 1 directly, which works because this test creates a single pet in a
  // fresh database.
  connection_.exec(
      "UPDATE pets SET coat_type='   ', coat_condition=' Matted ';"
      "INSERT INTO pet_vaccinations (pet_id,vaccine_name,expiration_date) VALUES "
      "(1,'Undated',NULL),(1,'Older','2025-01-01'),(1,'Latest A','2026-01-01'),(1,'Latest B','2026-01-01')");
  const Json pet = call("getPet", Json::array({id}));
  // The latest expiration wins and undated rows come after dated ones. "Latest A" and "Latest B"
  // share a date, so the row added later is shown.
  EXPECT_EQ(pet["vaccineInformation"], "Latest B");
  EXPECT_EQ(pet["vaccineExpiration"], "2026-01-01");
  EXPECT_FALSE(pet.contains("coatType"));
  // Blank text is left out of the answer, but text with content is returned with its spaces
  // untouched.
  EXPECT_EQ(pet["coatCondition"], " Matted ");
  EXPECT_FALSE(pet.contains("spayedNeutered"));

  // Reading an unknown pet answers null, whereas updating or archiving one is a failure.
  EXPECT_EQ(call("getPet", Json::array({"no-such-pet"})), Json());
  // Differs from the real id only at the end, so a lookup by prefix would wrongly find the pet.
  EXPECT_EQ(call("getPet", Json::array({id.get<std::string>().substr(0, 31) + "X"})), Json());
}

TEST_F(PetsTest, PetInputRecordsDecodeByTheCommonRules) {
  const Json missing_sex_and_breed = {
      {"clientId", client_id_}, {"name", "Rex"}, {"species", "dog"}, {"mixedBreed", false}};
  const std::string decode_sentence = "Tolvane could not understand that request. Please try again.";
  struct Case {
    std::string operation;
    Json arguments;
    std::string technical;  // the log text
  };
  // Only one missing field is reported, here the breed, though the sex is missing too. 3.0 has the
  // wrong type for an integer although it is whole, while 70000 has the right type but exceeds
  // 65535. A record may also be sent as an array, and then its length must fit. The pet id "x" is
  // never reported as unknown, because decoding fails first.
  const std::vector<Case> cases = {
      {"createPet", Json::array({missing_sex_and_breed}), "could not decode request: missing field `breed`"},
      {"createPet", Json::array(), "The pet is required."},
      {"createPet", Json::array({"Rex"}),
       "could not decode request: invalid type for `pet`, expected struct PetProfileInput"},
      {"updatePet", Json::array({"x", {{"approximateAgeYears", 3.0}}}),
       "could not decode request: invalid type for `approximateAgeYears`, expected u16"},
      {"updatePet", Json::array({"x", {{"approximateAgeYears", 70000}}}),
       "could not decode request: invalid value for `approximateAgeYears`, expected u16"},
      {"updatePet", Json::array({"x", {{"weightLbs", "12"}}}),
       "could not decode request: invalid type for `weightLbs`, expected f64"},
      {"updatePet", Json::array({"x", Json::array({nullptr})}),
       "could not decode request: invalid length 1, expected struct PetUpdateInput with 32 elements"},
  };
  for (const Case& c : cases) {
    auto result = dispatch(c.operation, c.arguments);
    ASSERT_FALSE(result) << c.arguments.dump();
    EXPECT_EQ(repository_error_display(result.error()), c.technical) << c.arguments.dump();
  }
  // Users get one general sentence for a decoding failure; the field name stays in the technical
  // text.
  EXPECT_EQ(failure("createPet", Json::array({missing_sex_and_breed})), decode_sentence);

  // A pet read back can be sent again as its own changes: unknown keys are ignored.
  const Json pet = create_pet(client_id_, {{"weightLbs", 12}});
  const Json again = call("updatePet", Json::array({pet["id"], pet}));
  EXPECT_EQ(again["name"], pet["name"]);
  // 12 lb is stored as 5443 g and reads back as slightly less than 12, yet converting that value
  // again gives 5443. Sending a record back therefore does not make the weight drift.
  EXPECT_EQ(text("SELECT weight_grams FROM pets"), "5443");
}

TEST_F(PetsTest, SearchFindsPetsByNameBreedAndOwnerActiveFirst) {
  const std::string moss = client_id_;  // Ada Moss
  const std::string lane = insert_client("Bo", "Lane", "Bobby");
  create_pet(moss, {{"name", "rex"}, {"breed", "Poodle"}});
  const Json archived = create_pet(moss, {{"name", "Alma"}, {"breed", "Beagle"}});
  call("archivePet", Json::array({archived["id"]}));
  create_pet(lane, {{"name", "Zed"}, {"breed", "Pug"}});
  create_pet(lane, {{"name", "Émile"}, {"breed", ""}});

  using Names = std::vector<std::string>;
  // Sorting ignores ASCII letter case, so "rex" comes before "Zed". The accented "Émile" still
  // sorts after "Zed", although searching treats É like e.
  EXPECT_EQ(names(""), (Names{"rex", "Zed", "Émile"}));
  EXPECT_EQ(names("   "), (Names{"rex", "Zed", "Émile"}));
  // Archived pets come after the active ones, so "Alma" is last in spite of its name.
  EXPECT_EQ(names("", {{"includeArchived", true}}), (Names{"rex", "Zed", "Émile", "Alma"}));
  EXPECT_EQ(names("REX"), (Names{"rex"}));
  EXPECT_EQ(names("pood"), (Names{"rex"}));
  EXPECT_EQ(names("bo lane"), (Names{"Zed", "Émile"}));
  EXPECT_EQ(names("lane bo"), (Names{"Zed", "Émile"}));  // each word on its own, in any order
  EXPECT_EQ(names("lane rex"), Names{});                 // and every word must be found
  // Matches the third value given to insert_client for this owner, so that one is searched as well
  // as the first and last names.
  EXPECT_EQ(names("bobby"), (Names{"Zed", "Émile"}));
  EXPECT_EQ(names("o_la"), (Names{"Zed", "Émile"}));  // a wildcard may stand for the space in "Bo Lane"
  // The percent sign is not escaped either: it matches any text and so lists each active pet.
  EXPECT_EQ(names("%"), (Names{"rex", "Zed", "Émile"}));
  EXPECT_EQ(names("émi"), (Names{"Émile"}));  // letter case and accents folded alike
  EXPECT_EQ(names("EMILE"), (Names{"Émile"}));
  EXPECT_EQ(names("", {{"clientId", lane}}), (Names{"Zed", "Émile"}));
  // Options may be sent as an array in the order page, page size, client and include archived.
  // Page 2 at one pet a page is the second of the four names listed above.
  EXPECT_EQ(names("", Json::array({2, 1, nullptr, true})), (Names{"Zed"}));

  // Zero is raised to the smallest allowed value for both page and page size, and the answer
  // reports the values really used. Three active pets at one a page make three pages.
  const Json small = call("searchPets", Json::array({"", {{"pageSize", 0}, {"page", 0}}}));
  EXPECT_EQ(small["items"].size(), 1U);
  EXPECT_EQ(small["pageSize"], 1);
  EXPECT_EQ(small["page"], 1);
  EXPECT_EQ(small["total"], 3);
  EXPECT_EQ(small["totalPages"], 3);
  // A page size above the limit is lowered to 200 instead of being refused.
  EXPECT_EQ(call("searchPets", Json::array({"", {{"pageSize", 500}}}))["pageSize"], 200);

  std::string longest;
  // Each "é" takes two bytes in UTF-8, so this text has 160 characters but 320 bytes. It is
  // accepted, and one more character is refused: the limit counts characters.
  for (int i = 0; i < 160; ++i) longest += "é";
  EXPECT_EQ(call("searchPets", Json::array({longest}))["total"], 0);
  EXPECT_EQ(failure("searchPets", Json::array({longest + "e"})), "Search text must be 160 characters or fewer.");
  EXPECT_EQ(failure("searchPets", Json::array({"", {{"clientId", "nobody"}}})), "That client no longer exists.");
  EXPECT_EQ(failure("searchPets", Json::array()), "The search text is required.");
}

// Pets of one name, told apart by household in the booking panel, keep one
// order, oldest first, so that every page of a long list follows on from the
// one before it without repeating or skipping a pet.
TEST_F(PetsTest, PetsOfOneNameAreListedOldestFirstOnEveryPage) {
  const std::string lane = insert_client("Bo", "Lane");
  // Creates a pet and keeps only its id, because the names here are alike on purpose and could not
  // tell the pets apart.
  const auto id_of = [&](const std::string& owner, const char* name) {
    return create_pet(owner, {{"name", name}})["id"].get<std::string>();
  };
  const std::string bear1 = id_of(client_id_, "Bear");
  const std::string zed = id_of(client_id_, "Zed");
  const std::string bear2 = id_of(lane, "bear");
  const std::string ace = id_of(lane, "Ace");
  const std::string bear3 = id_of(client_id_, "BEAR");
  const std::string bear4 = id_of(lane, "Bear");
  // Archiving the second oldest bear should move it behind all the active pets, whatever its age
  // and name.
  call("archivePet", Json::array({bear2}));

  using Ids = std::vector<std::string>;
  const auto page_ids = [&](const std::string& text, int page) {
    const Json found =
        call("searchPets", Json::array({text, {{"page", page}, {"pageSize", 2}, {"includeArchived", true}}}));
    Ids ids;
    for (const Json& pet : found["items"]) ids.push_back(pet["id"]);
    // The total is returned with the ids, because it must stay the same from page to page.
    return std::pair{ids, found["total"].get<int>()};
  };
  // The bears differ only in letter case and count as one name, so age decides among them: bear1,
  // bear3 and bear4 follow each other across the page break.
  EXPECT_EQ(page_ids("", 1), std::pair(Ids{ace, bear1}, 6));
  EXPECT_EQ(page_ids("", 2), std::pair(Ids{bear3, bear4}, 6));
  EXPECT_EQ(page_ids("", 3), std::pair(Ids{zed, bear2}, 6));  // the archived bear last
  // A page beyond the end is empty but still reports the full total.
  EXPECT_EQ(page_ids("", 4), std::pair(Ids{}, 6));
  EXPECT_EQ(page_ids("ear", 1), std::pair(Ids{bear1, bear3}, 4));
  EXPECT_EQ(page_ids("ear", 2), std::pair(Ids{bear4, bear2}, 4));
  // The two words match different things, "lane" the owner and "ear" the pet, which leaves that
  // owner's two bears.
  EXPECT_EQ(page_ids("lane ear", 1), std::pair(Ids{bear4, bear2}, 2));
}

// The booking panel names each listed pet's household from the search's own
// answer: the owners come with the page, each once, in the order of the pets.
TEST_F(PetsTest, SearchAskedForOwnersAnswersEachListedPetsOwnerOnceInListOrder) {
  const std::string moss = client_id_;
  const std::string lane = insert_client("Bo", "Lane");
  create_pet(moss, {{"name", "Ace"}});
  create_pet(lane, {{"name", "Bea"}});
  create_pet(moss, {{"name", "Cole"}});
  create_pet(lane, {{"name", "Dot"}});

  using Ids = std::vector<std::string>;
  const auto owner_ids = [&](const Json& options) {
    const Json found = call("searchPets", Json::array({"", options}));
    Ids ids;
    // at throws when the key is missing, so an answer without owners fails the test instead of
    // passing as an empty list.
    for (const Json& owner : found.at("owners")) ids.push_back(owner["id"]);
    return ids;
  };
  // The page holds Ace, Bea and Cole. Ace and Cole share an owner, who is listed once, at the
  // place of the first of the two.
  EXPECT_EQ(owner_ids({{"pageSize", 3}, {"includeOwners", true}}), (Ids{moss, lane}));
  // Only the pets on the page count: Cole and Dot, whose owners come out in that order.
  EXPECT_EQ(owner_ids({{"pageSize", 2}, {"page", 2}, {"includeOwners", true}}), (Ids{moss, lane}));
  // The array form again, with includeOwners as the fifth value: page 4 at one pet a page holds
  // only Dot.
  EXPECT_EQ(owner_ids(Json::array({4, 1, nullptr, false, true})), Ids{lane});
  // A page without pets still carries the owners key, with an empty list.
  EXPECT_EQ(owner_ids({{"page", 3}, {"includeOwners", true}}), Ids{});

  const Json found = call("searchPets", Json::array({"bea", {{"includeOwners", true}}}));
  // The owner is the full client record, equal to what getClient answers, not a shortened form.
  EXPECT_EQ(found.at("owners").at(0), call("getClient", Json::array({lane})));
  EXPECT_FALSE(call("searchPets", Json::array({"bea"})).contains("owners"));
  EXPECT_FALSE(call("searchPets", Json::array({"bea", {{"includeOwners", false}}})).contains("owners"));
}

// The booking panel finds a household by what the desk has at hand: a run of
// the owner's phone digits typed in any punctuation, or the e-mail, whole or part.
TEST_F(PetsTest, SearchFindsPetsByTheirOwnersPhoneDigitsAndEmail) {
  const std::string lane = insert_client("Bo", "Lane");
  // Sets the contact details by SQL, each in its typed and its normalised form. Both have to be
  // kept in step by hand here, since no operation derives one from the other.
  connection_
      .prepare(
          "UPDATE clients SET primary_phone='(555) 020-5678', normalized_primary_phone='5550205678', "
          "alternate_phone='555-777-1234', normalized_alternate_phone='5557771234', email='Ada@Example.com', "
          "normalized_email='ada@example.com' WHERE public_id=?1")
      .bind_all(client_id_)
      .run();
  connection_
      .prepare(
          "UPDATE clients SET primary_phone='555-201-3344', normalized_primary_phone='5552013344', "
          "email='bo@lane.org', normalized_email='bo@lane.org' WHERE public_id=?1")
      .bind_all(lane)
      .run();
  create_pet(client_id_, {{"name", "Rex"}});
  call("archivePet", Json::array({create_pet(client_id_, {{"name", "Alma"}})["id"]}));
  create_pet(lane, {{"name", "Zed"}});

  using Names = std::vector<std::string>;
  // The typed punctuation is ignored: "0205" runs across the gap in "(555) 020-5678", whose digits
  // are 5550205678. "777-12" comes from the alternate phone. E-mail matches on any part, without
  // regard to case or outer spaces. The archived "Alma" has the same owner and must stay out.
  for (const char* text :
       {"555-020", "5550205678", "(555) 020", "0205", "777-12", "ada@example.com", "EXAMPLE", " ada@ "})
    EXPECT_EQ(names(text), Names{"Rex"}) << text;
  // Both owners' numbers contain these three digits, the fewest that are searched as a phone.
  EXPECT_EQ(names("555"), (Names{"Rex", "Zed"}));
  EXPECT_EQ(names("lane.org"), Names{"Zed"});
  EXPECT_EQ(names("555-020", {{"includeArchived", true}}), (Names{"Rex", "Alma"}));
  // Fewer than three digits, or digits in no owner's numbers, match no phone.
  EXPECT_EQ(names("55"), Names{});
  EXPECT_EQ(names("999"), Names{});
  // The second page holds one pet, yet the total counts both matches by phone.
  EXPECT_EQ(call("searchPets", Json::array({"555", {{"pageSize", 1}, {"page", 2}}}))["total"], 2);
}

}  // namespace
}  // namespace tolvane::repository
