#pragma once

// A settings screen as the product shows it: no navigation bar, and a back
// button of its own in place of the bar's Close button that takes the
// screen away (off its stack, or with the stack it was presented in).

#include <string>
#include <vector>

#include "platform/ui/ButtonContent.h"
#include "platform/ui/NavigationController.h"
#include "sharing/ScreenDismissal.h"

namespace velmo {

template <class Screen>
class WithOwnBackButton : public Screen {
  public:
    static constexpr const char* kBackButton = "back";

    void viewWillAppear(bool animated) override {
        Screen::viewWillAppear(animated);
        if (auto nav = this->navigationController())
            nav->setNavigationBarHidden(true, false);
    }

    std::vector<ui::ButtonInfo> buttons() const override {
        std::vector<ui::ButtonInfo> shown{{kBackButton, true, "Back"}};
        for (auto& button : Screen::buttons()) {
            if (button.name != Screen::kCloseButton)
                shown.push_back(std::move(button));
        }
        return shown;
    }

    bool pressButton(const std::string& name) override {
        if (name != kBackButton)
            return Screen::pressButton(name);
        goBackFrom(*this);
        return true;
    }
};

}  // namespace velmo
