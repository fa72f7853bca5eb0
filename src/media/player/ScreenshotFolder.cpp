#include "media/player/ScreenshotFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

namespace {
constexpr const char* kFolderName = "ScreenShot";
constexpr const char* kDefaultBaseName = "screenshot";

QString withSuffix(const QString& fileName, int n)
{
    if (n == 0) {
        return fileName;
    }
    const QFileInfo info(fileName);
    const QString extension = info.suffix();
    const QString base = extension.isEmpty() ? fileName : fileName.left(fileName.size() - extension.size() - 1);
    return QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension.isEmpty() ? QString() : "." + extension);
}
} // namespace

QString ScreenshotFolder::path()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty()) {
        return {};
    }
    QDir dir(desktop);
    if (!dir.exists(kFolderName) && !dir.mkpath(kFolderName)) {
        return {};
    }
    return dir.filePath(kFolderName);
}

bool ScreenshotFolder::hasImageExtension(const QString& fileName)
{
    static const QStringList kImageExtensions = { "jpg", "jpeg", "png", "gif", "bmp", "webp" };
    return kImageExtensions.contains(QFileInfo(fileName).suffix().toLower());
}

QString ScreenshotFolder::cleanFileName(const QString& raw, const QString& fallbackExtension)
{
    QString name;
    for (const QChar c : raw) {
        // Separators and control characters could leave the folder or confuse a terminal.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == '/' || c == '\\') {
            continue;
        }
        name += c;
    }
    QString extension = QFileInfo(name).suffix();
    QString base = name;
    if (hasImageExtension(name)) {
        base.chop(extension.size() + 1);
    } else {
        extension = fallbackExtension.isEmpty() ? QStringLiteral("png") : fallbackExtension;
    }
    // Leading dots would hide the file or climb out of the folder.
    base = base.trimmed();
    while (base.startsWith('.')) {
        base = base.mid(1).trimmed();
    }
    if (base.isEmpty()) {
        base = kDefaultBaseName;
    }
    base.truncate(kMaxNameChars);
    return base + "." + extension;
}

QString ScreenshotFolder::uniquePath(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    for (int n = 0; n <= kMaxSuffix; ++n) {
        const QString candidate = dir.filePath(withSuffix(fileName, n));
        if (!QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return {};
}

QString ScreenshotFolder::saveUnique(
    const QString& folder, const QString& fileName, const QByteArray& bytes, QString* error)
{
    QTemporaryFile temporary(QDir(folder).filePath(QStringLiteral(".partial-XXXXXX")));
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush()) {
        *error = temporary.errorString();
        return {};
    }
    // Renaming never replaces an existing file, so a name taken meanwhile just moves on to the next suffix.
    for (int n = 0; n <= kMaxSuffix; ++n) {
        const QString candidate = QDir(folder).filePath(withSuffix(fileName, n));
        if (!QFileInfo::exists(candidate) && temporary.rename(candidate)) {
            temporary.setAutoRemove(false);
            return candidate;
        }
    }
    *error = QStringLiteral("no free file name");
    return {};
}
