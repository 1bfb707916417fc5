// The command registry: what it starts with, how registrations replace one
// another, and the bridge's one-time set-up.

#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "bridge/QXB.h"
#include "bridge/QXBCommandFactory.h"
#include "bridge/QXBCommandSet.h"
#include "bridge/QXBDebugConsoleCommands.h"
#include "platform/Log.h"

namespace velmo::testing {
namespace {

class NamelessCommand : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return ""; }
};

class AppEchoCommand : public EchoCommand {
  public:
    using EchoCommand::EchoCommand;
    std::string className() const override { return "AppEchoCommand"; }
    void execute() override { successResponse(Value("app")); }
};

// A set that puts its own class under one name that is taken and one that is new.
class AppCommandSet : public QXBCommandSet {
  public:
    AppCommandSet() {
        add<AppEchoCommand>("Test.echo");
        add<AppEchoCommand>("App.extra");
    }
};

// The bridge's own set brings the four Twitter commands; the Facebook and
// photo-upload names reach the root class until the application registers
// its classes.
TEST_F(BridgeTest, RegistryStartsWithTheTwelveApplicationPlaceholderNames) {
    auto commands = QXBCommandFactory::instance()->registeredCommands();
    int placeholders = 0;
    for (const auto& [name, commandClass] : commands) {
        if (commandClass.is<QXBCommand>()) {
            ++placeholders;
            EXPECT_TRUE((name.starts_with("OneTouchSocialCommand.facebook") ||
                         name == "OneTouchSocialCommand.sharePhoto" ||
                         name.starts_with("PhotoUploadCommand.")))
                << name;
        }
    }
    EXPECT_EQ(placeholders, 12);
    EXPECT_FALSE(commands.at("OneTouchSocialCommand.follow").is<QXBCommand>());
    EXPECT_FALSE(commands.contains("OneTouchSocialCommand.hasUserLiked"));
    EXPECT_FALSE(commands.contains("OneTouchSocialCommand.facebookRequestReadPermissions"));
    EXPECT_TRUE(commands.at("PhotoUploadCommand.uploadData").is<QXBCommand>());
}

TEST_F(BridgeTest, PlaceholderOnlyLogsWhenRun) {
    auto screen = storyScreen();
    platform::LogCapture log;
    navigate(*screen, "zz://OneTouchSocialCommand.facebookShare?requestId=3");
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Please override execute methods in your command class"});
    EXPECT_EQ(takeScripts(*screen), std::vector<std::string>{"Api.queueReady()"});
}

TEST_F(BridgeTest, ClassWithoutCommandNameIsRefused) {
    auto before = QXBManager::registerCommand<NamelessCommand>();
    EXPECT_FALSE(before);
    EXPECT_FALSE(QXBCommandFactory::instance()->registeredCommands().contains(""));
}

TEST_F(BridgeTest, LaterSetReplacesOnlyTheNamesItHolds) {
    QXBManager::registerCommandSet(AppCommandSet());
    auto commands = QXBCommandFactory::instance()->registeredCommands();
    EXPECT_TRUE(commands.at("Test.echo").is<AppEchoCommand>());
    EXPECT_TRUE(commands.at("App.extra").is<AppEchoCommand>());
    EXPECT_TRUE(commands.at("Test.later").is<LaterCommand>());
    EXPECT_TRUE(commands.at("DebugConsoleCommand.log").is<QXBDebugConsoleCommandLog>());

    auto screen = storyScreen();
    navigate(*screen, "zz://Test.echo?requestId=1");
    EXPECT_EQ(takeScripts(*screen).front(), "Api.clientCallback( '1', 'app' );");
}

TEST_F(BridgeTest, InitializeRegistersTheBridgeCommandsOnce) {
    // The bridge of a new application context, before anything used it.
    platform().context().clear();
    EXPECT_FALSE(QXB::isInitialized());
    // The first use of the bridge sets it up.
    EXPECT_TRUE(QXBManager::isRegistered("DebugConsoleCommand.error"));
    EXPECT_TRUE(QXB::isInitialized());

    // The application's class for a name stays when start-up initialises again.
    class AppLog : public QXBDebugConsoleCommandLog {
      public:
        using QXBDebugConsoleCommandLog::QXBDebugConsoleCommandLog;
    };
    QXBManager::registerCommand<AppLog>();
    QXB::initialize();
    EXPECT_TRUE(
        QXBCommandFactory::instance()->commandClassFor("DebugConsoleCommand.log")->is<AppLog>());
}

}  // namespace
}  // namespace velmo::testing
