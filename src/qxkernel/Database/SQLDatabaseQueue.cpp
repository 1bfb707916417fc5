/*
 * Runs all work on one database connection through a serial queue. open() builds the object, opens
 * the connection on that queue, and returns nothing if the open fails. After that, inDatabase,
 * inTransaction and reopen each run their block synchronously on the same queue. The destructor
 * closes the connection on the queue once earlier work has drained.
 */
#include "qxkernel/Database/SQLDatabaseQueue.h"

#include <utility>

namespace velmo {

SQLDatabaseQueue::SQLDatabaseQueue(std::string path, SQLConnectionOptions options)
    : path_(std::move(path)),
      connection_(std::make_shared<SQLConnection>(path_, options)),
      queue_("database.writer") {}

SQLDatabaseQueue::~SQLDatabaseQueue() {
    // Close on the queue's own thread, after whatever is still queued.
    queue_.sync([this] { connection_->close(); });
}

std::shared_ptr<SQLDatabaseQueue> SQLDatabaseQueue::open(const std::string& path,
                                                         SQLConnectionOptions options) {
    // The constructor is private, so new is used rather than make_shared. When the open fails,
    // this object is dropped and its destructor closes the connection on the queue.
    std::shared_ptr<SQLDatabaseQueue> queue(new SQLDatabaseQueue(path, options));
    bool opened = false;
    queue->queue_.sync([&] { opened = queue->connection_->open(); });
    if (!opened)
        return nullptr;
    return queue;
}

void SQLDatabaseQueue::inDatabase(const std::function<void(SQLConnection&)>& block) {
    queue_.sync([&] { block(*connection_); });
}

bool SQLDatabaseQueue::inTransaction(
    SQLTransactionKind kind, const std::function<void(SQLConnection&, bool& rollback)>& block) {
    bool committed = false;
    queue_.sync([&] {
        SQLConnection& db = *connection_;
        bool began = false;
        switch (kind) {
            case SQLTransactionKind::Deferred:
                began = db.beginDeferredTransaction();
                break;
            case SQLTransactionKind::Immediate:
                began = db.beginImmediateTransaction();
                break;
            // Exclusive maps to beginTransaction; the other two kinds each have their own begin
            // call.
            case SQLTransactionKind::Exclusive:
                began = db.beginTransaction();
                break;
        }
        // When the begin fails, the block never runs and committed stays false.
        if (!began)
            return;
        bool rollback = false;
        block(db, rollback);
        if (rollback) {
            db.rollback();
            return;
        }
        committed = db.commit();
        // A commit that fails (for example while another connection holds
        // a lock past the busy timeout) leaves the transaction open.
        if (!committed && db.inTransaction())
            db.rollback();
    });
    // False when the begin failed, when the block set rollback, or when the commit failed.
    return committed;
}

bool SQLDatabaseQueue::reopen() {
    bool opened = false;
    queue_.sync([&] {
        // Close and open run in one block, so no other queued work can see the connection between
        // them.
        connection_->close();
        opened = connection_->open();
    });
    return opened;
}

}  // namespace velmo
