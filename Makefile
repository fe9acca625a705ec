# make test: installs what the build needs, then configures, builds and runs the
# tests of the three configurations (host, asan, aarch64).
# make demo: builds the host configuration's restore tool and runs it on a real
# photograph (scripts/demo.sh); the output lands in build/demo/.
# make fuzz FUZZ_SECONDS=N: builds the libFuzzer targets (fuzz preset, clang)
# and runs each N seconds on a copy of its seed corpus (fuzz/run.sh).
CONFIGS := host asan aarch64
BUILD_TARGETS := $(addprefix build-,$(CONFIGS))
TEST_TARGETS := $(addprefix test-,$(CONFIGS))
FUZZ_SECONDS ?= 60

.PHONY: test demo fuzz deps clean $(BUILD_TARGETS) $(TEST_TARGETS)

test: deps
	@set -e; for c in $(CONFIGS); do $(MAKE) --no-print-directory test-$$c; done

deps:
	./scripts/install-deps.sh

demo: deps
	cmake --preset host
	cmake --build --preset host --target vrelface-restore
	./scripts/demo.sh

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	./fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

$(BUILD_TARGETS): build-%:
	cmake --preset $*
	cmake --build --preset $*

$(TEST_TARGETS): test-%: build-%
	ctest --preset $*

clean:
	rm -rf build
