/*
 * Parses a subcommand's arguments against a table of options and prints help from that same table.
 * The typed declaring methods each wrap their checks in a function that takes the value's text,
 * stores the result through the caller's pointer and returns an error text, empty on success.
 * Parse looks options up by name and runs that function, stopping at the first error. The pointers
 * are kept, so their targets must still exist when Parse runs.
 */
#include "app/OptionSet.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/Portable.h"

namespace es::app {

namespace {

std::string Quote(std::string_view value) {
    return "'" + std::string(value) + "'";
}

// Returns an error text, or an empty string once the whole of `text` has been read into `out`. The
// type of T sets the limits: callers use long long and uint64_t.
template <class T>
std::string ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return "an empty value is not a whole number";
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;  // from_chars takes no sign but '-'
    auto [end, ec] = std::from_chars(first, last, out);
    if (ec == std::errc::result_out_of_range) return Quote(text) + " is too large";
    // Comparing `end` with `last` refuses trailing characters, so "12abc" fails although
    // from_chars reads 12 from it. A lone "+" leaves nothing to read and fails too.
    if (ec != std::errc() || end != last || first == last) return Quote(text) + " is not a whole number";
    return {};
}

std::string RangeText(double min, double max) {
    std::ostringstream s;
    s << min << ".." << max;
    return s.str();
}

}  // namespace

OptionSet::OptionSet(std::string command, std::string summary)
    : command_(std::move(command)), summary_(std::move(summary)) {}

OptionSet& OptionSet::Add(Option option) {
    options_.push_back(std::move(option));
    return *this;
}

OptionSet& OptionSet::Flag(std::string name, bool* out, std::string help) {
    // The two false values are takesValue and given. Parse hands a flag an empty value, which the
    // function ignores.
    Option o{std::move(name), "", std::move(help), false, false, [out](std::string_view) {
                 *out = true;
                 return std::string();
             }};
    return Add(std::move(o));
}

OptionSet& OptionSet::Int(std::string name, std::string metavar, int* out, int min, int max,
                          std::string help) {
    return Custom(
        std::move(name), std::move(metavar),
        [out, min, max](std::string_view text) {
            // Parsing into a wider type first lets 3000000000 reach the range test and be reported
            // with the allowed range, instead of being cut down to an int. The target is written
            // only after both checks pass.
            long long value = 0;
            if (std::string e = ParseWhole(text, value); !e.empty()) return e;
            if (value < min || value > max)
                return Quote(text) + " is out of range (" + std::to_string(min) + ".." + std::to_string(max) +
                       ")";
            *out = static_cast<int>(value);
            return std::string();
        },
        std::move(help));
}

OptionSet& OptionSet::Number(std::string name, std::string metavar, double* out, double min, double max,
                             std::string help) {
    return Custom(
        std::move(name), std::move(metavar),
        [out, min, max](std::string_view text) {
            if (text.empty()) return std::string("an empty value is not a number");
            const char* first = text.data();
            const char* last = text.data() + text.size();
            if (*first == '+') ++first;
            double value = 0.0;
            auto [end, ec] = platform::FromChars(first, last, value);
            if (ec == std::errc::result_out_of_range)
                return Quote(text) + " is out of range (" + RangeText(min, max) + ")";
            // The isfinite test has to come before the range test: a NaN compares false with both
            // limits and would pass as in range.
            if (ec != std::errc() || end != last || first == last || !std::isfinite(value))
                return Quote(text) + " is not a number";
            if (value < min || value > max)
                return Quote(text) + " is out of range (" + RangeText(min, max) + ")";
            *out = value;
            return std::string();
        },
        std::move(help));
}

OptionSet& OptionSet::Unsigned(std::string name, std::string metavar, uint64_t* out, std::string help) {
    return Custom(
        std::move(name), std::move(metavar),
        [out](std::string_view text) {
            // Caught before ParseWhole, which would only say that "-5" is not a whole number, so
            // that the message can name the real reason.
            if (!text.empty() && text.front() == '-')
                return Quote(text) + " is negative (a whole number of 0 or more is needed)";
            uint64_t value = 0;
            if (std::string e = ParseWhole(text, value); !e.empty()) return e;
            *out = value;
            return std::string();
        },
        std::move(help));
}

OptionSet& OptionSet::Text(std::string name, std::string metavar, std::string* out, std::string help) {
    return Custom(
        std::move(name), std::move(metavar),
        [out](std::string_view text) {
            if (text.empty()) return std::string("an empty value is not allowed");
            *out = std::string(text);
            return std::string();
        },
        std::move(help));
}

