// The one place where the search meets an evaluation. The search tells it what happens to the board
// (a new position, a move made or taken back, a null move) and asks it for a score; it knows no
// evaluator's type beyond this class. Which evaluator answers is a plain switch on `kind`, with no
// base class and no virtual calls, so that every call inlines into the search.
//
// Adding an evaluator is one case in each member below, one enumerator and one pointer:
//   - the enumerator in EvaluationKind and a pointer next to `handcrafted`, bound to the searcher's
//     board like it;
//   - moveMade / nullMoveMade are called right after the board has made the move, undoMove /
//     nullMoveUndone right before the board takes it back, reset after the board has been set up;
//   - evaluate gives White's point of view, within MAX_LOADED_EVALUATION.
// The handcrafted evaluator follows every move whichever evaluator scores: its tallies are cheap to
// keep, and the correction history reads its pawn key.
#pragma once

#include "core/types.h"
#include "eval/evaluator.h"
#include "eval/nnueevaluator.h"

enum class EvaluationKind : unsigned char {
    HANDCRAFTED, // Evaluator: the weighted terms of eval/
    NNUE,        // NnueEvaluator: the learned net (eval/nnueevaluator.h)
};

class Evaluation {
  public:
    EvaluationKind kind = EvaluationKind::HANDCRAFTED;
    Evaluator* handcrafted = nullptr; // always set
    NnueEvaluator* nnue = nullptr;    // set where the searcher may play the net; kind NNUE needs it

    // The board was set up anew (or may have been changed behind the search's back).
    void reset() {
        handcrafted->initMaterial();
        switch (kind) {
        case EvaluationKind::HANDCRAFTED:
            break;
        case EvaluationKind::NNUE:
            nnue->reset();
            break;
        }
    }
    void moveMade(Move m) {
        handcrafted->moveMade(m);
        switch (kind) {
        case EvaluationKind::HANDCRAFTED:
            handcrafted->prefetchPawnEntry(m);
            break;
        case EvaluationKind::NNUE:
            nnue->moveMade(m);
            break;
        }
    }
    void undoMove(Move m) {
        handcrafted->undoMove(m);
        switch (kind) {
        case EvaluationKind::HANDCRAFTED:
            break;
        case EvaluationKind::NNUE:
            nnue->undoMove(m);
            break;
        }
    }
    // A null move changes no tally of the handcrafted evaluator.
    void nullMoveMade() {
        switch (kind) {
        case EvaluationKind::HANDCRAFTED:
            break;
        case EvaluationKind::NNUE:
            nnue->nullMoveMade();
            break;
        }
    }
    void nullMoveUndone() {
        switch (kind) {
        case EvaluationKind::HANDCRAFTED:
            break;
        case EvaluationKind::NNUE:
            nnue->nullMoveUndone();
            break;
        }
    }
    // White's point of view.
    int evaluate() const {
        switch (kind) {
        case EvaluationKind::HANDCRAFTED:
            return handcrafted->evaluate();
        case EvaluationKind::NNUE:
            return nnue->evaluate();
        }
        return 0;
    }
    // The pawn structure's key, for tables kept by pawns.
    std::uint64_t pawnKey() const { return handcrafted->pawnKey; }
};
