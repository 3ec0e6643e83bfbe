# The README's commands. Each step depends on the one before, so a fresh
# machine goes install -> configure -> build -> run in one call.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ARGS ?=

.PHONY: all deps configure build run test bench sanitize fuzz clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kestrin $(ARGS)

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 300

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

# The sanitizer build is clang's, with the fuzz targets in it: `make fuzz`
# then builds only those. UBSan stops at the first error it finds; -O1 keeps
# the end-to-end tests and the fuzzers several times faster than -O0.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_CFLAGS = -O1 -fno-sanitize-recover=undefined
SANITIZE_FLAGS = -DKESTRIN_SANITIZE=ON -DKESTRIN_BUILD_FUZZ=ON -DKESTRIN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	"-DCMAKE_CXX_FLAGS=$(SANITIZE_CFLAGS)" "-DCMAKE_C_FLAGS=$(SANITIZE_CFLAGS)"
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

sanitize:
	$(MAKE) test BUILD=$(SANITIZE_BUILD) CMAKE_FLAGS='$(SANITIZE_FLAGS)'

# Every fuzz target runs FUZZ_SECONDS at once (scripts/fuzz.sh says where
# new inputs and findings go); the run fails on anything found.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = SaveFile SavePayload ContentDocument StoredSettings AutoplayScript CrossPromotionList IconImage
fuzz: deps
	cmake -S . -B $(SANITIZE_BUILD) $(SANITIZE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	./scripts/fuzz.sh $(SANITIZE_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD)
