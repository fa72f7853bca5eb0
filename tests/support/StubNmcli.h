#pragma once

// A stand-in "nmcli" first on PATH (as the program looks tools up) for as long as it lives: it records each run's
// arguments and the pass-phrase file it is given (path, text, mode), and answers "connection up" as told. The real
// tool never runs.
#include "support/StandIn.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class StubNmcli
{
public:
    // `upExit`: exit code of "connection up"; kSlow: it never finishes on its own.
    static constexpr int kSlow = -1;
    // `present` false: PATH holds no nmcli at all.
    explicit StubNmcli(int upExit = 0, bool present = true);
    ~StubNmcli();
    StubNmcli(const StubNmcli&) = delete;
    StubNmcli& operator=(const StubNmcli&) = delete;

    // One list of arguments per run, in order.
    QList<QStringList> runs() const;
    QString secretPath() const;
    QByteArray secretText() const;
    // "-rw-------" for an owner-only file.
    QString secretMode() const;
    QString dir() const { return m_dir.path(); }

private:
    QByteArray read(const QString& name) const;

    QTemporaryDir m_dir;
    std::unique_ptr<StandIn> m_path;
};
