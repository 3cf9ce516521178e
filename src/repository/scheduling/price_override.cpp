/*
 * Replaces the unit price of one appointment line and recomputes the appointment's expected price
 * from all its lines. The handler checks the arguments before any transaction opens, then hands
 * the row keys, price and trimmed reason to override_price. That function refuses appointments
 * that are no longer live, writes the line, sums and checks the new total, stores it, and records
 * the change. Nothing here reverses the line update when a later step fails, so undoing it is left
 * to the surrounding transaction.
 */
#include "repository/scheduling/price_override.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "repository/core/repository_connection.h"
#include "repository/core/validators.h"
#include "repository/scheduling/appointment_record.h"
#include "repository/scheduling/appointment_words.h"
#include "repository/scheduling/visit_price_limit.h"
#include "util/clock.h"
#include "util/white_space.h"

namespace tolvane::repository {
namespace {

// Matching on the appointment as well as the line keeps a line id from another appointment from
// being changed; it updates no row and ends as not found.
constexpr std::string_view kOverrideLine =
    "UPDATE appointment_services SET adjusted_unit_price_minor=?1,adjustment_reason=?2,updated_at=?3 "
    "WHERE id=?4 AND appointment_id=?5";

constexpr std::string_view kSelectLinePrices =
    "SELECT adjusted_unit_price_minor,quantity FROM appointment_services WHERE appointment_id=?1";

constexpr std::string_view kUpdateExpectedPrice =
    "UPDATE appointments SET expected_price_minor=?1,updated_at=?2 WHERE id=?3";

// A line id: an optional sign and decimal digits that fit 64 bits.
std::optional<std::int64_t> parse_line_id(std::string_view text) {
  // std::from_chars accepts a leading minus but not a plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  // Rejects empty text, a lone sign, spaces and trailing letters before conversion.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Catches what the digit test cannot: 9223372036854775808 is all digits but one past the largest
  // 64-bit value, so it yields no id.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The sum of the lines' unit prices times their quantities, checked.
RepositoryResult<std::int64_t> expected_price(database::Connection& connection, std::int64_t appointment_id) {
  // Two lines of 4500 x 1 and 1500 x 2 give 7500; an appointment without lines gives 0. Overflow
  // in a product or in the running sum is returned as an error instead of wrapping.
  auto lines = connection.prepare(kSelectLinePrices);
  lines.bind_int64(1, appointment_id);
  std::int64_t total = 0;
  while (lines.step()) {
    auto line_price = checked_multiply(lines.column_int64(0), lines.column_int64(1));
    if (!line_price) return Unexpected(std::move(line_price).error());
    auto sum = checked_add(total, *line_price);
    if (!sum) return Unexpected(std::move(sum).error());
    total = *sum;
  }
  return total;
}

// The reason is a view, so the text it points into must outlive the call to override_price.
struct PriceOverride {
  std::int64_t line_id = 0;
  std::int64_t unit_price = 0;
  std::string_view reason;  // trimmed
};

RepositoryResult<AppointmentService> override_price(database::Connection& connection, std::int64_t appointment_id,
                                                    const PriceOverride& change) {
  auto status = connection.prepare("SELECT status FROM appointments WHERE id=?1");
  status.bind_int64(1, appointment_id);
  if (!status.step()) return Unexpected(RepositoryError::not_found("appointment"));
  // A stored status word that cannot be parsed is refused just like a finished appointment.
  const auto stored = parse_appointment_status(status.column_text(0));
  if (!stored || !is_live_appointment_status(*stored))
    return Unexpected(
        RepositoryError::invalid_state("Prices of completed, cancelled, and no-show appointments cannot be changed."));

  // One timestamp serves both updates, so the line and its appointment carry the same updated_at.
  const std::int64_t now = now_unix_ms();
  connection.prepare(kOverrideLine)
      .bind_all(change.unit_price, change.reason, now, change.line_id, appointment_id)
      .run();
  // changes() reports the latest write on the connection, so it must be read before the next
  // update. SQLite counts matched rows, so setting the same price again still counts as 1.
  if (connection.changes() == 0) return Unexpected(RepositoryError::not_found("appointment service"));
  // Summing after the update, on the same connection, makes the total include the new price.
  auto total = expected_price(connection, appointment_id);
  if (!total) return Unexpected(std::move(total).error());
  // The limit applies to the whole visit, so a modest line price can still be refused because of
  // the other lines or its own quantity.
  if (auto payable = check_visit_price(*total); !payable) return Unexpected(std::move(payable).error());
  connection.prepare(kUpdateExpectedPrice).bind_all(*total, now, appointment_id).run();

  // The line is read back so the answer shows the stored row. The result has two layers: an error
  // if loading failed, an empty optional if there is no such line.
  auto line = load_appointment_service(connection, change.line_id);
  if (!line) return Unexpected(std::move(line).error());
  if (!*line) return Unexpected(RepositoryError::not_found("appointment service"));
  auto audited =
      finish_appointment_change(connection, appointment_id, "appointment.price_overridden", "Service price overridden");
  if (!audited) return Unexpected(std::move(audited).error());
  return std::move(**line);
}

}  // namespace

RepositoryResult<Json> handle_override_appointment_service_price(const RepositoryContext& context,
                                                                 const OperationArguments& arguments) {
  auto appointment_public_id = arguments.text(0);
  if (!appointment_public_id) return Unexpected(std::move(appointment_public_id).error());
  auto line_text = arguments.text(1);
  if (!line_text) return Unexpected(std::move(line_text).error());
  auto unit_price = arguments.integer(2);
  if (!unit_price) return Unexpected(std::move(unit_price).error());
  auto reason = arguments.text(3);
  if (!reason) return Unexpected(std::move(reason).error());

  // Zero is accepted, so a line can be made free of charge.
  if (*unit_price < 0) return Unexpected(RepositoryError::validation("Adjusted price cannot be negative."));
  // Trimming comes first so that a reason made only of white space is checked as empty text. The
  // view borrows from the argument held in this function, which lasts until the transaction call
  // returns.
  const std::string_view trimmed_reason = trim_white_space(*reason);
  if (auto given = required_text(trimmed_reason, "Adjustment reason"); !given)
    return Unexpected(std::move(given).error());
  if (auto plain = check_text(trimmed_reason, "Adjustment reason", TextLines::one); !plain)
    return Unexpected(std::move(plain).error());
  // Malformed line ids get the same not-found answer as unknown ones, and get it before the
  // appointment is looked up.
  const auto line_id = parse_line_id(*line_text);
  if (!line_id) return Unexpected(RepositoryError::not_found("appointment service"));

  return write_record_in_transaction(
      context.database_file, "appointments", *appointment_public_id,
      [&](database::Connection& connection, std::int64_t appointment_id) -> RepositoryResult<Json> {
        auto line = override_price(connection, appointment_id, {*line_id, *unit_price, trimmed_reason});
        if (!line) return Unexpected(std::move(line).error());
        return Json(*line);
      });
}

}  // namespace tolvane::repository
