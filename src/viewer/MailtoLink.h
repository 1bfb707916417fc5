#pragma once

// A "mailto:" link of a story page read into the fields of a mail:
//
//   mailto:first@x?to=b@x,c@x&cc=d@x&bcc=e@x&subject=Hello%20there&body=...
//
// The address before "?" is the first recipient, as written. In the query
// only pieces with exactly one "=" count; keys are compared in lower case
// and values are percent-decoded ("to" adds addresses, "cc" and "bcc" set
// theirs, "subject" and "body" set the texts). A link with more than one
// "?" gives nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct MailMessage {
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> bcc;
    std::string subject;
    std::string body;

    bool operator==(const MailMessage&) const = default;
};

std::optional<MailMessage> parseMailtoLink(std::string_view url);

}  // namespace velmo
