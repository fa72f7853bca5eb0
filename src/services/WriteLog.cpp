#include "services/WriteLog.h"

#include "platform/ProgramEnvironment.h"
#include "platform/files/LockedFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

std::atomic<WriteLog*> WriteLog::s_instance { nullptr };
QMutex WriteLog::m_mutex;

namespace {

const char* const kLogFolderName = "/log";
const char* const kFileTimeFormat = "yyyy-MM-dd_hh-mm-ss";
// A name fileNameFor() makes, '#' standing for an ASCII digit. Only such files count towards the limits and are
// ever removed: the folder may hold a user's own files, or another program's when OSTREVA_LOG_DIR is shared.
const char kLogNameShape[] = "####-##-##_##-##-##.log";
const char* const kRecordSecondFormat = "yyyy-MM-dd hh:mm:ss";
constexpr qint64 kMsPerSecond = 1000;

// The local time to the millisecond. Converting to local time is most of a record's cost, so each thread
// does it once a second and only appends the milliseconds otherwise.
QString recordTime()
{
    thread_local qint64 cachedSecond = -1;
    thread_local QString cachedText;
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = nowMs >= 0 ? nowMs / kMsPerSecond : (nowMs - kMsPerSecond + 1) / kMsPerSecond;
    if (second != cachedSecond) {
        cachedText = QDateTime::fromMSecsSinceEpoch(second * kMsPerSecond).toString(kRecordSecondFormat);
        cachedSecond = second;
    }
    const int ms = int(nowMs - second * kMsPerSecond);
    QString text;
    text.reserve(cachedText.size() + 4);
    text += cachedText;
    text += QLatin1Char('.');
    text += QLatin1Char(char('0' + ms / 100));
    text += QLatin1Char(char('0' + ms / 10 % 10));
    text += QLatin1Char(char('0' + ms % 10));
    return text;
}

bool isLogFileName(const QString& name)
{
    constexpr int kLength = int(sizeof(kLogNameShape)) - 1;
    if (name.size() != kLength) {
        return false;
    }
    for (int i = 0; i < kLength; ++i) {
        const char16_t unit = name.at(i).unicode();
        const bool fits = kLogNameShape[i] == '#' ? unit >= '0' && unit <= '9' : unit == char16_t(kLogNameShape[i]);
        if (!fits) {
            return false;
        }
    }
    return true;
}

// The program's own log files in `folder`, oldest first.
QFileInfoList logFilesIn(const QString& folder)
{
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    files.erase(std::remove_if(
                    files.begin(), files.end(), [](const QFileInfo& file) { return !isLogFileName(file.fileName()); }),
        files.end());
    return files;
}

bool isControl(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
}

// Line and paragraph separators and the embedding, override and isolate controls: a viewer would break the
// line there or reorder the text around them.
bool isLayoutControl(char16_t unit)
{
    return unit == 0x2028 || unit == 0x2029 || (unit >= 0x202a && unit <= 0x202e) || (unit >= 0x2066 && unit <= 0x2069);
}

bool needsEscape(char16_t unit)
{
    // Printable ASCII, nearly all of a record, is settled by the first two tests.
    return unit < 0x20 || (unit >= 0x7f && (unit <= 0x9f || isLayoutControl(unit)));
}

// UTF-8 bytes of one character starting at `data[i]`, and the UTF-16 units it takes.
int utf8Bytes(const QChar* data, int i, int size, int* units)
{
    const char16_t unit = data[i].unicode();
    *units = 1;
    if (unit < 0x80) {
        return 1;
    }
    if (unit < 0x800) {
        return 2;
    }
    if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(data[i + 1].unicode())) {
        *units = 2;
        return 4;
    }
    return 3;
}

} // namespace

WriteLog* WriteLog::getInstance()
{
    return createInstance(QString());
}

