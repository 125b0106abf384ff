// The options of one subcommand, declared as a table: each option names its
// value's kind and range, so parsing, the error messages and --help all come
// from one declaration and a new option is one line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace es::app {

class OptionSet {
  public:
    /// `command` is how the user types it ("emberstaff sim"); `summary` opens the help.
    OptionSet(std::string command, std::string summary);

    OptionSet& Flag(std::string name, bool* out, std::string help);
    /// A whole number in [min, max].
    OptionSet& Int(std::string name, std::string metavar, int* out, int min, int max, std::string help);
    /// A finite decimal number in [min, max].
    OptionSet& Number(std::string name, std::string metavar, double* out, double min, double max,
                      std::string help);
    /// An unsigned 64-bit number (seeds).
    OptionSet& Unsigned(std::string name, std::string metavar, uint64_t* out, std::string help);
    /// Any non-empty text (paths).
    OptionSet& Text(std::string name, std::string metavar, std::string* out, std::string help);
    /// One of `choices`, exactly as listed.
    OptionSet& Choice(std::string name, std::vector<std::string> choices, std::string* out, std::string help);
    /// A value checked and stored by `parse`, which returns an error text or "".
    OptionSet& Custom(std::string name, std::string metavar,
                      std::function<std::string(std::string_view)> parse, std::string help);

    struct Result {
        bool help = false;  ///< --help or -h was given: print Usage() and stop
        std::string error;  ///< what is wrong, naming the option and the value; empty if nothing
    };
    /// Parses `--name value`, `--name=value` and flags. A later occurrence of an
    /// option replaces an earlier one (scripts append their own defaults first).
    Result Parse(const std::vector<std::string>& args);

    /// True when the option appeared on the command line (after Parse).
    bool Given(std::string_view name) const;

    std::string Usage() const;
    const std::string& command() const { return command_; }

  private:
    struct Option {
        std::string name;  // without the leading "--"
        std::string metavar;
        std::string help;
        bool takesValue = true;
        bool given = false;
        std::function<std::string(std::string_view)> parse;
    };
    Option* Find(std::string_view name);
    OptionSet& Add(Option option);

    std::string command_;
    std::string summary_;
    std::vector<Option> options_;
};

}  // namespace es::app
