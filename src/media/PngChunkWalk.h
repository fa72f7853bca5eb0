#pragma once

#include <QByteArray>
#include <QString>

// Walks a PNG's chunks before an image handler reads them. The handler keeps every text chunk and the colour
// profile, inflating the compressed ones, before and after the pixels; a few kilobytes can inflate to
// gigabytes. Here the compressed ones are inflated into a small scratch buffer, only to be counted, and the walk
// stops as soon as the total passes the bound. A chunk whose length runs past the end is refused.
class PngChunkWalk
{
public:
    struct Result
    {
        // Text and profile bytes the handler would hold, counted up to just past the bound.
        qint64 metadataBytes = 0;
        QString error;

        bool ok() const { return error.isEmpty(); }
    };

    static Result walk(const QByteArray& bytes, qint64 maxMetadataBytes);
};
