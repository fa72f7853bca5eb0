#pragma once

// Packages are "ostreva-<version>-linux-x86_64.tar.gz" holding "ostreva/" with the executable and
// package.txt. The install step is a fixed script started detached with its values as arguments; it waits
// for this process, swaps the folders and starts the program again.
#include "platform/update/IPackageInstaller.h"

#include <QStringList>
#include <atomic>

class TarPackageInstaller : public IPackageInstaller
{
public:
    static constexpr const char* kTopFolder = "ostreva";
    static constexpr const char* kPackageFile = "package.txt";
    // A package holds its folder, the executable and package.txt: a listing longer than this, or with a longer
    // line, is given up as it arrives, and so is one still running at the time limit (both listings together).
    static constexpr int kMaxEntries = 64;
    static constexpr int kMaxLineBytes = 4096;
    static constexpr int kListTimeLimitMs = 20000;
    static constexpr int kWaitForExitSeconds = 60;

    // Where this installation lives and which process the script waits for; empty and 0 mean this program.
    struct Target
    {
        QString installDir;
        QString executableName;
        qint64 pid = 0;
        int waitSeconds = kWaitForExitSeconds;
        int listTimeLimitMs = kListTimeLimitMs;
    };

    TarPackageInstaller();
    explicit TarPackageInstaller(const Target& target);

    bool check(const QString& packagePath) override;
    Outcome install(const QString& packagePath, const QString& version) override;
    void cancel() override;

    // The script itself, as compiled in.
    static QByteArray script();

private:
    bool installable(const QString& installDir) const;
    QString writeScript() const;

    Target m_target;
    std::atomic<bool> m_cancelled { false };
};
