#pragma once

// Packages and installations made on the spot: a stand-in program (a shell script that notes each start
// with its folder's version in the file OSTREVA_TEST_MARKER names) packed by scripts/package, and the odd
// archives a hostile or broken server could hand out.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace package_fixture {

inline const char* const kProgram = "ostreva";

inline bool run(const QString& program, const QStringList& arguments, const QString& folder = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

inline bool writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return false;
    }
    file.close();
    if (executable) {
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    }
    return true;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stand-in program: notes "<its folder's version line> <its folder>" in the marker file.
inline QByteArray programText()
{
    return "#!/bin/sh\n"
           "here=$(cd \"$(dirname \"$0\")\" && pwd)\n"
           "printf '%s %s\\n' \"$(head -n1 \"$here/package.txt\")\" \"$here\" >>\"$OSTREVA_TEST_MARKER\"\n";
}

// An unpacked installation of `version` in `folder`, with a log folder of its own.
inline bool makeInstallation(const QString& folder, const QString& version)
{
    return QDir().mkpath(folder + "/log") && writeFile(folder + "/" + kProgram, programText(), true)
        && writeFile(folder + "/package.txt", "version=" + version.toUtf8() + "\nexecutable=" + kProgram + "\n")
        && writeFile(folder + "/log/old.log", "earlier run\n");
}

// A package as scripts/package makes it.
inline bool makePackage(const QString& out, const QString& version)
{
    QTemporaryDir work;
    const QString program = work.filePath(kProgram);
    return writeFile(program, programText(), true)
        && run(OSTREVA_SOURCE_DIR "/scripts/package", { program, version, out });
}

// A package packed by hand from a staged "ostreva/" folder, after `stage` has changed it.
template <typename Stage> bool makeOddPackage(const QString& out, const QString& version, Stage stage)
{
    QTemporaryDir work;
    const QString top = work.filePath("ostreva");
    if (!makeInstallation(top, version) || !QDir(top + "/log").removeRecursively()) {
        return false;
    }
    QStringList tarArguments { "-czf", out, "-C", work.path() };
    stage(work.path(), tarArguments);
    if (!tarArguments.contains("ostreva")) {
        tarArguments << "ostreva";
    }
    return run("tar", tarArguments);
}

inline QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Every file and folder below `root` with its bytes, to tell whether anything changed.
inline QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        entries.insert(QDir(root).relativeFilePath(path),
            info.isDir() ? QByteArray("<dir>") : readFile(path) + "|" + QByteArray::number(int(info.permissions())));
    }
    return entries;
}

} // namespace package_fixture
