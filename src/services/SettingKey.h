#pragma once

// The user settings kept in "SettingInfo.ini".
enum class SettingKey : int {
    DeviceName = 0,
    Language = 1,
    Invitation = 2,
};
