#pragma once

#include <vector>

#include "bit_pattern.h"
#include "display_description.h"

namespace quorvane {

// The elements lit in one pattern and dark in the other, in ascending order.
std::vector<int> changedElements(const BitPattern& a, const BitPattern& b);

}  // namespace quorvane
