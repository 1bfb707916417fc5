#pragma once

// The page driving its story screen:
//
//   NativeUICommand.navigateTo?digest=d[&history=NO]  another story, pushed
//                                        or in place; no answer
//   NativeUICommand.back                  the screen's back button
//   NativeUICommand.viewUpdated?next=..&previous=..&metric=..  the page's report
//   NativeUICommand.metric?metric=/@section@/x  a content view ("@section@"
//                                        becomes the screen's ad area)
//   NativeUICommand.share?digest=d        the share menu for that story
//   NativeUICommand.shareWithDetails?...  the share menu with the page's texts
//   NativeUICommand.save?id=12            the save menu; answers null
//   NativeUICommand.showPhoto?url=...     the picture in a photo slideshow
//                                        pushed over the story; no answer
//
// Commands that replace the page or take the screen away do it once the
// dispatch of their URL has returned.

#include <string>

#include "viewer/commands/ViewerCommand.h"

namespace velmo {

class NativeUICommandNavigateTo : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "NativeUICommand.navigateTo"; }
    std::string className() const override { return "NativeUICommandNavigateTo"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class NativeUICommandShowPhoto : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "NativeUICommand.showPhoto"; }
    std::string className() const override { return "NativeUICommandShowPhoto"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

// Opens the application gallery ("GalleryURL" of "QXGallery") in a web
// screen of the class set here ("WebViewController" until the application
// names its own), pushed on the story's navigation; offline, an alert.
class NativeUICommandOpenAppGallery : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "NativeUICommand.openAppGallery"; }
    std::string className() const override { return "NativeUICommandOpenAppGallery"; }

    static void setViewControllerClassName(const std::string& name);
    static std::string viewControllerClassName();

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class NativeUICommandBack : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "NativeUICommand.back"; }
    std::string className() const override { return "NativeUICommandBack"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class NativeUICommandViewUpdated : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "NativeUICommand.viewUpdated"; }
    std::string className() const override { return "NativeUICommandViewUpdated"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class NativeUICommandMetric : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "NativeUICommand.metric"; }
    std::string className() const override { return "NativeUICommandMetric"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class NativeUICommandShare : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "NativeUICommand.share"; }
    std::string className() const override { return "NativeUICommandShare"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class NativeUICommandShareWithDetails : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "NativeUICommand.shareWithDetails"; }
    std::string className() const override { return "NativeUICommandShareWithDetails"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class NativeUICommandSave : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "NativeUICommand.save"; }
    std::string className() const override { return "NativeUICommandSave"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

}  // namespace velmo
