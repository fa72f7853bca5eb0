/*
 * Finds settings menu rows by the text they show and clicks them through QTest. Custom rows are
 * QWidgetActions whose default widget holds a label; plain entries are matched by their action
 * text. Texts are compared after translation in the MainWindow context.
 */
#include "support/MenuRows.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>

namespace MenuRows {

QString shown(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString rowText(QAction* action)
{
    // A plain action, or a widget action with no widget, shows its own text.
    auto* widgetAction = qobject_cast<QWidgetAction*>(action);
    if (!widgetAction || !widgetAction->defaultWidget()) {
        return action->text();
    }
    const auto labels = widgetAction->defaultWidget()->findChildren<QLabel*>();
    // A custom row shows the first label found among its widget's descendants; a row with no label
    // reads as empty.
    return labels.isEmpty() ? QString() : labels.first()->text();
}

QWidget* rowOf(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        auto* widgetAction = qobject_cast<QWidgetAction*>(action);
        // Only custom rows match here; plain entries are left to entryOf().
        if (widgetAction && rowText(action) == text) {
            return widgetAction->defaultWidget();
        }
    }
    return nullptr;
}

QAction* entryOf(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

bool clickRow(QMenu* menu, const QString& text)
{
    QWidget* row = rowOf(menu, text);
    if (!row) {
        menu->close();
        return false;
    }
    QTest::mouseClick(row, Qt::LeftButton);
    return true;
}

bool clickEntry(QMenu* menu, const QString& text)
{
    QAction* entry = entryOf(menu, text);
    if (!entry) {
        menu->close();
        return false;
    }
    // Clicks the centre of the entry's area inside the menu, since a plain entry has no widget of
    // its own.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    return true;
}

} // namespace MenuRows
