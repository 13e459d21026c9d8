#pragma once

#include <cstddef>
#include <optional>

namespace vemora {

// The memory the user lets the history of steps hold, in the program's settings (organisation
// and program "Vemora"), in bytes. Reading gives nothing when none is stored or the stored value
// lies outside kLeastHistoryBudget .. kMostHistoryBudget.
constexpr std::size_t kLeastHistoryBudget = std::size_t{64} << 20;
constexpr std::size_t kMostHistoryBudget = std::size_t{1} << 40;
std::optional<std::size_t> readHistoryBudget();
// Returns whether the settings took it.
bool storeHistoryBudget(std::size_t bytes);

}  // namespace vemora
