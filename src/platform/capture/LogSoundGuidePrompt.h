#pragma once

#include "platform/capture/SoundGuidePrompt.h"

// For runs without a screen to show a dialog on: every notice goes to the log and every question is declined.
class LogSoundGuidePrompt : public SoundGuidePrompt
{
public:
    bool ask(const QString& title, const QString& text, const QString& informativeText) override;
    void notify(Notice kind, const QString& title, const QString& text) override;
};
