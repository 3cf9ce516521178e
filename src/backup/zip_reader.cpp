/*
 * Wraps libzip for reading archives: ZipReader opens one and describes or finds its entries, and
 * ZipEntryStream yields an entry's bytes. The two Close deleters release the libzip handles.
 * Entries are addressed by index, which locate finds from a name, and failures of ZipReader carry
 * libzip's own text as Zip errors, except that a file which cannot be opened is an Io failure.
 */
#include "backup/zip_reader.h"

#include <fcntl.h>
#include <zip.h>

#include <cerrno>
#include <utility>

#include "util/file_descriptor.h"

namespace tolvane::backup {
namespace {

// The text belongs to the zip_error_t, so it is copied into a string before zip_error_fini frees
// it.
std::string libzip_error_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

Unexpected<BackupError> zip_failure(std::string text) { return backup_failure(BackupErrorKind::Zip, std::move(text)); }

}  // namespace

void ZipEntryStream::Close::operator()(zip_file* file) const noexcept { zip_fclose(file); }

// zip_discard frees the archive without writing anything back, unlike zip_close.
void ZipReader::Close::operator()(zip* archive) const noexcept { zip_discard(archive); }

Expected<std::size_t, std::string> ZipEntryStream::read(std::span<std::byte> buffer) {
  // libzip answers 0 at the entry's end and a negative number on failure, so the sign must be
  // tested before the cast to an unsigned size.
  const zip_int64_t got = zip_fread(file_.get(), buffer.data(), buffer.size());
  if (got < 0) return Unexpected(std::string(zip_file_strerror(file_.get())));
  return static_cast<std::size_t>(got);
}

BackupResult<ZipReader> ZipReader::open(const std::filesystem::path& path) {
  // Opened here rather than by libzip, which gives the system's error for the path and sets
  // O_CLOEXEC.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return io_failure("opening backup archive", path, last_system_error());
  int error = 0;
  // Without ZIP_CHECKCONS libzip accepts names given twice, so that the
  // verification can refuse them with its own text.
  zip* archive = zip_fdopen(file.get(), ZIP_RDONLY, &error);
  // On this path `file` has not been released and still closes the descriptor itself.
  if (archive == nullptr) return zip_failure(libzip_error_text(error));
  (void)file.release();  // libzip closes it with the archive
  return ZipReader(archive);
}

std::uint64_t ZipReader::entry_count() const {
  return static_cast<std::uint64_t>(zip_get_num_entries(archive_.get(), 0));
}

BackupResult<ZipEntryInfo> ZipReader::entry(std::uint64_t index) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // ZIP_FL_ENC_RAW leaves names as the bytes stored in the archive, without conversion to UTF-8;
  // entry and locate both use it, so their names agree.
  if (zip_stat_index(archive_.get(), index, ZIP_FL_ENC_RAW, &stat) != 0)
    return zip_failure(zip_strerror(archive_.get()));
  const char* name = zip_get_name(archive_.get(), index, ZIP_FL_ENC_RAW);
  if (name == nullptr) return zip_failure(zip_strerror(archive_.get()));
  ZipEntryInfo info;
  // Copied, because the string belongs to libzip.
  info.name = name;
  info.size = stat.size;
  info.compressed_size = stat.comp_size;
  info.crc32 = stat.crc;
  // A field of `stat` means something only when its bit in `valid` is set; without the bit the
  // answer here is false.
  info.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE;
  info.deflated = (stat.valid & ZIP_STAT_COMP_METHOD) != 0 && stat.comp_method == ZIP_CM_DEFLATE;
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive_.get(), index, 0, &system, &attributes) != 0)
    return zip_failure(zip_strerror(archive_.get()));
  // Unix archivers keep the mode in the upper 16 bits: 0x81A40000 gives 0x81A4, octal 100644, a
  // regular file with mode 0644. For other systems unix_mode keeps its initial value.
  if (system == ZIP_OPSYS_UNIX) info.unix_mode = attributes >> 16;
  return info;
}

BackupResult<std::uint64_t> ZipReader::locate(std::string_view name) const {
  // A string_view need not end in a null character, which libzip's C interface requires, hence the
  // temporary string.
  const zip_int64_t index = zip_name_locate(archive_.get(), std::string(name).c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) return zip_failure(zip_strerror(archive_.get()));
  return static_cast<std::uint64_t>(index);
}

// Without flags libzip inflates the entry while reading; with ZIP_FL_COMPRESSED, as in
// open_stored_bytes, it hands out the bytes as they lie in the archive.
BackupResult<ZipEntryStream> ZipReader::open_entry(std::uint64_t index) const { return open_index(index, 0); }

BackupResult<ZipEntryStream> ZipReader::open_stored_bytes(std::uint64_t index) const {
  return open_index(index, ZIP_FL_COMPRESSED);
}

BackupResult<ZipEntryStream> ZipReader::open_index(std::uint64_t index, std::uint32_t libzip_flags) const {
  zip_file* file = zip_fopen_index(archive_.get(), index, libzip_flags);
  if (file == nullptr) return zip_failure(zip_strerror(archive_.get()));
  return ZipEntryStream(file);
}

}  // namespace tolvane::backup
