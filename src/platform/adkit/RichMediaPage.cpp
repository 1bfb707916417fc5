/*
 * Builds the HTML that rich-media ads run in and derives a base address for loading it.
 * richMediaPage wraps bare ad content in a full page. withContainerInHead adds the same injected
 * markup and container script to a page that is already complete.
 */
#include "platform/adkit/RichMediaPage.h"

#include "platform/AsciiText.h"
#include "platform/NumberText.h"

namespace velmo::platform::adkit {

std::string richMediaPage(double width, std::string_view injectedMarkup,
                          std::string_view containerScript, std::string_view content) {
    std::string page = "<html><head><meta name=\"viewport\" content=\"width=";
    page += numbertext::formatDouble(width);
    page += "; user-scalable=0;\"/>";
    // The injected markup and the container script come before the body content, so window.mraid
    // exists before any script in the content runs.
    page += injectedMarkup;
    page += "<script>";
    page += containerScript;
    page +=
        "</script><style>*:not(input){-webkit-touch-callout:none;-webkit-user-select:none;"
        "-webkit-text-size-adjust:none;}body{margin:0;padding:0;}</style></head><body>";
    page += content;
    page += "</body></html>";
    return page;
}

std::string withContainerInHead(std::string_view page, std::string_view injectedMarkup,
                                std::string_view containerScript) {
    std::string insert =
        std::string(injectedMarkup) + "<script>" + std::string(containerScript) + "</script>";
    std::string lower = asciiLowercase(page);
    // The search runs on a lowercased copy so an upper-case closing head tag also matches. With no
    // closing head tag, the insert goes at the very start of the page.
    std::size_t at = lower.find("</head>");
    std::string out(page);
    out.insert(at == std::string::npos ? 0 : at, insert);
    return out;
}

std::string baseURLOf(std::string_view address) {
    std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::string(address);
    std::size_t hostStart = schemeEnd + 3;
    std::size_t hostEnd = address.find_first_of("/?#", hostStart);
    return std::string(
               address.substr(0, hostEnd == std::string_view::npos ? address.size() : hostEnd)) +
           "/";
}

}  // namespace velmo::platform::adkit
