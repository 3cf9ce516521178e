// Repository operations on a large shop, each measured twice: through
// answer_repository_operation as the page reaches it, up to the reply's
// JSON text that the bridge hands to the page ("ours"), and as the
// bare replay of the very statements that operation ran, on a connection
// already open ("bare"). The table printed at the end gives both medians and
// their ratio, our overhead. The bare side prepares every statement afresh
// (its values are written into the recorded text), so where an operation runs
// one statement thousands of times, as the snapshot does, ours can come out
// faster.
//
//   tolvane-repository-bench [--benchmark_filter=search] [--benchmark_repetitions=9]
//
// The shop is generated once (50,000 clients, 75,000 pets, 300,000
// appointments of 8 groomers with their service lines, grooming records and
// sales, schedule blocks) into TOLVANE_BENCH_SHOP, by default
// large_shop-v<version>.sqlite3 beside the program, and copied afresh for
// every run, so writes never accumulate. Besides reading and booking, the
// front desk's steps of a visit are measured: a check-in, a checkout and a
// price quote (front_desk_operations.h), and the business reports of the last
// year, of the last three and of everything.
//
// Operations borrow the connections the program keeps open between them, so
// ours pays for opening one only in its first run. The repetitions of ours
// and bare take turns in a random order (Google Benchmark's random
// interleaving, on by default here).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bare_replay.h"
#include "bench_operation.h"
#include "commands/reply.h"
#include "commands/repository_command.h"
#include "front_desk_operations.h"
#include "large_shop.h"
#include "median_reporter.h"
#include "query_plans.h"
#include "repository/core/context.h"
#include "repository/core/dispatcher.h"
#include "repository/core/time.h"
#include "util/clock.h"

namespace tolvane::bench {
namespace {

repository::RepositoryContext context;

// One run of ours up to the reply's text; the failure's text when it fails.
std::optional<std::string> answer_once(const BenchOperation& operation) {
  auto result = repository::answer_repository_operation(context, operation.operation, operation.arguments);
  if (!result) return repository::repository_error_display(result.error());
  std::string answer = commands::encode_reply(commands::reply_for_answer(std::move(*result)));
  benchmark::DoNotOptimize(answer);
  return std::nullopt;
}

// Puts the shop back after one of our runs of a write.
void undo_ours(const BenchOperation& operation) {
  if (!operation.undo_after_ours.empty()) run_on_kept_connection(context.database_file, operation.undo_after_ours);
}

// One bare replay, the shop put back before it.
void replay_once(const BenchOperation& operation) {
  if (!operation.undo_before_replay.empty()) replay_bare(context.database_file, operation.undo_before_replay);
  replay_bare(context.database_file, operation.statements);
}

// Each repetition starts with one untimed run: the repetitions of every
// operation and side are interleaved, and another connection's write (the
// other side's or another operation's) empties this connection's page cache
// and memory map, so a repetition would otherwise start cold or warm by chance.
void run_ours(benchmark::State& state, const BenchOperation* operation) {
  if (const auto failed = answer_once(*operation)) {
    state.SkipWithError(failed->c_str());
    return;
  }
  undo_ours(*operation);
  for (auto _ : state) {
    if (const auto failed = answer_once(*operation)) {
      state.SkipWithError(failed->c_str());
      break;
    }
    if (operation->undo_after_ours.empty()) continue;
    state.PauseTiming();
    undo_ours(*operation);
    state.ResumeTiming();
  }
}

void run_bare(benchmark::State& state, const BenchOperation* operation) {
  replay_once(*operation);
  for (auto _ : state) {
    if (!operation->undo_before_replay.empty()) {
      state.PauseTiming();
      replay_bare(context.database_file, operation->undo_before_replay);
      state.ResumeTiming();
    }
    replay_bare(context.database_file, operation->statements);
  }
  // Ours may run next and must find the shop as it was.
  if (!operation->undo_before_replay.empty()) replay_bare(context.database_file, operation->undo_before_replay);
}

// The console report, followed by a table of the medians of each operation.
class RatioReporter : public MedianReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::array<double, 3> load{};
    if (getloadavg(load.data(), 3) == 3)
      std::cout << fmt::format("\nLoad average at the end: {:.2f}, {:.2f}, {:.2f}", load[0], load[1], load[2]);
    std::cout << fmt::format("\n{:<24} {:>14} {:>14} {:>8} {:>14} {:>14} {:>8}\n", "operation", "ours (ms)",
                             "bare (ms)", "ratio", "ours CPU (ms)", "bare CPU (ms)", "ratio");
    for (const auto& [name, ours] : medians()) {
      if (!name.ends_with("/ours")) continue;
      const std::string label = name.substr(0, name.size() - 5);
      const double bare = median(label + "/bare");
      if (bare == 0.0) continue;
      const double ours_cpu = cpu_median(name);
      const double bare_cpu = cpu_median(label + "/bare");
      std::cout << fmt::format("{:<24} {:>14.3f} {:>14.3f} {:>8.2f} {:>14.3f} {:>14.3f} {:>8.2f}\n", label, ours, bare,
                               ours / bare, ours_cpu, bare_cpu, bare_cpu == 0.0 ? 0.0 : ours_cpu / bare_cpu);
    }
  }
};

