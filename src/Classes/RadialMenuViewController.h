#pragma once

// The category and feed menu, as a stand-in until the radial menu itself
// is built: a list of the choices the radial menu offers ("All topics", the
// topic feeds, "All shows", the show feeds, read from the content), each
// telling the main screen what to show and closing the menu.
//
// Main run loop only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ListContent.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class DataSource;
class RadialMenuDelegate;

class RadialMenuViewController : public ui::ViewController, public ui::ListContent {
  public:
    static constexpr const char* kInterfaceFile = "RadialMenuViewController";

    struct Choice {
        std::string category;
        std::string feed;  // empty: the whole category
        std::string title;
    };

    RadialMenuViewController(std::weak_ptr<RadialMenuDelegate> delegate,
                             std::shared_ptr<DataSource> content);

    std::string className() const override { return kInterfaceFile; }

    void viewDidLoad() override;
    // Cleared when the main screen goes.
    void setDelegate(std::weak_ptr<RadialMenuDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::vector<Choice>& choices() const { return choices_; }
    // Tells the main screen and closes the menu.
    void choose(const Choice& choice);

    ui::ListContent* listContent() override { return this; }
    int numberOfRows(int section) const override;
    ui::RowInfo rowInfo(int section, int row) const override;
    void didSelectRow(int section, int row) override;

  private:
    void readChoices();

    std::weak_ptr<RadialMenuDelegate> delegate_;
    std::shared_ptr<DataSource> content_;
    std::vector<Choice> choices_;
};

}  // namespace velmo
