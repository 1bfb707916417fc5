/*
 * Keeps a map from class name to maker in the current application context, so each context has its
 * own registrations; make looks a name up and calls its maker.
 */
#include "sharing/SettingsScreenClasses.h"

#include <map>

#include "platform/AppContext.h"
#include "platform/Log.h"
#include "platform/ui/ViewController.h"

namespace velmo {
namespace {

struct Registered {
    std::map<std::string, SettingsScreenClasses::Maker> makers;
};

}  // namespace

void SettingsScreenClasses::registerClass(const std::string& name, Maker maker) {
    // operator[] inserts or replaces, so registering a name again replaces the earlier maker.
    platform::AppContext::current().get<Registered>().makers[name] = std::move(maker);
}

std::shared_ptr<ui::ViewController> SettingsScreenClasses::make(const std::string& name) {
    auto& makers = platform::AppContext::current().get<Registered>().makers;
    auto found = makers.find(name);
    // An empty maker is treated like an unregistered name, so it is never called and never throws
    // bad_function_call.
    if (found == makers.end() || !found->second) {
        platform::log("settings: no screen class \"" + name + "\"");
        return nullptr;
    }
    return found->second();
}

}  // namespace velmo