WriteLog* WriteLog::createInstance(const QString& logFolder)
{
    // Acquire pairs with the release below: a writer seen here is a writer whose members are all in place.
    WriteLog* writer = s_instance.load(std::memory_order_acquire);
    if (writer) {
        return writer;
    }
    QMutexLocker locker(&m_mutex);
    writer = s_instance.load(std::memory_order_relaxed);
    if (!writer) {
        writer = new WriteLog(nullptr, logFolder);
        s_instance.store(writer, std::memory_order_release);
    }
    return writer;
}

void WriteLog::destroyInstance()
{
    QMutexLocker locker(&m_mutex);
    // Taken out first, so nobody finds a writer that is on its way out.
    delete s_instance.exchange(nullptr, std::memory_order_acq_rel);
}

WriteLog::WriteLog(QObject* parent, const QString& logFolder, qint64 maxFileBytes)
    : QThread(parent)
    , m_maxFileBytes(maxFileBytes)
    , m_logFolder(logFolder.isEmpty() ? defaultLogFolder() : logFolder)
{
    QDir folder(m_logFolder);
    if (!folder.exists()) {
        folder.mkdir(m_logFolder);
    }
    m_levelTags.insert(QtDebugMsg, "[Debug]");
    m_levelTags.insert(QtWarningMsg, "[Warning]");
    m_levelTags.insert(QtCriticalMsg, "[Error]");
    m_levelTags.insert(QtFatalMsg, "[Error]");
    m_levelTags.insert(QtInfoMsg, "[Info]");
}

WriteLog::~WriteLog()
{
    if (isRunning()) {
        quit();
        wait();
    }
    // Opened for a fatal record by a writer whose thread never ran.
    closeLogFile();
}

void WriteLog::initLog(OldFiles oldFiles)
{
    if (isRunning()) {
        return;
    }
    {
        QMutexLocker locker(&m_fileLock);
        m_oldFiles = oldFiles;
    }
    // Moved first, so the timer made in run() already calls its slot on this thread.
    moveToThread(this);
    start(QThread::InheritPriority);
}

void WriteLog::writeToFile(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    const QString record = formatRecord(recordTime(), m_levelTags.value(type), context, msg);
    {
        QMutexLocker locker(&m_bufferLock);
        m_buffer.append(record);
    }
    // The process ends right after a fatal message: write everything now, on this thread, opening the file
    // here when the writer's thread has not got to it yet.
    if (type == QtFatalMsg) {
        ensureLogFile();
        flushBuffer();
    }
}

QString WriteLog::logFilePath() const
{
    QMutexLocker locker(&m_fileLock);
    return m_logPath;
}

int WriteLog::pendingRecords() const
{
    QMutexLocker locker(&m_bufferLock);
    return m_buffer.size();
}

QString WriteLog::defaultLogFolder()
{
    const auto set = ProgramEnvironment::value(kLogFolderVariable);
    const QString forced = set ? QString::fromLocal8Bit(set->c_str()) : QString();
    if (!forced.isEmpty()) {
        return forced;
    }
    const QString besideExecutable = QCoreApplication::applicationDirPath() + kLogFolderName;
    QDir().mkdir(besideExecutable);
    if (QFileInfo(besideExecutable).isWritable()) {
        return besideExecutable;
    }
    const QString inUserData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + kLogFolderName;
    QDir().mkpath(inUserData);
    return inUserData;
}

QString WriteLog::fileNameFor(const QDateTime& start)
{
    return start.toString(kFileTimeFormat) + ".log";
}

QString WriteLog::formatRecord(
    const QString& time, const QString& tag, const QMessageLogContext& context, const QString& msg)
{
    // One pass each: a message holding %1 stays as it is.
    return QString("[%1] %2").arg(time, tag)
        + QString("[%1][%2][%3][%4]\n")
              .arg(recordMessage(msg), QString::fromUtf8(context.function), QString::number(context.line),
                  QString::fromUtf8(context.file));
}

