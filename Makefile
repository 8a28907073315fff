# The everyday commands. `make run` starts the game, `make test` runs `make check` and then every test in the
# normal and the sanitizer build (the browser tests in the normal one), `make test-fast` the layout check and
# the unit and program tiers of the normal build (the tiers: tests/CMakeLists.txt), `make check` fails on a
# file that differs from .clang-format, on a clang-tidy finding in src/, on an ESLint finding in the
# JavaScript or on a shellcheck finding in the shell scripts (scripts/check-style.sh), `make deb` builds a
# Debian package, `make web` builds the browser site in build/web/site and `make serve` serves it. They
# install missing Debian packages first (scripts/install-deps.sh).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
FUZZ_SECONDS ?= 60

# Quiet by default: a build shows what it compiles and what goes wrong, not the targets that were already
# up to date nor the directories that make enters; a test run shows one line a test (a suite, in the unit
# and program tiers) and a failing test's output in full; a test's line gives its result first and its
# name after it, unpadded, so that it fits 100 columns (ctest pads every name to the longest). `make V=1 ...`
# shows everything.
SHELL := bash
.SHELLFLAGS := -o pipefail -c
MAKEFLAGS += --no-print-directory
ifeq ($(V),1)
QUIET_BUILD := cat
QUIET_TEST := cat
else
QUIET_BUILD := { grep --line-buffered -v -E '^(\[ *[0-9]+%\] )?Built target |^g?make\[[0-9]+\]: (Entering|Leaving) directory |^Consolidate compiler generated dependencies of target ' || true; }
QUIET_TEST := { grep --line-buffered -v -E '^ +Start +[0-9]+: ' | sed -u -E \
  's/^ *([0-9]+\/[0-9]+) Test +\#[0-9]+: ([^ ]+) \.* *(\*\*\*)?([A-Za-z][A-Za-z :()]*[a-z)]) +([0-9.]+) sec(.*)$$/\1 \4 \5 s  \2\6/' || true; }
endif

.PHONY: all run test test-fast check test-dev test-asan bench fuzz build release deb data docs format clean deps-build \
	deps-test deps-check deps-web web serve

all: build

deps-build:
	@scripts/install-deps.sh build

deps-test:
	@scripts/install-deps.sh test

deps-check:
	@scripts/install-deps.sh check

deps-web:
	@scripts/install-deps.sh web

web: deps-web
	@JOBS=$(JOBS) scripts/build-web.sh 2>&1 | $(QUIET_BUILD)

# HOST only from the command line (make serve HOST=0.0.0.0): a shell may hold its own HOST.
serve: web
	@HOST=$(if $(filter command line,$(origin HOST)),$(HOST),127.0.0.1) scripts/serve-web.sh

build: deps-build
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS) 2>&1 | $(QUIET_BUILD)

release: deps-build
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target amoba amoba_data 2>&1 | $(QUIET_BUILD)

# With nothing changed since the last build, `make run` starts the program at once: the packages were
# checked since dpkg last changed (install-deps.sh keeps a stamp), the build tree is configured, and no
# file the program is built from is newer than the stamp of its last build, so neither cmake nor make runs.
RUN_STAMP := build/release/.run-built
RUN_INPUTS := src data cmake packaging CMakeLists.txt CMakePresets.json
run: deps-build
	@if [ ! -f $(RUN_STAMP) ] || [ -n "$$(find $(RUN_INPUTS) -newer $(RUN_STAMP) -print -quit)" ]; then \
	  [ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null; \
	  cmake --build --preset release -j $(JOBS) --target amoba amoba_data 2>&1 | $(QUIET_BUILD) && \
	  touch $(RUN_STAMP); \
	fi
	@./build/release/amoba $(ARGS)

test: deps-test check test-dev test-asan

# The layout of every C++ file and clang-tidy over src/, on the dev build's compile_commands.json; ESLint and
# shellcheck.
check: deps-check
	@cmake --preset dev >/dev/null
	@JOBS=$(JOBS) scripts/check-style.sh

# While working: the layout of every C++ file, then the tests that need no window, browser or package tools.
test-fast: deps-test
	@scripts/check-style.sh format
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS) --target amoba_unit_tests amoba_program_tests 2>&1 | $(QUIET_BUILD)
	@ctest --preset dev -j $(JOBS) -L '^(unit|program)$$' 2>&1 | $(QUIET_TEST)

test-dev:
	@echo "make test: building and testing the normal tree (build/dev)"
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS) 2>&1 | $(QUIET_BUILD)
	@ctest --preset dev -j $(JOBS) 2>&1 | $(QUIET_TEST)

test-asan:
	@echo "make test: building and testing the sanitizer tree (build/asan, address and undefined behaviour)"
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) 2>&1 | $(QUIET_BUILD)
	@ctest --preset asan -j $(JOBS) 2>&1 | $(QUIET_TEST)

# A Debian package of the game (build/package/amoba_VERSION_ARCH.deb), checked by lintian.
deb:
	@scripts/install-deps.sh deb
	@cmake --preset package >/dev/null
	@cmake --build --preset package -j $(JOBS) 2>&1 | $(QUIET_BUILD)
	@cd build/package && cpack -G DEB 2>&1 | { grep -v -E '^CPack: (- )?(Install|Create|Run|Build)' || true; }
	@lintian --pedantic --info --fail-on error,warning,info,pedantic build/package/amoba_*.deb
	@ls build/package/amoba_*.deb

bench: deps-test
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	./build/release/amoba_bench
	scripts/bench-headless.sh build/release/amoba
	./build/release/amoba_levels_match
	@if [ -x scripts/bench-window.sh ]; then scripts/bench-window.sh build/release/amoba_window_probe; fi
	JOBS=$(JOBS) scripts/build-web.sh >/dev/null
	node tests/web/bench.mjs
	node tests/web/bench_links.mjs
	node tests/web/bench_hostile_links.mjs
	node tests/web/lighthouse.mjs desktop mobile

fuzz:
	@scripts/install-deps.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

data:
	@scripts/install-deps.sh tools
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS) --target amoba_datagen amoba_pagetexts amoba_linkformat
	./build/dev/tools/amoba_datagen data
	./build/dev/tools/amoba_pagetexts web/texts.js
	./build/dev/tools/amoba_linkformat web/link_format.js

docs: build
	scripts/make-screenshots.sh build/dev/amoba docs

format: deps-check
	@scripts/check-style.sh fix

clean:
	rm -rf build
