#pragma once

// The read-only records of the ad configuration share this base: an
// immutable settings dictionary read with typed getters. Values of the wrong
// type read as their default, the way the configuration is forgiving
// elsewhere: integers and booleans come from numbers or text, sizes from
// "WIDTHxHEIGHT" text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Device.h"
#include "platform/Value.h"

namespace velmo {

using AdSize = platform::Size;

class QenvoAdConfigBase {
  public:
    explicit QenvoAdConfigBase(std::shared_ptr<const Dictionary> configDictionary);
    virtual ~QenvoAdConfigBase() = default;

    const Dictionary& configDictionary() const { return *dictionary_; }
    std::shared_ptr<const Dictionary> sharedConfigDictionary() const { return dictionary_; }

    // A string value; the default for a missing key or another type.
    std::optional<std::string> stringPropertyForKey(
        std::string_view key, std::optional<std::string> defaultValue = std::nullopt) const;
    // A number, or the leading number of a text (0 when it has none).
    std::int64_t integerPropertyForKey(std::string_view key, std::int64_t defaultValue) const;
    // A number that is not 0, or a text that begins with Y, y, T, t or a
    // non-zero digit after leading blanks.
    bool boolPropertyForKey(std::string_view key, bool defaultValue) const;
    // A size text; any other value that is present reads as the zero size.
    AdSize sizePropertyForKey(std::string_view key, AdSize defaultValue) const;

    // "300x250" → 300 by 250. Exactly two parts around a lowercase "x", each
    // read from its leading number (0 when none); anything else is zero.
    static AdSize parseSizeString(std::string_view text);

  private:
    std::shared_ptr<const Dictionary> dictionary_;
};

}  // namespace velmo
