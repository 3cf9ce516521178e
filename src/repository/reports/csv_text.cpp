/*
 * Appends one CSV record to the caller's string; the two public overloads, for stored rows and for
 * literal lists, share one template, so quoting and separators cannot differ between them.
 */
#include "repository/reports/csv_text.h"

namespace tolvane::repository {
namespace {

void append_csv_field(std::string& out, std::string_view field) {
  out.push_back('"');
  // Copies up to and including each quote, then adds a second one: a"b becomes "a""b".
  for (std::size_t quote = field.find('"'); quote != std::string_view::npos; quote = field.find('"')) {
    out.append(field.substr(0, quote + 1));
    out.push_back('"');
    field.remove_prefix(quote + 1);
  }
  out.append(field);
  out.push_back('"');
}

template <typename Fields>
void append_fields(std::string& out, const Fields& fields) {
  bool first = true;
  for (const auto& field : fields) {
    if (!first) out.push_back(',');
    first = false;
    append_csv_field(out, field);
  }
  out.push_back('\n');
}

}  // namespace

void append_csv_line(std::string& out, std::span<const std::string> fields) { append_fields(out, fields); }

void append_csv_line(std::string& out, std::initializer_list<std::string_view> fields) { append_fields(out, fields); }

}  // namespace tolvane::repository
