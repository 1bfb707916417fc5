#pragma once

// Checks of a configuration database file that the reader relies on, shared
// by the tests of the shipped bundle and of the generator. Each check adds
// GoogleTest failures naming the offending rows.

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmo::testing {

// A read-only SQLite connection with a few helpers.
class ReadOnlyDatabase {
  public:
    explicit ReadOnlyDatabase(const std::string& path);
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* get() const { return db_.get(); }

    // Every row of the query, each column as text ("<null>" for NULL).
    std::vector<std::vector<std::string>> rows(const std::string& sql) const;
    // The first column of the first row; none when there is no row or it is NULL.
    std::optional<std::string> scalar(const std::string& sql) const;
    // The "data" bytes of the "blobs" row of that name, bound as a parameter.
    std::optional<std::string> blob(const std::string& name) const;

  private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

// Column names and declared types of the four tables, as the content
// database and the "blobs" store create them.
void expectSchema(const ReadOnlyDatabase& db);

// One root without parent; every parent exists; every group but the root
// carries an app unique key, and keys are unique.
void expectTree(const ReadOnlyDatabase& db);

// Every item that has a detail points at a detail row with its own id, and
// every detail row belongs to the item of the same id.
void expectDetailsShareIds(const ReadOnlyDatabase& db);

// Tags are "|category|feed|kind|" with category topics or shows, kind
// articles, videos or twitter, and the feed being the app unique key of the
// item's parent; every leaf of a feed has tags.
void expectTagScheme(const ReadOnlyDatabase& db);

// Videos carry addresses the item model can read from "extra_data"; tweets
// carry their screen name and id.
void expectKindData(const ReadOnlyDatabase& db);

}  // namespace velmo::testing
