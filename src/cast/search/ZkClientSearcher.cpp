/*
 * Supplies "_zkclient._tcp", the type the processor matches results against.
 */
#include "cast/search/ZkClientSearcher.h"

std::string ZkClientSearcher::getServiceType()
{
    return kServiceType;
}
