/*
 * Fills a SQLite database with a made-up grooming shop and hands benchmarks a private copy of it.
 * pristine_large_shop() returns a cached file, or has generate_large_shop() build one, and
 * working_copy() then clones that file into a folder of the calling process. Generation runs in
 * one transaction, and the order of its steps matters: staff and services come first, then
 * clients, then pets that need client ids, then appointments and series that need pets. One Random
 * is passed through the insert functions after the staff and services, so adding, dropping or
 * moving a draw changes the data that follows it. Times are UTC milliseconds counted back or
 * forward from the given now.
 */
#include "large_shop.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "database/connection.h"
#include "database/migrations.h"
#include "database/sqlite.h"
#include "repository/core/time.h"
#include "util/clock.h"
#include "visit_rows.h"

namespace tolvane::bench {
namespace {

// Milliseconds, held in 64 bits so that products such as 3 * 365 * kDay don't overflow an int.
// kDay comes to 86,400,000.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kDay = 24 * 60 * kMinute;

// Some names hold UTF-8 letters beyond ASCII, and these reach the names and email addresses
// unchanged. The length of a list sets the range of its draw, so adding an entry alters the
// generated shop even with the same seed.
constexpr std::array<std::string_view, 48> kFirstNames = {
    "Mia",   "Liam",  "Olivia", "Noah", "Emma",  "José",  "Sofía", "Lucas", "Amelia", "Mateo", "Chloé", "Ethan",
    "Ava",   "Zoë",   "Isaac",  "Nora", "Omar",  "Leila", "Hugo",  "Ines",  "Grace",  "Henry", "Aiko",  "Ravi",
    "Priya", "Jonas", "Freya",  "Kai",  "Maya",  "Elena", "Björn", "Anna",  "Tom",    "Sarah", "David", "Laura",
    "Pat",   "Robin", "Jamie",  "Alex", "Renée", "Noé",   "Marta", "Ivan",  "Yusuf",  "Hana",  "Chen",  "Dana"};
constexpr std::array<std::string_view, 64> kLastNames = {
    "Rossi",    "Smith",    "Johnson", "García",  "Müller",   "Nguyen",   "Brown",   "Martínez", "Wilson", "Anderson",
    "Taylor",   "Thomas",   "Moore",   "Jackson", "Martin",   "Lee",      "Pérez",   "Thompson", "White",  "Harris",
    "Sánchez",  "Clark",    "Ramírez", "Lewis",   "Robinson", "Walker",   "Young",   "Allen",    "King",   "Wright",
    "Scott",    "Torres",   "Hill",    "Flores",  "Green",    "Adams",    "Nelson",  "Baker",    "Hall",   "Rivera",
    "Campbell", "Mitchell", "Carter",  "Roberts", "Gómez",    "Phillips", "Evans",   "Turner",   "Díaz",   "Parker",
    "Cruz",     "Edwards",  "Collins", "Reyes",   "Stewart",  "Morris",   "Morales", "Murphy",   "Cook",   "Rogers",
    "O'Brien",  "Kowalski", "Schmidt", "Fischer"};
constexpr std::array<std::string_view, 48> kPetNames = {
    "Biscuit", "Bella",  "Max",    "Luna",   "Charlie", "Daisy",   "Milo",    "Coco",  "Rocky",  "Lola",
    "Buddy",   "Sadie",  "Teddy",  "Molly",  "Bear",    "Rosie",   "Duke",    "Penny", "Oliver", "Ruby",
    "Toby",    "Zoe",    "Murphy", "Ginger", "Winston", "Pepper",  "Gus",     "Maple", "Ollie",  "Hazel",
    "Finn",    "Willow", "Louie",  "Olive",  "Rex",     "Nala",    "Simba",   "Cleo",  "Ziggy",  "Peanut",
    "Mochi",   "Sushi",  "Pixel",  "Nacho",  "Kiwi",    "Waffles", "Pretzel", "Noodle"};
constexpr std::array<std::string_view, 24> kDogBreeds = {"Poodle",
                                                         "Golden Retriever",
                                                         "Labrador Retriever",
                                                         "Shih Tzu",
                                                         "Yorkshire Terrier",
                                                         "Goldendoodle",
                                                         "Labradoodle",
                                                         "Bichon Frise",
                                                         "Maltese",
                                                         "Schnauzer",
                                                         "Cocker Spaniel",
                                                         "Pomeranian",
                                                         "Havanese",
                                                         "Cavapoo",
                                                         "German Shepherd",
                                                         "Australian Shepherd",
                                                         "Border Collie",
                                                         "Dachshund",
                                                         "Lhasa Apso",
                                                         "Westie",
                                                         "Bernese Mountain Dog",
                                                         "Samoyed",
                                                         "Siberian Husky",
                                                         "Chihuahua"};
constexpr std::array<std::string_view, 6> kCatBreeds = {"Persian", "Maine Coon",         "Ragdoll",
                                                        "Siamese", "Domestic Shorthair", "Himalayan"};
constexpr std::array<std::string_view, 10> kColors = {"black", "white", "brown", "cream", "apricot",
                                                      "grey",  "red",   "tan",   "merle", "brindle"};
constexpr std::array<std::string_view, 12> kCities = {"Austin",       "Round Rock", "Cedar Park", "Georgetown",
                                                      "Pflugerville", "Leander",    "Buda",       "Kyle",
                                                      "Lakeway",      "Manor",      "Hutto",      "Dripping Springs"};
constexpr std::array<std::string_view, 12> kStreets = {"Oak",    "Maple",     "Cedar",     "Elm",
                                                       "Pecan",  "Willow",    "Lamar",     "Congress",
                                                       "Burnet", "Guadalupe", "Riverside", "Bee Cave"};
constexpr std::array<std::string_view, 4> kAreaCodes = {"512", "737", "555", "830"};

struct WarningKind {
  std::string_view code;
  std::string_view category;
  std::string_view title;
  std::string_view severity;
};
constexpr std::array<WarningKind, 6> kWarnings = {{
    {"bite_warning", "bite", "Bites when nails are trimmed", "critical"},
    {"senior_pet", "medical", "Senior, keep sessions short", "info"},
    {"skin_condition", "medical", "Sensitive skin, hypoallergenic shampoo only", "warning"},
    {"difficult_handling", "handling", "Two people needed for the dryer", "warning"},
    {"allergy", "allergy", "Allergic to oatmeal shampoo", "warning"},
    {"diabetic", "medical", "Diabetic, feed on schedule", "critical"},
}};

struct ServiceKind {
  std::string_view name;
  std::string_view category;
  int minutes;
  std::int64_t price_cents;
};
// The position of an entry decides its database id: insert_staff_and_services() inserts them in
// this order and insert_appointments() uses index + 1 as the service id. Names and categories are
// also written as they stand here.
constexpr std::array<ServiceKind, 10> kServices = {{
    {"Full Groom", "Grooming", 120, 8500},
    {"Bath and Brush", "Bathing", 60, 4500},
    {"Puppy Intro Groom", "Grooming", 60, 4000},
    {"Nail Trim", "Add-ons", 15, 1500},
    {"Teeth Brushing", "Add-ons", 10, 1200},
    {"De-shedding Treatment", "Bathing", 90, 6500},
    {"Face, Feet and Tail", "Grooming", 45, 3500},
    {"Cat Groom", "Grooming", 90, 7500},
    {"Flea Bath", "Bathing", 60, 5500},
    {"Hand Stripping", "Grooming", 150, 12000},
}};

// Wraps one engine whose state moves on with each draw, so results depend on the seed and on all
// earlier draws. The standard fixes the output of std::mt19937 but not that of the distributions,
// so another standard library may produce different data from the same seed.
class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  // Both ends are included, and low must not exceed high. A list index therefore needs size - 1 as
  // its upper end.
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  std::int64_t between64(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(engine_);
  }
  bool chance(double probability) { return std::bernoulli_distribution(probability)(engine_); }
  template <typename List>
  std::string_view pick(const List& list) {
    // The list must not be empty, as the range would then be 0 to -1. The view returned points
    // into the list's text, which for the constant tables lives as long as the program.
    return list[static_cast<std::size_t>(between(0, static_cast<int>(list.size()) - 1))];
  }

