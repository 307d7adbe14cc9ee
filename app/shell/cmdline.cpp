#include "app/shell/cmdline.h"

#include <algorithm>
#include <cstdio>

#include "app/support/languages.h"
#include "language/loaded.h"
#include "protocol/address.h"
#include "protocol/messages.h"

namespace quorbit::shell {
namespace {


// Decimal digits only, 1 to `max`.
bool readCount(std::string_view text, std::size_t max, std::size_t& count) {
    if (text.empty() || text.size() > 9) return false;
    std::size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (value < 1 || value > max) return false;
    count = value;
    return true;
}

const Option* findLong(std::string_view name) {
    for (const Option& o : options())
        if (o.longName == name) return &o;
    return nullptr;
}

const Option* findShort(std::string_view name) {
    for (const Option& o : options())
        if (!o.shortName.empty() && o.shortName == name) return &o;
    return nullptr;
}

// "--name" or "--name=value" (joined) or "-x"; null when `word` names no option.
const Option* optionOf(const std::string& word, bool& joined, std::string& joinedValue) {
    joined = false;
    if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
        std::string_view name(word);
        name.remove_prefix(2);
        if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
            joined = true;
            joinedValue = std::string(name.substr(eq + 1));
            name = name.substr(0, eq);
        }
        return findLong(name);
    }
    if (word.size() == 2 && word[0] == '-') return findShort(std::string_view(word).substr(1));
    return nullptr;
}

std::string spelled(const Option& o) { return "--" + std::string(o.longName); }

// The codes built, for --help and the refusal of an unknown one.
const std::string& languageNeeds() {
    static const std::string text = "one of the languages built (" + language::codesBuilt() + ")";
    return text;
}
const std::string& languageDescription() {
    static const std::string text =
        "The language the game is played in (hosting or --server): " + language::codesBuilt() + "; default en.";
    return text;
}

}  // namespace

bool readPort(std::string_view text, int& port) { return protocol::readPort(text, port); }

