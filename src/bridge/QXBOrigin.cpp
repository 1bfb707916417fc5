/*
 * Decides which pages may run which bridge commands. A QXBOrigin is a value built up by the
 * with... methods, each returning a modified copy. It holds trusted package directories for local
 * files, trusted page addresses compared by a normalized key, and an ad-pages flag. trustsPage
 * matches a page against the directories and the addresses. allows lets trusted pages run any
 * command, and lets ad pages run only the ad command list and the social commands.
 * needsConfirmation marks the listed social commands as needing the reader's confirmation when an
 * untrusted ad page sends them.
 */
#include "bridge/QXBOrigin.h"

#include <algorithm>
#include <optional>

#include "bridge/QXBUrl.h"
#include "platform/AsciiText.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

std::string_view withoutQueryAndFragment(std::string_view url) {
    return url.substr(0, url.find_first_of("?#"));
}

// "scheme://authority/path" with scheme and authority in lower case; the
// path as written. None for text that is not an absolute URL.
std::optional<std::string> pageKey(std::string_view url) {
    // An empty scheme means the text is not an absolute URL, as with a bare relative path.
    std::string_view scheme = QXBUrl::scheme(url);
    if (scheme.empty())
        return std::nullopt;
    // scheme.size() + 1 skips the scheme and its colon. Example: "mailto:x@y" has no "//" and keys
    // as "mailto:x@y".
    std::string_view rest = withoutQueryAndFragment(url.substr(scheme.size() + 1));
    if (!rest.starts_with("//"))
        return asciiLowercase(scheme) + ":" + std::string(rest);
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? "/" : rest.substr(slash);
    return asciiLowercase(scheme) + "://" + asciiLowercase(authority) + std::string(path);
}

// The decoded path of a local file URL; none for any other URL, or for a
// path that climbs with "." or ".." segments.
std::optional<std::string> filePath(std::string_view url) {
    if (asciiLowercase(QXBUrl::scheme(url)) != "file")
        return std::nullopt;
    // substr(5) drops "file:" in any letter case, since the scheme was compared lowercased.
    std::string_view rest = withoutQueryAndFragment(url.substr(5));
    if (!rest.starts_with("//"))
        return std::nullopt;
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    std::string host = asciiLowercase(rest.substr(0, slash));
    if (!host.empty() && host != "localhost")
        return std::nullopt;
    auto path = QXUtility::stringByDecodingPercentEscapes(rest.substr(slash));
    // Decoding happens before the segment check, so "%2e%2e" is caught as "..". A failed decode or
    // an embedded NUL refuses the path.
    if (!path || path->find('\0') != std::string::npos)
        return std::nullopt;
    std::string_view segments = *path;
    // Example: "/pkg//a/./b" skips the empty segment between the slashes, then finds "." and
    // refuses. "/pkg/a..b/c" passes, because ".." must be a whole segment.
    while (!segments.empty()) {
        std::size_t start = segments.find_first_not_of('/');
        if (start == std::string_view::npos)
            break;
        segments.remove_prefix(start);
        std::string_view segment = segments.substr(0, segments.find('/'));
        if (segment == "." || segment == "..")
            return std::nullopt;
        segments.remove_prefix(segment.size());
    }
    return path;
}

}  // namespace

QXBOrigin QXBOrigin::packageFiles(std::string directory) {
    return QXBOrigin().withPackageDirectory(std::move(directory));
}

QXBOrigin QXBOrigin::configuredPages(std::vector<std::string> addresses) {
    QXBOrigin origin;
    // Each address goes through withConfiguredPage, so addresses that are not absolute URLs are
    // dropped without error.
    for (auto& address : addresses)
        origin = origin.withConfiguredPage(std::move(address));
    return origin;
}

QXBOrigin QXBOrigin::withPackageDirectory(std::string directory) const {
    QXBOrigin origin = *this;
    // Trailing slashes are trimmed down to one character. Example: "/pkg///" becomes "/pkg", while
    // "/" stays "/" and is then refused.
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    // Only an absolute directory can hold pages; "/" alone would trust every file.
    if (directory.size() > 1 && directory.front() == '/')
        origin.directories_.push_back(std::move(directory));
    return origin;
}

QXBOrigin QXBOrigin::withConfiguredPage(std::string address) const {
    QXBOrigin origin = *this;
    if (auto key = pageKey(address))
        origin.pages_.push_back(std::move(*key));
    return origin;
}

bool QXBOrigin::trustsPage(std::string_view pageURL) const {
    if (!directories_.empty()) {
        if (auto path = filePath(pageURL)) {
            for (const std::string& directory : directories_) {
                // The path must be longer than the directory plus a slash and have a slash right
                // after the directory. Example with "/pkg": "/pkg/a" matches, but "/pkgx/a" and
                // "/pkg/" do not.
                if (path->size() > directory.size() + 1 && path->starts_with(directory) &&
                    (*path)[directory.size()] == '/') {
                    return true;
                }
            }
        }
    }
    if (!pages_.empty()) {
        // A page that is not an absolute URL matches no configured key.
        if (auto key = pageKey(pageURL))
            return std::find(pages_.begin(), pages_.end(), *key) != pages_.end();
    }
    return false;
}

QXBOrigin QXBOrigin::adPages() {
    QXBOrigin origin;
    // Only the flag is set, with no directories or addresses, so trustsPage is false for every
    // page of such an origin.
    origin.adPages_ = true;
    return origin;
}

const std::vector<std::string>& QXBOrigin::adCommands() {
    static const std::vector<std::string> commands{
        "AdCommand.open",
        "AdCommand.close",
        "AdCommand.getOrientationProperties",
        "AdCommand.setOrientationProperties",
        "AdCommand.openAdLink",
        "NativeUICommand.playVideo",
        "NativeUICommand.openExternalLink",
        "NativeUICommand.launchAppOrViewInStore",
        "NativeUICommand.createCalendarEvent",
        "PhotoUploadCommand.storePicture",
        "DebugConsoleCommand.log",
        "DebugConsoleCommand.error",
    };
    return commands;
}

const std::vector<std::string>& QXBOrigin::confirmedSocialCommands() {
    static const std::vector<std::string> commands{
        "OneTouchSocialCommand.follow",
        "OneTouchSocialCommand.unfollow",
        "OneTouchSocialCommand.facebookAction",
        "OneTouchSocialCommand.facebookCreateComment",
        "OneTouchSocialCommand.facebookCreateInternalLike",
    };
    return commands;
}

bool QXBOrigin::allows(std::string_view pageURL, std::string_view commandName) const {
    if (trustsPage(pageURL))
        return true;
    // Trusted pages pass before the ad rules are consulted, so a trusted page may run any command.
    if (!adPages_)
        return false;
    // The tweet composer and the post screen are the reader's own
    // confirmation; the rest of the social commands ask for it first.
    if (commandName.starts_with("OneTouchSocialCommand."))
        return true;
    const auto& commands = adCommands();
    // The command name must equal an entry exactly; a prefix or a different letter case does not
    // match.
    return std::find(commands.begin(), commands.end(), commandName) != commands.end();
}

bool QXBOrigin::needsConfirmation(std::string_view pageURL, std::string_view commandName) const {
    // Trusted pages and origins without the ad flag never need confirmation, even for the listed
    // social commands.
    if (!adPages_ || trustsPage(pageURL))
        return false;
    const auto& commands = confirmedSocialCommands();
    return std::find(commands.begin(), commands.end(), commandName) != commands.end();
}

}  // namespace velmo
