/*
 * Wraps OpenSSL's digest context: the constructor starts a SHA-256, update feeds it any number of
 * blocks, and finish_hex closes it and writes the result as text. A failing OpenSSL call becomes
 * an exception, and the context is freed with its owner. sha256_hex_of_bytes runs the whole
 * sequence for bytes already in memory.
 */
#include "util/sha256.h"

#include <openssl/evp.h>

#include <array>
#include <new>
#include <stdexcept>

namespace tolvane {
namespace {

// OpenSSL fails these calls only for a broken build or no memory.
void check(int result, const char* call) {
  if (result != 1) throw std::runtime_error(std::string("SHA-256 failed in ") + call);
}

}  // namespace

void Sha256::ContextDeleter::operator()(evp_md_ctx_st* context) const noexcept { EVP_MD_CTX_free(context); }

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  // Checked before the first use, since EVP_MD_CTX_new reports failure by returning null.
  if (!context_) throw std::bad_alloc();
  check(EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr), "EVP_DigestInit_ex");
}

Sha256::~Sha256() = default;

void Sha256::update(std::span<const std::byte> bytes) {
  check(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()), "EVP_DigestUpdate");
}

std::string Sha256::finish_hex() {
  // Sized for OpenSSL's largest digest; `length` then says how many bytes were written, 32 for
  // SHA-256.
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  check(EVP_DigestFinal_ex(context_.get(), digest.data(), &length), "EVP_DigestFinal_ex");
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so the byte 0xA7 becomes "a7".
    hex.push_back(kHexDigits[digest[i] >> 4]);
    hex.push_back(kHexDigits[digest[i] & 0x0F]);
  }
  return hex;
}

std::string sha256_hex_of_bytes(std::string_view bytes) {
  Sha256 digest;
  digest.update(std::as_bytes(std::span(bytes.data(), bytes.size())));
  return digest.finish_hex();
}

}  // namespace tolvane
