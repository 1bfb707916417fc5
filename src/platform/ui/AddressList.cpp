/*
 * Converts a recipients field to and from lists of addresses. It splits on commas and trims each
 * entry, joins entries back with ", " for display, and builds the comma-joined, percent-encoded
 * path used for mailto: and sms: addresses.
 */
#include "platform/ui/AddressList.h"

#include "platform/PercentEncoding.h"

namespace velmo::ui {

namespace {

bool isPlainInAddress(unsigned char byte) {
    return platform::isUnreservedInURL(byte) || byte == '@' || byte == '+';
}

std::string_view trimmedAddress(std::string_view text) {
    const char* blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(blanks);
    // Here first exists, so last does too: "  a@x " gives first 2 and last 4, which keeps "a@x".
    return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> splitAddressList(std::string_view text) {
    std::vector<std::string> out;
    while (true) {
        // For the last entry the comma is npos, so substr takes the rest and the loop returns
        // after it; "a,,b" yields "a" and "b".
        auto comma = text.find(',');
        auto entry = trimmedAddress(text.substr(0, comma));
        if (!entry.empty())
            out.emplace_back(entry);
        if (comma == std::string_view::npos)
            return out;
        text.remove_prefix(comma + 1);
    }
}

std::string joinAddressList(const std::vector<std::string>& addresses) {
    std::string out;
    for (const auto& address : addresses)
        out += (out.empty() ? "" : ", ") + address;
    return out;
}

std::string encodedAddressPath(const std::vector<std::string>& addresses) {
    std::string out;
    for (const auto& address : addresses)
        out += (out.empty() ? "" : ",") + platform::percentEncode(address, isPlainInAddress);
    return out;
}

}  // namespace velmo::ui