const std::vector<Option>& options() {
    static const std::vector<Option> table = {
        {"h", "help", "", "", "Displays help on commandline options.",
         [](CommandLine& l, std::string_view) { return l.help = true; }},
        {"v", "version", "", "", "Displays version information.",
         [](CommandLine& l, std::string_view) { return l.version = true; }},
        {"", "server", "", "", "Runs the game server alone, without a window, until stopped.",
         [](CommandLine& l, std::string_view) { return l.server = true; }},
        {"", "tile-sets", "", "", "Lists the tile sets the Tiles menu offers, one a line, then exits.",
         [](CommandLine& l, std::string_view) { return l.tileSets = true; }},
        {"", "port", "N", "a port number from 1 to 65535", "Uses TCP port N instead of 7772.",
         [](CommandLine& l, std::string_view v) { return l.portGiven = readPort(v, l.port); }},
        {"", "zubo", "LEVEL", "classic, strong or expert",
         "How well the computer player plays: classic (the default), strong or expert.",
         [](CommandLine& l, std::string_view v) {
             const auto level = rules::parseZuboLevel(v);
             if (level) l.zubo = *level;
             return level.has_value();
         }},
        {"", "language", "CODE", languageNeeds(), languageDescription(),
         [](CommandLine& l, std::string_view v) {
             const language::Language* found = language::find(v);
             if (found) l.language = found;
             return l.languageGiven = found != nullptr;
         }},
        {"", "record", "DIR", "a folder", "With --server: keeps a record of every game in folder DIR.",
         [](CommandLine& l, std::string_view v) { return !(l.recordDir = std::string(v)).empty(); }},
        {"", "database", "FILE", "a file or a postgresql:// address",
         "With --server: keeps accounts, ratings and finished games in the SQLite file FILE, or in the PostgreSQL "
         "database at a postgresql://USER:PASSWORD@HOST:PORT/DATABASE address (default: a file in the server's state "
         "folder).",
         [](CommandLine& l, std::string_view v) { return !(l.database = std::string(v)).empty(); }},
        {"", "tls-cert", "FILE", "a file",
         "With --server and --tls-key: the server's TLS certificate, in PEM (default: a self-signed one kept in the "
         "server's state folder).",
         [](CommandLine& l, std::string_view v) { return !(l.tlsCert = std::string(v)).empty(); }},
        {"", "tls-key", "FILE", "a file", "With --server and --tls-cert: the certificate's private key, in PEM.",
         [](CommandLine& l, std::string_view v) { return !(l.tlsKey = std::string(v)).empty(); }},
        {"", "no-tls", "", "", "With --server: serves plain connections only, without TLS.",
         [](CommandLine& l, std::string_view) { return l.noTls = true; }},
        {"", "public-address", "HOST[:PORT]", "a host's address (without \"+\")",
         "With --server: the address players reach this server at, listed beside its tables by the other servers "
         "sharing its PostgreSQL database (default: the machine's host name and the port served).",
         [](CommandLine& l, std::string_view v) {
             const auto split = protocol::splitHostPort(v, 0);
             if (!split || split->host.find_first_of("+ /") != std::string::npos) return false;
             for (const char ch : split->host)
                 if (static_cast<unsigned char>(ch) < 0x20 || ch == '\x7f') return false;
             l.publicHost = split->host;
             l.publicPort = split->port;
             return true;
         }},
        {"", "replay", "FILE", "a file", "Replays the kept game FILE in the window.",
         [](CommandLine& l, std::string_view v) { return !(l.replayFile = std::string(v)).empty(); }},
        {"", "summary", "", "", "With --replay: prints the game as text instead, without a window.",
         [](CommandLine& l, std::string_view) { return l.summary = true; }},
        {"", "name", "TEXT", "the name to announce the game under",
         "Announces a hosted game on the local network as TEXT (default: after the player or machine).",
         [](CommandLine& l, std::string_view v) {
             l.name = std::string(v);
             return !v.empty();
         }},
        {"", "no-announce", "", "", "Does not announce a hosted game on the local network.",
         [](CommandLine& l, std::string_view) {
             l.announce = false;
             return true;
         }},
        {"", "player", "NAME", "a name",
         "Plays as NAME: joins the game at --address, or hosts one with --hosting (instead of the "
         "launch parameters).",
         [](CommandLine& l, std::string_view v) { return !(l.player = std::string(v)).empty(); }},
        {"", "address", "HOST", "a host's address", "With --player: the address of the host to join.",
         [](CommandLine& l, std::string_view v) { return !(l.address = std::string(v)).empty(); }},
        {"", "hosting", "", "", "With --player: hosts the game on this computer.",
         [](CommandLine& l, std::string_view) { return l.hosting = true; }},
        {"", "table", "NAME", "a table's name",
         "Sits at table NAME of the table server joined (also written HOST[:PORT]/NAME).",
         [](CommandLine& l, std::string_view v) { return !(l.table = std::string(v)).empty(); }},
        {"", "watch", "", "", "Watches the table named (seats 5 to 9) instead of playing at it.",
         [](CommandLine& l, std::string_view) { return l.watch = true; }},
        {"", "invite", "CODE", "an invite code", "Sits at the private table of the table server joined whose invite code is CODE.",
         [](CommandLine& l, std::string_view v) { return !(l.invite = std::string(v)).empty(); }},
        {"", "max-per-address", "N", "a number from 1 to 100000",
         "With --server: connections from one address at most (16; 3 of them before logging in).",
         [](CommandLine& l, std::string_view v) { return readCount(v, 100000, l.maxPerAddress); }},
        {"", "max-tables", "N", "a number from 1 to 1000000", "With --server: tables at most (1000).",
         [](CommandLine& l, std::string_view v) { return readCount(v, 1000000, l.maxTables); }},
        {"", "max-connections", "N", "a number from 1 to 1000000", "With --server: connections at most (10000).",
         [](CommandLine& l, std::string_view v) { return readCount(v, 1000000, l.maxConnections); }},
        {"", "tables", "HOST[:PORT]", "a host's address",
         "Prints the tables of the game server at HOST, one a line, then exits.",
         [](CommandLine& l, std::string_view v) { return !(l.listTables = std::string(v)).empty(); }},
    };
    return table;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            line.positional.push_back(a);
            if (!optionsEnded) line.positionalBeforeEnd = line.positional.size();
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        bool joined = false;
        std::string value;
        const Option* o = optionOf(a, joined, value);
        if (!o) {
            if (a.compare(0, 2, "--") == 0) {
                line.error = "unknown option " + a;
                return line;
            }
            line.positional.push_back(a);  // a one-dash word that is no option of ours
            line.positionalBeforeEnd = line.positional.size();
            continue;
        }
        if (o->valueName.empty()) {
            if (joined) {
                line.error = spelled(*o) + " takes no value";
                return line;
            }
            o->store(line, {});
            continue;
        }
        if (!joined) {
            if (i + 1 >= args.size()) {
                line.error = spelled(*o) + " needs " + std::string(o->valueNeeds);
                return line;
            }
            value = args[++i];
        }
        if (!o->store(line, value)) {
            line.error = spelled(*o) + " needs " + std::string(o->valueNeeds) + ", not \"" + value + "\"";
            return line;
        }
    }
    // Options that only mean something beside another.
    if (!line.recordDir.empty() && !line.server)
        line.error = "--record is for the server alone (--server); a window keeps its games by itself";
    else if (!line.database.empty() && !line.server)
        line.error = "--database is for the server alone (--server)";
    else if ((!line.tlsCert.empty() || !line.tlsKey.empty() || line.noTls) && !line.server)
        line.error = "--tls-cert, --tls-key and --no-tls are for the server alone (--server)";
    else if (line.tlsCert.empty() != line.tlsKey.empty())
        line.error = "--tls-cert and --tls-key go together";
    else if (line.noTls && !line.tlsCert.empty())
        line.error = "--no-tls goes without --tls-cert and --tls-key";
    else if (!line.publicHost.empty() && !line.server)
        line.error = "--public-address is for the server alone (--server)";
    else if (line.languageGiven && !line.address.empty())
        line.error = "--language is for a game this computer hosts or serves; a joined game is in its host's language";
    else if (line.summary && line.replayFile.empty())
        line.error = "--summary needs --replay FILE";
    else if (line.player.empty() && (line.hosting || !line.address.empty()))
        line.error = line.hosting ? "--hosting needs --player NAME" : "--address needs --player NAME";
    else if (!line.invite.empty() && (line.watch || !line.table.empty()))
        line.error = "--invite names a private table: it goes without --table and --watch";
    else if (!line.invite.empty() && line.hosting)
        line.error = "--invite is for joining a table server; a game hosted here has one table";
    else if (!line.table.empty() && line.hosting)
        line.error = "--table is for joining a table server; a game hosted here has one table";
    else if (!line.player.empty() && line.hosting == !line.address.empty())
        line.error = "--player needs either --address HOST (to join) or --hosting";
    return line;
}

