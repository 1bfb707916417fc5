#pragma once

// The calendar's event editor: shows a new event the reader may change, then
// saves or cancels (or deletes it). The backend shows it as a form: title,
// place and notes to edit, when it starts, ends and repeats as lines, and
// "Save" and "Cancel". The reader's choice comes back through complete(),
// which tells the owner once (the owner dismisses the editor and saves the
// event).

#include <functional>

#include "platform/Calendar.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/ViewController.h"

namespace velmo::ui {

enum class EventEditAction { Canceled, Saved, Deleted };

class EventEditViewController : public ViewController, public FormContent, public ButtonContent {
  public:
    std::string className() const override { return "EventEditViewController"; }

    platform::CalendarEvent event;
    std::function<void(EventEditViewController&, EventEditAction)> onComplete;

    void complete(EventEditAction action) {
        auto keep = weak_from_this().lock();
        auto handler = std::move(onComplete);
        onComplete = nullptr;
        if (handler)
            handler(*this, action);
    }

    FormState formState() const override;
    bool setFieldValue(const std::string& name, const std::string& value) override;
    std::vector<ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
};

}  // namespace velmo::ui
