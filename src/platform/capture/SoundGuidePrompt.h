#pragma once

#include <QString>

// The questions and notices of the sound-driver guide. Injected so that a headless run never blocks on a dialog.
class SoundGuidePrompt
{
public:
    enum class Notice { Information, Warning, Critical };

    virtual ~SoundGuidePrompt() = default;
    // A yes/no question with Yes as the default; true for Yes.
    virtual bool ask(const QString& title, const QString& text, const QString& informativeText) = 0;
    virtual void notify(Notice kind, const QString& title, const QString& text) = 0;
};
