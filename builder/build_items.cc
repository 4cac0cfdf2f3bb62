// The definition builder: evaluates the syntax tree of an accepted file in
// file order, interning names in name_table and texts in text_table.
//
// The order of every intern call below is part of the behaviour: each table
// hands a new text its next number, the driver keys its maps by these
// numbers and orders implicit C declarations by them, and the first error
// met in this order is the one reported. Every right- or left-nested list
// is walked with a loop, so long files, literal runs and lists need no
// stack beyond a constant.
#include "builder/build_items.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "builder/texts.h"
#include "expr/expr.h"
#include "parser/grammar_rules.h"

namespace sigview {

using namespace grammar_rules;

namespace {

constexpr std::string_view kInvalidConverterName = "invalid converter name: ";
constexpr std::string_view kGroupsWord1 = "where";
constexpr std::string_view kGroupsWord2 = "groups";
constexpr std::string_view kExpectedWhere = "expected 'where' keyword";
constexpr std::string_view kExpectedGroups = "expected 'groups' keyword";

/// A converter name as written, held from the start of its declaration or
/// parameter until its check.
struct ConverterNameText {
  int32_t pos = 0;
  std::string_view text;
};

class ItemBuilder {
 public:
  ItemBuilder(const ActionEnv& env, Arena* tree_arena) : env_(env), tree_arena_(tree_arena) {}

  std::vector<ParseItem> build(const Node* start);

 private:
  Symbol intern_name(std::string_view text) { return env_.name_table.intern(text); }
  Symbol intern_text(std::string_view text) { return env_.text_table.intern(text, tree_arena_); }

  // ---- plain text --------------------------------------------------------
  void intern_source_block(const Node* source_block);

  // ---- blocks --------------------------------------------------------------
  void add_block(const Node* block, std::vector<ParseItem>& items);
  void add_header_block(const Node* header_block, std::vector<ParseItem>& items);
  void add_define_block(const Node* define_block, std::vector<ParseItem>& items);

  // ---- converter declarations ---------------------------------------------
  ParsedConverter translate_converter_decl(const Node* decl);
  std::vector<Symbol> translate_type_spec(const Node* type_spec);
  std::vector<ParsedCDecl> translate_result_list(const Node* result_decl_list);
  PosSymbol check_converter_name(const ConverterNameText& name);

  // ---- C declarators -----------------------------------------------------
  ParsedCDecl make_cdecl(const std::optional<std::string>& init, const std::vector<std::string_view>& words,
                         bool by_ref, int32_t pos, std::string_view name);
  ParsedCDecl translate_result(const Node* ctype, std::string_view name, int32_t pos, bool by_ref);
  ParsedCDecl translate_cdecl(const Node* cdecl);
  std::vector<ParsedCDecl> translate_cdecl_section(const Node* cdecl_section);

  // ---- definition bodies -------------------------------------------------
  ParsedSpec build_parsed_spec(const Node* define_body);
  ParsedFun translate_function_spec(const Node* function_spec);
  ParsedParamItem translate_param(const Node* param);
  std::optional<std::vector<ParsedGroup>> translate_groups_opt(const Node* groups_opt);
  std::vector<Symbol> translate_name_list(const Node* name_list);

