#include "driver/checks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "driver/check_groups.h"
#include "driver/run.h"

namespace sigview {
namespace {

// Records are built from one-line descriptions. A name at offset o of a
// description gets position o + 2, which the reporter (file "t.c", no newline
// read) writes as line 1, column o + 1: the column in the description itself.
//
//   converter block:  name: type type -> ctype res, ctype &res_x; name2: ...
//   definition:       [cname] dotted.name(a: conv, /, b: conv = default, *)
//                     where [a], [a, b] % ctype var = init; ctype var % cleanup
//
// An expected error is written as a caret under the offending column
// followed by the message; the table rows put the description and the
// expectation on consecutive lines, aligned.

using Span = std::pair<size_t, size_t>;

bool is_ident_byte(char c) {
  return c == '_' || static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Turns "   ^ message" into the report it stands for; other texts stay as they are.
std::string expected(std::string_view want) {
  const size_t caret = want.find("^ ");
  if (caret == std::string_view::npos || want.substr(0, caret).find_first_not_of(' ') != std::string_view::npos) {
    return std::string(want);
  }
  return "t.c:1." + std::to_string(caret + 1) + ": " + std::string(want.substr(caret + 2)) + "\n";
}

class World {
 public:
  static constexpr const char* kHeader =
      "c: int -> int res; "
      "s: str bytes -> char * res, Vx_ssize_t res_len; "
      "t: a -> int &res; "
      "u: a -> int res_a, long res; "
      "v: a -> int res_; "
      "w: a -> int res_x";

  World() : ec{err, state}, cc{names, texts, ec, intern_text(kConverterSignature, texts)} {
    state.reset("t.c");
  }

  // --- descriptions to records -------------------------------------------

  Span trim(std::string_view s, size_t b, size_t e) const {
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return {b, e};
  }
  std::string_view text(std::string_view s, Span sp) const { return s.substr(sp.first, sp.second - sp.first); }
  PosSymbol name_at(std::string_view s, size_t b, size_t e) {
    const Span t = trim(s, b, e);
    return PosSymbol{static_cast<int32_t>(t.first + 2), names.intern(text(s, t))};
  }
  // [b, e) cut at `sep` outside brackets.
  std::vector<Span> split(std::string_view s, size_t b, size_t e, char sep) const {
    std::vector<Span> parts;
    int depth = 0;
    size_t start = b;
    for (size_t i = b; i < e; ++i) {
      if (s[i] == '[') ++depth;
      if (s[i] == ']') --depth;
      if (s[i] == sep && depth == 0) {
        parts.push_back({start, i});
        start = i + 1;
      }
    }
    parts.push_back({start, e});
    return parts;
  }
  size_t find(std::string_view s, size_t b, size_t e, std::string_view what) const {
    const size_t at = s.substr(0, e).find(what, b);
    return at == std::string_view::npos ? e : at;
  }

  // "ctype [&]name [= init]"
  ParsedCDecl cdecl_at(std::string_view s, size_t b, size_t e) {
    ParsedCDecl d;
    const size_t eq = find(s, b, e, "=");
    const Span decl = trim(s, b, eq);
    size_t nb = decl.second;
    while (nb > decl.first && is_ident_byte(s[nb - 1])) --nb;
    d.by_ref = nb > decl.first && s[nb - 1] == '&';
    d.ctype = texts.intern(text(s, trim(s, decl.first, d.by_ref ? nb - 1 : nb)));
    d.name = name_at(s, nb, decl.second);
    if (eq < e) d.init = texts.intern(text(s, trim(s, eq + 1, e))).text;
    return d;
  }

  std::vector<ParsedConverter> converters(std::string_view s) {
    std::vector<ParsedConverter> list;
    for (const Span& part : split(s, 0, s.size(), ';')) {
      ParsedConverter conv;
      const size_t colon = find(s, part.first, part.second, ":");
      const size_t arrow = find(s, colon, part.second, "->");
      conv.name = name_at(s, part.first, colon);
      size_t i = colon + 1;
      while (i < arrow) {
        while (i < arrow && s[i] == ' ') ++i;
        size_t j = i;
        while (j < arrow && s[j] != ' ') ++j;
        if (j > i) conv.params.push_back(names.intern(s.substr(i, j - i)));
        i = j;
      }
      if (trim(s, arrow + 2, part.second).first < part.second) {
        for (const Span& r : split(s, arrow + 2, part.second, ',')) conv.results.push_back(cdecl_at(s, r.first, r.second));
      }
      list.push_back(std::move(conv));
    }
    return list;
  }

  std::vector<ParsedGroup> groups_at(std::string_view s, size_t b, size_t e) {
    std::vector<ParsedGroup> groups;
    if (trim(s, b, e).first == e) return groups;
    for (const Span& g : split(s, b, e, ',')) {
      const Span t = trim(s, g.first, g.second);
      ParsedGroup group;
      group.pos = static_cast<int32_t>(t.first + 2);
      for (const Span& m : split(s, t.first + 1, t.second - 1, ',')) group.members.push_back(name_at(s, m.first, m.second).sym);
      groups.push_back(std::move(group));
    }
    return groups;
  }

  ParsedDefine define(std::string_view s) {
    ParsedDefine d;
    const std::vector<Span> parts = split(s, 0, s.size(), '%');
    size_t b = trim(s, parts[0].first, parts[0].second).first;
    if (s[b] == '[') {
      const size_t close = find(s, b, s.size(), "]");
      d.cname = names.intern(s.substr(b + 1, close - b - 1));
      b = close + 1;
    }
    ParsedFun& fun = d.spec.declaration;
    const size_t open = find(s, b, s.size(), "(");
    const size_t close = find(s, open, s.size(), ")");
    fun.fqname = name_at(s, b, open);
    fun.result = texts.intern("None");
    if (trim(s, open + 1, close).first < close) {
      for (const Span& p : split(s, open + 1, close, ',')) {
        const Span t = trim(s, p.first, p.second);
        const auto pos = static_cast<int32_t>(t.first + 2);
        if (text(s, t) == "/") {
          fun.params.emplace_back(ParsedSlash{pos});
        } else if (text(s, t) == "*") {
          fun.params.emplace_back(ParsedStar{pos});
        } else {
          ParsedParam param;
          const size_t colon = find(s, t.first, t.second, ":");
          const size_t eq = find(s, colon, t.second, "=");
          param.name = name_at(s, t.first, colon);
          param.conv = name_at(s, colon + 1, eq);
          if (eq < t.second) param.default_value = texts.intern(text(s, trim(s, eq + 1, t.second)));
          fun.params.emplace_back(param);
        }
      }
    }
    const size_t where = find(s, close, parts[0].second, "where");
    if (where < parts[0].second) fun.groups = groups_at(s, where + 5, parts[0].second);
    if (parts.size() >= 2) {
      d.spec.cdecls.emplace();
      if (trim(s, parts[1].first, parts[1].second).first < parts[1].second) {
        for (const Span& c : split(s, parts[1].first, parts[1].second, ';')) {
          d.spec.cdecls->push_back(cdecl_at(s, c.first, c.second));
        }
      }
    }
    if (parts.size() >= 3) d.spec.cleanup = texts.intern(text(s, trim(s, parts[2].first, parts[2].second))).text;
    return d;
  }

  // --- running the checks -------------------------------------------------

  std::vector<Converter> declare(std::string_view s) { return declare_converters(converters(s), env, cc); }

  // The rendering of a successful check, or what the reports wrote.
  template <typename F>
  std::string outcome(F f) {
    try {
      return f();
    } catch (const Error&) {
      return sink;
    }
  }

  // Checks a definition against the standard converter block.
  template <typename Render>
  std::string check(std::string_view desc, Render render) {
    declare(kHeader);
    return outcome([&] { return render(check_define(define(desc), env, cc)); });
  }

  NameTable names;
  NameTable texts;
  std::string sink;
  OutStream err{&sink};
  ErrorState state;
  ErrorContext ec;
  CheckContext cc;
  Env env;
};

// --- renderings -------------------------------------------------------------

std::string names_of(const std::vector<Symbol>& list) {
  std::string out;
  for (const Symbol& s : list) {
    if (!out.empty()) out += ' ';
    out += s.text;
  }
  return out;
}

const char* kind_text(ParamKind k) {
  switch (k) {
    case ParamKind::Group: return "Group";
    case ParamKind::KwdOnly: return "KwdOnly";
    case ParamKind::PosOrKwd: return "PosOrKwd";
    case ParamKind::Pos: return "Pos";
  }
  return "?";
}

const char* fun_kind_text(FunKind k) {
  switch (k) {
    case FunKind::Switch: return "Switch";
    case FunKind::Tuple: return "Tuple";
    case FunKind::Keywords: return "Keywords";
  }
  return "?";
}

// "Keywords: a(PosOrKwd,Required) Bar * b=1(KwdOnly,Optional)"
std::string render_params(const DefineItem& d) {
  const FunRecord& f = d.spec.declaration;
  std::string out = std::string(fun_kind_text(f.fun_kind)) + ":";
  for (const ParamItem& item : f.fun_params) {
    out += " ";
    if (std::holds_alternative<Bar>(item)) out += "Bar";
    if (std::holds_alternative<Slash>(item)) out += "/";
    if (std::holds_alternative<Star>(item)) out += "*";
    if (const auto* p = std::get_if<Param>(&item)) {
      out += p->param_name.sym.text;
      if (p->param_default) out += "=" + std::string(*p->param_default);
      out += "(" + std::string(kind_text(p->kind)) + "," + (p->req == Requiredness::Required ? "Required" : "Optional") + ")";
    }
  }
  return out;
}

// "x: s [bytes str] Conv(s) Main(x:char *) Add(x_len:Vx_ssize_t)", parameters joined by "; "
std::string render_parseargs(const DefineItem& d) {
  std::string out;
  for (const ParamItem& item : d.spec.declaration.fun_params) {
    const auto* p = std::get_if<Param>(&item);
    if (!p) continue;
    if (!out.empty()) out += "; ";
    out += std::string(p->param_name.sym.text) + ": " + std::string(p->param_conv) + " [" + names_of(p->param_type) + "]";
    for (const ParseArg& arg : p->param_parseargs) {
      if (const auto* c = std::get_if<ConvArg>(&arg)) {
        const bool signature = c->arg_type.id == 0 && c->arg_type.text == kConverterSignature;
        out += " Conv(" + std::string(c->arg_name.text) + (signature ? "" : ":?") + ")";
      } else if (const auto* m = std::get_if<MainArg>(&arg)) {
        out += " Main(" + std::string(m->arg_name.text) + ":" + std::string(m->arg_type.text) + (m->arg_use_ptr ? "&" : "") + ")";
      } else {
        const auto& a = std::get<AddArg>(arg);
        out += " Add(" + std::string(a.arg_name.text) + ":" + std::string(a.arg_type.text) + (a.arg_use_ptr ? "&" : "") + ")";
      }
    }
  }
  return out;
}

// "a:int=0 b:int"
std::string render_cdecls(const DefineItem& d) {
  std::string out;
  for (const CDecl& c : d.spec.cdecls) {
    if (!out.empty()) out += " ";
    out += std::string(c.cdecl_name.text) + ":" + std::string(c.cdecl_type.text);
    if (c.cdecl_rvalue) out += "=" + std::string(*c.cdecl_rvalue);
  }
  return out;
}

// "[c] [b c] [a b c]", or "-" without a groups clause
std::string render_groups(const std::optional<GroupList>& groups) {
  if (!groups) return "-";
  std::string out;
  for (const std::vector<Symbol>& g : *groups) out += (out.empty() ? "[" : " [") + names_of(g) + "]";
  return out;
}

// "name=c cname=a_b_c result=None groups=- | block cname=- output=no cleanup=-"
std::string render_record(const DefineItem& d) {
  const FunRecord& f = d.spec.declaration;
  std::string out = "name=" + std::string(f.fun_name.text) + " cname=" + std::string(f.fun_cname.text) +
                    " result=" + std::string(f.fun_result.text) + " groups=" + render_groups(f.fun_groups);
  out += " | block cname=" + (d.cname ? std::string(*d.cname) : "-");
  out += std::string(" output=") + (d.no_output ? "no" : "yes");
  out += " cleanup=" + (d.spec.cleanup ? "\"" + std::string(*d.spec.cleanup) + "\"" : "-");
  return out;
}

// "c(B a b) -> int res, int &res_len", converters joined by "; "
std::string render_converters(const std::vector<Converter>& list) {
  std::string out;
  for (const Converter& c : list) {
    if (!out.empty()) out += "; ";
    out += std::string(c.conv_name.text) + "(" + names_of(c.conv_param) + ") ->";
    for (size_t i = 0; i < c.conv_result.size(); ++i) {
      const ConvResult& r = c.conv_result[i];
      out += std::string(i ? ", " : " ") + std::string(r.type.text) + " " + (r.use_ptr ? "&" : "") + std::string(r.name.text);
    }
  }
  return out;
}

struct Case {
  const char* desc;
  const char* want;
};

// --- special markers, parameter kinds and Bars ---------------------------

TEST(CheckDefine, MarkersKindsAndBars) {
  const Case cases[] = {
      // no parameters, no clause
      {"f()",
       "Keywords:"},
      // Bar before "*" when the first optional parameter follows it
      {"f(a: c, *, b: c = 1) % int b = 1",
       "Keywords: a(PosOrKwd,Required) Bar * b=1(KwdOnly,Optional)"},
      // a Bar before every optional keyword-only parameter after a required one
      {"f(a: c = 1, *, b: c, c: c = 2) % int a = 1; int c = 2",
       "Keywords: Bar a=1(PosOrKwd,Optional) * b(KwdOnly,Required) Bar c=2(KwdOnly,Optional)"},
      {"f(a: c, *, b: c, c: c = 1, d: c, e: c = 2) % int c = 1; int e = 2",
       "Keywords: a(PosOrKwd,Required) * b(KwdOnly,Required) Bar c=1(KwdOnly,Optional) d(KwdOnly,Required) "
       "Bar e=2(KwdOnly,Optional)"},
      // optional after optional: a single Bar
      {"f(a: c = 1, b: c = 2, *, c: c = 3) % int a = 1; int b = 2; int c = 3",
       "Keywords: Bar a=1(PosOrKwd,Optional) b=2(PosOrKwd,Optional) * c=3(KwdOnly,Optional)"},
      // first parameter optional right after "*": the Bar goes before the "*"
      {"f(*, a: c = 1) % int a = 1",
       "Keywords: Bar * a=1(KwdOnly,Optional)"},
      // "/" makes a Tuple; parameters after it are optional, with one Bar after "/"
      {"f(a: c, /, b: c, d: c) % int b = 0; int d = 0",
       "Tuple: a(Pos,Required) / Bar b(Pos,Optional) d(Pos,Optional)"},
      {"f(/, b: c) % int b = 0",
       "Tuple: / Bar b(Pos,Optional)"},
      // a groups clause: Switch, every parameter (Group, Optional), no Bar
      {"f(a: c, b: c) where [a], [a, b]",
       "Switch: a(Group,Optional) b(Group,Optional)"},
      // errors of the markers, before any parameter is looked at
      {"f(a: c = 1, /, b: c, /)",
       "                     ^ duplicate special parameter"},
      {"f(*, a: c, *)",
       "           ^ duplicate special parameter"},
      {"f(/, a: c, *)",
       "           ^ duplicate special parameter"},
      {"f(*, a: c, /) where [a]",
       "  ^ conflicting groups/star specification"},
      {"f(a: nope, /, *) where [a]",
       "           ^ conflicting groups/slash specification"},
      // kind errors at the parameter's name
      {"f(a: c, b: c = 1, d: c)",
       "                  ^ non-default argument follows default argument"},
      {"f(a: c = 1, /)",
       "  ^ positional-only arg with default value"},
      {"f(a: c, /, b: c = 1)",
       "           ^ positional-only arg with default value"},
      {"f(a: c = 1) where [a]",
       "  ^ group spec arg with default value"},
      // for one parameter: kind error, then converter, then duplicate name
      {"f(a: c = 1, b: nope)",
       "            ^ non-default argument follows default argument"},
      {"f(a: c, a: nope)",
       "           ^ undeclared converter function: 'nope'"},
      {"f(a: c, a: s)",
       "        ^ duplicate parameter name: 'a'"},
      // the first faulty parameter decides
      {"f(a: nope, b: c, b: c)",
       "     ^ undeclared converter function: 'nope'"},
  };
  for (const Case& c : cases) {
    World w;
    EXPECT_EQ(w.check(c.desc, render_params), expected(c.want)) << c.desc;
  }
}

// --- converters and parse arguments ---------------------------------------

TEST(CheckDefine, ParseArguments) {
  const Case cases[] = {
      // one result "res": the converter function, then the main argument
      {"f(x: c)", "x: c [int] Conv(c) Main(x:int)"},
      // an additional result, and the accepted types sorted
      {"f(x: s)", "x: s [bytes str] Conv(s) Main(x:char *) Add(x_len:Vx_ssize_t)"},
      // "&" before the result
      {"f(x: t)", "x: t [a] Conv(t) Main(x:int&)"},
      // results keep their order: the additional one first
      {"f(x: u)", "x: u [a] Conv(u) Add(x_a:int) Main(x:long)"},
      // two parameters of one converter get their own additional names
      {"f(a: s, b: s)",
       "a: s [bytes str] Conv(s) Main(a:char *) Add(a_len:Vx_ssize_t); "
       "b: s [bytes str] Conv(s) Main(b:char *) Add(b_len:Vx_ssize_t)"},
  };
  for (const Case& c : cases) {
    World w;
    EXPECT_EQ(w.check(c.desc, render_parseargs), expected(c.want)) << c.desc;
  }
}

TEST(CheckDefine, QuotedConverterIsNoFunctionArgument) {
  World w;
  w.declare("\"v&\": x -> int res, int res_");
  // "res_" alone gives the parameter's name and "_".
  EXPECT_EQ(w.check("f(x: \"v&\")", render_parseargs), "x: \"v&\" [x] Main(x:int) Add(x_:int)");
}

TEST(CheckDefine, ConverterDeclaredLaterIsUndeclared) {
  World w;
  const ParsedDefine d = w.define("f(x: late)");
  w.declare("late: a -> int res");  // after the definition was read, but checked with the Env before it
  Env before;
  EXPECT_EQ(w.outcome([&] { return render_parseargs(check_define(d, before, w.cc)); }),
            expected("     ^ undeclared converter function: 'late'"));
}

TEST(CheckDefine, ResultWithBadPrefixInEnvIsInternalError) {
  World w;
  const ParsedDefine d = w.define("f(x: bad)");
  const Symbol bad = w.names.intern("bad");
  w.env.converters[bad.id] = Converter{bad, {}, {ConvResult{w.texts.intern("int"), w.names.intern("zz"), false}}};
  EXPECT_EQ(w.outcome([&] { return render_parseargs(check_define(d, w.env, w.cc)); }),
            "Internal error: invalid prefix for additional arg\n");
}

// Names made by the checks are interned in a fixed order: the additional
// arguments of each parameter in result order, then fun_name, then fun_cname.
TEST(CheckDefine, InterningOrder) {
  World w;
  w.declare("u2: a -> int res_b, int res, int res_a; c: int -> int res");
  const ParsedDefine d = w.define("m.g(x: u2, y: u2, x_a2: c)");
  const int32_t n = w.names.next_id();
  const DefineItem item = check_define(d, w.env, w.cc);
  EXPECT_EQ(w.names.intern("x_b").id, n);
  EXPECT_EQ(w.names.intern("x_a").id, n + 1);
  EXPECT_EQ(w.names.intern("y_b").id, n + 2);
  EXPECT_EQ(w.names.intern("y_a").id, n + 3);
  EXPECT_EQ(item.spec.declaration.fun_name.id, n + 4);
  EXPECT_EQ(item.spec.declaration.fun_cname.id, n + 5);
  EXPECT_EQ(w.names.next_id(), n + 6);

  // An additional name already known keeps its number.
  World v;
  v.declare("s: str -> char * res, int res_len; c: int -> int res");
  const ParsedDefine e = v.define("f(a_len: c, a: s) % int a_len; char * a");
  const int32_t known = v.names.intern("a_len").id;
  const DefineItem item2 = check_define(e, v.env, v.cc);
  const auto& a = std::get<Param>(item2.spec.declaration.fun_params[1]);
  EXPECT_EQ(std::get<AddArg>(a.param_parseargs[2]).arg_name.id, known);
}

// --- function record and definition item ----------------------------------

TEST(CheckDefine, FunctionRecord) {
  const Case cases[] = {
      // no C name: the dotted name with "_"
      {"a.b.c()", "name=c cname=a_b_c result=None groups=- | block cname=- output=no cleanup=-"},
      // the block's C name
      {"[x] a.b()", "name=b cname=x result=None groups=- | block cname=x output=no cleanup=-"},
      // a declaration section without cleanup; an empty cleanup; a cleanup
      {"f() %", "name=f cname=f result=None groups=- | block cname=- output=no cleanup=-"},
      {"f() % %", "name=f cname=f result=None groups=- | block cname=- output=no cleanup=\"\""},
      {"f() % % free(p);", "name=f cname=f result=None groups=- | block cname=- output=no cleanup=\"free(p);\""},
      // the groups clause's combinations
      {"f(a: c, b: c) where [a], [a, b]", "name=f cname=f result=None groups=[a] [a b] | block cname=- output=no cleanup=-"},
  };
  for (const Case& c : cases) {
    World w;
    EXPECT_EQ(w.check(c.desc, render_record), c.want) << c.desc;
  }
}

TEST(CheckDefine, UndottedNameIsItsOwnShortAndCName) {
  World w;
  w.declare(World::kHeader);
  ParsedDefine d = w.define("f()");
  d.has_output = true;
  const DefineItem item = check_define(d, w.env, w.cc);
  const FunRecord& f = item.spec.declaration;
  EXPECT_TRUE(f.fun_name == f.fun_fqname);
  EXPECT_TRUE(f.fun_cname == f.fun_fqname);
  EXPECT_FALSE(item.no_output);
  EXPECT_TRUE(f.fun_result == d.spec.declaration.result);
  EXPECT_TRUE(f.fun_cname == w.names.intern("f"));
}

// --- C declarations ----------------------------------------------------------

TEST(CheckDefine, CDeclarations) {
  const Case cases[] = {
      // nothing to declare
      {"f()", ""},
      {"f() %", ""},
      // implicit declarations, by first interning of the names
      {"f(a: c, b: c)", "a:int b:int"},
      {"z(q: c, z: c)", "z:int q:int"},
      // declared ones first, in source order, then the implicit ones
      {"f(b: c, a: c = 0) % int a = 0", "a:int=0 b:int"},
      {"f(a: c, b: c, d: c) % int d; int b", "d:int b:int a:int"},
      // a required parameter may be initialised; group parameters need nothing
      {"f(a: c) % int a = 5", "a:int=5"},
      {"f(a: c) where [a]", "a:int"},
      {"f(*, a: c = 1) % int a = 1", "a:int=1"},
      // the type of the main result, not of an additional one
      {"f(a: s) % char * a", "a:char *"},
      // errors
      {"f(b: c, a: c = 0)",
       "        ^ optional argument requires C initialization"},
      {"f(/, a: c)",
       "     ^ optional argument requires C initialization"},
      {"f(a: c = 1) % int a",
       "                  ^ optional argument requires C initialization"},
      {"f(a: s) % char * a_len",
       "                 ^ undeclared variable name: 'a_len'"},
      {"f(a: s) % const char * a",
       "                       ^ conflicting types for 'a'"},
      {"f(a: c) % int a; int a",
       "                     ^ duplicate variable name: 'a'"},
      // a repeated variable: type, then initialiser, before the repetition
      {"f(a: c) % int a; long a",
       "                      ^ conflicting types for 'a'"},
      {"f(a: c = 1) % int a = 1; int a",
       "                             ^ optional argument requires C initialization"},
      // declared variables before implicit ones
      {"f(a: c = 1, *, b: c) % int b; int x",
       "                                  ^ undeclared variable name: 'x'"},
      // a converter without "res": no type for the parameter's variable
      {"f(x: w)",
       "  ^ converter declares no main result for parameter: 'x'"},
      {"f(x: w) % int x",
       "              ^ converter declares no main result for parameter: 'x'"},
  };
  for (const Case& c : cases) {
    World w;
    EXPECT_EQ(w.check(c.desc, render_cdecls), expected(c.want)) << c.desc;
  }
}

TEST(CheckDefine, ConverterWithoutResultsGivesNoMainArgument) {
  World w;
  const std::vector<ParsedConverter> list{ParsedConverter{{}, {w.names.intern("a")}, PosSymbol{2, w.names.intern("e")}}};
  EXPECT_EQ(render_converters(declare_converters(list, w.env, w.cc)), "e(a) ->");
  EXPECT_EQ(w.outcome([&] { return render_cdecls(check_define(w.define("f(x: e)"), w.env, w.cc)); }),
            expected("  ^ converter declares no main result for parameter: 'x'"));
}

TEST(CheckDefine, ReportsOnLaterLines) {
  World w;
  w.declare(World::kHeader);
  const ParsedDefine d = w.define("f(a: c = 1) % int a");
  w.state.newline_at(5);  // the "%" line break: a is now on line 2
  EXPECT_THROW(check_define(d, w.env, w.cc), Error);
  EXPECT_EQ(w.sink, "t.c:2.15: optional argument requires C initialization\n");
}

// --- converter declarations -----------------------------------------------------

TEST(DeclareConverters, Declarations) {
  const Case cases[] = {
      // type names sorted as bytes: capitals first
      {"c: b a B -> int res", "c(B a b) -> int res"},
      {"c: a a -> int res", "c(a a) -> int res"},
      // results in source order; "res_" and any "res_..." are additional names
      {"c: x -> int res_, int &res_a, char * res", "c(x) -> int res_, int &res_a, char * res"},
      {"c: x -> int res_x", "c(x) -> int res_x"},
      // an identical redeclaration is listed again
      {"c: a b -> int res, int res_l; c: b a -> int res, int res_l",
       "c(a b) -> int res, int res_l; c(a b) -> int res, int res_l"},
      // repeated result names: the one visited second, i.e. the earlier in source
      {"c: x -> int res_b, int res_a, int res_b",
       "            ^ duplicate identifiers in results"},
      {"c: x -> int res, int res, int res",
       "                     ^ duplicate identifiers in results"},
      // names visited in byte order decide which error comes first
      {"c: x -> int res, int res, int aa",
       "                              ^ invalid prefix for additional arg"},
      {"c: x -> int re",
       "            ^ invalid prefix for additional arg"},
      {"c: x -> int resx",
       "            ^ invalid prefix for additional arg"},
      {"c: x -> int RES",
       "            ^ invalid prefix for additional arg"},
      // redeclarations that differ
      {"c: a -> int res; c: a a -> int res",
       "                 ^ conflicting types for 'c'"},
      {"c: a -> int res, int res_l; c: a -> int res_l, int res",
       "                            ^ conflicting types for 'c'"},
      {"c: a -> int res; c: a -> int &res",
       "                 ^ conflicting types for 'c'"},
      {"c: a -> int res; c: a -> long res",
       "                 ^ conflicting types for 'c'"},
      {"c: a -> int res_a; c: a -> int res_b",
       "                   ^ conflicting types for 'c'"},
      {"c: a -> int res; c: b -> int res",
       "                 ^ conflicting types for 'c'"},
      // the results are checked before the redeclaration
      {"c: a -> int res; c: b -> int zz",
       "                             ^ invalid prefix for additional arg"},
  };
  for (const Case& c : cases) {
    World w;
    EXPECT_EQ(w.outcome([&] { return render_converters(w.declare(c.desc)); }), expected(c.want)) << c.desc;
  }
}

TEST(DeclareConverters, BytesCompareUnsigned) {
  World w;
  // 0xC3 sorts after every ASCII byte.
  EXPECT_EQ(render_converters(w.declare("c: \xc3 z a -> int res")), "c(a z \xc3) -> int res");
  World v;
  // zz (offset 20) is visited before the name starting with 0xC3 (offset 12).
  EXPECT_EQ(v.outcome([&] { return render_converters(v.declare("c: x -> int \xc3x, int zz")); }),
            "t.c:1.21: invalid prefix for additional arg\n");
}

TEST(DeclareConverters, QuotedNameConflictKeepsQuotes) {
  World w;
  EXPECT_EQ(w.outcome([&] { return render_converters(w.declare("\"q\": a -> int res; \"q\": b -> int res")); }),
            "t.c:1.20: conflicting types for '\"q\"'\n");
}

TEST(DeclareConverters, EnvKeepsFirstDeclaration) {
  World v;
  EXPECT_TRUE(declare_converters({}, v.env, v.cc).empty());
  EXPECT_TRUE(v.env.converters.empty());
  v.declare("c: b a -> int res");
  v.declare("c: a b -> int res; d: x -> int res");
  ASSERT_EQ(v.env.converters.size(), 2u);
  const Converter& c = v.env.converters.at(v.names.intern("c").id);
  EXPECT_EQ(render_converters({c}), "c(a b) -> int res");
  // A later block conflicting with an earlier one.
  EXPECT_EQ(v.outcome([&] { return render_converters(v.declare("c: a b -> int &res")); }),
            expected("^ conflicting types for 'c'"));
}

// --- groups clause ---------------------------------------------------------------

// The clause's names are the parameters unless `params` names them.
struct GroupCase {
  const char* clause;
  const char* want;
  const char* params = nullptr;
};

std::string run_groups(const GroupCase& c) {
  World w;
  std::optional<std::vector<ParsedGroup>> groups = w.groups_at(c.clause, 0, std::string_view(c.clause).size());
  std::map<int32_t, Param> param_map;
  auto add = [&](Symbol s) { param_map[s.id].param_name = PosSymbol{0, s}; };
  if (c.params) {
    for (const Span& p : w.split(c.params, 0, std::string_view(c.params).size(), ',')) {
      add(w.names.intern(w.text(c.params, w.trim(c.params, p.first, p.second))));
    }
  } else {
    for (const ParsedGroup& g : *groups) {
      for (const Symbol& s : g.members) add(s);
    }
  }
  return w.outcome([&] { return render_groups(check_groups(groups, param_map, w.ec)); });
}

TEST(CheckGroups, Clauses) {
  const GroupCase cases[] = {
      {"[a, b]", "[a b]"},
      {"[r], [r, s], [p, q, r], [p, q, r, s]", "[r] [r s] [p q r] [p q r s]"},
      // combinations not written out are added
      {"[r], [p, q, r, s]", "[r] [r s] [p q r] [p q r s]"},
      {"[c], [b, c], [a, b, c]", "[c] [b c] [a b c]"},
      {"[a], [a, b], [a, b, c]", "[a] [a b] [a b c]"},
      {"[c], [b, c], [a1, a2, b, c]", "[c] [b c] [a1 a2 b c]"},
      // clause order does not matter
      {"[a, b, c], [c], [b, c]", "[c] [b c] [a b c]"},
      {"[b], [a, b], [b, c, d], [a, b, c, d]", "[b] [a b] [b c d] [a b c d]"},
      // two left and two right extensions: every pair of levels
      {"[m], [l, m], [m, r1, r2, r3], [k1, k2, k3, k4, l, m]",
       "[m] [l m] [m r1 r2 r3] [l m r1 r2 r3] [k1 k2 k3 k4 l m] [k1 k2 k3 k4 l m r1 r2 r3]"},
      // same length twice
      {"[b], [a, b], [a, b, c]",
       "^ ambiguous groups definition"},
      {"[a, b, c], [b], [a, b]",
       "^ ambiguous groups definition"},
      {"[c], [a, b, c, d, e]",
       "^ ambiguous groups definition"},
      {"[x], [y, z], [a, b]",
       "     ^ duplicate group length"},
      {"[x], [a, b], [c, d], [e, f]",
       "             ^ duplicate group length"},
      {"[x, x], [a, b]",
       "^ duplicate group length"},
      {"[a, b, a], [x]",
       "^ duplicate symbols in group"},
      {"[x, y, x], [a], [b, c]",
       "^ duplicate symbols in group"},
      // the largest group is checked for repeats too
      {"[a], [a, b, b]",
       "     ^ duplicate symbols in group"},
      {"[a, b], [c]",
       "^ required group incomplete or missing"},
      {"[b, c], [c, b, d]",
       "        ^ required group incomplete or missing"},
      {"[b], [a, b], [x, b, c]",
       "             ^ required group incomplete or missing"},
      {"[b], [a1, a2, b], [a2, b, c, d]",
       "                  ^ required group incomplete or missing"},
      // the required group must be whole and contiguous
      {"[b, c], [b, x, c]",
       "        ^ required group incomplete or missing"},
      {"[b, c], [a, b, d]",
       "        ^ required group incomplete or missing"},
      // a right part must continue the right extensions found so far
      {"[a], [a, b], [a, c, d]",
       "             ^ required group incomplete or missing"},
      // the names must be the parameters
      {"[a, b]",
       "^ group parameters differ from declared parameters", "a, b, c"},
      {"[a, b], [a, b, c]",
       "^ group parameters differ from declared parameters", "a, b"},
      {"[a, b]", "[a b]", "b, a"},
  };
  for (const GroupCase& c : cases) EXPECT_EQ(run_groups(c), expected(c.want)) << c.clause;
}

TEST(CheckGroups, AbsentAndEmptyClause) {
  World w;
  EXPECT_FALSE(check_groups(std::nullopt, {}, w.ec).has_value());
  EXPECT_EQ(w.outcome([&] { return render_groups(check_groups(std::vector<ParsedGroup>{}, {}, w.ec)); }),
            "Internal error: unexpected list length of 0\n");
}

}  // namespace
}  // namespace sigview
