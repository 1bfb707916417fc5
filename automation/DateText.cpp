/*
 * Turns the runner's time text into seconds since 1970. Whole-number seconds are returned
 * directly, and otherwise the text must be a UTC time ending in Z.
 */
#include "DateText.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "CommandLineArguments.h"

namespace velmo::runner {

std::optional<double> parseStartDate(const std::string& text) {
    if (auto seconds = cli::parseWholeNumber<double>(text); seconds && std::isfinite(*seconds))
        return seconds;
    std::tm parts{};
    char zone = 0;
    int consumed = 0;
    // The %n count must equal the text's length, so anything after the Z is refused. %n is not
    // counted in the 7 conversions.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &parts.tm_year, &parts.tm_mon,
                    &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone,
                    &consumed) != 7 ||
        zone != 'Z' || static_cast<std::size_t>(consumed) != text.size())
        return std::nullopt;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return static_cast<double>(timegm(&parts));
}

}  // namespace velmo::runner
