#pragma once

// Names each case of a parameterised test after its `label` field.
#include <gtest/gtest.h>
#include <string>

struct CaseLabel
{
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.label;
    }
};
