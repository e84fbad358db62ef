#include "frontend/weightscommand.h"

#include <cstring>
#include <iostream>

#include "eval/weightfile.h"
#include "eval/weights.h"

std::string weightsFilePath;

namespace {
constexpr char WEIGHTS_WORD[] = "--weights=";
constexpr std::size_t WEIGHTS_WORD_LENGTH = sizeof(WEIGHTS_WORD) - 1;
} // namespace

bool loadStartupWeights(const std::string& path) {
    if (path.empty()) return true;
    static EvalWeights loaded; // a few kilobytes: kept off the stack
    std::string error;
    if (!loadWeightsFile(path, loaded, error)) {
        std::cerr << "morvakin: " << error << std::endl;
        return false;
    }
    useWeights(loaded);
    return true;
}

std::string takeWeightsWords(std::vector<char*>& words) {
    std::string path;
    std::vector<char*> rest;
    for (char* word : words) {
        if (word && std::strncmp(word, WEIGHTS_WORD, WEIGHTS_WORD_LENGTH) == 0)
            path = word + WEIGHTS_WORD_LENGTH;
        else
            rest.push_back(word);
    }
    words = rest;
    return path;
}

int weightsCommand(int argc, char**) {
    if (argc != 0) {
        std::cerr << "usage: morvakin [--weights=FILE] weights\n";
        return 2;
    }
    printWeights(std::cout, activeWeights);
    std::cout << std::flush;
    return 0;
}
