// Putting a finished export into the exports folder without ever replacing a
// file there: the text goes to a new "{name}.part" file, is forced to disk
// and renamed, refusing to replace, to "{stem}.csv"; when that name is taken
// (two exports in the same millisecond, or a file the user put there) the
// next free one of "{stem}-2.csv", "{stem}-3.csv" ... is used. On failure the
// `.part` file is removed and nothing else in the folder has changed.
//
//   auto written = write_export_file(exports, "tolvane-clients-1741000000000", csv);
//   if (!written) return Unexpected(written.error());  // AttachmentUnavailable
//   written->file_name;                                // "tolvane-clients-1741000000000.csv"
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "repository/core/repository_error.h"

namespace tolvane::repository {

struct WrittenExport {
  std::filesystem::path path;  // the exports folder joined with the file name
  std::string file_name;
};

// Creates `folder` with any missing parents, then writes `text` as above.
// Failures are AttachmentUnavailable with the folder or file concerned.
[[nodiscard]] RepositoryResult<WrittenExport> write_export_file(const std::filesystem::path& folder,
                                                                std::string_view stem, std::string_view text);

}  // namespace tolvane::repository
