#pragma once

// A list screen the automation opens to measure how the desktop renders a
// long list, apart from the application's own lists (which hold about a
// hundred stories at most): `rows` rows, each with a title, a subtitle and a
// thumbnail whose address is the pattern with "{}" replaced by the row's
// number. With a formatter name, each row is dressed by that formatter of
// the configuration as a story row of the application's lists is (a story
// with a title, an excerpt and a date). Tapping a row does nothing.

#include <memory>
#include <string>

#include "platform/ui/ListContent.h"
#include "platform/ui/ViewController.h"

namespace velmo::desktop {

class AutomationList : public ui::ViewController, public ui::ListContent {
  public:
    AutomationList(int rows, std::string thumbnailPattern, std::string formatterName = {});

    std::string className() const override { return "AutomationList"; }
    ui::ListContent* listContent() override { return this; }

    int numberOfRows(int section) const override { return section == 0 ? rows_ : 0; }
    ui::RowInfo rowInfo(int section, int row) const override;
    void didSelectRow(int, int) override {}

  private:
    int rows_;
    std::string thumbnailPattern_;
    std::string formatterName_;
};

}  // namespace velmo::desktop