// The first column of the first row of `sql` on the working copy.
std::string first_text(std::string_view sql) { return bench::first_text(context.database_file, sql); }

// The public id of a client in the middle of the book, as the page would hold it.
std::string sample_client_id() {
  return first_text("SELECT public_id FROM clients WHERE account_status='active' ORDER BY id LIMIT 1 OFFSET 25000");
}

std::vector<BenchOperation> bench_operations() {
  const Json new_client = {
      {"firstName", "Maren"},
      {"lastName", "Olsen"},
      {"primaryPhone", "(512) 555-0142"},
      {"email", "maren.olsen@example.com"},
      {"address", {{"street", "12 Oak St"}, {"city", "Austin"}, {"state", "TX"}, {"postalCode", "78701"}}},
      {"preferredContactMethod", "sms"},
  };
  return {
      {"searchGlobal/name", "searchGlobal", Json::array({"mia ross"}), {}, {}, {}, true},
      {"searchGlobal/phone", "searchGlobal", Json::array({"512 55"}), {}, {}, {}, true},
      {"searchClients", "searchClients", Json::array({"ross"}), {}, {}, {}, true},
      {"searchPets", "searchPets", Json::array({"bisc"}), {}, {}, {}, true},
      // Keys in the Clients screen's search (pages of 20) and in the booking
      // panel's pet search (eight pets): its empty text on opening, one letter
      // matching most of the book, a word, and words that narrow each other.
      {"searchClients/key-r", "searchClients", Json::array({"r", {{"pageSize", 20}}}), {}, {}, {}, true},
      {"searchClients/key-ross", "searchClients", Json::array({"ross", {{"pageSize", 20}}}), {}, {}, {}, true},
      {"searchPets/booking-empty", "searchPets", Json::array({"", {{"pageSize", 8}}}), {}, {}, {}, true},
      {"searchPets/booking-r", "searchPets", Json::array({"r", {{"pageSize", 8}}}), {}, {}, {}, true},
      {"searchPets/booking-rosi", "searchPets", Json::array({"rosi", {{"pageSize", 8}}}), {}, {}, {}, true},
      {"searchPets/booking-words", "searchPets", Json::array({"liam brown 3948", {{"pageSize", 8}}}), {}, {}, {}, true},
      {"getClient", "getClient", Json::array({sample_client_id()}), {}},
      {"getPet",
       "getPet",
       Json::array({first_text("SELECT public_id FROM pets WHERE status='active' ORDER BY id LIMIT 1 OFFSET 37000")}),
       {}},
      {"createClient", "createClient", Json::array({new_client}), {}},
      {"getSnapshot", "getSnapshot", Json::array(), {}, {}, {}, true},
  };
}

std::string rfc3339(std::int64_t unix_ms) { return *repository::format_rfc3339_ms(unix_ms); }

