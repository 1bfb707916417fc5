// A loading screen as its ui::LoadingContent describes it: the progress
// frame (an image of the bundle), a progress bar or a spinner, and the
// buttons the screen offers (ui::ButtonContent, e.g. its cancel button).

#include <cctype>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/gtk/GtkScreenHost.h"
#include "platform/gtk/GtkScreenViews.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/LoadingContent.h"

namespace velmo::platform {
namespace {

// "cancel" is shown as "Cancel".
std::string captionOf(const std::string& name) {
    std::string caption = name;
    if (!caption.empty())
        caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
    return caption;
}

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

        buttons_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
        gtk_widget_set_halign(buttons_, GTK_ALIGN_CENTER);
        gtk_box_append(GTK_BOX(root_), buttons_);

        GtkWidget* bottom = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_widget_set_vexpand(bottom, TRUE);
        gtk_box_append(GTK_BOX(root_), bottom);
    }

    ~LoadingView() override {
        for (GtkWidget* button = gtk_widget_get_first_child(buttons_); button;
             button = gtk_widget_get_next_sibling(button))
            g_signal_handlers_disconnect_by_data(button, this);
    }

    void update(GtkScreenHost&) override {
        auto screen = this->screen();
        auto* content = screen ? screen->loadingContent() : nullptr;
        ui::LoadingState state = content ? content->loadingState() : ui::LoadingState{};

        bool showFrame = !state.frameName.empty();
        if (showFrame && state.frameName != shownFrame_) {
            shownFrame_ = state.frameName;
            auto path = Platform::current().bundle().pathForResource(shownFrame_, "");
            gtk_picture_set_filename(GTK_PICTURE(frame_), path ? path->c_str() : nullptr);
        }
        gtk_widget_set_visible(frame_, showFrame);

        gtk_widget_set_visible(bar_, state.progress.has_value());
        if (state.progress)
            gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), *state.progress);

        gtk_widget_set_visible(spinner_, state.spinner);
        gtk_spinner_set_spinning(GTK_SPINNER(spinner_), state.spinner);

        auto* offered = dynamic_cast<ui::ButtonContent*>(screen.get());
        showButtons(offered ? offered->buttons() : std::vector<ui::ButtonInfo>{});
    }

  private:
    // One GTK button per button of the screen, named after it.
    void showButtons(const std::vector<ui::ButtonInfo>& buttons) {
        std::vector<std::string> names;
        for (const auto& button : buttons)
            names.push_back(button.name);
        if (names != shownButtons_) {
            for (GtkWidget* button = gtk_widget_get_first_child(buttons_); button;
                 button = gtk_widget_get_next_sibling(button))
                g_signal_handlers_disconnect_by_data(button, this);
            gtkwidgets::clearBox(GTK_BOX(buttons_));
            for (const auto& name : names) {
                GtkWidget* button = gtk_button_new_with_label(captionOf(name).c_str());
                gtk_widget_set_name(button, name.c_str());
                g_signal_connect(button, "clicked", G_CALLBACK(&LoadingView::buttonClicked), this);
                gtk_box_append(GTK_BOX(buttons_), button);
            }
            shownButtons_ = std::move(names);
        }
        std::size_t index = 0;
        for (GtkWidget* button = gtk_widget_get_first_child(buttons_); button;
             button = gtk_widget_get_next_sibling(button))
            gtk_widget_set_sensitive(button, buttons[index++].enabled);
    }

    static void buttonClicked(GtkButton* button, gpointer self) {
        // The press may take the screen away: keep it alive meanwhile.
        auto screen = static_cast<LoadingView*>(self)->screen();
        if (auto* offered = dynamic_cast<ui::ButtonContent*>(screen.get()))
            offered->pressButton(gtk_widget_get_name(GTK_WIDGET(button)));
    }

    GtkWidget* frame_;
    GtkWidget* bar_;
    GtkWidget* spinner_;
    GtkWidget* buttons_;
    std::string shownFrame_;
    std::vector<std::string> shownButtons_;
};

}  // namespace

std::unique_ptr<ScreenView> makeLoadingView(const std::shared_ptr<ui::ViewController>& screen) {
    return std::make_unique<LoadingView>(screen);
}

}  // namespace velmo::platform
