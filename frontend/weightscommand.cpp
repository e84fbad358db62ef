/*
 * Turns the startup words for weights and profiles into active engine parameters, and prints the
 * parameters in force. The option words are first filtered out of the word list, then the profile
 * and the file are applied. Both of those steps report failure on standard error and return false,
 * leaving the exit to the caller. The printing command only reads the shared active sets, so it
 * shows whatever those steps left there.
 */
#include "frontend/weightscommand.h"

#include <cstring>
#include <iostream>

#include "eval/weightfile.h"
#include "eval/weights.h"
#include "search/profiles.h"
#include "search/searchparamfile.h"

std::string weightsFilePath;
std::string profileOptionName = DEFAULT_SEARCH_PROFILE;

bool loadStartupWeights(const std::string& path) {
    if (path.empty()) return true;
    static ParameterFile loaded; // a few kilobytes: kept off the stack
    std::string error;
    if (!loadParameterFile(path, loaded, error)) {
        std::cerr << "morvakin: " << error << std::endl;
        return false;
    }
    // The static object outlives this call, so the pointer stays valid; another call with a path
    // reuses the same object.
    useFileParameters(&loaded);
    return true;
}

bool useStartupProfile(const std::string& name) {
    const SearchProfile* profile = findSearchProfile(name);
    std::string error;
    if (!profile) {
        std::cerr << "morvakin: --profile needs " << searchProfileNames(" or ") << ", not '" << name << "'\n";
        return false;
    }
    // A known name can still fail here, with the reason in error.
    if (!useSearchProfile(*profile, error)) {
        std::cerr << "morvakin: " << error << '\n';
        return false;
    }
    return true;
}

bool takeOptionWords(std::vector<char*>& words, const char* prefix, std::string& text) {
    const std::size_t length = std::strlen(prefix);
    bool found = false;
    std::vector<char*> rest;
    for (char* word : words) {
        // Null words are kept and never reach strncmp. From "--weights=a", "x", "--weights=b" the
        // text ends as "b" and only "x" remains; a bare "--weights=" counts as found, with empty
        // text.
        if (word && std::strncmp(word, prefix, length) == 0) {
            text = word + length;
            found = true;
        } else {
            rest.push_back(word);
        }
    }
    words = rest;
    return found;
}

std::string takeWeightsWords(std::vector<char*>& words) {
    std::string path;
    takeOptionWords(words, "--weights=", path);
    return path;
}

int weightsCommand(int argc, char** argv) {
    // argv[0] is the first word after the command, not the program name; testing argc first keeps
    // strcmp from reading an absent word.
    const bool spsa = argc == 1 && std::strcmp(argv[0], "--spsa") == 0;
    if (argc != 0 && !spsa) {
        std::cerr << "usage: morvakin [--weights=FILE] [--profile=NAME] weights [--spsa]\n";
        return 2;
    }
    if (spsa) {
        printSearchParamsSpsa(std::cout, searchParams);
    } else {
        printWeights(std::cout, activeWeights);
        std::cout << '\n';
        printSearchParams(std::cout, searchParams);
    }
    std::cout << std::flush;
    return 0;
}
