/*
 * Locates the page extension beside the running executable and, when it is found, points the
 * default WebKit context at its directory and hands it the two origins. Nothing is loaded here;
 * the engine starts the extension in each page process it later spawns.
 */
#include "platform/gtk/GtkPageOrigins.h"

#include <webkit/webkit.h>

#include <filesystem>
#include <system_error>

#include "platform/Log.h"

namespace velmo::platform {
namespace {

// Where the extension lies: beside the reader in the build tree, under
// lib/velmo once installed.
std::optional<std::filesystem::path> pageExtensionDirectory() {
    // The error-code overloads keep a missing /proc entry or an unreadable link from throwing; any
    // failure just means no extension.
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    const std::filesystem::path bin = exe.parent_path();
    // The build tree is checked before the installed layout, so a reader in /usr/bin looks for
    // /usr/bin/velmo-web-extensions and then /usr/lib/velmo/web-extensions.
    for (const auto& candidate :
         {bin / "velmo-web-extensions", bin.parent_path() / "lib" / "velmo" / "web-extensions"}) {
        if (std::filesystem::is_regular_file(candidate / "libvelmo-page-extension.so", error))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace

bool routePageOrigins(const std::string& from, const std::string& to) {
    auto directory = pageExtensionDirectory();
    if (!directory) {
        log("Pages keep their own addresses: the page extension was not found beside the reader");
        return false;
    }
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_web_process_extensions_directory(context, directory->c_str());
    // The origins travel as one "(ss)" tuple, source first and target second; the extension must
    // unpack them in that order.
    webkit_web_context_set_web_process_extensions_initialization_user_data(
        context, g_variant_new("(ss)", from.c_str(), to.c_str()));
    return true;
}

}  // namespace velmo::platform
