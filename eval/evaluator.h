// The evaluator: scores positions from White's point of view in centipawns, tapered between a
// middlegame and an endgame weight by the game phase. It keeps a little persistent state up to date
// move by move (material tallies and the pawn key) and owns the pawn hash table.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "core/board.h"
#include "core/types.h"
#include "eval/pawnhash.h"

class TracedScore;

constexpr int GAMEPHASE_MAX = 62;
// The pawn table an evaluator gets when no size is asked for: 65,536 entries.
constexpr unsigned int DEFAULT_PAWN_TABLE_BYTES = 65536 * PAWN_ENTRY_BYTES;
// A pawn table's bytes in MiB, rounded up, as the interfaces report them.
constexpr unsigned int pawnTableMiB(std::uint64_t bytes) { return unsigned((bytes + 1048575) >> 20); }

// Indexed by piece type (code & 7). (The material weights are in eval/weights.h.)
constexpr int GAMEPHASE_VALUES[8] = {0, 0, 0, 3, 0, 3, 5, 9};

// Material tallies kept by moveMade/undoMove (kings count 0).
constexpr int MATERIAL_TALLY[8] = {0, 100, 0, 300, 0, 300, 500, 1000};

// The weight sets the evaluation has compiled in (eval/compiledweights.h): the built-in set and the
// strong search profile's. Any other set is LOADED, and the evaluation reads it from memory.
enum class WeightSet : unsigned char { LOADED, BUILTIN, STRONG };

// A loaded weight set may be far larger than the built-in one (every value at the top of its range
// scores a whole army against a bare king at over 80,000): its evaluations are kept within this bound,
// well below the search's mate scores, so that no position reads as a mate.
constexpr int MAX_LOADED_EVALUATION = 20000;

// Room in the attack lists per colour; extra pieces beyond this (impossible in legal play) are
// left out of the lists.
constexpr int MAX_ATTACKERS = 16;

class Evaluator {
  public:
    Board* board; // the position evaluated; not owned

    // Persistent state, valid from construction on.
    int materialBalance;   // White's pawn + piece material minus Black's
    int pawnMaterial[2];   // 100 per pawn
    int pieceMaterial[2];  // 300 per knight or bishop, 500 per rook, 1000 per queen
    std::uint64_t pawnKey; // XOR of the Zobrist keys of every pawn on its square

    // Pawn hash table (owned). Index of a position's entry: pawnKey & pawnTableMask.
    // A table may have no entries at all (pawnTableSize 0); the pawn terms are then computed
    // on every call without caching.
    PawnHashEntry* pawnTable;
    std::uint64_t pawnTableMask;
    std::uint32_t pawnTableSize;

    // Scratch, rewritten by every evaluate(), evaluatePawnEnding() and list(). evaluate() fills the
    // four lists and xrayAttacks only when a side has other than one king or more pieces than the
    // lists hold; otherwise it sums their terms in one pass and leaves them as they were.
    Bitboard pawnAttacks[2];  // squares attacked by the colour's pawns
    Bitboard pawnHoles[2];    // squares the colour's pawns can never attack
    Bitboard blockedPawns[2]; // pawns with a pawn of either colour directly in front
    Bitboard passedPawns[2];
    Bitboard pieceAttacks[2]; // union of the attack sets of knights, bishops, rooks and queens
    Bitboard xrayAttacks[2];  // the same with only the pawns as blockers
    Bitboard attackList[2][MAX_ATTACKERS];
    Bitboard xrayAttackList[2][MAX_ATTACKERS];
    uchar attackerType[2][MAX_ATTACKERS];
    uchar attackerSquare[2][MAX_ATTACKERS];
    int attackerCount[2];
    int gamePhase; // phase of the most recent evaluation, 0 to 62
    // The pawn shelter and storm terms of a king depend on the pawns and the king's file alone: the
    // last value per colour and king file is kept with the pawns it was computed for.
    struct ShelterEntry {
        Bitboard whitePawns = 0, blackPawns = 0;
        int value = 0;
        bool filled = false;
    };
    ShelterEntry shelterCache[2][8];
    unsigned weightsGeneration; // activeWeightsGeneration when the caches were last emptied
    // When set, evaluate() always builds the attack lists and sums their terms from them instead of
    // the single pass (same values, slower): lets tests compare the two.
    bool alwaysBuildLists = false;

