#include "services/WorkerThreadStop.h"

#include <QDebug>
#include <QThread>

void WorkerThreadStop::stop(QThread* thread, int waitMs, const char* name)
{
    thread->quit();
    if (thread->wait(waitMs)) {
        return;
    }
    qWarning() << name << "did not stop in" << waitMs << "ms; it ends on its own";
    thread->setParent(nullptr);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // It may have ended between the wait and the connection.
    if (thread->isFinished()) {
        thread->deleteLater();
    }
}
