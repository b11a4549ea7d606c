# ponder: `make run` builds and starts the program, `make test` builds and runs
# every test (also under AddressSanitizer and UndefinedBehaviorSanitizer, and
# built as on a system without Linux's extras; the programs also with clang
# and libc++, as macOS and the BSDs build them; the in-memory tests with x87
# arithmetic),
# `make package` builds a Debian package and `make package-check` checks it;
# `make cross-check` builds and tests for i386 and s390x under an emulator.

BUILD      ?= build
ASAN_BUILD ?= build-asan
POSIX_BUILD ?= build-posix
LIBCXX_BUILD ?= build-libcxx
X87_BUILD  ?= build-x87
CROSS_BUILD ?= build-cross
CROSS_ARCHS ?= i386 s390x
PACKAGE_BUILD ?= build-package
PREFIX     ?= /usr/local
DESTDIR    ?=
ARGS       ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8000

# What the two programs need to build; what the tests, fuzzers and benchmarks
# add; what the package adds (Debian's own tools, which build it from debian/)
# and what checking it adds (Debian's checker, and mandoc for the manual
# pages); and what the web edition adds (the compiler, the JavaScript parser
# its optimizer needs, the two browsers its tests run in, Python, which
# writes the page and serves it, esbuild, which bundles and minifies its
# scripts, librsvg's rsvg-convert, which draws its icons, brotli, which
# writes the site's .br copies, and npm, which installs the browser drivers;
# installed without the recommended extras). tools/deps.sh says what each
# one is.
PACKAGES      := cmake make g++ pkg-config libncurses-dev \
                 libcairo2-dev libfontconfig-dev fonts-dejavu-core
TEST_PACKAGES := clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev \
                 libbenchmark-dev libvterm-dev poppler-utils locales libc++-14-dev libc++abi-14-dev
PACKAGE_PACKAGES := dpkg-dev debhelper
PACKAGE_CHECK_PACKAGES := lintian mandoc
# What the builds for other machines add: Debian's cross compilers and the
# emulator that runs their programs.
CROSS_PACKAGES := g++-i686-linux-gnu g++-s390x-linux-gnu qemu-user
WEB_PACKAGES  := emscripten node-acorn chromium firefox-esr python3 esbuild librsvg2-bin brotli \
                 cmd:npm
# emscripten's optimizer finds Debian's Node modules (acorn) here. The system
# libraries come prebuilt in Debian's read-only cache; WEB_OWN_CACHE=1 builds
# them into the build tree instead (a few minutes on two cores, once).
WEB_ENV := NODE_PATH=/usr/share/nodejs
ifneq ($(WEB_OWN_CACHE),)
WEB_ENV += EM_CACHE=$(abspath $(WEB_BUILD))/emcache EM_FROZEN_CACHE=
endif

CONFIGURE := cmake -S . -B $(BUILD) -DCMAKE_CXX_COMPILER=g++ -DPONDER_WERROR=ON

.PHONY: all deps test-deps package-deps package-check-deps web-deps cross-deps build run check test \
        x87-test cross-check \
        fuzz bench install package package-check clean format web web-serve web-unit-test web-test \
        web-bench screenshots

all: build

# $(call install-missing,PACKAGES,WHAT,APT-FLAGS): installs the packages not
# yet installed where it can (root, apt-get), or else names them and goes on.
# The make that `make test` runs again inside has checked already.
define install-missing
@[ -n "$(PONDER_DEPS_DONE)" ] || sh tools/deps.sh "$(2)" "$(3)" $(1)
endef

deps:
	$(call install-missing,$(PACKAGES),ponder,)

test-deps: deps
	$(call install-missing,$(TEST_PACKAGES),the tests,)

package-deps: deps
	$(call install-missing,$(PACKAGE_PACKAGES),the package,)

package-check-deps: package-deps
	$(call install-missing,$(PACKAGE_CHECK_PACKAGES),checking the package,)

web-deps: deps
	$(call install-missing,$(WEB_PACKAGES),the web edition,--no-install-recommends)

cross-deps: test-deps
	$(call install-missing,$(CROSS_PACKAGES),the builds for other machines,--no-install-recommends)

