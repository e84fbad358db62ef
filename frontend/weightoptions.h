// The evaluation weights as UCI options: the string option WeightsFile in every build, and in the
// tuning build (CMake MORVAKIN_TUNING=ON, make TUNE=1) one spin option per weight value, named as
// weightValueName gives it, with the weight's sane range as bounds, for SPSA tuners.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifdef MORVAKIN_TUNING
constexpr bool TUNING_BUILD = true;
#else
constexpr bool TUNING_BUILD = false;
#endif

// Loads the weights of a file and makes them active (an empty path: the built-in set), emptying the
// caches of the engine's evaluator. A refused file leaves the weights as they were; error then says
// why ("FILE:LINE: reason").
bool setWeightsFile(const std::string& path, std::string& error);

// "option name NAME type spin default V min LO max HI" for every weight value, in list order, with
// the active value as default.
std::vector<std::string> weightOptionLines();

// Sets one weight value by its option name (any letter case). Returns false with error set when the
// name is unknown or the value out of range, leaving the weights as they were.
bool setWeightOption(const std::string& name, std::int64_t value, std::string& error);
