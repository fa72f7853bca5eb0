#pragma once

#include "platform/capture/SoundGuidePrompt.h"

// Modal message boxes without a parent; used only where a real display shows them.
class MessageBoxSoundGuidePrompt : public SoundGuidePrompt
{
public:
    bool ask(const QString& title, const QString& text, const QString& informativeText) override;
    void notify(Notice kind, const QString& title, const QString& text) override;
};
