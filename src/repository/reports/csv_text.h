// The CSV form of the exports: every field in double quotes (an empty one as
// ""), a double quote inside doubled and nothing else escaped, so commas and
// line breaks stay inside their quotes; fields separated by a bare comma and
// every line, the last included, ended by one LF. No byte-order mark.
//
//   std::string text;
//   append_csv_line(text, {"first_name", "notes"});  // "\"first_name\",\"notes\"\n"
//   append_csv_line(text, {"Ada", "said \"hi\""});   // "\"Ada\",\"said \"\"hi\"\"\"\n"
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tolvane::repository {

void append_csv_line(std::string& out, std::span<const std::string> fields);
void append_csv_line(std::string& out, std::initializer_list<std::string_view> fields);

}  // namespace tolvane::repository
