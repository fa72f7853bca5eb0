#include "services/SettingsIniCodec.h"

namespace {

constexpr int kUtf8Mib = 106;
// Outside the IANA range, so no lookup by number finds it by accident.
constexpr int kPrivateMib = -106106;

// Per thread: the settings store writes only from the thread that syncs it.
thread_local ushort t_pendingHighSurrogate = 0;

} // namespace

QTextCodec* SettingsIniCodec::instance()
{
    static QTextCodec* const codec = new SettingsIniCodec();
    return codec;
}

QByteArray SettingsIniCodec::name() const
{
    return QByteArrayLiteral("x-ostreva-settings-utf-8");
}

int SettingsIniCodec::mibEnum() const
{
    return kPrivateMib;
}

QString SettingsIniCodec::convertToUnicode(const char* in, int length, ConverterState* state) const
{
    return QTextCodec::codecForMib(kUtf8Mib)->toUnicode(in, length, state);
}

QByteArray SettingsIniCodec::convertFromUnicode(const QChar* in, int length, ConverterState*) const
{
    QString text;
    // A high surrogate without its partner is dropped rather than carried into the next value.
    if (t_pendingHighSurrogate != 0 && length > 0 && in[0].isLowSurrogate()) {
        text.append(QChar(t_pendingHighSurrogate));
    }
    t_pendingHighSurrogate = 0;
    text.append(in, length);
    if (!text.isEmpty() && text.at(text.size() - 1).isHighSurrogate()) {
        t_pendingHighSurrogate = text.at(text.size() - 1).unicode();
        text.chop(1);
    }
    return text.toUtf8();
}
