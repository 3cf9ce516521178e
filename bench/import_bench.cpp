// A shop moving in from its old software, on the large shop: 50,000 client
// rows and then 75,000 pet rows (their owners found by phone among those
// clients), each file imported by one executeImport as the page sends it
// ("ours"), beside the bare insert of the same rows through the SQLite C API:
// one prepared statement per table, bound per row, in one transaction, each
// client with the phone-list entry the schema keeps for every client with a
// phone, the pets' owners looked up by phone, on a connection opened as ours
// are, with the page cache the import writes with ("bare"). The client rows
// and their phone lists are also timed without their search documents
// ("bare_without_search", committed), and those documents alone, written at
// once as the import writes them and committed, on an empty log as the
// import's transaction starts ("bare_search_documents"): the two together store what our client import stores (its run
// record aside) and are its floor. The import also looks each row up among the clients the shop already holds (the
// shop's rule for records it holds), which a plain insert need not do: the same rows with that lookup beside each
// insert, as bare SQL ("bare_held_check_without_search"), with the search documents, are the floor of an import that
// must make it. The summary after the table gives ours against both floors. The wizard's dry run of 20,000 client rows
// (every row written in a savepoint of its own, all rolled back) stands
// beside the real import of the same rows, and beside dry runs of 20,000 rows
// that are all refused: pets whose owners are not in the shop, clients whose
// customer IDs other clients already hold (the shop given those clients first,
// untimed, and the rows of clients the shop holds added rather than skipped),
// and the same pets with their owners there. While a dry run of
// 20,000 client rows checks its file, the front desk saves a client every
// 50 ms (createClient, as the page saves one): each save's wait is recorded,
// and the median and worst of a run are its counters (failed: saves refused).
// The real import of the 20,000 pets stands beside their dry runs.
// The rows/s counter is the figure to read; the shop is copied afresh, and
// its connection opened, untimed, for every run.
//
//   tolvane-import-bench [--benchmark_repetitions=5]

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "database/connection.h"
#include "large_shop.h"
#include "median_reporter.h"
#include "repository/clients/phones.h"
#include "repository/core/context.h"
#include "repository/core/dispatcher.h"
#include "repository/core/repository_connection.h"
#include "repository/imports/import_claim.h"
#include "repository/imports/import_run.h"
#include "repository/imports/import_search_upkeep.h"

