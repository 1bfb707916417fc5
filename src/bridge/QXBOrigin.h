#pragma once

// What the pages of one hosted web view may ask of the bridge. Any page can
// navigate to a bridge URL, so the hosting screen says which pages are ours:
//
//  - files under the template package's directory (story pages);
//  - the pages whose addresses the configuration names (gallery, about
//    pages), compared without query and fragment.
//
// Those pages may run every command; any other page (an outside page a
// story navigated to) runs none. Ads, their landing pages and the in-app
// browser show third parties' pages: their web views get the ad origin,
// whose pages may run only the commands an ad needs (adCommands()), and no
// other, and the one-touch social commands: those that post, follow or like
// in the reader's name run there only once the reader confirms
// (needsConfirmation). A web view nobody described runs none. Refusals are
// logged as "Command Not Allowed: <name>". The check reads the address of
// the page shown when the bridge URL arrives.

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class QXBOrigin {
  public:
    // No page may run commands (the in-app browser).
    static QXBOrigin none() { return QXBOrigin(); }
    // Template package pages: file URLs under the directory (an absolute path).
    static QXBOrigin packageFiles(std::string directory);
    // Pages at addresses the configuration names.
    static QXBOrigin configuredPages(std::vector<std::string> addresses);
    // Any page, but only the commands of an ad (ads, landing pages, the
    // in-app browser).
    static QXBOrigin adPages();
    // The commands every page of an ad origin may run: the ad and MRAID
    // commands, opening a landing page, a link or a video, the store, and
    // the calendar and picture commands (which ask the reader themselves).
    static const std::vector<std::string>& adCommands();
    // The one-touch social commands of an ad's page that act in the reader's
    // name without a screen of their own to confirm on.
    static const std::vector<std::string>& confirmedSocialCommands();

    // The same origin, also trusting these pages.
    QXBOrigin withPackageDirectory(std::string directory) const;
    QXBOrigin withConfiguredPage(std::string address) const;

    // Whether the page shown at pageURL may run the named command.
    bool allows(std::string_view pageURL, std::string_view commandName) const;
    bool trustsPage(std::string_view pageURL) const;
    // Whether the page may run the command only once the reader confirms.
    bool needsConfirmation(std::string_view pageURL, std::string_view commandName) const;
    bool isNone() const { return directories_.empty() && pages_.empty() && !adPages_; }

  private:
    bool adPages_ = false;
    std::vector<std::string> directories_;  // absolute, without a trailing "/"
    std::vector<std::string> pages_;        // as comparable keys
};

}  // namespace velmo