// The appointment book: one appointment, one groomer's day and week half a
// year back (pages of 200, the most the page can ask for), the whole shop's
// day, a middle page of the Messages screen's 61 days ahead, a busy future
// morning's conflicts, and a booking into a free evening a month ahead.
std::vector<BenchOperation> appointment_book_operations(std::int64_t now_unix_ms) {
  constexpr std::int64_t kDay = 86'400'000;
  const std::int64_t past_day = (now_unix_ms / kDay - 180) * kDay;
  const std::int64_t future_day = (now_unix_ms / kDay + 10) * kDay;
  const std::int64_t booking_day = (now_unix_ms / kDay + 30) * kDay;
  const std::string groomer = first_text("SELECT public_id FROM staff WHERE id=5");
  const Json day = {{"startsFrom", rfc3339(past_day)}, {"startsBefore", rfc3339(past_day + kDay)}, {"pageSize", 200}};
  Json groomer_day = day;
  groomer_day["groomerId"] = groomer;
  Json groomer_week = groomer_day;
  groomer_week["startsBefore"] = rfc3339(past_day + 7 * kDay);
  const Json booking = {
      {"clientId", first_text("SELECT c.public_id FROM pets p JOIN clients c ON c.id=p.client_id WHERE "
                              "p.status='active' AND c.account_status='active' ORDER BY p.id LIMIT 1 OFFSET 30000")},
      {"petId", first_text("SELECT p.public_id FROM pets p JOIN clients c ON c.id=p.client_id WHERE "
                           "p.status='active' AND c.account_status='active' ORDER BY p.id LIMIT 1 OFFSET 30000")},
      {"groomerId", groomer},
      {"startsAt", rfc3339(booking_day + 20 * 3'600'000)},
      {"services", Json::array({{{"serviceId", first_text("SELECT public_id FROM services WHERE name='Full Groom'")}},
                                {{"serviceId", first_text("SELECT public_id FROM services WHERE name='Nail Trim'")}}})},
  };
  const Json messages_window = {
      {"startsFrom", rfc3339(now_unix_ms / kDay * kDay)},
      {"startsBefore", rfc3339((now_unix_ms / kDay + 61) * kDay)},
      {"statuses", {"scheduled", "confirmed", "arrived", "checked_in", "in_progress", "ready_for_pickup", "cancelled"}},
      {"page", 40},
      {"pageSize", 200}};
  std::vector<BenchOperation> operations = {
      {"getAppointment", "getAppointment",
       Json::array({first_text("SELECT public_id FROM appointments WHERE id=150000")})},
      {"listAppointments/groomer-day", "listAppointments", Json::array({groomer_day})},
      {"listAppointments/groomer-week", "listAppointments", Json::array({groomer_week})},
      {"listAppointments/shop-day", "listAppointments", Json::array({day})},
      {"listAppointments/messages", "listAppointments", Json::array({messages_window})},
      {"findAppointmentConflicts", "findAppointmentConflicts",
       Json::array({groomer, rfc3339(future_day + 10 * 3'600'000), rfc3339(future_day + 12 * 3'600'000)})},
      {"bookAppointment", "bookAppointment", Json::array({booking})},
  };
  for (BenchOperation& operation : operations) operation.show_query_plans = true;
  return operations;
}

// The reports screen over the last year, over the three years the shop holds,
// and over everything (from thirty years back), each ending now.
std::vector<BenchOperation> report_operations(std::int64_t now_unix_ms) {
  constexpr std::int64_t kYear = 365 * 86'400'000LL;
  const auto years_back = [&](std::int64_t years) {
    return Json::array({{{"from", rfc3339(now_unix_ms - years * kYear)}, {"to", rfc3339(now_unix_ms)}}});
  };
  std::vector<BenchOperation> operations = {
      {"getReports/year", "getReports", years_back(1)},
      {"getReports/three-years", "getReports", years_back(3)},
      {"getReports/everything", "getReports", years_back(30)},
  };
  for (BenchOperation& operation : operations) operation.show_query_plans = true;
  return operations;
}

