// A one-line rendering of a syntax tree for tests: each node is written as
// the node name of its rule, followed by its shown slots in parentheses (a
// child node, or a token text in double quotes; tokens without text are not
// shown), e.g. LiteralsMore(LiteralsOne("a"), "b").
#pragma once

#include <string>
#include <string_view>

#include "model/syntax.h"
#include "parser/tables.h"

namespace sigview {

/// The node name of each rule ("LiteralsOne" for rule 9); rules that give a
/// constant or pass a value on are named for what they give ("KwIn", "Start").
extern const char* const kNodeNames[kRuleCount];

struct DumpOptions {
  bool offsets = false;      // write "@left" after every node name and token text
  bool skip_single = false;  // leave out the one-child "...Single" levels of expressions
};

/// Renders the tree without recursion (chains may be very deep).
std::string dump_tree(const Node* root, DumpOptions options = {});

}  // namespace sigview
