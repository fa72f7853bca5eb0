#pragma once

// A program started with the very end of its exit() held open, as a loaded machine may hold it, so its threads run
// on meanwhile; its sanitizer reports go to files the test reads afterwards.
#include <QMap>
#include <QString>

namespace HeldExit {

// Longer than the network watch's pause between two looks, so it looks at least once while the end is held.
constexpr int kHoldMs = 3500;

// Environment entries that preload the hold into the program (after the sanitizer's runtime, which must come first)
// and send its sanitizer reports to files named `reportPrefix`.<process id>.
QMap<QString, QString> environment(const QString& reportPrefix);
// The reports written so far, each after its file's name; "" when there are none.
QString reports(const QString& reportPrefix);

} // namespace HeldExit