 private:
  std::mt19937 engine_;
};

// Changes only the bytes A to Z. The bytes of a multi-byte UTF-8 letter lie outside that range, so
// "José" becomes "josé" with its last letter intact.
std::string lower_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// "YYYY-MM-DD" of an instant's UTC date.
std::string utc_date(std::int64_t unix_ms) {
  auto date = repository::utc_date_text(unix_ms);
  if (!date) throw std::runtime_error("an appointment date could not be written");
  return *date;
}

// The same number in two forms: one formatted for people, one reduced to digits for the normalized
// columns and for comparing numbers.
struct Phone {
  std::string shown;
  std::string digits;
};

Phone random_phone(Random& random) {
  const std::string area(random.pick(kAreaCodes));
  const int exchange = random.between(200, 999);
  const int line = random.between(0, 9999);
  return {fmt::format("({}) {:03}-{:04}", area, exchange, line), fmt::format("{}{:03}{:04}", area, exchange, line)};
}

struct Owner {
  std::int64_t id;
  std::string first_name;
  std::string last_name;
};

// Keeps the owner's id beside the pet's, so that appointments and series can fill both columns
// without a query.
struct PetRow {
  std::int64_t id;
  std::int64_t client_id;
};

// Staff ids are written out because kGroomers refers to them: it lists exactly the staff given
// role 3 here. Change the two together. The role ids must already exist, as this function adds no
// roles.
void insert_staff_and_services(database::Connection& connection) {
  connection.exec(R"(
    INSERT INTO staff (id, first_name, last_name, display_name, color) VALUES
      (1, 'Robin', 'Hale', 'Robin', '#2563EB'), (2, 'Casey', 'Moreno', 'Casey', '#DB2777'),
      (3, 'Jordan', 'Ng', 'Jordan', '#059669'), (4, 'Sam', 'Ortiz', 'Sam', '#D97706'),
      (5, 'Alexis', 'Park', 'Alexis', '#7C3AED'), (6, 'Taylor', 'Brooks', 'Taylor', '#0891B2'),
      (7, 'Morgan', 'Reed', 'Morgan', '#64748B'), (8, 'Quinn', 'Fox', 'Quinn', '#DC2626'),
      (9, 'Riley', 'Stone', 'Riley', '#65A30D'), (10, 'Avery', 'Lane', 'Avery', '#9333EA'),
      (11, 'Jesse', 'Cole', 'Jesse', '#EA580C');
    INSERT INTO staff_roles (staff_id, role_id) VALUES (1, 1), (2, 2), (3, 3), (4, 3), (5, 3), (6, 3), (7, 3), (8, 2),
      (9, 3), (10, 3), (11, 3);
  )");
  // kServices repeats its categories, so OR IGNORE skips a name that would break a uniqueness
  // constraint instead of failing.
  auto category = connection.prepare("INSERT OR IGNORE INTO service_categories (name) VALUES (?1)");
  // The category id is looked up by name, so the category row has to be inserted before the
  // service. With no match the subquery would yield NULL.
  auto service = connection.prepare(
      "INSERT INTO services (category_id, name, default_duration_minutes, default_price_minor) "
      "VALUES ((SELECT id FROM service_categories WHERE name=?1), ?2, ?3, ?4)");
  for (const ServiceKind& kind : kServices) {
    // SQLite refuses new values on a statement that has been stepped and not reset, so each
    // prepared statement is reset before it is bound again.
    category.reset();
    category.bind_all(kind.category).run();
    service.reset();
    service.bind_all(kind.category, kind.name, kind.minutes, kind.price_cents).run();
  }
}

// Returns the owners in insertion order with their new ids, which insert_pets() relies on to give
// the first pets out one per client.
std::vector<Owner> insert_clients(database::Connection& connection, Random& random, int count,
                                  std::int64_t now_unix_ms) {
  // Numbered parameters are reused: ?8 fills the email and, through lower(), its normalized form,
  // while ?16 sets both created_at and updated_at.
  auto client = connection.prepare(
      "INSERT INTO clients (first_name, last_name, preferred_name, primary_phone, normalized_primary_phone, "
      "alternate_phone, normalized_alternate_phone, email, normalized_email, street_address, city, state_region, "
      "postal_code, preferred_contact_method, internal_notes, account_status, archived_at, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, lower(?8), ?9, ?10, 'TX', ?11, ?12, ?13, ?14, ?15, ?16, ?16)");
  // ?5 sets is_primary and pickup_notifications together, so only the primary number is marked for
  // pickup notifications.
  auto phone = connection.prepare(
      "INSERT INTO client_phones (client_id, label, phone, normalized_phone, is_primary, pickup_notifications, "
      "sort_order) VALUES (?1, ?2, ?3, ?4, ?5, ?5, ?6)");
  // "text" is listed twice to double its weight: half of the draws give it, and a quarter each
  // give phone and email.
  constexpr std::array<std::string_view, 4> kContactMethods = {"phone", "text", "text", "email"};
  std::vector<Owner> owners;
  owners.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Owner owner{0, std::string(random.pick(kFirstNames)), std::string(random.pick(kLastNames))};
    const Phone primary = random_phone(random);
    // The phone is drawn only when the 20% chance succeeds, so clients without an alternate number
    // use up fewer draws.
    const std::optional<Phone> alternate =
        random.chance(0.2) ? std::optional<Phone>(random_phone(random)) : std::nullopt;
    const std::string email = random.chance(0.7) ? fmt::format("{}.{}{}@example.com", lower_ascii(owner.first_name),
                                                               lower_ascii(owner.last_name), i)
                                                 : std::string();
    const int status = random.between(1, 100);
    // A roll of 1 to 92 is active, 93 to 96 on hold and 97 to 100 archived, so about 92%, 4% and
    // 4% of the clients.
    const char* account_status = status <= 92 ? "active" : status <= 96 ? "on_hold" : "archived";
    // Between 30 days and three years ago, in whole days, so the time of day is that of now.
    const std::int64_t created_at = now_unix_ms - random.between64(30, 3 * 365) * kDay;
    client.reset();
    // archived_at follows the status: it is set to now for archived clients and stays null for the
    // others.
    client
        .bind_all(
            owner.first_name, owner.last_name, random.chance(0.1) ? std::string(random.pick(kFirstNames)) : "",
            primary.shown, primary.digits, alternate ? alternate->shown : "", alternate ? alternate->digits : "", email,
            fmt::format("{} {} St", random.between(100, 9999), random.pick(kStreets)), random.pick(kCities),
            fmt::format("78{:03}", random.between(600, 799)), random.pick(kContactMethods),
            random.chance(0.15) ? "Prefers morning drop-off; pays by card" : "", account_status,
            std::string_view(account_status) == "archived" ? std::optional<std::int64_t>(now_unix_ms) : std::nullopt,
            created_at)
        .run();
    // Has to be read before the phone rows go in, since each further insert on this connection
    // replaces the value.
    owner.id = connection.last_insert_rowid();
    phone.reset();
    phone.bind_all(owner.id, "Mobile", primary.shown, primary.digits, 1, 0).run();
    // Both forms come from the same parts, so comparing digits is enough. An alternate number
    // equal to the primary gets no second phone row.
    if (alternate && alternate->digits != primary.digits) {
      phone.reset();
      phone.bind_all(owner.id, "Home", alternate->shown, alternate->digits, 0, 1).run();
    }
    owners.push_back(std::move(owner));
  }
  return owners;
}

