#pragma once
// Reading a SQLite write-ahead log (a database's -wal file) as SQLite's own
// recovery reads it, without SQLite: the header, and the frames whose salts
// and running checksums hold, up to the last frame that ends a transaction.
// Those are the pages an open would put in place of the file's own; a log
// with none holds nothing an open would apply.
//
//   const auto log = read_write_ahead_log(database.native() + "-wal");
//   if (log && log->committed_frames > 0) ...  // an open would apply these
//
// The file may come from anywhere: every length and offset is checked, and a
// log that breaks off is read as far as it holds.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::database {

// The two salts a log's header carries and every one of its frames repeats.
// SQLite draws new ones whenever it starts the log again from its beginning:
// the first salt then counts up by one and the second is drawn at random; a
// new log file draws both.
struct WriteAheadLogSalts {
  std::uint32_t first = 0;
  std::uint32_t second = 0;

  bool operator==(const WriteAheadLogSalts&) const = default;
};

struct WriteAheadLog {
  std::uint32_t page_size = 0;
  WriteAheadLogSalts salts;
  // Frames up to and with the last one that ends a transaction.
  std::size_t committed_frames = 0;
  // The SHA-256 (lower-case hexadecimal) of each of those frames that holds
  // page 1, the page whose header describes the whole file.
  std::vector<std::string> first_page_digests;
};

// The log in `bytes`, or none when its header is not a valid one.
[[nodiscard]] std::optional<WriteAheadLog> parse_write_ahead_log(std::string_view bytes);

// The log at `log_file`, read whole; none when there is no file, it cannot be
// read or its header is not a valid one.
[[nodiscard]] std::optional<WriteAheadLog> read_write_ahead_log(const std::filesystem::path& log_file);

// The salts of the log at `log_file` from its header alone (the first 32
// bytes), or none: what a running program compares after each change.
[[nodiscard]] std::optional<WriteAheadLogSalts> read_write_ahead_log_salts(const std::filesystem::path& log_file);

}  // namespace tolvane::database
