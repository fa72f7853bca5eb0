#pragma once

#include <QString>

// The running program's version. The build file sets it on one source file only, so a test build can link
// the same libraries with another version.
class AppVersion
{
public:
    static QString current();
};
