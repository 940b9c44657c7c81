/*
 * Chooses the instruction sets to benchmark and steers Highway's dispatch to one of them.
 * takeTargetsFlag filters the command line, then matches the names asked for against the targets
 * that are both compiled in and supported here. Each benchmark later passes one entry of that list
 * to dispatchTo, which changes state shared by the whole process.
 */
#include "targets.h"

#include <cctype>
#include <cstring>

#include "hwy/targets.h"

static std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

static std::string namesOf(const TargetList& targets) {
  std::string names;
  for (const std::int64_t target : targets) {
    if (!names.empty()) names += ' ';
    names += hwy::TargetName(target);
  }
  return names;
}

bool takeTargetsFlag(int& argc, char** argv, TargetList& targets, std::string& error) {
  const char flag[] = "--targets=";
  std::string list;
  bool given = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    // The length without the NUL, 10 characters; when the flag is repeated, the last one wins.
    if (std::strncmp(argv[i], flag, sizeof flag - 1) == 0) {
      list = argv[i] + sizeof flag - 1;
      given = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;

  const TargetList reachable = hwy::SupportedAndGeneratedTargets();
  targets.clear();
  if (!given) {
    for (const std::int64_t target : reachable) {
      if (target != HWY_SCALAR && target != HWY_EMU128) targets.push_back(target);
    }
    if (targets.empty()) targets = reachable;
    return true;
  }
  if (upper(list) == "ALL") {
    targets = reachable;
    return true;
  }
  // Kept in dispatch's order, widest first, whatever the order given.
  std::vector<bool> chosen(reachable.size(), false);
  std::size_t start = 0;
  // The bound is inclusive so that an empty list or a trailing comma still yields an empty name,
  // which matches nothing and is refused: "AVX2," has size 5, and the second turn starts at 5.
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string name = upper(list.substr(start, end - start));
    std::size_t found = 0;
    while (found < reachable.size() && name != hwy::TargetName(reachable[found])) ++found;
    if (found == reachable.size()) {
      error = "--targets: \"" + name +
              "\" is not among those this processor runs: " + namesOf(reachable) + " (or all)";
      return false;
    }
    // Marking instead of appending makes a name given twice count once.
    chosen[found] = true;
    start = end + 1;
  }
  for (std::size_t i = 0; i < reachable.size(); ++i) {
    if (chosen[i]) targets.push_back(reachable[i]);
  }
  return true;
}

const char* targetName(std::int64_t target) {
  return hwy::TargetName(target);
}

bool dispatchTo(std::int64_t target, const char* (*dispatchedTarget)(), std::string& reached) {
  // The setting lasts until the next call, and 0 lifts the restriction, so whatever is then
  // reached counts as success.
  hwy::SetSupportedTargetsForTest(target);
  reached = dispatchedTarget();
  return target == 0 || reached == hwy::TargetName(target);
}
