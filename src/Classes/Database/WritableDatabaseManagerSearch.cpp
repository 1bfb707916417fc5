// Building the content search index on the writer queue (ContentSearchIndex.h).

#include "Classes/Database/ContentSearchIndex.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/Platform.h"

namespace velmo {

bool WritableDatabaseManager::buildSearchIndex() {
    bool built = false;
    queue().inDatabase([&](SQLConnection& db) { built = content_search::rebuild(db); });
    return built;
}

void WritableDatabaseManager::requestSearchIndex() {
    if (searchIndexRequested_.exchange(true))
        return;
    std::weak_ptr<WritableDatabaseManager> weak =
        std::static_pointer_cast<WritableDatabaseManager>(shared_from_this());
    // The worker is started from the main loop; the work holds the writer
    // queue, never the manager.
    platform::mainLoop().runOnMain([weak] {
        auto manager = weak.lock();
        if (!manager)
            return;
        std::shared_ptr<SQLDatabaseQueue> writer = manager->queue_;
        if (!writer) {
            manager->searchIndexRequested_ = false;
            return;
        }
        manager->runOnWorker(
            [writer] {
                // Checked again on the writer: an earlier request may have
                // built it meanwhile.
                writer->inDatabase([](SQLConnection& db) {
                    if (!content_search::isCurrentOn(db))
                        content_search::rebuild(db);
                });
            },
            [weak] {
                if (auto done = weak.lock())
                    done->searchIndexRequested_ = false;
            });
    });
}

}  // namespace velmo
