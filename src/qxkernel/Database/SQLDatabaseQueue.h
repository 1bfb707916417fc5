#pragma once

// A serial queue that owns its own connection to a database file and runs
// blocks of work on it one at a time, optionally inside a transaction. Calls
// are synchronous: the caller waits while its block runs, after any block
// already queued. A call made from a block already running on the queue runs
// inline.

#include <functional>
#include <memory>
#include <string>

#include "platform/OperationQueue.h"
#include "qxkernel/Database/SQLConnection.h"

namespace velmo {

enum class SQLTransactionKind { Deferred, Immediate, Exclusive };

class SQLDatabaseQueue {
  public:
    // A queue on the file, its connection opened on the queue; none when the
    // connection cannot be opened.
    static std::shared_ptr<SQLDatabaseQueue> open(const std::string& path,
                                                  SQLConnectionOptions options = {});
    ~SQLDatabaseQueue();
    SQLDatabaseQueue(const SQLDatabaseQueue&) = delete;
    SQLDatabaseQueue& operator=(const SQLDatabaseQueue&) = delete;

    const std::string& path() const { return path_; }

    // Runs the block with the queue's connection.
    void inDatabase(const std::function<void(SQLConnection&)>& block);

    // Runs the block inside a transaction of that kind. The block sets
    // rollback to true to undo its work. Answers true when the transaction
    // began and was committed; a transaction that cannot begin does not run
    // the block.
    bool inTransaction(SQLTransactionKind kind,
                       const std::function<void(SQLConnection&, bool& rollback)>& block);

    // Closes the queue's connection and opens it again (on the queue).
    bool reopen();

  private:
    SQLDatabaseQueue(std::string path, SQLConnectionOptions options);

    std::string path_;
    std::shared_ptr<SQLConnection> connection_;
    platform::SerialQueue queue_;
};

}  // namespace velmo
