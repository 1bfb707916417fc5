// The fixed table of US states and the District of Columbia.

#include <array>
#include <utility>

#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

// Sorted by USPS code.
constexpr std::array<std::pair<std::string_view, std::string_view>, 51> kStates{{
    {"AK", "Alaska"},         {"AL", "Alabama"},
    {"AR", "Arkansas"},       {"AZ", "Arizona"},
    {"CA", "California"},     {"CO", "Colorado"},
    {"CT", "Connecticut"},    {"DC", "District of Columbia"},
    {"DE", "Delaware"},       {"FL", "Florida"},
    {"GA", "Georgia"},        {"HI", "Hawaii"},
    {"IA", "Iowa"},           {"ID", "Idaho"},
    {"IL", "Illinois"},       {"IN", "Indiana"},
    {"KS", "Kansas"},         {"KY", "Kentucky"},
    {"LA", "Louisiana"},      {"MA", "Massachusetts"},
    {"MD", "Maryland"},       {"ME", "Maine"},
    {"MI", "Michigan"},       {"MN", "Minnesota"},
    {"MO", "Missouri"},       {"MS", "Mississippi"},
    {"MT", "Montana"},        {"NC", "North Carolina"},
    {"ND", "North Dakota"},   {"NE", "Nebraska"},
    {"NH", "New Hampshire"},  {"NJ", "New Jersey"},
    {"NM", "New Mexico"},     {"NV", "Nevada"},
    {"NY", "New York"},       {"OH", "Ohio"},
    {"OK", "Oklahoma"},       {"OR", "Oregon"},
    {"PA", "Pennsylvania"},   {"RI", "Rhode Island"},
    {"SC", "South Carolina"}, {"SD", "South Dakota"},
    {"TN", "Tennessee"},      {"TX", "Texas"},
    {"UT", "Utah"},           {"VA", "Virginia"},
    {"VT", "Vermont"},        {"WA", "Washington"},
    {"WI", "Wisconsin"},      {"WV", "West Virginia"},
    {"WY", "Wyoming"},
}};

}  // namespace

// Linear scan of the 51 entries with an exact, case-sensitive comparison, so "dc" answers none.
std::optional<std::string> QXUtility::stateNameForAbbreviation(std::string_view code) {
    for (const auto& [abbreviation, name] : kStates) {
        if (abbreviation == code)
            return std::string(name);
    }
    return std::nullopt;
}

std::vector<std::string> QXUtility::allStateAbbreviations() {
    std::vector<std::string> codes;
    // Reserving the table size means the 51 appends never reallocate.
    codes.reserve(kStates.size());
    // Copied in table order, which is sorted by code.
    for (const auto& state : kStates)
        codes.emplace_back(state.first);
    return codes;
}

// Names follow the table's code order, not alphabetical order by name, so each index lines up with
// allStateAbbreviations: index 0 is "AK" and "Alaska", index 1 is "AL" and "Alabama".
std::vector<std::string> QXUtility::allStateNames() {
    std::vector<std::string> names;
    names.reserve(kStates.size());
    for (const auto& state : kStates)
        names.emplace_back(state.second);
    return names;
}

}  // namespace velmo
