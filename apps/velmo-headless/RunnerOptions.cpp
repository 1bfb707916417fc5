/*
 * Parses the headless runner's command line. cli::readArguments reads into the same RunnerOptions
 * and is given a lambda that takes the runner's own flags. The lambda returns an error text, or
 * nullopt when it took the argument. The result is either the options or the first error text.
 * Afterwards a data directory is demanded unless help was asked for, and an empty bundle directory
 * falls back to the default one.
 */
#include "RunnerOptions.h"

#include "platform/RemoteNotifications.h"

namespace velmo::runner {

std::variant<RunnerOptions, std::string> parseRunnerOptions(int argc, char** argv) {
    RunnerOptions options;
    auto failed = cli::readArguments(
        argc, argv, options,
        [&options](cli::ArgumentReader& arguments,
                   const std::string& argument) -> std::optional<std::string> {
            // Takes the next value, refusing a missing or empty one.
            if (argument == "--bundle-version") {
                auto text = arguments.value();
                if (!text || text->empty())
                    return "--bundle-version wants a version";
                options.bundleVersion = *text;
            } else if (argument == "--start-date") {
                auto text = arguments.value();
                // A missing value and one that will not parse give the same error.
                auto date = text ? parseStartDate(*text) : std::nullopt;
                if (!date)
                    return "--start-date wants seconds since 1970 or YYYY-MM-DDTHH:MM:SSZ";
                options.startDate = *date;
            } else if (argument == "--ad-server") {
                // A switch takes no value: a non-empty result from refuseValue is returned as the
                // error.
                if (auto refused = arguments.refuseValue())
                    return *refused;
                options.adServer = true;
            } else if (argument == "--wallet") {
                if (auto refused = arguments.refuseValue())
                    return *refused;
                options.wallet = true;
            } else if (argument == "--push-token") {
                auto text = arguments.value();
                // The hex text is checked here but stored as text; the platform options convert it
                // again.
                if (!text || !platform::tokenFromHex(*text))
                    return "--push-token wants the device token in hexadecimal";
                options.pushToken = *text;
            } else {
                // Any other argument ends parsing with the unknown-option error.
                return cli::unknownOption(argument);
            }
            return std::nullopt;
        });
    if (failed)
        return *failed;
    // --help alone needs no data directory, so the usage can be printed without one.
    if (!options.help && options.dataDirectory.empty())
        return std::string("--data-dir is required");
    if (options.bundleDirectory.empty())
        options.bundleDirectory = cli::defaultBundleDirectory();
    return options;
}

// Text only; main prints it for --help.
std::string runnerUsage() {
    return "usage: velmo-headless --data-dir DIR [options] < commands\n"
           "Runs the reader on the headless platform. Reads one JSON command per line on stdin\n"
           "({\"do\":\"launch\"}, {\"do\":\"advance\",\"seconds\":1}, {\"do\":\"state\"}, ...) and "
           "writes one\n"
           "JSON event per line on stdout. See docs/runner.md.\n"
           "  --data-dir DIR        documents, caches and preferences; kept between runs\n"
           "  --bundle DIR          the shipped bundle (default <bin>/../bundle)\n"
           "  --offline             no network: hosts unreachable, requests fail at once\n"
           "  --device phone|tablet the device (default phone)\n"
           "  --bundle-version V    overrides the bundle's \"CFBundleVersion\" (an upgrade)\n"
           "  --start-date D        virtual clock start: seconds since 1970 or\n"
           "                        YYYY-MM-DDTHH:MM:SSZ (default: the real time now)\n"
           "  --backend URL         requests for http://127.0.0.1:8780 go to URL instead\n"
           "  --audience URL        send the audience-measurement start there (default: nowhere)\n"
           "  --store-domain HOST   the store's domain, where store links stop (default "
           "localhost)\n"
           "  --location LAT,LONG   the device's position (desktop: location use allowed)\n"
           "  --ad-server           ads come from the ad server over HTTP (the sample\n"
           "                        backend's /adserver/ad), not from the stand-in\n"
           "  --push-token HEX      push registrations get this device token (default: none,\n"
           "                        registrations fail)\n"
           "  --wallet              the device has a wallet that takes passes (default: none)\n";
}

}  // namespace velmo::runner
