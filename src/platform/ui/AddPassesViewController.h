#pragma once

// The wallet's add-pass screen: shows a pass the reader may add or not.
// The backend shows what the pass says with "Add" and "Cancel"; the
// reader's choice comes back through finish(),
// which keeps the pass in the library when it was added and tells the
// owner once (the owner dismisses the screen).

#include <functional>
#include <string>

#include "platform/PassLibrary.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/ViewController.h"

namespace velmo::ui {

class AddPassesViewController : public ViewController, public FormContent, public ButtonContent {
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

    // No fields: what the pass says, as lines.
    FormState formState() const override;
    bool setFieldValue(const std::string&, const std::string&) override { return false; }
    std::vector<ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
};

}  // namespace velmo::ui