// Owners must not be empty when count is above zero. With 3 owners and 5 pets, the first three
// pets go to owners 0, 1 and 2 and the other two to owners drawn at random; with fewer pets than
// owners, the last owners get none.
std::vector<PetRow> insert_pets(database::Connection& connection, Random& random, const std::vector<Owner>& owners,
                                int count, std::int64_t now_unix_ms) {
  auto pet = connection.prepare(
      "INSERT INTO pets (client_id, name, species, breed, sex, birth_date, weight_grams, primary_color, coat_type, "
      "behavioral_notes, grooming_preferences, haircut_style, status, archived_at, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?15)");
  auto warning = connection.prepare(
      "INSERT INTO pet_warnings (pet_id, warning_code, title, category, severity, details, is_active, resolved_at, "
      "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9)");
  constexpr std::array<std::string_view, 3> kSexes = {"female", "male", "unknown"};
  std::vector<PetRow> pets;
  pets.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Owner& owner = i < static_cast<int>(owners.size())
                             ? owners[static_cast<std::size_t>(i)]
                             : owners[static_cast<std::size_t>(random.between(0, static_cast<int>(owners.size()) - 1))];
    const bool cat = random.chance(0.15);
    const int status = random.between(1, 100);
    // Rolls up to 95 are active, 96 to 98 archived, and 99 and 100 deceased.
    const char* pet_status = status <= 95 ? "active" : status <= 98 ? "archived" : "deceased";
    const std::int64_t created_at = now_unix_ms - random.between64(30, 3 * 365) * kDay;
    pet.reset();
    // The birth date is counted back 200 to 4000 days from created_at, not from now, so a pet is
    // born before its record exists. Archived and deceased pets both get an archived_at. Missing
    // birth dates and weights are stored as null, missing notes as empty text.
    pet.bind_all(
           owner.id, random.pick(kPetNames), cat ? "cat" : "dog",
           cat ? random.pick(kCatBreeds) : random.pick(kDogBreeds), random.pick(kSexes),
           random.chance(0.8) ? std::optional<std::string>(utc_date(created_at - random.between64(200, 4000) * kDay))
                              : std::nullopt,
           random.chance(0.9) ? std::optional<std::int64_t>(random.between(1500, 45000)) : std::nullopt,
           random.pick(kColors), cat ? "short" : "double", random.chance(0.1) ? "Nervous around dryers" : "",
           random.chance(0.3) ? "Teddy bear face, short body" : "", random.chance(0.3) ? "Kennel cut" : "", pet_status,
           std::string_view(pet_status) == "active" ? std::nullopt : std::optional<std::int64_t>(now_unix_ms),
           created_at)
        .run();
    const std::int64_t pet_id = connection.last_insert_rowid();
    // Pets are kept whatever their status, so archived and deceased ones can also receive
    // appointments and series.
    pets.push_back({pet_id, owner.id});
    if (random.chance(0.12)) {
      const WarningKind& kind =
          kWarnings[static_cast<std::size_t>(random.between(0, static_cast<int>(kWarnings.size()) - 1))];
      const bool resolved = random.chance(0.2);
      warning.reset();
      // is_active and resolved_at are set from the same flag so they agree. The warning dates from
      // a day after the pet's record, which is at least 29 days ago and so earlier than a
      // resolution at now.
      warning
          .bind_all(pet_id, kind.code, kind.title, kind.category, kind.severity, "Noted at a previous visit",
                    resolved ? 0 : 1, resolved ? std::optional<std::int64_t>(now_unix_ms) : std::nullopt,
                    created_at + kDay)
          .run();
    }
  }
  return pets;
}

