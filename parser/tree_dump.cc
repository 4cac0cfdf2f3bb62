/*
 * Renders a syntax tree as one line: each node as the name of its rule from kNodeNames, then its
 * shown slots in parentheses, where a slot is either a child node rendered the same way or a token
 * text quoted and escaped. dump_tree walks the tree with an explicit stack of frames instead of
 * recursion, each frame holding a node, the index of its next slot and whether its "(" has been
 * written. Slots with neither a child nor text are skipped, and a node left with no shown slot
 * gets no parentheses at all. The options add "@left" offsets and let one-child "Single" levels be
 * passed through.
 */
#include "parser/tree_dump.h"

#include <vector>

namespace sigview {

// Indexed by rule number; see parser/grammar.txt.
const char* const kNodeNames[kRuleCount] = {
    /*   0 */ "Start", "ProgramSource", "ProgramBlocks", "ProgramSourceBlocks",
    /*   4 */ "BlockListOne", "BlockListCons", "BlockHeader", "BlockDefine",
    /*   8 */ "SourceBlock", "LiteralsOne", "LiteralsMore", "IdentifierName",
    /*  12 */ "KwIn", "KwIs", "KwNone", "KwTrue", "KwFalse", "KwOr", "KwAnd", "KwNot",
    /*  20 */ "KwIf", "KwElse", "KwFor", "KwDef", "KwLambda", "KwYield", "KwFrom", "KwPass",
    /*  28 */ "HeaderBlock", "ConvDeclListOne", "ConvDeclListCons", "ConvDecl", "ConvDeclRef",
    /*  33 */ "ConvDeclTuple", "ConvNameIdent", "ConvNameString", "TypeSpecOne", "TypeSpecList",
    /*  38 */ "CTypeWordName", "CTypeWordStar", "CTypeOne", "CTypeMore",
    /*  42 */ "ResultPair", "ResultPairRefSecond", "ResultPairRefFirst", "ResultPairRefBoth",
    /*  46 */ "ResultMore", "ResultMoreRef", "NameListOne", "NameListCons",
    /*  50 */ "TypeNameListPair", "TypeNameListCons", "DefineBlockPlain", "DefineBlockOutput",
    /*  54 */ "DefineStartAbsent", "DefineStartNamed", "DefineBodySpec", "DefineBodyDecls",
    /*  58 */ "DefineBodyCleanup", "FunctionSpec", "Parameters", "ParamListEmpty",
    /*  62 */ "ParamListOne", "ParamListCons", "ParamStar", "ParamSlash", "ParamPlain",
    /*  67 */ "ParamDefault", "DottedNameOne", "DottedNameCons", "GroupsOptAbsent", "GroupsOpt",
    /*  72 */ "GroupsClause", "GroupListOne", "GroupListCons", "GroupBracket", "CDeclListEmpty",
    /*  77 */ "CDeclSection", "CDeclListOne", "CDeclListCons", "CDeclPlain", "CDeclInit",
    /*  82 */ "CleanupEmpty", "CleanupText", "LambdaParamsPlain", "LambdaParamsComma",
    /*  86 */ "LambdaParamsStar", "LambdaParamsOnlyStar", "LambdaParamPlain", "LambdaParamDefault",
    /*  90 */ "LambdaParamListOne", "LambdaParamListMore", "LambdaStarAbsent", "LambdaStarNamed",
    /*  94 */ "LambdaStarOnly", "LambdaStarParams", "LambdaStarKwargs", "LambdaStarParamsKwargs",
    /*  98 */ "LambdaKwargsOnly", "LambdaParamName", "TestSingle", "TestIf", "TestLambda",
    /* 103 */ "TestNoIfSingle", "TestNoIfLambda", "LambdaExprBare", "LambdaExprParams",
    /* 107 */ "LambdaExprNoIfBare", "LambdaExprNoIfParams", "DisjunctionSingle", "DisjunctionOr",
    /* 111 */ "ConjunctionSingle", "ConjunctionAnd", "NegationNot", "NegationSingle",
    /* 115 */ "ComparisonSingle", "ComparisonOp", "CmpLt", "CmpGt", "CmpEqEq", "CmpGe", "CmpLe",
    /* 122 */ "CmpNeq", "CmpIn", "CmpNot", "CmpNotIn", "CmpIs", "CmpIsNot", "StarredExpr",
    /* 129 */ "BitOrExprSingle", "BitOrExprBar", "BitXorExprSingle", "BitXorExprCaret",
    /* 133 */ "BitAndExprSingle", "BitAndExprAmper", "ShiftExprSingle", "ShiftExprLshift",
    /* 137 */ "ShiftExprRshift", "SumExprSingle", "SumExprPlus", "SumExprMinus", "TermSingle",
    /* 142 */ "TermStar", "TermSlash", "TermPercent", "TermDoubleslash", "FactorSingle",
    /* 147 */ "FactorPlus", "FactorMinus", "FactorTilde", "PowerSingle", "PowerDoublestar",
    /* 152 */ "PowerTrailers", "PowerTrailersDoublestar", "AtomEmptyParen", "AtomYield",
    /* 156 */ "AtomParen", "AtomEmptyBracket", "AtomBracket", "AtomEmptyBrace", "AtomBrace",
    /* 161 */ "AtomName", "AtomNumber", "AtomStrings", "AtomEllipsis", "AtomNone", "AtomTrue",
    /* 167 */ "AtomFalse", "StringListOne", "StringListCons", "SequenceBodyComprehension",
    /* 171 */ "SequenceBodyItems", "SequenceItemListPlain", "SequenceItemListComma",
    /* 174 */ "SequenceItemsOne", "SequenceItemsMore", "SequenceItemTest", "SequenceItemStarred",
    /* 178 */ "TrailerEmptyCall", "TrailerCall", "TrailerSubscript", "TrailerAttribute",
    /* 182 */ "TrailersOne", "TrailersMore", "SubscriptListPlain", "SubscriptListComma",
    /* 186 */ "SubscriptItemsOne", "SubscriptItemsMore", "SubscriptIndex", "SubscriptColon",
    /* 190 */ "SubscriptLower", "SubscriptLowerUpper", "SubscriptLowerStep",
    /* 193 */ "SubscriptLowerUpperStep", "SubscriptUpper", "SubscriptStep", "SubscriptUpperStep",
    /* 197 */ "SliceStepEmpty", "SliceStepTest", "TargetListPlain", "TargetListComma",
    /* 201 */ "TargetItemsOne", "TargetItemsMore", "TargetExpr", "TargetStarred",
    /* 205 */ "TestListPlain", "TestListComma", "TestItemsOne", "TestItemsMore",
    /* 209 */ "BraceBodyDictComprehension", "BraceBodyDict", "BraceBodySetComprehension",
    /* 212 */ "BraceBodySet", "DictEntryListPlain", "DictEntryListComma", "DictEntriesOne",
    /* 216 */ "DictEntriesMore", "CallArgumentsPlain", "CallArgumentsComma", "CallArgumentsStar",
    /* 220 */ "CallArgumentsStarMore", "CallArgumentsStarDoublestar",
    /* 222 */ "CallArgumentsStarMoreDoublestar", "CallArgumentsDoublestar", "ArgumentItemsOne",
    /* 225 */ "ArgumentItemsMore", "ArgumentPositional", "ArgumentGenerator", "ArgumentKeyword",
    /* 229 */ "ComprehensionTailFor", "ComprehensionTailIf", "ComprehensionForLast",
    /* 232 */ "ComprehensionForMore", "ComprehensionIfLast", "ComprehensionIfMore", "YieldBare",
    /* 236 */ "YieldExprArgument", "YieldArgumentFrom", "YieldArgumentList",
};

namespace {

// True for a node with exactly one slot whose rule name ends in "Single" and is longer than that
// suffix: "TermSingle" has 10 characters, and the last 6, from index 4, are "Single". node->rule
// must be below kRuleCount, since it indexes kNodeNames.
bool is_single_level(const Node* node) {
  std::string_view name = kNodeNames[node->rule];
  constexpr std::string_view kSingle = "Single";
  return node->count == 1 && name.size() > kSingle.size() &&
         name.substr(name.size() - kSingle.size()) == kSingle;
}

// Escapes newline, tab, double quote and backslash, so the dump stays on one line and a quote
// inside a token cannot end it early: a"b is written as "a\"b" with the outer quotes. Other bytes,
// carriage returns included, are copied as they are.
void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  out += '"';
}

// With offsets on, left 12 appends "@12"; otherwise nothing is written.
void append_offset(std::string& out, const DumpOptions& options, int32_t left) {
  if (options.offsets) {
    out += '@';
    out += std::to_string(left);
  }
}

}  // namespace