OptionSet& OptionSet::Choice(std::string name, std::vector<std::string> choices, std::string* out,
                             std::string help) {
    std::string metavar;
    // Builds "a|b|c", which serves both as the value's name in the help and as the list in the
    // error message.
    for (const auto& c : choices) metavar += (metavar.empty() ? "" : "|") + c;
    // `metavar` is copied, not moved, because the lambda captures it in the same call and the
    // order in which arguments are evaluated is not fixed.
    return Custom(
        std::move(name), metavar,
        [out, choices, metavar](std::string_view text) {
            for (const auto& c : choices)
                if (c == text) {
                    *out = c;
                    return std::string();
                }
            return Quote(text) + " is not one of " + metavar;
        },
        std::move(help));
}

OptionSet& OptionSet::Custom(std::string name, std::string metavar,
                             std::function<std::string(std::string_view)> parse, std::string help) {
    return Add(Option{std::move(name), std::move(metavar), std::move(help), true, false, std::move(parse)});
}

// The first option of that name is found. The pointer goes into options_, so it is valid only
// until the next Add.
OptionSet::Option* OptionSet::Find(std::string_view name) {
    for (auto& o : options_)
        if (o.name == name) return &o;
    return nullptr;
}

bool OptionSet::Given(std::string_view name) const {
    for (const auto& o : options_)
        if (o.name == name) return o.given;
    return false;
}

OptionSet::Result OptionSet::Parse(const std::vector<std::string>& args) {
    Result result;
    const std::string seeHelp = " (see '" + command_ + " --help')";
    // Help anywhere on the line wins: someone unsure of the options should not
    // have to fix them first.
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            return result;
        }
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Refuses plain words, single-dash options and a bare "--", which leaves no name after the
        // dashes.
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            result.error = "unexpected argument " + Quote(arg) + seeHelp;
            return result;
        }
        std::string_view body = arg.substr(2);
        std::string_view name = body;
        std::string_view value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--out=a=b" gives the name "out" and the value "a=b". With
        // "--out=" the value is empty but still counts as inline, so the next argument is not
        // taken in its place.
        if (size_t eq = body.find('='); eq != std::string_view::npos) {
            name = body.substr(0, eq);
            value = body.substr(eq + 1);
            inlineValue = true;
        }
        Option* option = Find(name);
        if (!option) {
            result.error = "unknown option '--" + std::string(name) + "' for '" + command_ + "'" + seeHelp;
            return result;
        }
        if (!option->takesValue) {
            if (inlineValue) {
                result.error = "--" + option->name + " takes no value";
                return result;
            }
        } else if (!inlineValue) {
            if (i + 1 >= args.size()) {
                result.error = "--" + option->name + " needs a value (" + option->metavar + ")";
                return result;
            }
            // The next argument is taken whatever it looks like, which lets a negative number
            // follow its option: "--min -5" passes "-5" to the parser.
            value = args[++i];
        }
        // Options handled before the failing one have already written their targets, so after an
        // error the targets may be partly updated.
        if (std::string e = option->parse(value); !e.empty()) {
            result.error = "--" + option->name + ": " + e;
            return result;
        }
        option->given = true;
    }
    return result;
}

std::string OptionSet::Usage() const {
    std::ostringstream s;
    s << "usage: " << command_ << " [options]\n\n" << summary_ << "\n\noptions:\n";
    size_t width = 0;
    // The 3 stands for the leading "--" and the space before the metavar: name "seed" with metavar
    // "NUM" gives "--seed NUM", 4 + 3 + 3 = 10 characters.
    for (const auto& o : options_) width = std::max(width, o.name.size() + o.metavar.size() + 3);
    width = std::max<size_t>(width, 9);
    for (const auto& o : options_) {
        std::string left = "--" + o.name + (o.metavar.empty() ? "" : " " + o.metavar);
        // `width` is at least the length of each `left`, so the unsigned subtraction cannot wrap
        // and at least two spaces separate the columns. At width 10, "--seed NUM" gets 2 spaces
        // and "--help" gets 6.
        s << "  " << left << std::string(width + 2 - left.size(), ' ') << o.help << "\n";
    }
    std::string left = "--help";
    s << "  " << left << std::string(width + 2 - left.size(), ' ') << "show this help and exit\n";
    return s.str();
}

}  // namespace es::app