// The staff members who groom: the book's appointments and blocks are theirs.
constexpr std::array<std::int64_t, 8> kGroomers = {3, 4, 5, 6, 7, 9, 10, 11};

// Indexes the array directly because Random::pick() returns text, not ids.
std::int64_t random_groomer(Random& random) {
  return kGroomers[static_cast<std::size_t>(random.between(0, static_cast<int>(kGroomers.size()) - 1))];
}

constexpr std::array<std::string_view, 6> kHaircuts = {"Teddy bear",     "Puppy cut",  "Lion cut",
                                                       "Breed standard", "Kennel cut", "Shave down"};

// Needs at least one pet when count is above zero, and the services already inserted. Past
// appointments get a final status and upcoming ones stay open; each gets a service line, and
// completed ones also get the rows of a finished visit.
void insert_appointments(database::Connection& connection, Random& random, const std::vector<PetRow>& pets, int count,
                         std::int64_t now_unix_ms) {
  auto appointment = connection.prepare(
      "INSERT INTO appointments (client_id, pet_id, groomer_id, scheduled_date_local, starts_at, ends_at, timezone, "
      "status, requested_services_summary, expected_price_minor, completed_at, cancelled_at, cancellation_reason, "
      "no_show_at, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'UTC', ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?14)");
  VisitRows visits(connection);
  const std::int64_t first = now_unix_ms - 3 * 365 * kDay;
  const std::int64_t last = now_unix_ms + 60 * kDay;
  for (int i = 0; i < count; ++i) {
    const PetRow& pet = pets[static_cast<std::size_t>(random.between(0, static_cast<int>(pets.size()) - 1))];
    const int service_index = random.between(0, static_cast<int>(kServices.size()) - 1);
    const ServiceKind& service = kServices[static_cast<std::size_t>(service_index)];
    // Quarter-hour starts during opening hours.
    const std::int64_t day = random.between64(first / kDay, last / kDay) * kDay;
    // The draw of 0 to 32 quarter hours puts starts between 08:00 and 16:00. Even the longest
    // service, 150 minutes, then ends by 18:30 on the same date.
    const std::int64_t starts_at = day + (8 * 60 + 15 * random.between(0, 32)) * kMinute;
    const std::int64_t ends_at = starts_at + service.minutes * kMinute;
    std::string status;
    std::optional<std::int64_t> completed_at, cancelled_at, no_show_at;
    // Judged by the end, so an appointment still under way at now counts as open. Of the finished
    // ones about 88% are completed, 8% cancelled and 4% no-shows.
    if (ends_at < now_unix_ms) {
      const int roll = random.between(1, 100);
      status = roll <= 88 ? "completed" : roll <= 96 ? "cancelled" : "no_show";
    } else {
      status = random.chance(0.6) ? "scheduled" : "confirmed";
    }
    // At most one of the three times is set, matching the status; the others are stored as null.
    if (status == "completed") completed_at = ends_at;
    if (status == "cancelled") cancelled_at = starts_at - kDay;
    if (status == "no_show") no_show_at = starts_at + 30 * kMinute;
    const std::int64_t groomer_id = random_groomer(random);
    // Booked at least one full day before the start, so a cancellation, placed exactly one day
    // before it, can't come before the booking.
    const std::int64_t created_at = starts_at - random.between64(1, 30) * kDay;
    appointment.reset();
    appointment
        .bind_all(pet.client_id, pet.id, groomer_id, utc_date(starts_at), starts_at, ends_at, status, service.name,
                  service.price_cents, completed_at, cancelled_at, cancelled_at ? "Client called to cancel" : "",
                  no_show_at, created_at)
        .run();
    // Taken before the calls on visits, because any later insert on this connection would replace
    // it.
    const std::int64_t appointment_id = connection.last_insert_rowid();
    // Services were inserted in list order into an empty table.
    const VisitService booked{service_index + 1, service.name, service.minutes, service.price_cents};
    const std::int64_t line_id = visits.add_service_line(appointment_id, booked, created_at);
    // completed_at doubles as the test for a completed visit; cancelled, missed and upcoming
    // appointments keep just their service line.
    if (completed_at) {
      visits.add_completed_visit({appointment_id, line_id, pet.client_id, pet.id, groomer_id, starts_at, *completed_at},
                                 booked, random.pick(kHaircuts));
    }
  }
}

