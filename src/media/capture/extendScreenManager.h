#pragma once

#include <QObject>
#include <QString>

// The extended screen's other way: a virtual-monitor driver that batch scripts install and plug in or out.
// That driver exists only on Windows; here no script path is ever set, so each operation reports failure
// without a record, and nothing is written or run.
class extendScreenManager : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kDriverFolderName = "usbmmidd_v2/";

    explicit extendScreenManager(QObject* parent = nullptr);
    ~extendScreenManager() override;

    bool openExtendScreen();
    bool closeExtendScreen();

    QString driverFolder() const { return driverFolder_; }

private:
    void init();
    bool checkDriver();
    bool setDefaultMonitorResolution();
    bool installDriver();
    bool plugInMonitor();
    bool plugOutMonitor();
    void ExtendDisplaysModern();
    // False in every case here: no script is set, the script is missing, or it is a batch script that cannot run.
    bool runScript(const char* missingWarning) const;

    QString driverFolder_;
    QString scriptPath_;
};
