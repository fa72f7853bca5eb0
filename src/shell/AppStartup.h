#pragma once

// The program's start-up and shut-down, in their fixed order. main runs all of it; GUI tests own the
// application object and the casting layer and run it from the log hook on (start(), then finish()).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class MainWindow;
class QLockFile;

class AppStartup
{
public:
    static constexpr const char* kLockFileName = "Ostreva.lock";
    // Under the user's cache folder, when the system gives no usable runtime folder.
    static constexpr const char* kLockFolderName = "ostreva";
    static constexpr int kLockWaitMs = 100;
    static constexpr int kFontPointSize = 12;
    static constexpr const char* kAlreadyRunning = "程序已经在运行！";
    // The code Qt ends the program with when its X server goes away.
    static constexpr int kXServerLostExitCode = 1;

    AppStartup();
    // Runs finish() if the caller did not.
    ~AppStartup();
    AppStartup(const AppStartup&) = delete;
    AppStartup& operator=(const AppStartup&) = delete;

    // The whole program: ends the process with the event loop's exit code, or 1 when another copy holds the lock or
    // the X server went away. The latter ends it at once: the log's last records are written, and the program's
    // threads and child processes end with it.
    [[noreturn]] static void run(int argc, char** argv);
    // Ends the process once everything of ours is down (application object included): buffered output is
    // written and the build's leak check runs, but the libraries' exit-time teardown does not. Qt's sound-server
    // engine is a library static that disconnects there without its own lock while its thread may still be
    // handling what the server sent after our streams closed; that race aborts in the client library.
    [[noreturn]] static void endProcess(int code);

    // Before any Qt object: the casting layer, then the scale factor read from the main display with Qt's
    // high-DPI scaling turned on.
    static void initHub();
    static void applyScaleFactor();
    // "2.0" from 3840 wide or 2160 high, "1.5" from 2560 wide or 1440 high, else "1.0".
    static QByteArray scaleFactorFor(int width, int height);

    // With the application object: log hook, surface format, lock, the log folder's cleanup, fonts, then the window
    // built, shown and asked to check for updates. False when another copy runs; then the hub is shut down, the
    // records go to the end of the running copy's log file, and no log file was removed (one is added only to a
    // folder without any of the program's). A lock that cannot be made at all is logged and the program runs
    // without it.
    bool start();
    MainWindow* window() const { return m_window.get(); }
    // After the event loop: the window goes (service stopped, settings written), the hub shuts down, the lock
    // is released, a requested restart starts, and the log hook goes with its last flush.
    void finish();

    static QStringList fontFiles();
    static void loadAllFonts();
    static void setApplicationFont(const QString& family);
    // In the user's runtime folder: one copy per user. A lock whose process is gone is taken over.
    static QString lockFilePath();

private:
    // The settings menu's language change asks for a new copy; it may start only once unlocked.
    void startRequestedRestart();

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<MainWindow> m_window;
    bool m_started = false;
    bool m_finished = false;
};
