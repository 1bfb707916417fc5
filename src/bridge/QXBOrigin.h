#pragma once

// What the pages of one hosted web view may ask of the bridge. Any page can
// navigate to a bridge URL, so the hosting screen says which pages are ours:
//
//  - files under the template package's directory (story pages);
//  - the pages whose addresses the configuration names (gallery, about
//    pages), compared without query and fragment.
//
// Those pages may run every command; any other page (the in-app browser,
// an outside page a story navigated to) runs none. A web view nobody
// described runs none either. The check reads the address of the page shown
// when the bridge URL arrives.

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

    // The same origin, also trusting these pages.
    QXBOrigin withPackageDirectory(std::string directory) const;
    QXBOrigin withConfiguredPage(std::string address) const;

    // Whether the page shown at pageURL may run the named command.
    bool allows(std::string_view pageURL, std::string_view commandName) const;
    bool trustsPage(std::string_view pageURL) const;
    bool isNone() const { return directories_.empty() && pages_.empty(); }

  private:
    std::vector<std::string> directories_;  // absolute, without a trailing "/"
    std::vector<std::string> pages_;        // as comparable keys
};

}  // namespace velmo
