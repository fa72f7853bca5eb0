#pragma once

// The user's configuration folder (XDG_CONFIG_HOME), empty for as long as this lives, so settings tests never
// touch the real user's files. The variable points at a folder of the test process's own from before the
// application object exists (the environment must not change once threads run); this empties it on both ends.
#include <QString>

class TempConfigHome
{
public:
    TempConfigHome();
    ~TempConfigHome();
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    QString path() const { return m_path; }

private:
    QString m_path;
};
