#include "media/player/ScreenshotFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

namespace {
constexpr const char* kFolderName = "ScreenShot";
constexpr const char* kDefaultBaseName = "screenshot";
// " (9999)", the longest suffix a name may get.
constexpr int kMaxSuffixBytes = 7;

int utf8Bytes(uint codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// The longest start of `text` within both limits that ends between two characters. A lone surrogate counts as
// the replacement character it is written as.
QString cutToFit(const QString& text, int maxUnits, int maxBytes)
{
    int end = 0;
    int bytes = 0;
    while (end < text.size()) {
        const QChar c = text.at(end);
        const bool pair = c.isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const int units = pair ? 2 : 1;
        const uint codePoint = pair ? QChar::surrogateToUcs4(c, text.at(end + 1))
            : c.isSurrogate()       ? uint(QChar::ReplacementCharacter)
                                    : c.unicode();
        const int size = utf8Bytes(codePoint);
        if (end + units > maxUnits || bytes + size > maxBytes) {
            break;
        }
        end += units;
        bytes += size;
    }
    return text.left(end);
}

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
    // Cut by encoded bytes too: 120 characters of most scripts are far past the file system's limit.
    const int maxBaseBytes = kMaxNameBytes - kMaxSuffixBytes - 1 - int(extension.toUtf8().size());
    return cutToFit(base, kMaxNameChars, maxBaseBytes) + "." + extension;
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