std::vector<std::string> launchParameters(const CommandLine& line) {
    if (line.player.empty()) return line.positional;
    return {line.player, line.hosting ? "127.0.0.1" : line.address, line.hosting ? "true" : "false"};
}

std::vector<std::string> restartArguments(const std::string& player, const std::string& host, int port,
                                          bool announce, const std::string& table) {
    std::vector<std::string> args{"--player=" + player};
    args.push_back(host.empty() ? "--hosting" : "--address=" + host);
    if (!host.empty() && !table.empty()) args.push_back("--table=" + table);
    args.push_back("--port=" + std::to_string(port));
    if (!announce) args.emplace_back("--no-announce");
    return args;
}

std::vector<std::string> toolkitArguments(const CommandLine& line) {
    return {line.positional.begin(), line.positional.begin() + static_cast<std::ptrdiff_t>(line.positionalBeforeEnd)};
}

CommandLine afterToolkit(CommandLine line, const std::vector<std::string>& left) {
    std::vector<std::string> positional = left;
    positional.insert(positional.end(), line.positional.begin() + static_cast<std::ptrdiff_t>(line.positionalBeforeEnd),
                      line.positional.end());
    line.positional = std::move(positional);
    line.positionalBeforeEnd = left.size();
    return line;
}

CommandLine parseCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc && argv[i]; ++i) args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

std::string versionText() { return "quorbit " + std::string(protocol::kVersion) + "\n"; }

std::string usageText() {
    return "Usage: quorbit [options] [name host hosting]\n"
           "       quorbit [options] --player NAME (--address HOST | --hosting)\n"
           "       quorbit --server [options]\n"
           "       quorbit --tables HOST[:PORT]\n"
           "       quorbit --replay FILE --summary\n";
}

std::string helpText() {
    std::vector<std::pair<std::string, std::string_view>> rows;
    std::size_t width = 0;
    for (const Option& o : options()) {
        std::string left = o.shortName.empty() ? "" : "-" + std::string(o.shortName) + ", ";
        left += spelled(o);
        if (!o.valueName.empty()) left += " <" + std::string(o.valueName) + ">";
        width = std::max(width, left.size());
        rows.emplace_back(std::move(left), o.description);
    }
    const std::pair<std::string, std::string_view> params[] = {
        {"name", "The player's name as shown to everyone."},
        {"host", "The address of the host to join: HOST, HOST:PORT, [IPv6]:PORT, then /TABLE for a table."},
        {"hosting", "\"true\" to host the game on this computer; anything else joins."},
    };
    for (const auto& p : params) width = std::max(width, p.first.size());

    std::string text = usageText();
    text += "Quorbit, a turn-based word game for up to four players. Without launch parameters\n"
            "it plays a solo game against the computer player Zubo.\n\nOptions:\n";
    const auto addRow = [&](const std::string& left, std::string_view right) {
        text += "  " + left + std::string(width + 2 - left.size(), ' ') + std::string(right) + "\n";
    };
    for (const auto& [left, right] : rows) addRow(left, right);
    text += "\nArguments:\n";
    for (const auto& [left, right] : params) addRow(left, right);
    return text;
}

int loadChosenLanguage(CommandLine& line) {
    const language::LoadResult r = app::loadLanguage(line.language->code);
    if (!r) {
        std::fprintf(stderr, "quorbit: %s\n", r.error.c_str());
        return 1;
    }
    line.loadedLanguage = r.language;
    return -1;
}

int finishEarly(const CommandLine& line) {
    if (!line.error.empty()) {
        std::fprintf(stderr, "quorbit: %s\n%s", line.error.c_str(), usageText().c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }
    return -1;
}

}  // namespace quorbit::shell
