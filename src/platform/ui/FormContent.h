#pragma once

// A screen that asks the reader to type (a log-in or an address form): its
// text fields and the lines of text around them, as a backend renders them.
// Its buttons (log in, save, close) come through ui::ButtonContent like any
// screen's. A screen that has a form also derives from this.

#include <string>
#include <vector>

namespace velmo::ui {

struct FormField {
    std::string name;  // how the screen and automation call it ("username")
    std::string label;
    std::string value;
    // Typed text is hidden (a password): backends draw dots and reports
    // never show the value.
    bool secure = false;
};

struct FormState {
    std::vector<FormField> fields;
    // Lines shown above the fields ("Logged in as ..."), in order.
    std::vector<std::string> notes;
    // The field the cursor is in; "" when the keyboard is closed.
    std::string focusedField;
};

class FormContent {
  public:
    virtual ~FormContent() = default;
    virtual FormState formState() const = 0;
    // The reader typed: the field now holds the value. False when there is
    // no such field on screen.
    virtual bool setFieldValue(const std::string& name, const std::string& value) = 0;
    // The reader pressed return in the field.
    virtual void fieldReturned(const std::string& /*name*/) {}
};

}  // namespace velmo::ui
