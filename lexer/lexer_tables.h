// The scanner's automaton: the constant records that tools/lexgen writes
// into lexer/lexer_tables.inc, and the decoded form the scanner runs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lexer/byte_scan.h"
#include "lexer/lexer.h"
#include "model/error.h"

namespace sigview {

/// Bytes 0..127 are classes of their own; 128..255 share class 128.
constexpr int kCharClasses = 129;
inline int char_class(unsigned char byte) { return byte < 128 ? byte : 128; }

/// The start states; each even number above one is its twin, never entered.
enum StartState : uint8_t {
  kSourceText = 1,        // plain C text outside the blocks
  kHeaderBlock = 3,       // "/*[converter]" ... "[converter_end]*/"
  kDefineSpec = 5,        // a definition block up to its first "%%"
  kCdeclSection = 7,      // the C declarations after the first "%%"
  kCdeclInitialiser = 9,  // a declaration's initial value, up to ";"
  kCleanupSection = 11,   // the cleanup text after the second "%%"
};

/// What an action does with its match.
enum class LexActionKind : uint8_t {
  kToken,    // makes a token of `terminal`
  kSkip,     // drops the match and scans on
  kIllegal,  // reports the byte as an illegal character
};

/// One rule's action, by its action number. [lexer actions]
struct LexActionRecord {
  int16_t number;        // the action number the automaton accepts with
  LexActionKind kind;
  uint8_t terminal;      // kToken: the token's terminal
  uint8_t next_start;    // kToken: the start state from the next scan on; 0 keeps it
  bool counts_line;      // the match is a newline: count it
};

/// One state: the action it accepts (-1: none) and the number of its row.
struct DfaStateRecord {
  int16_t accept;
  int32_t row_number;
};

/// One distinct row: entry k (class k) is the next state, as the unsigned
/// big-endian pair row_bytes[2k], row_bytes[2k + 1]; 0 is no transition.
/// The list ends with the sentinel {0, 0, ""}.
struct TransitionRowRecord {
  int32_t row_number;   // the lowest state that has this row
  int32_t entry_count;  // kCharClasses
  std::string_view row_bytes;
};

/// The generated records, as lexer/lexer_tables.inc holds them.
struct LexerRecords {
  std::span<const LexActionRecord> actions;
  std::span<const DfaStateRecord> states;
  std::span<const TransitionRowRecord> rows;
};
LexerRecords generated_lexer_records();

/// The decoded automaton.
struct LexerTables {
  struct State {
    const uint16_t* row;  // next state by class; shared by the states of one row
    uint32_t entries;     // length of `row`
    int16_t accept;       // the winning action, -1: none
    bool stuck;           // the row is state 0's: no byte leads on
    bool self_loop;       // every byte but its loop_stops leads back here
  };
  std::vector<std::vector<uint16_t>> rows;       // the decoded rows, in stored order
  std::vector<State> states;                     // by state number
  std::vector<LexActionRecord> actions;          // by action number; number -1: none
  // Every state's row again, kCharClasses entries each, back to back: a scan
  // loop reads next[state * kCharClasses + class] with no check, since every
  // row and entry was checked when the tables were loaded. 0: no transition.
  std::vector<uint16_t> next;
  // Per state, where self_loop is set: the bytes that leave it. A run of
  // the other bytes changes nothing but the position (the inside of a quoted
  // run, a comment), so a scan skips it without walking it.
  std::vector<StopBytes> loop_stops;
};

/// Decodes `records`: drops the sentinel, decodes every row, gives each state
/// the first row of its number, then validates the result and fills `next`.
/// A missing row, a row shorter than its entries, an arithmetic overflow or a
/// table validate_lexer_tables refuses is an internal error through `ctx`.
LexerTables decode_lexer_tables(const LexerRecords& records, const ErrorContext& ctx);

/// Checks once, at load, what a scan loop would otherwise check per byte:
/// every row has an entry for every class, every entry is a state that
/// exists, every accepting state's action exists. Reports the first fault as
/// the internal error the scan would have met ("lexer tables: row too short",
/// "lexer tables: no state N", "lexer: unknown action N").
void validate_lexer_tables(const LexerTables& tables, const ErrorContext& ctx);

/// The flat table of next states (LexerTables::next) of validated tables.
std::vector<uint16_t> flat_next_states(const LexerTables& tables);

/// Marks, from `tables.next`, every state that every byte leads back to but
/// one to four bytes below 128, and records those bytes in `loop_stops`.
void find_self_loops(LexerTables& tables);

}  // namespace sigview
