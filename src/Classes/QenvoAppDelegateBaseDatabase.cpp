// The application delegate's database side: copying the shipped
// configuration database, loading the configuration, the update decision and
// the completion path of a download.

#include <memory>
#include <string>

#include "Classes/Database/WritableDatabaseManager.h"
#include "Classes/LoadingViewController.h"
#include "Classes/QenvoAppDelegateBase.h"
#include "ads/AdCounter.h"
#include "platform/Files.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {

// Forwards the configuration database's callbacks to the delegate while it
// exists; the manager holds this object only while an update runs.
class QenvoAppDelegateBase::DatabaseDelegate : public QXDatabaseManagerDelegate {
  public:
    explicit DatabaseDelegate(std::weak_ptr<QenvoAppDelegateBase> owner)
        : owner_(std::move(owner)) {}

    void databaseUpdateDidStart() override {
        if (auto owner = owner_.lock())
            owner->databaseUpdateDidStart();
    }
    void databaseUpdateHasReceivedBytes(std::int64_t received, std::int64_t expected) override {
        if (auto owner = owner_.lock())
            owner->databaseUpdateHasReceivedBytes(received, expected);
    }
    void databaseUpdateCompletedToInterimDatabase(QXDatabaseManager& interim) override {
        if (auto owner = owner_.lock())
            owner->databaseUpdateCompletedToInterimDatabase(interim);
    }
    void databaseUpdateDidFinishWithError(const std::optional<QXError>& error) override {
        auto owner = owner_.lock();
        if (!owner)
            return;
        platform::current().networkActivity().setVisible(false);
        // Content arriving during the start is imported before the start goes
        // on, off the main loop: the loading screen keeps turning meanwhile.
        // A failed download still imports what an earlier one left undone.
        if (!owner->applicationIsLaunching() || (error && !contentImportIsDue())) {
            owner->databaseUpdateDidFinishWithError(error);
            return;
        }
        std::weak_ptr<QenvoAppDelegateBase> weakOwner = owner_;
        owner->importDownloadedContent([weakOwner, error] {
            if (auto later = weakOwner.lock())
                later->databaseUpdateDidFinishWithError(error);
        });
    }

  private:
    std::weak_ptr<QenvoAppDelegateBase> owner_;
};

std::shared_ptr<WritableDatabaseManager> QenvoAppDelegateBase::database() const {
    return databaseIsUpdated_ ? contentDatabase_ : nullptr;
}

// ---- Copying the shipped database ----
//
// W is the working copy in the documents directory, S the shipped one:
//
//   W exists, no clobber, same application version, W not older than S
//       keep W.
//   W exists, no clobber, otherwise (new version, or W older than S)
//       replace W by S, store the version when that worked, and stamp W with
//       time 0 whatever happened.
//   W missing or clobber, and S exists
//       replace W by S; when that worked stamp it with time 0 and, when asked,
//       store the version.
//   otherwise nothing.
//
// A copy stamped with time 0 is never fresh, so the update decision downloads
// a newer one; until a download replaces it, it also stays older than S and
// is copied again at the next start.
bool QenvoAppDelegateBase::copyDataBaseToDocumentsDirectory(const std::string& name, bool clobber,
                                                            bool updateAppVersion) {
    auto& platform = platform::current();
    auto& preferences = platform.preferences();
    const std::string working = QXDatabaseManager::pathForName(name);
    const std::optional<std::string> shipped = platform.bundle().pathForResource(name, "db");
    const std::string bundleVersion = platform.bundle().infoString("CFBundleVersion");

    // The shipped file goes to a temporary name beside W first and is renamed
    // over W, so a copy that fails half-way never leaves W missing or torn.
    auto replaceWorkingCopy = [&]() {
        if (!shipped)
            return false;
        const std::string staging = working + ".copying";
        if (!platform::files::copy(*shipped, staging)) {
            platform::files::remove(staging);
            return false;
        }
        if (!platform::files::move(staging, working)) {
            platform::files::remove(staging);
            return false;
        }
        return true;
    };
    auto storeVersion = [&]() {
        preferences.setObject(prefs::kApplicationVersion, Value(bundleVersion));
    };

    if (platform::files::exists(working) && !clobber) {
        std::optional<double> workingDate = platform::files::modificationDate(working);
        std::optional<double> shippedDate =
            shipped ? platform::files::modificationDate(*shipped) : std::nullopt;
        bool sameVersion =
            preferences.stringForKey(prefs::kApplicationVersion).value_or("") == bundleVersion;
        // Without a shipped copy there is nothing to replace W with: keep it
        // rather than lose the only database there is.
        bool notOlder = !shippedDate || (workingDate && *workingDate >= *shippedDate);
        if ((sameVersion && notOlder) || !shipped) {
            return false;
        }
        bool copied = replaceWorkingCopy();
        if (copied)
            storeVersion();
        platform::files::setModificationDate(working, 0);
        return copied;
    }

    if (shipped) {
        bool copied = replaceWorkingCopy();
        if (copied) {
            platform::files::setModificationDate(working, 0);
            if (updateAppVersion)
                storeVersion();
        } else {
            QX_LOG_ERROR("Could not copy the shipped database to " + working);
        }
        return copied;
    }
    return false;
}

