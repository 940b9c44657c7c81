# The stages of scripts/test: every build and every test, run by
#   make -f scripts/stages.mk -j -k --output-sync=target
# Each stage is a target. It starts once the stages it needs have passed; its output is printed
# whole when it ends, with its time; a failed stage fails the run, and the stages that do not
# need it still run.
#
# To add a stage: write its rule below (its name, the stages it needs, its command through
# $(call stage,...)) and put its name in one of the lanes.

SHELL := /bin/bash
JOBS := $(shell nproc)

# The lanes run beside each other; the stages of a lane run in turn, in the order given. The
# window tiers mostly wait for frames, so the other lanes take what they leave: their stages
# run at a lower priority (nice), the processor's lane lowest.
windows    := build-release tests-release tests-sanitize
sanitizers := build-sanitize build-fuzz tests-fuzz
processor  := build-debug tests-debug build-native tests-native march-check arm64 \
              arm64-program install-and-package
# Beside everything, each as soon as what it needs has passed.
beside     := memcheck headless package reproducible autopkgtest
# The desktops' tier, at the window tiers' priority: it measures frame rates too.
desktop    := desktops

$(sanitizers): private nice := nice -n 10
$(processor) $(beside): private nice := nice -n 19

all: $(windows) $(sanitizers) $(processor) $(beside) $(desktop)
.PHONY: all $(windows) $(sanitizers) $(processor) $(beside) $(desktop)

# $(call stage,COMMAND): runs COMMAND at the stage's priority, then says how it ended, when
# (seconds since the run began), how long it took and the processor time its processes used,
# which the shell's own /proc entry counts once it has waited for them.
began := $(shell date +%s)
ticks := $(shell getconf CLK_TCK)
define stage
@status=0; $(nice) $(1) || status=$$?; \
awk -v name=$@ -v status=$$status -v took=$$SECONDS -v at=$$(($$(date +%s) - $(began))) \
  '{ printf "-- %s: %s in %d s (at %d s), %.0f s of processor\n", name, \
    status ? "FAILED with status " status : "passed", took, at, ($$16 + $$17) / $(ticks) }' \
  /proc/$$$$/stat; \
exit $$status
endef

# Every optimisation level and instruction set must give the scene the same bits.
build-release: ; $(call stage,scripts/build release)
build-debug:   ; $(call stage,scripts/build debug)
build-native:  ; $(call stage,scripts/build native)
# Any sanitizer report ends its process with status 86, which fails its test.
build-sanitize: ; $(call stage,scripts/build sanitize)
build-fuzz:     ; $(call stage,scripts/build fuzz)

# The release and sanitized tiers both drive real windows, and some of their tests measure
# frame rates alone (RUN_SERIAL), so they are in one lane.
tests-release:  build-release  ; $(call stage,ctest --preset release -LE desktop -j$(JOBS))
tests-sanitize: build-sanitize ; $(call stage,ctest --preset sanitize -LE desktop -j$(JOBS))
tests-debug:    build-debug    ; $(call stage,ctest --preset debug -j$(JOBS))
tests-native:   build-native   ; $(call stage,ctest --preset native -j$(JOBS))
# Thirty seconds of fuzzing from the committed seeds.
tests-fuzz:     build-fuzz     ; $(call stage,ctest --preset fuzz)

# Highway's sources compile under every x86-64 -march, AVX-512 ones included, on any machine.
march-check: ; $(call stage,scripts/check-marches)
# The unit tests cross-built for arm64 under emulation, and the arm64 program's frames against
# this machine's.
arm64:         ; $(call stage,scripts/test-arm64)
arm64-program: package ; $(call stage,scripts/test-arm64-program)
# valgrind over the release build's unit tests: no error, no block lost.
memcheck: build-release ; $(call stage,scripts/test-memcheck build)
# The Debian source and binary packages, built once: the stages after it take them from
# build-package/.
package: ; $(call stage,scripts/package --quiet)
install-and-package: build-release package ; $(call stage,scripts/test-install build)
# A second build with another path, clock, umask, locale and directory order, the same bytes.
reproducible: package ; $(call stage,scripts/test-reproducible)
# debian/tests against the package installed here (autopkgtest's null runner).
autopkgtest: package ; $(call stage,scripts/test-autopkg)
# The README's headless command as written there: a window, Esc, status 0.
headless: ; $(call stage,scripts/test-headless)
# mutter and KWin on X11 and on Wayland, and weston, each headless in a server of its own.
desktops: build-release build-sanitize ; $(call stage,ctest --preset release -L desktop -j$(JOBS) \
  && ctest --preset sanitize -L desktop)

# Each stage of a lane after the one before it, when every stage runs; a stage asked for by
# name runs with only the stages it needs (scripts/test tests-debug).
after_each_other = $(if $(word 2,$(1)),$(eval $(word 2,$(1)): | $(firstword $(1)))$(call \
  after_each_other,$(wordlist 2,$(words $(1)),$(1))))
ifeq ($(filter-out all,$(MAKECMDGOALS)),)
$(call after_each_other,$(windows))
$(call after_each_other,$(sanitizers))
$(call after_each_other,$(processor))
# On fewer than four cores, beside the processor's lane, the fuzzer would get a fraction of a
# core: there it waits for that lane to end.
ifeq ($(shell test $(JOBS) -lt 4 && echo few),few)
tests-fuzz: | $(lastword $(processor))
endif
endif