namespace tolvane::bench {
namespace {

constexpr int kClientRows = 50'000;
constexpr int kCheckedClientRows = 20'000;
constexpr int kPetRows = 75'000;

std::filesystem::path pristine;

// A phone in an area code the generated shop does not use, so each finds its own client.
std::string client_phone(int index) { return fmt::format("(999) {:03}-{:04}", index / 10'000, index % 10'000); }

std::vector<Json> client_cells(int count = kClientRows) {
  std::vector<Json> rows;
  for (int i = 0; i < count; ++i)
    rows.push_back({{"client.first_name", fmt::format("Imported{}", i)},
                    {"client.last_name", "Moss"},
                    {"client.primary_phone", client_phone(i)},
                    {"client.email", fmt::format("Client{}@Example.com", i)},
                    {"client.street", fmt::format("{} Elm St", i)},
                    {"client.city", "Dayton"},
                    {"client.state", "OH"},
                    {"client.postal_code", "45402"}});
  return rows;
}

// The same rows, each client with the customer ID "C-{index}".
std::vector<Json> client_cells_with_ids(int count) {
  std::vector<Json> rows = client_cells(count);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i]["client.external_id"] = fmt::format("C-{}", i);
  return rows;
}

std::vector<Json> pet_cells(int count = kPetRows) {
  std::vector<Json> rows;
  for (int i = 0; i < count; ++i)
    rows.push_back({{"pet.name", fmt::format("Pet{}", i)},
                    {"owner.phone", client_phone(i % kClientRows)},
                    {"pet.species", i % 3 == 0 ? "Feline" : "Dog"},
                    {"pet.sex", i % 2 == 0 ? "F" : "M"},
                    {"pet.birthday", "2019-05-04"},
                    {"pet.weight", "24.5 lb"},
                    {"pet.breed", "Poodle mix"}});
  return rows;
}

// A fresh copy of the shop with a completed pre-import backup, whose history
// id is answered.
std::int64_t fresh_shop(repository::RepositoryContext& context) {
  const auto database_file = working_copy(pristine, "tolvane-import-bench");
  context = {database_file, database_file.parent_path() / "attachments", database_file.parent_path() / "exports"};
  std::int64_t backup_id = 0;
  {
    auto connection = database::open_connection(database_file);
    if (!connection) throw std::runtime_error(connection.error().technical_text());
    connection->exec(
        "INSERT INTO backup_history(backup_type,status,archive_relative_path,sha256,schema_version,completed_at) "
        "VALUES ('pre_import','completed','pre-import.tolvane-backup',"
        "'9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08',1,1)");
    backup_id = connection->last_insert_rowid();
  }
  // The app's connection to its shop is open long before an import, as the
  // bare side's is: the kept connection is opened here, and the one to the
  // previous copy closed, untimed.
  if (auto kept = repository::open_repository_connection(database_file); !kept)
    throw std::runtime_error(repository::repository_error_display(kept.error()));
  return backup_id;
}

Json import_request(std::string_view type, const std::vector<Json>& cells, std::int64_t backup_id) {
  Json rows = Json::array();
  Json columns = Json::array();
  for (auto cell = cells.front().begin(); cell != cells.front().end(); ++cell)
    columns.push_back({{"sourceColumn", cell.key()}, {"targetField", cell.key()}, {"confirmed", true}});
  std::uint32_t line = 2;
  for (const Json& values : cells) rows.push_back({{"sourceRow", line++}, {"values", values}});
  return Json::array({{{"entityType", type},
                       {"sourceFilename", fmt::format("{}.csv", type)},
                       {"sourceSha256", "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"},
                       {"columns", columns},
                       {"rows", rows},
                       {"backupHistoryId", backup_id}}});
}

// The request is built beforehand: the page sends it ready, and building it
// here is no work of the import's.
void run_import(const repository::RepositoryContext& context, const Json& request) {
  auto answer = repository::dispatch_repository_operation(context, "executeImport", request);
  if (!answer) throw std::runtime_error(repository::repository_error_display(answer.error()));
}

// The bare side: the C API over one connection, statements prepared once.
class BareShop {
 public:
  // Opened as ours are (the same pragmas: the search triggers rely on
  // recursive triggers), with the page cache the import writes with.
  explicit BareShop(const std::filesystem::path& database_file) {
    auto opened = database::open_connection(database_file);
    if (!opened) throw std::runtime_error(opened.error().technical_text());
    owner_.emplace(std::move(*opened));
    connection_ = owner_->handle();
    exec(fmt::format("PRAGMA cache_size = -{}", repository::kImportRunCacheKibibytes).c_str());
  }

  // Without search upkeep the clients' insert trigger is dropped first (the
  // copy of the shop is thrown away after the run): the rows alone, against
  // which the search documents' share of the bare insert shows. With the held
  // check, each row is first looked up among the shop's clients.
  void insert_clients(bool search_upkeep = true, bool held_check = false) {
    exec("BEGIN IMMEDIATE");
    if (!search_upkeep) exec("DROP TRIGGER clients_search_insert");
    insert_client_rows(held_check);
    exec("COMMIT");
  }

  // The full-text work alone: the rows inserted and committed untimed without
  // their search documents, then (timed) the documents of all of them written
  // at once, as the import writes them (repository/imports/import_search_upkeep.h),
  // the search index's tokenising and merging included, and committed. The
  // import's one commit writes and checkpoints the documents' pages as well as
  // the rows'; the rows' share is timed with them (bare_without_search), the
  // documents' share here.
  void time_client_search_documents(benchmark::State& state) {
    exec("BEGIN IMMEDIATE");
    auto upkeep = repository::DeferredSearchUpkeep::begin(*owner_, "clients");
    insert_client_rows();
    exec("COMMIT");
    // The import's transaction starts on an empty log; the rows' commit left
    // one grown to their size, which the documents would be written into
    // without growing the file. It is cut back to nothing, as ours finds it.
    exec("PRAGMA wal_checkpoint(TRUNCATE)");
    exec("BEGIN IMMEDIATE");
    state.ResumeTiming();
    upkeep.finish(*owner_);
    exec("COMMIT");
    state.PauseTiming();
  }

