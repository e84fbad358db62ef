// The command line parser on its own: modes, sizes, paths, flags and malformed options.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/globals.h"
#include "frontend/options.h"
#include "search/strength.h"

namespace {

// Holds everything parse_options writes through its references, preset to the values a command
// line without options must leave. Tests compare whole Settings, so an option that also changes an
// unrelated field fails its case.
struct Settings {
    StartMode mode = MODE_XBOARD;
    bool readEvaluatorParams = false;
    unsigned ttSizeMiB = 0;
    unsigned pawnTableSizeMiB = 0;
    unsigned tablebaseCacheMiB = 32;
    std::vector<std::string> tablebasePaths;
    std::string openingBookPath = "book.bin";
    int showExtra = 0;

    // The defaulted comparison takes in each field, so a new one counts at once; operator<< has to
    // be extended by hand to show it.
    bool operator==(const Settings&) const = default;
};

// Googletest prints both sides of a failed EXPECT_EQ with this operator. It must stay in the
// namespace of Settings to be found.
std::ostream& operator<<(std::ostream& out, const Settings& s) {
    out << "mode " << s.mode << " p " << s.readEvaluatorParams << " tt " << s.ttSizeMiB << " pt "
        << s.pawnTableSizeMiB << " gav " << s.tablebaseCacheMiB << " paths [";
    for (const auto& p : s.tablebasePaths)
        out << p << ";";
    return out << "] book " << s.openingBookPath << " showextra " << s.showExtra;
}

// Runs the parser on a command line (the program name is added) starting from the defaults.
Settings parse(std::vector<std::string> args) {
    // The name goes in before any pointer is taken: inserting moves the strings, and a pointer
    // from data() would then dangle.
    args.insert(args.begin(), "morvakin");
    std::vector<char*> argv;
    // The loop needs references, since pointers into copies would be dead after each turn. The
    // parser gets writable char* words, as main does.
    for (auto& a : args)
        argv.push_back(a.data());
    // Closes the array with a null as argv[argc] is in main; argc comes from args.size(), which
    // does not count it.
    argv.push_back(nullptr);
    Settings s;
    // Passing s.showExtra keeps the flag in the local Settings; ShowExtraSetsTheGlobalFlag leaves
    // this last argument out and looks at the global instead.
    parse_options(static_cast<int>(args.size()), argv.data(), s.mode, s.readEvaluatorParams, s.ttSizeMiB,
                  s.pawnTableSizeMiB, s.tablebaseCacheMiB, s.tablebasePaths, s.openingBookPath, s.showExtra);
    return s;
}

// Builds an expected result from the defaults, so a case names just what its options change. It
// takes a plain function pointer, so the lambdas passed in cannot capture anything.
Settings with(void (*change)(Settings&)) {
    Settings s;
    change(s);
    return s;
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    Settings expected;
};

TEST(OptionsParse, CommandLinesGiveTheirSettings) {
    const Case cases[] = {
        {"no arguments keep every default", {}, Settings{}},
        {"last mode wins: standard then x", {"--mode-standard", "-x"}, Settings{}},
        {"last mode wins: e then d", {"-e", "-d"}, with([](Settings& s) { s.mode = MODE_STANDARD; })},
        {"short list mode", {"-l"}, with([](Settings& s) { s.mode = MODE_EVALUATOR_LIST; })},
        {"long test mode", {"--mode-evaluatortest"}, with([](Settings& s) { s.mode = MODE_EVALUATOR_TEST; })},
        {"grouped short options", {"-pd"}, with([](Settings& s) {
             // "-pd" is two options in one word: p sets the flag and d the mode, and neither may
             // swallow the other.
             s.mode = MODE_STANDARD;
             s.readEvaluatorParams = true;
         })},
        {"p keeps the mode", {"-p"}, with([](Settings& s) { s.readEvaluatorParams = true; })},
        {"sizes after = and as next word",
         {"--ttsize=100", "--ptsize", "8", "--gavsize=0"},
         with([](Settings& s) {
             s.ttSizeMiB = 100;
             s.pawnTableSizeMiB = 8;
             s.tablebaseCacheMiB = 0;
         })},
        {"text that is no number gives 0", {"--ttsize=abc", "--gavsize=x"}, with([](Settings& s) {
             // Both sizes must read as 0, but only the tablebase cache differs from its default
             // (32), so it is the one field listed.
             s.tablebaseCacheMiB = 0;
         })},
        {"leading digits are read", {"--ptsize=16MiB"}, with([](Settings& s) { s.pawnTableSizeMiB = 16; })},
        {"negative sizes give 0", {"--ttsize=-5", "--gavsize=-1"}, with([](Settings& s) {
             s.tablebaseCacheMiB = 0;
         })},
        {"4096 MiB and more are capped",
         {"--ttsize=4096", "--ptsize=99999999999999999999999", "--gavsize=5000"},
         with([](Settings& s) {
             // The three sizes share one cap, 4095. The 23-digit number does not fit in 64 bits,
             // so it has to saturate instead of wrapping to some smaller size.
             s.ttSizeMiB = 4095;
             s.pawnTableSizeMiB = 4095;
             s.tablebaseCacheMiB = 4095;
         })},
        {"4095 MiB is kept", {"--ttsize=4095"}, with([](Settings& s) { s.ttSizeMiB = 4095; })},
        {"gavpath appends in order", {"--gavpath=a", "--gavpath", "b"}, with([](Settings& s) {
             s.tablebasePaths = {"a", "b"};
         })},
        {"obpath replaces the book", {"--obpath=x.bin", "--obpath=y.bin"}, with([](Settings& s) {
             s.openingBookPath = "y.bin";
         })},
        {"showextra sets the flag", {"--showextra"}, with([](Settings& s) { s.showExtra = 1; })},
        {"t has no short form: 64 is a plain word", {"-t", "64"}, Settings{}},
        {"unknown long option is skipped", {"--bogus", "-d"}, with([](Settings& s) {
             s.mode = MODE_STANDARD;
         })},
        {"missing argument at the end", {"-l", "--ttsize"}, with([](Settings& s) {
             // "--ttsize" ends the line without its value: its size stays at the default 0, and
             // the "-l" read before it still holds.
             s.mode = MODE_EVALUATOR_LIST;
         })},
        {"ambiguous abbreviation is skipped", {"--mode-e"}, Settings{}},
        {"unique abbreviation is accepted", {"--tts=7", "--mode-s"}, with([](Settings& s) {
             s.ttSizeMiB = 7;
             s.mode = MODE_STANDARD;
         })},
        {"non-option words are ignored", {"foo", "--ttsize=3", "bar"}, with([](Settings& s) {
             // Plain words before and after an option neither stop the scan nor change a setting.
             s.ttSizeMiB = 3;
         })},
    };
    // Every case runs in one process, so the table also relies on each parse starting its scan
    // from the first word.
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.args), c.expected) << c.name;
}

