/*
 * Supplies "zk_group.tcp", the type the processor matches results against.
 */
#include "cast/search/ZkGroupSearcher.h"

std::string ZkGroupSearcher::getServiceType()
{
    return kServiceType;
}