  void insert_pets() {
    exec("BEGIN IMMEDIATE");
    sqlite3_stmt* owner =
        prepare("SELECT id FROM clients WHERE normalized_primary_phone=?1 AND normalized_primary_phone<>'' LIMIT 1");
    sqlite3_stmt* insert = prepare(
        "INSERT INTO pets(client_id,name,species,breed,sex,birth_date,weight_grams,created_at,updated_at) "
        "VALUES (?1,?2,?3,'Poodle mix',?4,'2019-05-04',11113,?5,?5)");
    for (int i = 0; i < kPetRows; ++i) {
      bind_text(owner, 1, repository::phone_digits(client_phone(i % kClientRows)));
      if (sqlite3_step(owner) != SQLITE_ROW) throw std::runtime_error("no owner");
      sqlite3_bind_int64(insert, 1, sqlite3_column_int64(owner, 0));
      sqlite3_reset(owner);
      bind_text(insert, 2, fmt::format("Pet{}", i));
      bind_text(insert, 3, i % 3 == 0 ? "cat" : "dog");
      bind_text(insert, 4, i % 2 == 0 ? "female" : "male");
      sqlite3_bind_int64(insert, 5, 1'700'000'000'000);
      step_done(insert);
    }
    sqlite3_finalize(owner);
    sqlite3_finalize(insert);
    exec("COMMIT");
  }

 private:
  // Each client with its phone list as the schema keeps it for every client
  // with a phone (client_phones): its one number, the primary entry that may
  // be texted and gets pickup notices, as the import stores it. With the held
  // check, each row is looked up before it is inserted.
  void insert_client_rows(bool held_check = false) {
    const std::int64_t last_before = held_check ? query_int64("SELECT coalesce(max(id),0) FROM clients") : 0;
    sqlite3_stmt* held = held_check ? prepare(kHeldClientProbes) : nullptr;
    sqlite3_stmt* insert = prepare(
        "INSERT INTO clients(first_name,last_name,primary_phone,normalized_primary_phone,email,normalized_email,"
        "street_address,city,state_region,postal_code,created_at,updated_at) VALUES (?1,'Moss',?2,?3,?4,?5,?6,"
        "'Dayton','OH','45402',?7,?7)");
    sqlite3_stmt* insert_phone = prepare(
        "INSERT INTO client_phones(client_id,label,phone,normalized_phone,is_primary,sms_enabled,"
        "pickup_notifications,sort_order,created_at,updated_at) VALUES (?1,'Mobile',?2,?3,1,1,1,0,?4,?4)");
    for (int i = 0; i < kClientRows; ++i) {
      const std::string phone = client_phone(i);
      const std::string digits = repository::phone_digits(phone);
      if (held != nullptr) {
        bind_text(held, 1, digits);
        bind_text(held, 2, "1" + digits);
        bind_text(held, 3, fmt::format("client{}@example.com", i));
        sqlite3_bind_int64(held, 4, last_before);
        int stepped = 0;
        while ((stepped = sqlite3_step(held)) == SQLITE_ROW) {
        }
        if (stepped != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(connection_));
        sqlite3_reset(held);
      }
      bind_text(insert, 1, fmt::format("Imported{}", i));
      bind_text(insert, 2, phone);
      bind_text(insert, 3, digits);
      bind_text(insert, 4, fmt::format("Client{}@Example.com", i));
      bind_text(insert, 5, fmt::format("client{}@example.com", i));
      bind_text(insert, 6, fmt::format("{} Elm St", i));
      sqlite3_bind_int64(insert, 7, 1'700'000'000'000);
      step_done(insert);
      sqlite3_bind_int64(insert_phone, 1, sqlite3_last_insert_rowid(connection_));
      bind_text(insert_phone, 2, phone);
      bind_text(insert_phone, 3, digits);
      sqlite3_bind_int64(insert_phone, 4, 1'700'000'000'000);
      step_done(insert_phone);
    }
    sqlite3_finalize(held);
    sqlite3_finalize(insert);
    sqlite3_finalize(insert_phone);
  }

