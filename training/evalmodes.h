// The batch modes for fitting the evaluation weights: the quiescence score of every FEN line, and
// the evaluator's feature line or its trace (eval/trace.h) for every quiet position of a stream of
// games.
#pragma once

class Searcher;

// Both work on the searcher's board and evaluator.

// Reads FEN lines from standard input until it ends and writes for each the quiescence score from
// White's point of view. Blank lines are skipped; a line the board rejects gets "Invalid FEN".
void evaluatorTest(Searcher& searcher);

// Reads coordinate moves ("O-O" and "O-O-O" for castling) and result tokens from standard input
// until it ends; after every move writes "Not quiet" or the feature line of the position. A result
// token starts a new game. A word that is no legal move is skipped without output, and so is the
// rest of its game, up to the next result token.
void evaluatorListMoves(Searcher& searcher);

// The same, with the trace line of each quiet position in place of its feature line.
void evaluatorTraceMoves(Searcher& searcher);
