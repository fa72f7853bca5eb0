#pragma once

// The settings menu as a user reads and clicks it: rows found by the text they show, in the window's language.
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace MenuRows {

// A main window text as shown now, after whatever translation the settings chose.
QString shown(const char* text);
// What a row shows: the label of a custom row, or the action's own text.
QString rowText(QAction* action);
// The row widget of a custom row showing `text`; null if none.
QWidget* rowOf(QMenu* menu, const QString& text);
// The plain entry showing `text`; null if none.
QAction* entryOf(QMenu* menu, const QString& text);
// Clicks the row or entry as a user does. When there is none the menu is closed, so a caller waiting in the
// menu's own loop gets out of it; returns false then.
bool clickRow(QMenu* menu, const QString& text);
bool clickEntry(QMenu* menu, const QString& text);

} // namespace MenuRows
