// The program itself, driven from inside for the language-restart test. main is the program's own start-up; a
// driver added when the application object is made acts as the user. The first copy renames, chooses
// auto-accept, names the report file for the next copy and switches to Chinese; the restarted copy (which finds
// that name in its environment) writes what it shows to the report and closes from the title bar.
#include "platform/hub/sim/SimHub.h"
#include "screens/widgets/inputDialog.h"
#include "shell/AppStartup.h"
#include "shell/MainWindow.h"
#include "support/MenuRows.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>
#include <functional>

namespace {

// Given by the test to the first copy: where the restarted copy reports.
const char* const kPlanVariable = "OSTREVA_RESTART_PLAN";
// Beside the report, made by the first copy just before it restarts: the copy that finds it is the restarted one.
// (A variable would have to be set while the program's threads run.)
const char* const kRestartingSuffix = ".restarting";
constexpr int kStepWaitMs = 30000;
constexpr int kPollMs = 10;
constexpr int kFailedCode = 3;

MainWindow* mainWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(top)) {
            return window;
        }
    }
    return nullptr;
}

void clickRow(QMenu* menu, const char* row)
{
    if (!MenuRows::clickRow(menu, MenuRows::shown(row))) {
        qWarning() << "no row" << row;
    }
}

void clickEntry(QMenu* menu, const QString& text)
{
    if (!MenuRows::clickEntry(menu, text)) {
        qWarning() << "no entry" << text;
    }
}

void clickSettings(MainWindow* window)
{
    QTest::mouseClick(window->findChild<QPushButton*>("settingsButton"), Qt::LeftButton);
}

// Steps run in order, each once its condition holds; a step that opens a menu or dialog blocks in that window's
// loop while the following steps go on from there.
class Script : public QObject
{
public:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit Script(QList<Step> steps)
        : QObject(qApp)
        , m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &Script::poll);
        m_timer.start(kPollMs);
        m_deadline = QDateTime::currentMSecsSinceEpoch() + kStepWaitMs;
    }

private:
    void poll()
    {
        if (m_steps.isEmpty()) {
            m_timer.stop();
            return;
        }
        if (!m_steps.first().ready()) {
            if (QDateTime::currentMSecsSinceEpoch() > m_deadline) {
                qWarning() << "restart driver: step" << m_done << "never became ready";
                m_timer.stop();
                QCoreApplication::exit(kFailedCode);
            }
            return;
        }
        const Step step = m_steps.takeFirst();
        ++m_done;
        m_deadline = QDateTime::currentMSecsSinceEpoch() + kStepWaitMs;
        // From a timer of its own: Qt never runs this timer again while its handler is still running.
        QTimer::singleShot(0, this, step.act);
    }

    QList<Step> m_steps;
    QTimer m_timer;
    qint64 m_deadline = 0;
    int m_done = 0;
};

bool popupIs(QMenu* menu)
{
    return QApplication::activePopupWidget() == menu && menu->isVisible();
}

void driveFirstCopy()
{
    const QString reportPath = qEnvironmentVariable(kPlanVariable);
    new Script({
        { [] { return mainWindow() && mainWindow()->isVisible(); }, [] { clickSettings(mainWindow()); } },
        { [] { return popupIs(mainWindow()->settingMenu()); },
            [] { clickRow(mainWindow()->settingMenu(), "Device name"); } },
        { [] { return mainWindow()->renameDialog() && mainWindow()->renameDialog()->isVisible(); },
            [] {
                auto* field = mainWindow()->renameDialog()->findChild<QLineEdit*>("lineEdit");
                field->selectAll();
                QTest::keyClicks(field, "Room_A-1");
                QTest::mouseClick(mainWindow()->renameDialog()->findChild<QPushButton*>("SaveBtn"), Qt::LeftButton);
            } },
        { [] { return !mainWindow()->renameDialog()->isVisible(); }, [] { clickSettings(mainWindow()); } },
        { [] { return popupIs(mainWindow()->settingMenu()); },
            [] { clickRow(mainWindow()->settingMenu(), "Invitation"); } },
        { [] { return popupIs(mainWindow()->invitationMenu()); },
            [] { clickEntry(mainWindow()->invitationMenu(), MenuRows::shown("Auto-accept")); } },
        { [] { return !mainWindow()->invitationMenu()->isVisible() && !mainWindow()->settingMenu()->isVisible(); },
            [reportPath] {
                QFile(reportPath + kRestartingSuffix).open(QIODevice::WriteOnly);
                clickSettings(mainWindow());
            } },
        { [] { return popupIs(mainWindow()->settingMenu()); },
            [] { clickRow(mainWindow()->settingMenu(), "Language"); } },
        { [] { return popupIs(mainWindow()->languageMenu()); },
            [] { clickEntry(mainWindow()->languageMenu(), QString::fromUtf8("简体中文")); } },
        { [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
            [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            } },
    });
}

QString announcedName()
{
    const auto sim = SimHub::current();
    if (!sim) {
        return QString();
    }
    QString name;
    for (const SimHub::Received& text : sim->received()) {
        if (text.address == "airplay" && text.action == "config") {
            name = QJsonDocument::fromJson(QByteArray::fromStdString(text.data)).object().value("name").toString();
        }
    }
    return name;
}

void writeReport(const QString& path)
{
    MainWindow* window = mainWindow();
    QJsonArray marks;
    for (QAction* action : window->invitationMenu()->actions()) {
        if (action->isIconVisibleInMenu()) {
            marks.append(action->text());
        }
    }
    // The third row: "Language" in whatever language the copy shows.
    const QString languageRow = MenuRows::rowText(window->settingMenu()->actions().value(2));
    const QJsonObject report { { "pid", QCoreApplication::applicationPid() }, { "languageRow", languageRow },
        { "connectButton", window->findChild<QPushButton*>("connectButton")->text() },
        { "announcedName", announcedName() }, { "invitationMarks", marks } };
    QFile file(path + ".part");
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(report).toJson());
        file.close();
        QFile::rename(path + ".part", path);
    }
}

void reportAndClose(const QString& path)
{
    new Script({
        { [] { return mainWindow() && mainWindow()->isVisible() && !announcedName().isEmpty(); },
            [path] {
                writeReport(path);
                auto* close = mainWindow()->findChild<QWidget*>("titleBar")->findChild<QWidget*>("closeButton");
                QTest::mouseClick(close, Qt::LeftButton);
            } },
    });
}

void installDriver()
{
    ShellFixture::keepManagersForTheProcess();
    QTimer::singleShot(0, qApp, [] {
        const QString reportPath = qEnvironmentVariable(kPlanVariable);
        if (QFile::exists(reportPath + kRestartingSuffix)) {
            reportAndClose(reportPath);
        } else {
            driveFirstCopy();
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installDriver)

int main(int argc, char** argv)
{
    AppStartup::run(argc, argv);
}
