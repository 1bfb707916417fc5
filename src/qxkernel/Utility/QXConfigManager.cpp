/*
 * Keeps the configuration as one immutable dictionary per application context, behind a mutex.
 * Every writer reduces its input to a Dictionary. Under the lock it then swaps in a fresh
 * dictionary: either the input itself or the deep merge of the current one with it. Every reader
 * takes the pointer under the lock and works on that snapshot without holding the lock. Loading
 * from and saving to the database go through the property-list decoder and encoder around the same
 * entry points.
 */
#include "qxkernel/Utility/QXConfigManager.h"

#include <mutex>
#include <string>

#include "platform/AppContext.h"
#include "platform/PropertyList.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Utility/QXCollectionUtility.h"
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {

namespace {

// The class-wide lock and the store it guards. The store is never changed in
// place: a new dictionary replaces it, so snapshots already handed out stay
// as they were.
struct Store {
    std::mutex lock;
    std::shared_ptr<const Dictionary> contents = std::make_shared<const Dictionary>();
};

// Held for the length of a call: background threads use the store, and the
// context may let go of it meanwhile.
std::shared_ptr<Store> store() {
    // Each call returns a new shared_ptr, so the Store stays alive until the caller releases it,
    // even if the context lets go of it.
    return platform::AppContext::current().shared<Store>();
}

std::shared_ptr<const Dictionary> snapshot() {
    auto current = store();
    std::lock_guard guard(current->lock);
    // Only the pointer is taken under the lock; readers then use the dictionary without blocking
    // writers.
    return current->contents;
}

}  // namespace

bool QXConfigManager::configureWithData(const Bytes& data, bool mergeWithExistingConfiguration) {
    std::optional<Value> parsed = plist::parse(data);
    if (!parsed) {
        QX_LOG_WARNING("The configuration data is not a property list");
        return false;
    }
    return configureWithDictionary(*parsed, mergeWithExistingConfiguration);
}

bool QXConfigManager::configureWithDictionary(const Value& dictionary,
                                              bool mergeWithExistingConfiguration) {
    const Dictionary* contents = dictionary.dictionary();
    if (!contents) {
        // A null value fails quietly, while any other value that is not a dictionary logs a
        // warning.
        if (!dictionary.isNull()) {
            QX_LOG_WARNING("The configuration's top level is not a dictionary");
        }
        return false;
    }
    return configureWithDictionary(*contents, mergeWithExistingConfiguration);
}

bool QXConfigManager::configureWithDictionary(const Dictionary& dictionary,
                                              bool mergeWithExistingConfiguration) {
    auto current = store();
    std::lock_guard guard(current->lock);
    if (mergeWithExistingConfiguration) {
        // The merge is computed while the lock is held, so two merges running together cannot lose
        // each other's keys.
        current->contents = std::make_shared<const Dictionary>(
            QXCollectionUtility::deepMergeDictionary(*current->contents, dictionary));
    } else {
        current->contents = std::make_shared<const Dictionary>(dictionary);
    }
    return true;
}

bool QXConfigManager::configureWithDatabase(QXDatabaseManager& database,
                                            bool mergeWithExistingConfiguration) {
    std::optional<Bytes> data = database.retrieveConfiguration();
    if (!data) {
        return false;
    }
    return configureWithData(*data, mergeWithExistingConfiguration);
}

bool QXConfigManager::persistToDatabase(QXDatabaseManager& database) {
    std::shared_ptr<const Dictionary> contents = snapshot();
    if (contents->empty()) {
        return false;
    }
    // The snapshot is encoded outside the lock, so a reconfigure during encoding does not change
    // what is written.
    std::string xml = plist::toXml(Value(contents));
    if (xml.empty()) {
        QX_LOG_ERROR("The configuration could not be serialised");
        return false;
    }
    return database.persistConfiguration(Bytes(xml.begin(), xml.end()));
}

Value QXConfigManager::configForKey(std::string_view section) {
    std::shared_ptr<const Dictionary> contents = snapshot();
    // The lookup uses the snapshot taken at the start of the call, so a later reconfigure does not
    // change the answer.
    const Value* value = contents->find(section);
    return value ? *value : Value();
}

std::shared_ptr<const Dictionary> QXConfigManager::dictionaryForKey(std::string_view section) {
    return configForKey(section).sharedDictionary();
}

std::shared_ptr<const Dictionary> QXConfigManager::configuration() {
    return snapshot();
}

bool QXConfigManager::containsKey(std::string_view section) {
    return snapshot()->contains(section);
}

}  // namespace velmo
