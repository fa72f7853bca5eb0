/*
 * Holds an AirplayProcessor_PC from init until release or destruction; setName before init or
 * after release is dropped.
 */
#include "cast/service/AirplayServer.h"

#include "cast/service/AirplayProcessor_PC.h"

AirplayServer::~AirplayServer()
{
    release();
}

void AirplayServer::init()
{
    processor_ = std::make_shared<AirplayProcessor_PC>();
}

void AirplayServer::setName(const std::string& name)
{
    if (processor_) {
        processor_->setName(name);
    }
}

void AirplayServer::release()
{
    processor_.reset();
}
