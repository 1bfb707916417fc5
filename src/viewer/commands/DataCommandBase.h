#pragma once

// The base of the data commands: the common arguments "limit" and "offset"
// (decimal text, 0 when absent) and "verbose" (a flag, on when absent), and
// the data source of the hosting story screen.

#include <cstdint>
#include <memory>

#include "viewer/commands/ViewerCommand.h"

namespace velmo {

class ContentItem;
class DataSource;

class DataCommandBase : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;

    void execute() override;

    std::int64_t limit() const { return limit_; }
    std::int64_t offset() const { return offset_; }
    bool verbose() const { return verbose_; }

  protected:
    // None when the page is not hosted by a story screen.
    std::shared_ptr<DataSource> dataSource() const;
    // {"message": "Couldn't find content item"}.
    void contentItemNotFound();
    // The item with its children in page form (verbose, offset, limit),
    // else contentItemNotFound().
    void answerWithItem(const std::shared_ptr<ContentItem>& item);

  private:
    std::int64_t limit_ = 0;
    std::int64_t offset_ = 0;
    bool verbose_ = true;
};

}  // namespace velmo
