#include "driver/check_groups.h"

#include <algorithm>
#include <span>

#include "driver/check_common.h"
#include "driver/check_messages.h"

namespace sigview {

using namespace check_messages;

namespace {

using Names = std::vector<Symbol>;

// The rest of `subject` behind `expected`, which must be a prefix of it.
std::span<const Symbol> check_group_match(int32_t pos, const ErrorContext& ec, std::span<const Symbol> subject,
                                          std::span<const Symbol> expected) {
  if (subject.size() < expected.size()) report_error(ec, pos, kGroupIncomplete.text);
  for (size_t i = 0; i < expected.size(); ++i) {
    if (!(subject[i] == expected[i])) report_error(ec, pos, kGroupIncomplete.text);
  }
  return subject.subspan(expected.size());
}

// Consumes whole known extensions from the front of `part` (innermost first)
// and returns the piece left over, which is the part's new extension.
Names new_extension_piece(int32_t pos, const ErrorContext& ec, std::span<const Symbol> part,
                          const std::vector<Names>& extensions) {
  for (size_t i = 0; i < extensions.size() && !part.empty(); ++i) {
    part = check_group_match(pos, ec, part, extensions[i]);
  }
  return Names(part.begin(), part.end());
}

// Appends `piece` unless the list holds an equal one (an empty piece always
// equals the first, empty, element).
void add_extension(std::vector<Names>& extensions, Names piece) {
  for (const Names& known : extensions) {
    if (same_names(known, piece)) return;
  }
  extensions.push_back(std::move(piece));
}

// Every group of the same size as its successor, and every group holding a
// name twice, is refused; the smaller groups are looked at first.
void check_sizes_and_repeats(const std::vector<const ParsedGroup*>& sorted, const ErrorContext& ec) {
  for (size_t i = 0; i < sorted.size(); ++i) {
    const ParsedGroup& g = *sorted[i];
    if (i + 1 < sorted.size() && sorted[i + 1]->members.size() == g.members.size()) {
      report_error(ec, sorted[i + 1]->pos, kDuplicateGroupLength.text);
    }
    Names by_id = g.members;
    std::stable_sort(by_id.begin(), by_id.end(), [](const Symbol& a, const Symbol& b) { return a.id < b.id; });
    for (size_t j = 1; j < by_id.size(); ++j) {
      if (by_id[j - 1] == by_id[j]) report_error(ec, g.pos, kDuplicateGroupSymbols.text);
    }
  }
}

// One combination of a left level and a right level, known by its length
// before it is spelled out.
struct Level {
  size_t length;
  size_t left;
  size_t right;
};

}  // namespace

std::optional<GroupList> check_groups(const std::optional<std::vector<ParsedGroup>>& groups,
                                      const std::map<int32_t, Param>& param_map, const ErrorContext& ec) {
  if (!groups) return std::nullopt;
  if (groups->empty()) report_internal_error(ec, "unexpected list length of 0");
  const int32_t first_pos = groups->front().pos;

  // Groups by size; equal sizes in reverse clause order.
  std::vector<const ParsedGroup*> sorted;
  sorted.reserve(groups->size());
  for (const ParsedGroup& g : *groups) sorted.push_back(&g);
  sorted = sort_equal_reversed(std::move(sorted), [](const ParsedGroup* a, const ParsedGroup* b) {
    return a->members.size() < b->members.size();
  });
  check_sizes_and_repeats(sorted, ec);

  // The smallest group is required; every other one wraps it in whole left
  // and right extensions, each group adding at most one new piece per side.
  const Names& required = sorted.front()->members;
  const std::span<const Symbol> required_rest = std::span<const Symbol>(required).subspan(1);
  std::vector<Names> left_extensions(1), right_extensions(1);
  for (size_t i = 1; i < sorted.size(); ++i) {
    const ParsedGroup& g = *sorted[i];
    const std::span<const Symbol> members(g.members);
    size_t at = 0;
    while (at < members.size() && !(members[at] == required.front())) ++at;
    if (at == members.size()) report_error(ec, g.pos, kGroupIncomplete.text);
    const std::span<const Symbol> right = check_group_match(g.pos, ec, members.subspan(at + 1), required_rest);
    const Names left_outward(std::make_reverse_iterator(members.begin() + static_cast<std::ptrdiff_t>(at)),
                             members.rend());
    Names left_piece = new_extension_piece(g.pos, ec, left_outward, left_extensions);
    Names right_piece = new_extension_piece(g.pos, ec, right, right_extensions);
    add_extension(left_extensions, std::move(left_piece));
    add_extension(right_extensions, std::move(right_piece));
  }

  // Every (left level, right level) pair, by length; two of one length
  // could not be told apart. Lengths first, so an ambiguous clause is refused
  // before its combinations are spelled out.
  std::vector<size_t> left_len(left_extensions.size(), 0), right_len(right_extensions.size(), 0);
  for (size_t k = 1; k < left_extensions.size(); ++k) left_len[k] = left_len[k - 1] + left_extensions[k].size();
  for (size_t m = 1; m < right_extensions.size(); ++m) {
    right_len[m] = right_len[m - 1] + right_extensions[m].size();
  }
  std::vector<Level> levels;
  levels.reserve(left_len.size() * right_len.size());
  for (size_t k = 0; k < left_len.size(); ++k) {
    for (size_t m = 0; m < right_len.size(); ++m) {
      levels.push_back(Level{left_len[k] + required.size() + right_len[m], k, m});
    }
  }
  std::stable_sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) { return a.length < b.length; });
  for (size_t i = 1; i < levels.size(); ++i) {
    if (levels[i - 1].length == levels[i].length) report_error(ec, first_pos, kAmbiguousGroups.text);
  }

  // Spell them out: left extensions outermost first, each back in clause
  // order, then the required group, then the right extensions innermost first.
  GroupList combinations;
  combinations.reserve(levels.size());
  for (const Level& level : levels) {
    Names combination;
    combination.reserve(level.length);
    for (size_t k = level.left; k >= 1; --k) {
      combination.insert(combination.end(), left_extensions[k].rbegin(), left_extensions[k].rend());
    }
    combination.insert(combination.end(), required.begin(), required.end());
    for (size_t m = 1; m <= level.right; ++m) {
      combination.insert(combination.end(), right_extensions[m].begin(), right_extensions[m].end());
    }
    combinations.push_back(std::move(combination));
  }

  // The distinct names of the clause must be exactly the parameters. The
  // longest combination of all levels holds every name of the clause.
  Names clause_names(required);
  for (size_t k = 1; k < left_extensions.size(); ++k) {
    clause_names.insert(clause_names.end(), left_extensions[k].begin(), left_extensions[k].end());
  }
  for (size_t m = 1; m < right_extensions.size(); ++m) {
    clause_names.insert(clause_names.end(), right_extensions[m].begin(), right_extensions[m].end());
  }
  std::stable_sort(clause_names.begin(), clause_names.end(),
                   [](const Symbol& a, const Symbol& b) { return a.id < b.id; });
  clause_names.erase(std::unique(clause_names.begin(), clause_names.end()), clause_names.end());
  Names param_names;
  param_names.reserve(param_map.size());
  for (const auto& [id, param] : param_map) param_names.push_back(param.param_name.sym);
  if (!same_names(clause_names, param_names)) {
    report_error(ec, first_pos, kGroupParamsDiffer.text);
  }
  return combinations;
}

}  // namespace sigview
