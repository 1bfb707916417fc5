#pragma once

// The story page's ad commands:
//
//   AdCommand.getAdConfig?adType=BannerAd[&adArea=..]  the zone's ad settings
//        with the common ad parameters, the story's keywords and, without
//        location use, latitude and longitude 0; null when ads are off
//   AdCommand.openAdLink?url=..   the address goes to a new ad click handler;
//        no answer

#include <memory>
#include <string>

#include "viewer/commands/DataCommandBase.h"

namespace velmo {

class QXBAdClickHandler;

class AdCommandGetAdConfig : public DataCommandBase {
  public:
    using DataCommandBase::DataCommandBase;
    static std::string commandName() { return "AdCommand.getAdConfig"; }
    std::string className() const override { return "AdCommandGetAdConfig"; }
    // The zone of a page's ad type ("BannerAd" → "article_standard"); other
    // types name the zone themselves.
    static std::string zoneForAdType(const std::string& adType);

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class AdCommandOpenAdLink : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "AdCommand.openAdLink"; }
    std::string className() const override { return "AdCommandOpenAdLink"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

}  // namespace velmo
