#pragma once

#include <QMetaType>

// The interface language; the store keeps whatever integer it is given.
enum class LanguageType : int {
    English = 0,
    Chinese = 2,
};

Q_DECLARE_METATYPE(LanguageType)
