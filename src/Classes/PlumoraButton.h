#pragma once

// A button the finger may slide onto from another before lifting: every
// touch of one of these buttons looks at what lies under the finger and
// tells the buttons' delegates when the finger arrives on a button, leaves
// it, or lifts on it. One current button (the last one the finger arrived
// on) is shared by all of them. Main run loop only.

#include <memory>

#include "platform/ui/RingMenuContent.h"

namespace velmo {

class PlumoraButton;

// What a button's delegate hears; each call is optional.
class PlumoraButtonDelegate {
  public:
    virtual ~PlumoraButtonDelegate() = default;
    virtual void buttonSelected(PlumoraButton& /*button*/) {}
    virtual void buttonUnselected(PlumoraButton& /*button*/) {}
    virtual void buttonActivated(PlumoraButton& /*button*/) {}
};

class PlumoraButton : public std::enable_shared_from_this<PlumoraButton> {
  public:
    // Made as the menu's layout loads: no button is current any more. The
    // delegate (the screen that owns the button) is not retained.
    PlumoraButton(int tag, PlumoraButtonDelegate* delegate);

    int tag() const { return tag_; }

    // One touch event of this button (the finger began on it), with the
    // button now under the finger (none: something else).
    void touchEvent(ui::TouchPhase phase, const std::shared_ptr<PlumoraButton>& underFinger);

    // The button the finger last arrived on, none at first.
    static std::shared_ptr<PlumoraButton> current();
    static void clearCurrent();

  private:
    int tag_;
    PlumoraButtonDelegate* delegate_;
};

}  // namespace velmo
