# Builds the optimised program through CMake, as OpenBench and other testing frameworks call it:
#
#   make -j4 EXE=path/to/program [CXX=g++|clang++] [TUNE=1]
#
# EXE     where the program goes (default: morvakin here)
# CXX     the C++ compiler (default: make's own, g++)
# TUNE=1  the tuning build: every evaluation weight value is also a UCI spin option
#
# Each compiler and flavour builds in its own folder under build-make/, so switching between them
# rebuilds nothing twice. `make clean` removes those folders.

EXE ?= morvakin
TUNE ?= 0
CMAKE ?= cmake

ifeq ($(TUNE),1)
TUNING := ON
FLAVOUR := -tuning
else
TUNING := OFF
FLAVOUR :=
endif
BUILD_DIR := build-make/$(notdir $(firstword $(CXX)))$(FLAVOUR)

.PHONY: all clean FORCE
all: $(EXE)

# The compiler is chosen when a folder is first configured; the folder's name holds it.
$(BUILD_DIR)/CMakeCache.txt:
	$(CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CXX) \
	    -DMORVAKIN_TESTS=OFF -DMORVAKIN_BENCH=OFF -DMORVAKIN_TUNING=$(TUNING)

# "+": the build joins this make's job server, so -jN holds for it too.
$(EXE): $(BUILD_DIR)/CMakeCache.txt FORCE
	+$(CMAKE) --build $(BUILD_DIR) --target morvakin
	cp $(BUILD_DIR)/morvakin $(EXE)

FORCE:

clean:
	rm -rf build-make
