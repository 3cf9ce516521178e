/*
 * Turns one kind of record into CSV text by way of a table of specifications, in which each kind
 * has its name, its columns, its SQL and the parameters that SQL expects. read_export_table looks
 * up the kind's entry, writes the headers, binds the parameters and steps through the rows,
 * passing each value through render and each finished line to append_csv_line. Headers, renderings
 * and SQL result columns are matched by position alone, so a change to one has to be made in the
 * others. The table is built once and then just read.
 */
#include "repository/reports/export_columns.h"

#include <fmt/format.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "repository/core/time.h"
#include "repository/reports/csv_text.h"
#include "util/clock.h"
#include "util/formula_text.h"

namespace tolvane::repository {
namespace {

// How a stored value becomes the text of its field.
enum class Rendering {
  text,      // the stored text, guarded against formulas; NULL as empty
  integer,   // decimal digits, money in cents
  instant,   // RFC 3339 UTC; empty when NULL or out of range
  utc_date,  // YYYY-MM-DD in UTC; out of range ends the export
  utc_time,  // HH:MM in UTC; out of range ends the export
  yes_no,    // a stored flag
  pounds,    // grams as pounds with one decimal; empty when NULL
  grams,     // whole grams; empty when NULL
};

// One output column: its header and the way its value is written. The header goes out as it
// stands, without the formula guard that text values get.
struct Column {
  std::string_view header;
  Rendering rendering;
};

// What the query's parameters hold: nothing, the present moment as ?1, or the
// optional start and end of the window as ?1 and ?2.
enum class Bounds { none, now, window };

// The whole definition of one export. columns and the SELECT list must have the same length and
// order, because values are fetched by index; bounds must match the parameters in the SQL, because
// it decides what is bound before the first step. name and sql are views, so the text behind them
// has to outlive the table, as literals and the namespace-level kClientsSql do.
struct KindSpec {
  ExportKind kind;
  std::string_view name;
  std::vector<Column> columns;  // in the order of the query's result columns
  std::string_view sql;
  Bounds bounds;
};

using R = Rendering;

// An SQL list, brackets included, spliced into the clients' query after IN. An appointment in
// another status, such as completed, does not count as the client's next one, however far ahead it
// starts.
constexpr std::string_view kLiveStatuses =
    "('scheduled','confirmed','arrived','checked_in','in_progress','ready_for_pickup')";

// ?1: the present moment, for the next appointment.
const std::string kClientsSql =
    std::string(
        "SELECT c.first_name,c.last_name,c.preferred_name,c.primary_phone,c.alternate_phone,c.email,c.street_address,"
        "c.city,c.state_region,c.postal_code,c.account_status,c.internal_notes,"
        "(SELECT count(*) FROM appointments a WHERE a.client_id=c.id AND a.status='completed'),"
        "(SELECT coalesce(sum(t.total_minor),0) FROM transactions t WHERE t.client_id=c.id AND t.status='completed'),"
        "(SELECT max(a.completed_at) FROM appointments a WHERE a.client_id=c.id AND a.status='completed'),"
        "(SELECT min(a.starts_at) FROM appointments a WHERE a.client_id=c.id AND a.starts_at>=?1 AND a.status IN ") +
    std::string(kLiveStatuses) +
    "),c.created_at,c.preferred_contact_method,"
    // The first listed number the row's two phone columns do not hold.
    "coalesce((SELECT p.phone FROM client_phones p WHERE p.client_id=c.id "
    "AND p.phone NOT IN (c.primary_phone,c.alternate_phone) ORDER BY p.sort_order,p.id LIMIT 1),'') FROM clients c "
    "ORDER BY c.last_name COLLATE NOCASE,c.first_name COLLATE NOCASE";

// Built on the first call and shared by later ones; C++ makes the initialisation of a local static
// thread-safe. The first call has to come after this file's own statics are set up, since the
// clients entry takes a view of kClientsSql.
const std::vector<KindSpec>& kind_specs() {
  // The entries stand in the order of ExportKind, since spec_of uses the enum value as index. A
  // value needed in two forms is selected twice, as with starts_at for date and time. In the
  // window queries a NULL parameter makes its condition true, so a missing bound lets the rows
  // through; with both set, a row exactly at the start is kept and one exactly at the end is
  // dropped. Stored times are in milliseconds: a visit 5400000 ms long gives duration_minutes 90.
  static const std::vector<KindSpec> specs = {
      {ExportKind::clients,
       "clients",
       {{"first_name", R::text},
        {"last_name", R::text},
        {"preferred_name", R::text},
        {"primary_phone", R::text},
        {"alternate_phone", R::text},
        {"email", R::text},
        {"street", R::text},
        {"city", R::text},
        {"state", R::text},
        {"postal_code", R::text},
        {"account_status", R::text},
        {"internal_notes", R::text},
        {"total_visits", R::integer},
        {"lifetime_spend", R::integer},
        {"last_visit_at", R::instant},
        {"next_appointment_at", R::instant},
        {"created_at", R::instant},
        {"preferred_contact_method", R::text},
        {"third_phone", R::text}},
       kClientsSql,
       Bounds::now},
      {ExportKind::pets,
       "pets",
       {{"owner_first_name", R::text},
        {"owner_last_name", R::text},
        {"owner_phone", R::text},
        {"owner_email", R::text},
        {"pet_name", R::text},
        {"species", R::text},
        {"breed", R::text},
        {"mixed_breed", R::yes_no},
        {"sex", R::text},
        {"birthday", R::text},
        {"weight_lbs", R::pounds},
        {"coat_type", R::text},
        {"coat_condition", R::text},
        {"allergies", R::text},
        {"medications", R::text},
        {"medical_notes", R::text},
        {"behavioral_notes", R::text},
        {"handling_instructions", R::text},
        {"grooming_preferences", R::text},
        {"haircut_style", R::text},
        {"blade_information", R::text},
        {"guard_information", R::text},
        {"shampoo_preference", R::text},
        {"special_instructions", R::text},
        {"status", R::text},
        {"active_warnings", R::text},
        {"created_at", R::instant},
        {"reproductive_status", R::text},
        {"weight_grams", R::grams}},
       // The active warnings come from one correlated subquery rather than a
       // second statement per pet: one pass over the pets, the same titles.
       "SELECT c.first_name,c.last_name,c.primary_phone,c.email,p.name,p.species,p.breed,p.is_mixed_breed,p.sex,"
       "p.birth_date,p.weight_grams,p.coat_type,p.coat_condition,p.allergies_summary,p.medications_summary,"
       "p.medical_notes,p.behavioral_notes,p.handling_instructions,p.grooming_preferences,p.haircut_style,"
       "p.blade_information,p.guard_information,p.shampoo_preference,p.special_instructions,p.status,"
       "(SELECT group_concat(w.title,'; ') FROM pet_warnings w WHERE w.pet_id=p.id AND w.is_active=1),p.created_at,"
       // The weight as kept beside the pounds the screens show: pounds to the
       // tenth lose up to 23 g, and an import of this file brings back the grams.
       "p.reproductive_status,p.weight_grams "
       "FROM pets p JOIN clients c ON c.id=p.client_id ORDER BY c.last_name COLLATE NOCASE,p.name COLLATE NOCASE",
       Bounds::none},
      {ExportKind::appointments,
       "appointments",
       {{"date", R::utc_date},
        {"time", R::utc_time},
        {"owner_first_name", R::text},
        {"owner_last_name", R::text},
        {"owner_phone", R::text},
        {"pet_name", R::text},
        {"groomer", R::text},
        {"services", R::text},
        {"status", R::text},
        {"source", R::text},
        {"expected_price", R::integer},
        {"notes", R::text},
        {"created_at", R::instant},
        {"appointment_id", R::text},
        {"duration_minutes", R::integer},
        {"price_override_reason", R::text}},
       // After the columns every reader knows: what brings the visit back
       // whole into another shop (its id, which the grooming history names, its
       // length and why its price was changed).
       "SELECT a.starts_at,a.starts_at,c.first_name,c.last_name,c.primary_phone,p.name,s.display_name,"
       "a.requested_services_summary,a.status,a.booking_source,a.expected_price_minor,a.internal_notes,a.created_at,"
       "a.public_id,(a.ends_at-a.starts_at)/60000,"
       "coalesce((SELECT group_concat(l.adjustment_reason,'; ') FROM appointment_services l "
       "WHERE l.appointment_id=a.id AND l.adjustment_reason<>''),'') "
       "FROM appointments a JOIN clients c ON c.id=a.client_id JOIN pets p ON p.id=a.pet_id "
       "LEFT JOIN staff s ON s.id=a.groomer_id "
       "WHERE (?1 IS NULL OR a.starts_at>=?1) AND (?2 IS NULL OR a.starts_at<?2) ORDER BY a.starts_at",
       Bounds::window},
      {ExportKind::grooming_history,
       "grooming_history",
       {{"date", R::utc_date},
        {"owner_first_name", R::text},
        {"owner_last_name", R::text},
        {"owner_phone", R::text},
        {"pet_name", R::text},
        {"groomer", R::text},
        {"services", R::text},
        {"haircut_style", R::text},
        {"blade", R::text},
        {"guard", R::text},
        {"shampoo", R::text},
        {"coat_condition", R::text},
        {"behavior", R::text},
        {"grooming_notes", R::text},
        {"price", R::integer},
        {"appointment_id", R::text}},
       "SELECT g.groomed_at,c.first_name,c.last_name,c.primary_phone,p.name,s.display_name,"
       "(SELECT group_concat(gs.service_name_snapshot,', ') FROM grooming_record_services gs "
       "WHERE gs.grooming_record_id=g.id),g.haircut_style,g.blade_information,g.guard_information,g.shampoo,"
       "g.coat_condition,g.behavior,g.grooming_notes,g.total_price_minor,a.public_id "
       "FROM grooming_records g JOIN appointments a ON a.id=g.appointment_id JOIN clients c ON c.id=a.client_id "
       "JOIN pets p ON p.id=g.pet_id LEFT JOIN staff s ON s.id=g.groomer_id "
       "WHERE g.completed_at IS NOT NULL AND (?1 IS NULL OR g.groomed_at>=?1) AND (?2 IS NULL OR g.groomed_at<?2) "
       "ORDER BY g.groomed_at DESC",
       Bounds::window},
      {ExportKind::transactions,
       "transactions",
       {{"completed_at", R::instant},
        {"receipt_number", R::text},
        {"owner_first_name", R::text},
        {"owner_last_name", R::text},
        {"owner_phone", R::text},
        {"pet_name", R::text},
        {"items", R::text},
        {"subtotal", R::integer},
        {"discount", R::integer},
        {"tax", R::integer},
        {"tip", R::integer},
        {"total", R::integer},
        {"payment_methods", R::text}},
       "SELECT t.completed_at,t.receipt_number,c.first_name,c.last_name,c.primary_phone,p.name,"
       "(SELECT group_concat(i.description,'; ') FROM transaction_items i WHERE i.transaction_id=t.id),"
       "t.subtotal_minor,t.discount_minor,t.tax_minor,t.tip_minor,t.total_minor,"
       "(SELECT group_concat(m.method,'; ') FROM payments m WHERE m.transaction_id=t.id AND m.status='completed') "
       "FROM transactions t JOIN clients c ON c.id=t.client_id LEFT JOIN appointments a ON a.id=t.appointment_id "
       "LEFT JOIN pets p ON p.id=a.pet_id WHERE t.status='completed' "
       "AND (?1 IS NULL OR t.completed_at>=?1) AND (?2 IS NULL OR t.completed_at<?2) ORDER BY t.completed_at DESC",
       Bounds::window},
  };
  return specs;
}

// No search: grooming_history has the value 3 and finds the fourth entry. A new kind therefore
// needs its entry at the same position in the table as in the enum.
const KindSpec& spec_of(ExportKind kind) { return kind_specs()[static_cast<std::size_t>(kind)]; }

// Writes one value of the current row; column counts from 0. An error comes back from the date and
// time renderings alone, while the others write what is stored or fall back to empty text.
RepositoryResult<std::string> render(const database::Statement& row, int column, Rendering rendering) {
  switch (rendering) {
    case Rendering::text:
      // The guard runs before the CSV quoting in append_csv_field, so an apostrophe it adds ends
      // up inside the quotes.
      return guard_formula_text(row.column_text(column));
    case Rendering::integer:
      // A price of 1250 cents is written as 1250, with no decimal point or currency sign. Counts
      // and minutes use the same rendering.
      return std::to_string(row.column_int64(column));
    case Rendering::instant: {
      if (row.column_is_null(column)) return std::string();
      auto text = format_rfc3339_ms(row.column_int64(column));
      // A failed conversion costs this one field, whereas in the two cases below it ends the
      // export.
      return text ? std::move(*text) : std::string();
    }
    case Rendering::utc_date:
      // 1740787200000 gives 2025-03-01 here and 00:00 in the next case. An error is passed on as
      // it is, and read_export_table stops at it.
      return utc_date_text(row.column_int64(column));
    case Rendering::utc_time:
      return utc_time_hhmm(row.column_int64(column));
    case Rendering::yes_no:
      // A stored 1 is the one value that counts as yes; 0 and other numbers give no.
      return std::string(row.column_int64(column) == 1 ? "yes" : "no");
    case Rendering::pounds:
      // Checked first because SQLite reads a NULL as the integer 0, which would print as a weight
      // of 0.0.
      if (row.column_is_null(column)) return std::string();
      // A pound is 453.59237 grams: 5000 g is about 11.023 lb, written as 11.0.
      return fmt::format("{:.1f}", static_cast<double>(row.column_int64(column)) / 453.59237);
    case Rendering::grams:
      if (row.column_is_null(column)) return std::string();
      return std::to_string(row.column_int64(column));
  }
  // The cases above return for each enumerator; this line covers a value outside the enum, so that
  // the function returns on every path.
  return std::string();
}

}  // namespace

std::optional<ExportKind> parse_export_kind(std::string_view text) {
  // Compares with the names in the table, so a kind is accepted under the same text that
  // export_kind_name gives back. Pets with a capital letter matches nothing.
  for (const KindSpec& spec : kind_specs()) {
    if (spec.name == text) return spec.kind;
  }
  return std::nullopt;
}

// The view points at a literal named in the table, so it stays valid after the call.
std::string_view export_kind_name(ExportKind kind) { return spec_of(kind).name; }

RepositoryResult<ExportTable> read_export_table(database::Connection& connection, ExportKind kind,
                                                std::optional<std::int64_t> start, std::optional<std::int64_t> end) {
  const KindSpec& spec = spec_of(kind);
  // Header, query and rows are handled inside this wrapper, so that a database failure reaches the
  // caller as a RepositoryResult. table is local to the lambda: on a failure its half-filled text
  // is dropped, not returned.
  return returning_repository_errors([&]() -> RepositoryResult<ExportTable> {
    ExportTable table;
    std::vector<std::string> fields;
    fields.reserve(spec.columns.size());
    // The headers pass through the same vector and writer as the rows. This also gives fields one
    // slot per column, which the loop below assigns by index. An export without rows still holds
    // this line, with row_count 0.
    for (const Column& column : spec.columns) fields.emplace_back(column.header);
    append_csv_line(table.csv, fields);

    auto select = connection.prepare(spec.sql);
    // Both parameters are bound, a missing bound as the NULL the queries test for. For the other
    // kinds start and end are ignored.
    if (spec.bounds == Bounds::window) select.bind_all(start, end);
    // Taken once, so that the next appointments of all clients are measured from the same moment.
    // Parameters count from 1, result columns from 0.
    if (spec.bounds == Bounds::now) select.bind_int64(1, now_unix_ms());
    while (select.step()) {
      for (std::size_t column = 0; column < spec.columns.size(); ++column) {
        auto field = render(select, static_cast<int>(column), spec.columns[column].rendering);
        if (!field) return Unexpected(std::move(field).error());
        // Replaces the previous row's text. Each slot is overwritten before the line is appended,
        // so no value carries over from one row to the next.
        fields[column] = std::move(*field);
      }
      append_csv_line(table.csv, fields);
      ++table.row_count;
    }
    return table;
  });
}

}  // namespace tolvane::repository
