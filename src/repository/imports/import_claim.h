// One import at a time per shop. An import holds the shop's write lock from
// its first row to its end; a second one started meanwhile, from another
// window, would wait out the busy timeout and then fail as a change that could
// not be saved. Claiming the shop first lets it say at once what is going on
// instead. A dry run, which takes the lock only in short batches, claims the
// shop too: an import under way would change what it checks against.
//
//   auto claim = ImportClaim::take(database_file);
//   if (!claim) return Unexpected(RepositoryError::invalid_state(std::string(kImportRunningSentence)));
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::repository {

inline constexpr std::string_view kImportRunningSentence =
    "An import is already running in this shop. Try again when it has finished.";

class ImportClaim {
 public:
  // The claim on `database_file`, or none while another claim on it is held. Any thread.
  [[nodiscard]] static std::optional<ImportClaim> take(const std::filesystem::path& database_file);
  // True while a claim on `database_file` is held.
  [[nodiscard]] static bool held(const std::filesystem::path& database_file);

  ImportClaim(ImportClaim&& other) noexcept;
  ImportClaim& operator=(ImportClaim&&) = delete;
  ImportClaim(const ImportClaim&) = delete;
  ImportClaim& operator=(const ImportClaim&) = delete;
  ~ImportClaim();

 private:
  explicit ImportClaim(std::string key) : key_(std::move(key)) {}
  std::string key_;  // empty once moved from
};

}  // namespace tolvane::repository
