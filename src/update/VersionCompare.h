#pragma once

// The one comparison of program versions: dot-separated numbers read from the left, trailing text ignored
// ("2.0.1.9-beta" is 2.0.1.9); a longer version beats its own prefix (2.0.1 < 2.0.1.0); text with no
// leading number is below everything.
#include <QString>
#include <optional>

// True when `candidate` is strictly newer than `current`.
bool isNewer(const QString& candidate, const QString& current);

// The update service's number for a version: its first three parts written together ("2.0.1.9" is 201,
// "2.10.3" is 2103); none when there are fewer than three parts or one of them is not a plain number.
std::optional<int> versionCode(const QString& version);
