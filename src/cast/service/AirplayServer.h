/*
 * Declares the AirPlay wrapper, forward-declaring its processor so no processor include is needed.
 */
#pragma once

#include <memory>
#include <string>

class AirplayProcessor_PC;

class AirplayServer
{
public:
    ~AirplayServer();
    void init();
    void setName(const std::string& name);
    void release();

private:
    /* Null before init and after release. */
    std::shared_ptr<AirplayProcessor_PC> processor_;
};
