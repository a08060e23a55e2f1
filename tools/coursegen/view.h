// A small software picture of a hole as the golfer sees it from the regular tee: the terrain
// drawn back to front with its ground colours and the trees as flat sprites. Only for looking
// at the generated holes (the generator's --views option); the game draws with its own code.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/coursegen/hole.h"

namespace coursegen {

constexpr int kViewWidth = 240;
constexpr int kViewHeight = 150;

std::vector<uint8_t> renderTeeView(const Hole& hole);

}  // namespace coursegen
