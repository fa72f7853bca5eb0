#pragma once

// Points the user's configuration folder (XDG_CONFIG_HOME) at a fresh temporary folder for as long as it
// lives, so settings tests never touch the real user's files.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempConfigHome
{
public:
    TempConfigHome();
    ~TempConfigHome();
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};
