#pragma once

// Names of the configuration sections (top-level entries of the configuration
// store) that the system reads, and the keys of the start-up sections. The
// keys inside the other sections belong to the code that reads them.

#include <string_view>

namespace velmo::config {

inline constexpr std::string_view kAboutPartner = "AboutPartner";
inline constexpr std::string_view kAboutQenvo = "AboutQenvo";
inline constexpr std::string_view kAdvertising = "Advertising";
inline constexpr std::string_view kAppAlert = "AppAlert";
inline constexpr std::string_view kCloudSearch = "CloudSearch";
inline constexpr std::string_view kColorMapping = "ColorMapping";
inline constexpr std::string_view kConfigDatabase = "ConfigDatabase";
inline constexpr std::string_view kContentItemViewer = "ContentItemViewer";
inline constexpr std::string_view kContentStreaming = "ContentStreaming";
inline constexpr std::string_view kEmail = "Email";
inline constexpr std::string_view kEmailToMe = "EmailToMe";
inline constexpr std::string_view kFacebook = "Facebook";
inline constexpr std::string_view kInstapaper = "Instapaper";
inline constexpr std::string_view kLinks = "Links";
inline constexpr std::string_view kListAdPlacement = "ListAdPlacement";
inline constexpr std::string_view kMarrowcapHtmlPackage = "MarrowcapHtmlPackage";
inline constexpr std::string_view kMetrics = "Metrics";
inline constexpr std::string_view kPocket = "Pocket";
inline constexpr std::string_view kPushNotifications = "PushNotifications";
inline constexpr std::string_view kReachability = "Reachability";
inline constexpr std::string_view kReview = "Review";
inline constexpr std::string_view kSendFeedback = "SendFeedback";
inline constexpr std::string_view kSettings = "Settings";
inline constexpr std::string_view kSharing = "Sharing";
inline constexpr std::string_view kSharingPopover = "SharingPopover";
inline constexpr std::string_view kTextMessage = "TextMessage";
inline constexpr std::string_view kTwitter = "Twitter";
inline constexpr std::string_view kUploadService = "UploadService";
inline constexpr std::string_view kWeatherAPI = "WeatherAPI";
inline constexpr std::string_view kWeatherIconsLarge = "WeatherIconsLarge";
inline constexpr std::string_view kWeatherIconsSmall = "WeatherIconsSmall";
inline constexpr std::string_view kQXGallery = "QXGallery";
inline constexpr std::string_view kZoomList = "ZoomList";

// "ConfigDatabase": where the configuration database is downloaded from and
// how long a copy counts as fresh.
inline constexpr std::string_view kDatabaseURL = "DatabaseURL";
inline constexpr std::string_view kDatabaseURLNonCDN = "DatabaseURLNonCDN";
inline constexpr std::string_view kSyncPeriod = "SyncPeriod";              // seconds
inline constexpr std::string_view kSyncInBackground = "SyncInBackground";  // boolean

// "Reachability": the host the network availability monitor tests.
inline constexpr std::string_view kTestHost = "TestHost";

}  // namespace velmo::config
