#pragma once

#include <QByteArray>
#include <QString>

// The "ScreenShot" folder on the user's desktop, and the rules for names saved there: names are cleaned,
// end in an image extension, and an existing screenshot is never replaced (a " (n)" suffix is added).
class ScreenshotFolder
{
public:
    static constexpr int kMaxNameChars = 120;
    // The file system's limit for one name, in encoded bytes; a saved name with its " (n)" and extension fits.
    static constexpr int kMaxNameBytes = 255;
    static constexpr int kMaxSuffix = 9999;

    // Creates the folder when missing; empty when it cannot be made.
    static QString path();
    // A safe file name from a received one; `fallbackExtension` is used when it has no image extension.
    static QString cleanFileName(const QString& raw, const QString& fallbackExtension);
    static bool hasImageExtension(const QString& fileName);
    // The first of "name.ext", "name (1).ext", … that does not exist in `folder`.
    static QString uniquePath(const QString& folder, const QString& fileName);
    // Writes `bytes` under a unique name, all at once (a partly written file never appears under that name).
    // Returns the path written, or empty with `error` set.
    static QString saveUnique(const QString& folder, const QString& fileName, const QByteArray& bytes, QString* error);
};
