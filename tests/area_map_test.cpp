#include <gtest/gtest.h>

#include "game/area_map.h"

namespace detonia {
namespace {

TEST(AreaHeader, RefusesSizesOutsideOneToTwenty) {
  AreaMap area;
  area.Width = 21;
  area.Height = 5;
  for (int t = 0; t < TeamCount; ++t) area.BaseX[t] = AbsentTeam;
  EXPECT_NE(CheckAreaHeader(area), "");
  area.Width = 20;
  EXPECT_EQ(CheckAreaHeader(area), "");
}

}  // namespace
}  // namespace detonia