// Active every-few-weeks series for one pet in fifty, starting over the last year.
void insert_recurring_series(database::Connection& connection, Random& random, const std::vector<PetRow>& pets,
                             std::int64_t now_unix_ms) {
  auto series = connection.prepare(
      "INSERT INTO recurring_appointments (client_id, pet_id, preferred_groomer_id, interval_count, "
      "occurrence_limit, first_local_date, local_start_time, timezone, duration_minutes, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, 12, ?5, '09:00', 'UTC', 60, ?6, ?6)");
  // Steps through the pets by index, so 120 pets give three series, for those at 0, 50 and 100.
  // With no pets the loop does nothing.
  for (std::size_t i = 0; i < pets.size(); i += 50) {
    const std::int64_t first_day = now_unix_ms - random.between64(0, 365) * kDay;
    series.reset();
    series
        .bind_all(pets[i].client_id, pets[i].id, random_groomer(random), random.between(4, 8), utc_date(first_day),
                  first_day)
        .run();
  }
}

// The blocked time of the book's years: each groomer's half-hour lunch on
// every day but Sunday and a week of vacation a year, and the shop's closures
// on a few holidays a year.
void insert_schedule_blocks(database::Connection& connection, Random& random, std::int64_t now_unix_ms) {
  auto block = connection.prepare(
      "INSERT INTO schedule_blocks (staff_id, block_type, title, starts_at, ends_at, timezone, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, 'UTC', ?6, ?6)");
  // An empty staff_id is stored as null and is used for closures of the whole shop. Each block is
  // recorded as created a week before it starts.
  const auto add = [&](std::optional<std::int64_t> staff_id, std::string_view type, std::string_view title,
                       std::int64_t starts_at, std::int64_t ends_at) {
    block.reset();
    block.bind_all(staff_id, type, title, starts_at, ends_at, starts_at - 7 * kDay).run();
  };
  // Day numbers since 1970-01-01, over the same span that insert_appointments() draws from: three
  // years back to 60 days ahead.
  const std::int64_t first_day = (now_unix_ms - 3 * 365 * kDay) / kDay;
  const std::int64_t last_day = (now_unix_ms + 60 * kDay) / kDay;
  for (std::int64_t day = first_day; day <= last_day; ++day) {
    // Adding 4 makes Sunday the zero: day 0, a Thursday, gives 4, and day 3, the first Sunday,
    // gives 7 % 7 = 0.
    const bool sunday = (day + 4) % 7 == 0;  // 1970-01-01 was a Thursday
    if (sunday) continue;
    for (const std::int64_t groomer : kGroomers) {
      // Lunch starts at 12:00 or 12:30, drawn anew for each groomer and day.
      const std::int64_t lunch = day * kDay + (12 * 60 + 30 * random.between(0, 1)) * kMinute;
      add(groomer, "break", "Lunch", lunch, lunch + 30 * kMinute);
    }
  }
  // The span is 1155 days, so this runs four times, the last time for a year that begins 60 days
  // before last_day. Blocks of that year can fall after last_day.
  for (std::int64_t year_start = first_day; year_start <= last_day; year_start += 365) {
    for (const std::int64_t groomer : kGroomers) {
      // Stopping at 358 keeps the seven days inside the 365-day year, as 358 + 7 = 365.
      const std::int64_t vacation = (year_start + random.between(0, 358)) * kDay;
      add(groomer, "vacation", "Vacation", vacation, vacation + 7 * kDay);
    }
    // The six days are drawn independently, so two closures may land on the same date.
    for (int holiday = 0; holiday < 6; ++holiday) {
      const std::int64_t closed = (year_start + random.between(0, 364)) * kDay;
      add(std::nullopt, "shop_closure", "Holiday", closed, closed + kDay);
    }
  }
}

}  // namespace