QString WriteLog::recordMessage(const QString& msg)
{
    const QChar* data = msg.constData();
    const int size = msg.size();
    // A UTF-16 unit is at most three bytes of UTF-8: a short plain message goes in as it is, without a copy.
    if (size <= kMaxMessageBytes / 3
        && std::none_of(data, data + size, [](QChar c) { return needsEscape(c.unicode()); })) {
        return msg;
    }
    static const char kHex[] = "0123456789abcdef";
    QString kept;
    kept.reserve(qMin(size, kMaxMessageBytes) + 32);
    int keptBytes = 0;
    int i = 0;
    while (i < size) {
        const char16_t unit = data[i].unicode();
        int units = 1;
        const int bytes = unit == '\n' ? 2
            : isControl(unit)          ? 4
            : isLayoutControl(unit)    ? 6
                                       : utf8Bytes(data, i, size, &units);
        if (keptBytes + bytes > kMaxMessageBytes) {
            break;
        }
        keptBytes += bytes;
        if (unit == '\n') {
            kept += QLatin1String("\\n");
        } else if (isControl(unit)) {
            kept += QLatin1String("\\x");
            kept += QLatin1Char(kHex[unit >> 4]);
            kept += QLatin1Char(kHex[unit & 0xf]);
        } else if (isLayoutControl(unit)) {
            kept += QLatin1String("\\u");
            for (int shift = 12; shift >= 0; shift -= 4) {
                kept += QLatin1Char(kHex[(unit >> shift) & 0xf]);
            }
        } else {
            kept.append(data + i, units);
        }
        i += units;
    }
    if (i < size) {
        qint64 wholeBytes = 0;
        for (int at = 0; at < size;) {
            int units = 1;
            wholeBytes += utf8Bytes(data, at, size, &units);
            at += units;
        }
        kept += QString(" [...cut, %1 bytes in all]").arg(wholeBytes);
    }
    return kept;
}

void WriteLog::startSave()
{
    const bool wrote = flushBuffer();
    if (m_flushTimer) {
        // Re-armed even without a file, so records that cannot be written are dropped, not hoarded.
        m_flushTimer->start(wrote ? kBusyFlushMs : kIdleFlushMs);
    }
}

void WriteLog::run()
{
    if (m_oldFiles == OldFiles::RemoveAtStart) {
        ensureLogFile();
    }

    m_flushTimer = std::make_unique<QTimer>();
    m_flushTimer->setSingleShot(true);
    connect(m_flushTimer.get(), &QTimer::timeout, this, &WriteLog::startSave);
    m_flushTimer->start(kFirstFlushMs);

    exec();

    m_flushTimer.reset();
    startSave();

    QMutexLocker locker(&m_fileLock);
    closeLogFile();
}

void WriteLog::removeOldFiles()
{
    ensureLogFile();
    QMutexLocker locker(&m_fileLock);
    rotate();
}

void WriteLog::rotate()
{
    removeEarlierFiles(kMaxLogFiles, 0);
}

void WriteLog::setClock(Clock clock)
{
    QMutexLocker locker(&m_fileLock);
    m_clock = clock ? std::move(clock) : Clock(&QDateTime::currentDateTime);
}

QString WriteLog::openLogFile()
{
    const QDateTime now = m_clock();
    QDateTime first = now.addMSecs(-now.time().msec());
    if (m_fileSecond.isValid() && m_fileSecond >= first) {
        first = m_fileSecond.addSecs(1);
    }
    QString firstRefusal;
    int refusals = 0;
    for (int i = 0; i < kNameTries; ++i) {
        const QDateTime second = first.addSecs(i);
        const QString path = m_logFolder + "/" + fileNameFor(second);
        // Appending: a second run started in the same second shares the file instead of emptying it.
        const LockedFile::Opening opening = LockedFile::openForAppend(path, true);
        if (opening.outcome == LockedFile::Outcome::Failed) {
            return opening.reason;
        }
        if (opening.outcome == LockedFile::Outcome::Refused) {
            if (refusals++ == 0) {
                firstRefusal = QString("%1 (%2)").arg(path, opening.reason);
            }
            continue;
        }
        if (!adoptFile(opening.descriptor, path, second, true)) {
            return QString("%1 cannot be written").arg(path);
        }
        if (refusals > 0) {
            noteForFile(QtWarningMsg,
                QString("log file name refused: %1%2; writing %3")
                    .arg(firstRefusal, refusals > 1 ? QString(" and %1 more").arg(refusals - 1) : QString(), path));
        }
        return QString();
    }
    return QString("no usable name among %1, the first: %2").arg(kNameTries).arg(firstRefusal);
}

