#pragma once

// The application's own screen for a Facebook post: the message the reader
// may change, the story's name, description and link as notes, and "close"
// and "post". The completion hears (posted, typed message) once.

#include <functional>
#include <string>

#include "platform/Value.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class FacebookPostViewController : public ui::ViewController,
                                   public ui::ButtonContent,
                                   public ui::FormContent {
  public:
    explicit FacebookPostViewController(Dictionary postParams);
    std::string className() const override { return "AppFacebookPostViewController"; }

    std::function<void(bool posted, const std::string& message)> completion;
    const std::string& message() const { return message_; }

    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
    ui::FormState formState() const override;
    bool setFieldValue(const std::string& name, const std::string& value) override;

  private:
    Dictionary params_;
    std::string message_;
    bool finished_ = false;
};

}  // namespace velmo
