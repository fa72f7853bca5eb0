#pragma once

#include <QList>
#include <QMetaType>
#include <QPixmap>
#include <QString>

// One image of a shared set as this computer shows it. The url is an http address on the receiver or a local
// file path; the pixmap is null when the picture could not be had. Lives on the main thread only.
struct q_image
{
    QString id;
    QString url;
    QPixmap pixmap;
};

Q_DECLARE_METATYPE(q_image)
Q_DECLARE_METATYPE(QList<q_image>)
