#pragma once

// The runner's commands, looked up by their "do" name. Each group of
// commands lives in a file of its own (Commands*.cpp) and adds itself in
// makeCommandTable(); a new command is a handler and one add() call.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace velmo::runner {

class Runner;

// What a command answers: fields for its "done" event, or an error text for
// an "error" event.
struct CommandResult {
    std::optional<std::string> error;
    Dictionary fields;

    static CommandResult done(Dictionary fields = {}) { return {std::nullopt, std::move(fields)}; }
    static CommandResult fail(std::string message) { return {std::move(message), {}}; }
};

// request: the whole input object ({"do":"advance","seconds":1}).
using CommandHandler = std::function<CommandResult(Runner& runner, const Dictionary& request)>;

class CommandTable {
  public:
    void add(std::string name, CommandHandler handler) {
        handlers_[std::move(name)] = std::move(handler);
    }
    const CommandHandler* find(const std::string& name) const;
    std::vector<std::string> names() const;

  private:
    std::map<std::string, CommandHandler> handlers_;
};

// Every command the runner knows.
CommandTable makeCommandTable();

// The groups, one per file.
void addAppCommands(CommandTable& table);    // launch, background, foreground, push, open-url, quit
void addClockCommands(CommandTable& table);  // advance, idle
void addComposerCommands(
    CommandTable& table);  // composer, event-editor, calendar-access, picker, pass
void addScreenCommands(CommandTable& table);    // alert, tap-row, page, back
void addStateCommands(CommandTable& table);     // state
void addAdCommands(CommandTable& table);        // ad, ad-close
void addItemCommands(CommandTable& table);      // item (saved and read status of a story)
void addViewerCommands(CommandTable& table);    // button, script-answer
void addListCommands(CommandTable& table);      // pull-to-refresh, scroll-to-end
void addFormCommands(CommandTable& table);      // field
void addNetworkCommands(CommandTable& table);   // network, clock
void addSocialCommands(CommandTable& table);    // twitter-account
void addLocationCommands(CommandTable& table);  // location
void addMediaCommands(CommandTable& table);     // play-video, movie, slideshow
void addMenuCommands(CommandTable& table);      // radial, mail-composer

// Whether an input line is to be skipped: empty, blanks only, or a comment
// starting with "#".
bool isBlankOrComment(const std::string& line);

// Runs one input line: parses it, runs the command and reports "done" or
// "error" (echoing the request's "id" when it has one).
void runCommandLine(Runner& runner, const CommandTable& table, const std::string& line);

}  // namespace velmo::runner
