/*
 * Compiles the repository's Chinese .ts file with Qt's lrelease into a temporary folder, loads the
 * result and installs it as an application translator. install() stops at the first failing step
 * and returns its reason, or an empty string on success.
 */
#include "support/SourceChinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QProcess>

namespace {
constexpr int kCompileLimitMs = 30000;
} // namespace

SourceChinese::~SourceChinese()
{
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
    }
}

QString SourceChinese::install()
{
    if (!m_dir.isValid()) {
        return "no temporary folder";
    }
    const QString qm = m_dir.filePath("lang_Chinese.qm");
    QProcess lrelease;
    lrelease.start(QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/lrelease",
        { QStringLiteral(OSTREVA_SOURCE_DIR) + "/translate/lang_Chinese.ts", "-qm", qm });
    if (!lrelease.waitForFinished(kCompileLimitMs) || lrelease.exitCode() != 0) {
        return "lrelease failed: " + QString::fromUtf8(lrelease.readAllStandardError());
    }
    if (!m_translator.load(qm)) {
        return "cannot load " + qm;
    }
    // Kept so that the destructor removes only a translator that was actually installed.
    m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed ? QString() : "cannot install the translator";
}
