/*
 * Shows an untitled alert asking the reader to configure a mail account on the device.
 */
#include "Classes/VelmoNativeUICommandSendEmail.h"

#include "platform/ui/Alert.h"

namespace velmo {

void VelmoNativeUICommandSendEmail::cannotSendMail() {
    ui::showOkAlert("",
                    "Unable to send email. Please go to the device's Settings and configure an "
                    "email account.");
}

}  // namespace velmo
