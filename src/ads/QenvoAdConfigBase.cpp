/*
 * Typed reads over one immutable settings dictionary held by shared pointer, so records built from
 * the same configuration share it. Each getter looks the key up once and falls back to the
 * caller's default when the key is absent or its value has an unsuitable type; sizes are parsed
 * from text by parseSizeString.
 */
#include "ads/QenvoAdConfigBase.h"

namespace velmo {

namespace {

bool isNumberOrText(const Value& value) {
    return value.isNumber() || value.isString();
}

}  // namespace

// A null dictionary is replaced by an empty one, so every getter can dereference dictionary_
// without checking it.
QenvoAdConfigBase::QenvoAdConfigBase(std::shared_ptr<const Dictionary> configDictionary)
    : dictionary_(configDictionary ? std::move(configDictionary)
                                   : std::make_shared<const Dictionary>()) {}

std::optional<std::string> QenvoAdConfigBase::stringPropertyForKey(
    std::string_view key, std::optional<std::string> defaultValue) const {
    if (const std::string* text = dictionary_->get(key).string())
        return *text;
    return defaultValue;
}

std::int64_t QenvoAdConfigBase::integerPropertyForKey(std::string_view key,
                                                      std::int64_t defaultValue) const {
    const Value& value = dictionary_->get(key);
    return isNumberOrText(value) ? value.intValue() : defaultValue;
}

bool QenvoAdConfigBase::boolPropertyForKey(std::string_view key, bool defaultValue) const {
    const Value& value = dictionary_->get(key);
    return isNumberOrText(value) ? value.boolValue() : defaultValue;
}

AdSize QenvoAdConfigBase::sizePropertyForKey(std::string_view key, AdSize defaultValue) const {
    const Value* value = dictionary_->find(key);
    if (!value)
        return defaultValue;
    const std::string* text = value->string();
    // For example, a present number 300 gives 0 by 0, not the default.
    return text ? parseSizeString(*text) : AdSize{};
}

AdSize QenvoAdConfigBase::parseSizeString(std::string_view text) {
    // For example, "300x250x1" has a second "x" and so gives the zero size.
    std::size_t separator = text.find('x');
    if (separator == std::string_view::npos ||
        text.find('x', separator + 1) != std::string_view::npos) {
        return {};
    }
    // Value's doubleValue reads a leading number the way the configuration
    // expects (0 for an empty or non-numeric part).
    return {Value(text.substr(0, separator)).doubleValue(),
            Value(text.substr(separator + 1)).doubleValue()};
}

}  // namespace velmo