    // Binds to a board, reads its material and creates a pawn table of empty entries sized as
    // resizePawnHashTable sizes it (by default 65,536 entries).
    explicit Evaluator(Board& board, unsigned int pawnTableBytes = DEFAULT_PAWN_TABLE_BYTES);
    ~Evaluator();
    Evaluator(const Evaluator&) = delete;
    Evaluator& operator=(const Evaluator&) = delete;

    // Recomputes the persistent state from the board (after setFen or a new game), and clears the
    // caches when another weight set has been made active since they were filled (syncWeights).
    void initMaterial();
    // Empties the pawn table and the shelter cache when they may hold scores of an older weight set.
    void syncWeights();
    // Updates the persistent state for a real move the board has just made / just taken back.
    // Reads only the move word. Every moveMade(m) is paired with undoMove(m), last in first out.
    // A piece other than a pawn that moves without capturing or promoting (castling included)
    // changes neither a tally nor the pawn key: most moves of a search leave at once.
    void moveMade(Move m) {
        if (changesTallies(m)) updateForMove(m);
    }
    void undoMove(Move m) {
        if (changesTallies(m)) updateForTakeBack(m);
    }
    // Right after moveMade(m), when this evaluator is the one that scores: a move that moved or took
    // a pawn has the evaluation look up another entry of the pawn table, which starts loading here
    // (both lines an entry may lie on). Always inlined: GCC drops a call to a function that does
    // nothing but prefetch.
    [[gnu::always_inline]] void prefetchPawnEntry(Move m) const {
        if ((pieceType(movePieceCode(m)) != PAWN && pieceType(moveCaptured(m)) != PAWN) || pawnTableSize == 0)
            return;
        const PawnHashEntry* entry = pawnTable + (pawnKey & pawnTableMask);
        __builtin_prefetch(entry);
        __builtin_prefetch(&entry->scoreEg);
    }

    // The static evaluation, White's point of view (within MAX_LOADED_EVALUATION with a loaded set).
    int evaluate();
    // The same with the weights of a compiled-in set (eval/compiledweights.h) or read from the active
    // set (LOADED); evaluate() takes the compiled-in set the active set equals (activeWeightSet).
    // Either gives the same values while the active set equals that compiled-in set.
    template <WeightSet SET> int evaluateWith();
    // Positions with nothing but kings and pawns (called by evaluate()).
    int evaluatePawnEnding();
    // The evaluation as a formula of the active set's weight values (eval/trace.h); its value is
    // evaluate()'s. Reads neither the pawn table nor the shelter cache, and fills neither.
    TracedScore trace();
    // The evaluation and the pawn-ending evaluation over a policy of weight reads
    // (eval/weightreads.h): the plain ones give int, the traced one a TracedScore.
    template <class P> typename P::Score evaluateAs();
    template <class P> typename P::Score evaluatePawnEndingAs();

    // Replaces the pawn table by one sized for a budget of bytes (88 bytes an entry, rounded down
    // to a power of two; below 88 bytes a table without entries). Returns false and keeps the old
    // table when the memory cannot be had. The flag has no effect.
    bool resizePawnHashTable(unsigned int bytes, bool unused = false);
    // Size of the pawn table in MiB, rounded up (what the xboard option reports).
    unsigned int pawnTableMegabytes() const;

    // Writes the 137-integer feature line of the current position to standard output / to out.
    void list();
    void list(std::ostream& out);

    // Phase weight helper: trunc((mg x phase + eg x (62 - phase)) / 62).
    int taper(int mg, int eg) const {
        return (mg * gamePhase + eg * (GAMEPHASE_MAX - gamePhase)) / GAMEPHASE_MAX;
    }

    // Pieces used by the evaluation internals; public so that the feature listing and tests reach them.
    int computePhase() const;
    void buildAttackLists();
    template <class P>
    typename P::Score
    evaluatePawnStructure(); // the pawn hash step: fills the four pawn pairs, returns the taper
    // Shelter and storm terms of the colour's king on the file (through shelterCache).
    template <class P>
    typename P::Score kingShelter(int colour, int file, Bitboard whitePawns, Bitboard blackPawns);
    void fillPawnSets(); // fills the four pawn pairs from the board's pawns

  private:
    static bool changesTallies(Move m) {
        constexpr Move CAPTURED_OR_PROMOTION = 0x0FF00000u;
        return (m & CAPTURED_OR_PROMOTION) != 0 || pieceType(movePieceCode(m)) == PAWN;
    }
    void updateForMove(Move m);
    void updateForTakeBack(Move m);
    void addPiece(int piece, int square);
    void removePiece(int piece, int square);
    void shiftPiece(int piece, Move m);
};
