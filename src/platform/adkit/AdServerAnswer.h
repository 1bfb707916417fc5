#pragma once

// The ad server's XML answer and what the kit makes of it.
//
// The answer is parsed without loading or reading a DTD, without fetching
// anything and without substituting entities; an answer that declares a
// document type is refused. The first "error" element makes a failure with
// its "code"; else the first "ad" element is the ad, its children's text
// (character data accumulated, CDATA replacing it, the last of two
// children of one name kept) under the children's names.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmo::platform::adkit {

struct AdDescriptor {
    std::string type;
    std::map<std::string, std::string> fields;  // "url", "text", "img", "track", "content", ...
    std::string field(const std::string& name) const;
};

struct AdAnswerError {
    int code = 0;
    std::string message;
};

using AdAnswer = std::variant<AdDescriptor, AdAnswerError>;

AdAnswer parseAdAnswer(std::string_view body);

// How an ad is shown, from its type.
enum class AdCreativeKind { Image, Text, RichMedia, ExternalCampaign };

struct AdCreative {
    AdCreativeKind kind = AdCreativeKind::RichMedia;
    std::string clickURL;
    std::string text;
    std::string imageURL;
    std::string trackURL;
    std::string content;  // the markup of rich media
};

AdCreative creativeFor(const AdDescriptor& ad);

// The text and code of an answer that shows nothing (no ad, an
// outside campaign, rich media without content).
inline constexpr int kNothingToShowCode = 22;

}  // namespace velmo::platform::adkit