TEST(OptionsParse, ParsingTwiceStartsAfresh) {
    // A parser that kept its scan position would miss every option of the second line.
    parse({"--ttsize=5", "-d"});
    // parse makes new Settings for each call, so a 5 or the standard mode turning up here could
    // only come from state kept inside the parser.
    EXPECT_EQ(parse({"-e", "--gavpath=z"}), with([](Settings& s) {
                  s.mode = MODE_EVALUATOR_TEST;
                  s.tablebasePaths = {"z"};
              }));
}

TEST(OptionsParse, ShowExtraSetsTheGlobalFlag) {
    // The order matters: the false run follows a true one, so it passes only if a line without the
    // option clears the flag again.
    for (bool given : {true, false, true}) {
        std::vector<std::string> args = {"morvakin"};
        if (given) args.push_back("--showextra");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        Settings s;
        parse_options(static_cast<int>(args.size()), argv.data(), s.mode, s.readEvaluatorParams, s.ttSizeMiB,
                      s.pawnTableSizeMiB, s.tablebaseCacheMiB, s.tablebasePaths, s.openingBookPath);
        EXPECT_EQ(xboard_show_extra_info, given);
    }
}

TEST(OptionsParse, SizeTextTable) {
    // Here 18446744073709551617 is 2^64 + 1, which would wrap to 1 in 64 bits; 4095 is expected.
    // "0x40" gives 0 because decimal reading stops at the x.
    const struct {
        const char* text;
        unsigned expected;
    } cases[] = {{"0", 0},  {"1", 1}, {" 12", 12}, {"4095", 4095}, {"4096", 4095},
                 {"-1", 0}, {"", 0},  {"MiB", 0},  {"0x40", 0},    {"18446744073709551617", 4095}};
    for (const auto& c : cases)
        EXPECT_EQ(parseSizeMiB(c.text), c.expected) << '"' << c.text << '"';
    // A null pointer counts as text without a number.
    EXPECT_EQ(parseSizeMiB(nullptr), 0u);
}

