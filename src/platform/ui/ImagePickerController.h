#pragma once

// The platform's image picker: the reader takes a photo or picks one of
// the pictures, possibly cropping it, or cancels. The backend shows it
// (desktop: a file chooser) and hands back the picture as JPEG bytes
// through finish(); cancel() reports nothing picked. The owner hears once
// and dismisses the picker.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/ViewController.h"

namespace velmo::ui {

enum class ImagePickerSource { Camera, PhotoLibrary };

class ImagePickerController : public ViewController {
  public:
    std::string className() const override { return "ImagePickerController"; }

    ImagePickerSource source = ImagePickerSource::PhotoLibrary;
    bool allowsEditing = false;
    // The JPEG picked, none when the reader cancelled.
    std::function<void(ImagePickerController&, const std::optional<std::string>& jpeg)> onFinish;

    void finish(std::string jpeg) { report(std::move(jpeg)); }
    void cancel() { report(std::nullopt); }

  private:
    void report(const std::optional<std::string>& jpeg) {
        auto keep = weak_from_this().lock();
        auto handler = std::move(onFinish);
        onFinish = nullptr;
        if (handler)
            handler(*this, jpeg);
    }
};

}  // namespace velmo::ui
