#pragma once

// The desktop's image picker: the system's file chooser over the window for
// a picker screen on show. A chosen picture is read and turned into JPEG on
// a worker thread and handed to the picker; closing the chooser, or a file
// that is no picture, cancels. Taking the picker away closes the chooser.
// Main loop only.

#include <gtk/gtk.h>

#include <memory>

#include "platform/ui/ImagePickerController.h"

namespace velmo::platform {

class ImagePickerDialog {
  public:
    ImagePickerDialog(std::weak_ptr<ui::ImagePickerController> picker, GtkWindow* parent);
    ~ImagePickerDialog();
    ImagePickerDialog(const ImagePickerDialog&) = delete;
    ImagePickerDialog& operator=(const ImagePickerDialog&) = delete;

    bool isFor(const ui::ViewController& screen) const;

  private:
    static void responded(GtkNativeDialog* dialog, int response, gpointer self);

    std::weak_ptr<ui::ImagePickerController> picker_;
    GtkFileChooserNative* chooser_ = nullptr;
};

}  // namespace velmo::platform
