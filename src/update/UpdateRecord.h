#pragma once

// The downloaded package waiting to be installed, kept across a restart in "senderUpdate_config.ini" beside
// the user settings, so every run finds it whatever folder it was started from.
#include <QString>

class UpdateRecord
{
public:
    QString version;
    QString filePath;
    bool isForceUpdate = false;

    static QString path();
    // Missing file or keys read as empty text and false.
    static UpdateRecord load();
    // All three keys together; false when they could not be written.
    bool save() const;

    // Newer than this program, with a package file that still exists. A newer record whose file is gone
    // logs "File does not exist:".
    bool isValid() const;
};
