/*
 * Headless prompt: it writes each question or notice to the log at warning level instead of
 * showing it.
 */
#include "platform/capture/LogSoundGuidePrompt.h"

#include <QDebug>

bool LogSoundGuidePrompt::ask(const QString& title, const QString& text, const QString& informativeText)
{
    qWarning().noquote() << title << text << informativeText << "(declined: no display to ask on)";
    // Always false, so callers take their declined path.
    return false;
}

// The notice kind is ignored: every notice is logged at warning level.
void LogSoundGuidePrompt::notify(Notice, const QString& title, const QString& text)
{
    qWarning().noquote() << title << text;
}
