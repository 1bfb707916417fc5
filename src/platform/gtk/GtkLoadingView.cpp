// A loading screen as its ui::LoadingContent describes it: the progress
// frame (an image of the bundle), a progress bar or a spinner, and the
// buttons the screen offers (ui::ButtonContent, e.g. its cancel button).

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/gtk/GtkButtonRow.h"
#include "platform/gtk/GtkScreenHost.h"
#include "platform/gtk/GtkScreenViews.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/LoadingContent.h"

namespace velmo::platform {
namespace {

// Builds its widgets once in the constructor; update() then only shows, hides and refills them
// from the screen's current loading state.
class LoadingView : public ScreenView {
  public:
    explicit LoadingView(const std::shared_ptr<ui::ViewController>& screen)
        : ScreenView(screen, gtk_box_new(GTK_ORIENTATION_VERTICAL, 18)) {
        gtk_widget_add_css_class(root_, "velmo-loading");
        gtk_widget_set_hexpand(root_, TRUE);
        gtk_widget_set_vexpand(root_, TRUE);
        gtk_widget_set_valign(root_, GTK_ALIGN_FILL);

        // The top spacer and the bottom one both expand and split the spare height equally, so the
        // frame, bar, spinner and buttons stay in the vertical middle of the screen.
        GtkWidget* spacer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_widget_set_vexpand(spacer, TRUE);
        gtk_box_append(GTK_BOX(root_), spacer);

        frame_ = gtk_picture_new();
        gtkwidgets::decorative(frame_);
        gtk_widget_set_size_request(frame_, 160, 160);
        gtk_widget_set_halign(frame_, GTK_ALIGN_CENTER);
        gtk_box_append(GTK_BOX(root_), frame_);

        bar_ = gtk_progress_bar_new();
        gtkwidgets::accessibleName(bar_, "Download progress");
        gtk_widget_set_size_request(bar_, 200, -1);
        gtk_widget_set_halign(bar_, GTK_ALIGN_CENTER);
        gtk_box_append(GTK_BOX(root_), bar_);

        spinner_ = gtk_spinner_new();
        gtkwidgets::accessibleName(spinner_, "Loading");
        gtk_widget_set_size_request(spinner_, 32, 32);
        gtk_box_append(GTK_BOX(root_), spinner_);

        gtk_box_append(GTK_BOX(root_), buttons_.widget());

        GtkWidget* bottom = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_widget_set_vexpand(bottom, TRUE);
        gtk_box_append(GTK_BOX(root_), bottom);
    }

    void update(GtkScreenHost&) override {
        auto screen = this->screen();
        // When the screen is gone or has no loading content, a default-constructed LoadingState is
        // used instead.
        auto* content = screen ? screen->loadingContent() : nullptr;
        ui::LoadingState state = content ? content->loadingState() : ui::LoadingState{};

        bool showFrame = !state.frameName.empty();
        // The picture is loaded again only when the frame name changes, so repeated updates with
        // one frame don't reread the file; shownFrame_ keeps the last name while the frame is
        // hidden, so the same frame coming back is not reloaded.
        if (showFrame && state.frameName != shownFrame_) {
            shownFrame_ = state.frameName;
            auto path = Platform::current().bundle().pathForResource(shownFrame_, "");
            // When the bundle has no such resource, the picture is given a null filename, which
            // clears it.
            gtk_picture_set_filename(GTK_PICTURE(frame_), path ? path->c_str() : nullptr);
        }
        gtk_widget_set_visible(frame_, showFrame);

        gtk_widget_set_visible(bar_, state.progress.has_value());
        // The fraction runs from 0 to 1: a progress of 0.4 fills 40% of the bar.
        if (state.progress)
            gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), *state.progress);

        gtk_widget_set_visible(spinner_, state.spinner);
        // The spinner spins only while it is shown, so a hidden spinner does not animate.
        gtk_spinner_set_spinning(GTK_SPINNER(spinner_), state.spinner);

        buttons_.update();
    }

  private:
    GtkWidget* frame_;
    GtkWidget* bar_;
    GtkWidget* spinner_;
    // Default member initializers run after the ScreenView base is built, so screen_ is already
    // set here, and buttons_ exists before the constructor body appends its widget.
    ButtonRow buttons_{screen_};
    std::string shownFrame_;
};

}  // namespace

std::unique_ptr<ScreenView> makeLoadingView(const std::shared_ptr<ui::ViewController>& screen) {
    return std::make_unique<LoadingView>(screen);
}

}  // namespace velmo::platform
