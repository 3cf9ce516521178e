/*
 * Checks when a start may skip reading every row of the shop database, using a planted broken
 * reference as the detector. Each test builds a shop that was started, given the bad row and
 * ended, so the end's note describes a file already holding it. A start that succeeds must have
 * relied on the note, and one refused over pets row 12 must have run the full check. The note is
 * judged before the start, since a successful start removes it.
 */
#include "runtime/clean_end_note.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "database/connection.h"
#include "runtime/startup.h"
#include "support/temp_dir.h"

namespace tolvane::runtime {
namespace {

// A shop started and ended cleanly, with a pet whose owner is gone written
// behind Tolvane's back before that end: the file as the note describes it
// names a record that is gone, which only a full check finds.
class ShopEndedCleanly {
 public:
  ShopEndedCleanly() : directories_{dir_ / "data", dir_ / "logs"} {
    ManagedState first;
    EXPECT_TRUE(setup_runtime_on_app_start(first, directories_, pool_));
    pool_.join();
    // The bad row goes in before end_runtime, so the note describes a file that already has it;
    // written afterwards, it would itself be a change that brings the full check back.
    write_behind_tolvanes_back("INSERT INTO pets (id, client_id, name) VALUES (12, 99, 'Biscuit')");
    end_runtime(first);
  }

  void write_behind_tolvanes_back(const std::string& sql) {
    auto connection = database::open_connection(database());
    ASSERT_TRUE(connection);
    // Foreign keys go off first, since SQLite would otherwise refuse client 99. The truncating
    // checkpoint moves the change out of the log into the database file itself.
    connection->exec("PRAGMA foreign_keys = OFF; " + sql + "; PRAGMA wal_checkpoint(TRUNCATE);");
  }

  Expected<void, std::string> start() {
    ManagedState state;
    auto ready = setup_runtime_on_app_start(state, directories_, pool_);
    pool_.join();
    return ready;
  }

  std::filesystem::path database() const { return dir_ / "data/tolvane.sqlite3"; }
  std::filesystem::path note() const { return dir_ / "data" / std::string(kCleanEndNoteName); }
  RuntimePaths paths() const { return runtime_paths_for(dir_ / "data", dir_ / "logs"); }
  std::string refusal() const {
    return "Tolvane will not start: the shop database " + database().string() +
           " is damaged (database integrity check failed: pets row 12 references clients). It has been left as it "
           "is; the shop's backups are in " +
           (dir_ / "data/backups").string() + ".";
  }

 private:
  // Declared before directories_, whose initialiser reads it, and destroyed after the pool.
  testing::TempDir dir_;
  TaskPool pool_{1};
  ShellDirectories directories_;
};

TEST(CleanEndNote, AFileAsTolvaneLeftItOpensWithoutItsRowsReadAgainAndTheNoteIsTakenAway) {
  ShopEndedCleanly shop;
  ASSERT_TRUE(left_as_at_clean_end(shop.paths()));

  const auto started = shop.start();
  EXPECT_TRUE(started) << "the check was not skipped: " << started.error();
  EXPECT_FALSE(std::filesystem::exists(shop.note())) << "the note outlived the start that opened the file";
  EXPECT_FALSE(left_as_at_clean_end(shop.paths()));
}

TEST(CleanEndNote, AnythingThatChangedTheFileOrTheNoteBringsTheFullCheckBack) {
  const struct {
    const char* change;
    std::function<void(ShopEndedCleanly&)> make;
  } cases[] = {
      {"a row changed in place, the file's size kept",
       [](ShopEndedCleanly& shop) {
         // Both names have seven letters, so the file's size cannot give the change away.
         shop.write_behind_tolvanes_back("UPDATE pets SET name = 'Bisquit' WHERE id = 12");
       }},
      {"another copy put in the file's place",
       [](ShopEndedCleanly& shop) {
         // The copy has the same bytes and size but is a different file on disk once renamed into
         // place.
         const auto copy = shop.database().string() + ".copy";
         std::filesystem::copy_file(shop.database(), copy);
         std::filesystem::rename(copy, shop.database());
       }},
      {"the note cut short", [](ShopEndedCleanly& shop) { std::filesystem::resize_file(shop.note(), 40); }},
      {"the note's figures changed by hand",
       [](ShopEndedCleanly& shop) {
         std::ifstream in(shop.note());
         std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         in.close();
         // Swaps the first character after the last space for a different one: 17 becomes 27, and
         // 408 becomes 108.
         text.replace(text.rfind(' ') + 1, 1, text[text.rfind(' ') + 1] == '1' ? "2" : "1");
         std::ofstream(shop.note(), std::ios::trunc) << text;
       }},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.change);
    ShopEndedCleanly shop;
    each.make(shop);
    EXPECT_FALSE(left_as_at_clean_end(shop.paths()));
    const auto started = shop.start();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), shop.refusal());
  }
}

}  // namespace
}  // namespace tolvane::runtime