TEST(OptionsParse, HelpAndVersionAreFoundTheWayTheParserReadsTheLine) {
    // The first request on the line wins, and a word taken as another option's argument is no
    // request: in "--obpath --help" the second word is the book's path.
    const struct {
        std::vector<std::string> args;
        InfoRequest expected;
    } cases[] = {
        {{}, INFO_NONE},
        {{"-d", "--ttsize=5"}, INFO_NONE},
        {{"--help"}, INFO_HELP},
        {{"--version"}, INFO_VERSION},
        {{"--hel"}, INFO_HELP},  // unique abbreviations, as for every long option
        {{"--v"}, INFO_VERSION}, //
        {{"--version", "--help"}, INFO_VERSION},
        {{"-d", "--help", "--version"}, INFO_HELP},
        {{"--bogus", "-t", "--help"}, INFO_HELP}, // unknown options before it change nothing
        {{"foo", "--version"}, INFO_VERSION},     // nor do plain words
        {{"--obpath", "--help"}, INFO_NONE},      // the book file's name, not an option
        {{"--gavpath", "--version", "--ttsize=1"}, INFO_NONE},
        {{"--obpath=--help"}, INFO_NONE},
        {{"--", "--help"}, INFO_NONE}, // after "--" every word is plain
        {{"--helpme", "--versions"}, INFO_NONE},
        {{"-h", "-V", "-v"}, INFO_NONE}, // no short forms
        {{"--help=x"}, INFO_NONE},       // takes no argument: malformed
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "morvakin");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Keeps the pointers, not the texts, so the check after the call notices any word that
        // changed place, as "foo" and "--version" might.
        const std::vector<char*> before = argv;
        EXPECT_EQ(findInfoRequest(static_cast<int>(args.size()), argv.data()), c.expected)
            << ::testing::PrintToString(c.args);
        EXPECT_EQ(argv, before) << "the words were reordered: " << ::testing::PrintToString(c.args);
    }
}

TEST(OptionsParse, TheScanForHelpLeavesTheParserAFreshStart) {
    // The scan runs over four words, while the line parsed next has three. A scan position left at
    // 4 would lie past its end, and parse would return plain defaults.
    std::vector<std::string> args = {"morvakin", "--bogus", "--ttsize=9", "-e"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(findInfoRequest(static_cast<int>(args.size()), argv.data()), INFO_NONE);
    EXPECT_EQ(parse({"--ttsize=9", "-e"}), with([](Settings& s) {
                  s.ttSizeMiB = 9;
                  s.mode = MODE_EVALUATOR_TEST;
              }));
    // The parser itself passes over --help and --version: main has answered them before.
    EXPECT_EQ(parse({"--help", "--version", "-d"}), with([](Settings& s) { s.mode = MODE_STANDARD; }));
}

TEST(OptionsParse, TheUsageListsExactlyTheOptionsTheParserKnows) {
    std::ostringstream usage;
    printUsage(usage);
    const std::string text = usage.str();
    // A set, so an option the usage text mentions several times counts once.
    std::set<std::string> listed;
    // Every "--name" in the text, the name running over lower-case letters and hyphens.
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        std::size_t end = at + 2;
        // Skips a "--" with no lower-case letter after it, such as a bare one or a run of hyphens.
        if (end >= text.size() || text[end] < 'a' || text[end] > 'z') continue;
        while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-'))
            end++;
        listed.insert(text.substr(at + 2, end - at - 2));
        // The loop resumes at at + 2, so this makes the next search begin at end. With "--ttsize"
        // found at 10, the name covers 12 to 17, end is 18 and at becomes 16.
        at = end - 2;
    }
    const std::vector<std::string> names = longOptionNames();
    // Fails both ways: for an option the usage leaves out and for a listed name the parser does
    // not know.
    EXPECT_EQ(listed, std::set<std::string>(names.begin(), names.end()));
    for (const char* shortForm : {"-x,", "-d,", "-e,", "-l,", "-u,", "-p "})
        EXPECT_NE(text.find(std::string("  ") + shortForm), std::string::npos) << shortForm;
    EXPECT_EQ(text.find("Usage: morvakin "), 0u);
    for (const char* defaultValue : {"(default book.bin)", "(default Gaviota/)", "(default 32)"})
        EXPECT_NE(text.find(defaultValue), std::string::npos) << defaultValue;
}

