#include "driver/checks.h"

#include <string>
#include <utility>

#include "driver/check_common.h"
#include "driver/check_groups.h"
#include "driver/check_messages.h"

namespace sigview {

using namespace check_messages;

namespace {

// ---------------------------------------------------------------------------
// Converter declarations
// ---------------------------------------------------------------------------

bool is_main_result(std::string_view name) { return name == "res"; }
bool is_additional_result(std::string_view name) { return name.size() >= 4 && name.substr(0, 4) == "res_"; }

// Results are visited by name, so that a repeated name meets its twin next
// to it; the visiting order also decides which bad name is reported first.
void check_results(const std::vector<ParsedCDecl>& results, const ErrorContext& ec) {
  std::vector<const ParsedCDecl*> order;
  order.reserve(results.size());
  for (const ParsedCDecl& r : results) order.push_back(&r);
  order = sort_equal_reversed(std::move(order), [](const ParsedCDecl* a, const ParsedCDecl* b) {
    return bytes_less(a->name.sym.text, b->name.sym.text);
  });
  for (size_t i = 0; i < order.size(); ++i) {
    const ParsedCDecl& r = *order[i];
    if (i + 1 < order.size() && order[i + 1]->name.sym == r.name.sym) {
      report_error(ec, order[i + 1]->name.pos, kDuplicateResults.text);
    }
    if (!is_main_result(r.name.sym.text) && !is_additional_result(r.name.sym.text)) {
      report_error(ec, r.name.pos, kResultPrefix.text);
    }
  }
}

bool same_results(const std::vector<ConvResult>& a, const std::vector<ConvResult>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i].name == b[i].name) || !(a[i].type == b[i].type) || a[i].use_ptr != b[i].use_ptr) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Special markers and parameter kinds
// ---------------------------------------------------------------------------

bool is_marker(const ParsedParamItem& item) { return !std::holds_alternative<ParsedParam>(item); }

int32_t marker_pos(const ParsedParamItem& item) {
  if (const auto* slash = std::get_if<ParsedSlash>(&item)) return slash->pos;
  return std::get<ParsedStar>(item).pos;
}

// Index of the first "/" or "*" at or after `from`; params.size() when none.
size_t find_marker(const std::vector<ParsedParamItem>& params, size_t from) {
  while (from < params.size() && !is_marker(params[from])) ++from;
  return from;
}

// The function's kind from the groups clause and the markers; a groups clause
// excludes both markers and at most one marker may be written.
FunKind check_markers(bool has_groups, const std::vector<ParsedParamItem>& params, const ErrorContext& ec) {
  const size_t first = find_marker(params, 0);
  const bool found = first < params.size();
  if (has_groups) {
    if (!found) return FunKind::Switch;
    if (std::holds_alternative<ParsedSlash>(params[first])) {
      report_error(ec, marker_pos(params[first]), kGroupsAndSlash.text);
    }
    report_error(ec, marker_pos(params[first]), kGroupsAndStar.text);
  }
  if (!found) return FunKind::Keywords;
  const size_t second = find_marker(params, first + 1);
  if (second < params.size()) report_error(ec, marker_pos(params[second]), kDuplicateMarker.text);
  return std::holds_alternative<ParsedSlash>(params[first]) ? FunKind::Tuple : FunKind::Keywords;
}

struct KindOf {
  ParamKind kind;
  Requiredness req;
  const CheckMessage* refused;  // the message when the combination is not allowed
};

// Kind and requiredness of a parameter from the function's kind, whether the
// marker lies behind it, the previous parameter and its default.
KindOf param_kind_of(FunKind fun_kind, bool marker_seen, Requiredness previous, bool has_default) {
  constexpr auto Req = Requiredness::Required;
  constexpr auto Opt = Requiredness::Optional;
  switch (fun_kind) {
    case FunKind::Switch:
      if (has_default) return {ParamKind::Group, Opt, &kGroupDefault};
      return {ParamKind::Group, Opt, nullptr};
    case FunKind::Tuple:
      if (has_default) return {ParamKind::Pos, Opt, &kPositionalDefault};
      return {ParamKind::Pos, marker_seen ? Opt : Req, nullptr};
    case FunKind::Keywords:
      break;
  }
  if (marker_seen) return {ParamKind::KwdOnly, has_default ? Opt : Req, nullptr};
  if (has_default) return {ParamKind::PosOrKwd, Opt, nullptr};
  if (previous == Opt) return {ParamKind::PosOrKwd, Req, &kNonDefaultAfterDefault};
  return {ParamKind::PosOrKwd, Req, nullptr};
}

// ---------------------------------------------------------------------------
// Parameter converters and parse arguments
// ---------------------------------------------------------------------------

