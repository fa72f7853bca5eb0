#pragma once

// Where a command-line tool is, looked up on PATH as a shell would, with PATH read through ProgramEnvironment so
// that tests can give their own stand-in tools without changing the environment while threads run.
#include <QString>

class ToolOnPath
{
public:
    // The tool's file; a name holding a slash is taken as it is. Empty when no folder on PATH holds it.
    static QString find(const QString& program);
};