  // The clients the shop held before the rows (?4) whom a row's phone (?1
  // its digits, ?2 the same with the country code 1, as stored columns keep
  // every digit typed) or e-mail (?3) finds, each probe a lookup in that
  // column's index: the lookups the import must make for a row with one phone
  // and an e-mail. A row that gives no customer ID leaves out no client for
  // carrying one.
  static constexpr const char* kHeldClientProbes =
      "SELECT c.id,c.first_name,c.last_name,c.preferred_name FROM clients c "
      "WHERE c.normalized_primary_phone=?1 AND c.normalized_primary_phone<>'' AND c.id<=?4 UNION ALL "
      "SELECT c.id,c.first_name,c.last_name,c.preferred_name FROM clients c "
      "WHERE c.normalized_primary_phone=?2 AND c.normalized_primary_phone<>'' AND c.id<=?4 UNION ALL "
      "SELECT c.id,c.first_name,c.last_name,c.preferred_name FROM clients c "
      "WHERE c.normalized_alternate_phone=?1 AND c.normalized_alternate_phone<>'' AND c.id<=?4 UNION ALL "
      "SELECT c.id,c.first_name,c.last_name,c.preferred_name FROM clients c "
      "WHERE c.normalized_alternate_phone=?2 AND c.normalized_alternate_phone<>'' AND c.id<=?4 UNION ALL "
      "SELECT c.id,c.first_name,c.last_name,c.preferred_name FROM clients c "
      "WHERE c.normalized_email=?3 AND c.normalized_email<>'' AND c.id<=?4";

  std::int64_t query_int64(const char* sql) {
    sqlite3_stmt* query = prepare(sql);
    if (sqlite3_step(query) != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(connection_));
    const std::int64_t value = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    return value;
  }

  void exec(const char* sql) {
    if (sqlite3_exec(connection_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(connection_));
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection_, sql, -1, &statement, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(connection_));
    return statement;
  }
  static void bind_text(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void step_done(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(connection_));
    sqlite3_reset(statement);
  }

