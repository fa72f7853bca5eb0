#include "support/ShellConnect.h"

#include "screens/connect/ConnectDeviceWidget.h"
#include "screens/connect/CustomListItem.h"
#include "screens/widgets/CustomMessageBox.h"
#include "screens/widgets/inputDialog.h"
#include "shell/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, ShellConnect::kWaitMs);
}

QPushButton* buttonWithText(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

CustomListItem* ShellConnect::rowOf(MainWindow* window, const SimHub& sim, int port)
{
    ConnectDeviceWidget* page = window ? window->connectDeviceWidget() : nullptr;
    if (!page) {
        return nullptr;
    }
    CustomListItem* found = nullptr;
    waitFor([&] {
        for (CustomListItem* row : page->availableRows()) {
            const SearchedDevice device = row->getDevice();
            if (device.ip == sim.address() && device.port == port) {
                found = row;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool ShellConnect::clickReceiver(MainWindow* window, SimHub& sim, int port, const QString& sessionCode)
{
    CustomListItem* row = rowOf(window, sim, port);
    if (!row) {
        return false;
    }
    ConnectDeviceWidget* page = window->connectDeviceWidget();
    QTest::mouseClick(row->connectButton(), Qt::LeftButton);
    if (!sessionCode.isEmpty()) {
        if (!waitFor([&] { return page->sessionDialog() && page->sessionDialog()->isVisible(); })) {
            return false;
        }
        inputDialog* dialog = page->sessionDialog();
        QTest::keyClicks(dialog->findChild<QLineEdit*>("lineEdit"), sessionCode);
        QTest::mouseClick(buttonWithText(dialog, "OK"), Qt::LeftButton);
    }
    return waitFor([&] {
        const bool boxGone = !page->waitBox() || !page->waitBox()->isVisible();
        return sim.receiver(port).connected && boxGone && !page->connectTimer()->isActive();
    });
}
