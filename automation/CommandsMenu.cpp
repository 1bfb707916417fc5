// The radial menu's touches (a finger sliding over its buttons) and the
// device's mail composer, for the settings' feedback mail.

#include "CommandTable.h"
#include "Runner.h"
#include "platform/Platform.h"
#include "platform/ui/RingMenuContent.h"

namespace velmo::runner {
namespace {

// {"do":"radial","slide":["shows","feed3"],"lift":true}: the finger comes
// down on the first button, slides over the others in turn and lifts on
// the last (unless "lift" is false). "" names a place with no button.
CommandResult radial(Runner& runner, const Dictionary& request) {
    auto screen = runner.screens().frontScreen();
    auto* menu = dynamic_cast<ui::RingMenuContent*>(screen.get());
    if (!menu)
        return CommandResult::fail("the screen shows no radial menu");
    const Value& slide = request.get("slide");
    if (!slide.isArray() || slide.array()->empty())
        return CommandResult::fail("\"slide\" must be a list of button names");
    std::vector<std::string> path;
    for (const auto& name : *slide.array()) {
        if (!name.isString())
            return CommandResult::fail("\"slide\" must be a list of button names");
        path.push_back(*name.string());
    }
    bool lift = request.get("lift").isNull() || request.get("lift").boolValue();
    menu->touch(ui::TouchPhase::Began, path.front());
    runner.runUntilIdle();
    for (std::size_t i = 1; i < path.size(); ++i) {
        menu->touch(ui::TouchPhase::Moved, path[i]);
        runner.runUntilIdle();
    }
    if (lift) {
        menu->touch(ui::TouchPhase::Ended, path.back());
        runner.runUntilIdle();
    }
    return CommandResult::done();
}

// {"do":"mail-composer","state":"ready"|"not-configured"|"none"}: whether
// the device can send mail from now on.
CommandResult mailComposer(Runner& runner, const Dictionary& request) {
    std::string state = request.get("state").stringOr("");
    auto& device = runner.platform().device();
    if (state == "ready")
        device.mailComposer = platform::MailComposer::Ready;
    else if (state == "not-configured")
        device.mailComposer = platform::MailComposer::NotConfigured;
    else if (state == "none")
        device.mailComposer = platform::MailComposer::Unavailable;
    else
        return CommandResult::fail("\"state\" must be \"ready\", \"not-configured\" or \"none\"");
    return CommandResult::done({{"state", state}});
}

}  // namespace

void addMenuCommands(CommandTable& table) {
    table.add("radial", radial);
    table.add("mail-composer", mailComposer);
}

}  // namespace velmo::runner
