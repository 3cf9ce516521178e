#pragma once
// The one rule for every name the backup code writes into an archive or takes
// from one, every attachment path it reads, and every archive name kept in
// the backup history: a relative path separated by "/", whose components are
// plain names that are valid and distinct on Windows and on other systems.
//
//   validate_portable_relative_path("attachments/pet/1/rex.jpg");  // the same text
//   validate_portable_relative_path("a//b");                       // UnsafePath "a//b"
//   normalize_portable_components("a\\b/./c");                     // "a/b/c"
//   normalize_portable_components("pets/con.txt");                 // UnsafePath "con.txt"
//
// Letter case is never changed. Pure functions; any thread.

#include <string>
#include <string_view>

#include "backup/backup_error.h"

namespace tolvane::backup {

// The path unchanged when it is made only of plain portable components
// joined by single "/" characters; otherwise UnsafePath carrying
// the whole path (empty, leading "/" or "\", any "\", a doubled or trailing
// "/", a "." component) or the offending component (see below).
[[nodiscard]] BackupResult<std::string> validate_portable_relative_path(std::string_view path);

// Splits `path` by the Windows rules ("/" and "\" both separate, repeats
// collapse, a "." after the first component is dropped) and joins the
// components with "/". A path that is empty, absolute, has a drive or device
// prefix, or holds "." (first) or ".." is UnsafePath carrying the whole path.
// A component that is not UTF-8 is UnsafePath "attachment path is not valid
// Unicode"; one that ends in a space or ".", holds a control character or one
// of " * : < > ? |, or is a reserved device name (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, also before an extension) is UnsafePath carrying that component.
[[nodiscard]] BackupResult<std::string> normalize_portable_components(std::string_view path);

// The text two names are compared by when letter case must not tell them
// apart (Unicode lower-casing).
[[nodiscard]] std::string case_folded_name(std::string_view name);

}  // namespace tolvane::backup
