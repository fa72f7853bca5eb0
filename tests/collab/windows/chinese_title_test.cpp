// With the Chinese translation loaded, the mirror control window is titled in Chinese. The translation is
// compiled from the source file here, so an entry that differs from the code shows up.
#include "collab/windows/mirror/MirrorControlWindow.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(MirrorControlChinese, WindowTitle)
{
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString qm = dir.filePath("lang_Chinese.qm");
    QProcess lrelease;
    lrelease.start(QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/lrelease",
        { QStringLiteral(OSTREVA_SOURCE_DIR) + "/translate/lang_Chinese.ts", "-qm", qm });
    ASSERT_TRUE(lrelease.waitForFinished(30000));
    ASSERT_EQ(lrelease.exitCode(), 0) << lrelease.readAllStandardError().toStdString();
    QTranslator translator;
    ASSERT_TRUE(translator.load(qm));
    QCoreApplication::installTranslator(&translator);
    MirrorControlWindow window;
    EXPECT_EQ(window.windowTitle().toStdString(), "镜像控制");
    QCoreApplication::removeTranslator(&translator);
}