// Thread counts read as the sizes are: leading digits, at least one thread, at most the largest count.
TEST(OptionsParse, ThreadCounts) {
    // The lowest result is 1, not 0 as for sizes. This reading is lenient where the bench command
    // is strict: "2x" gives 2 and "257" gives 256, while bench refuses both.
    const struct {
        const char* text;
        int threads;
    } cases[] = {{"4", 4}, {"1", 1},  {"0", 1},     {"-3", 1},    {"abc", 1},
                 {"", 1},  {"2x", 2}, {"256", 256}, {"257", 256}, {"99999999999999999999", 256}};
    for (const auto& c : cases)
        EXPECT_EQ(parseThreadCount(c.text), c.threads) << c.text;
    // The count goes to a global and not into Settings, so it is checked there and set back to 1
    // below for the tests that follow.
    const Settings s = parse({"--threads=3"});
    EXPECT_EQ(searchThreadCount, 3);
    EXPECT_EQ(s, Settings{}); // nothing else changes
    searchThreadCount = 1;
}

// Move overheads: leading digits in milliseconds, 0 for no number or a negative one, capped.
TEST(OptionsParse, MoveOverheads) {
    // Unlike a thread count, an overhead may be 0, which is also what unreadable text gives; 10001
    // comes down to 10000.
    const struct {
        const char* text;
        int ms;
    } cases[] = {{"50", 50},       {"0", 0},         {"-3", 0},
                 {"abc", 0},       {"", 0},          {"75ms", 75},
                 {"10000", 10000}, {"10001", 10000}, {"99999999999999999999", 10000}};
    for (const auto& c : cases)
        EXPECT_EQ(parseMoveOverhead(c.text), c.ms) << c.text;
    const Settings s = parse({"--move-overhead=120"});
    EXPECT_EQ(moveOverheadMs, 120);
    EXPECT_EQ(s, Settings{}); // nothing else changes
    // Puts the global back so that later tests do not run with an overhead of 120.
    moveOverheadMs = 0;
}

// Ratings: the whole word a number within the supported range, or it is reported and ignored.
TEST(OptionsParse, RatingsSetTheStrengthLimitOrAreReported) {
    // Nothing is capped here: 1319 and 2401 are refused, not moved to the nearest limit. A leading
    // blank is accepted, trailing text is not.
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {{"1500", true},  {"1320", true},  {"2400", true},  {"1319", false},
                 {"2401", false}, {"-1500", false}, {"abc", false}, {"", false},
                 {"1500x", false}, {" 1500", true}, {"99999999999999999999", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("--elo=" + c.text);
        // The limit is global, so without this reset the one set by "1500" would still be enabled
        // when "1319" is checked.
        strength = StrengthLimit{};
        int elo = 0;
        EXPECT_EQ(parseElo(c.text.c_str(), elo), c.accepted);
        ::testing::internal::CaptureStderr();
        // Only the parse runs while standard error is captured. The "-d" after the rating shows
        // that a refused one does not stop the parser.
        const Settings s = parse({"--elo=" + c.text, "-d"});
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(s, with([](Settings& x) { x.mode = MODE_STANDARD; })) << "nothing else changes";
        EXPECT_EQ(strength.enabled, c.accepted);
        if (c.accepted) {
            // stoi skips the blank in " 1500" as well, and is reached just for accepted texts, so
            // it never throws on "abc".
            EXPECT_EQ(strength.elo, std::stoi(c.text));
            EXPECT_EQ(err, "");
        } else {
            // A refused rating must leave the default number in place as well as the limit
            // switched off.
            EXPECT_EQ(strength.elo, STRENGTH_ELO_DEFAULT);
            EXPECT_NE(err.find("option '--elo' needs a number from 1320 to 2400, not '" + c.text + "'"),
                      std::string::npos)
                << err;
        }
    }
    // As the next word, and the last one given wins.
    strength = StrengthLimit{};
    // The first rating stands in a word of its own and the second follows "="; 2000 must replace
    // 1700.
    parse({"--elo", "1700", "--elo=2000"});
    EXPECT_TRUE(strength.enabled);
    EXPECT_EQ(strength.elo, 2000);
    // Leaves the global limit switched off for whatever test runs next.
    strength = StrengthLimit{};
}

} // namespace