std::string dump_tree(const Node* root, DumpOptions options) {
  std::string out;
  // One frame per open node: the next slot to write and whether "(" is out.
  struct Frame {
    const Node* node;
    int next;
    bool opened;
  };
  // The top frame is the node whose slots are being written; a child's frame sits above its
  // parent's until the child is closed.
  std::vector<Frame> frames;
  // With skip_single, a chain of such levels, e.g. TermSingle over FactorSingle, is followed
  // through slot 0 until a node that is not one, and only that node is named and pushed.
  auto open = [&](const Node* node) {
    while (options.skip_single && is_single_level(node)) node = node->child(0);
    out += kNodeNames[node->rule];
    append_offset(out, options, node->left);
    frames.push_back(Frame{node, 0, false});
  };
  open(root);
  while (!frames.empty()) {
    Frame& frame = frames.back();
    // Empty slots are passed over before anything is written, so ", " only ever falls between two
    // shown slots.
    while (frame.next < frame.node->count && frame.node->child(frame.next) == nullptr &&
           frame.node->text(frame.next).empty()) {
      ++frame.next;
    }
    // All slots are done: ")" is written only if "(" was, so a node without shown slots ends right
    // after its name.
    if (frame.next == frame.node->count) {
      if (frame.opened) out += ')';
      frames.pop_back();
      continue;
    }
    out += frame.opened ? ", " : "(";
    frame.opened = true;
    // next advances before the child is opened, so when the child's frame is popped the parent
    // resumes at the slot after it. E.g. LiteralsMore with slots LiteralsOne (token "a") and token
    // "b" writes LiteralsMore, "(", LiteralsOne("a"), then ", "b"" and ")".
    const Slot& slot = frame.node->slots[frame.next++];
    if (slot.node != nullptr) {
      open(slot.node);  // may move `frame`; it is not used after this
    } else {
      append_quoted(out, slot.text);
      append_offset(out, options, slot.left);
    }
  }
  return out;
}

}  // namespace sigview