// Throws when the file exists, since the fixed staff ids and the service ids counted from 1
// presume tables without earlier rows. Failures to migrate or open are thrown as well.
void generate_large_shop(const std::filesystem::path& database_file, const LargeShopSize& size,
                         std::int64_t now_unix_ms) {
  if (std::filesystem::exists(database_file))
    throw std::runtime_error(fmt::format("{} exists already", database_file.string()));
  auto migrated = database::open_and_migrate_database(database_file);
  if (!migrated) throw std::runtime_error(migrated.error().technical_text());
  auto opened = database::open_connection(database_file);
  if (!opened) throw std::runtime_error(opened.error().technical_text());
  database::Connection& connection = *opened;

  // A constant seed makes runs of one build repeatable for the same sizes and the same now; a
  // different now shifts the dates.
  Random random(20240601);
  // Without an enclosing transaction SQLite would commit each insert on its own, which is far
  // slower for this many rows.
  database::Transaction transaction(connection);
  insert_staff_and_services(connection);
  const std::vector<Owner> owners = insert_clients(connection, random, size.clients, now_unix_ms);
  const std::vector<PetRow> pets = insert_pets(connection, random, owners, size.pets, now_unix_ms);
  insert_appointments(connection, random, pets, size.appointments, now_unix_ms);
  insert_recurring_series(connection, random, pets, now_unix_ms);
  insert_schedule_blocks(connection, random, now_unix_ms);
  transaction.commit();
  // Lets SQLite refresh the statistics its query planner uses, now that the tables are full. It is
  // stored in the file, so copies carry it too.
  connection.exec("PRAGMA optimize");
}

