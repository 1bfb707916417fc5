// The loading screens: the application's with its progress frames and
// cancel button, the one with a progress bar, and the plain one (a spinner).

#include <string>

#include "Classes/LoadingViewController.h"
#include "Classes/VelmoLoadingViewController.h"
#include "platform/Platform.h"
#include "platform/gtk/GtkScreenHost.h"
#include "platform/gtk/GtkScreenViews.h"
#include "platform/gtk/GtkWidgets.h"

namespace velmo::platform {
namespace {

class LoadingView : public ScreenView {
  public:
    explicit LoadingView(const std::shared_ptr<ui::ViewController>& screen)
        : ScreenView(screen, gtk_box_new(GTK_ORIENTATION_VERTICAL, 18)) {
        gtk_widget_add_css_class(root_, "velmo-loading");
        gtk_widget_set_hexpand(root_, TRUE);
        gtk_widget_set_vexpand(root_, TRUE);
        gtk_widget_set_valign(root_, GTK_ALIGN_FILL);

        GtkWidget* spacer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_widget_set_vexpand(spacer, TRUE);
        gtk_box_append(GTK_BOX(root_), spacer);

        frame_ = gtk_picture_new();
        gtk_widget_set_size_request(frame_, 160, 160);
        gtk_widget_set_halign(frame_, GTK_ALIGN_CENTER);
        gtk_box_append(GTK_BOX(root_), frame_);

        bar_ = gtk_progress_bar_new();
        gtk_widget_set_size_request(bar_, 200, -1);
        gtk_widget_set_halign(bar_, GTK_ALIGN_CENTER);
        gtk_box_append(GTK_BOX(root_), bar_);

        spinner_ = gtk_spinner_new();
        gtk_widget_set_size_request(spinner_, 32, 32);
        gtk_box_append(GTK_BOX(root_), spinner_);

        cancel_ = gtk_button_new_with_label("Cancel");
        gtk_widget_set_halign(cancel_, GTK_ALIGN_CENTER);
        g_signal_connect(cancel_, "clicked", G_CALLBACK(&LoadingView::cancelClicked), this);
        gtk_box_append(GTK_BOX(root_), cancel_);

        GtkWidget* bottom = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_widget_set_vexpand(bottom, TRUE);
        gtk_box_append(GTK_BOX(root_), bottom);
    }

    ~LoadingView() override { g_signal_handlers_disconnect_by_data(cancel_, this); }

    void update(GtkScreenHost&) override {
        auto screen = this->screen();
        auto* velmo = dynamic_cast<VelmoLoadingViewController*>(screen.get());
        auto* withBar = dynamic_cast<ProgressIndicatorLoadingViewController*>(screen.get());

        bool showFrame =
            velmo && !velmo->progressImageHidden() && !velmo->progressImageName().empty();
        if (showFrame && velmo->progressImageName() != shownFrame_) {
            shownFrame_ = velmo->progressImageName();
            auto path = Platform::current().bundle().pathForResource(shownFrame_, "");
            gtk_picture_set_filename(GTK_PICTURE(frame_), path ? path->c_str() : nullptr);
        }
        gtk_widget_set_visible(frame_, showFrame);
        gtk_widget_set_visible(cancel_, velmo != nullptr);

        gtk_widget_set_visible(bar_, withBar && !withBar->progressBarHidden());
        if (withBar)
            gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), withBar->progress());

        bool plain = !velmo && !withBar;
        gtk_widget_set_visible(spinner_, plain || (velmo && !showFrame));
        gtk_spinner_set_spinning(GTK_SPINNER(spinner_), gtk_widget_get_visible(spinner_));
    }

  private:
    static void cancelClicked(GtkButton*, gpointer self) {
        auto screen = static_cast<LoadingView*>(self)->screen();
        if (auto* velmo = dynamic_cast<VelmoLoadingViewController*>(screen.get()))
            velmo->cancelButtonPressed();
    }

    GtkWidget* frame_;
    GtkWidget* bar_;
    GtkWidget* spinner_;
    GtkWidget* cancel_;
    std::string shownFrame_;
};

}  // namespace

std::unique_ptr<ScreenView> makeLoadingView(const std::shared_ptr<ui::ViewController>& screen) {
    return std::make_unique<LoadingView>(screen);
}

}  // namespace velmo::platform