# Everything: both programs, the tests and the benchmarks.
build: test-deps
	$(CONFIGURE) -DPONDER_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Only the two programs, quietly: one line, or the compiler's own messages.
run: deps
	@mkdir -p $(BUILD); echo "building ponder..."; \
	{ [ -f $(BUILD)/CMakeCache.txt ] || \
	  $(CONFIGURE) -DPONDER_TESTS=OFF; } >$(BUILD)/run.log 2>&1 && \
	cmake --build $(BUILD) -j $(JOBS) --target ponder ponder-listing >>$(BUILD)/run.log 2>&1 || \
	{ grep -v -E '^(g?make(\[[0-9]+\])?: |\[ *[0-9]+%\] |-- )' $(BUILD)/run.log >&2; exit 1; }
	@./$(BUILD)/ponder $(ARGS)

# The quick loop while working: the native build and its tests only (no
# browsers, no second compiler, no package).
check: test-deps
	$(CONFIGURE) -DPONDER_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test: test-deps package-check-deps web-deps
	$(CONFIGURE) -DPONDER_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory x87-test PONDER_DEPS_DONE=1
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DPONDER_WERROR=ON \
	      -DPONDER_SANITIZE=ON -DPONDER_FUZZ=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(POSIX_BUILD) -DCMAKE_CXX_COMPILER=g++ -DPONDER_WERROR=ON -DPONDER_POSIX_ONLY=ON
	cmake --build $(POSIX_BUILD) -j $(JOBS)
	ctest --test-dir $(POSIX_BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(LIBCXX_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
	      -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ -DPONDER_WERROR=ON -DPONDER_POSIX_ONLY=ON \
	      -DPONDER_TESTS=OFF
	cmake --build $(LIBCXX_BUILD) -j $(JOBS)
	sh tests/portable/same_as.sh $(LIBCXX_BUILD) $(BUILD)
	$(MAKE) --no-print-directory package-check PONDER_DEPS_DONE=1
	$(MAKE) --no-print-directory web-test PONDER_DEPS_DONE=1

# The in-memory tests again with the x87 unit's arithmetic, which keeps sums
# wider than the doubles they are stored in (as on i386): no time compared
# may depend on the precision. Only where the compiler has it (x86).
x87-test: test-deps
	@case "$$(uname -m)" in x86_64 | i?86) ;; \
	  *) echo "x87-test: $$(uname -m) has no x87 arithmetic"; exit 0 ;; esac; \
	cmake -S . -B $(X87_BUILD) -DCMAKE_CXX_COMPILER=g++ -DPONDER_WERROR=ON \
	      -DCMAKE_CXX_FLAGS=-mfpmath=387 >/dev/null && \
	cmake --build $(X87_BUILD) -j $(JOBS) --target ponder_in_memory_tests && \
	ctest --test-dir $(X87_BUILD) --output-on-failure -j $(JOBS) -L in-memory

# ponder, ponder-listing and the tests built for each of CROSS_ARCHS (i386:
# 32 bits and x87 arithmetic; s390x: big-endian) with Debian's cross
# compilers, against the target's libraries unpacked from Debian's packages
# into $(CROSS_BUILD); the tests run under qemu-user, and a seeded
# conversation must give the native build's lines, listing, text and HTML.
# A few minutes: not part of `make test`.
cross-check: cross-deps build
	sh tools/cross_check.sh $(BUILD) $(CROSS_BUILD) $(JOBS) $(CROSS_ARCHS)

# Runs every fuzz target for FUZZ_SECONDS on a corpus kept in the build
# folder, then prints the coverage each reached.
FUZZ_SECONDS ?= 120
FUZZ_DIR      = $(ASAN_BUILD)/fuzz