  std::optional<database::Connection> owner_;
  sqlite3* connection_ = nullptr;
};

void set_rate(benchmark::State& state, int rows_per_run) {
  state.counters["rows/s"] = benchmark::Counter(
      static_cast<double>(rows_per_run) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void clients_ours(benchmark::State& state) {
  const auto cells = client_cells();
  for (auto _ : state) {
    state.PauseTiming();
    repository::RepositoryContext context;
    std::optional<Json> request = import_request("clients", cells, fresh_shop(context));
    state.ResumeTiming();
    run_import(context, *request);
    // The request is the page's, built untimed: it is freed untimed too.
    state.PauseTiming();
    request.reset();
    state.ResumeTiming();
  }
  set_rate(state, kClientRows);
}

// The first `count` client rows, imported for real or as the dry run.
void some_clients_ours(benchmark::State& state, bool dry_run) {
  const auto cells = client_cells(kCheckedClientRows);
  for (auto _ : state) {
    state.PauseTiming();
    repository::RepositoryContext context;
    Json request = import_request("clients", cells, fresh_shop(context));
    if (dry_run) request[0]["dryRun"] = true;
    state.ResumeTiming();
    run_import(context, request);
  }
  set_rate(state, kCheckedClientRows);
}

void clients_20000_ours(benchmark::State& state) { some_clients_ours(state, false); }

void clients_20000_dry_run(benchmark::State& state) { some_clients_ours(state, true); }

Json dry_run_request(std::string_view type, const std::vector<Json>& cells, std::int64_t backup_id) {
  Json request = import_request(type, cells, backup_id);
  request[0]["dryRun"] = true;
  // A clients row whose customer ID the shop holds is refused only when added.
  request[0]["existingRecords"] = "add";
  return request;
}

// The dry run of `checked` rows of `type` on a fresh shop given the `given`
// clients first (untimed, imported for real); `refused` of them must be refused.
void dry_run_on(benchmark::State& state, std::string_view type, const std::vector<Json>& given,
                const std::vector<Json>& checked, std::size_t refused) {
  for (auto _ : state) {
    state.PauseTiming();
    repository::RepositoryContext context;
    const std::int64_t backup_id = fresh_shop(context);
    if (!given.empty()) run_import(context, import_request("clients", given, backup_id));
    const Json request = dry_run_request(type, checked, backup_id);
    state.ResumeTiming();
    auto answer = repository::dispatch_repository_operation(context, "executeImport", request);
    state.PauseTiming();
    if (!answer) throw std::runtime_error(repository::repository_error_display(answer.error()));
    if ((*answer)["rejected"] != refused)
      throw std::runtime_error(fmt::format("{} rows refused, not {}", (*answer)["rejected"].dump(), refused));
    state.ResumeTiming();
  }
  set_rate(state, static_cast<int>(checked.size()));
}

void clients_20000_dry_run_with_ids(benchmark::State& state) {
  dry_run_on(state, "clients", {}, client_cells_with_ids(kCheckedClientRows), 0);
}

// Every customer ID is already held by a client of the shop.
void clients_20000_dry_run_refused(benchmark::State& state) {
  const auto cells = client_cells_with_ids(kCheckedClientRows);
  std::vector<Json> others = cells;
  for (std::size_t i = 0; i < others.size(); ++i) {
    others[i]["client.first_name"] = fmt::format("Held{}", i);
    others[i]["client.primary_phone"] = fmt::format("(998) {:03}-{:04}", i / 10'000, i % 10'000);
  }
  dry_run_on(state, "clients", cells, others, kCheckedClientRows);
}

void pets_20000_dry_run(benchmark::State& state) {
  dry_run_on(state, "pets", client_cells(kCheckedClientRows), pet_cells(kCheckedClientRows), 0);
}

// The real import of `count` pets, timed alone, on a fresh shop that their owners were imported into first.
void import_pets_after_their_owners(benchmark::State& state, int count) {
  const auto clients = client_cells(std::min(count, kClientRows));
  const auto pets = pet_cells(count);
  for (auto _ : state) {
    state.PauseTiming();
    repository::RepositoryContext context;
    const std::int64_t backup_id = fresh_shop(context);
    run_import(context, import_request("clients", clients, backup_id));
    const Json request = import_request("pets", pets, backup_id);
    state.ResumeTiming();
    run_import(context, request);
  }
  set_rate(state, count);
}

// The real import of the same pets, for the dry runs to stand beside.
void pets_20000_ours(benchmark::State& state) { import_pets_after_their_owners(state, kCheckedClientRows); }

// No owner is in the shop.
void pets_20000_dry_run_refused(benchmark::State& state) {
  dry_run_on(state, "pets", {}, pet_cells(kCheckedClientRows), kCheckedClientRows);
}

constexpr std::chrono::milliseconds kDeskPause{50};

// The desk's saves while a dry run of 20,000 client rows checks its file:
// from the moment the import holds its claim to its answer.
void front_desk_save_during_dry_run(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto cells = client_cells(kCheckedClientRows);
  const Json walk_in = Json::array(
      {{{"firstName", "Walk-in"},
        {"lastName", "Client"},
        {"primaryPhone", "(555) 010-0123"},
        {"address", {{"street", "1 Main St"}, {"city", "Dayton"}, {"state", "OH"}, {"postalCode", "45402"}}},
        {"preferredContactMethod", "phone"}}});
  std::vector<double> waits;
  int failed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    repository::RepositoryContext context;
    const Json request = dry_run_request("clients", cells, fresh_shop(context));
    state.ResumeTiming();
    std::atomic<bool> answered = false;
    std::jthread dry_run([&] {
      run_import(context, request);
      answered = true;
    });
    while (!repository::ImportClaim::held(context.database_file) && !answered) std::this_thread::yield();
    while (!answered) {
      const auto started = Clock::now();
      if (!repository::dispatch_repository_operation(context, "createClient", walk_in)) ++failed;
      waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
      std::this_thread::sleep_for(kDeskPause);
    }
  }
  std::sort(waits.begin(), waits.end());
  state.counters["saves"] = static_cast<double>(waits.size());
  state.counters["failed"] = failed;
  state.counters["save_median_ms"] = waits.empty() ? 0.0 : waits[waits.size() / 2];
  state.counters["save_worst_ms"] = waits.empty() ? 0.0 : waits.back();
}

void insert_clients_bare(benchmark::State& state, bool search_upkeep, bool held_check = false) {
  for (auto _ : state) {
    state.PauseTiming();
    repository::RepositoryContext context;
    fresh_shop(context);
    BareShop shop(context.database_file);
    state.ResumeTiming();
    shop.insert_clients(search_upkeep, held_check);
  }
  set_rate(state, kClientRows);
}

void clients_bare(benchmark::State& state) { insert_clients_bare(state, true); }

void clients_bare_without_search(benchmark::State& state) { insert_clients_bare(state, false); }

void clients_bare_held_check_without_search(benchmark::State& state) { insert_clients_bare(state, false, true); }

void clients_bare_search_documents(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      repository::RepositoryContext context;
      fresh_shop(context);
      BareShop shop(context.database_file);
      shop.time_client_search_documents(state);
    }  // closed untimed
    state.ResumeTiming();
  }
  set_rate(state, kClientRows);
}

