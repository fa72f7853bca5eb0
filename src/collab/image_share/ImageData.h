#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

// One downloaded picture as the download thread hands it to the main thread: decoded there already, so the
// main thread only makes the pixmap. The picture is null when the bytes were refused or did not decode; the
// bytes are not kept once decoded.
struct ImageData
{
    QString id;
    QString url;
    QByteArray data;
    QImage picture;
};

Q_DECLARE_METATYPE(ImageData)
Q_DECLARE_METATYPE(QList<ImageData>)
