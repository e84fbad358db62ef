// The evaluation weights and search parameters as UCI options: the string option WeightsFile in
// every build, and in the tuning build (CMake MORVAKIN_TUNING=ON, make TUNE=1) one spin option per
// weight value, named as weightValueName gives it, and one per search parameter, named as the list
// names it, with the sane range as bounds, for SPSA tuners.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifdef MORVAKIN_TUNING
constexpr bool TUNING_BUILD = true;
#else
constexpr bool TUNING_BUILD = false;
#endif

// Loads the weights and search parameters of a file and makes them active (an empty path, or a file
// of search parameters only: the profile's weights, or the built-in set when it has none; its search
// parameters go on top of the profile's),
// emptying the caches of the engine's evaluator. A refused file leaves everything as it was; error
// then says why ("FILE:LINE: reason").
bool setWeightsFile(const std::string& path, std::string& error);

// "option name NAME type spin default V min LO max HI" for every weight value, then every search
// parameter, in list order, with the active value as default.
std::vector<std::string> weightOptionLines();

// Sets one weight value or search parameter by its option name (any letter case). Returns false with
// error set when the name is unknown or the value out of range, leaving everything as it was.
bool setWeightOption(const std::string& name, std::int64_t value, std::string& error);
