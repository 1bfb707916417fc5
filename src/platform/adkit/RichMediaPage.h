#pragma once

// The pages a rich-media ad runs in: its markup wrapped in a page of the
// ad's width with the bridge's meta tags and the MRAID container's script
// in the head, and an expanded ad's own page with both put into its head.

#include <string>
#include <string_view>

namespace velmo::platform::adkit {

// The page for the ad's markup at the width (points).
std::string richMediaPage(double width, std::string_view injectedMarkup,
                          std::string_view containerScript, std::string_view content);

// The fetched page with "<markup><script>container</script>" inserted
// before its first "</head>" (any case); at the start when it has none.
std::string withContainerInHead(std::string_view page, std::string_view injectedMarkup,
                                std::string_view containerScript);

// "scheme://host/" of an address (the base URL of an expanded page); the
// address itself when it has no host.
std::string baseURLOf(std::string_view address);

}  // namespace velmo::platform::adkit
