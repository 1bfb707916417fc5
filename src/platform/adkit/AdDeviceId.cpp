/*
 * Derives the ad device identifier: a random version 4 UUID is made once and stored in the
 * preferences, and every call returns its MD5 as lowercase hex. Both byte-to-text loops write
 * two-character snprintf pieces into a three-byte buffer, which leaves room for the terminator.
 */
#include "platform/adkit/AdDeviceId.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdio>

namespace velmo::platform::adkit {

namespace {

// A version 4 UUID in its usual text form, upper case.
std::string randomUUID() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        return {};
    // Byte 6 gets 0100 as its high nibble (version 4) and byte 8 gets 10 as its top two bits (the
    // RFC 4122 variant), so 0xFF becomes 0x4F and 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    char piece[3];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        std::snprintf(piece, sizeof piece, "%02X", bytes[i]);
        text += piece;
    }
    return text;
}

}  // namespace

std::string md5Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // EVP_MAX_MD_SIZE bounds any digest; MD5 fills 16 bytes, giving 32 hex characters, and a
    // failed digest yields an empty string.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1)
        return {};
    std::string hex;
    char piece[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(piece, sizeof piece, "%02x", digest[i]);
        hex += piece;
    }
    return hex;
}

std::string adDeviceId(Preferences& preferences) {
    std::optional<std::string> uuid = preferences.stringForKey(kDeviceIdPreferenceKey);
    // A missing or empty stored value makes a new UUID, which is written and synchronized at once
    // so later starts reuse it.
    if (!uuid || uuid->empty()) {
        uuid = randomUUID();
        preferences.setObject(kDeviceIdPreferenceKey, Value(*uuid));
        preferences.synchronize();
    }
    return md5Hex(*uuid);
}

}  // namespace velmo::platform::adkit
