#include "training/chess960start.h"

std::string chess960StartFen(int number) {
    char rank[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int n = number;
    rank[2 * (n % 4) + 1] = 'B'; // a light square: b, d, f or h
    n /= 4;
    rank[2 * (n % 4)] = 'B'; // a dark square: a, c, e or g
    n /= 4;
    auto putOnFree = [&rank](int index, char piece) {
        for (int file = 0; file < 8; ++file)
            if (!rank[file] && index-- == 0) {
                rank[file] = piece;
                return;
            }
    };
    putOnFree(n % 6, 'Q');
    n /= 6;
    // The two knights on the five squares left, by the ten ways to choose two of them.
    constexpr int KNIGHTS[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                    {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    putOnFree(KNIGHTS[n][1], 'N'); // the later square first, so that the earlier keeps its index
    putOnFree(KNIGHTS[n][0], 'N');
    // Rook, king, rook on the three squares left, in that order.
    putOnFree(0, 'R');
    putOnFree(0, 'K');
    putOnFree(0, 'R');
    std::string white(rank, rank + 8), black = white;
    for (char& c : black)
        c = char(c - 'A' + 'a');
    return black + "/pppppppp/8/8/8/8/PPPPPPPP/" + white + " w KQkq - 0 1";
}