void pets_ours(benchmark::State& state) { import_pets_after_their_owners(state, kPetRows); }

void pets_bare(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    repository::RepositoryContext context;
    fresh_shop(context);
    BareShop shop(context.database_file);
    shop.insert_clients();
    state.ResumeTiming();
    shop.insert_pets();
  }
  set_rate(state, kPetRows);
}

// The console report, then the client import against its floor, without and
// with the lookup of the clients the shop holds, in wall and CPU time (the
// figure to read on a loaded machine), with the load average.
class FloorSummary : public MedianReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::string ours = "import/clients_50000/ours";
    const std::string documents = "import/clients_50000/bare_search_documents";
    const std::array<std::pair<std::string_view, std::string>, 2> floors = {{
        {"floor", "import/clients_50000/bare_without_search"},
        {"floor with the held-client lookup", "import/clients_50000/bare_held_check_without_search"},
    }};
    for (const auto& [what, rows] : floors) {
      const double wall = median(rows) + median(documents);
      const double cpu = cpu_median(rows) + cpu_median(documents);
      if (median(ours) == 0.0 || median(rows) == 0.0 || median(documents) == 0.0) continue;
      std::cout << fmt::format(
          "clients_50000: ours / {} = {:.0f} / {:.0f} ms = {:.2f} (CPU {:.0f} / {:.0f} ms = {:.2f})\n", what,
          median(ours), wall, median(ours) / wall, cpu_median(ours), cpu, cpu_median(ours) / cpu);
    }
    std::array<double, 3> load{};
    if (getloadavg(load.data(), 3) == 3)
      std::cout << fmt::format("load average after: {:.2f} {:.2f} {:.2f}\n", load[0], load[1], load[2]);
  }
};

}  // namespace
}  // namespace tolvane::bench

int main(int argc, char** argv) {
  using namespace tolvane::bench;
  benchmark::Initialize(&argc, argv);
  pristine = pristine_large_shop(argv[0]);
  using Run = void (*)(benchmark::State&);
  const std::pair<const char*, Run> runs[] = {
      {"import/clients_50000/ours", clients_ours},
      {"import/clients_50000/bare", clients_bare},
      {"import/clients_50000/bare_without_search", clients_bare_without_search},
      {"import/clients_50000/bare_held_check_without_search", clients_bare_held_check_without_search},
      {"import/clients_50000/bare_search_documents", clients_bare_search_documents},
      {"import/clients_20000/ours", clients_20000_ours},
      {"import/clients_20000/dry_run", clients_20000_dry_run},
      {"import/clients_20000/dry_run_with_ids", clients_20000_dry_run_with_ids},
      {"import/clients_20000/dry_run_ids_held", clients_20000_dry_run_refused},
      {"import/pets_20000/ours", pets_20000_ours},
      {"import/pets_20000/dry_run", pets_20000_dry_run},
      {"import/pets_20000/dry_run_no_owners", pets_20000_dry_run_refused},
      {"import/clients_20000/front_desk_save_during_dry_run", front_desk_save_during_dry_run},
      {"import/pets_75000/ours", pets_ours},
      {"import/pets_75000/bare", pets_bare}};
  for (const auto& [name, run] : runs)
    benchmark::RegisterBenchmark(name, run)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->UseRealTime();
  FloorSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  return 0;
}
