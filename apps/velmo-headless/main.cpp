// The headless runner: the whole application on the headless platform,
// driven by JSON commands on stdin and reporting JSON events on stdout.

#include <signal.h>

#include <iostream>
#include <string>

#include "CommandTable.h"
#include "EventSink.h"
#include "HeadlessRunnerBackend.h"
#include "Runner.h"
#include "RunnerOptions.h"

using namespace velmo::runner;
using velmo::Dictionary;

int main(int argc, char** argv) {
    auto parsed = parseRunnerOptions(argc, argv);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "velmo-headless: " << *error << " (--help lists the options)\n";
        return 2;
    }
    const auto& options = std::get<RunnerOptions>(parsed);
    if (options.help) {
        std::cout << runnerUsage();
        return 0;
    }
    // A reader of our output that goes away must not kill the run mid-write.
    signal(SIGPIPE, SIG_IGN);

    EventSink events(stdout);
    const CommandTable commands = makeCommandTable();
    {
        // Lines logged while the platform is built are reported too.
        LogEvents logEvents(events);
        HeadlessRunnerBackend backend(options);
        Dictionary started{
            {"dataDir", options.dataDirectory},
            {"bundle", options.bundleDirectory},
            {"now", backend.platform().runLoop().now()},
            {"device", backend.deviceName()},
            {"offline", options.offline},
            {"bundleVersion", backend.platform().bundle().infoString("CFBundleVersion")}};
        if (options.backend)
            started.set("backend", *options.backend);
        Runner runner(backend, events, RunnerSetup{options.backend}, started);
        std::string line;
        while (!runner.quitRequested() && std::getline(std::cin, line)) {
            if (isBlankOrComment(line))
                continue;
            runCommandLine(runner, commands, line);
        }
        // The end of the input ends the run as a quit does.
        if (!runner.quitRequested())
            runCommandLine(runner, commands, R"({"do":"quit","reason":"end of input"})");
    }
    events.emit("exited");
    return 0;
}
