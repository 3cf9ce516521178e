#include "runtime/logging.h"

#include <fmt/format.h>
#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "util/private_files.h"

namespace tolvane::runtime {
namespace {

// The level in upper case ("TRACE", "INFO"); spdlog only offers lower case or a letter.
class UpperCaseLevel final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    auto name = spdlog::level::to_string_view(msg.level);
    // The five levels read TRACE, DEBUG, INFO, WARN and ERROR.
    if (msg.level == spdlog::level::warn) name = "warn";
    std::string upper(name.data(), name.size());
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    dest.append(upper.data(), upper.data() + upper.size());
  }
  std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<UpperCaseLevel>(); }
};

// The message on one line. Messages carry outside text (a cell of an imported
// file, a server's answer), and a line break in it would let that text write
// lines of its own that read as the program's: control characters are
// written as escapes ("\n", "\x1b"), and so are the Unicode line and
// paragraph separators and NEL.
class OneLineMessage final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    const std::string_view text(msg.payload.data(), msg.payload.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
      const auto byte = static_cast<unsigned char>(text[at]);
      if (const std::string_view separator = text.substr(at, 3); separator == "\u2028" || separator == "\u2029") {
        append(dest, separator == "\u2028" ? "\\u2028" : "\\u2029");
        at += 2;
      } else if (text.substr(at, 2) == "\u0085") {
        append(dest, "\\u0085");
        at += 1;
      } else if (byte == '\n') {
        append(dest, "\\n");
      } else if (byte == '\r') {
        append(dest, "\\r");
      } else if (byte == '\t') {
        append(dest, "\\t");
      } else if (byte < 0x20 || byte == 0x7f) {
        append(dest, fmt::format("\\x{:02x}", byte));
      } else {
        dest.push_back(static_cast<char>(byte));
      }
    }
  }
  std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<OneLineMessage>(); }

 private:
  static void append(spdlog::memory_buf_t& dest, std::string_view text) {
    dest.append(text.data(), text.data() + text.size());
  }
};

std::unique_ptr<spdlog::formatter> line_layout() {
  auto formatter = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::utc);
  formatter->add_flag<UpperCaseLevel>('*').add_flag<OneLineMessage>('~').set_pattern("[%Y-%m-%d][%H:%M:%S][%n][%*] %~");
  return formatter;
}

// Every logger writes to one distributing sink whose destinations start_log
// swaps under the sink's own lock, so loggers handed out earlier stay valid.
struct LogRegistry {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> destinations = std::make_shared<spdlog::sinks::dist_sink_mt>();
  std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
};

LogRegistry& registry() {
  static LogRegistry instance;
  return instance;
}

// An oversized log is replaced rather than rotated: no older file remains.
void drop_oversized_log(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (!error && size > kLogFileSizeLimit) std::filesystem::remove(file, error);
}

}  // namespace

std::filesystem::path log_file_path(const std::filesystem::path& logs_directory, std::string_view product_name) {
  return logs_directory / (std::string(product_name) + ".log");
}

void start_log(const std::filesystem::path& logs_directory, std::string_view product_name, bool to_standard_output) {
  std::vector<spdlog::sink_ptr> sinks;
  if (to_standard_output) sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
  std::string file_problem;
  try {
    if (const std::error_code error = create_private_directories(logs_directory))
      throw std::filesystem::filesystem_error("creating the log folder", logs_directory, error);
    const auto file = log_file_path(logs_directory, product_name);
    drop_oversized_log(file);
    // Owner-only from its first line; the sink appends to the file as it is.
    if (const std::error_code error = create_private_file(file))
      throw std::filesystem::filesystem_error("creating the log file", file, error);
    sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), false));
  } catch (const std::exception& error) {
    file_problem = error.what();
  }
  for (auto& sink : sinks) {
    sink->set_formatter(line_layout());
    sink->set_level(spdlog::level::trace);
  }
  registry().destinations->set_sinks(std::move(sinks));
  if (!file_problem.empty()) log_for("tolvane_lib")->error("could not open the log file: {}", file_problem);
}

void stop_log() {
  auto& destinations = *registry().destinations;
  destinations.flush();
  destinations.set_sinks({});
}

std::shared_ptr<spdlog::logger> log_for(std::string_view target) {
  auto& logs = registry();
  std::lock_guard lock(logs.mutex);
  if (auto found = logs.loggers.find(target); found != logs.loggers.end()) return found->second;
  auto logger = std::make_shared<spdlog::logger>(std::string(target), logs.destinations);
  logger->set_level(spdlog::level::trace);
  logger->flush_on(spdlog::level::trace);
  logs.loggers.emplace(std::string(target), logger);
  return logger;
}

}  // namespace tolvane::runtime
