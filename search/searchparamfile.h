// Search parameters as text, in the files of the evaluation weights (eval/weightfile.h): one a
// line, "NAME value", each a whole number in its range. A file may give any of them, each at most
// once; the others keep their values. The names of retired parameters are read in their old ranges
// and ignored, so that files written before they went still load. With search parameters in it a file may
// leave the evaluation weights out altogether (they are all or none), which makes a file of search parameters
// alone.
#pragma once

#include <iosfwd>
#include <string>

#include "eval/weights.h"
#include "search/searchparams.h"

// Some of the search parameters: the values a file or a profile gives.
struct SearchParamChanges {
    static constexpr int SLOTS = int(sizeof(SearchParams) / sizeof(int));
    bool given[SLOTS] = {}; // by the value's place in SearchParams
    SearchParams values;

    // Puts the values given into set, leaving the others alone.
    void applyTo(SearchParams& set) const;
};

// Writes the parameters of a set in the list's order, one a line with its range as a comment, after
// a comment that says what a file may leave out.
void printSearchParams(std::ostream& out, const SearchParams& set);

// OpenBench's SPSA input, one line per parameter: "NAME, int, value, min, max, c_end, r_end", where
// c_end (the last step) is a tenth of the value's size, at least 0.5, and r_end 0.002.
void printSearchParamsSpsa(std::ostream& out, const SearchParams& set);

// What a parameter file gives: every evaluation weight or none, and any search parameters.
struct ParameterFile {
    bool weightsGiven = false;
    EvalWeights weights = BUILTIN_WEIGHTS; // the file's set when it gave one
    SearchParamChanges search;
};

// Reads a file of weights and search parameters; fileName only goes into the message. On success
// fills file; otherwise leaves it as it was and returns false with error set to "FILE:LINE: reason"
// (the messages of eval/weightfile.h). An empty file, or one with some weights but not all, is
// refused.
bool readParameterFile(std::istream& in, const std::string& fileName, ParameterFile& file,
                       std::string& error);

// The same from a file; a file that cannot be opened or read is refused with "FILE: reason".
bool loadParameterFile(const std::string& path, ParameterFile& file, std::string& error);
