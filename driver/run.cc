#include "driver/run.h"

#include <exception>

#include "builder/build_items.h"
#include "driver/check_messages.h"
#include "driver/checks.h"
#include "lexer/lexer.h"
#include "model/action_env.h"
#include "model/error.h"
#include "model/name_table.h"
#include "parser/parse_file.h"
#include "parser/tables.h"
#include "printer/line_output.h"
#include "printer/printer.h"

namespace sigview {

std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args) {
  static constexpr std::string_view kHeaderFlag = "--header";
  if (args.size() == 1) return CommandLine{kDefaultHeader, args[0]};
  if (args.size() == 3) {
    if (args[0] == kHeaderFlag) return CommandLine{args[1], args[2]};
    if (args[1] == kHeaderFlag) return CommandLine{args[2], args[0]};
  }
  return std::nullopt;
}

namespace {

// The start-up state: built once, before the command line is looked at.
struct StartUp {
  explicit StartUp(OutStream& err)
      : error_context{err, state},
        parse_tables(build_parse_tables()),
        action_env{name_table, text_table, error_context},
        lexer_tables(build_lexer_tables()),
        converter_signature(intern_text(kConverterSignature, text_table)) {}

  ErrorState state;
  ErrorContext error_context;
  NameTable name_table;
  NameTable text_table;
  const ParseTables& parse_tables;
  ActionEnv action_env;
  const LexerTables& lexer_tables;
  Symbol converter_signature;
};

// "PROGRAM[", the items separated by ",", then "]" and an empty line.
void print_program(OutStream& out, const Program& program) {
  emit(out, "PROGRAM[");
  for (size_t i = 0; i < program.size(); ++i) {
    print_line(out, "");
    print_program_item(out, program[i]);
    if (i + 1 < program.size()) emit(out, ",");
  }
  print_line(out, "]");
  print_line(out, "");
}

int run_checked(const std::vector<std::string>& args, OutStream& out, OutStream& err,
                const RunOptions& options) {
  // Start-up: error state, name tables, parse and lexer tables, signature.
  StartUp su(err);

  // Command line: one input file, optionally with "--header" H.
  std::optional<CommandLine> cl = parse_command_line(args);
  if (!cl) {
    emit(out, kUsage);
    return 1;
  }

  // Parse the header, then the input, before any item is processed.
  ParseContext pc{su.state, su.error_context, su.lexer_tables, su.parse_tables, su.action_env,
                  options.memory_files, options.fast_literal_runs};
  std::vector<ParseItem> header_items = parse_file(cl->header_path, pc);
  // Reports about the header's items are located in the header itself.
  ErrorState header_state = su.state;
  ErrorContext header_context{err, header_state};
  std::vector<ParseItem> input_items = parse_file(cl->input_path, pc);

  // Header items: declare its converters; a definition block is an error.
  Env env;
  CheckContext header_cc{su.name_table, su.text_table, header_context, su.converter_signature};
  for (const ParseItem& item : header_items) {
    if (const auto* h = std::get_if<ParsedHeader>(&item)) {
      declare_converters(h->converters, env, header_cc);
    } else if (const auto* d = std::get_if<ParsedDefine>(&item)) {
      report_error(header_context, d->spec.declaration.fqname.pos, check_messages::kDefineInHeader.text);
    }
  }

  // Input items: the program model, each definition checked against the
  // converters declared before it.
  CheckContext input_cc{su.name_table, su.text_table, su.error_context, su.converter_signature};
  Program program;
  program.reserve(input_items.size());
  for (const ParseItem& item : input_items) {
    if (std::holds_alternative<ParsedSource>(item)) {
      program.emplace_back(SourceItem{});
    } else if (const auto* h = std::get_if<ParsedHeader>(&item)) {
      program.emplace_back(HeaderItem{declare_converters(h->converters, env, input_cc)});
    } else {
      program.emplace_back(check_define(std::get<ParsedDefine>(item), env, input_cc));
    }
  }

  // Print the model.
  print_program(out, program);
  return 0;
}

// The top-level handler's line for a failure nothing else caught.
void report_unhandled(OutStream& err, const std::string& description) {
  try {
    emit(err, "unhandled exception: ");
    emit(err, description);
    emit(err, "\n");
  } catch (const Io&) {
    // Standard error itself failed: nothing more can be said.
  }
}

}  // namespace

int run(const std::vector<std::string>& args, OutStream& out, OutStream& err, const RunOptions& options) {
  try {
    return run_checked(args, out, err, options);
  } catch (const RunEnded& ended) {
    return ended.status;
  } catch (const Error&) {
    report_unhandled(err, "Error");
  } catch (const Io& io) {
    report_unhandled(err, describe_io(io));
  } catch (const Overflow&) {
    report_unhandled(err, "Overflow");
  } catch (const std::exception& e) {
    // Memory exhaustion or a broken internal invariant: still a clean end
    // with status 1 rather than an abort.
    report_unhandled(err, e.what());
  }
  return 1;
}

}  // namespace sigview
