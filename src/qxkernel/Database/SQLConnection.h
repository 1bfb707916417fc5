#pragma once

// The thin access layer over SQLite that the database managers use: one
// connection to one file, with updates and queries taking positional or
// named parameters, a row cursor read by column name, the last error, and
// transactions. Prepared statements are cached per connection.
//
// A connection is meant for one thread of use at a time (the main thread's
// reading connection, the writer queue's connection); its own bookkeeping is
// locked so that a stray call from another thread is still safe.

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/Value.h"

namespace velmo {

class SQLConnection;

// A parameter bound without a copy: NULL, an integer, or a text that stays
// alive until the update that binds it returns (rows written in bulk).
class SQLParameter {
  public:
    SQLParameter() = default;
    SQLParameter(std::int64_t number) : v_(number) {}
    SQLParameter(std::string_view text) : v_(text) {}
    // NULL when absent.
    SQLParameter(const std::optional<std::string>& text) {
        if (text)
            v_ = std::string_view(*text);
    }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&v_); }
    const std::string_view* text() const { return std::get_if<std::string_view>(&v_); }

  private:
    std::variant<std::monostate, std::int64_t, std::string_view> v_;
};

// One prepared statement; shared between the cache and the cursor that runs it.
class SQLStatement {
  public:
    SQLStatement(sqlite3_stmt* statement, std::string sql);
    ~SQLStatement();
    SQLStatement(const SQLStatement&) = delete;
    SQLStatement& operator=(const SQLStatement&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    const std::string& sql() const { return sql_; }
    bool inUse() const { return inUse_; }
    void setInUse(bool inUse) { inUse_ = inUse; }
    // Resets the statement for its next use.
    void reset();
    // Finalizes now (the connection closes); the object stays as an empty shell.
    void finalize();

  private:
    sqlite3_stmt* statement_;
    std::string sql_;
    bool inUse_ = false;
};

// The rows of a query. Columns are found by name without regard to case;
// when two columns share a name the later one counts. Closing (or
// destroying) the cursor hands its statement back to the connection.
class SQLResultSet {
  public:
    SQLResultSet(std::shared_ptr<SQLStatement> statement, std::weak_ptr<SQLConnection> connection);
    ~SQLResultSet();
    SQLResultSet(const SQLResultSet&) = delete;
    SQLResultSet& operator=(const SQLResultSet&) = delete;

    // Steps to the next row; false at the end, on an error or once closed.
    // An error (for example a table dropped since the statement was
    // prepared) is logged as "Database error %d: %@" and kept as the
    // connection's last error.
    bool next();
    void close();
    // Whether stepping met an error (rather than the end of the rows).
    bool failed() const { return failed_; }

    int columnCount() const;
    std::string columnName(int index) const;
    // The index of the named column, or -1.
    int columnIndex(std::string_view name) const;

    bool columnIsNull(std::string_view name) const;
    bool columnIsNull(int index) const;
    // The column's text; none for NULL or an unknown column. Numbers come out
    // as SQLite writes them ("3", "2.5").
    std::optional<std::string> stringForColumn(std::string_view name) const;
    std::optional<std::string> stringForColumn(int index) const;
    // The same text without a copy, valid until the cursor moves.
    std::optional<std::string_view> textForColumn(int index) const;
    // Integers and reals; 0 for NULL or an unknown column.
    std::int64_t longForColumn(std::string_view name) const;
    std::int64_t longForColumn(int index) const;
    int intForColumn(std::string_view name) const { return static_cast<int>(longForColumn(name)); }
    double doubleForColumn(std::string_view name) const;
    double doubleForColumn(int index) const;
    // The column's bytes (a blob, or the bytes of a text); none for NULL or
    // an unknown column.
    std::optional<Bytes> dataForColumn(std::string_view name) const;
    std::optional<Bytes> dataForColumn(int index) const;
    // The column as a value of its stored type (null, integer, real, string, data).
    Value valueForColumn(int index) const;
    // Every column of the current row keyed by its name (later columns of the
    // same name win), NULL columns as null values.
    Dictionary rowDictionary() const;

  private:
    void buildColumnIndex() const;
    bool onRow() const { return statement_ && statement_->get() && onRow_; }

