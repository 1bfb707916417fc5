#pragma once

// What the application asks of the device.

#include <string>

namespace velmo::platform {

enum class Idiom { Phone, Tablet };
// What the platform can do with mail: no composer of its own (mail goes to
// the desktop's mail handler as a "mailto:" address), a composer without an
// account to send from, or a composer ready to send.
enum class MailComposer { Unavailable, NotConfigured, Ready };
// What the platform can do with text messages: no composer at all (the
// desktop), a composer on a device that cannot send texts, or one ready.
enum class TextComposer { Unavailable, NotConfigured, Ready };
// The light or dark look the desktop asks its applications for; no
// preference where the platform has no such setting.
enum class Appearance { NoPreference, Light, Dark };
enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Device {
    Idiom idiom = Idiom::Phone;
    Size screenSize{320, 568};  // points, portrait
    double scale = 2.0;
    Orientation orientation = Orientation::Portrait;
    std::string systemVersion = "7.0";
    std::string model = "iPhone";       // the device model name
    std::string machine = "iPhone6,1";  // the hardware model identifier
    std::string name = "Velmo device";
    std::string carrierName;
    // Whether the platform keeps wallet passes (the desktop keeps them in
    // its data directory).
    bool passLibraryAvailable = false;
    // Whether the reader adds social accounts (Twitter, Facebook) in the
    // application's own settings screens: a desktop has no system settings
    // that hold them.
    bool addsAccountsInSettings = false;
    MailComposer mailComposer = MailComposer::Ready;
    // The image picker's sources: a camera, and the reader's pictures.
    bool cameraAvailable = false;
    bool photoLibraryAvailable = true;
    // What the share menus may do with text messages (see TextComposer).
    TextComposer textComposer = TextComposer::Ready;
    // The locale (an ICU identifier such as "en_US") and the time zone (an
    // IANA identifier such as "UTC") dates are shown in; empty means the
    // system's own.
    std::string localeIdentifier;
    std::string timeZoneIdentifier;
    // The desktop's light or dark preference, which a first start's colour
    // theme follows.
    Appearance preferredAppearance = Appearance::NoPreference;

    bool isTablet() const { return idiom == Idiom::Tablet; }
    // The screen as it stands now: width and height swapped in landscape.
    Size orientedScreenSize() const {
        return isLandscape() ? Size{screenSize.height, screenSize.width} : screenSize;
    }
    bool isLandscape() const {
        return orientation == Orientation::LandscapeLeft ||
               orientation == Orientation::LandscapeRight;
    }
    static Device phone();
    static Device tablet();
};

}  // namespace velmo::platform
