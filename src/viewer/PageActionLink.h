#pragma once

// The action links of story pages: a tapped link whose query holds "zzext"
// asks the screen for a native action instead of a page.
//
//   any-page.html?zzext=save   → the save menu
//   ...?zzext=share            → the share menu
//   ...?zzext=increase_font, ...?zzext=decrease_font → keep the page's font size
//
// The query is read as pairs split at "&" and "=" (pieces with exactly one
// "="), not decoded.

#include <string_view>

namespace velmo {

enum class PageAction { None, Share, Save, FontChanged };

// Whether the link is one of those (its query contains "zzext").
bool isPageActionLink(std::string_view url);
// The action the link asks for; None for a missing or unknown "zzext".
PageAction pageActionOfLink(std::string_view url);

}  // namespace velmo
