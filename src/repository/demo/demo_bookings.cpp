/*
 * Writes decoded demo bookings as rows: recurrences, appointments, grooming records and
 * transactions, each with its child rows. The insert functions share the run's id maps, looking up
 * the row keys of the records they refer to and finally adding the key of their own new row.
 * Series must therefore go in before their appointments, and appointments before the grooming
 * records and transactions that name them. Each insert function resolves references and parses
 * times before its first statement, so a record refused by those checks leaves no row of its own.
 * Child rows hang on the key read straight after the parent's insert.
 */
#include "repository/demo/demo_bookings.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "repository/core/time.h"
#include "repository/core/validators.h"
#include "repository/visits/checkout.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository::demo {
namespace {

// The payload carries no unit, time of day, zone or duration for a series, so these are literals
// here. ?9 fills both created_at and updated_at.
constexpr std::string_view kInsertRecurrence =
    "INSERT INTO recurring_appointments(public_id,client_id,pet_id,preferred_groomer_id,frequency_unit,"
    "interval_count,occurrence_limit,first_local_date,local_start_time,timezone,duration_minutes,ends_on_local_date,"
    "series_status,created_at,updated_at) VALUES (?1,?2,?3,?4,'weeks',?5,?6,?7,'09:00','UTC',75,?8,'active',?9,?9)";

// Placeholders are numbered by position in the bind_all call of insert_demo_appointment: 24 values
// for 26 columns, as the timezone is a literal and ?24 fills both time stamps. A column added in
// the middle means renumbering the rest and moving the bound value to match.
constexpr std::string_view kInsertAppointment =
    "INSERT INTO appointments(public_id,client_id,pet_id,groomer_id,recurring_appointment_id,occurrence_index,"
    "scheduled_date_local,starts_at,ends_at,timezone,status,appointment_kind,booking_source,"
    "requested_services_summary,expected_price_minor,expected_pickup_at,checked_in_at,groom_started_at,"
    "groom_completed_at,ready_for_pickup_at,completed_at,cancelled_at,cancellation_reason,no_show_at,created_at,"
    "updated_at) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,'UTC',?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?23,"
    "?24,?24)";

// Both prices are per unit; the quantity is kept beside them and multiplied in only when a total
// is needed.
constexpr std::string_view kInsertAppointmentService =
    "INSERT INTO appointment_services(appointment_id,service_id,service_name_snapshot,quantity,duration_minutes,"
    "original_unit_price_minor,adjusted_unit_price_minor,adjustment_reason,taxable_snapshot,assigned_groomer_id,"
    "sort_order) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)";

// Seven values fill eleven columns: three columns take literals, and ?7 is used twice.
constexpr std::string_view kInsertCheckIn =
    "INSERT INTO appointment_check_ins(appointment_id,requested_changes,current_coat_condition,matting_level,"
    "skin_observations,behavior_at_check_in,updated_instructions,expected_pickup_at,acknowledged_warnings,"
    "checked_in_at,updated_at) VALUES (?1,?2,?3,'none',?4,?5,'',?6,0,?7,?7)";

// The payload gives one instant per grooming record, so ?5 serves as both groomed_at and
// completed_at.
constexpr std::string_view kInsertGroomingRecord =
    "INSERT INTO grooming_records(public_id,appointment_id,pet_id,groomer_id,groomed_at,completed_at,"
    "total_price_minor,haircut_style,blade_information,guard_information,products_summary,shampoo,coat_condition,"
    "behavior,owner_request,grooming_notes,internal_notes,created_at,updated_at) "
    "VALUES (?1,?2,?3,?4,?5,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?17)";

// Reads the appointment's lines back from the table rather than from the payload, so they must be
// inserted first. The price becomes a line total: an adjusted unit price of 4500 with quantity 2
// is copied as 9000.
constexpr std::string_view kCopyServiceLines =
    "INSERT INTO grooming_record_services(grooming_record_id,appointment_service_id,service_id,"
    "service_name_snapshot,price_minor) SELECT ?1,id,service_id,service_name_snapshot,"
    "adjusted_unit_price_minor*quantity FROM appointment_services WHERE appointment_id=?2 ORDER BY sort_order";

// ?8 is both the total and the amount paid, which is why the balance is a literal 0; the payment
// rows are not summed for it. ?9 dates the completion, creation and update alike.
constexpr std::string_view kInsertTransaction =
    "INSERT INTO transactions(public_id,appointment_id,client_id,status,subtotal_minor,discount_minor,"
    "adjustment_minor,tax_minor,tip_minor,total_minor,amount_paid_minor,balance_due_minor,completed_at,created_at,"
    "updated_at) VALUES (?1,?2,?3,'completed',?4,?5,0,?6,?7,?8,?8,0,?9,?9,?9)";

// ?5 is both the original and the adjusted unit price, since a payload item has a single unit
// price. The line total is bound separately and not recomputed.
constexpr std::string_view kInsertItem =
    "INSERT INTO transaction_items(transaction_id,item_type,description,quantity_milli,original_unit_price_minor,"
    "adjusted_unit_price_minor,adjustment_reason,taxable,line_total_minor,sort_order) "
    "VALUES (?1,?2,?3,?4,?5,?5,?6,?7,?8,?9)";

// Discounts and coupons share this statement and the 'manual' type; what tells them apart is the
// adjustment reason on the matching transaction item.
constexpr std::string_view kInsertDiscount =
    "INSERT INTO transaction_discounts(transaction_id,name_snapshot,discount_type,amount_minor,reason,created_at) "
    "VALUES (?1,?2,'manual',?3,'tolvane:demo',?4)";

// ?5 is the completion time of the transaction, used for all three time stamps.
constexpr std::string_view kInsertPayment =
    "INSERT INTO payments(public_id,transaction_id,method,status,amount_minor,paid_at,created_at,updated_at) "
    "VALUES (?1,?2,?3,'completed',?4,?5,?5,?5)";

// Item quantities are stored in thousandths of a unit, so a quantity of 2 is written as 2000.
constexpr std::int64_t kMilliPerUnit = 1000;

// How a payload item's kind is stored. Both views point at string literals, so a returned value
// stays valid after the call.
struct ItemKind {
  std::string_view item_type;
  std::string_view adjustment_reason;
  // Asks for a row in transaction_discounts besides the item itself.
  bool is_discount = false;
};

// Maps the payload's kind word, matched exactly, to the stored pair. Five kinds share the type
// "adjustment", and the reason tag is what keeps them distinguishable: "coupon" gives "adjustment"
// with "tolvane:coupon". An unknown word is not refused; it becomes an adjustment with an empty
// reason and no discount row.
ItemKind demo_item_kind(std::string_view kind) {
  if (kind == "service") return {"service", "", false};
  if (kind == "misc") return {"miscellaneous", "tolvane:misc", false};
  if (kind == "tax") return {"adjustment", "tolvane:tax", false};
  if (kind == "discount") return {"adjustment", "tolvane:discount", true};
  if (kind == "coupon") return {"adjustment", "tolvane:coupon", true};
  if (kind == "adjustment") return {"adjustment", "tolvane:adjustment", false};
  return {"adjustment", "", false};
}

// booking_source may view the text passed to demo_booking_kind, so a value must not outlive that
// text.
struct BookingKind {
  std::string_view appointment_kind;
  std::string_view booking_source;
};

// Splits the payload's single source word in two. "rebook" gives scheduled and rebook, "walk_in"
// gives walk_in and staff, and an unknown word falls back to scheduled and staff.
BookingKind demo_booking_kind(std::string_view source) {
  const std::string_view kind = source == "walk_in" ? "walk_in" : "scheduled";
  if (source == "rebook" || source == "waitlist" || source == "recurring") return {kind, source};
  return {kind, "staff"};
}

// The discount a discount or coupon line stands for: at least 1, however the line is signed.
std::int64_t demo_discount_amount(std::int64_t line_total) {
  // The lowest 64-bit value has no positive counterpart, so negating it would overflow; the
  // highest value stands in for it.
  if (line_total == std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::max();
  // A line total of -500 gives 500, while 0 or +500 gives 1.
  return std::max<std::int64_t>(1, -line_total);
}

// Unit price × quantity held at the 64-bit limits; only the sum of the lines may overflow.
std::int64_t saturated_line_price(std::int64_t unit_price, std::uint32_t quantity) {
  std::int64_t product = 0;
  // The built-in returns true on overflow. The unsigned 32-bit quantity is widened first, which
  // keeps it exact and non-negative.
  if (!__builtin_mul_overflow(unit_price, static_cast<std::int64_t>(quantity), &product)) return product;
  // As the quantity cannot be negative, the sign of the unit price alone decides which limit was
  // passed.
  return unit_price < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

// Sums adjusted unit price times quantity over the lines: 4500 × 1 and 1500 × 2 give 7500. No
// lines give 0.
RepositoryResult<std::int64_t> demo_expected_price(const std::vector<AppointmentService>& services) {
  std::int64_t total = 0;
  for (const AppointmentService& line : services) {
    // A sum that checked_add refuses ends the loop, and its error goes back to the caller before
    // the appointment is inserted.
    auto sum = checked_add(total, saturated_line_price(line.adjusted_price_cents, line.quantity));
    if (!sum) return Unexpected(std::move(sum).error());
    total = *sum;
  }
  return total;
}

// Joins the service names in payload order, such as "Bath, Nail trim"; no services give an empty
// text.
std::string demo_services_summary(const std::vector<AppointmentService>& services) {
  std::string summary;
  for (const AppointmentService& line : services) {
    // Compares addresses rather than names, so two lines with the same service name still get a
    // separator between them.
    if (&line != &services.front()) summary += ", ";
    summary += line.service_name;
  }
  return summary;
}

// Keeps three outcomes apart: an absent text succeeds with none, a readable one gives its
// milliseconds, and a present text that does not parse is an error.
RepositoryResult<std::optional<std::int64_t>> parse_optional_instant(const std::optional<std::string>& text) {
  if (!text) return std::optional<std::int64_t>();
  auto parsed = parse_rfc3339_ms(*text);
  if (!parsed) return Unexpected(std::move(parsed).error());
  return std::optional<std::int64_t>(*parsed);
}

// The appointment's optional instants, parsed in this order.
struct AppointmentInstants {
  std::optional<std::int64_t> expected_pickup_at;
  std::optional<std::int64_t> checked_in_at;
  std::optional<std::int64_t> groom_started_at;
  std::optional<std::int64_t> groom_completed_at;
  std::optional<std::int64_t> ready_at;
  std::optional<std::int64_t> completed_at;
};

// Parses the optional times into a local value that is returned only when all of them succeed, so
// a caller never sees a half-filled set.
RepositoryResult<AppointmentInstants> parse_appointment_instants(const Appointment& appointment) {
  AppointmentInstants instants;
  // Pairs each source text with its destination. A new instant needs an entry here as well as a
  // struct field, or it stays none. When several texts are malformed, the earliest entry decides
  // the error reported.
  const std::pair<const std::optional<std::string>*, std::optional<std::int64_t>*> fields[] = {
      {&appointment.expected_pickup_at, &instants.expected_pickup_at},
      {&appointment.checked_in_at, &instants.checked_in_at},
      {&appointment.groom_started_at, &instants.groom_started_at},
      {&appointment.groom_completed_at, &instants.groom_completed_at},
      {&appointment.ready_at, &instants.ready_at},
      {&appointment.completed_at, &instants.completed_at},
  };
  for (const auto& [text, instant] : fields) {
    auto parsed = parse_optional_instant(*text);
    if (!parsed) return Unexpected(std::move(parsed).error());
    *instant = *parsed;
  }
  return instants;
}

// Writes one row per service line, giving each the appointment's groomer. A service id that is
// absent or unknown is stored as none, and the name snapshot still says what was booked.
void insert_appointment_services(database::Connection& connection, const Appointment& appointment,
                                 std::int64_t appointment_key, std::optional<std::int64_t> groomer_key,
                                 const DemoIdMaps& maps) {
  std::int64_t sort_order = 0;
  for (const AppointmentService& line : appointment.services) {
    connection.prepare(kInsertAppointmentService)
        .bind_all(appointment_key, find_demo_key(maps.services, line.service_id),
                  std::string(trim_white_space(line.service_name)), line.quantity, line.duration_minutes,
                  line.original_price_cents, line.adjusted_price_cents, trimmed_or_empty(line.adjustment_reason),
                  line.taxable, groomer_key, sort_order++)
        .run();
  }
}

// Writes the children of a transaction whose row already exists. Payments take the completion time
// passed in, so they agree with the transaction row.
void insert_items_and_payments(database::Connection& connection, const Transaction& transaction,
                               std::int64_t transaction_key, std::int64_t completed_at) {
  std::int64_t sort_order = 0;
  for (const TransactionItem& item : transaction.items) {
    const ItemKind kind = demo_item_kind(item.kind);
    // Trimmed once, because a discount line uses the same text again as the name of its discount
    // row.
    const std::string description(trim_white_space(item.description));
    connection.prepare(kInsertItem)
        .bind_all(transaction_key, kind.item_type, description, std::int64_t{item.quantity} * kMilliPerUnit,
                  item.unit_price_cents, kind.adjustment_reason, item.taxable, item.total_cents, sort_order++)
        .run();
    // A discount is recorded twice: the item keeps its signed total, say -500, and the extra row
    // holds the positive amount, 500.
    if (kind.is_discount) {
      connection.prepare(kInsertDiscount)
          .bind_all(transaction_key, description, demo_discount_amount(item.total_cents), now_unix_ms())
          .run();
    }
  }
  for (const Payment& payment : transaction.payments) {
    connection.prepare(kInsertPayment)
        .bind_all(demo_public_id(payment.id), transaction_key, payment.method, payment.amount_cents, completed_at)
        .run();
  }
}

}  // namespace

// Requires a known client and pet; a groomer that cannot be found is stored as none. The start and
// end dates are bound as received, without parsing.
RepositoryResult<void> insert_demo_recurrence(database::Connection& connection, const RecurrenceRule& rule,
                                              DemoIdMaps& maps, std::int64_t seeded_at) {
  const auto client_key = find_demo_key(maps.clients, rule.client_id);
  if (!client_key) return Unexpected(RepositoryError::validation("Demo recurrence references a missing client."));
  const auto pet_key = find_demo_key(maps.pets, rule.pet_id);
  if (!pet_key) return Unexpected(RepositoryError::validation("Demo recurrence references a missing pet."));
  connection.prepare(kInsertRecurrence)
      .bind_all(demo_public_id(rule.id), *client_key, *pet_key, find_demo_key(maps.staff, rule.groomer_id),
                rule.interval_weeks, rule.occurrence_count, rule.starts_on, rule.ends_on, seeded_at)
      .run();
  // Lets later appointments find their series, and must directly follow the insert, since another
  // insert on this connection would change the last row id.
  maps.recurrences[rule.id] = connection.last_insert_rowid();
  return {};
}

std::optional<std::int64_t> next_demo_occurrence_index(const std::optional<std::string>& recurrence_series_id,
                                                       DemoOccurrenceCounters& counters) {
  if (!recurrence_series_id) return std::nullopt;
  // A series met for the first time starts from a counter of 0, so the increment gives 1. Calls
  // must follow start order for the indexes to rise with time.
  return ++counters[*recurrence_series_id];
}

// Sorts pointers instead of copying the appointments. They point into the given vector, which must
// outlive the result and not be resized meanwhile.
std::vector<const Appointment*> demo_appointments_in_start_order(const std::vector<Appointment>& appointments) {
  std::vector<const Appointment*> ordered;
  ordered.reserve(appointments.size());
  for (const Appointment& appointment : appointments) ordered.push_back(&appointment);
  std::stable_sort(ordered.begin(), ordered.end(), [](const Appointment* a, const Appointment* b) {
    // Text order equals time order only when the texts share one format and offset: on the same
    // day, 10:00+02:00 sorts after 09:00Z although it is the earlier instant.
    if (a->starts_at != b->starts_at) return a->starts_at < b->starts_at;
    return a->id < b->id;
  });
  return ordered;
}

// Resolves and parses everything first, then writes the appointment, its service lines and, for a
// pet that was checked in, a check-in row. The occurrence index is bound as the caller computed
// it.
RepositoryResult<void> insert_demo_appointment(database::Connection& connection, const Appointment& appointment,
                                               DemoIdMaps& maps, std::optional<std::int64_t> occurrence_index,
                                               std::int64_t seeded_at) {
  const auto client_key = find_demo_key(maps.clients, appointment.client_id);
  if (!client_key) return Unexpected(RepositoryError::validation("Demo appointment references a missing client."));
  const auto pet_key = find_demo_key(maps.pets, appointment.pet_id);
  if (!pet_key) return Unexpected(RepositoryError::validation("Demo appointment references a missing pet."));
  const auto groomer_key = find_demo_key(maps.staff, appointment.groomer_id);
  const auto series_key = find_demo_key(maps.recurrences, appointment.recurrence_series_id);

  auto starts_at = parse_rfc3339_ms(appointment.starts_at);
  if (!starts_at) return Unexpected(std::move(starts_at).error());
  auto ends_at = parse_rfc3339_ms(appointment.ends_at);
  if (!ends_at) return Unexpected(std::move(ends_at).error());
  const BookingKind booking = demo_booking_kind(appointment.source);
  auto expected_price = demo_expected_price(appointment.services);
  if (!expected_price) return Unexpected(std::move(expected_price).error());
  auto instants = parse_appointment_instants(appointment);
  if (!instants) return Unexpected(std::move(instants).error());
  // The date is taken in UTC to agree with the stored timezone. A start at 23:30-02:00 is 01:30
  // UTC, so it is filed under the following day.
  auto scheduled_date = utc_date_text(*starts_at);
  if (!scheduled_date) return Unexpected(std::move(scheduled_date).error());
  // The payload has no cancellation or no-show time, so the clock at seeding stands in, and only
  // for the matching status word.
  const std::optional<std::int64_t> cancelled_at =
      appointment.status == "cancelled" ? std::optional<std::int64_t>(now_unix_ms()) : std::nullopt;
  const std::optional<std::int64_t> no_show_at =
      appointment.status == "no_show" ? std::optional<std::int64_t>(now_unix_ms()) : std::nullopt;

  connection.prepare(kInsertAppointment)
      .bind_all(demo_public_id(appointment.id), *client_key, *pet_key, groomer_key, series_key, occurrence_index,
                *scheduled_date, *starts_at, *ends_at, appointment.status, booking.appointment_kind,
                booking.booking_source, demo_services_summary(appointment.services), *expected_price,
                instants->expected_pickup_at, instants->checked_in_at, instants->groom_started_at,
                instants->groom_completed_at, instants->ready_at, instants->completed_at, cancelled_at,
                trimmed_or_empty(appointment.cancellation_reason), no_show_at, seeded_at)
      .run();
  // Read before the service lines go in, because their inserts would replace the last row id.
  const std::int64_t appointment_key = connection.last_insert_rowid();
  insert_appointment_services(connection, appointment, appointment_key, groomer_key, maps);
  // The presence of a check-in time, not the status, decides whether a check-in row exists.
  if (instants->checked_in_at) {
    connection.prepare(kInsertCheckIn)
        .bind_all(appointment_key, trimmed_or_empty(appointment.requested_changes),
                  trimmed_or_empty(appointment.check_in_coat_condition),
                  trimmed_or_empty(appointment.check_in_skin_observations),
                  trimmed_or_empty(appointment.check_in_behavior), instants->expected_pickup_at, now_unix_ms())
        .run();
  }
  maps.appointments[appointment.id] = appointment_key;
  return {};
}

// Unlike a transaction, a grooming record cannot exist without its appointment, as its service
// lines are copied from there.
RepositoryResult<void> insert_demo_grooming_record(database::Connection& connection, const GroomingRecord& record,
                                                   DemoIdMaps& maps, std::int64_t seeded_at) {
  const auto appointment_key = find_demo_key(maps.appointments, record.appointment_id);
  if (!appointment_key)
    return Unexpected(RepositoryError::validation("Demo grooming record references a missing appointment."));
  const auto pet_key = find_demo_key(maps.pets, record.pet_id);
  if (!pet_key) return Unexpected(RepositoryError::validation("Demo grooming record references a missing pet."));
  auto performed_at = parse_rfc3339_ms(record.performed_at);
  if (!performed_at) return Unexpected(std::move(performed_at).error());

  connection.prepare(kInsertGroomingRecord)
      .bind_all(demo_public_id(record.id), *appointment_key, *pet_key, find_demo_key(maps.staff, record.groomer_id),
                *performed_at, record.price_cents, trimmed_or_empty(record.haircut_style),
                trimmed_or_empty(record.blade), trimmed_or_empty(record.guard), trimmed_or_empty(record.products),
                trimmed_or_empty(record.shampoo), trimmed_or_empty(record.coat_condition),
                trimmed_or_empty(record.behavior), trimmed_or_empty(record.owner_request),
                trimmed_or_empty(record.grooming_notes), trimmed_or_empty(record.internal_notes), seeded_at)
      .run();
  const std::int64_t record_key = connection.last_insert_rowid();
  // Needs the new record's key and the appointment's stored lines; an appointment without lines
  // copies nothing.
  connection.prepare(kCopyServiceLines).bind_all(record_key, *appointment_key).run();
  maps.grooming_records[record.id] = record_key;
  return {};
}

RepositoryResult<void> insert_demo_transaction(database::Connection& connection, const Transaction& transaction,
                                               DemoIdMaps& maps, std::int64_t seeded_at) {
  // Not checked on purpose of the mapping: a sale without an appointment, or with an unknown one,
  // is stored with none.
  const auto appointment_key = find_demo_key(maps.appointments, transaction.appointment_id);
  const auto client_key = find_demo_key(maps.clients, transaction.client_id);
  if (!client_key) return Unexpected(RepositoryError::validation("Demo transaction references a missing client."));
  auto completed_at = parse_optional_instant(transaction.completed_at);
  if (!completed_at) return Unexpected(std::move(completed_at).error());
  // An absent completion time falls back to the seeding time, whereas a malformed one has already
  // been refused above.
  const std::int64_t completion = completed_at->value_or(seeded_at);

  connection.prepare(kInsertTransaction)
      .bind_all(demo_public_id(transaction.id), appointment_key, *client_key, transaction.subtotal_cents,
                transaction.discount_cents, transaction.tax_cents, transaction.tip_cents, transaction.total_cents,
                completion)
      .run();
  const std::int64_t transaction_key = connection.last_insert_rowid();
  // Runs after the insert because the receipt number is built from the row key.
  assign_receipt_number(connection, transaction_key, seeded_at);
  insert_items_and_payments(connection, transaction, transaction_key, completion);
  maps.transactions[transaction.id] = transaction_key;
  return {};
}

}  // namespace tolvane::repository::demo
