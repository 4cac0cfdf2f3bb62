// Terminals, tokens and the syntax tree shared by the lexer, the parser, the
// definition builder and the expression printers.
//
// The tree is uniform: every reduction of grammar rule r builds one Node
// tagged with r that keeps every right-hand symbol of r, in source order, as
// a Slot. A nonterminal's slot points at the child Node; a terminal's slot
// holds the token's text (LITERAL, NAME, NUMBER, STRING; empty for the
// others) and its left offset. Readers dispatch on the rule number and read
// the slots by their place in the rule's right-hand side (the grammar is in
// parser/grammar.txt). Nodes live in the file's Arena.
#pragma once

#include <cstdint>
#include <string_view>

namespace sigview {

/// Terminal numbers of the grammar, with their printed names in
/// kTerminalNames (same order). [terminals]
enum Terminal : uint8_t {
  T_EOF = 0, T_LITERAL, T_HEADER, T_HEADER_END, T_DEFINE, T_DEFINE_END,
  T_DEFINE_OUTPUT_END, T_SECTIONMARKER, T_LPAREN, T_RPAREN, T_LBRACE, T_RBRACE,
  T_LBRACK, T_RBRACK, T_EQ, T_COMMA, T_SEMI, T_DOT, T_COLON, T_BAR, T_CARET,
  T_AMPER, T_TILDE, T_PLUS, T_MINUS, T_STAR, T_SLASH, T_PERCENT, T_EQEQ, T_NEQ,
  T_LT, T_LE, T_GE, T_GT, T_DOUBLESTAR, T_DOUBLESLASH, T_LSHIFT, T_RSHIFT,
  T_ARROW, T_IN, T_NOT_IN, T_IS, T_IS_NOT, T_VX_NONE, T_FALSE, T_TRUE,
  T_ELLIPSIS, T_OR, T_AND, T_NOT, T_IF, T_ELSE, T_FOR, T_DEF, T_LAMBDA,
  T_YIELD, T_FROM, T_PASS, T_NAME, T_PATHNAME, T_NUMBER, T_STRING,
};
constexpr int kTerminalCount = 62;

/// Printed names of the terminals, by number. [terminals]
extern const char* const kTerminalNames[kTerminalCount];

/// The printed name of a terminal; "bogus-term" for any other number.
std::string_view terminal_name(int terminal);

/// True for the four terminals whose token carries its text.
inline bool has_text(int terminal) {
  return terminal == T_LITERAL || terminal == T_NAME || terminal == T_NUMBER || terminal == T_STRING;
}

/// One token: its terminal, its text (the matched bytes for LITERAL, NAME,
/// NUMBER and STRING; empty for the others), and its byte offsets.
struct Token {
  uint8_t terminal = T_EOF;
  std::string_view text;  // owned by the file's arena
  int32_t left = 0;       // offset of the first byte
  int32_t right = 0;      // offset just past the last byte
};

struct Node;

/// One right-hand symbol of the rule that built a node: 16 bytes, since a
/// plain-text file makes one node (two slots) per input byte. It holds either
/// a child node or a token's text, told apart by the length field.
class Slot {
 public:
  Slot() = default;
  Slot(const Node* node, std::string_view text, int32_t left)
      : ptr_(node != nullptr ? static_cast<const void*>(node) : static_cast<const void*>(text.data())),
        size_(node != nullptr ? kNodeMark : static_cast<uint32_t>(text.size())),
        left(left) {}

  /// The nonterminal's value; nullptr for a terminal.
  const Node* node() const { return size_ == kNodeMark ? static_cast<const Node*>(ptr_) : nullptr; }
  /// A text token's bytes; empty for other terminals and for nonterminals.
  std::string_view text() const {
    return size_ == kNodeMark ? std::string_view{} : std::string_view(static_cast<const char*>(ptr_), size_);
  }

 private:
  static constexpr uint32_t kNodeMark = 0xFFFFFFFFu;  // no token is 4 GiB long
  const void* ptr_ = nullptr;
  uint32_t size_ = 0;

 public:
  int32_t left = 0;  // left offset of the symbol
};

/// The value of one reduction.
struct Node {
  uint16_t rule = 0;            // grammar rule that built the node (0..238)
  uint16_t count = 0;           // number of right-hand symbols = number of slots
  int32_t left = 0;             // left offset of the first symbol; the lookahead's for an empty rule
  const Slot* slots = nullptr;  // count slots, in source order

  const Node* child(int i) const { return slots[i].node(); }
  std::string_view text(int i) const { return slots[i].text(); }
  int32_t pos(int i) const { return slots[i].left; }
};

}  // namespace sigview
