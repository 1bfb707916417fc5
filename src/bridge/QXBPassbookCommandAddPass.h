#pragma once

// PassbookCommand.addPass?url=..: downloads the pass and, when it is one,
// offers it to the reader on the wallet's add-pass screen; answers null
// once the reader has left that screen. Without a wallet: code 4.

#include "bridge/QXBAsynchronousCommand.h"

namespace velmo {

namespace platform {
struct HttpResult;
}

class QXBPassbookCommandAddPass : public QXBAsynchronousCommand {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    static std::string commandName() { return "PassbookCommand.addPass"; }
    std::string className() const override { return "QXBPassbookCommandAddPass"; }
    void execute() override;

  private:
    void downloaded(const platform::HttpResult& result);
};

}  // namespace velmo
