#include "lists/ZoomListFormatter.h"

#include <map>
#include <mutex>

#include "lists/ColorString.h"
#include "lists/StandardTableViewCellFormatter.h"
#include "lists/VelmoTableViewCellFormatter.h"
#include "platform/AppContext.h"
#include "platform/Log.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"

namespace velmo {
namespace {

struct FormatterRegistrySlot {
    // Set once the configuration has been read, so reading happens only once, even when the
    // section is missing or empty.
    bool filled = false;
    std::map<std::string, std::shared_ptr<ZoomListFormatter>> formatters;
};

FormatterRegistrySlot& formatterRegistry() {
    auto& slot = platform::AppContext::current().get<FormatterRegistrySlot>();
    if (slot.filled)
        return slot;
    // The flag is set before the configuration is read, so a missing entry list does not cause a
    // retry on the next lookup.
    slot.filled = true;
    auto section = QXConfigManager::configForKey(config::kZoomList);
    const Dictionary* entries = section["ZoomListFormatters"].dictionary();
    if (!entries)
        return slot;
    for (const auto& [name, value] : *entries) {
        const Dictionary* settings = value.dictionary();
        // An entry that is not a dictionary is skipped without a log line. A missing
        // "FormatterType" becomes "", which make rejects, so it is logged.
        if (!settings)
            continue;
        const std::string type = (*settings)["FormatterType"].stringOr("");
        auto formatter = ZoomListFormatter::make(type, name, *settings);
        if (!formatter) {
            platform::log("Formatter \"" + name + "\" names no formatter class (\"" + type +
                          "\"); not registered");
            continue;
        }
        // The formatter is stored under the configuration entry's name, not under its class name.
        slot.formatters[name] = std::move(formatter);
    }
    return slot;
}

}  // namespace

ZoomListFormatter::ZoomListFormatter(std::string name, Dictionary settings)
    : name_(std::move(name)), settings_(std::move(settings)) {}

ZoomListFormatter::~ZoomListFormatter() = default;

std::shared_ptr<ZoomListFormatter> ZoomListFormatter::formatterForName(const std::string& name) {
    auto& slot = formatterRegistry();
    auto found = slot.formatters.find(name);
    return found == slot.formatters.end() ? nullptr : found->second;
}

void ZoomListFormatter::registerFormatter(std::shared_ptr<ZoomListFormatter> formatter) {
    if (!formatter)
        return;
    // The registry is filled before the insert, so a registered formatter replaces a configured
    // one of the same name and is never overwritten by the later fill.
    auto& slot = formatterRegistry();
    slot.formatters[formatter->name()] = std::move(formatter);
}

const std::vector<std::string>& ZoomListFormatter::formatterClassNames() {
    // This list names the same three classes that make accepts.
    static const std::vector<std::string> kNames{
        "ZoomListFormatter", "StandardTableViewCellFormatter", "VelmoTableViewCellFormatter"};
    return kNames;
}

std::shared_ptr<ZoomListFormatter> ZoomListFormatter::make(const std::string& className,
                                                           std::string name, Dictionary settings) {
    if (className == "ZoomListFormatter")
        return std::make_shared<ZoomListFormatter>(std::move(name), std::move(settings));
    if (className == "StandardTableViewCellFormatter") {
        return std::make_shared<StandardTableViewCellFormatter>(std::move(name),
                                                                std::move(settings));
    }
    if (className == "VelmoTableViewCellFormatter")
        return std::make_shared<VelmoTableViewCellFormatter>(std::move(name), std::move(settings));
    return nullptr;
}

ui::Color ZoomListFormatter::uiColorForString(std::string_view text) {
    return color_string::parse(text);
}

double ZoomListFormatter::heightForRow(const IndexPath&, const ContentItem*) const {
    // 0 here means "the list's own" height; ZoomList then uses its 44-point minimum.
    return 0;
}

double ZoomListFormatter::heightForHeaderInSection(int, const ContentItem*) const {
    return 0;
}

double ZoomListFormatter::heightForFooterInSection(int, const ContentItem*) const {
    return 0;
}

void ZoomListFormatter::formatCell(ui::RowLook&, const IndexPath&, const ContentItem&) const {}

void ZoomListFormatter::formatCellForDisplay(ui::RowLook&, const IndexPath&,
                                             const ContentItem&) const {}

ui::Color ZoomListFormatter::tableBackgroundColor() const {
    return ui::Color{1, 1, 1, 1};
}

ui::Color ZoomListFormatter::tableSeparatorColor() const {
    return color_string::grey(128);
}

std::optional<std::string> ZoomListFormatter::tableBackgroundImageName() const {
    return std::nullopt;
}

std::optional<std::string> ZoomListFormatter::nibName() const {
    return std::nullopt;
}

std::optional<ui::Color> ZoomListFormatter::colorSetting(const std::string& key) const {
    // For example, the key "TitleColor" is cached as "_ComputedTitleColor" with its r, g, b and a
    // components.
    const std::string cacheKey = "_Computed" + key;
    if (const Dictionary* cached = settings_[cacheKey].dictionary()) {
        return ui::Color{(*cached)["r"].doubleValue(), (*cached)["g"].doubleValue(),
                         (*cached)["b"].doubleValue(), (*cached)["a"].doubleValue()};
    }
    const std::string* text = settings_[key].string();
    if (!text)
        return std::nullopt;
    ui::Color color = color_string::parse(*text);
    // settings_ is mutable, so this const method can store the parse. Only the first call parses;
    // later calls read the stored components.
    settings_.set(
        cacheKey,
        Dictionary{{"r", color.red}, {"g", color.green}, {"b", color.blue}, {"a", color.alpha}});
    return color;
}

ui::Color ZoomListFormatter::colorSetting(const std::string& key, ui::Color fallback) const {
    return colorSetting(key).value_or(fallback);
}

}  // namespace velmo
