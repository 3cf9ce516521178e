#pragma once
// The real file system of a restore's swap, with a story's own steps run at
// its first move, after each rename and after each folder removed, on the
// restore's thread.
//
//   WatchedFileSystem files;
//   files.at_first_step = [&] { ... };  // the live data is still in place
//   restore_backup_archive(paths, archive, files);

#include <filesystem>
#include <functional>
#include <string_view>

#include "backup/file_system.h"

namespace tolvane::backup::testing {

class WatchedFileSystem final : public FileSystem {
 public:
  // Before the swap's first step (its rollback folder), with the gate held.
  std::function<void()> at_first_step = [] {};
  // After each successful rename, with where it went.
  std::function<void(const std::filesystem::path& to)> after_rename = [](const std::filesystem::path&) {};
  // After each successful removal of a folder with what it holds (a committed
  // swap's rollback folder among them).
  std::function<void(const std::filesystem::path& path)> after_remove_all = [](const std::filesystem::path&) {};

  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    const std::error_code renamed = real_file_system().rename(from, to);
    if (!renamed) after_rename(to);
    return renamed;
  }
  std::error_code create_directory(const std::filesystem::path& path) override {
    if (!started_) {
      started_ = true;
      at_first_step();
    }
    return real_file_system().create_directory(path);
  }
  std::error_code write_file_durably(const std::filesystem::path& target, std::string_view bytes) override {
    return real_file_system().write_file_durably(target, bytes);
  }
  std::error_code remove_file(const std::filesystem::path& path) override {
    return real_file_system().remove_file(path);
  }
  std::error_code remove_all(const std::filesystem::path& path) override {
    const std::error_code removed = real_file_system().remove_all(path);
    if (!removed) after_remove_all(path);
    return removed;
  }
  bool exists(const std::filesystem::path& path) override { return real_file_system().exists(path); }
  bool is_regular_file(const std::filesystem::path& path) override { return real_file_system().is_regular_file(path); }

 private:
  bool started_ = false;
};

}  // namespace tolvane::backup::testing