// ---- Loading the configuration database ----

std::shared_ptr<WritableDatabaseManager> QenvoAppDelegateBase::newContentDatabaseManager(
    const std::string& name) {
    return WritableDatabaseManager::initWithName(name);
}

void QenvoAppDelegateBase::loadConfigurationDatabase(bool clobber) {
    if (configDatabase_) {
        // The file may be replaced below; the old manager lets go of it first.
        if (configDatabase_->cancelUpdate())
            platform::current().networkActivity().setVisible(false);
        configDatabase_.reset();
    }
    copyDataBaseToDocumentsDirectory(configDatabaseName_, clobber, true);
    configDatabase_ = QXDatabaseManager::initWithName(configDatabaseName_);

    if (!contentDatabase_ && !clobber) {
        contentDatabase_ = newContentDatabaseManager(contentDatabaseName_);
        if (!contentDatabase_) {
            QX_LOG_ERROR("Could not create the content database " + contentDatabaseName_);
        }
    }

    if (QXConfigManager::configureWithDatabase(*configDatabase_)) {
        configureCoreDatabaseManager();
    }
}

void QenvoAppDelegateBase::configureCoreDatabaseManager() {
    auto section = QXConfigManager::dictionaryForKey(config::kConfigDatabase);
    if (!section || !configDatabase_)
        return;
    if (const Value* period = section->find(config::kSyncPeriod)) {
        configDatabase_->setSyncPeriod(period->intValue());
    }
}

// ---- Update decision ----

bool QenvoAppDelegateBase::updateCoreDatabase(bool force, bool useCDN) {
    auto section = QXConfigManager::dictionaryForKey(config::kConfigDatabase);
    if (!section)
        return true;

    std::string url = section->get(config::kDatabaseURL).stringOr("");
    if (!useCDN) {
        std::string nonCDN = section->get(config::kDatabaseURLNonCDN).stringOr("");
        if (!nonCDN.empty())
            url = nonCDN;
    }
    if (url.empty() || !configDatabase_)
        return true;

    if (!databaseDelegate_) {
        databaseDelegate_ = std::make_shared<DatabaseDelegate>(weak_from_this());
    }
    QXError error;
    bool started = configDatabase_->updateWithUrl(url, force, databaseDelegate_, &error);
    if (!started) {
        if (error.code != 0)
            QX_LOG_INFO(error.localizedDescription);
        return true;
    }
    // Shown until the download finishes or is cancelled.
    platform::current().networkActivity().setVisible(true);
    return section->get(config::kSyncInBackground).boolValue();
}

bool QenvoAppDelegateBase::databaseUpdateIsNecessary() const {
    return !configDatabase_ || !configDatabase_->isDataFresh();
}

// ---- Update completion path ----

void QenvoAppDelegateBase::databaseUpdateCompletedToInterimDatabase(QXDatabaseManager& interim) {
    VELMO_ASSERT_MAIN_THREAD();
    // The downloaded configuration is laid over the current one and the
    // result written into the downloaded file, so the file that replaces the
    // working copy keeps every section delivered so far.
    QXConfigManager::configureWithDatabase(interim, true);
    // On disk before the file replaces the working copy: from then on the
    // content database is behind until the import commits.
    auto& preferences = platform::current().preferences();
    preferences.setObject(prefs::kContentImportDue, Value(std::string(prefs::kYes)));
    preferences.synchronize();
    if (!QXConfigManager::persistToDatabase(interim)) {
        QX_LOG_ERROR("Could not write the merged configuration into " + interim.path());
    }
    configureCoreDatabaseManager();
}

