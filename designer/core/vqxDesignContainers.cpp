/*
 * Keeps one process-wide list of named container factories, in order of registration; the list is
 * built on first use, so registering works even during static initialisation.
 */
#include "designer/core/vqxDesignContainers.h"

#include <algorithm>

namespace vqx {
namespace {

std::vector<std::pair<std::string, TvqxDesignContainerFactory>>& Factories() {
  static std::vector<std::pair<std::string, TvqxDesignContainerFactory>> list;
  return list;
}

}  // namespace

void vqxRegisterDesignContainer(std::string_view name, TvqxDesignContainerFactory factory) {
  auto& list = Factories();
  // The first factory registered under a name stays.
  if (std::any_of(list.begin(), list.end(), [name](const auto& f) { return f.first == name; })) return;
  list.emplace_back(std::string(name), factory);
}

const std::vector<std::pair<std::string, TvqxDesignContainerFactory>>& vqxDesignContainerFactories() {
  return Factories();
}

}  // namespace vqx
