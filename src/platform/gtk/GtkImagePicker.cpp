/*
 * Lets the user pick a picture file with the native GTK chooser and hands it to an image picker
 * controller, re-encoded as JPEG at quality 90. The constructor shows the modal chooser. Its
 * response handler either cancels the picker or starts a GTask: a worker thread decodes and
 * encodes the file into a heap PickedPicture, and a completion callback on the main loop finishes
 * or cancels the picker. The picker is held only through weak pointers, so a picker that is gone
 * when the chooser answers or the encoding ends gets no call.
 */
#include "platform/gtk/GtkImagePicker.h"

#include <optional>
#include <string>

#include "platform/Log.h"

namespace velmo::platform {

namespace {

// The state one encoding carries from the main loop to the worker thread and back. It is owned by
// the GTask's data and deleted with the task.
struct PickedPicture {
    std::weak_ptr<ui::ImagePickerController> picker;
    std::string path;
    // Set only when decoding and encoding both succeed; its presence is what pickedEncoded tests.
    std::optional<std::string> jpeg;
    // Filled instead of jpeg, for the warning logged on the main loop.
    std::string failure;
};

// Worker thread: decodes the picture and encodes it as JPEG.
void encodePicked(GTask* task, gpointer, gpointer data, GCancellable*) {
    auto* picked = static_cast<PickedPicture*>(data);
    GError* error = nullptr;
    // Returns null, with error set, for an unreadable file or one no pixbuf loader understands.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(picked->path.c_str(), &error);
    gchar* buffer = nullptr;
    gsize size = 0;
    if (pixbuf && gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", &error, "quality", "90",
                                            nullptr)) {
        picked->jpeg = std::string(buffer, size);
        g_free(buffer);
    } else {
        // Falls back to fixed text when no GError was set.
        picked->failure = error ? error->message : "unknown error";
    }
    g_clear_error(&error);
    if (pixbuf)
        g_object_unref(pixbuf);
    // The boolean is always TRUE and is never read: the outcome travels in the task data.
    g_task_return_boolean(task, TRUE);
}

// Main loop: hands the picture over, or cancels.
void pickedEncoded(GObject*, GAsyncResult* result, gpointer) {
    // Runs on the main loop, so calling the picker here is on its thread.
    auto* picked = static_cast<PickedPicture*>(g_task_get_task_data(G_TASK(result)));
    // A picker taken away while encoding ran gets neither finish nor cancel.
    auto picker = picked->picker.lock();
    if (!picker)
        return;
    if (picked->jpeg) {
        picker->finish(std::move(*picked->jpeg));
    } else {
        log(LogLevel::Warning, "picker", picked->path + " is no picture: " + picked->failure);
        picker->cancel();
    }
}

}  // namespace

ImagePickerDialog::ImagePickerDialog(std::weak_ptr<ui::ImagePickerController> picker,
                                     GtkWindow* parent)
    : picker_(std::move(picker)) {
    chooser_ = gtk_file_chooser_native_new("Choose a Picture", parent, GTK_FILE_CHOOSER_ACTION_OPEN,
                                           "_Open", "_Cancel");
    GtkFileFilter* pictures = gtk_file_filter_new();
    gtk_file_filter_set_name(pictures, "Pictures");
    gtk_file_filter_add_pixbuf_formats(pictures);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser_), pictures);
    // The chooser keeps the filter, so only our own reference is dropped here.
    g_object_unref(pictures);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser_), TRUE);
    // The handler receives this object's address, so the destructor must disconnect it before the
    // object goes.
    g_signal_connect(chooser_, "response", G_CALLBACK(responded), this);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser_));
}

ImagePickerDialog::~ImagePickerDialog() {
    // Disconnecting before destroying ensures no response can reach a half-destroyed object.
    g_signal_handlers_disconnect_by_data(chooser_, this);
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(chooser_));
    g_object_unref(chooser_);
}

bool ImagePickerDialog::isFor(const ui::ViewController& screen) const {
    // When the picker is gone, lock() yields null, which never equals a real screen's address, so
    // the answer is false.
    return picker_.lock().get() == &screen;
}

void ImagePickerDialog::responded(GtkNativeDialog* dialog, int response, gpointer self) {
    auto& owner = *static_cast<ImagePickerDialog*>(self);
    auto picker = owner.picker_.lock();
    if (!picker)
        return;
    // Any response other than accept, such as cancel or closing the window, yields no file and
    // therefore cancels.
    GFile* file = response == GTK_RESPONSE_ACCEPT
                      ? gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog))
                      : nullptr;
    // A file without a local path also ends in cancel.
    char* path = file ? g_file_get_path(file) : nullptr;
    if (file)
        g_object_unref(file);
    if (!path) {
        picker->cancel();
        return;
    }
    // The weak pointer is copied, so the running task never keeps the picker alive. The path is
    // copied into std::string before the GLib string is freed.
    auto* picked = new PickedPicture{owner.picker_, path, std::nullopt, {}};
    g_free(path);
    // With no source object and no cancellable, pickedEncoded runs on the main context once the
    // worker returns.
    GTask* task = g_task_new(nullptr, nullptr, pickedEncoded, nullptr);
    g_task_set_task_data(task, picked,
                         [](gpointer data) { delete static_cast<PickedPicture*>(data); });
    // The running task holds its own reference until pickedEncoded returns, so our reference can
    // be dropped at once.
    g_task_run_in_thread(task, encodePicked);
    g_object_unref(task);
}

}  // namespace velmo::platform
