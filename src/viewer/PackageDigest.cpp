/*
 * Computes MD5 and SHA-1 digests with OpenSSL's EVP interface and turns them into lower-case hex.
 * In-memory bytes go through digestOf in one EVP_Digest call; a file goes through an incremental
 * context, read in 64 KiB pieces. The unique_ptr deleters free the context and close the file on
 * every return.
 */
#include "viewer/PackageDigest.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <memory>

namespace velmo::package_digest {

namespace {

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Answers an empty result when the digest fails; otherwise exactly length bytes, 16 for MD5 and 20
// for SHA-1.
Bytes digestOf(const void* data, std::size_t size, const EVP_MD* type) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest.data(), &length, type, nullptr) != 1)
        return {};
    return Bytes(digest.begin(), digest.begin() + length);
}

}  // namespace

std::optional<std::string> md5OfFile(const std::string& path) {
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!file || !context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        return std::nullopt;
    // The archive is read in pieces: it may be large and is never held whole.
    std::array<unsigned char, 64 * 1024> buffer{};
    // fread gives zero both at end of file and on error; ferror below tells them apart.
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), file.get())) {
        if (EVP_DigestUpdate(context.get(), buffer.data(), read) != 1)
            return std::nullopt;
    }
    if (std::ferror(file.get()))
        return std::nullopt;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        return std::nullopt;
    return hex(Bytes(digest.begin(), digest.begin() + length));
}

std::string md5(std::string_view bytes) {
    return hex(digestOf(bytes.data(), bytes.size(), EVP_md5()));
}

Bytes sha1(const Bytes& bytes) {
    return digestOf(bytes.data(), bytes.size(), EVP_sha1());
}

Bytes sha1(std::string_view bytes) {
    return digestOf(bytes.data(), bytes.size(), EVP_sha1());
}

std::string hex(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        // High nibble first: byte 0x5c becomes "5c", 0x0a becomes "0a".
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0f]);
    }
    return text;
}

}  // namespace velmo::package_digest
