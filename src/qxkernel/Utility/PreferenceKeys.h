#pragma once

// Every key the application keeps in the platform preferences store, so all
// screens and services share one vocabulary. Flags are stored as the strings
// "YES" and "NO" and read as booleans; time stamps are seconds since 1970.

#include <string_view>

namespace velmo::prefs {

// Application version the working configuration database was copied for.
inline constexpr std::string_view kApplicationVersion = "_ApplicationVersion";
// First start; -1 once the review prompt has been answered.
inline constexpr std::string_view kFirstRunTimestamp = "_FirstRunTimestamp";
// First start with the network reachable (a record only, not read).
inline constexpr std::string_view kConversionInstallTimestamp = "_ConversionInstallTimestamp";
// "YES" from the moment a downloaded configuration database is about to
// replace the working copy until its content is imported: a run killed in
// between imports it at the next start.
inline constexpr std::string_view kContentImportDue = "_ContentImportDue";

// First-use flags.
inline constexpr std::string_view kShowColorChooser = "SHOW_COLOR_CHOOSER";
inline constexpr std::string_view kShowFtueHelpOverlay = "SHOW_FTUE_HELP_OVERLAY";
inline constexpr std::string_view kFtueV2 = "FTUE_V2";

// Display and behaviour.
inline constexpr std::string_view kColorTheme = "COLOR_THEME";  // "Dark" or "Light"
inline constexpr std::string_view kWeatherConversion = "WEATHER_CONVERSION";
inline constexpr std::string_view kSounds = "SOUNDS";
inline constexpr std::string_view kTagFilter = "TagFilter";
inline constexpr std::string_view kHorizontalNavBarTagFilter = "HorizontalNavBarTagFilter";
inline constexpr std::string_view kLastTopicIndex = "lastTopicIndex";
// The text size the reader chose on a story page (the page keeps it in its
// own store, as a number in text); the lists' text follows it.
inline constexpr std::string_view kPageFontSize = "MarrowcapfontSize";

// Push notifications.
inline constexpr std::string_view kNewNotifications = "NewNotifications";
inline constexpr std::string_view kPushNotificationsDeviceToken = "PushNotificationsDeviceToken";
// An alias sent with the push registration; written by no part of the reader.
inline constexpr std::string_view kUADeviceAlias = "_UADeviceAliasKey";

// The last application alert's state (a dictionary).
inline constexpr std::string_view kAppAlertState = "USER_DEFAULTS_KEY_APPALERT_GUID";

// Read-later and mail-to-me accounts.
inline constexpr std::string_view kEmailMeAddress = "emailMeAddress";
inline constexpr std::string_view kInstapaperUsername = "instapaperUsername";
inline constexpr std::string_view kInstapaperPassword = "instapaperPassword";
inline constexpr std::string_view kReadItLaterUsername = "readItLaterUsername";
inline constexpr std::string_view kReadItLaterPassword = "readItLaterPassword";

// The template package's last downloaded entity tag.
inline constexpr std::string_view kDynamicMarrowMostRecentDownloadHash =
    "DynamicMarrowMostRecentDownloadHash";
// Prefix of the keys that story pages store through the cache commands.
inline constexpr std::string_view kMarrowcapKeyPrefix = "Marrowcap";

// Keys the web view used to leave behind; removed at every start.
inline constexpr std::string_view kWebDatabaseDirectory = "WebDatabaseDirectory";
inline constexpr std::string_view kWebKitLocalStoragePath =
    "WebKitLocalStorageDatabasePathPreferenceKey";

// Flag values.
inline constexpr std::string_view kYes = "YES";
inline constexpr std::string_view kNo = "NO";

// Colour themes.
inline constexpr std::string_view kColorThemeDark = "Dark";
inline constexpr std::string_view kColorThemeLight = "Light";

}  // namespace velmo::prefs
