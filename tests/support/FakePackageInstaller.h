#pragma once

// Answers package checks and install requests as the test chooses, and records them.
#include "platform/update/IPackageInstaller.h"

#include <QList>
#include <QPair>

class FakePackageInstaller : public IPackageInstaller
{
public:
    bool checkPasses = true;
    Outcome installOutcome = Outcome::Started;
    QStringList checked;
    // Package path and version of each install request.
    QList<QPair<QString, QString>> installs;

    bool check(const QString& packagePath) override
    {
        checked.append(packagePath);
        return checkPasses;
    }
    Outcome install(const QString& packagePath, const QString& version) override
    {
        installs.append({ packagePath, version });
        return installOutcome;
    }
};
