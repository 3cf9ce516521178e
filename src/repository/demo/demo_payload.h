// The demo shop the page sends to seedDemoShop in one argument: the shop's
// settings and every record of a fictional shop, which name each other by ids
// the page chose (a pet's clientId is the id of one of the payload's clients).
//
//   auto payload = arguments.record<demo::DemoSeedPayload>(0);  // "The demo data is required."
//   if (!payload) return Unexpected(std::move(payload).error()); // Decode: nothing is touched
//
// Each record decodes from an object (keys matched byte for byte, unknown keys
// skipped) or from an array of its fields in the order declared here. Decoding
// checks form only: references, status words and amounts are the seeding's
// business. The records keep the page's names ("struct Pet with 38 elements"),
// so they live in a namespace of their own, apart from the stored records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "repository/clients/address.h"
#include "repository/core/decode.h"
#include "repository/shop/shop_settings.h"

namespace tolvane::repository::demo {

// The shop's own settings, as opposed to its records. The optional members keep "not sent" apart
// from an empty text or a zero.
struct DemoSeedSettings {
  std::string shop_name;
  Address address;
  std::string phone;
  std::string email;
  BusinessHoursMap business_hours;
  std::optional<std::string> appearance;
  std::optional<std::string> backup_schedule;
  std::optional<std::uint32_t> backup_retention;
  // Hundredths of a percent: 825 means 8.25 %.
  std::uint32_t tax_rate_basis_points = 0;
};

// Staff ids are what the groomer ids of appointments, recurrences and grooming records refer to.
struct Staff {
  std::string id;
  std::string first_name;
  std::string last_name;
  std::string display_name;
  std::string role;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::string color;
  bool active = false;
  bool can_take_appointments = false;
  std::string created_at;
};

// Client ids are the target of the client_id in pets, appointments, recurrences and transactions.
// The last three are refused by their inserts when the client is unknown.
struct Client {
  std::string id;
  std::string first_name;
  std::string last_name;
  std::optional<std::string> preferred_name;
  std::string primary_phone;
  std::optional<std::string> alternate_phone;
  std::optional<std::string> email;
  Address address;
  std::string preferred_contact_method;
  std::optional<std::string> emergency_contact;
  std::optional<std::string> internal_notes;
  std::string account_status;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> last_visit_at;
  std::optional<std::string> next_appointment_at;
  // A count and a sum sent by the page as ready-made figures; decoding does not compare them with
  // the payload's appointments or transactions.
  std::uint64_t total_visits = 0;
  std::int64_t lifetime_spend_cents = 0;
};

// Arrives nested in its pet's warnings list and also repeats the pet's id; decoding does not check
// that the two agree.
struct PetWarning {
  std::string id;
  std::string pet_id;
  std::string type;
  std::string label;
  std::optional<std::string> details;
  std::string severity;
  bool active = false;
  std::string created_at;
};

// Read in full so that a malformed photo refuses the payload; the seed stores none.
struct PetPhoto {
  std::string id;
  std::string pet_id;
  std::string path;
  std::optional<std::string> thumbnail_path;
  std::optional<std::string> caption;
  bool is_primary = false;
  std::string created_at;
};

// The field count and order are part of the input format, since a pet may also arrive as an array.
// Adding a member means adding it to the layout below at the same position, and it changes the
// count named in the decoder's messages.
struct Pet {
  std::string id;
  std::string client_id;
  std::string name;
  std::string species;
  std::string breed;
  bool mixed_breed = false;
  std::string sex;
  // Three states: yes, no, and none for not stated. Reading none as false would turn a missing
  // answer into a definite one.
  std::optional<bool> spayed_neutered;
  std::optional<std::string> birthday;
  // Unsigned and 16 bits wide, so a negative age or one above 65535 has no representation here.
  std::optional<std::uint16_t> approximate_age_years;
  // A floating-point number, unlike the money fields, which are whole cents.
  std::optional<double> weight_lbs;
  std::optional<std::string> primary_color;
  std::optional<std::string> secondary_color;
  std::optional<std::string> coat_type;
  std::optional<std::string> coat_condition;
  std::optional<std::string> veterinarian;
  std::optional<std::string> veterinarian_phone;
  std::optional<std::string> vaccine_information;
  std::optional<std::string> vaccine_expiration;
  std::optional<std::string> allergies;
  std::optional<std::string> medications;
  std::optional<std::string> medical_notes;
  std::optional<std::string> behavioral_notes;
  std::optional<std::string> handling_instructions;
  std::optional<std::string> grooming_preferences;
  // Payload ids of a staff member and a service, not row keys; they mean nothing outside the
  // payload they came with.
  std::optional<std::string> preferred_groomer_id;
  std::optional<std::string> typical_service_id;
  std::optional<std::string> haircut_style;
  std::optional<std::string> blade_information;
  std::optional<std::string> guard_information;
  std::optional<std::string> shampoo_preference;
  std::optional<std::string> special_instructions;
  std::optional<std::string> internal_notes;
  std::string status;
  std::string created_at;
  std::string updated_at;
  // Nested records, decoded through their own layouts as part of the pet.
  std::vector<PetWarning> warnings;
  std::vector<PetPhoto> photos;
};

// A catalogue entry. Its duration and price are defaults; each appointment line carries its own
// values, so a booking can differ from the catalogue.
struct Service {
  std::string id;
  std::string name;
  std::string category;
  std::string description;
  std::uint32_t default_duration_minutes = 0;
  // Signed whole cents, so 4500 stands for 45.00.
  std::int64_t default_price_cents = 0;
  bool taxable = false;
  bool active = false;
  std::string created_at;
  std::string updated_at;
};

// One booked service. Name, prices and taxable flag are held on the line itself, so it stays
// complete even when service_id is none or matches no catalogue entry.
struct AppointmentService {
  std::string id;
  // The seeding ties a line to the appointment whose list contains it and does not consult this
  // id.
  std::string appointment_id;
  std::optional<std::string> service_id;
  std::string service_name;
  // Whole units. The expected price and the grooming record's copied lines both multiply the
  // adjusted price by it.
  std::uint32_t quantity = 0;
  std::uint32_t duration_minutes = 0;
  // Both prices are for one unit: an adjusted price of 1500 with quantity 2 adds 3000 to the
  // appointment's expected price.
  std::int64_t original_price_cents = 0;
  std::int64_t adjusted_price_cents = 0;
  std::optional<std::string> adjustment_reason;
  bool taxable = false;
};

// A booking with its service lines nested inside. Times are kept as text here and parsed only when
// the row is written, so a malformed time passes decoding and is refused by the insert.
struct Appointment {
  std::string id;
  std::string client_id;
  std::string pet_id;
  std::optional<std::string> groomer_id;
  // Used in two ways: compared as text to order the appointments, then parsed as an RFC 3339
  // instant for the row.
  std::string starts_at;
  std::string ends_at;
  // Stored as received; "cancelled" and "no_show" additionally make the insert fill the matching
  // time.
  std::string status;
  // One word that the insert splits into an appointment kind and a booking source.
  std::string source;
  std::vector<AppointmentService> services;
  std::optional<std::string> requested_changes;
  std::optional<std::string> check_in_coat_condition;
  std::optional<std::string> check_in_matting;
  std::optional<std::string> check_in_skin_observations;
  std::optional<std::string> check_in_behavior;
  std::optional<std::string> check_in_instructions;
  std::optional<std::string> expected_pickup_at;
  // Its presence makes the insert write a check-in row, which holds the coat, skin and behaviour
  // notes above.
  std::optional<std::string> checked_in_at;
  std::optional<std::string> groom_started_at;
  std::optional<std::string> groom_completed_at;
  std::optional<std::string> ready_at;
  std::optional<std::string> completed_at;
  std::optional<std::string> cancellation_reason;
  // The id of a recurrence in the same payload. It both finds the series row and selects the
  // counter that numbers the occurrences.
  std::optional<std::string> recurrence_series_id;
  std::optional<std::string> notes;
  std::string created_at;
  std::string updated_at;
};

// A repeating booking. Its occurrences are not computed from these values; they are the
// appointments that name this id.
struct RecurrenceRule {
  std::string id;
  std::string client_id;
  std::string pet_id;
  std::optional<std::string> groomer_id;
  // Weeks between visits, so 6 means every six weeks; the row's frequency unit is fixed to weeks
  // to match.
  std::uint32_t interval_weeks = 0;
  // Becomes the series' occurrence limit. It is not checked against the number of appointments
  // that name the series.
  std::uint32_t occurrence_count = 0;
  // Start and end are stored as the text received, so their form is not checked on the way to the
  // row.
  std::string starts_on;
  std::optional<std::string> ends_on;
  bool active = false;
};

// The account of a finished groom. Appointment and pet must both be known when it is inserted,
// while the groomer may be none.
struct GroomingRecord {
  std::string id;
  std::string appointment_id;
  std::string pet_id;
  std::optional<std::string> groomer_id;
  std::string performed_at;
  std::string service_summary;
  // Stored as the record's total as received, without comparing it with the copied service lines.
  std::int64_t price_cents = 0;
  std::optional<std::string> haircut_style;
  std::optional<std::string> blade;
  std::optional<std::string> guard;
  std::optional<std::string> products;
  std::optional<std::string> shampoo;
  std::optional<std::string> coat_condition;
  std::optional<std::string> behavior;
  std::optional<std::string> owner_request;
  std::optional<std::string> grooming_notes;
  std::optional<std::string> internal_notes;
  std::vector<std::string> before_photo_ids;
  std::vector<std::string> after_photo_ids;
};

// One line of a sale. Its transaction is the one whose items list holds it.
struct TransactionItem {
  std::string id;
  std::string transaction_id;
  // "service", "misc", "tax", "discount", "coupon" and "adjustment" have mappings of their own;
  // another word is stored as a plain adjustment.
  std::string kind;
  std::string description;
  // Whole units here, multiplied by 1000 for the row.
  std::uint32_t quantity = 0;
  std::int64_t unit_price_cents = 0;
  // Signed, as discount and coupon lines normally reduce the sale. It is stored as sent, not
  // derived from quantity and unit price.
  std::int64_t total_cents = 0;
  bool taxable = false;
};

// One payment of a sale, tied to the transaction whose payments list holds it. Its id gives the
// row's public id.
struct Payment {
  std::string id;
  std::string transaction_id;
  std::string method;
  std::int64_t amount_cents = 0;
  std::optional<std::string> reference;
  std::string received_at;
  std::optional<std::string> voided_at;
};

// A sale with its lines and payments nested inside. The five amounts are separate inputs, so
// decoding accepts a total that differs from what the others add up to.
struct Transaction {
  std::string id;
  // Optional because a sale need not belong to an appointment; the client, in contrast, is
  // required by the insert.
  std::optional<std::string> appointment_id;
  std::string client_id;
  std::optional<std::string> pet_id;
  std::string status;
  std::int64_t subtotal_cents = 0;
  std::int64_t discount_cents = 0;
  std::int64_t tax_cents = 0;
  std::int64_t tip_cents = 0;
  std::int64_t total_cents = 0;
  std::vector<TransactionItem> items;
  std::vector<Payment> payments;
  // When absent, the seeding time is used instead, for the transaction and its payments alike.
  std::optional<std::string> completed_at;
  std::string created_at;
  std::string updated_at;
};

// The root record. Declaration order is the order of the array form, not the order of insertion:
// recurrences come last here, yet their rows must exist before the appointments that refer to
// them.
struct DemoSeedPayload {
  DemoSeedSettings settings;
  std::vector<Client> clients;
  std::vector<Pet> pets;
  std::vector<Staff> staff;
  std::vector<Service> services;
  std::vector<Appointment> appointments;
  std::vector<GroomingRecord> grooming_records;
  std::vector<Transaction> transactions;
  std::vector<RecurrenceRule> recurrences;
};

}  // namespace tolvane::repository::demo

