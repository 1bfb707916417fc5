#pragma once

// The saved-items archive records of content items and their details. The
// archive file (ArchivedContentItemManager) is a property list whose root is
// an array of item records; each record is a dictionary:
//
// Item record, version 1 (written now):
//   "_Version"                         integer 1
//   "_COMPONENT_NAME", "_TITLE", "_DIGEST", "_SUBTITLE", "_ICON_URL",
//   "_EXTRA_DATA", "_HI_BANDWIDTH_VIDEO_URL", "_LO_BANDWIDTH_VIDEO_URL"
//                                      strings, absent when the item has none
//   "_APP_UNIQUE_KEY"                  string, always "saved"
//   "_DISPLAY_ORDER", "_PUB_DATE", "_PARENT_ID"
//                                      integers
//   "_TAGS", "_KEYWORDS"               arrays of strings, absent when none
//   "_ALL_ATTRIBUTES"                  dictionary (column name -> text)
//   "_DETAIL"                          the detail record, absent without detail
//
// Detail record, version 1:
//   "_Version"                         integer 1
//   "_EXCERPT", "_HTML_FRAGMENT", "_SOURCE", "_SOURCE_URL", "_IMAGE_URL",
//   "_IMAGE_CAPTION"                   strings, absent when none
//   "_DURATION"                        integer
//   "_ALL_ATTRIBUTES"                  dictionary
//
// Version 0, written before records carried a version: no "_Version" and no
// "_PUB_DATE" in either record; the publication time is the detail record's
// "_TIME" (integer); "_TAGS" and "_KEYWORDS" were piped strings ("|a|b|"),
// as in the database row; "_HTML_FRAGMENT" holds the whole story page, from
// which the saved-item migration (SavedItemMigration.h) takes the story's
// content. Readers take arrays and piped strings for "_TAGS"/"_KEYWORDS" in
// every version.

#include <string_view>

namespace velmo::archive_keys {

inline constexpr std::string_view kVersion = "_Version";
inline constexpr std::string_view kComponentName = "_COMPONENT_NAME";
inline constexpr std::string_view kTitle = "_TITLE";
inline constexpr std::string_view kDigest = "_DIGEST";
inline constexpr std::string_view kSubtitle = "_SUBTITLE";
inline constexpr std::string_view kIconUrl = "_ICON_URL";
inline constexpr std::string_view kExtraData = "_EXTRA_DATA";
inline constexpr std::string_view kAppUniqueKey = "_APP_UNIQUE_KEY";
inline constexpr std::string_view kDisplayOrder = "_DISPLAY_ORDER";
inline constexpr std::string_view kPubDate = "_PUB_DATE";
inline constexpr std::string_view kParentId = "_PARENT_ID";
inline constexpr std::string_view kTags = "_TAGS";
inline constexpr std::string_view kKeywords = "_KEYWORDS";
inline constexpr std::string_view kAllAttributes = "_ALL_ATTRIBUTES";
inline constexpr std::string_view kDetail = "_DETAIL";
inline constexpr std::string_view kHiBandwidthVideoUrl = "_HI_BANDWIDTH_VIDEO_URL";
inline constexpr std::string_view kLoBandwidthVideoUrl = "_LO_BANDWIDTH_VIDEO_URL";

inline constexpr std::string_view kExcerpt = "_EXCERPT";
inline constexpr std::string_view kHtmlFragment = "_HTML_FRAGMENT";
inline constexpr std::string_view kSource = "_SOURCE";
inline constexpr std::string_view kSourceUrl = "_SOURCE_URL";
inline constexpr std::string_view kImageUrl = "_IMAGE_URL";
inline constexpr std::string_view kImageCaption = "_IMAGE_CAPTION";
inline constexpr std::string_view kDuration = "_DURATION";
inline constexpr std::string_view kTime = "_TIME";

// What archived items carry as their app unique key.
inline constexpr std::string_view kSavedAppUniqueKey = "saved";

}  // namespace velmo::archive_keys
