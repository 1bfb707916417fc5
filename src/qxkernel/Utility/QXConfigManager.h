#pragma once

// The application's configuration store (one per application context): the
// configuration property list read from the configuration database, answered
// one section (top-level entry) at a time.
//
// The store is one immutable dictionary swapped whole under a class-wide
// lock. A section handed out is a shared immutable value, so a caller that
// keeps it keeps the version it was given, and sees a newer one only by
// asking again.

#include <memory>
#include <string_view>

#include "platform/Value.h"

namespace velmo {

class QXDatabaseManager;

class QXConfigManager {
  public:
    QXConfigManager() = delete;

    // Parses the bytes as a property list whose top level is a dictionary and
    // configures from it. Anything else answers false and leaves the store
    // unchanged.
    static bool configureWithData(const Bytes& data, bool mergeWithExistingConfiguration = false);

    // Replaces the store by the dictionary, or by the deep merge of the
    // current store (base) with it (overlay) when merge is true.
    static bool configureWithDictionary(const Dictionary& dictionary,
                                        bool mergeWithExistingConfiguration = false);
    // A value that is not a dictionary (or null) answers false, unchanged.
    static bool configureWithDictionary(const Value& dictionary,
                                        bool mergeWithExistingConfiguration = false);

    // Configures from the database's stored configuration row; false when it
    // has none or it does not decode.
    static bool configureWithDatabase(QXDatabaseManager& database,
                                      bool mergeWithExistingConfiguration = false);

    // Writes the whole store into the database as an XML property list.
    // An empty store writes nothing and answers false.
    static bool persistToDatabase(QXDatabaseManager& database);

    // One section, or a null value when absent.
    static Value configForKey(std::string_view section);
    // One section when it is a dictionary, none otherwise.
    static std::shared_ptr<const Dictionary> dictionaryForKey(std::string_view section);
    // The whole store as it is now (an immutable snapshot).
    static std::shared_ptr<const Dictionary> configuration();
    static bool containsKey(std::string_view section);
};

}  // namespace velmo
