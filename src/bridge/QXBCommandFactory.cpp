/*
 * Keeps the per-context command registry and the set of asynchronous commands in flight.
 * commandFromURL reads the command name from the URL, looks up its class and makes an instance.
 * For an asynchronous command it sets the factory as the lifecycle delegate. That command adds
 * itself to the set on execute and removes itself when it answers; the set's strong reference
 * keeps it alive in between. Registering a name again replaces the earlier class.
 */
#include "bridge/QXBCommandFactory.h"

#include "bridge/QXBUrl.h"
#include "platform/AppContext.h"
#include "platform/Log.h"
#include "platform/MainThread.h"

namespace velmo {

namespace {

struct Registry {
    std::shared_ptr<QXBCommandFactory> factory;
};

// Stored in the application context, so each context has its own factory; returning a reference
// lets instance() fill it in place.
std::shared_ptr<QXBCommandFactory>& current() {
    return platform::AppContext::current().get<Registry>().factory;
}

// The names whose classes come with the application; until it registers
// them they reach the root class.
constexpr std::string_view kPlaceholderNames[] = {
    "OneTouchSocialCommand.doesUserFollow",
    "OneTouchSocialCommand.follow",
    "OneTouchSocialCommand.unfollow",
    "OneTouchSocialCommand.twitterTweet",
    "OneTouchSocialCommand.facebookShare",
    "OneTouchSocialCommand.sharePhoto",
    "OneTouchSocialCommand.facebookRequestData",
    "OneTouchSocialCommand.facebookRequestComments",
    "OneTouchSocialCommand.facebookRequestLikes",
    "OneTouchSocialCommand.facebookAction",
    "OneTouchSocialCommand.facebookCreateComment",
    "OneTouchSocialCommand.facebookCreateInternalLike",
    "PhotoUploadCommand.choosePhoto",
    "PhotoUploadCommand.uploadPhoto",
    "PhotoUploadCommand.storePicture",
    "PhotoUploadCommand.uploadData",
};

}  // namespace

std::shared_ptr<QXBCommandFactory> QXBCommandFactory::instance() {
    VELMO_ASSERT_MAIN_THREAD();
    if (!current())
        current() = std::make_shared<QXBCommandFactory>();
    return current();
}

QXBCommandFactory::QXBCommandFactory() {
    // Placeholder names map to the root class. Until the application registers its own class, such
    // a URL makes a command that only logs.
    for (std::string_view name : kPlaceholderNames)
        commandRegistry_.insert_or_assign(std::string(name), QXBCommandClass::of<QXBCommand>());
}

bool QXBCommandFactory::registerCommand(const QXBCommandClass& commandClass) {
    // The empty-name check comes before the main-thread assertion, so a nameless class is refused
    // on any thread.
    if (commandClass.commandName().empty())
        return false;
    VELMO_ASSERT_MAIN_THREAD();
    commandRegistry_.insert_or_assign(commandClass.commandName(), commandClass);
    return true;
}

void QXBCommandFactory::registerCommandSet(const QXBCommandSet& set) {
    VELMO_ASSERT_MAIN_THREAD();
    for (const auto& [name, commandClass] : set.registeredCommands())
        commandRegistry_.insert_or_assign(name, commandClass);
}

std::map<std::string, QXBCommandClass> QXBCommandFactory::registeredCommands() const {
    // A copy into a plain map without the transparent comparator; later registrations do not
    // change it.
    return {commandRegistry_.begin(), commandRegistry_.end()};
}

std::optional<QXBCommandClass> QXBCommandFactory::commandClassFor(std::string_view name) const {
    auto found = commandRegistry_.find(name);
    if (found == commandRegistry_.end())
        return std::nullopt;
    return found->second;
}

std::shared_ptr<QXBCommand> QXBCommandFactory::commandFromURL(
    const std::string& url, const std::shared_ptr<platform::WebView>& webView,
    const std::shared_ptr<ui::ViewController>& screen) {
    VELMO_ASSERT_MAIN_THREAD();
    auto name = QXBUrl::commandName(url);
    // A URL with no name and an unknown name both end here, and for the first the log shows an
    // empty name.
    auto commandClass = name ? commandClassFor(*name) : std::nullopt;
    if (!commandClass) {
        platform::log("Command Not Found: " + std::string(name.value_or("")));
        return nullptr;
    }
    auto command = commandClass->make(url, webView, screen);
    if (auto asynchronous = std::dynamic_pointer_cast<QXBAsynchronousCommand>(command))
        asynchronous->lifecycleDelegate = shared_from_this();
    return command;
}

void QXBCommandFactory::asynchronousCommandInitiated(const std::shared_ptr<QXBCommand>& command) {
    VELMO_ASSERT_MAIN_THREAD();
    activeAsynchronousCommands_.insert(command);
}

void QXBCommandFactory::asynchronousCommandComplete(const std::shared_ptr<QXBCommand>& command) {
    VELMO_ASSERT_MAIN_THREAD();
    // An unknown or already removed command is ignored, so a second answer does nothing here.
    auto found = activeAsynchronousCommands_.find(command);
    if (found == activeAsynchronousCommands_.end())
        return;
    // Held until the set is consistent again: it may be the last reference,
    // and the command may reach for the registry as it goes.
    std::shared_ptr<QXBCommand> leaving = *found;
    // leaving outlives the erase and is released when the function returns, after the set has been
    // updated.
    activeAsynchronousCommands_.erase(found);
}

std::size_t QXBCommandFactory::activeAsynchronousCommandCount() const {
    return activeAsynchronousCommands_.size();
}

bool QXBCommandFactory::isActive(const std::shared_ptr<QXBCommand>& command) const {
    return activeAsynchronousCommands_.contains(command);
}

}  // namespace velmo