// An existing file is returned as it is, without checking its contents, so its dates stay relative
// to the moment it was generated.
std::filesystem::path pristine_large_shop(const char* program) {
  const char* configured = std::getenv("TOLVANE_BENCH_SHOP");
  // The default name carries kLargeShopVersion, so raising that number leads to a new file. A path
  // from the environment is used as given, and a file already there is reused whatever the
  // version.
  const std::filesystem::path pristine = configured ? std::filesystem::path(configured)
                                                    : std::filesystem::absolute(program).parent_path() /
                                                          fmt::format("large_shop-v{}.sqlite3", kLargeShopVersion);
  if (std::filesystem::exists(pristine)) return pristine;
  std::cerr << "Generating the large shop at " << pristine << " ...\n";
  const auto started = std::chrono::steady_clock::now();
  // The shop is built under a temporary name beside the final one and renamed only when complete,
  // so an interrupted run can't leave a half-filled file that later runs would take for the
  // finished shop.
  const auto partial = std::filesystem::path(pristine).concat(".part");
  // Clears what an interrupted run left behind, as generate_large_shop() refuses an existing file.
  // Removing a file that isn't there is no error.
  std::filesystem::remove(partial);
  generate_large_shop(partial, LargeShopSize{}, now_unix_ms());
  std::filesystem::rename(partial, pristine);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cerr << fmt::format("Generated in {:.1f} s\n", seconds);
  return pristine;
}

