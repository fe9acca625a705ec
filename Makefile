# make test: installs what the build needs, then configures, builds and runs the
# tests of the three configurations (host, asan, aarch64).
CONFIGS := host asan aarch64
BUILD_TARGETS := $(addprefix build-,$(CONFIGS))
TEST_TARGETS := $(addprefix test-,$(CONFIGS))

.PHONY: test deps clean $(BUILD_TARGETS) $(TEST_TARGETS)

test: deps
	@set -e; for c in $(CONFIGS); do $(MAKE) --no-print-directory test-$$c; done

deps:
	./scripts/install-deps.sh

$(BUILD_TARGETS): build-%:
	cmake --preset $*
	cmake --build --preset $*

$(TEST_TARGETS): test-%: build-%
	ctest --preset $*

clean:
	rm -rf build
