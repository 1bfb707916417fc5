/*
 * Turns the command line into DesktopOptions, or into an error message for main to print. Shared
 * options are read by cli::readArguments, and the only desktop-only flag is --automation. Empty
 * directories are then filled with defaults, and the cache directory is always derived here.
 */
#include "DesktopOptions.h"

#include "platform/Files.h"
#include "platform/gtk/GtkPlatform.h"

namespace velmo::desktop {

std::variant<DesktopOptions, std::string> parseDesktopOptions(int argc, char** argv) {
    DesktopOptions options;
    auto failed =
        cli::readArguments(argc, argv, options,
                           [&options](cli::ArgumentReader& arguments,
                                      const std::string& argument) -> std::optional<std::string> {
                               // Any argument the shared reader does not know comes here;
                               // everything but --automation is reported as unknown.
                               if (argument != "--automation")
                                   return cli::unknownOption(argument);
                               // --automation is a switch, so a value given with it is refused
                               // with the reader's own message.
                               if (auto refused = arguments.refuseValue())
                                   return refused;
                               options.automation = true;
                               return std::nullopt;
                           });
    if (failed)
        return *failed;
    // Without --data-dir both directories come from the platform defaults; with one, caches sit
    // inside it, e.g. --data-dir /tmp/v gives /tmp/v/Library/Caches.
    if (options.dataDirectory.empty()) {
        options.dataDirectory = platform::defaultDataDirectory();
        options.cacheDirectory = platform::defaultCacheDirectory();
    } else {
        options.cacheDirectory = platform::files::join(options.dataDirectory, "Library/Caches");
    }
    if (options.bundleDirectory.empty())
        options.bundleDirectory = cli::defaultBundleDirectory();
    return options;
}

std::string desktopUsage() {
    // Printed by main for --help.
    return "usage: velmo [options]\n"
           "The news reader in a window. With --automation it reads JSON commands on stdin and\n"
           "reports JSON events on stdout, as velmo-headless does (docs/runner.md).\n"
           "  --data-dir DIR        documents, caches and preferences\n"
           "                        (default $XDG_DATA_HOME/velmo, caches in "
           "$XDG_CACHE_HOME/velmo)\n"
           "  --bundle DIR          the shipped bundle (default <bin>/../bundle, or\n"
           "                        <bin>/../share/velmo where it is installed)\n"
           "  --device phone|tablet window and device size (default phone)\n"
           "  --offline             no network: hosts unreachable, requests fail at once\n"
           "  --backend URL         requests for http://127.0.0.1:8780 go to URL instead\n"
           "  --audience URL        send the audience-measurement start there (default: nowhere)\n"
           "  --store-domain HOST   the store's domain, where store links stop (default "
           "localhost)\n"
           "  --location LAT,LONG   the device's position (desktop: location use allowed)\n"
           "  --automation          commands on stdin, events on stdout\n";
}

}  // namespace velmo::desktop