namespace tolvane::repository {

// The namespace demo is closed first because a specialization has to be declared in a namespace
// that encloses its template, and InputRecord belongs to the outer one.
template <>
struct InputRecord<demo::DemoSeedSettings> {
  using R = demo::DemoSeedSettings;
  // Ties each camelCase key to a member. The order of the fields here must stay that of the
  // struct, as the array form is read by position; swapping two texts such as phone and email
  // would compile and quietly exchange their values.
  static constexpr auto layout = record_layout<R>(
      "DemoSeedSettings", field("shopName", &R::shop_name), field("address", &R::address), field("phone", &R::phone),
      field("email", &R::email), field("businessHours", &R::business_hours), field("appearance", &R::appearance),
      field("backupSchedule", &R::backup_schedule), field("backupRetention", &R::backup_retention),
      field("taxRateBasisPoints", &R::tax_rate_basis_points));
};

template <>
struct InputRecord<demo::Staff> {
  using R = demo::Staff;
  // Eleven fields. The two flags sit next to each other and share a type, so an exchanged pair
  // would not be caught by the compiler.
  static constexpr auto layout = record_layout<R>(
      "Staff", field("id", &R::id), field("firstName", &R::first_name), field("lastName", &R::last_name),
      field("displayName", &R::display_name), field("role", &R::role), field("phone", &R::phone),
      field("email", &R::email), field("color", &R::color), field("active", &R::active),
      field("canTakeAppointments", &R::can_take_appointments), field("createdAt", &R::created_at));
};

template <>
struct InputRecord<demo::Client> {
  using R = demo::Client;
  // The address is a nested record with a layout declared elsewhere, so it takes one position in
  // the array form however many parts it has.
  static constexpr auto layout = record_layout<R>(
      "Client", field("id", &R::id), field("firstName", &R::first_name), field("lastName", &R::last_name),
      field("preferredName", &R::preferred_name), field("primaryPhone", &R::primary_phone),
      field("alternatePhone", &R::alternate_phone), field("email", &R::email), field("address", &R::address),
      field("preferredContactMethod", &R::preferred_contact_method), field("emergencyContact", &R::emergency_contact),
      field("internalNotes", &R::internal_notes), field("accountStatus", &R::account_status),
      field("createdAt", &R::created_at), field("updatedAt", &R::updated_at), field("lastVisitAt", &R::last_visit_at),
      field("nextAppointmentAt", &R::next_appointment_at), field("totalVisits", &R::total_visits),
      field("lifetimeSpendCents", &R::lifetime_spend_cents));
};

// Stands ahead of the pet's layout: a specialization must be declared before the first use that
// would instantiate the template for its type.
template <>
struct InputRecord<demo::PetWarning> {
  using R = demo::PetWarning;
  static constexpr auto layout =
      record_layout<R>("PetWarning", field("id", &R::id), field("petId", &R::pet_id), field("type", &R::type),
                       field("label", &R::label), field("details", &R::details), field("severity", &R::severity),
                       field("active", &R::active), field("createdAt", &R::created_at));
};

// Needed even though no photo is stored, because decoding the pet's photos list relies on it.
template <>
struct InputRecord<demo::PetPhoto> {
  using R = demo::PetPhoto;
  static constexpr auto layout = record_layout<R>(
      "PetPhoto", field("id", &R::id), field("petId", &R::pet_id), field("path", &R::path),
      field("thumbnailPath", &R::thumbnail_path), field("caption", &R::caption), field("isPrimary", &R::is_primary),
      field("createdAt", &R::created_at));
};

template <>
struct InputRecord<demo::Pet> {
  using R = demo::Pet;
  // A pet has many neighbouring optional texts, which makes a misplaced entry easy to overlook:
  // the types still match, and only input in array form would show the difference.
  static constexpr auto layout = record_layout<R>(
      "Pet", field("id", &R::id), field("clientId", &R::client_id), field("name", &R::name),
      field("species", &R::species), field("breed", &R::breed), field("mixedBreed", &R::mixed_breed),
      field("sex", &R::sex), field("spayedNeutered", &R::spayed_neutered), field("birthday", &R::birthday),
      field("approximateAgeYears", &R::approximate_age_years), field("weightLbs", &R::weight_lbs),
      field("primaryColor", &R::primary_color), field("secondaryColor", &R::secondary_color),
      field("coatType", &R::coat_type), field("coatCondition", &R::coat_condition),
      field("veterinarian", &R::veterinarian), field("veterinarianPhone", &R::veterinarian_phone),
      field("vaccineInformation", &R::vaccine_information), field("vaccineExpiration", &R::vaccine_expiration),
      field("allergies", &R::allergies), field("medications", &R::medications),
      field("medicalNotes", &R::medical_notes), field("behavioralNotes", &R::behavioral_notes),
      field("handlingInstructions", &R::handling_instructions),
      field("groomingPreferences", &R::grooming_preferences), field("preferredGroomerId", &R::preferred_groomer_id),
      field("typicalServiceId", &R::typical_service_id), field("haircutStyle", &R::haircut_style),
      field("bladeInformation", &R::blade_information), field("guardInformation", &R::guard_information),
      field("shampooPreference", &R::shampoo_preference), field("specialInstructions", &R::special_instructions),
      field("internalNotes", &R::internal_notes), field("status", &R::status), field("createdAt", &R::created_at),
      field("updatedAt", &R::updated_at), field("warnings", &R::warnings), field("photos", &R::photos));
};

template <>
struct InputRecord<demo::Service> {
  using R = demo::Service;
  // The texts name the page's keys, so renaming a C++ member leaves the input format unchanged,
  // while editing a quoted key changes it.
  static constexpr auto layout = record_layout<R>(
      "Service", field("id", &R::id), field("name", &R::name), field("category", &R::category),
      field("description", &R::description), field("defaultDurationMinutes", &R::default_duration_minutes),
      field("defaultPriceCents", &R::default_price_cents), field("taxable", &R::taxable),
      field("active", &R::active), field("createdAt", &R::created_at), field("updatedAt", &R::updated_at));
};

// Declared before the appointment's layout, which holds a list of these.
template <>
struct InputRecord<demo::AppointmentService> {
  using R = demo::AppointmentService;
  static constexpr auto layout = record_layout<R>(
      "AppointmentService", field("id", &R::id), field("appointmentId", &R::appointment_id),
      field("serviceId", &R::service_id), field("serviceName", &R::service_name), field("quantity", &R::quantity),
      field("durationMinutes", &R::duration_minutes), field("originalPriceCents", &R::original_price_cents),
      field("adjustedPriceCents", &R::adjusted_price_cents), field("adjustmentReason", &R::adjustment_reason),
      field("taxable", &R::taxable));
};

template <>
struct InputRecord<demo::Appointment> {
  using R = demo::Appointment;
  // Keys are matched exactly, so "startsAt" is read and "startsat" is skipped as unknown. A new
  // time must be added here and, if it is to reach the row, to the insert's list of instants as
  // well.
  static constexpr auto layout = record_layout<R>(
      "Appointment", field("id", &R::id), field("clientId", &R::client_id), field("petId", &R::pet_id),
      field("groomerId", &R::groomer_id), field("startsAt", &R::starts_at), field("endsAt", &R::ends_at),
      field("status", &R::status), field("source", &R::source), field("services", &R::services),
      field("requestedChanges", &R::requested_changes), field("checkInCoatCondition", &R::check_in_coat_condition),
      field("checkInMatting", &R::check_in_matting),
      field("checkInSkinObservations", &R::check_in_skin_observations),
      field("checkInBehavior", &R::check_in_behavior), field("checkInInstructions", &R::check_in_instructions),
      field("expectedPickupAt", &R::expected_pickup_at), field("checkedInAt", &R::checked_in_at),
      field("groomStartedAt", &R::groom_started_at), field("groomCompletedAt", &R::groom_completed_at),
      field("readyAt", &R::ready_at), field("completedAt", &R::completed_at),
      field("cancellationReason", &R::cancellation_reason), field("recurrenceSeriesId", &R::recurrence_series_id),
      field("notes", &R::notes), field("createdAt", &R::created_at), field("updatedAt", &R::updated_at));
};

template <>
struct InputRecord<demo::RecurrenceRule> {
  using R = demo::RecurrenceRule;
  // startsOn and endsOn are plain dates for a series, unlike the startsAt and endsAt instants of
  // an appointment.
  static constexpr auto layout = record_layout<R>(
      "RecurrenceRule", field("id", &R::id), field("clientId", &R::client_id), field("petId", &R::pet_id),
      field("groomerId", &R::groomer_id), field("intervalWeeks", &R::interval_weeks),
      field("occurrenceCount", &R::occurrence_count), field("startsOn", &R::starts_on), field("endsOn", &R::ends_on),
      field("active", &R::active));
};

template <>
struct InputRecord<demo::GroomingRecord> {
  using R = demo::GroomingRecord;
  // The keys blade and guard are shorter than the pet's bladeInformation and guardInformation; the
  // two records are not interchangeable as input.
  static constexpr auto layout = record_layout<R>(
      "GroomingRecord", field("id", &R::id), field("appointmentId", &R::appointment_id), field("petId", &R::pet_id),
      field("groomerId", &R::groomer_id), field("performedAt", &R::performed_at),
      field("serviceSummary", &R::service_summary), field("priceCents", &R::price_cents),
      field("haircutStyle", &R::haircut_style), field("blade", &R::blade), field("guard", &R::guard),
      field("products", &R::products), field("shampoo", &R::shampoo), field("coatCondition", &R::coat_condition),
      field("behavior", &R::behavior), field("ownerRequest", &R::owner_request),
      field("groomingNotes", &R::grooming_notes), field("internalNotes", &R::internal_notes),
      field("beforePhotoIds", &R::before_photo_ids), field("afterPhotoIds", &R::after_photo_ids));
};

// Items and payments come before the transaction's layout, whose lists are made of them.
template <>
struct InputRecord<demo::TransactionItem> {
  using R = demo::TransactionItem;
  static constexpr auto layout = record_layout<R>(
      "TransactionItem", field("id", &R::id), field("transactionId", &R::transaction_id), field("kind", &R::kind),
      field("description", &R::description), field("quantity", &R::quantity),
      field("unitPriceCents", &R::unit_price_cents), field("totalCents", &R::total_cents),
      field("taxable", &R::taxable));
};

template <>
struct InputRecord<demo::Payment> {
  using R = demo::Payment;
  // Seven fields, with voidedAt last, so inserting a new one ahead of it would shift positions for
  // senders using the array form.
  static constexpr auto layout = record_layout<R>(
      "Payment", field("id", &R::id), field("transactionId", &R::transaction_id), field("method", &R::method),
      field("amountCents", &R::amount_cents), field("reference", &R::reference),
      field("receivedAt", &R::received_at), field("voidedAt", &R::voided_at));
};

template <>
struct InputRecord<demo::Transaction> {
  using R = demo::Transaction;
  // The five amounts stand side by side with one type, so their order deserves care: subtotal,
  // discount, tax, tip, total.
  static constexpr auto layout = record_layout<R>(
      "Transaction", field("id", &R::id), field("appointmentId", &R::appointment_id),
      field("clientId", &R::client_id), field("petId", &R::pet_id), field("status", &R::status),
      field("subtotalCents", &R::subtotal_cents), field("discountCents", &R::discount_cents),
      field("taxCents", &R::tax_cents), field("tipCents", &R::tip_cents), field("totalCents", &R::total_cents),
      field("items", &R::items), field("payments", &R::payments), field("completedAt", &R::completed_at),
      field("createdAt", &R::created_at), field("updatedAt", &R::updated_at));
};

template <>
struct InputRecord<demo::DemoSeedPayload> {
  using R = demo::DemoSeedPayload;
  // Reached last because it draws on the layouts above. Each list is decoded in full before any
  // seeding starts, so one malformed element refuses the payload while the shop is still
  // untouched.
  static constexpr auto layout = record_layout<R>(
      "DemoSeedPayload", field("settings", &R::settings), field("clients", &R::clients), field("pets", &R::pets),
      field("staff", &R::staff), field("services", &R::services), field("appointments", &R::appointments),
      field("groomingRecords", &R::grooming_records), field("transactions", &R::transactions),
      field("recurrences", &R::recurrences));
};

}  // namespace tolvane::repository
