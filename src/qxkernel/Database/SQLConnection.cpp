/*
 * Wraps SQLite so that one SQLConnection owns one open file and every statement prepared on it.
 * executeUpdate prepares a statement, reusing a cached one with the same text when one is free,
 * then binds it, steps it to the end and hands it back through returnStatement. executeQuery
 * instead gives the bound statement to an SQLResultSet, which steps one row per next() and returns
 * the statement on close, or finalizes it itself once the connection is gone. Before every step,
 * stepStarting restarts a clock that progressHandler compares with maxStepSeconds to interrupt a
 * long step. Each failure is kept as the connection's last error, which is cleared at open and at
 * each prepare.
 */
#include "qxkernel/Database/SQLConnection.h"

#include "platform/AsciiText.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/Log.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

// SQLite calls the progress handler every this many virtual machine steps.
constexpr int kProgressInterval = 10000;

// A steady clock, so changes of the wall clock neither cut short nor stretch the step bound.
std::int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Falls back to "unknown error" when there is no handle or SQLite gives no message.
std::string errorText(sqlite3* db) {
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return message ? message : "unknown error";
}

}  // namespace

// ---- SQLStatement ----

SQLStatement::SQLStatement(sqlite3_stmt* statement, std::string sql)
    : statement_(statement), sql_(std::move(sql)) {}

SQLStatement::~SQLStatement() {
    finalize();
}

void SQLStatement::reset() {
    if (!statement_)
        return;
    // Clearing the bindings as well as resetting means a reused statement starts with every
    // parameter NULL, so a named parameter that a later call leaves unbound never keeps an earlier
    // call's value.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void SQLStatement::finalize() {
    if (statement_)
        sqlite3_finalize(statement_);
    // Emptied after finalizing, so reset, a later finalize and the destructor do nothing on a
    // statement that close() already finished.
    statement_ = nullptr;
}

// ---- SQLResultSet ----

SQLResultSet::SQLResultSet(std::shared_ptr<SQLStatement> statement,
                           std::weak_ptr<SQLConnection> connection)
    : statement_(std::move(statement)), connection_(std::move(connection)) {}

SQLResultSet::~SQLResultSet() {
    close();
}

bool SQLResultSet::next() {
    // Cleared before stepping, so after the end, an error or a close, every column reader sees no
    // row and answers null, 0 or none.
    onRow_ = false;
    if (!statement_ || !statement_->get())
        return false;
    // Each row gets its own time budget; the connection may already be destroyed, hence the weak
    // pointer.
    if (auto connection = connection_.lock())
        connection->stepStarting();
    int rc = sqlite3_step(statement_->get());
    if (rc == SQLITE_ROW) {
        onRow_ = true;
        return true;
    }
    // Anything other than a row or the end is an error, including SQLITE_INTERRUPT from the
    // progress handler; failed_ lets the caller tell it apart from a normal end.
    if (rc != SQLITE_DONE) {
        failed_ = true;
        std::string message = errorText(sqlite3_db_handle(statement_->get()));
        platform::log(velmo::format("Database error %d: %@", rc, message));
        if (auto connection = connection_.lock())
            connection->setError(rc, std::move(message));
    }
    return false;
}

void SQLResultSet::close() {
    onRow_ = false;
    if (!statement_)
        return;
    // statement_ is left empty before the hand-back, so a destructor's close after an explicit
    // close returns at once.
    auto statement = std::move(statement_);
    statement_.reset();
    if (auto connection = connection_.lock()) {
        // The connection resets the statement and frees it for reuse, or finalizes it when there
        // is no caching; with no connection left, the cursor finalizes it here.
        connection->returnStatement(statement);
    } else {
        statement->finalize();
    }
}

int SQLResultSet::columnCount() const {
    return statement_ && statement_->get() ? sqlite3_column_count(statement_->get()) : 0;
}

std::string SQLResultSet::columnName(int index) const {
    if (!statement_ || !statement_->get() || index < 0 || index >= columnCount())
        return {};
    const char* name = sqlite3_column_name(statement_->get(), index);
    return name ? name : "";
}

