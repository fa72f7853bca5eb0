#pragma once

#include "collab/senders/control/OperateKey.h"

#include <map>
#include <optional>

// The receiver's key codes: the high nibble names the group, the low nibble counts within it.
class OperateKeyMapper
{
public:
    static const std::map<OperateKey, int> OperateKeyMap;

    // No value for a key outside the table.
    static std::optional<int> getValue(OperateKey key);
};
