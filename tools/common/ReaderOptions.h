#pragma once

// The options both readers take (the desktop reader and the headless
// runner): where data and the shipped bundle live, the device, no network,
// and another address for the sample backend. Each program reads its own
// options first and hands every other one to readReaderOption.

#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "CommandLineArguments.h"
#include "platform/Device.h"

namespace velmo::cli {

struct ReaderOptions {
    std::string dataDirectory;
    std::string bundleDirectory;  // default: <bin>/../bundle
    bool offline = false;
    platform::Idiom device = platform::Idiom::Phone;
    // Where requests for the shipped backend address go instead (no trailing "/").
    std::optional<std::string> backend;
    // Where the audience-measurement start is sent; none: nowhere.
    std::optional<std::string> audience;
    // The store's domain, where store links stop (default "localhost").
    std::optional<std::string> storeDomain;
    // The device's position ("--location LAT,LONG"): the desktop's fixed
    // position (location use allowed), the headless runner's scripted one.
    std::optional<std::pair<double, double>> location;
    bool help = false;
};

enum class OptionRead { NotMine, Read, Failed };

// "LAT,LONG" in decimal degrees, within -90..90 and -180..180.
inline std::optional<std::pair<double, double>> parseLocation(const std::string& text) {
    auto comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    double latitude = 0, longitude = 0;
    const char* begin = text.data();
    const char* middle = begin + comma;
    const char* end = begin + text.size();
    auto first = std::from_chars(begin, middle, latitude);
    auto second = std::from_chars(middle + 1, end, longitude);
    if (first.ec != std::errc() || first.ptr != middle || second.ec != std::errc() ||
        second.ptr != end || !(latitude >= -90 && latitude <= 90) ||
        !(longitude >= -180 && longitude <= 180)) {
        return std::nullopt;
    }
    return std::make_pair(latitude, longitude);
}

// Reads the current argument when it is one of the shared options; on
// Failed, `error` says why.
inline OptionRead readReaderOption(ArgumentReader& arguments, ReaderOptions& options,
                                   std::string& error) {
    const std::string& argument = arguments.name();
    if (argument == "--help" || argument == "-h") {
        options.help = true;
    } else if (argument == "--data-dir") {
        auto text = arguments.value();
        if (!text || text->empty()) {
            error = "--data-dir wants a directory";
            return OptionRead::Failed;
        }
        options.dataDirectory = *text;
    } else if (argument == "--bundle") {
        auto text = arguments.value();
        if (!text || text->empty()) {
            error = "--bundle wants a directory";
            return OptionRead::Failed;
        }
        options.bundleDirectory = *text;
    } else if (argument == "--offline") {
        if (auto refused = arguments.refuseValue()) {
            error = *refused;
            return OptionRead::Failed;
        }
        options.offline = true;
    } else if (argument == "--device") {
        auto text = arguments.value();
        if (text == "phone") {
            options.device = platform::Idiom::Phone;
        } else if (text == "tablet") {
            options.device = platform::Idiom::Tablet;
        } else {
            error = "--device wants phone or tablet";
            return OptionRead::Failed;
        }
    } else if (argument == "--backend") {
        auto text = arguments.value();
        if (!text || !isHttpAddress(*text)) {
            error = "--backend wants an address like http://127.0.0.1:PORT";
            return OptionRead::Failed;
        }
        while (text->ends_with("/"))
            text->pop_back();
        options.backend = *text;
    } else if (argument == "--audience") {
        auto text = arguments.value();
        if (!text || !isHttpAddress(*text)) {
            error = "--audience wants an address like http://127.0.0.1:8780/audience/start";
            return OptionRead::Failed;
        }
        options.audience = *text;
    } else if (argument == "--store-domain") {
        auto text = arguments.value();
        if (!text || text->empty() || text->find_first_of("/:?# ") != std::string::npos) {
            error = "--store-domain wants a host name like localhost";
            return OptionRead::Failed;
        }
        options.storeDomain = *text;
    } else if (argument == "--location") {
        auto text = arguments.value();
        auto position = text ? parseLocation(*text) : std::nullopt;
        if (!position) {
            error = "--location wants a latitude and a longitude like 47.5,-122.25";
            return OptionRead::Failed;
        }
        options.location = *position;
    } else {
        return OptionRead::NotMine;
    }
    return OptionRead::Read;
}

// The error text for an option nobody reads.
inline std::string unknownOption(const std::string& name) {
    return "unknown option \"" + name + "\"";
}

// Walks the command line: the shared options are read into `options`, every
// other one is handed to `own(arguments, name)`, which answers an error text,
// or none once it has read the option. None when all were read.
template <typename Own>
std::optional<std::string> readArguments(int argc, char** argv, ReaderOptions& options, Own&& own) {
    ArgumentReader arguments(argc, argv);
    while (arguments.next()) {
        std::string error;
        switch (readReaderOption(arguments, options, error)) {
            case OptionRead::Read:
                continue;
            case OptionRead::Failed:
                return error;
            case OptionRead::NotMine:
                break;
        }
        if (auto failed = own(arguments, arguments.name()))
            return failed;
    }
    return std::nullopt;
}

}  // namespace velmo::cli
