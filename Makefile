# ponder: `make run` builds and starts the program, `make test` builds and runs
# every test (also under AddressSanitizer and UndefinedBehaviorSanitizer).

BUILD      ?= build
ASAN_BUILD ?= build-asan
PREFIX     ?= /usr/local
DESTDIR    ?=
ARGS       ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

PACKAGES := cmake make g++ clang libclang-rt-14-dev pkg-config libncurses-dev \
            googletest libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev

.PHONY: all deps build run test fuzz bench install clean format

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "ponder needs these packages; run:"; \
	    echo "  sudo apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_CXX_COMPILER=g++ -DPONDER_WERROR=ON

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/ponder $(ARGS)

test: deps
	cmake -S . -B $(BUILD) -DCMAKE_CXX_COMPILER=g++ -DPONDER_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DPONDER_WERROR=ON \
	      -DPONDER_SANITIZE=ON -DPONDER_FUZZ=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

fuzz: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DPONDER_SANITIZE=ON -DPONDER_FUZZ=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target reply_fuzzer
	./$(ASAN_BUILD)/tests/reply_fuzzer -max_total_time=600 -max_len=80

# Every benchmark program runs in turn, its output kept in $(BUILD)/bench/results;
# the "@bench" lines found there make one table of figures against baselines.
bench: build
	@rm -rf $(BUILD)/bench/results && mkdir -p $(BUILD)/bench/results; \
	for b in $(BUILD)/bench/*_bench; do \
	  echo "== $$b"; \
	  $$b > $(BUILD)/bench/results/$${b##*/}.out 2>&1; status=$$?; \
	  cat $(BUILD)/bench/results/$${b##*/}.out; \
	  [ $$status -eq 0 ] || { echo "$$b failed ($$status)"; exit 1; }; \
	done; \
	echo; sh bench/bench_table.sh $(BUILD)/bench/results/*.out

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
