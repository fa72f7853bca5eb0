#pragma once

// Update packages a hostile update service could hand out, written as gzip'd tar streams on the spot: every
// entry is one a real package may hold, yet one package holds a great many of them and another holds a file
// of zeros so large that listing it takes long, while both stay small on the wire; and single odd entries.
#include <QByteArray>

class HostilePackage
{
public:
    // "ostreva/", its executable and package.txt, then `extraFiles` empty files beside them.
    static QByteArray manyEntries(int extraFiles);
    // The same three entries and a file of `zeroMiB` MiB of zeros, compressed a MiB at a time.
    static QByteArray slowToList(qint64 zeroMiB);
    // The same three entries and the header of a file of `zeroMiB` MiB, then `emptyMembers` gzip members that
    // hold nothing: gzip works through them for a long while and writes nothing, so tar waits in the meantime.
    static QByteArray silentlyBusy(qint64 zeroMiB, int emptyMembers);
    // The same three entries and one more of tar's `type` ('1' hard link, '3' device, ...), of any name length.
    static QByteArray withEntry(const QByteArray& name, char type, const QByteArray& linkTarget = QByteArray());
};
