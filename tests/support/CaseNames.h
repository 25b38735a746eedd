// Names for parameterised test cases taken from how the case prints (its PrintTo), so a test's
// name says what it checks: "delay 0.5 s" becomes "delay_0_5_s_3" (the case's number ends it, as
// names must be unique).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vp::test {

struct PrintedName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        std::string name;
        for (char c : ::testing::PrintToString(info.param)) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                name += c;
            } else if (!name.empty() && name.back() != '_') {
                name += '_';
            }
            if (name.size() >= 60)
                break;
        }
        if (!name.empty() && name.back() != '_')
            name += '_';
        return name + std::to_string(info.index);
    }
};

}  // namespace vp::test
