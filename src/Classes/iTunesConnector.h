#pragma once

// Opens app-store links, resolving their redirects inside the application.
// (The resolution comes later; for now the connector only exists.)

#include <memory>

namespace velmo {

class iTunesConnector {
  public:
    static std::shared_ptr<iTunesConnector> connector() {
        return std::make_shared<iTunesConnector>();
    }
};

}  // namespace velmo
