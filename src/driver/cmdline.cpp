/*
 * Sorts command line arguments into kinds, keeps the option values, and reports bad arguments only
 * when something is asked. The constructor walks from the right and records, for each position,
 * the first unknown argument and the last duplicate from there on. The getters call examineAll()
 * before they hand out a value. has() walks from the left and stops at the first flag that
 * decides, so it can answer without looking at what stands further right.
 */
#include "driver/cmdline.h"

#include <array>
#include <utility>

#include "core/failure.h"

namespace vt {
namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

struct FlagDef {
    const char* text;
    Options member;
    bool on;
};
// "-c" and "-g" take Windows out; "-g" also puts Debug in (two rows).
const std::array<FlagDef, 12> kFlags{{
    {"-c", Options::Windows, false},
    {"-g", Options::Debug, true},
    {"-g", Options::Windows, false},
    {"-h", Options::Help, true},
    {"-i", Options::InfoOnly, true},
    {"-l", Options::Longests, true},
    {"-p", Options::PowerUser, true},
    {"-u", Options::Unspec, true},
    {"-v", Options::Verbose, true},
    {"-w", Options::Windows, true},
    {"-1SP", Options::SP1, true},
    {"-2SP", Options::SP2, true},
}};

bool isFlag(const std::string& a) {
    for (const FlagDef& f : kFlags)
        if (a == f.text) return true;
    return false;
}

const char* duplicateText(char letter) {
    switch (letter) {
        case 'd': return "duplicate maximum duration option in command line arguments";
        case 'm': return "duplicate minimum term credit option in command line arguments";
        case 't': return "duplicate start semester/term option in command line arguments";
        case 'y': return "duplicate start year option in command line arguments";
        case 'z': return "duplicate credit threshold option in command line arguments";
        default: return "duplicate schema file name in command line arguments";
    }
}

}  // namespace

CmdLine::CmdLine(std::vector<std::string> args) : args_(std::move(args)) {
    const std::size_t n = args_.size();
    for (const std::string& a : args_) {
        // An empty argument counts as a script name; a lone "-" matches no case below and ends up
        // Unknown.
        if (a.empty() || a[0] != '-') kinds_.push_back({Kind::Script});
        else if (a == "--") kinds_.push_back({Kind::Ignored});
        else if (isFlag(a)) kinds_.push_back({Kind::Flag});
        else if (a.size() >= 2 && std::string_view("dmtyz").find(a[1]) != std::string_view::npos)
            kinds_.push_back({Kind::Value, a[1]});
        else kinds_.push_back({Kind::Unknown});
    }
    firstUnknown_.assign(n + 1, npos);
    lastDuplicate_.assign(n + 1, npos);
    examined_.assign(n + 1, false);
    examined_[n] = true;
    // Built from the right, as the record is: an argument applied to the record of the rest.
    bool scriptRight = false;
    // Indexed by the option letter; only d, m, t, y and z get here, all below 128.
    std::array<bool, 128> valueRight{};
    for (std::size_t i = n; i-- > 0;) {
        const Arg& k = kinds_[i];
        const std::string& a = args_[i];
        firstUnknown_[i] = k.kind == Kind::Unknown ? i : firstUnknown_[i + 1];
        bool dup = false;
        if (k.kind == Kind::Script) {
            dup = scriptRight;
            // An empty name claims no place: left of a real name it is a duplicate, right of one
            // it is not.
            if (!a.empty()) {
                if (!scriptRight) script_ = a;
                scriptRight = true;
            }
        } else if (k.kind == Kind::Value) {
            bool& seen = valueRight[static_cast<unsigned char>(k.letter)];
            dup = seen;
            // The rightmost occurrence supplies the value; "-y2020" passes "2020" on, and a bare
            // "-y" passes empty text.
            if (!seen) {
                std::string text = a.substr(2);
                switch (k.letter) {
                    case 't': topt_ = text; break;
                    case 'y': yopt_ = readInteger(text); break;
                    case 'd': dopt_ = readInteger(text); break;
                    case 'm': mopt_ = readInteger(text); break;
                    default: zopt_ = readInteger(text); break;
                }
            }
            seen = true;
        }
        // The rightmost duplicate is carried leftwards: for "-y1 -y2 -y3" the entries are 1, 1 and
        // npos, so index 1 is reported, not 0.
        lastDuplicate_[i] = lastDuplicate_[i + 1] != npos ? lastDuplicate_[i + 1] : (dup ? i : npos);
    }
}

void CmdLine::failDuplicate(std::size_t i) const {
    // A script has no letter; 0 selects the default text, the one about the schema file name.
    throw Fatal(duplicateText(kinds_[i].kind == Kind::Value ? kinds_[i].letter : 0));
}

// Checks the arguments from i to the end. An unknown option is reported before a duplicate,
// wherever the two stand.
void CmdLine::examineFrom(std::size_t i) const {
    if (examined_[i]) return;
    if (firstUnknown_[i] != npos) throw Fatal("unknown option in command line arguments: " + args_[firstUnknown_[i]]);
    if (lastDuplicate_[i] != npos) failDuplicate(lastDuplicate_[i]);
    // Passing at i means that every later position passes too, so marking can stop at the first
    // one already marked.
    for (std::size_t j = i; j < args_.size() && !examined_[j]; ++j) examined_[j] = true;
}

const std::string& CmdLine::script() const {
    examineAll();
    return script_;
}
const std::optional<std::optional<IntReading>>& CmdLine::yopt() const {
    examineAll();
    return yopt_;
}
const std::optional<std::string>& CmdLine::topt() const {
    examineAll();
    return topt_;
}
const std::optional<std::optional<IntReading>>& CmdLine::dopt() const {
    examineAll();
    return dopt_;
}
const std::optional<std::optional<IntReading>>& CmdLine::mopt() const {
    examineAll();
    return mopt_;
}
const std::optional<std::optional<IntReading>>& CmdLine::zopt() const {
    examineAll();
    return zopt_;
}

// The leftmost flag that concerns m decides: "-c -w" leaves Windows out, "-w -c" puts it in. With
// "-w -x", asking for Windows returns true before "-x" is reached, while asking for Debug throws
// on it.
bool CmdLine::has(Options m) const {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        switch (kinds_[i].kind) {
            case Kind::Unknown: throw Fatal("unknown option in command line arguments: " + args_[i]);
            case Kind::Script:
            case Kind::Value: examineFrom(i); break;
            case Kind::Ignored: break;
            case Kind::Flag:
                // Both text and member must match, since "-g" has two rows: it answers true for
                // Debug and false for Windows.
                for (const FlagDef& f : kFlags)
                    if (args_[i] == f.text && f.member == m) return f.on;
                break;
        }
    }
    // With no flag that concerns m, Windows is the one option that is on.
    return m == Options::Windows;
}

OptionSet CmdLine::opts() const {
    // Examining everything first makes errors independent of the order in which the options are
    // asked for below.
    examineAll();
    OptionSet s;
    for (Options m : {Options::Debug, Options::Help, Options::InfoOnly, Options::Longests, Options::PowerUser,
                      Options::Unspec, Options::Verbose, Options::Windows, Options::SP1, Options::SP2})
        if (has(m)) s = s.with(m);
    return s;
}

CmdLine getopts(std::vector<std::string> args) { return CmdLine(std::move(args)); }

}  // namespace vt
