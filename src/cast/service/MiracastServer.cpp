/*
 * Wraps a MiracastProcessor_PC. init creates it; setName stores the name and forwards it; stop
 * sends a stop only while running. release, also run by the destructor, stops and then drops the
 * processor.
 */
#include "cast/service/MiracastServer.h"

#include "cast/service/MiracastProcessor_PC.h"

#include <QDebug>

MiracastServer::~MiracastServer()
{
    release();
}

void MiracastServer::init()
{
    processor_ = std::make_shared<MiracastProcessor_PC>();
    processor_->init();
    // Shows only a name stored by an earlier setName, empty otherwise.
    qDebug().noquote() << QString::fromStdString("MiracastServer initialized with device name: " + name_);
}

void MiracastServer::setName(const std::string& name)
{
    // Stored even without a processor, so a later init can log it.
    name_ = name;
    if (processor_) {
        processor_->setName(name_);
    }
}

void MiracastServer::stop()
{
    std::lock_guard<std::mutex> guard(stopLock_);
    // exchange clears the flag and reads its old value in one step, so each time the flag is set
    // yields at most one stop message.
    if (running_.exchange(false) && processor_) {
        processor_->stopMirracast();
    }
}

void MiracastServer::release()
{
    stop();
    processor_.reset();
}
