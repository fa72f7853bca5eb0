/*
 * Maps each OperateKey to the integer code sent for it, using a fixed table that is copied once
 * into a static map at program start. A key the table leaves out gets no value rather than a
 * default.
 */
#include "collab/senders/control/OperateKeyMapper.h"

namespace {

struct KeyCode
{
    OperateKey key;
    int code;
};

constexpr KeyCode kKeyCodes[] = {
    { OperateKey::None, 0x00 },
    { OperateKey::Back, 0x10 },
    { OperateKey::Home, 0x11 },
    { OperateKey::Menu, 0x12 },
    { OperateKey::Recent, 0x13 },
    { OperateKey::Power, 0x14 },
    { OperateKey::Up, 0x20 },
    { OperateKey::Down, 0x21 },
    { OperateKey::Left, 0x22 },
    { OperateKey::Right, 0x23 },
    { OperateKey::Confirm, 0x24 },
    { OperateKey::Exit, 0x25 },
    { OperateKey::VolumeUp, 0x30 },
    { OperateKey::VolumeDown, 0x31 },
    { OperateKey::Mute, 0x32 },
    { OperateKey::BrightnessUp, 0x33 },
    { OperateKey::BrightnessDown, 0x34 },
    { OperateKey::PageUp, 0x40 },
    { OperateKey::PageDown, 0x41 },
    { OperateKey::Blank, 0x42 },
    { OperateKey::Source, 0x50 },
    { OperateKey::Settings, 0x51 },
    { OperateKey::Whiteboard, 0x60 },
    { OperateKey::Annotate, 0x61 },
    { OperateKey::Screenshot, 0x62 },
    { OperateKey::Lock, 0x70 },
};

// Copies the table into the map that OperateKeyMap is initialised from; if a key were listed
// twice, emplace would keep its first entry.
std::map<OperateKey, int> buildMap()
{
    std::map<OperateKey, int> map;
    for (const KeyCode& entry : kKeyCodes) {
        map.emplace(entry.key, entry.code);
    }
    return map;
}

} // namespace

const std::map<OperateKey, int> OperateKeyMapper::OperateKeyMap = buildMap();

std::optional<int> OperateKeyMapper::getValue(OperateKey key)
{
    const auto found = OperateKeyMap.find(key);
    if (found == OperateKeyMap.end()) {
        return std::nullopt;
    }
    return found->second;
}
