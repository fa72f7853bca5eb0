#pragma once

// Checks a downloaded package and hands it to an install step that replaces this program once it has quit.
// Both calls may take a while (the package is read) and are made off the window's thread, one at a time.
#include <QString>

class IPackageInstaller
{
public:
    enum class Outcome {
        Started, // the install step runs and waits for this process to end
        Damaged, // the package is not a complete program of ours
        Failed, // this installation cannot be replaced, or the step could not start
    };

    virtual ~IPackageInstaller() = default;

    // True when the package holds our program and nothing that could land outside its folder.
    virtual bool check(const QString& packagePath) = 0;
    // Checks again, then starts the step that installs `version` from the package.
    virtual Outcome install(const QString& packagePath, const QString& version) = 0;
    // Any thread, as the program ends: a running check gives up at once and ends refused, and so does any later one.
    virtual void cancel() { }
};
