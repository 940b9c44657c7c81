#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Names each row of a table that runs as a parameterised test after its reason, the row's why:
// gtest takes only letters, digits and underscores, so each run of other characters becomes one
// underscore.
struct NameFromWhy {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    std::string name;
    bool gap = false;
    for (const char* at = info.param.why; *at != '\0'; ++at) {
      if (std::isalnum(static_cast<unsigned char>(*at)) == 0) {
        gap = true;
        continue;
      }
      if (gap && !name.empty()) name += '_';
      name += *at;
      gap = false;
    }
    return name;
  }
};
