/*
 * Tracks, per application context, which slide-on button is current, and turns each touch into
 * delegate calls. The current button is held weakly in a slot of the AppContext, so a destroyed
 * button reads as none.
 */
#include "Classes/PlumoraButton.h"

#include "platform/AppContext.h"

namespace velmo {
namespace {

struct PlumoraButtonCurrent {
    std::weak_ptr<PlumoraButton> button;
};

std::weak_ptr<PlumoraButton>& plumoraCurrentSlot() {
    return platform::AppContext::current().get<PlumoraButtonCurrent>().button;
}

}  // namespace

PlumoraButton::PlumoraButton(int tag, PlumoraButtonDelegate* delegate)
    : tag_(tag), delegate_(delegate) {
    clearCurrent();
}

std::shared_ptr<PlumoraButton> PlumoraButton::current() {
    return plumoraCurrentSlot().lock();
}

void PlumoraButton::clearCurrent() {
    plumoraCurrentSlot().reset();
}

void PlumoraButton::touchEvent(ui::TouchPhase phase,
                               const std::shared_ptr<PlumoraButton>& underFinger) {
    // Moving onto a different button unselects the old one before selecting the new one, so at
    // most one is selected; staying on the same button sends nothing until the touch ends.
    auto old = current();
    if (underFinger) {
        if (underFinger != old) {
            if (old && old->delegate_)
                old->delegate_->buttonUnselected(*old);
            plumoraCurrentSlot() = underFinger;
            if (underFinger->delegate_)
                underFinger->delegate_->buttonSelected(*underFinger);
        }
        // Lifting activates the button under the finger even when it was already current.
        if (phase == ui::TouchPhase::Ended && underFinger->delegate_)
            underFinger->delegate_->buttonActivated(*underFinger);
    } else if (old) {
        // Off every button: the slot is cleared before the old delegate hears unselected, so
        // current() is already none during that call.
        clearCurrent();
        if (old->delegate_)
            old->delegate_->buttonUnselected(*old);
    }
}

}  // namespace velmo