  const ActionEnv& env_;
  Arena* tree_arena_;  // where the tree lives; its large texts may be taken over
};

ConverterNameText converter_name_text(const Node* converter_name) {
  // converter_name ::= STRING: the token as written, prefix and quotes included
  if (converter_name->rule == R_CONV_NAME_STRING) return {converter_name->pos(0), converter_name->text(0)};
  // converter_name ::= name
  return {converter_name->pos(0), name_text(converter_name->child(0))};
}

// ==== file and blocks ======================================================

std::vector<ParseItem> ItemBuilder::build(const Node* start) {
  if (start == nullptr || start->rule != R_START) {
    report_internal_error(env_.error_context, "build_items: not the start value");
  }
  // start ::= program
  const Node* program = start->child(0);
  std::vector<ParseItem> items;
  const Node* block_list = nullptr;
  switch (program->rule) {
    case R_PROGRAM_SOURCE:  // program ::= source_block
      intern_source_block(program->child(0));
      items.emplace_back(ParsedSource{});
      return items;
    case R_PROGRAM_BLOCKS:  // program ::= block_list
      block_list = program->child(0);
      break;
    default:  // program ::= source_block block_list
      intern_source_block(program->child(0));
      items.emplace_back(ParsedSource{});
      block_list = program->child(1);
      break;
  }
  // block_list ::= block | block block_list: each block completely, in file order
  for (const Node* n = block_list; ; n = n->child(1)) {
    add_block(n->child(0), items);
    if (n->rule == R_BLOCK_LIST_ONE) break;
  }
  return items;
}

void ItemBuilder::intern_source_block(const Node* source_block) {
  // source_block ::= literals: the text is entered and dropped
  std::string storage;
  intern_text(literals_text(source_block->child(0), storage));
}

void ItemBuilder::add_block(const Node* block, std::vector<ParseItem>& items) {
  // block ::= header_block | define_block
  if (block->rule == R_BLOCK_HEADER) {
    add_header_block(block->child(0), items);
  } else {
    add_define_block(block->child(0), items);
  }
}

void ItemBuilder::add_header_block(const Node* header_block, std::vector<ParseItem>& items) {
  // header_block ::= HEADER converter_decl_list HEADER_END source_block
  ParsedHeader header;
  // converter_decl_list ::= converter_decl | converter_decl converter_decl_list
  for (const Node* n = header_block->child(1); ; n = n->child(1)) {
    header.converters.push_back(translate_converter_decl(n->child(0)));
    if (n->rule == R_CONV_LIST_ONE) break;
  }
  intern_source_block(header_block->child(3));
  items.emplace_back(std::move(header));
  items.emplace_back(ParsedSource{});
}

void ItemBuilder::add_define_block(const Node* define_block, std::vector<ParseItem>& items) {
  // define_block ::= define_start define_body DEFINE_END source_block
  //                  [DEFINE_OUTPUT_END source_block]
  ParsedDefine define;
  const Node* define_start = define_block->child(0);
  // define_start ::= DEFINE RBRACK | DEFINE name RBRACK
  if (define_start->rule == R_DEFINE_START_NAMED) define.cname = intern_name(name_text(define_start->child(1)));
  define.spec = build_parsed_spec(define_block->child(1));
  intern_source_block(define_block->child(3));
  if (define_block->rule == R_DEFINE_OUTPUT) {
    define.has_output = true;
    intern_source_block(define_block->child(5));
  }
  items.emplace_back(std::move(define));
  items.emplace_back(ParsedSource{});
}

// ==== converter declarations ================================================

ParsedConverter ItemBuilder::translate_converter_decl(const Node* decl) {
  // converter_decl ::= converter_name COLON type_spec ARROW
  //                    (ctype NAME | ctype AMPER NAME | LPAREN result_decl_list RPAREN) SEMI
  // Order: the name's text is taken, the type names interned, the results
  // made, and the converter name checked and interned last.
  ConverterNameText conv = converter_name_text(decl->child(0));
  ParsedConverter converter;
  converter.params = translate_type_spec(decl->child(2));
  switch (decl->rule) {
    case R_CONV_DECL:
      converter.results.push_back(translate_result(decl->child(4), decl->text(5), decl->pos(5), false));
      break;
    case R_CONV_DECL_REF:
      converter.results.push_back(translate_result(decl->child(4), decl->text(6), decl->pos(6), true));
      break;
    default:
      converter.results = translate_result_list(decl->child(5));
      break;
  }
  converter.name = check_converter_name(conv);
  return converter;
}

std::vector<Symbol> ItemBuilder::translate_type_spec(const Node* type_spec) {
  // type_spec ::= name
  if (type_spec->rule == R_TYPE_SPEC_ONE) return {intern_name(name_text(type_spec->child(0)))};
  // type_spec ::= LBRACK type_name_list RBRACK
  // type_name_list ::= name COMMA name | name COMMA type_name_list
  std::vector<std::string_view> names;
  const Node* n = type_spec->child(1);
  for (; n->rule == R_TYPE_NAMES_CONS; n = n->child(2)) names.push_back(name_text(n->child(0)));
  names.push_back(name_text(n->child(0)));
  names.push_back(name_text(n->child(2)));
  // The innermost pair is entered first, left to right, then the names
  // before it from the last back to the first: a, b, c, d enter c, d, b, a.
  size_t count = names.size();
  std::vector<Symbol> symbols(count);
  symbols[count - 2] = intern_name(names[count - 2]);
  symbols[count - 1] = intern_name(names[count - 1]);
  for (size_t i = count - 2; i-- > 0;) symbols[i] = intern_name(names[i]);
  return symbols;
}

std::vector<ParsedCDecl> ItemBuilder::translate_result_list(const Node* result_decl_list) {
  // result_decl_list ::= result_decl_list COMMA ctype [AMPER] NAME: nested to
  // the left around a pair, the last declarator outermost. Collect the
  // chain, then make the declarators in source order.
  std::vector<const Node*> chain;
  const Node* pair = result_decl_list;
  for (; pair->rule == R_RESULT_MORE || pair->rule == R_RESULT_MORE_REF; pair = pair->child(0)) chain.push_back(pair);

  std::vector<ParsedCDecl> results;
  results.reserve(chain.size() + 2);
  switch (pair->rule) {
    case R_RESULT_PAIR:  // ctype NAME COMMA ctype NAME
      results.push_back(translate_result(pair->child(0), pair->text(1), pair->pos(1), false));
      results.push_back(translate_result(pair->child(3), pair->text(4), pair->pos(4), false));
      break;
    case R_RESULT_PAIR_REF_SECOND:  // ctype NAME COMMA ctype AMPER NAME
      results.push_back(translate_result(pair->child(0), pair->text(1), pair->pos(1), false));
      results.push_back(translate_result(pair->child(3), pair->text(5), pair->pos(5), true));
      break;
    case R_RESULT_PAIR_REF_FIRST:  // ctype AMPER NAME COMMA ctype NAME
      results.push_back(translate_result(pair->child(0), pair->text(2), pair->pos(2), true));
      results.push_back(translate_result(pair->child(4), pair->text(5), pair->pos(5), false));
      break;
    default:  // ctype AMPER NAME COMMA ctype AMPER NAME
      results.push_back(translate_result(pair->child(0), pair->text(2), pair->pos(2), true));
      results.push_back(translate_result(pair->child(4), pair->text(6), pair->pos(6), true));
      break;
  }
  for (size_t i = chain.size(); i-- > 0;) {
    const Node* more = chain[i];
    if (more->rule == R_RESULT_MORE) {  // result_decl_list COMMA ctype NAME
      results.push_back(translate_result(more->child(2), more->text(3), more->pos(3), false));
    } else {  // result_decl_list COMMA ctype AMPER NAME
      results.push_back(translate_result(more->child(2), more->text(4), more->pos(4), true));
    }
  }
  return results;
}

PosSymbol ItemBuilder::check_converter_name(const ConverterNameText& name) {
  if (!is_converter_name(name.text)) {
    std::string message(kInvalidConverterName);
    message += name.text;
    report_error(env_.error_context, name.pos, message);
  }
  return {name.pos, intern_name(name.text)};
}

// ==== C declarators =========================================================

ParsedCDecl ItemBuilder::make_cdecl(const std::optional<std::string>& init, const std::vector<std::string_view>& words,
                                    bool by_ref, int32_t pos, std::string_view name) {
  // Entered in this order: the trimmed initialiser, the name, the C type text.
  ParsedCDecl cdecl;
  cdecl.by_ref = by_ref;
  if (init) cdecl.init = intern_text(trim_blanks_and_tabs(*init)).text;
  cdecl.name = {pos, intern_name(name)};
  cdecl.ctype = intern_text(join_ctype_words(words));
  return cdecl;
}

ParsedCDecl ItemBuilder::translate_result(const Node* ctype, std::string_view name, int32_t pos, bool by_ref) {
  return make_cdecl(std::nullopt, ctype_words(ctype), by_ref, pos, name);
}

ParsedCDecl ItemBuilder::translate_cdecl(const Node* cdecl) {
  // cdecl ::= ctype name SEMI | ctype name EQ literals SEMI
  std::optional<std::string> init;
  if (cdecl->rule == R_CDECL_INIT) init = join_literals(cdecl->child(3));
  return make_cdecl(init, ctype_words(cdecl->child(0)), false, cdecl->pos(1), name_text(cdecl->child(1)));
}

std::vector<ParsedCDecl> ItemBuilder::translate_cdecl_section(const Node* cdecl_section) {
  // cdecl_section ::= (empty) | cdecl_list
  std::vector<ParsedCDecl> cdecls;
  if (cdecl_section->rule == R_CDECLS_EMPTY) return cdecls;
  // cdecl_list ::= cdecl | cdecl cdecl_list
  for (const Node* n = cdecl_section->child(0); ; n = n->child(1)) {
    cdecls.push_back(translate_cdecl(n->child(0)));
    if (n->rule == R_CDECL_LIST_ONE) break;
  }
  return cdecls;
}

// ==== definition bodies =====================================================

ParsedSpec ItemBuilder::build_parsed_spec(const Node* define_body) {
  // define_body ::= function_spec [SECTIONMARKER cdecl_section [SECTIONMARKER cleanup_section]]
  ParsedSpec spec;
  spec.declaration = translate_function_spec(define_body->child(0));
  if (define_body->rule == R_BODY_SPEC) return spec;
  spec.cdecls = translate_cdecl_section(define_body->child(2));
  if (define_body->rule == R_BODY_DECLS) return spec;
  // cleanup_section ::= (empty) | literals: present, "" when empty, never trimmed
  const Node* cleanup = define_body->child(4);
  std::string storage;
  spec.cleanup = intern_text(cleanup->rule == R_CLEANUP_TEXT ? literals_text(cleanup->child(0), storage)
                                                             : std::string_view()).text;
  return spec;
}

ParsedFun ItemBuilder::translate_function_spec(const Node* function_spec) {
  // function_spec ::= DEF dotted_name parameters ARROW test COLON PASS groups_opt
  // Order: the parameters, the result's text (not yet entered), the group
  // members and the groups words, the dotted name, the result text.
  ParsedFun fun;
  // parameters ::= LPAREN param_list RPAREN
  // param_list ::= (empty) | param | param COMMA param_list
  for (const Node* n = function_spec->child(2)->child(1); n->rule != R_PARAM_LIST_EMPTY; n = n->child(2)) {
    fun.params.push_back(translate_param(n->child(0)));
    if (n->rule == R_PARAM_LIST_ONE) break;
  }
  std::string result = expression_text(function_spec->child(4), env_.error_context);
  fun.groups = translate_groups_opt(function_spec->child(7));
  fun.fqname = {function_spec->pos(1), intern_name(dotted_name_text(function_spec->child(1), env_.error_context))};
  fun.result = intern_text(result);
  return fun;
}

ParsedParamItem ItemBuilder::translate_param(const Node* param) {
  switch (param->rule) {
    case R_PARAM_STAR:  // param ::= STAR
      return ParsedStar{param->pos(0)};
    case R_PARAM_SLASH:  // param ::= SLASH
      return ParsedSlash{param->pos(0)};
    default:
      break;
  }
  // param ::= name COLON converter_name [EQ test]
  // Order: the default's text, the name, then the converter name's check.
  ParsedParam parsed;
  ConverterNameText conv = converter_name_text(param->child(2));
  if (param->rule == R_PARAM_DEFAULT) {
    parsed.default_value = intern_text(expression_text(param->child(4), env_.error_context));
  }
  parsed.name = {param->pos(0), intern_name(name_text(param->child(0)))};
  parsed.conv = check_converter_name(conv);
  return parsed;
}

std::optional<std::vector<ParsedGroup>> ItemBuilder::translate_groups_opt(const Node* groups_opt) {
  // groups_opt ::= (empty)
  if (groups_opt->rule == R_GROUPS_NONE) return std::nullopt;
  // groups_opt ::= groups_clause
  // groups_clause ::= name name EQ LBRACK group_list RBRACK
  const Node* clause = groups_opt->child(0);
  std::vector<ParsedGroup> groups;
  // group_list ::= group | group COMMA group_list: groups in source order
  for (const Node* n = clause->child(4); ; n = n->child(2)) {
    // group ::= LBRACK name_list RBRACK
    const Node* group = n->child(0);
    groups.push_back({group->pos(0), translate_name_list(group->child(1))});
    if (n->rule == R_GROUP_LIST_ONE) break;
  }
  // The words are checked only once every member is in name_table.
  if (name_text(clause->child(0)) != kGroupsWord1) report_error(env_.error_context, clause->pos(0), kExpectedWhere);
  if (name_text(clause->child(1)) != kGroupsWord2) report_error(env_.error_context, clause->pos(1), kExpectedGroups);
  return groups;
}

std::vector<Symbol> ItemBuilder::translate_name_list(const Node* name_list) {
  // name_list ::= name | name COMMA name_list: the list is in source order,
  // the names are entered from the last back to the first.
  std::vector<std::string_view> names;
  for (const Node* n = name_list; ; n = n->child(2)) {
    names.push_back(name_text(n->child(0)));
    if (n->rule == R_NAME_LIST_ONE) break;
  }
  std::vector<Symbol> members(names.size());
  for (size_t i = names.size(); i-- > 0;) members[i] = intern_name(names[i]);
  return members;
}

}  // namespace

std::vector<ParseItem> build_items(const Node* start, const ActionEnv& env, Arena* tree_arena) {
  return ItemBuilder(env, tree_arena).build(start);
}

}  // namespace sigview