// One parse argument per converter result: the main result is passed under
// the parameter's own name, each additional one under "<param>_<suffix>".
std::vector<ParseArg> build_parseargs(const std::vector<ConvResult>& results, const Symbol& param_name,
                                      const CheckContext& cc) {
  std::vector<ParseArg> args;
  args.reserve(results.size());
  for (const ConvResult& r : results) {
    if (is_main_result(r.name.text)) {
      args.emplace_back(MainArg{param_name, r.type, r.use_ptr});
    } else if (is_additional_result(r.name.text)) {
      std::string name(param_name.text);
      name += '_';
      name += r.name.text.substr(4);
      args.emplace_back(AddArg{intern_name(name, cc.name_table), r.type, r.use_ptr});
    } else {
      report_internal_error(cc.error_context, kResultPrefix.text);
    }
  }
  return args;
}

// Fills the converter fields of `param` from the converter it names.
void resolve_param_converter(const ParsedParam& parsed, const Env& env, const CheckContext& cc, Param& param) {
  const auto it = env.converters.find(parsed.conv.sym.id);
  if (it == env.converters.end()) {
    report_error(cc.error_context, parsed.conv.pos, quoted(kUndeclaredConverter.text, parsed.conv.sym.text));
  }
  const Converter& conv = it->second;
  param.param_conv = parsed.conv.sym.text;
  param.param_type = conv.conv_param;
  std::vector<ParseArg> results = build_parseargs(conv.conv_result, parsed.name.sym, cc);
  // A quoted converter name is a format code, not a function to pass.
  if (conv.conv_name.text.find('"') == std::string_view::npos) {
    param.param_parseargs.reserve(results.size() + 1);
    param.param_parseargs.emplace_back(ConvArg{conv.conv_name, cc.converter_signature});
  }
  for (ParseArg& arg : results) param.param_parseargs.push_back(std::move(arg));
}

// ---------------------------------------------------------------------------
// The parameter pass
// ---------------------------------------------------------------------------

struct ParamPass {
  FunKind kind;
  bool marker_seen = false;
  Requiredness previous_required = Requiredness::Required;  // as if a required one came first
  std::vector<ParamItem> items;
  std::map<int32_t, Param> param_map;
};

// A Bar marks where optional parameters start after a required one; it goes
// before a "*" that stands right in front of the parameter.
void place_bar(ParamPass& pass, Requiredness req) {
  if (pass.kind == FunKind::Switch || pass.previous_required != Requiredness::Required ||
      req != Requiredness::Optional) {
    return;
  }
  if (!pass.items.empty() && std::holds_alternative<Star>(pass.items.back())) {
    pass.items.insert(pass.items.end() - 1, Bar{});
  } else {
    pass.items.emplace_back(Bar{});
  }
}

void classify_param(ParamPass& pass, const ParsedParam& parsed, const Env& env, const CheckContext& cc) {
  const KindOf k = param_kind_of(pass.kind, pass.marker_seen, pass.previous_required, parsed.default_value.has_value());
  if (k.refused) report_error(cc.error_context, parsed.name.pos, k.refused->text);

  Param param;
  param.param_name = parsed.name;
  if (parsed.default_value) param.param_default = parsed.default_value->text;
  param.kind = k.kind;
  param.req = k.req;
  resolve_param_converter(parsed, env, cc, param);

  if (pass.param_map.count(parsed.name.sym.id) != 0) {
    report_error(cc.error_context, parsed.name.pos, quoted(kDuplicateParam.text, parsed.name.sym.text));
  }
  pass.param_map.emplace(parsed.name.sym.id, param);

  place_bar(pass, k.req);
  pass.items.emplace_back(std::move(param));
  pass.previous_required = k.req;
}

ParamPass classify_params(FunKind kind, const std::vector<ParsedParamItem>& params, const Env& env,
                          const CheckContext& cc) {
  ParamPass pass{kind, false, Requiredness::Required, {}, env.params};
  pass.items.reserve(params.size() + 2);
  for (const ParsedParamItem& item : params) {
    if (std::holds_alternative<ParsedSlash>(item)) {
      pass.items.emplace_back(Slash{});
      pass.marker_seen = true;
    } else if (std::holds_alternative<ParsedStar>(item)) {
      pass.items.emplace_back(Star{});
      pass.marker_seen = true;
    } else {
      classify_param(pass, std::get<ParsedParam>(item), env, cc);
    }
  }
  return pass;
}

// ---------------------------------------------------------------------------
// C declarations
// ---------------------------------------------------------------------------

// The parameter's main result: its variable has that result's type. A
// converter without a "res" result leaves the parameter without one, and
// then no variable can be typed for it.
const MainArg& find_main_arg(const Param& param, int32_t pos, const ErrorContext& ec) {
  for (const ParseArg& arg : param.param_parseargs) {
    if (const auto* main = std::get_if<MainArg>(&arg)) return *main;
  }
  report_error(ec, pos, quoted(kNoMainResult.text, param.param_name.sym.text));
}

