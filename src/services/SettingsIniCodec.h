#pragma once

// UTF-8 for the settings files. QSettings hands its ini writer one UTF-16 unit at a time, and the plain
// UTF-8 codec cannot encode half a surrogate pair, so characters beyond the first plane (emoji in a
// receiver's name) were silently dropped. This codec holds a high surrogate back until its partner comes.
#include <QTextCodec>

class SettingsIniCodec : public QTextCodec
{
public:
    // The one instance; Qt owns registered codecs until the process ends.
    static QTextCodec* instance();

    QByteArray name() const override;
    int mibEnum() const override;

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override;
    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override;

private:
    SettingsIniCodec() = default;
};
