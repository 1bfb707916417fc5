/*
 * Reads the command line in two stages. parseOptions handles --help, --port and --bundle itself
 * and collects every other "--" flag, with its inline value or a following non-flag word, into
 * serviceArguments. Once the services exist, applyServiceArguments hands each collected flag to
 * the service whose name prefixes it and then has every service keep its switches as the initial
 * ones that reset returns to. usage lists the same flags from each service's switches.
 */
#include "CommandLine.h"

#include "CommandLineArguments.h"

namespace velmo::backend {
namespace {

// Accepts 0 to 65535; 0 passes, and the port comment in BackendOptions has it pick any free port.
std::optional<int> parsePort(const std::string& text) {
    auto port = cli::parseWholeNumber<int>(text);
    if (!port || *port < 0 || *port > 65535)
        return std::nullopt;
    return port;
}

}  // namespace

std::variant<BackendOptions, std::string> parseOptions(int argc, char** argv) {
    BackendOptions options;
    cli::ArgumentReader arguments(argc, argv);
    while (arguments.next()) {
        const std::string& argument = arguments.name();
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--port") {
            auto text = arguments.value();
            // A missing value and a bad number give the same error.
            auto port = text ? parsePort(*text) : std::nullopt;
            if (!port)
                return std::string("--port wants a port number (0 for any free port)");
            options.port = *port;
        } else if (argument == "--bundle") {
            auto text = arguments.value();
            if (!text || text->empty())
                return std::string("--bundle wants a directory");
            options.bundleDirectory = *text;
        } else if (argument.starts_with("--")) {
            const auto& inlineValue = arguments.inlineValue();
            options.serviceArguments.push_back(inlineValue ? argument + "=" + *inlineValue
                                                           : argument);
            // A following argument that is not a flag may be this flag's value;
            // the service decides once it is known.
            if (!inlineValue && arguments.nextIsValue())
                options.serviceArguments.push_back(*arguments.value());
        } else {
            // A bare word that no flag took as its value stops parsing with an error.
            return "unexpected argument \"" + argument + "\"";
        }
    }
    // The default bundle is used only when no --bundle was given.
    if (options.bundleDirectory.empty())
        options.bundleDirectory = cli::defaultBundleDirectory();
    return options;
}

std::optional<std::string> applyServiceArguments(
    const std::vector<std::string>& arguments,
    const std::vector<std::unique_ptr<Service>>& services) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Drops the leading "--"; entries here are flags, since the values that follow them are
        // consumed below by ++i.
        std::string flag = arguments[i].substr(2);
        std::optional<std::string> value;
        if (auto equals = flag.find('='); equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag.resize(equals);
        }
        Service* owner = nullptr;
        std::optional<SwitchInfo> info;
        std::string key;
        // Services are tried in order and the first whose name plus "-" starts the flag owns it;
        // the loop stops there, so a key that this service lacks ends as an unknown option.
        for (const auto& service : services) {
            std::string prefix = service->name() + "-";
            if (!flag.starts_with(prefix))
                continue;
            owner = service.get();
            key = flag.substr(prefix.size());
            for (const auto& candidate : service->switches())
                if (candidate.name == key)
                    info = candidate;
            break;
        }
        if (!owner || !info)
            return "unknown option --" + flag;
        // A following word that is not a flag becomes the value even for a switch without a value.
        // A bare switch with nothing after it gets "1": "--facebook-expired" last on the line
        // applies expired=1.
        bool nextIsValue = i + 1 < arguments.size() && !arguments[i + 1].starts_with("--");
        if (!value) {
            if (nextIsValue) {
                value = arguments[++i];
            } else if (info->takesValue) {
                return "--" + flag + " wants a value";
            } else {
                value = "1";
            }
        }
        // The first refused switch ends the loop; the switches applied before it stay applied, and
        // keepAsInitial is not run.
        if (auto error = owner->applySwitch(key, *value))
            return "--" + flag + ": " + *error;
    }
    // Reached only when every argument applied, so the initial state reset returns to includes the
    // command line's switches.
    for (const auto& service : services)
        service->keepAsInitial();
    return std::nullopt;
}

std::string usage(const std::vector<std::unique_ptr<Service>>& services) {
    std::string text =
        "usage: velmo-backend [--port N] [--bundle DIR] [--<service>-<switch>[=VALUE]]...\n"
        "Plays the outside world for the reader on 127.0.0.1. Every request is logged on stdout.\n"
        "  --port N      port to listen on (default 8780; 0 picks a free one)\n"
        "  --bundle DIR  the built bundle (default <bin>/../bundle)\n"
        "At run time: POST /_control/<service>?<switch>=VALUE&... (reset=1 first goes back\n"
        "to the command line's switches); GET /_control/<service> shows them.\n";
    for (const auto& service : services) {
        text += "\nservice \"" + service->name() + "\": " + service->summary() + "\n";
        for (const auto& info : service->switches())
            text += "  --" + service->name() + "-" + info.name + (info.takesValue ? " VALUE" : "") +
                    "\n      " + info.help + "\n";
    }
    return text;
}

}  // namespace velmo::backend
