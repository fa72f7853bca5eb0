#pragma once

#include <QByteArray>
#include <QString>

// Walks a JPEG's markers before a decoder reads them, finding them as the decoder does (fill bytes and stray
// bytes between segments skipped, stuffed bytes and restart markers inside scans passed over). It counts the
// scans, each of which costs the decoder a pass over the whole picture, and refuses more than a bound. It also
// tells what the decoder holds beside its output when the picture comes in several scans (progressive, or
// components sent apart): every coefficient of the picture, two bytes each, 64 to each 8 x 8 block.
class JpegMarkerWalk
{
public:
    struct Result
    {
        // Counted up to just past the bound.
        int scans = 0;
        qint64 coefficientBytes = 0;
        QString error;

        bool ok() const { return error.isEmpty(); }
    };

    static Result walk(const QByteArray& bytes, int maxScans);
};
