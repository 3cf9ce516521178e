#pragma once
// SHA-256 of bytes that arrive in pieces, such as a file being copied: the
// digest is taken of exactly the bytes that were written, so a source that
// changes while it is read cannot give a stored copy and a digest that disagree.
//
//   Sha256 digest;
//   while (reading) digest.update(block);
//   const std::string hex = digest.finish_hex();  // 64 lower-case hexadecimal characters

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace tolvane {

class Sha256 {
 public:
  Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  ~Sha256();

  void update(std::span<const std::byte> bytes);
  // The digest of everything given so far as lower-case hexadecimal; the
  // hasher is spent afterwards.
  [[nodiscard]] std::string finish_hex();

 private:
  struct ContextDeleter {
    void operator()(evp_md_ctx_st* context) const noexcept;
  };
  std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
};

// The digest of `bytes` as 64 lower-case hexadecimal characters.
[[nodiscard]] std::string sha256_hex_of_bytes(std::string_view bytes);

}  // namespace tolvane
