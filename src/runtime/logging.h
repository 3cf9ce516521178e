#pragma once
// The program's one log: standard output plus `<product>.log` in the log
// directory, every level from trace upward, UTC time stamps, lines laid out as
//
//   [2026-12-14][14:20:05][tolvane_lib::runtime][INFO] message
//
// A log file already larger than kLogFileSizeLimit when the log starts is
// deleted and a new one begun; a smaller one is appended to.
//
//   runtime::start_log(logs_directory, "Tolvane");
//   runtime::log_for("tolvane_lib::runtime")->info("started");
//
// Never log a secret, a PIN, a password or a token.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include <spdlog/logger.h>

namespace tolvane::runtime {

inline constexpr std::uintmax_t kLogFileSizeLimit = 40'000;

// Opens the log file and sends every later record to it and to standard
// output. Creates the directory when missing. When the file cannot be opened
// the log keeps to standard output and the reason is written there once.
void start_log(const std::filesystem::path& logs_directory, std::string_view product_name,
               bool to_standard_output = true);

// Flushes and closes the log file; later records are dropped until start_log.
void stop_log();

// The logger for one target (a module path such as `tolvane_lib::commands`).
// Before start_log, records are dropped.
std::shared_ptr<spdlog::logger> log_for(std::string_view target);

// The path of the log file for `product_name` in `logs_directory`.
std::filesystem::path log_file_path(const std::filesystem::path& logs_directory,
                                    std::string_view product_name);

}  // namespace tolvane::runtime
