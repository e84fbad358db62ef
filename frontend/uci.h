// The UCI (Universal Chess Interface) driver on standard input and output.
#pragma once

#include <string>
#include <vector>

// Runs the protocol on std::cin until "quit" or end of input; the thinking thread is stopped and
// joined before it returns. uciSeen: the first "uci" has already been read (by the xboard driver,
// which hands over when a UCI interface starts the engine without arguments), so it is answered at once.
void uciProtocol(bool uciSeen = false);

// The "option name ..." lines "uci" answers with, in order; withWeights adds the tuning build's
// weight options after the others.
std::vector<std::string> uciOptionLines(bool withWeights);
