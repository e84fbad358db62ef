# Sourced by run.sh and play.sh: makes sure the opening book and the endgame tables are on the
# machine and sets ENGINE_DATA_ARGS to the options that hand them to the engine.
#   book:   the Polyglot book of Debian's pychess package, unpacked by fetch-testdata.sh into the
#           ignored folder build-testdata/ (the package is never installed)
#   tables: the Gaviota 3-piece tablebases of Debian's gaviotatb package (installed by setup.sh)
# The program's own defaults (book.bin, Gaviota/) are left alone: these are only options, and the
# user's own --obpath or --gavpath (also abbreviated, as the engine accepts them) replace them.

ENGINE_BOOK="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-testdata/pychess_book.bin"
ENGINE_TABLES=/usr/share/gaviotatb/gtb4

# engine_data_args [the user's engine options...]
engine_data_args() {
    local word user_book=0 user_tables=0
    for word in "$@"; do
        [ "$word" != -- ] || break
        case "${word%%=*}" in
        --o | --ob | --obp | --obpa | --obpat | --obpath) user_book=1 ;;
        --gavp | --gavpa | --gavpat | --gavpath) user_tables=1 ;;
        esac
    done
    ENGINE_DATA_ARGS=()
    if [ $user_book -eq 0 ]; then
        [ -s "$ENGINE_BOOK" ] || "$(dirname "${BASH_SOURCE[0]}")/fetch-testdata.sh" >&2
        if [ -s "$ENGINE_BOOK" ]; then
            ENGINE_DATA_ARGS+=("--obpath=$ENGINE_BOOK")
        else
            echo "note: no opening book at $ENGINE_BOOK; the engine plays without one" >&2
        fi
    fi
    if [ $user_tables -eq 0 ]; then
        if [ -d "$ENGINE_TABLES" ]; then
            ENGINE_DATA_ARGS+=("--gavpath=$ENGINE_TABLES")
        else
            echo "note: no tablebases in $ENGINE_TABLES (Debian package gaviotatb); the engine plays without them" >&2
        fi
    fi
}