// Maps each lower-cased name to its index; a repeated name is overwritten, so for columns "ID" and
// "id" a lookup of "Id" gives 1.
void SQLResultSet::buildColumnIndex() const {
    columns_.clear();
    int count = columnCount();
    for (int i = 0; i < count; ++i)
        columns_[asciiLowercase(columnName(i))] = i;  // later wins
    columnsIndexed_ = true;
}

int SQLResultSet::columnIndex(std::string_view name) const {
    // Built on the first lookup and kept for the cursor's life.
    if (!columnsIndexed_)
        buildColumnIndex();
    auto found = columns_.find(asciiLowercase(name));
    return found == columns_.end() ? -1 : found->second;
}

bool SQLResultSet::columnIsNull(int index) const {
    // One guard for all readers: no current row, -1 from an unknown name, or an index out of range
    // all count as NULL.
    if (!onRow() || index < 0 || index >= columnCount())
        return true;
    return sqlite3_column_type(statement_->get(), index) == SQLITE_NULL;
}

bool SQLResultSet::columnIsNull(std::string_view name) const {
    return columnIsNull(columnIndex(name));
}

std::optional<std::string> SQLResultSet::stringForColumn(int index) const {
    if (auto text = textForColumn(index))
        return std::string(*text);
    return std::nullopt;
}

