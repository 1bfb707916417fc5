#pragma once

// The colours a list's formatter asks for, on the desktop: one style sheet
// per list (its background, separators and header), and text colours as
// Pango markup. Main thread only.

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/ui/ListContent.h"

namespace velmo::platform {

class ListStyle {
  public:
    // Styles widgets that carry cssClass().
    ListStyle();
    ~ListStyle();
    ListStyle(const ListStyle&) = delete;
    ListStyle& operator=(const ListStyle&) = delete;

    const std::string& cssClass() const { return cssClass_; }
    // Loads the list's colours when they changed.
    void apply(const ui::ListLook& look);

    // "#RRGGBB" of a colour, and its alpha (0-1).
    static std::string rgbHex(const ui::Color& color);
    // The text in the colour (escaped) and size (screen points), for
    // gtk_label_set_markup.
    static std::string markup(const std::string& text, const std::optional<ui::Color>& color,
                              double fontSize = 0, bool bold = false);

  private:
    std::string cssClass_;
    std::string loaded_;
    GtkCssProvider* provider_;
};

}  // namespace velmo::platform