fuzz: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DPONDER_WERROR=ON \
	      -DPONDER_SANITIZE=ON -DPONDER_FUZZ=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target $$(cut -d' ' -f1 $(ASAN_BUILD)/fuzzers.txt)
	@mkdir -p $(FUZZ_DIR)
	@while read -r name maxlen; do \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  mkdir -p $(FUZZ_DIR)/$$name; \
	  ./$(ASAN_BUILD)/tests/$$name -max_total_time=$(FUZZ_SECONDS) -max_len=$$maxlen \
	    -artifact_prefix=$(FUZZ_DIR)/$$name- $(FUZZ_DIR)/$$name < /dev/null 2> $(FUZZ_DIR)/$$name.log \
	    || { tail -n 40 $(FUZZ_DIR)/$$name.log; exit 1; }; \
	done < $(ASAN_BUILD)/fuzzers.txt
	@echo "== coverage reached (edges, features, corpus)"
	@while read -r name maxlen; do \
	  grep -E '^#[0-9]+' $(FUZZ_DIR)/$$name.log | tail -n 1 | \
	    sed -E "s/^#([0-9]+).*cov: ([0-9]+) ft: ([0-9]+) corp: ([^ ]+).*/$$name: cov: \\2 ft: \\3 corp: \\4 after \\1 runs/"; \
	done < $(ASAN_BUILD)/fuzzers.txt

