# The front door. `make run` plays the game, `make test` runs every test.
# Both install whatever Debian packages are missing first.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# $(call build,PRESET[,TARGET]): configure the preset's build folder and
# build it (or only TARGET).
build = cmake --preset $(1) >/dev/null && cmake --build --preset $(1) -j $(JOBS) $(if $(2),--target $(2))

.PHONY: run test build deps test-deps screens bench package fuzz clean

deps:
	@scripts/install-deps build

test-deps:
	@scripts/install-deps test

build: deps
	@$(call build,release)

# Playing needs the game and its fonts; building the game also makes what
# `cmake --install` copies beside it (icons, man page, changelog).
run: deps
	@$(call build,release,mozaikon)
	./build/release/mozaikon

# Every test in the release build, then the in-process suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, each output kept in its
# build folder; one summary of both runs comes last, and its exit code is
# make test's.
test: test-deps
	@$(call build,release)
	@$(call build,asan)
	@scripts/test-summary run build/release/ctest.log ctest --preset release
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  scripts/test-summary run build/asan/ctest.log ctest --preset asan -L unit
	@scripts/test-summary report "release suite" build/release/ctest.log \
	  "sanitizer suite" build/asan/ctest.log

# The README's pictures, rendered by the replay tool into docs/screens/.
screens: build
	@scripts/make-screens build/release docs/screens

bench: test-deps
	@$(call build,release)
	@scripts/run-benchmarks build/release

# The Debian package, dated by the last commit (SOURCE_DATE_EPOCH), and
# lintian's verdict on it.
package: deps
	@scripts/install-deps package
	@$(call build,release)
	cd build/release && cpack -G DEB
	lintian --fail-on error,warning --display-info "$$(ls -t build/release/mozaikon_*.deb | head -n 1)" \
	  && echo "lintian: no errors, no warnings"

fuzz: test-deps
	@scripts/run-fuzzers $(or $(SECONDS_EACH),60)

clean:
	rm -rf build