void QenvoAppDelegateBase::databaseUpdateDidFinishWithError(const std::optional<QXError>& error) {
    VELMO_ASSERT_MAIN_THREAD();
    if (!applicationIsLaunching())
        return;
    databaseIsUpdated_ = true;
    checkForReviewPrompt();
    if (!error)
        databaseWasUpdated();
    finalStartupStage();
    setApplicationIsLaunching(false);
}

void QenvoAppDelegateBase::databaseDownloadComplete(const std::optional<QXError>& error) {
    QenvoAppDelegateBase::databaseUpdateDidFinishWithError(error);
    if (refreshingDatabase_)
        refreshDatabaseCompletedWithError(error);
}

void QenvoAppDelegateBase::importDownloadedContent(std::function<void()> then) {
    if (!contentDatabase_) {
        contentDatabase_ = newContentDatabaseManager(contentDatabaseName_);
    }
    if (!contentDatabase_ || !configDatabase_) {
        then();
        return;
    }
    contentDatabase_->importDataFromDatabaseInBackground(
        *configDatabase_, [then = std::move(then)](bool imported) {
            if (imported) {
                auto& preferences = platform::current().preferences();
                preferences.removeObjectForKey(prefs::kContentImportDue);
                preferences.synchronize();
            } else {
                QX_LOG_ERROR("Importing the downloaded content failed");
            }
            then();
        });
}

bool QenvoAppDelegateBase::contentImportIsDue() {
    return platform::current().preferences().boolForKey(prefs::kContentImportDue);
}

void QenvoAppDelegateBase::databaseWasUpdated() {
    // The downloaded content is in the content database by now
    // (importDownloadedContent ran before the start went on).
    configureAdvertising();
    platform::current().notifications().post(kDatabaseUpdatedNotif, this);
}

// ---- Refresh behind the loading screen ----

void QenvoAppDelegateBase::updateDBAfterEnteringForeground() {
    VELMO_ASSERT_MAIN_THREAD();
    if (!databaseNeedsUpdateAfterEnteringForeground_)
        return;
    if (internetConnectionStatus() != 0) {
        // A fresh start for the ad limits of every section.
        AdCounter::instance().reset();
        setApplicationIsLaunching(true);
        refreshDatabase();
        return;
    }
    bool databasesValid = configDatabase_ && configDatabase_->isValid() && contentDatabase_ &&
                          contentDatabase_->isValid();
    if (databasesValid) {
        ui::showOkAlert("Network Unavailable",
                        "You are currently offline. Some content may be out-of-date or "
                        "unavailable.");
        showAppLaunchAd_ = false;
    } else {
        if (!ftueNoNetworkAlert_) {
            ftueNoNetworkAlert_ = std::make_shared<ui::Alert>(
                "Network Unavailable",
                "This application must have a network connection on first use. Please visit "
                "again when you are online.",
                std::vector<std::string>{});
        }
        ftueNoNetworkAlert_->show();
    }
    databaseNeedsUpdateAfterEnteringForeground_ = false;
}

void QenvoAppDelegateBase::refreshDatabase(bool useCDN) {
    VELMO_ASSERT_MAIN_THREAD();
    dropReviewPromptTimer();
    if (!updateCoreDatabase(true, useCDN)) {
        refreshingDatabase_ = true;
        startingToRefreshDatabase();
        if (!loadingViewController_) {
            putLoadingViewOnScreen();
            configureLaunchAd();
        }
    }
    databaseNeedsUpdateAfterEnteringForeground_ = false;
}

void QenvoAppDelegateBase::updatingCancelButtonClick() {
    VELMO_ASSERT_MAIN_THREAD();
    cancelCoreDatabaseUpdate();
}

void QenvoAppDelegateBase::cancelCoreDatabaseUpdate() {
    std::optional<QXError> error;
    if (configDatabase_)
        error = configDatabase_->cancelUpdate();
    if (error)
        platform::current().networkActivity().setVisible(false);
    if (error && applicationIsLaunching()) {
        // A start or a refresh was waiting for the download it cancelled: it
        // ends once, as after a failed download, through the completion step
        // (which also ends a refresh). A first start thus passes the update
        // decision and its screens get the content database.
        databaseDownloadComplete(error);
        return;
    }
    refreshDatabaseCompletedWithError(error);
}

void QenvoAppDelegateBase::refreshDatabaseCompletedWithError(
    const std::optional<QXError>& /*error*/) {
    refreshingDatabase_ = false;
    showMainScreen_ = true;
}

}  // namespace velmo
