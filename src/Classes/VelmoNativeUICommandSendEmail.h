#pragma once

// The application's mail command: where the device has no mail account the
// reader is told how to set one up, and the page gets no answer.

#include "bridge/QXBNativeUICommands.h"

namespace velmo {

class VelmoNativeUICommandSendEmail : public QXBNativeUICommandSendEmail {
  public:
    using QXBNativeUICommandSendEmail::QXBNativeUICommandSendEmail;
    std::string className() const override { return "VelmoNativeUICommandSendEmail"; }

  protected:
    void cannotSendMail() override;
};

}  // namespace velmo
