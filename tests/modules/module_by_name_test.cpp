// Modules chosen by number or by the name the setup dialog shows.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "modules/module_table.h"

namespace {

using auralith::modules::ModuleByNameOrNumber;

TEST(ModuleTable, ModulesByNameOrNumber) {
  struct Case {
    const char* text;
    std::optional<int> module;
  };
  for (const Case& c : std::vector<Case>{{"0", 0},
                                         {"12", 12},
                                         {"Neutron Star", 3},
                                         {"neutron star", 3},
                                         {"NEUTRON STAR", 3},
                                         {"Robot Nightmare", 5},
                                         {"Robot Nightmare ", 5},
                                         {"warped", 6},
                                         {"Warped ", 6},
                                         {"Random", 12},
                                         {"planetary gears", 10},
                                         {"13", std::nullopt},
                                         {"-1", std::nullopt},
                                         {"", std::nullopt},
                                         {"Neutron", std::nullopt},
                                         {"Neutron  Star", std::nullopt},
                                         {" Warped", std::nullopt},
                                         {"Warped  ", std::nullopt},
                                         {"Moonscape ", std::nullopt},
                                         {"3x", std::nullopt}}) {
    EXPECT_EQ(ModuleByNameOrNumber(c.text), c.module) << '"' << c.text << '"';
  }
}

}  // namespace
