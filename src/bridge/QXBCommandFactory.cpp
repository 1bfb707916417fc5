#include "bridge/QXBCommandFactory.h"

#include "bridge/QXBUrl.h"
#include "platform/Log.h"

namespace velmo {

namespace {

std::mutex instanceLock;
std::shared_ptr<QXBCommandFactory>& current() {
    static std::shared_ptr<QXBCommandFactory> factory;
    return factory;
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
    std::lock_guard guard(instanceLock);
    if (!current())
        current() = std::make_shared<QXBCommandFactory>();
    return current();
}

void QXBCommandFactory::resetForTesting() {
    std::shared_ptr<QXBCommandFactory> previous;
    {
        std::lock_guard guard(instanceLock);
        previous.swap(current());
    }
    // Released here, outside the lock: commands may log as they go.
}

QXBCommandFactory::QXBCommandFactory() {
    for (std::string_view name : kPlaceholderNames)
        commandRegistry_.insert_or_assign(std::string(name), QXBCommandClass::of<QXBCommand>());
}

bool QXBCommandFactory::registerCommand(const QXBCommandClass& commandClass) {
    if (commandClass.commandName().empty())
        return false;
    std::lock_guard guard(mutex_);
    commandRegistry_.insert_or_assign(commandClass.commandName(), commandClass);
    return true;
}

void QXBCommandFactory::registerCommandSet(const QXBCommandSet& set) {
    std::lock_guard guard(mutex_);
    for (const auto& [name, commandClass] : set.registeredCommands())
        commandRegistry_.insert_or_assign(name, commandClass);
}

std::map<std::string, QXBCommandClass> QXBCommandFactory::registeredCommands() const {
    std::lock_guard guard(mutex_);
    return {commandRegistry_.begin(), commandRegistry_.end()};
}

std::optional<QXBCommandClass> QXBCommandFactory::commandClassFor(std::string_view name) const {
    std::lock_guard guard(mutex_);
    auto found = commandRegistry_.find(name);
    if (found == commandRegistry_.end())
        return std::nullopt;
    return found->second;
}

std::shared_ptr<QXBCommand> QXBCommandFactory::commandFromURL(
    const std::string& url, const std::shared_ptr<platform::WebView>& webView,
    const std::shared_ptr<ui::ViewController>& screen) {
    auto name = QXBUrl::commandName(url);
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
    std::lock_guard guard(mutex_);
    activeAsynchronousCommands_.insert(command);
}

void QXBCommandFactory::asynchronousCommandComplete(const std::shared_ptr<QXBCommand>& command) {
    std::shared_ptr<QXBCommand> leaving;
    {
        std::lock_guard guard(mutex_);
        auto found = activeAsynchronousCommands_.find(command);
        if (found == activeAsynchronousCommands_.end())
            return;
        leaving = *found;
        activeAsynchronousCommands_.erase(found);
    }
    // `leaving` may be the last reference; it goes outside the lock.
}

std::size_t QXBCommandFactory::activeAsynchronousCommandCount() const {
    std::lock_guard guard(mutex_);
    return activeAsynchronousCommands_.size();
}

bool QXBCommandFactory::isActive(const std::shared_ptr<QXBCommand>& command) const {
    std::lock_guard guard(mutex_);
    return activeAsynchronousCommands_.contains(command);
}

}  // namespace velmo
