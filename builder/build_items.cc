// Placeholder until the definition builder lands.
#include "builder/build_items.h"

namespace sigview {

std::vector<ParseItem> build_items(const Node*, const ActionEnv&) { return {ParsedSource{}}; }

}  // namespace sigview
