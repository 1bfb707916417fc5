#pragma once

// Where the Twitter API and the Facebook Graph are, and the Twitter API
// consumer the application signs as, from the configuration ("Twitter":
// "APIBase", "ConsumerKey", "ConsumerSecret"; "Facebook": "GraphBase"),
// handed to the platform at start. What the configuration leaves out keeps
// the platform's defaults. Main run loop only.

namespace velmo {

void configureSocialServices();

}  // namespace velmo
