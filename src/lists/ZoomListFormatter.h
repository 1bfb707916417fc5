#pragma once

// A list's formatter: a named set of display settings from the "ZoomList"
// configuration section ("ZoomListFormatters"), deciding row heights, the
// table's colours and how a row's cell is dressed.
//
// The registry of formatters is filled once per application context on
// first use: each entry whose "FormatterType" names one of the formatter
// classes below gets a formatter of that class. Class names read from the
// configuration resolve only through this fixed table, never to anything
// else.
//
// Main run loop only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lists/IndexPath.h"
#include "platform/Value.h"
#include "platform/ui/ListContent.h"

namespace velmo {

class ContentItem;

class ZoomListFormatter {
  public:
    ZoomListFormatter(std::string name, Dictionary settings);
    virtual ~ZoomListFormatter();

    // The formatter registered under the name; none when there is none.
    static std::shared_ptr<ZoomListFormatter> formatterForName(const std::string& name);
    static void registerFormatter(std::shared_ptr<ZoomListFormatter> formatter);
    // The formatter classes a configuration entry may name.
    static const std::vector<std::string>& formatterClassNames();
    // A formatter of the named class, none for any other name.
    static std::shared_ptr<ZoomListFormatter> make(const std::string& className, std::string name,
                                                   Dictionary settings);

    static ui::Color uiColorForString(std::string_view text);

    const std::string& name() const { return name_; }
    const Dictionary& settings() const { return settings_; }
    virtual std::string className() const { return "ZoomListFormatter"; }

    // Heights: 0 means "the list's own".
    virtual double heightForRow(const IndexPath& indexPath, const ContentItem* item) const;
    virtual double heightForHeaderInSection(int section, const ContentItem* item) const;
    virtual double heightForFooterInSection(int section, const ContentItem* item) const;

    // Dresses a story row's cell (not for ad rows).
    virtual void formatCell(ui::RowLook& look, const IndexPath& indexPath,
                            const ContentItem& item) const;
    // The last adjustment just before the row is shown.
    virtual void formatCellForDisplay(ui::RowLook& look, const IndexPath& indexPath,
                                      const ContentItem& item) const;

    virtual ui::Color tableBackgroundColor() const;
    virtual ui::Color tableSeparatorColor() const;
    virtual std::optional<std::string> tableBackgroundImageName() const;
    // The interface file of the formatter's cells (also their reuse name).
    virtual std::optional<std::string> nibName() const;

  protected:
    // The colour under the key, computed once; the fallback when absent.
    ui::Color colorSetting(const std::string& key, ui::Color fallback) const;
    std::optional<ui::Color> colorSetting(const std::string& key) const;

  private:
    std::string name_;
    // A mutable copy: computed colours are cached back under "_Computed<key>".
    mutable Dictionary settings_;
};

}  // namespace velmo