namespace {

// The working folders of this process, removed as it exits (after the
// connections kept open on their files, which were opened later, have closed).
class WorkingFolders {
 public:
  WorkingFolders() = default;
  // Copying is disabled because each copy's destructor would delete the same folders.
  WorkingFolders(const WorkingFolders&) = delete;
  WorkingFolders& operator=(const WorkingFolders&) = delete;
  ~WorkingFolders() {
    std::error_code ignored;
    // The overload with an error code doesn't throw on filesystem errors, so a folder that can't
    // be deleted doesn't stop the others from being removed at exit.
    for (const auto& folder : folders_) std::filesystem::remove_all(folder, ignored);
  }
  void add(const std::filesystem::path& folder) {
    // Repeated calls of working_copy() with one folder name produce the same path, which is listed
    // once.
    if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) folders_.push_back(folder);
  }

 private:
  std::vector<std::filesystem::path> folders_;
};

// Flushes the copy's pages to the disk before anything is timed on it: the
// first write that syncs the file (a commit's checkpoint) would otherwise wait
// for the whole untimed copy to reach the disk, and time that.
void sync_to_disk(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  // fsync() runs only if the file could be opened, so errno afterwards belongs to whichever of the
  // two calls failed.
  const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
  const int failure = errno;  // before close() can overwrite it
  if (descriptor >= 0) ::close(descriptor);
  // Thrown after the descriptor is closed, so a failed sync doesn't leak it.
  if (!synced) throw std::system_error(failure, std::generic_category(), "could not sync " + file.string());
}

}  // namespace

// Within one process, a second call with the same folder_name deletes the copy returned by the
// first, so connections to that copy must be closed by then. Different folder names give
// independent copies.
std::filesystem::path working_copy(const std::filesystem::path& pristine, std::string_view folder_name) {
  static WorkingFolders working_folders;
  // One folder per process: two benchmark programs running at once on one
  // machine must not empty each other's copy from under their connections.
  const auto folder = std::filesystem::temp_directory_path() / fmt::format("{}-{}", folder_name, ::getpid());
  // Registered before anything is created, so the folder is still removed at exit if a later step
  // throws.
  working_folders.add(folder);
  // Also clears a folder left by an earlier process that had the same id, since copy_file() fails
  // if its target exists.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto copy = folder / "tolvane.sqlite3";
  std::filesystem::copy_file(pristine, copy);
  // Migrates the copy and not the pristine file, which stays unchanged even if it was generated
  // under an older schema.
  if (auto migrated = database::open_and_migrate_database(copy); !migrated)
    throw std::runtime_error(migrated.error().technical_text());
  // Comes after the migration so that pages written by it are flushed as well.
  sync_to_disk(copy);
  return copy;
}

}  // namespace tolvane::bench