bool WriteLog::adoptFile(int descriptor, const QString& path, const QDateTime& second, bool ownFile)
{
    auto* file = new QFile;
    // Unbuffered: each flush goes out in one write, so records of two runs sharing a file never interleave.
    if (!file->open(descriptor, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
            QFileDevice::AutoCloseHandle)) {
        LockedFile::close(descriptor);
        delete file;
        return false;
    }
    QMutexLocker locker(&m_fileLock);
    m_logFile = file;
    m_logPath = path;
    m_fileBytes = file->size();
    if (!ownFile) {
        m_joined = true;
        return true;
    }
    m_fileSecond = second;
    const QString name = QFileInfo(path).fileName();
    if (!m_runFiles.contains(name)) {
        m_runFiles << name;
    }
    return true;
}

void WriteLog::closeLogFile()
{
    if (!m_logFile) {
        return;
    }
    // Closing the descriptor gives up the lock that kept other copies from removing the file.
    m_logFile->close();
    delete m_logFile;
    m_logFile = nullptr;
    m_logPath.clear();
}

QString WriteLog::rollOver()
{
    QMutexLocker locker(&m_fileLock);
    // Whatever the clock does: one that stands still or went back names the next file after this run's newest.
    closeLogFile();
    makeRoomForNextFile();
    return openLogFile();
}

void WriteLog::makeRoomForNextFile()
{
    // A run that fills file after file gives up its own oldest, never the earlier runs' files it found.
    while (m_runFiles.size() >= kMaxRunFiles) {
        LockedFile::removeUnlessHeld(m_logFolder + "/" + m_runFiles.takeFirst());
    }
    // Those make room for the next file only while the folder would pass its limit, and only down to the newest few.
    removeEarlierFiles(kMaxLogFiles - 1, kMaxLogFiles - kMaxRunFiles);
}

void WriteLog::removeEarlierFiles(int maxFiles, int keptEarlier)
{
    const QFileInfoList entries = logFilesIn(m_logFolder);
    QFileInfoList earlier;
    for (const QFileInfo& entry : entries) {
        if (!m_runFiles.contains(entry.fileName())) {
            earlier << entry;
        }
    }
    int count = entries.size();
    // A file another copy still writes stays, and counts both in the folder and among the earlier files kept.
    while (count > maxFiles && !earlier.isEmpty() && earlier.size() > keptEarlier) {
        if (LockedFile::removeUnlessHeld(earlier.takeFirst().absoluteFilePath())) {
            --count;
        } else {
            --keptEarlier;
        }
    }
}

void WriteLog::ensureLogFile()
{
    {
        QMutexLocker locker(&m_fileLock);
        if (m_fileTried) {
            return;
        }
        m_fileTried = true;
        const QString failure = openLogFile();
        if (!failure.isEmpty()) {
            noteOpenFailure(failure);
        }
        // After the open: this run's file is one of the seven and is never the one removed.
        if (m_oldFiles == OldFiles::RemoveAtStart) {
            rotate();
        }
    }
    reportOpenFailure();
}

