/*
 * Builds a fake nmcli shell script in a temporary folder and puts that folder first on the
 * program's PATH through a StandIn. Each run appends a RUN line with tab-separated arguments to
 * the runs file. For the argument after passwd-file, the script copies out its path, its contents
 * and its permission string. "connection up" answers with the chosen exit code. The read accessors
 * parse those files after the program has run.
 */
#include "support/StubNmcli.h"

#include <QFile>

StubNmcli::StubNmcli(int upExit, bool present)
{
    if (present) {
        const QString d = m_dir.path();
        // kSlow becomes exec sleep 60, which keeps the process alive for the test to time out or
        // stop it; any other value is a literal exit code, so 4 gives exit 4.
        const QString upAnswer = upExit == kSlow ? "exec sleep 60" : QString("exit %1").arg(upExit);
        const QString script = "#!/bin/sh\n"
                               "{ printf 'RUN'; for a in \"$@\"; do printf '\\t%s' \"$a\"; done; printf '\\n'; } >> '"
            + d + "/runs'\n" + "prev=\n" + "for a in \"$@\"; do\n" + "  if [ \"$prev\" = passwd-file ]; then\n"
            + "    printf '%s' \"$a\" > '" + d + "/secret-path'\n" + "    cat \"$a\" > '" + d + "/secret'\n"
            + "    ls -l \"$a\" | cut -c1-10 | tr -d '\\n' > '" + d + "/secret-mode'\n" + "  fi\n" + "  prev=$a\n"
            + "done\n" + "case \" $* \" in *' connection up '*) " + upAnswer + " ;; esac\n" + "exit 0\n";
        QFile file(d + "/nmcli");
        file.open(QIODevice::WriteOnly);
        file.write(script.toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Without the tool, PATH holds only this empty folder.
    const std::string path = m_dir.path().toStdString();
    m_path = std::make_unique<StandIn>(
        "PATH", present ? path + ":" + ProgramEnvironment::value("PATH").value_or("") : path);
}

StubNmcli::~StubNmcli() = default;

QByteArray StubNmcli::read(const QString& name) const
{
    QFile file(m_dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QStringList> StubNmcli::runs() const
{
    QList<QStringList> runs;
    for (const QByteArray& line : read("runs").split('\n')) {
        if (line.startsWith("RUN")) {
            QStringList arguments = QString::fromUtf8(line).split('\t');
            // Drops the RUN marker and keeps only the arguments; a run with no arguments yields an
            // empty list.
            arguments.removeFirst();
            runs.append(arguments);
        }
    }
    return runs;
}

QString StubNmcli::secretPath() const
{
    return QString::fromUtf8(read("secret-path"));
}

QByteArray StubNmcli::secretText() const
{
    return read("secret");
}

QString StubNmcli::secretMode() const
{
    return QString::fromUtf8(read("secret-mode"));
}