void check_cdecl(const CDecl& candidate, int32_t pos, const std::map<int32_t, Param>& param_map,
                 std::set<int32_t>& declared_vars, const ErrorContext& ec) {
  const Symbol& name = candidate.cdecl_name;
  const auto it = param_map.find(name.id);
  if (it == param_map.end()) report_error(ec, pos, quoted(kUndeclaredVariable.text, name.text));
  const Param& param = it->second;
  const MainArg& main = find_main_arg(param, pos, ec);
  if (!(candidate.cdecl_type == main.arg_type)) report_error(ec, pos, quoted(kConflictingTypes.text, name.text));
  if (!candidate.cdecl_rvalue && param.req == Requiredness::Optional && param.kind != ParamKind::Group) {
    report_error(ec, pos, kOptionalNeedsInit.text);
  }
  if (declared_vars.count(name.id) != 0) report_error(ec, pos, quoted(kDuplicateVariable.text, name.text));
  declared_vars.insert(name.id);
}

// The declared variables in source order, then one variable for every
// parameter without its own, in ascending id order of the names.
std::vector<CDecl> check_cdecls(const std::optional<std::vector<ParsedCDecl>>& cdecls,
                                const std::map<int32_t, Param>& param_map, const Env& env,
                                const ErrorContext& ec) {
  std::set<int32_t> declared_vars = env.variables;
  std::vector<CDecl> result;
  if (cdecls) {
    result.reserve(cdecls->size() + param_map.size());
    for (const ParsedCDecl& d : *cdecls) {
      CDecl candidate{d.name.sym, d.ctype, d.init};
      check_cdecl(candidate, d.name.pos, param_map, declared_vars, ec);
      result.push_back(candidate);
    }
  }
  for (const auto& [id, param] : param_map) {
    if (declared_vars.count(id) != 0) continue;
    const int32_t pos = param.param_name.pos;
    CDecl candidate{param.param_name.sym, find_main_arg(param, pos, ec).arg_type, std::nullopt};
    check_cdecl(candidate, pos, param_map, declared_vars, ec);
    result.push_back(candidate);
  }
  return result;
}

// ---------------------------------------------------------------------------
// The function record
// ---------------------------------------------------------------------------

// The last part of the dotted name.
Symbol short_name(const Symbol& fqname, NameTable& names) {
  const size_t dot = fqname.text.rfind('.');
  return intern_name(dot == std::string_view::npos ? fqname.text : fqname.text.substr(dot + 1), names);
}

// The C name: the block's own, else the dotted name with "_" for ".".
Symbol c_name(const std::optional<Symbol>& cname, const Symbol& fqname, NameTable& names) {
  if (cname) return *cname;
  std::string text(fqname.text);
  for (char& c : text) {
    if (c == '.') c = '_';
  }
  return intern_name(text, names);
}

}  // namespace

std::vector<Converter> declare_converters(const std::vector<ParsedConverter>& converters, Env& env,
                                          const CheckContext& cc) {
  std::vector<Converter> declared;
  declared.reserve(converters.size());
  for (const ParsedConverter& parsed : converters) {
    check_results(parsed.results, cc.error_context);

    Converter conv;
    conv.conv_name = parsed.name.sym;
    conv.conv_param = sort_equal_reversed(parsed.params, [](const Symbol& a, const Symbol& b) {
      return bytes_less(a.text, b.text);
    });
    conv.conv_result.reserve(parsed.results.size());
    for (const ParsedCDecl& r : parsed.results) conv.conv_result.push_back(ConvResult{r.ctype, r.name.sym, r.by_ref});

    // The first declaration of a name stays; a later one must repeat it.
    const auto it = env.converters.find(conv.conv_name.id);
    if (it == env.converters.end()) {
      env.params.clear();
      env.variables.clear();
      env.converters.emplace(conv.conv_name.id, conv);
    } else if (!same_names(it->second.conv_param, conv.conv_param) ||
               !same_results(it->second.conv_result, conv.conv_result)) {
      report_error(cc.error_context, parsed.name.pos, quoted(kConflictingTypes.text, conv.conv_name.text));
    }
    declared.push_back(std::move(conv));
  }
  return declared;
}

DefineItem check_define(const ParsedDefine& define, const Env& env, const CheckContext& cc) {
  const ParsedFun& fun = define.spec.declaration;
  const ErrorContext& ec = cc.error_context;

  // Markers first: they decide the kind every parameter is read under.
  const FunKind kind = check_markers(fun.groups.has_value(), fun.params, ec);
  // Parameters in source order, each through all its checks.
  ParamPass pass = classify_params(kind, fun.params, env, cc);
  // The groups clause, against the parameters.
  std::optional<GroupList> fun_groups = check_groups(fun.groups, pass.param_map, ec);

  // The function record.
  FunRecord record;
  record.fun_fqname = fun.fqname.sym;
  record.fun_name = short_name(record.fun_fqname, cc.name_table);
  record.fun_cname = c_name(define.cname, record.fun_fqname, cc.name_table);
  record.fun_kind = kind;
  record.fun_params = std::move(pass.items);
  record.fun_result = fun.result;
  record.fun_groups = std::move(fun_groups);

  // The C variables.
  std::vector<CDecl> cdecls = check_cdecls(define.spec.cdecls, pass.param_map, env, ec);

  // The definition item.
  DefineItem item;
  item.no_output = !define.has_output;
  if (define.cname) item.cname = define.cname->text;
  item.spec = Spec{std::move(record), std::move(cdecls), define.spec.cleanup};
  return item;
}

}  // namespace sigview