# Every benchmark program runs in turn, its output kept in $(BUILD)/bench/results;
# the "@bench" lines found there make one table of figures against baselines,
# and a second one beside the figures measured before (bench/before.tsv).
bench: build
	@rm -rf $(BUILD)/bench/results && mkdir -p $(BUILD)/bench/results; \
	for b in $(BUILD)/bench/*_bench; do \
	  echo "== $$b"; \
	  $$b > $(BUILD)/bench/results/$${b##*/}.out 2>&1; status=$$?; \
	  cat $(BUILD)/bench/results/$${b##*/}.out; \
	  [ $$status -eq 0 ] || { echo "$$b failed ($$status)"; exit 1; }; \
	done; \
	echo "== web edition"; \
	$(MAKE) --no-print-directory web-bench > $(BUILD)/bench/results/web.out 2>&1; status=$$?; \
	cat $(BUILD)/bench/results/web.out; \
	[ $$status -eq 0 ] || { echo "web-bench failed ($$status)"; exit 1; }; \
	echo; sh bench/bench_table.sh $(BUILD)/bench/results/*.out; \
	echo; echo "== before and after (bench/before.tsv: main before the terminal's rework)"; \
	sh bench/before_after.sh bench/before.tsv $(BUILD)/bench/results/*.out

# The web edition: $(WEB_BUILD)/site holds the page, ready for any static host.
web: web-deps
	$(WEB_ENV) emcmake cmake -S web -B $(WEB_BUILD) -DPONDER_WERROR=ON >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@cd $(WEB_BUILD)/site && files=$$(ls | grep -v -E '\.(gz|br)$$') && \
	  echo "$(WEB_BUILD)/site: $$(cat $$files | wc -c) bytes, $$(for f in $$files; do gzip -9c $$f; done | wc -c) gzipped"

# The site on 127.0.0.1:$(WEB_PORT); the server says where once it listens,
# or, on a port that is taken, how to choose another.
web-serve: web
	@python3 web/serve.py --port $(WEB_PORT) $(WEB_BUILD)/site

# The browser drivers, pinned by tests/web/package-lock.json, in the build tree.
$(WEB_BUILD)/driver/node_modules/.package-lock.json: tests/web/package.json tests/web/package-lock.json | web-deps
	mkdir -p $(WEB_BUILD)/driver
	cp tests/web/package.json tests/web/package-lock.json $(WEB_BUILD)/driver/
	cd $(WEB_BUILD)/driver && npm ci --no-audit --no-fund --ignore-scripts

# The page's own modules, tested in Node alone: no build, no browser.
web-unit-test:
	PONDER_BINARY=$(BUILD)/ponder node --test tests/web/unit/

web-test: web-unit-test web build $(WEB_BUILD)/driver/node_modules/.package-lock.json
	PONDER_SITE=$(WEB_BUILD)/site PONDER_DRIVER=$(WEB_BUILD)/driver \
	  PONDER_RESULTS=$(WEB_BUILD)/test-results PONDER_REFERENCE=$(BUILD)/tests/ponder_web_reference \
	  node --test tests/web/page_test.mjs tests/web/phone_test.mjs tests/web/worker_test.mjs \
	    tests/web/load_test.mjs

# The page as it was before its module became a file of its own (one script
# carrying the module in base64), built once from that commit for the
# bench's baselines; left out, without a word, where git has no such commit.
WEB_BEFORE ?= a9d6dfc
$(WEB_BUILD)/before/site/index.html: | web-deps
	@rm -rf $(WEB_BUILD)/before && mkdir -p $(WEB_BUILD)/before/source
	@if git cat-file -e $(WEB_BEFORE)^{commit} 2>/dev/null; then \
	  git archive $(WEB_BEFORE) CMakeLists.txt bench/web cmake src web | tar -x -C $(WEB_BUILD)/before/source && \
	  $(WEB_ENV) emcmake cmake -S $(WEB_BUILD)/before/source/web -B $(WEB_BUILD)/before/build >/dev/null && \
	  $(WEB_ENV) cmake --build $(WEB_BUILD)/before/build -j $(JOBS) --target ponder_page >/dev/null && \
	  mv $(WEB_BUILD)/before/build/site $(WEB_BUILD)/before/site; \
	else echo "no commit $(WEB_BEFORE): the bench runs without the earlier page's baselines"; fi

# Lighthouse, which scores the page in the bench, pinned by bench/web/package-lock.json.
$(WEB_BUILD)/lighthouse/node_modules/.package-lock.json: bench/web/package.json bench/web/package-lock.json | web-deps
	mkdir -p $(WEB_BUILD)/lighthouse
	cp bench/web/package.json bench/web/package-lock.json $(WEB_BUILD)/lighthouse/
	cd $(WEB_BUILD)/lighthouse && npm ci --no-audit --no-fund --ignore-scripts

web-bench: web build $(WEB_BUILD)/driver/node_modules/.package-lock.json $(WEB_BUILD)/before/site/index.html \
           $(WEB_BUILD)/lighthouse/node_modules/.package-lock.json
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target reply_cost
	cmake --build $(BUILD) -j $(JOBS) --target reply_cost
	PONDER_SITE=$(WEB_BUILD)/site PONDER_DRIVER=$(WEB_BUILD)/driver PONDER_BENCH_BUILD=$(WEB_BUILD) \
	  PONDER_BEFORE_SITE=$(WEB_BUILD)/before/site PONDER_LIGHTHOUSE=$(WEB_BUILD)/lighthouse/node_modules/.bin/lighthouse \
	  PONDER_NATIVE_BENCH=$(BUILD)/bench/reply_cost node bench/web/page_bench.mjs

# The README's pictures in docs/: the terminal, drawn from the real program's
# screen by the end-to-end tests, and the phone page from the browser tests.
screenshots: build web-test
	PONDER_SCREENSHOTS=$(CURDIR)/docs ./$(BUILD)/tests/ponder_e2e_tests --gtest_filter='Screenshot.*'
	cp $(WEB_BUILD)/test-results/phone.png docs/phone.png
	cp $(WEB_BUILD)/test-results/why-chromium.png docs/why.png

# Only the two programs are built for installing; the tests are not needed.
install: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || $(CONFIGURE) -DPONDER_TESTS=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target ponder ponder-listing
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# ponder_<version>_<arch>.deb in this directory (apt install ./ponder_*.deb),
# built by Debian's own tools from debian/ in a copy of the tree in
# $(PACKAGE_BUILD)/ponder: the same bytes wherever and whenever it is built.
package: package-deps
	sh tools/build_deb.sh $(PACKAGE_BUILD) . $(JOBS)

# The package's contents and fields, the manual pages, lintian (an error, a
# warning or an unexplained remark fails), then a second build elsewhere that
# must give the same bytes.
package-check: package-check-deps package
	sh tests/package/check_package.sh "$$(ls ponder_*.deb)" $(PACKAGE_BUILD)/ponder
	sh tests/package/check_reproducible.sh "$$(ls ponder_*.deb)" $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(POSIX_BUILD) $(LIBCXX_BUILD) $(X87_BUILD) $(CROSS_BUILD) \
	       $(PACKAGE_BUILD) $(WEB_BUILD) \
	       ponder_*.deb

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