// Makes the recorded booking repeatable: the recorded appointment gives up its
// slot (its row stays, since the replayed lines refer to it), and every row a
// later booking adds is removed again between runs.
void make_booking_repeatable(BenchOperation& operation) {
  const std::string appointment = first_text("SELECT max(id) FROM appointments");
  const std::string line = first_text("SELECT max(id) FROM appointment_services");
  replay_bare(context.database_file,
              {"UPDATE appointments SET status='cancelled',cancelled_at=0 WHERE id=" + appointment});
  operation.undo_after_ours = {
      "DELETE FROM appointment_services WHERE id>" + line,
      "DELETE FROM appointment_status_history WHERE appointment_id>" + appointment,
      "DELETE FROM appointments WHERE id>" + appointment,
  };
  operation.undo_before_replay = operation.undo_after_ours;
}

// Putting a write back removes rows of its own run only. With foreign-key
// checks, each removed appointment or sale would be looked for in the tables
// that refer to it, some of which index that key only partially: a pass over
// the whole table per removed row, untimed but making a run take many minutes.
std::vector<std::string> without_foreign_key_checks(std::vector<std::string> statements) {
  if (statements.empty()) return statements;
  statements.insert(statements.begin(), "PRAGMA foreign_keys = OFF");
  statements.push_back("PRAGMA foreign_keys = ON");
  return statements;
}

}  // namespace
}  // namespace tolvane::bench

int main(int argc, char** argv) {
  using namespace tolvane::bench;
  // Repetitions of ours and of the bare replay take turns in a random order,
  // so that what drifts during a run (the machine's load, the shop's WAL file
  // and search index segments growing with every write) weighs on both alike.
  std::vector<char*> arguments(argv, argv + argc);
  static char interleaved[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleaved);
  int argument_count = static_cast<int>(arguments.size());
  benchmark::Initialize(&argument_count, arguments.data());
  install_statement_recorder();

  const auto working = working_copy(pristine_large_shop(argv[0]), "tolvane-repository-bench");
  context = {working, working.parent_path() / "attachments", working.parent_path() / "exports"};

  static std::vector<BenchOperation> operations = bench_operations();
  for (BenchOperation& operation : appointment_book_operations(tolvane::now_unix_ms()))
    operations.push_back(std::move(operation));
  for (BenchOperation& operation : report_operations(tolvane::now_unix_ms())) operations.push_back(std::move(operation));
  for (BenchOperation& operation : front_desk_operations(working)) operations.push_back(std::move(operation));
  for (BenchOperation& operation : operations) {
    tolvane::Json recorded_result;
    operation.statements = record_statements([&] {
      auto result =
          tolvane::repository::dispatch_repository_operation(context, operation.operation, operation.arguments);
      if (!result) {
        throw std::runtime_error(operation.label +
                                 " failed: " + tolvane::repository::repository_error_display(result.error()));
      }
      recorded_result = std::move(*result);
    });
    // The replay re-inserts the recorded client's phone row (its client row is new each time).
    if (operation.operation == "createClient") {
      operation.undo_before_replay = {
          fmt::format("DELETE FROM client_phones WHERE client_id=(SELECT id FROM clients WHERE public_id='{}')",
                      recorded_result.at("id").get<std::string>())};
    }
    if (operation.operation == "bookAppointment") make_booking_repeatable(operation);
    operation.undo_before_replay = without_foreign_key_checks(std::move(operation.undo_before_replay));
    operation.undo_after_ours = without_foreign_key_checks(std::move(operation.undo_after_ours));
    if (!operation.undo_after_ours.empty()) run_on_kept_connection(context.database_file, operation.undo_after_ours);
    if (operation.show_query_plans) {
      std::cout << "Query plans of " << operation.label << ":\n";
      for (const std::string& plan : query_plans(context.database_file, operation.statements)) std::cout << plan;
      std::cout << "\n";
    }
    for (const char* side : {"ours", "bare"}) {
      const bool ours = std::string_view(side) == "ours";
      benchmark::RegisterBenchmark((operation.label + "/" + side).c_str(), ours ? run_ours : run_bare, &operation)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(9)
          ->ReportAggregatesOnly(true);
    }
  }

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
