// The exact queries sent to the read-later services, for awkward values, and
// where credentials may go.

#include <gtest/gtest.h>

#include "platform/SecretText.h"
#include "sharing/ReadLaterRequests.h"

namespace velmo::readlater {
namespace {

// A fixed time keeps the trailing item predictable: it is printed with six decimals, as
// 1700000000.250000, and carries no name.
constexpr double kNow = 1700000000.25;

// Only letters, digits, "-", "_" and "~" stay as they are: "." too is escaped.
TEST(ReadLaterRequestsTest, EveryValueIsParameterEncoded) {
    // The password holds &, =, + and ?, each of which would split or change a query if left raw,
    // so they become %26, %3D, %2B and %3F.
    const Account awkward{"reader@example.com", "p&ss=w+rd?"};
    // The link URL carries its own query, so it must be escaped in full to stay one value: /
    // becomes %2F and & becomes %26.
    const SavedLink link{"Storm & rain: 100% sure", "https://x.test/a?b=1&c=2"};
    struct Case {
        std::string path;
        std::string expected;
    };
    // Instapaper adds selection only when an attribution is given, while Pocket puts apikey first
    // and sends no selection.
    const std::vector<Case> cases{
        {instapaperAddPath(awkward, link, "Saved from Velmo", kNow),
         "/api/add?username=reader%40example%2Ecom&password=p%26ss%3Dw%2Brd%3F"
         "&title=Storm%20%26%20rain%3A%20100%25%20sure"
         "&url=https%3A%2F%2Fx%2Etest%2Fa%3Fb%3D1%26c%3D2&selection=Saved%20from%20Velmo"
         "&1700000000.250000"},
        {instapaperAuthenticatePath(awkward, kNow),
         "/api/authenticate?username=reader%40example%2Ecom&password=p%26ss%3Dw%2Brd%3F"
         "&1700000000.250000"},
        // No password: no password item at all; no title, URL or attribution either.
        {instapaperAddPath({"nopass", ""}, {}, std::nullopt, kNow),
         "/api/add?username=nopass&1700000000.250000"},
        {instapaperAuthenticatePath({"nopass", ""}, kNow),
         "/api/authenticate?username=nopass&1700000000.250000"},
        // Pocket always sends the password item, empty or not.
        {pocketAddPath("key+1", awkward, link, kNow),
         "/v2/add?apikey=key%2B1&username=reader%40example%2Ecom&password=p%26ss%3Dw%2Brd%3F"
         "&title=Storm%20%26%20rain%3A%20100%25%20sure"
         "&url=https%3A%2F%2Fx%2Etest%2Fa%3Fb%3D1%26c%3D2&1700000000.250000"},
        {pocketAuthPath("k", {"nopass", ""}, kNow),
         "/v2/auth?apikey=k&username=nopass&password=&1700000000.250000"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(each.path, each.expected);
}

TEST(ReadLaterRequestsTest, CredentialsGoOnlyOverHttpsOrToThisMachine) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://www.example.com/api/add?x=1", true},
        {"http://127.0.0.1:8780/instapaper/api/add", true},
        {"http://localhost:9/v2/auth", true},
        {"http://[::1]:9/v2/auth", true},
        {"http://www.example.com/api/add", false},
        {"http://127.0.0.1.example.com/api/add", false},
        {"ftp://127.0.0.1/api/add", false},
        {"not an address", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(mayCarryCredentials(url), allowed) << url;
}

// Only the apikey, password and token values are masked, including the capitalised Password and an
// empty value; the username, the nameless time item and the fragment are kept as they are.
TEST(ReadLaterRequestsTest, ReportedAddressesHideSecrets) {
    EXPECT_EQ(platform::redactSecretsInURL(
                  "http://h/v2/add?apikey=k%2B1&username=a%40b&password=p%26x&1.5#frag"),
              "http://h/v2/add?apikey=***&username=a%40b&password=***&1.5#frag");
    EXPECT_EQ(platform::redactSecretsInURL("http://h/p?Password=&token=t"),
              "http://h/p?Password=***&token=***");
    EXPECT_EQ(platform::redactSecretsInURL("http://h/p"), "http://h/p");
}

}  // namespace
}  // namespace velmo::readlater
