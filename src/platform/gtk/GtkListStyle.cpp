/*
 * Turns a list's look into CSS and Pango markup. Each ListStyle owns a CSS provider, registered
 * for the default display one step above application priority. It also owns a class name made
 * unique in the process by a counter, so its rules reach only widgets carrying that class. apply()
 * rebuilds the whole sheet from the look and reloads the provider only when the text differs from
 * what was last loaded. rgbHex and markup are static helpers for label text.
 */
#include "platform/gtk/GtkListStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmo::platform {
namespace {

// Incremented before use, so the first class is "velmo-list-style-1", and no class repeats within
// the process.
int listStyleCounter = 0;

// Each channel is clamped to 0 to 1, and the colour channels are scaled to 0 to 255. Example:
// {0.5, 1.2, -0.1, 0.25} gives "rgba(128,255,0,0.250)", since lround rounds 127.5 up.
std::string listStyleRgba(const ui::Color& color) {
    char text[64];
    std::snprintf(text, sizeof text, "rgba(%ld,%ld,%ld,%.3f)",
                  std::lround(std::clamp(color.red, 0.0, 1.0) * 255),
                  std::lround(std::clamp(color.green, 0.0, 1.0) * 255),
                  std::lround(std::clamp(color.blue, 0.0, 1.0) * 255),
                  std::clamp(color.alpha, 0.0, 1.0));
    return text;
}

}  // namespace

ListStyle::ListStyle()
    : cssClass_("velmo-list-style-" + std::to_string(++listStyleCounter)),
      provider_(gtk_css_provider_new()) {
    // One above application priority, so these rules win over application-level style sheets.
    gtk_style_context_add_provider_for_display(gdk_display_get_default(),
                                               GTK_STYLE_PROVIDER(provider_),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

ListStyle::~ListStyle() {
    // The provider leaves the display before its last reference is dropped.
    gtk_style_context_remove_provider_for_display(gdk_display_get_default(),
                                                  GTK_STYLE_PROVIDER(provider_));
    g_object_unref(provider_);
}

void ListStyle::apply(const ui::ListLook& look) {
    const std::string self = "." + cssClass_;
    std::string css;
    if (look.background) {
        const std::string background = listStyleRgba(*look.background);
        // The rule covers the styled root, its list view and every row.
        css += self + ", " + self + " listview, " + self +
               " listview > row { background-color: " + background + "; }\n";
        // The text is white when the colour channels sum below 1.5, otherwise black; alpha is not
        // counted. Example: {0.2, 0.3, 0.4} sums to 0.9, giving white.
        css += self + " .velmo-list-header, " + self + " .velmo-bar-title { color: " +
               listStyleRgba(look.background->red + look.background->green + look.background->blue <
                                     1.5
                                 ? ui::Color{1, 1, 1, 1}
                                 : ui::Color{0, 0, 0, 1}) +
               "; }\n";
    }
    if (look.separator) {
        // Rows get a 1 px bottom line and the header a 3 px one, in the same colour.
        css += self + " listview > row { border-bottom: 1px solid " +
               listStyleRgba(*look.separator) + "; }\n";
        css += self + " .velmo-list-header { border-bottom: 3px solid " +
               listStyleRgba(*look.separator) + "; }\n";
    }
    // An unchanged look skips the reload. A look with neither colour yields empty text, which
    // matches the initial loaded_, so nothing is ever loaded for it.
    if (css == loaded_)
        return;
    loaded_ = css;
    gtk_css_provider_load_from_data(provider_, css.c_str(), -1);
}

std::string ListStyle::rgbHex(const ui::Color& color) {
    // Eight bytes hold exactly "#RRGGBB" and its terminator; alpha is not included.
    char text[8];
    std::snprintf(text, sizeof text, "#%02lX%02lX%02lX",
                  std::lround(std::clamp(color.red, 0.0, 1.0) * 255),
                  std::lround(std::clamp(color.green, 0.0, 1.0) * 255),
                  std::lround(std::clamp(color.blue, 0.0, 1.0) * 255));
    return text;
}

std::string ListStyle::markup(const std::string& text, const std::optional<ui::Color>& color,
                              double fontSize, bool bold) {
    gchar* escaped = g_markup_escape_text(text.c_str(), -1);
    std::string attributes;
    if (color) {
        attributes += " foreground=\"" + rgbHex(*color) + "\"";
        // Alpha becomes a percentage, written only below 100 and never below 1. Example: 0.5 gives
        // "50%", while 0.004 rounds to 0 and is written as "1%".
        const long alpha = std::lround(std::clamp(color->alpha, 0.0, 1.0) * 100);
        if (alpha < 100)
            attributes += " fgalpha=\"" + std::to_string(std::max(1L, alpha)) + "%\"";
    }
    // The formatter's sizes are screen points: one pixel each, 3/4 of a
    // typographic point at 96 dots an inch.
    if (fontSize > 0)
        attributes += " size=\"" + std::to_string(std::lround(fontSize * 0.75 * 1024)) + "\"";
    if (bold)
        attributes += " weight=\"bold\"";
    // With no attributes, the escaped text is returned without a span.
    std::string out = attributes.empty() ? std::string(escaped)
                                         : "<span" + attributes + ">" + escaped + "</span>";
    g_free(escaped);
    return out;
}

}  // namespace velmo::platform