    std::shared_ptr<SQLStatement> statement_;
    std::weak_ptr<SQLConnection> connection_;
    bool onRow_ = false;
    bool failed_ = false;
    mutable bool columnsIndexed_ = false;
    mutable std::unordered_map<std::string, int> columns_;  // lower-case name -> index
};

// What a connection is opened with.
struct SQLConnectionOptions {
    // Create the file when it is missing (otherwise a missing file fails).
    bool create = false;
    // How long a statement waits for a lock held by another connection.
    int busyTimeoutMilliseconds = 5000;
    // Cache prepared statements by their SQL text.
    bool cacheStatements = true;
    // A file that came from outside: its triggers never fire and its views
    // cannot be read, so opening and querying it runs none of its code.
    bool refuseTriggersAndViews = false;
    // How long one step of a statement may run before it is interrupted
    // (SQLITE_INTERRUPT); 0: no bound.
    double maxStepSeconds = 0;
};

class SQLConnection : public std::enable_shared_from_this<SQLConnection> {
  public:
    SQLConnection(std::string path, SQLConnectionOptions options);
    ~SQLConnection();
    SQLConnection(const SQLConnection&) = delete;
    SQLConnection& operator=(const SQLConnection&) = delete;

    // Opens the file. Every connection is defensive (no writable schema, no
    // functions of the file's schema run with elevated trust), because the
    // files we open may come from a download. False when it cannot be opened;
    // the error is then in lastErrorMessage().
    bool open();
    // Finalizes every statement (open cursors stop answering rows) and closes.
    void close();
    bool isOpen() const;
    const std::string& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // Runs a statement that returns no rows (rows, when there are, are
    // stepped over). Positional parameters bind in order; named parameters
    // (":name", "@name", "$name") bind the dictionary's value for "name",
    // NULL when the dictionary lacks it.
    bool executeUpdate(std::string_view sql, const std::vector<Value>& arguments = {});
    bool executeUpdate(std::string_view sql, const Dictionary& namedArguments);
    // Binds every parameter, named or not, by its position (a named one's
    // position is where its name first appears).
    bool executeUpdate(std::string_view sql, std::span<const SQLParameter> parameters);

    // Prepares and binds a query; none when that fails. The caller closes
    // the cursor (or lets it go).
    std::unique_ptr<SQLResultSet> executeQuery(std::string_view sql,
                                               const std::vector<Value>& arguments = {});
    std::unique_ptr<SQLResultSet> executeQuery(std::string_view sql,
                                               const Dictionary& namedArguments);

    // Transactions.
    bool beginTransaction();  // exclusive
    bool beginDeferredTransaction();
    bool beginImmediateTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    // The state of the last call: SQLITE_OK when it succeeded.
    int lastErrorCode() const;
    std::string lastErrorMessage() const;
    bool hadError() const;

    std::int64_t lastInsertRowId() const;
    int changes() const;

  private:
    friend class SQLResultSet;

    std::shared_ptr<SQLStatement> prepare(std::string_view sql);
    bool bind(SQLStatement& statement, const std::vector<Value>& arguments);
    bool bind(SQLStatement& statement, const Dictionary& namedArguments);
    bool bind(SQLStatement& statement, std::span<const SQLParameter> parameters);
    bool bindValue(SQLStatement& statement, int index, const Value& value);
    bool step(SQLStatement& statement);
    std::unique_ptr<SQLResultSet> makeResultSet(std::shared_ptr<SQLStatement> statement);
    void returnStatement(const std::shared_ptr<SQLStatement>& statement);
    void setError(int code, std::string message);
    void clearError();
    void dropStatement(const std::shared_ptr<SQLStatement>& statement);

    std::string path_;
    SQLConnectionOptions options_;
    sqlite3* db_ = nullptr;

    // Starts the clock of maxStepSeconds for the step about to run.
    void stepStarting();
    static int progressHandler(void* connection);

    // When the running step started (steady clock, nanoseconds).
    std::atomic<std::int64_t> stepStartedNanos_{0};

    mutable std::recursive_mutex mutex_;
    int lastErrorCode_ = SQLITE_OK;
    std::string lastErrorMessage_ = "not an error";
    // Cached statements by SQL text; a statement in use by a cursor is not
    // handed out again (a fresh one is prepared instead).
    std::unordered_multimap<std::string, std::shared_ptr<SQLStatement>> cache_;
    // Every statement made by this connection, so close() can finalize those
    // still held by cursors.
    std::vector<std::weak_ptr<SQLStatement>> statements_;
};

}  // namespace velmo
