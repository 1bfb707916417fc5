#pragma once

// The content database: a database manager that creates its file and tables
// when needed, imports every content row of a freshly downloaded
// configuration database in one transaction, and writes through a serial
// queue with a connection of its own. Lists read through the base
// connection on the main thread; the file is in write-ahead-log mode, so
// they keep seeing the previous rows while a write runs.
//
// Saving streamed content items lives with the content item model
// (WritableDatabaseManagerSave.cpp); it writes through queue() too.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Database/SQLDatabaseQueue.h"

namespace velmo {

class ContentItem;

class WritableDatabaseManager : public QXDatabaseManager {
  public:
    // The file of that name with the type "db" in the documents directory;
    // none when the file cannot be created or the tables cannot be made.
    static std::shared_ptr<WritableDatabaseManager> initWithName(const std::string& name);
    // The writer's connection options may be given (a shorter busy timeout
    // for tests and tools).
    static std::shared_ptr<WritableDatabaseManager> initWithPath(
        const std::string& path, const SQLConnectionOptions& writerOptions = {});

    WritableDatabaseManager(Passkey, std::string path);
    ~WritableDatabaseManager() override;

    // Replaces every content row by those of the source (the configuration
    // database); false when anything failed, and then the previous rows stay.
    bool importDataFromDatabase(const QXDatabaseManager& source);
    // The same import on the manager's worker thread, so the main loop keeps
    // turning while the writer queue works; the completion gets the answer
    // on the main run loop. Lists keep reading the previous rows meanwhile.
    void importDataFromDatabaseInBackground(const QXDatabaseManager& source,
                                            std::function<void(bool imported)> completion);

    // Saves streamed items as rows of their dictionary form, in one
    // transaction on the writer queue; true when every item was committed.
    // The first item that fails rolls all of them back
    // (WritableDatabaseManagerSave.cpp).
    bool saveContentItems(const std::vector<std::shared_ptr<ContentItem>>& items);

    // Builds the search index on the writer queue now, waiting for it
    // (tools, benchmarks, tests); false when the build failed.
    bool buildSearchIndex();
    // Builds the search index on the manager's worker unless a build is
    // already asked for; any thread may ask (WritableDatabaseManagerSearch.cpp).
    void requestSearchIndex();

    struct StreamedSave {
        // The items that passed the checks, in the order given; written
        // when committed (a failed transaction writes none).
        std::vector<std::shared_ptr<ContentItem>> kept;
        bool committed = false;
    };
    // Saves the items a streaming request brought for the lists of those
    // parents, in one transaction. A streamed item may only add a story to
    // one of those lists or replace a streamed story of the same list: an
    // item whose id is not positive, whose parent was not asked for, or
    // whose id belongs to a section, to the root, to another parent's row
    // or to another row's detail is dropped with a log line, and the
    // others are saved.
    StreamedSave saveStreamedContentItems(const std::vector<std::shared_ptr<ContentItem>>& items,
                                          const std::vector<std::int64_t>& parents);

    // The content database has no configuration row.
    bool isValid() override { return isContentItemsValid(); }

    // Creates (when needed) the file of that name in the documents directory
    // (or at that path), checks that it is a database, switches it to
    // write-ahead logging and closes it again.
    static bool createDatabase(const std::string& name);
    static bool createDatabaseAtPath(const std::string& path);
    bool createTables();

    // The writer queue. Throws std::logic_error("Queue cannot be nil") when
    // there is none (a programming error).
    SQLDatabaseQueue& queue();

  private:
    static bool createTablesOn(SQLDatabaseQueue& writer);
    static bool importInto(SQLDatabaseQueue& writer, const std::string& sourcePath);

    std::shared_ptr<SQLDatabaseQueue> queue_;
    std::atomic<bool> searchIndexRequested_{false};
};

}  // namespace velmo