void WriteLog::appendToRunningCopy()
{
    {
        QMutexLocker locker(&m_fileLock);
        if (m_fileTried) {
            return;
        }
        m_fileTried = true;
        // Only this user's files: another user's, held or not, would let that user read or empty the record.
        QStringList own;
        for (const QFileInfo& file : logFilesIn(m_logFolder)) {
            if (LockedFile::isOwnFile(file.absoluteFilePath())) {
                own << file.absoluteFilePath();
            }
        }
        QStringList candidates;
        for (auto path = own.crbegin(); path != own.crend(); ++path) {
            if (LockedFile::isHeld(*path)) {
                candidates << *path;
                break;
            }
        }
        if (!own.isEmpty()) {
            candidates << own.last();
        }
        for (const QString& path : qAsConst(candidates)) {
            const LockedFile::Opening opening = LockedFile::openForAppend(path, false);
            if (opening.outcome == LockedFile::Outcome::Opened
                && adoptFile(opening.descriptor, path, QDateTime(), false)) {
                break;
            }
        }
        // Only a folder without a usable file of the program's gets one more, and nothing goes for it.
        if (!m_logFile) {
            const QString failure = openLogFile();
            if (!failure.isEmpty()) {
                noteOpenFailure(failure);
            }
        }
    }
    reportOpenFailure();
}

void WriteLog::reopenLogFile()
{
    makeRoomForNextFile();
    const QString failure = openLogFile();
    if (!failure.isEmpty()) {
        noteOpenFailure(failure);
        return;
    }
    if (!m_openFailure.isEmpty()) {
        noteForFile(
            QtCriticalMsg, QString("open log file fail %1 (%2 records lost)").arg(m_openFailure).arg(m_lostRecords));
        m_openFailure.clear();
        m_lostRecords = 0;
    }
}

void WriteLog::noteOpenFailure(const QString& reason)
{
    if (m_openFailure.isEmpty()) {
        m_openFailure = reason;
        m_failureToReport = reason;
    }
}

void WriteLog::reportOpenFailure()
{
    QString failure;
    {
        QMutexLocker locker(&m_fileLock);
        failure.swap(m_failureToReport);
    }
    // Outside the lock: the message comes back to this writer through the message handler.
    if (!failure.isEmpty()) {
        qCritical().noquote() << "open log file fail" << failure;
    }
}

void WriteLog::noteForFile(QtMsgType type, const QString& message)
{
    m_fileNotes << formatRecord(
        recordTime(), m_levelTags.value(type), QMessageLogContext(__FILE__, __LINE__, Q_FUNC_INFO, "default"), message);
}

bool WriteLog::flushBuffer()
{
    {
        QMutexLocker fileLocker(&m_fileLock);
        if (!m_fileTried) {
            return false;
        }
        QStringList batch;
        {
            QMutexLocker locker(&m_bufferLock);
            if (m_buffer.isEmpty()) {
                return false;
            }
            batch.swap(m_buffer);
        }
        // Taken first: whatever was queued after a passing failure ended finds the file this opens.
        if (!m_logFile && !m_joined) {
            reopenLogFile();
        }
        QByteArray bytes;
        const auto writeOut = [&] {
            if (m_logFile && (!m_fileNotes.isEmpty() || !bytes.isEmpty())) {
                QByteArray notes;
                for (const QString& note : qAsConst(m_fileNotes)) {
                    notes += note.toUtf8();
                }
                m_fileNotes.clear();
                m_fileBytes += notes.size();
                m_logFile->write(notes + bytes);
            }
            bytes.clear();
        };
        for (int i = 0; i < batch.size(); ++i) {
            if (m_logFile && !m_joined && m_fileBytes >= m_maxFileBytes) {
                writeOut();
                const QString failure = rollOver();
                if (!failure.isEmpty()) {
                    noteOpenFailure(failure);
                }
            }
            if (!m_logFile) {
                m_lostRecords += batch.size() - i;
                break;
            }
            const QByteArray record = batch.at(i).toUtf8();
            bytes += record;
            m_fileBytes += record.size();
        }
        writeOut();
    }
    reportOpenFailure();
    return true;
}
