#include "shell/AppStartup.h"

#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "media/MediaResources.h"
#include "platform/PlatformLayer.h"
#include "services/FontManager.h"
#include "services/LogHook.h"
#include "services/Utils.h"
#include "services/WriteLog.h"
#include "shell/MainThreadExitGuard.h"
#include "shell/MainWindow.h"
#include "shell/RestartRequest.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFontDatabase>
#include <QLockFile>
#include <QStandardPaths>
#include <QSurfaceFormat>
#include <cstdio>
#include <cstdlib>
#include <string>

// Present only in builds with the leak sanitizer, whose own check would have run at exit.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

constexpr int kGlMajor = 3;
constexpr int kGlMinor = 3;
constexpr int kDoubleWidth = 3840;
constexpr int kDoubleHeight = 2160;
constexpr int kHalfWidth = 2560;
constexpr int kHalfHeight = 1440;

} // namespace

AppStartup::AppStartup() = default;

AppStartup::~AppStartup()
{
    if (m_started && !m_finished) {
        finish();
    }
}

void AppStartup::run(int argc, char** argv)
{
    int code = 1;
    {
        // The scale factor goes into the environment, so it is set while this is the only thread: the hub
        // starts threads of its own.
        applyScaleFactor();
        initHub();
        QApplication app(argc, argv);
        AppStartup startup;
        if (startup.start()) {
            // The X server's loss ends the program from inside the loop, as a close would, only quicker.
            MainThreadExitGuard::arm([] {
                LogHook::remove();
                endProcess(kXServerLostExitCode);
            });
            code = QApplication::exec();
            startup.finish();
        }
    }
    endProcess(code);
}

void AppStartup::endProcess(int code)
{
    std::fflush(nullptr);
    if (__lsan_do_leak_check != nullptr) {
        __lsan_do_leak_check();
    }
    std::_Exit(code);
}

void AppStartup::initHub()
{
    qRegisterMetaType<std::string>("std::string");
    DiZazaDuviri::getInstance()->init();
}

void AppStartup::applyScaleFactor()
{
    int width = 0;
    int height = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    int combinedWidth = 0;
    Utils::capture_primary_screen(width, height, lastWidth, lastHeight, combinedWidth);
    qDebug() << "screenWidth::::::::::::::::" << width << "screenHeight:::::::::::::" << height;
    qputenv("QT_SCALE_FACTOR", scaleFactorFor(width, height));
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

QByteArray AppStartup::scaleFactorFor(int width, int height)
{
    if (width >= kDoubleWidth || height >= kDoubleHeight) {
        return "2.0";
    }
    if (width >= kHalfWidth || height >= kHalfHeight) {
        return "1.5";
    }
    return "1.0";
}

bool AppStartup::start()
{
    m_started = true;
    // No file is opened or removed until the lock is decided: a refused second copy neither takes the running copy's
    // file away nor adds one of its own that counts against the earlier runs'.
    LogHook::install(QString(), WriteLog::OldFiles::KeepUntilAsked);

    QSurfaceFormat format;
    format.setVersion(kGlMajor, kGlMinor);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QSurfaceFormat::setDefaultFormat(format);

    const QString lockPath = lockFilePath();
    m_lock = std::make_unique<QLockFile>(lockPath);
    if (!m_lock->tryLock(kLockWaitMs)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            qInfo() << kAlreadyRunning;
            WriteLog::getInstance()->appendToRunningCopy();
            m_lock.reset();
            // Nothing of the hub may outlive main, and the record must reach the file before the process ends.
            DiZazaDuviriCore::getInstance()->shutdown();
            LogHook::remove();
            m_finished = true;
            return false;
        }
        // No folder can hold it: starting unguarded beats refusing to start over a copy that does not exist.
        qWarning() << "Could not make the lock file" << lockPath << "( error" << m_lock->error()
                   << "); starting without the guard against a second copy";
        m_lock.reset();
    }
    WriteLog::getInstance()->removeOldFiles();

    FontManager::initFontResources();
    MediaResources::ensureLoaded();
    loadAllFonts();
    QApplication::setWindowIcon(QIcon(":/res/ic_About_LOGO.png"));
    setApplicationFont("Roboto");

    m_window = std::make_unique<MainWindow>();
    m_window->initZkRereHub();
    m_window->initMainWindow();
    m_window->show();
    m_window->checkUpdate();
    return true;
}

void AppStartup::finish()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_window.reset();
    DiZazaDuviriCore::getInstance()->shutdown();
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
    startRequestedRestart();
    LogHook::remove();
}

void AppStartup::startRequestedRestart()
{
    if (!RestartRequest::isPending()) {
        return;
    }
    const RestartRequest::Launch launch = RestartRequest::take();
    // Nothing to report to anybody: the exit code stays that of the loop.
    if (!PlatformLayer::desktop()->startDetached(launch.program, launch.arguments, launch.folder)) {
        qWarning() << "Restart failed:" << launch.program << launch.arguments;
    }
}

QStringList AppStartup::fontFiles()
{
    static const char* const kFaces[] = { "Regular", "Light", "Medium", "Black", "BlackItalic", "Thin", "Italic",
        "Bold", "BoldItalic", "LightItalic", "MediumItalic", "ThinItalic" };
    QStringList files;
    for (const char* face : kFaces) {
        files << QStringLiteral(":/font/Roboto/Roboto-%1.ttf").arg(QLatin1String(face));
    }
    return files;
}

void AppStartup::loadAllFonts()
{
    for (const QString& file : fontFiles()) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id == -1) {
            qWarning() << "Failed to load font:" << file;
            continue;
        }
        qDebug() << "Loaded font:" << file << "Families:" << QFontDatabase::applicationFontFamilies(id);
    }
}

void AppStartup::setApplicationFont(const QString& family)
{
    QFont font(family);
    font.setPointSize(kFontPointSize);
    QApplication::setFont(font);
}

QString AppStartup::lockFilePath()
{
    // The user's own runtime folder: a lock in the shared temporary folder would let one user's copy, or a
    // file another user left there, keep every other user out.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/" + kLockFolderName;
        QDir().mkpath(folder);
    }
    return QDir(folder).filePath(kLockFileName);
}
