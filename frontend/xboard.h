// The xboard (Chess Engine Communication Protocol 2) driver on standard input and output.
#pragma once

// Runs the protocol on std::cin until end of input or "quit"; any thinking thread is stopped and
// joined before it returns.
void xboardProtocol();

// Takes one ply back on both the engine's record and the interface's; ignored when either record
// has no move left.
void xboardProtocolUndo();
