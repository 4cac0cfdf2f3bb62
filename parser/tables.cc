// Placeholder until the generated tables land.
#include "parser/tables.h"

namespace sigview {

const RuleInfo kRules[kRuleCount] = {};
const char* nonterminal_name(int) { return "?"; }
struct ParseTables {};
const ParseTables& build_parse_tables() {
  static const ParseTables t;
  return t;
}
const ParseTables& build_parse_tables_without_defaults() { return build_parse_tables(); }
Action lookup_action(const ParseTables&, int, int) { return Action{}; }
int lookup_goto(const ParseTables&, int, int) { return 0; }

}  // namespace sigview
