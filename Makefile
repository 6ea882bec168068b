# The front door. `make run` plays the game, `make test` runs every test.
# Both install whatever Debian packages are missing first.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# $(call build,PRESET[,TARGET]): configure the preset's build folder and
# build it (or only TARGET).
build = cmake --preset $(1) >/dev/null && cmake --build --preset $(1) -j $(JOBS) $(if $(2),--target $(2))

.PHONY: run test build deps test-deps screens bench package fuzz clean web serve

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
# make test's. The browser tests play the page `make web` builds.
test: test-deps web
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

# The desktop's figures, then the browser edition's (both run, whatever the
# first gives).
bench: test-deps web
	@$(call build,release)
	@status=0; scripts/run-benchmarks build/release || status=1; \
	  /usr/bin/python3 bench/web/run_web_bench.py --page build/web || status=1; exit $$status

# The Debian package, dated by the last commit (SOURCE_DATE_EPOCH), and
# lintian's verdict on it.
package: deps
	@scripts/install-deps package
	@$(call build,release)
	cd build/release && cpack -G DEB
	lintian --fail-on error,warning --display-info "$$(ls -t build/release/mozaikon_*.deb | head -n 1)" \
	  && echo "lintian: no errors, no warnings"

# The browser edition in build/web/: the host build converts the fonts (and
# builds the replay tool the browser tests compare with), then emscripten
# builds the page with the fonts packed in.
web:
	@scripts/install-deps web
	@$(call build,release,mozaikon_fonts mozaikon-replay mozaikon-icon)
	@$(call build,web)
	@echo "The page is in build/web/; make serve shows it on http://127.0.0.1:8000/"

serve: web
	@scripts/serve-web build/web

fuzz: test-deps
	@scripts/run-fuzzers $(or $(SECONDS_EACH),60)

clean:
	rm -rf build
