#include "ui/recovery_journal_keeper.h"

#include "model/cell_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <unistd.h>

namespace elev::ui {
namespace {

const QString kJournalSuffix = QStringLiteral(".journal");
const QString kLockSuffix = QStringLiteral(".lock");

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Whether some running process holds the lock file locked.
bool LockHeld(const QString& lock) {
    const int fd = ::open(Native(lock).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// Whether a journal of the folder was left by an editor that no longer runs; its lock file
// goes to `lock` (empty when there is none).
bool LeftBehind(const QDir& dir, const QFileInfo& journal, QString* lock) {
    const QString l = dir.filePath(journal.completeBaseName() + kLockSuffix);
    const bool hasLock = QFileInfo::exists(l);
    if (hasLock && LockHeld(l))
        return false; // its editor still runs
    *lock = hasLock ? l : QString();
    return true;
}

// The journals of the folder left by editors that no longer run, newest first, and the lock
// files of editors that ended without a journal to leave removed; the journal and lock file
// given as this editor's own (or none) are neither.
std::vector<LeftoverJournal> ListLeftovers(const QString& ownJournal, const QString& ownLock) {
    std::vector<LeftoverJournal> out;
    const QDir dir(JournalKeeper::folder());
    const auto absolute = [](const QString& path) {
        return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    };
    const QString journal = absolute(ownJournal);
    const QString lock = absolute(ownLock);
    for (const QFileInfo& f :
         dir.entryInfoList({QStringLiteral("*") + kJournalSuffix}, QDir::Files)) {
        if (f.absoluteFilePath() == journal)
            continue;
        QString itsLock;
        if (LeftBehind(dir, f, &itsLock))
            out.push_back({f.absoluteFilePath(), itsLock, f.lastModified()});
    }
    // Lock files of editors that ended without a journal to leave tell nothing any more.
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*") + kLockSuffix}, QDir::Files)) {
        const QString itsJournal = dir.filePath(f.completeBaseName() + kJournalSuffix);
        if (f.absoluteFilePath() != lock && !QFileInfo::exists(itsJournal) &&
            !LockHeld(f.absoluteFilePath()))
            QFile::remove(f.absoluteFilePath());
    }
    std::sort(out.begin(), out.end(), [](const LeftoverJournal& a, const LeftoverJournal& b) {
        return a.lastChange > b.lastChange;
    });
    return out;
}

} // namespace

QString JournalKeeper::folder() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QString state = QStandardPaths::writableLocation(QStandardPaths::GenericStateLocation);
#else
    // The XDG rule that later Qt versions follow for the generic state location.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
#endif
    return state + QStringLiteral("/elevdump-editor/recovery");
}

JournalKeeper::JournalKeeper() {
    const QString dir = folder();
    QDir().mkpath(dir);
    static int made = 0; // editors made by this process, for tests that run two at once
    id_ = QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
          QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('-') +
          QString::number(++made);
    journalPath_ = dir + QLatin1Char('/') + id_ + kJournalSuffix;
    lockPath_ = dir + QLatin1Char('/') + id_ + kLockSuffix;
    lockFd_ = ::open(Native(lockPath_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ >= 0)
        ::flock(lockFd_, LOCK_EX | LOCK_NB);
    writer_ = std::make_unique<JournalWriter>(Native(journalPath_));
    gather_.setSingleShot(true);
    gather_.callOnTimeout([this] { takeChanges(); });
}

JournalKeeper::~JournalKeeper() {
    if (gather_.isActive())
        takeChanges();
    const bool open = writer_->started();
    writer_.reset(); // writes what was handed
    if (lockFd_ >= 0)
        ::close(lockFd_);
    // Without a journal the lock file has nothing to tell.
    if (!open && !QFileInfo::exists(journalPath_))
        QFile::remove(lockPath_);
}

void JournalKeeper::setEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    if (!on && writer_->started()) {
        writer_->end();
        unjournaled_ = true;
    }
}

void JournalKeeper::mapRead(const QString& path, const GridBounds& bounds) {
    gather_.stop();
    if (writer_->started())
        writer_->end();
    base_ = JournalBase{};
    base_.bounds = bounds;
    baseIsFile_ = !path.isEmpty();
    baseHashed_ = false;
    if (baseIsFile_) {
        // Only the size and time of the file as it is now: its bytes are hashed when the first
        // change starts a journal, which a map that is never edited never does.
        base_.path = Native(QFileInfo(path).absoluteFilePath());
        if (const std::optional<JournalBase> now = StatFile(base_.path)) {
            base_.fileSize = now->fileSize;
            base_.fileTimeNs = now->fileTimeNs;
        }
    }
    unjournaled_ = false;
}

void JournalKeeper::saved(const QString& path, const GridBounds& bounds) {
    // what was gathered is in the saved file
    if (session_)
        session_->clearMapChanges();
    mapRead(path, bounds);
}

void JournalKeeper::recovered(const JournalBase& base, const CellGrid& map) {
    gather_.stop();
    if (writer_->started())
        writer_->end();
    base_ = base;
    baseIsFile_ = !base.path.empty();
    baseHashed_ = true; // a recovered map keeps the fingerprint its journal had
    unjournaled_ = true;
    if (enabled_)
        start(map, true);
}

void JournalKeeper::endForExit() {
    gather_.stop();
    if (writer_->started())
        writer_->end();
    writer_->flush();
}

void JournalKeeper::start(const CellGrid& map, bool withSnapshot) {
    std::unique_ptr<CellGrid> snapshot;
    if (withSnapshot)
        snapshot = std::make_unique<CellGrid>(CopyOfGrid(map));
    // The hash of a file the map was read from is taken on the writer's thread.
    writer_->start(base_, baseIsFile_ && !baseHashed_, std::move(snapshot));
    unjournaled_ = false;
}

void JournalKeeper::mapChanged() {
    if (session_ && session_->mapChanges().any() && !gather_.isActive())
        gather_.start(kDelayMs);
}

void JournalKeeper::flush() {
    if (gather_.isActive()) {
        gather_.stop();
        takeChanges();
    }
    writer_->flush();
}

void JournalKeeper::takeChanges() {
    if (!session_)
        return;
    EditingSession& session = *session_;
    const PageChanges& changes = session.mapChanges();
    const CellGrid* map = session.map();
    if (!changes.any() || !map)
        return;
    if (!enabled_) {
        unjournaled_ = true;
        session.clearMapChanges();
        return;
    }
    const uint64_t mapBytes = uint64_t(map->size()) * sizeof(Cell);
    try {
        if (!writer_->started()) {
            const bool snapshot =
                !baseIsFile_ || unjournaled_ || changes.whole() || baseFileChanged();
            start(*map, snapshot);
            if (snapshot) {
                session.clearMapChanges();
                return;
            }
        }
        if (changes.whole() || writer_->handedBytes() > mapBytes)
            writer_->snapshot(std::make_unique<CellGrid>(CopyOfGrid(*map)));
        else
            writer_->pages(map->bounds(), CopyPages(*map, changes.pages()));
    } catch (const std::bad_alloc&) {
        // No room for the copy: the journal misses this change, and takes the whole map with
        // the next one.
        unjournaled_ = true;
        if (writer_->started())
            writer_->end();
    }
    session.clearMapChanges();
}

bool JournalKeeper::baseFileChanged() const {
    if (baseHashed_)
        return false;
    const std::optional<JournalBase> now = StatFile(base_.path);
    return !now || now->fileSize != base_.fileSize || now->fileTimeNs != base_.fileTimeNs;
}

QString JournalKeeper::takeError() {
    return QString::fromLocal8Bit(writer_->takeError().c_str());
}

std::vector<JournalKeeper::Leftover> JournalKeeper::findLeftovers() {
    return ListLeftovers(QString(), QString());
}

std::vector<JournalKeeper::Leftover> JournalKeeper::leftovers() const {
    return ListLeftovers(journalPath_, lockPath_);
}

void JournalKeeper::removeLeftover(const Leftover& l) {
    QFile::remove(l.journal);
    if (!l.lock.isEmpty())
        QFile::remove(l.lock);
}

QString JournalKeeper::keepAside(const Leftover& l, const QString& why) {
    QString aside = l.journal + QLatin1Char('.') + why;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = l.journal + QLatin1Char('.') + why + QString::number(n);
    QFile::rename(l.journal, aside);
    if (!l.lock.isEmpty())
        QFile::remove(l.lock);
    return aside;
}

} // namespace elev::ui
