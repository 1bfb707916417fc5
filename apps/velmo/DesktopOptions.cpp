#include "DesktopOptions.h"

#include <filesystem>

#include "platform/Files.h"
#include "platform/gtk/GtkPlatform.h"

namespace velmo::desktop {
namespace {

std::string defaultBundleDirectory() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto built = executable.parent_path().parent_path() / "bundle";
        if (std::filesystem::is_directory(built, error))
            return built.string();
    }
    return std::string(VELMO_SOURCE_DIR) + "/resources";
}

bool isHttpAddress(const std::string& text) {
    return (text.starts_with("http://") || text.starts_with("https://")) &&
           text.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace

std::variant<DesktopOptions, std::string> parseDesktopOptions(int argc, char** argv) {
    DesktopOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::optional<std::string> inlineValue;
        if (auto equals = argument.find('=');
            argument.starts_with("--") && equals != std::string::npos) {
            inlineValue = argument.substr(equals + 1);
            argument.resize(equals);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < argc)
                return std::string(argv[++i]);
            return std::nullopt;
        };
        auto flag = [&](const char* name) -> std::optional<std::string> {
            if (inlineValue)
                return std::string(name) + " takes no value";
            return std::nullopt;
        };

        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--data-dir") {
            auto text = value();
            if (!text || text->empty())
                return std::string("--data-dir wants a directory");
            options.dataDirectory = *text;
        } else if (argument == "--bundle") {
            auto text = value();
            if (!text || text->empty())
                return std::string("--bundle wants a directory");
            options.bundleDirectory = *text;
        } else if (argument == "--device") {
            auto text = value();
            if (text == "phone") {
                options.device = platform::Idiom::Phone;
            } else if (text == "tablet") {
                options.device = platform::Idiom::Tablet;
            } else {
                return std::string("--device wants phone or tablet");
            }
        } else if (argument == "--offline") {
            if (auto error = flag("--offline"))
                return *error;
            options.offline = true;
        } else if (argument == "--automation") {
            if (auto error = flag("--automation"))
                return *error;
            options.automation = true;
        } else if (argument == "--backend") {
            auto text = value();
            if (!text || !isHttpAddress(*text))
                return std::string("--backend wants an address like http://127.0.0.1:PORT");
            while (text->ends_with("/"))
                text->pop_back();
            options.backend = *text;
        } else {
            return "unknown option \"" + argument + "\"";
        }
    }
    if (options.dataDirectory.empty()) {
        options.dataDirectory = platform::defaultDataDirectory();
        options.cacheDirectory = platform::defaultCacheDirectory();
    } else {
        options.cacheDirectory = platform::files::join(options.dataDirectory, "Library/Caches");
    }
    if (options.bundleDirectory.empty())
        options.bundleDirectory = defaultBundleDirectory();
    return options;
}

std::string desktopUsage() {
    return "usage: velmo [options]\n"
           "The news reader in a window. With --automation it reads JSON commands on stdin and\n"
           "reports JSON events on stdout, as velmo-headless does (docs/runner.md).\n"
           "  --data-dir DIR        documents, caches and preferences\n"
           "                        (default $XDG_DATA_HOME/velmo, caches in "
           "$XDG_CACHE_HOME/velmo)\n"
           "  --bundle DIR          the shipped bundle (default <bin>/../bundle)\n"
           "  --device phone|tablet window and device size (default phone)\n"
           "  --offline             no network: hosts unreachable, requests fail at once\n"
           "  --backend URL         requests for http://127.0.0.1:8780 go to URL instead\n"
           "  --automation          commands on stdin, events on stdout\n";
}

}  // namespace velmo::desktop