std::optional<std::string_view> SQLResultSet::textForColumn(int index) const {
    if (columnIsNull(index))
        return std::nullopt;
    // The text is fetched before its length, so the byte count is of the converted text; a null
    // pointer from a non-NULL column comes out as empty text, not none.
    const unsigned char* text = sqlite3_column_text(statement_->get(), index);
    int length = sqlite3_column_bytes(statement_->get(), index);
    if (!text)
        return std::string_view();
    return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

std::optional<std::string> SQLResultSet::stringForColumn(std::string_view name) const {
    return stringForColumn(columnIndex(name));
}

std::int64_t SQLResultSet::longForColumn(int index) const {
    if (columnIsNull(index))
        return 0;
    return sqlite3_column_int64(statement_->get(), index);
}

std::int64_t SQLResultSet::longForColumn(std::string_view name) const {
    return longForColumn(columnIndex(name));
}

double SQLResultSet::doubleForColumn(int index) const {
    if (columnIsNull(index))
        return 0;
    return sqlite3_column_double(statement_->get(), index);
}

double SQLResultSet::doubleForColumn(std::string_view name) const {
    return doubleForColumn(columnIndex(name));
}

std::optional<Bytes> SQLResultSet::dataForColumn(int index) const {
    if (columnIsNull(index))
        return std::nullopt;
    const void* blob = sqlite3_column_blob(statement_->get(), index);
    int length = sqlite3_column_bytes(statement_->get(), index);
    // A zero-length blob comes out as empty bytes, which stays distinct from none for NULL.
    if (!blob || length <= 0)
        return Bytes();
    const auto* begin = static_cast<const std::uint8_t*>(blob);
    return Bytes(begin, begin + length);
}

std::optional<Bytes> SQLResultSet::dataForColumn(std::string_view name) const {
    return dataForColumn(columnIndex(name));
}

Value SQLResultSet::valueForColumn(int index) const {
    if (columnIsNull(index))
        return Value();
    // The null case is already out, so the optional readers dereferenced below cannot return an
    // empty value; text and any other type fall to the string reader.
    switch (sqlite3_column_type(statement_->get(), index)) {
        case SQLITE_INTEGER:
            return Value(static_cast<long long>(sqlite3_column_int64(statement_->get(), index)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(statement_->get(), index));
        case SQLITE_BLOB:
            return Value(*dataForColumn(index));
        default:
            return Value(*stringForColumn(index));
    }
}

Dictionary SQLResultSet::rowDictionary() const {
    Dictionary row;
    int count = columnCount();
    for (int i = 0; i < count; ++i)
        row.set(columnName(i), valueForColumn(i));
    return row;
}

// ---- SQLConnection ----

SQLConnection::SQLConnection(std::string path, SQLConnectionOptions options)
    : path_(std::move(path)), options_(options) {}

SQLConnection::~SQLConnection() {
    close();
}

bool SQLConnection::open() {
    std::lock_guard lock(mutex_);
    // An open connection answers true without applying the options again.
    if (db_)
        return true;
    clearError();
    // Serialized mode, so SQLite itself guards the handle against calls from more than one thread.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (options_.create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The message is read before the close, because sqlite3_open_v2 can hand back a handle
        // even when it fails, and that handle must still be closed.
        setError(rc, errorText(db));
        sqlite3_close_v2(db);
        return false;
    }
    // Files may come from a download: no writable schema, and no function
    // named by the file's own views or triggers runs with our trust.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
#ifdef SQLITE_DBCONFIG_TRUSTED_SCHEMA
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
#endif
    sqlite3_exec(db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
    if (options_.refuseTriggersAndViews) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    }
    // The handler is installed only when a bound is set; without one, stepStarting also does
    // nothing.
    if (options_.maxStepSeconds > 0) {
        stepStartedNanos_ = steadyNanos();
        sqlite3_progress_handler(db, kProgressInterval, &SQLConnection::progressHandler, this);
    }
    sqlite3_busy_timeout(db, options_.busyTimeoutMilliseconds);
    db_ = db;
    return true;
}

void SQLConnection::stepStarting() {
    if (options_.maxStepSeconds > 0)
        stepStartedNanos_ = steadyNanos();
}

int SQLConnection::progressHandler(void* context) {
    auto* connection = static_cast<SQLConnection*>(context);
    // SQLite calls this about every 10000 virtual machine steps, so a step is stopped soon after
    // it passes the bound, not exactly at it. With maxStepSeconds 10 and a step started 10.5 s
    // ago, it returns 1 and the step fails with SQLITE_INTERRUPT.
    const double elapsed =
        static_cast<double>(steadyNanos() - connection->stepStartedNanos_.load()) / 1e9;
    // Non-zero interrupts the statement.
    return elapsed > connection->options_.maxStepSeconds ? 1 : 0;
}

void SQLConnection::close() {
    std::lock_guard lock(mutex_);
    // Finalizing the statements still held by cursors lets sqlite3_close_v2 close the file now
    // rather than defer it; those cursors then see a null statement and answer no rows.
    for (auto& weak : statements_) {
        if (auto statement = weak.lock())
            statement->finalize();
    }
    statements_.clear();
    cache_.clear();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SQLConnection::isOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

void SQLConnection::setError(int code, std::string message) {
    // The mutex is recursive because prepare calls setError while it already holds it.
    std::lock_guard lock(mutex_);
    lastErrorCode_ = code;
    lastErrorMessage_ = std::move(message);
}

void SQLConnection::clearError() {
    // Not locked itself; open and prepare call it with the mutex held.
    lastErrorCode_ = SQLITE_OK;
    lastErrorMessage_ = "not an error";
}

int SQLConnection::lastErrorCode() const {
    std::lock_guard lock(mutex_);
    return lastErrorCode_;
}

std::string SQLConnection::lastErrorMessage() const {
    std::lock_guard lock(mutex_);
    return lastErrorMessage_;
}

bool SQLConnection::hadError() const {
    return lastErrorCode() != SQLITE_OK;
}

std::int64_t SQLConnection::lastInsertRowId() const {
    std::lock_guard lock(mutex_);
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int SQLConnection::changes() const {
    std::lock_guard lock(mutex_);
    return db_ ? sqlite3_changes(db_) : 0;
}

std::shared_ptr<SQLStatement> SQLConnection::prepare(std::string_view sql) {
    std::lock_guard lock(mutex_);
    // Cleared here, so the last error reflects this call.
    clearError();
    if (!db_) {
        setError(SQLITE_MISUSE, "The database is not open");
        return nullptr;
    }
    std::string text(sql);
    if (options_.cacheStatements) {
        // Several statements may share one text. The first that no cursor holds and that is not
        // finalized is reset and reused; otherwise a fresh one is prepared and added, so two open
        // cursors on one query never share a statement.
        auto range = cache_.equal_range(text);
        for (auto it = range.first; it != range.second; ++it) {
            if (!it->second->inUse() && it->second->get()) {
                it->second->reset();
                it->second->setInUse(true);
                return it->second;
            }
        }
    }
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &raw, nullptr);
    if (rc != SQLITE_OK) {
        setError(rc, errorText(db_));
        sqlite3_finalize(raw);
        return nullptr;
    }
    // Text that holds no statement, such as an empty string or only a comment, prepares without
    // error but yields no handle.
    if (!raw) {
        setError(SQLITE_MISUSE, "Not an SQL statement");
        return nullptr;
    }
    auto statement = std::make_shared<SQLStatement>(raw, text);
    statement->setInUse(true);
    // Forget statements that are gone before remembering a new one.
    std::erase_if(statements_, [](const auto& weak) { return weak.expired(); });
    statements_.push_back(statement);
    if (options_.cacheStatements)
        cache_.emplace(std::move(text), statement);
    return statement;
}

void SQLConnection::returnStatement(const std::shared_ptr<SQLStatement>& statement) {
    std::lock_guard lock(mutex_);
    // Resetting clears the statement's bindings before it is marked free; without caching nothing
    // else will use it, so it is finalized at once.
    statement->reset();
    statement->setInUse(false);
    if (!options_.cacheStatements)
        statement->finalize();
}

bool SQLConnection::bindValue(SQLStatement& statement, int index, const Value& value) {
    sqlite3_stmt* s = statement.get();
    int rc = SQLITE_OK;
    switch (value.type()) {
        case Value::Type::Null:
            rc = sqlite3_bind_null(s, index);
            break;
        case Value::Type::Bool:
        case Value::Type::Integer:
            rc = sqlite3_bind_int64(s, index, value.intValue());
            break;
        case Value::Type::Real:
            rc = sqlite3_bind_double(s, index, value.doubleValue());
            break;
        case Value::Type::String: {
            const std::string& text = *value.string();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the value need not outlive the
            // call.
            rc = sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        case Value::Type::Data: {
            const Bytes& data = *value.data();
            // Empty data binds as a zero-length blob, so it stays a blob rather than becoming
            // NULL.
            rc = data.empty()
                     ? sqlite3_bind_zeroblob(s, index, 0)
                     : sqlite3_bind_blob64(s, index, data.data(), data.size(), SQLITE_TRANSIENT);
            break;
        }
        case Value::Type::Date:
            // A date binds as its seconds since 1970, as a real.
            rc = sqlite3_bind_double(s, index, value.date()->secondsSince1970);
            break;
        default:
            setError(SQLITE_MISMATCH, "Arrays and dictionaries cannot be bound as parameters");
            return false;
    }
    if (rc != SQLITE_OK) {
        setError(rc, errorText(db_));
        return false;
    }
    return true;
}

bool SQLConnection::bind(SQLStatement& statement, const std::vector<Value>& arguments) {
    int expected = sqlite3_bind_parameter_count(statement.get());
    // The count must match exactly: a statement with two placeholders given three values fails
    // with SQLITE_RANGE, "3 given, 2 expected", and nothing is bound.
    if (expected != static_cast<int>(arguments.size())) {
        setError(SQLITE_RANGE, "The bind count is not correct for the number of variables (" +
                                   std::to_string(arguments.size()) + " given, " +
                                   std::to_string(expected) + " expected)");
        return false;
    }
    for (int i = 0; i < expected; ++i) {
        if (!bindValue(statement, i + 1, arguments[static_cast<std::size_t>(i)]))
            return false;
    }
    return true;
}

bool SQLConnection::bind(SQLStatement& statement, std::span<const SQLParameter> parameters) {
    sqlite3_stmt* s = statement.get();
    const int expected = sqlite3_bind_parameter_count(s);
    if (expected != static_cast<int>(parameters.size())) {
        setError(SQLITE_RANGE, "The bind count is not correct for the number of variables (" +
                                   std::to_string(parameters.size()) + " given, " +
                                   std::to_string(expected) + " expected)");
        return false;
    }
    for (int i = 0; i < expected; ++i) {
        const SQLParameter& parameter = parameters[static_cast<std::size_t>(i)];
        int rc;
        // A parameter holding neither an integer nor text binds NULL; the optional-string
        // constructor leaves it that way for an absent value.
        if (const std::int64_t* number = parameter.integer())
            rc = sqlite3_bind_int64(s, i + 1, *number);
        else if (const std::string_view* text = parameter.text())
            // The text outlives the step (see SQLParameter), so SQLite keeps no copy.
            rc = sqlite3_bind_text64(s, i + 1, text->data(), text->size(), SQLITE_STATIC,
                                     SQLITE_UTF8);
        else
            rc = sqlite3_bind_null(s, i + 1);
        if (rc != SQLITE_OK) {
            setError(rc, errorText(db_));
            return false;
        }
    }
    return true;
}

bool SQLConnection::bind(SQLStatement& statement, const Dictionary& namedArguments) {
    int count = sqlite3_bind_parameter_count(statement.get());
    // Each distinct name counts once, so a name used twice in the SQL is bound once.
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(statement.get(), i);
        if (!name)
            continue;  // a "?" among named parameters stays NULL
        std::string_view key(name);
        // One leading ":", "@" or "$" is dropped, so ":id", "@id" and "$id" all look up "id".
        if (!key.empty() && (key[0] == ':' || key[0] == '@' || key[0] == '$'))
            key.remove_prefix(1);
        const Value* value = namedArguments.find(key);
        // A name the dictionary lacks is skipped and stays NULL, whether the statement is fresh or
        // was reset with its bindings cleared.
        if (value && !bindValue(statement, i, *value))
            return false;
    }
    return true;
}

bool SQLConnection::step(SQLStatement& statement) {
    int rc;
    // Rows are stepped over until the end, with the clock restarting before each step, so the
    // bound applies per step and not to the whole statement.
    do {
        stepStarting();
    } while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW);
    if (rc != SQLITE_DONE) {
        setError(rc, errorText(db_));
        return false;
    }
    return true;
}

bool SQLConnection::executeUpdate(std::string_view sql, const std::vector<Value>& arguments) {
    auto statement = prepare(sql);
    if (!statement)
        return false;
    // Short-circuit, so a failed bind never steps; the statement is handed back on both paths.
    bool ok = bind(*statement, arguments) && step(*statement);
    returnStatement(statement);
    return ok;
}

bool SQLConnection::executeUpdate(std::string_view sql, const Dictionary& namedArguments) {
    auto statement = prepare(sql);
    if (!statement)
        return false;
    bool ok = bind(*statement, namedArguments) && step(*statement);
    returnStatement(statement);
    return ok;
}

bool SQLConnection::executeUpdate(std::string_view sql, std::span<const SQLParameter> parameters) {
    auto statement = prepare(sql);
    if (!statement)
        return false;
    bool ok = bind(*statement, parameters) && step(*statement);
    returnStatement(statement);
    return ok;
}

std::unique_ptr<SQLResultSet> SQLConnection::makeResultSet(
    std::shared_ptr<SQLStatement> statement) {
    // weak_from_this is empty unless the connection is owned by a shared_ptr; the cursor then
    // finalizes its statement itself when it closes.
    return std::make_unique<SQLResultSet>(std::move(statement), weak_from_this());
}

std::unique_ptr<SQLResultSet> SQLConnection::executeQuery(std::string_view sql,
                                                          const std::vector<Value>& arguments) {
    auto statement = prepare(sql);
    if (!statement)
        return nullptr;
    if (!bind(*statement, arguments)) {
        // A failed bind hands the statement back so that its cache entry is not left marked in
        // use.
        returnStatement(statement);
        return nullptr;
    }
    return makeResultSet(std::move(statement));
}

std::unique_ptr<SQLResultSet> SQLConnection::executeQuery(std::string_view sql,
                                                          const Dictionary& namedArguments) {
    auto statement = prepare(sql);
    if (!statement)
        return nullptr;
    if (!bind(*statement, namedArguments)) {
        returnStatement(statement);
        return nullptr;
    }
    return makeResultSet(std::move(statement));
}

bool SQLConnection::beginTransaction() {
    return executeUpdate("begin exclusive transaction");
}
bool SQLConnection::beginDeferredTransaction() {
    return executeUpdate("begin deferred transaction");
}
bool SQLConnection::beginImmediateTransaction() {
    return executeUpdate("begin immediate transaction");
}
bool SQLConnection::commit() {
    return executeUpdate("commit transaction");
}
bool SQLConnection::rollback() {
    return executeUpdate("rollback transaction");
}

bool SQLConnection::inTransaction() const {
    std::lock_guard lock(mutex_);
    // SQLite leaves autocommit mode only while a transaction is open.
    return db_ && !sqlite3_get_autocommit(db_);
}

}  // namespace velmo
