#pragma once

// The wallet's add-pass screen: shows a pass the reader may add or not.
// The backend shows it; the reader's choice comes back through finish(),
// which keeps the pass in the library when it was added and tells the
// owner once (the owner dismisses the screen).

#include <functional>
#include <string>

#include "platform/PassLibrary.h"
#include "platform/ui/ViewController.h"

namespace velmo::ui {

class AddPassesViewController : public ViewController {
  public:
    std::string className() const override { return "AddPassesViewController"; }

    std::string passData;
    platform::PassInfo pass;
    std::function<void(AddPassesViewController&)> onFinish;

    // The reader added the pass (true) or left it.
    void finish(bool added) {
        auto keep = weak_from_this().lock();
        if (added)
            platform::PassLibrary::shared().addPass(passData);
        auto handler = std::move(onFinish);
        onFinish = nullptr;
        if (handler)
            handler(*this);
    }
};

}  // namespace velmo::ui
