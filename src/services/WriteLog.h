#pragma once

// The log file of this run. Any thread queues formatted records; the writer's own thread appends them in
// batches on a timer, so a thread that logs never waits for the disk. A record is always one line of bounded
// length, and a file that grows past its limit gives way to a new one.
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class WriteLog : public QThread
{
    Q_OBJECT

public:
    static constexpr int kFirstFlushMs = 2000;
    static constexpr int kBusyFlushMs = 1000;
    static constexpr int kIdleFlushMs = 5000;
    static constexpr int kMaxLogFiles = 7;
    // UTF-8 bytes of a message in its record, escapes included; the rest is cut with a marker.
    static constexpr int kMaxMessageBytes = 8 * 1024;
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // Files one run keeps when it fills one after another; the earlier runs keep at least their newest
    // kMaxLogFiles - kMaxRunFiles.
    static constexpr int kMaxRunFiles = 3;
    // Names tried from the clock's second on when one cannot be used (a link, a folder, another's file in use).
    static constexpr int kNameTries = 30;

    // Safe from any thread; the first call makes the writer, on the calling thread.
    static WriteLog* getInstance();
    // As getInstance(), making the writer for `logFolder` when there is none yet.
    static WriteLog* createInstance(const QString& logFolder);
    static void destroyInstance();

    static constexpr const char* kLogFolderVariable = "OSTREVA_LOG_DIR";

    // What the thread does when it starts. A program that may yet find itself a refused second copy opens no file
    // and removes none until it knows whether it runs (removeOldFiles()) or not (appendToRunningCopy()); records
    // stay queued meanwhile.
    enum class OldFiles {
        RemoveAtStart,
        KeepUntilAsked,
    };

    // `logFolder` empty: defaultLogFolder(). Once a file holds `maxFileBytes`, the next record starts a new one.
    explicit WriteLog(
        QObject* parent = nullptr, const QString& logFolder = QString(), qint64 maxFileBytes = kMaxFileBytes);
    // Stops the thread after its last flush.
    ~WriteLog() override;

    void initLog(OldFiles oldFiles = OldFiles::RemoveAtStart);
    // The start-up cleanup: the oldest of the program's own files, never this run's, go until the folder holds
    // kMaxLogFiles of them. Other files in the folder are left alone, and so is a file another process still holds:
    // it counts all the same. Opens this run's file first when the thread has not yet. Safe from any thread.
    void removeOldFiles();
    // For a start that does not run: its records go to the end of the running copy's current file (the newest of this
    // user's files of the program that another process holds), else of the newest of this user's; a file of its own is
    // made only when none can be had. Nothing is removed. Safe from any thread.
    void appendToRunningCopy();
    void writeToFile(QtMsgType type, const QMessageLogContext& context, const QString& msg);

    // The local time files are named after; tests move it. Set before initLog(); empty: the system's clock.
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock);

    QString logFolder() const { return m_logFolder; }
    // The file this run writes; "" until the thread has opened one.
    QString logFilePath() const;

    // Records queued and not yet taken by a flush.
    int pendingRecords() const;

    // OSTREVA_LOG_DIR when set; else the "log" folder beside the executable, or, when that cannot be
    // written (an installed program), "log" in the user's application data folder.
    static QString defaultLogFolder();
    static QString fileNameFor(const QDateTime& start);
    static QString formatRecord(
        const QString& time, const QString& tag, const QMessageLogContext& context, const QString& msg);
    // The message as its record holds it: a line feed as \n, other control characters as \xNN and the
    // line separators and direction controls as \uNNNN, so a message can never start a line of its own or
    // reorder what a viewer shows; past kMaxMessageBytes cut on a character boundary, with a
    // marker that gives the whole size.
    static QString recordMessage(const QString& msg);

protected slots:
    void startSave();

protected:
    void run() override;

private:
    // The cleanup of removeOldFiles(), with the file lock held.
    void rotate();
    // Opens the first usable name from the clock's second (or the one after this run's last file) on; the reason
    // when none can be had, else "". Names passed over are noted for the file.
    QString openLogFile();
    // Takes an opened descriptor as the file written from now on; false when Qt cannot use it.
    bool adoptFile(int descriptor, const QString& path, const QDateTime& second, bool ownFile);
    void closeLogFile();
    // After a failed open, once a flush: tries again, and notes what was lost once it can.
    void reopenLogFile();
    // The first failure since a file was last had is reported; later ones only count.
    void noteOpenFailure(const QString& reason);
    // The report of noteOpenFailure(), made outside the file lock: it comes back through the message handler.
    void reportOpenFailure();
    // A record of the writer's own, written at the head of the next write.
    void noteForFile(QtMsgType type, const QString& message);
    // Rotates and opens the file once, on whichever thread needs it first.
    void ensureLogFile();
    // Closes a full file, makes room and opens the next; the reason when that fails, else "".
    QString rollOver();
    // Before a full file's successor opens: see kMaxRunFiles.
    void makeRoomForNextFile();
    // Earlier runs' files of the program's own, oldest first, go while the folder holds more than `maxFiles` of its
    // files and more than `keptEarlier` of them are earlier runs'. This run's files stay.
    void removeEarlierFiles(int maxFiles, int keptEarlier);
    // Writes what is buffered, in order; returns whether anything was taken.
    bool flushBuffer();

    static std::atomic<WriteLog*> s_instance;
    static QMutex m_mutex;

    mutable QMutex m_bufferLock;
    QStringList m_buffer;
    // Held while the file is written, so a fatal record written from another thread keeps its place.
    mutable QRecursiveMutex m_fileLock;
    QFile* m_logFile = nullptr;
    QString m_logPath;
    // The second the file's name gives; the next name is after it while the clock stands at or behind it.
    QDateTime m_fileSecond;
    Clock m_clock { &QDateTime::currentDateTime };
    // Another run's file, taken by a start that does not run: never rolled over.
    bool m_joined = false;
    // Why the last open failed, kept until a file can be had again; "" while one is open.
    QString m_openFailure;
    QString m_failureToReport;
    qint64 m_lostRecords = 0;
    // Records of the writer's own, formatted, for the head of the next write.
    QStringList m_fileNotes;
    // Names of the files this run has written, oldest first.
    QStringList m_runFiles;
    qint64 m_fileBytes = 0;
    qint64 m_maxFileBytes = kMaxFileBytes;
    // Whether the file was tried yet; until then records stay queued.
    bool m_fileTried = false;
    OldFiles m_oldFiles = OldFiles::RemoveAtStart;
    QString m_logFolder;
    QHash<QtMsgType, QString> m_levelTags;
    std::unique_ptr<QTimer> m_flushTimer;
};
