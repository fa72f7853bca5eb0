#pragma once

// A stand-in "xdg-open" in a folder put first on PATH before any thread starts (a test program calls
// putFolderFirstOnPath from a static initialiser). Each instance writes the opener for one test: it records its
// arguments, then ends as told; the folder goes with the instance, so the system's opener is found again.
#include <QString>
#include <QStringList>

class StandInOpener
{
public:
    static bool putFolderFirstOnPath();
    static QString folder();

    // `end`: the shell line the opener ends with ("exit 3"); `interpreter`: the script's first line names it,
    // so one that does not exist makes the opener fail to start.
    explicit StandInOpener(const QString& end, const QString& interpreter = "/bin/sh");
    ~StandInOpener();
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    bool isReady() const { return m_ready; }
    bool hasRun() const;
    // The arguments of its run, once it has run.
    QStringList arguments() const;

private:
    QString argumentsFile() const { return folder() + "/arguments"; }

    bool m_ready = false;
};
