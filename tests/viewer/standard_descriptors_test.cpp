#include "viewer/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "shared/named_cases.h"

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a standard descriptor is after the repair: still the file it was before ("kept"), /dev/null
// open for reading and writing ("null"), or closed.
std::string describe(int descriptor, const struct stat& before) {
  struct stat seen {};
  if (fstat(descriptor, &seen) == -1) return "closed";
  if (sameFile(seen, before)) return "kept";
  struct stat null {};
  if (stat("/dev/null", &null) == -1 || !sameFile(seen, null)) return "another file";
  return (fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_RDWR ? "null" : "null, not read-write";
}

struct Case {
  const char* closed;
  // The most descriptors the process may hold, or 0 for no limit: 2 leaves no room for one
  // opened as descriptor 2.
  rlim_t descriptorLimit;
  const char* after;
  const char* why;
};
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.why;
}

const Case cases[] = {
    {"", 0, "repaired: 0 kept, 1 kept, 2 kept", "none closed, none opened"},
    {"0", 0, "repaired: 0 null, 1 kept, 2 kept", "standard input"},
    {"1", 0, "repaired: 0 kept, 1 null, 2 kept", "standard output"},
    {"2", 0, "repaired: 0 kept, 1 kept, 2 null", "standard error, which X would take"},
    {"02", 0, "repaired: 0 null, 1 kept, 2 null", "one open between two closed"},
    {"012", 0, "repaired: 0 null, 1 null, 2 null", "all three"},
    {"2", 2, "failed: 0 kept, 1 kept, 2 closed", "no room for descriptor 2"},
    {"12", 2, "failed: 0 kept, 1 null, 2 closed", "room for 1 but not for 2"},
};

// Each row in a child process of its own: its standard descriptors all on a pipe of its own, then
// the row's closed, then the repair; what it finds goes back through another pipe.
class StandardDescriptors : public testing::TestWithParam<Case> {};
INSTANTIATE_TEST_SUITE_P(Closed, StandardDescriptors, testing::ValuesIn(cases), NameFromWhy());

TEST_P(StandardDescriptors, ClosedOnesAreOpenedOnDevNull) {
  const Case& c = GetParam();
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    close(report[0]);
    int own[2];
    if (pipe(own) != 0) _exit(2);
    for (int descriptor = 0; descriptor <= 2; ++descriptor) dup2(own[1], descriptor);
    struct stat before {};
    fstat(own[1], &before);
    close(own[0]);
    close(own[1]);
    for (const char* at = c.closed; *at != '\0'; ++at) close(*at - '0');
    if (c.descriptorLimit != 0) {
      struct rlimit limit {};
      getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = c.descriptorLimit;
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(3);
      // valgrind takes the limit but does not enforce it: then the row cannot be had.
      const int probe = fcntl(0, F_DUPFD, static_cast<int>(c.descriptorLimit));
      if (probe != -1) {
        close(probe);
        const std::string unlimited = "unlimited";
        _exit(write(report[1], unlimited.data(), unlimited.size()) > 0 ? 0 : 4);
      }
    }
    std::string found = openClosedStandardDescriptors() ? "repaired:" : "failed:";
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
      found += (descriptor == 0 ? " " : ", ") + std::to_string(descriptor) + " " +
               describe(descriptor, before);
    }
    const bool written =
        write(report[1], found.data(), found.size()) == static_cast<ssize_t>(found.size());
    _exit(written ? 0 : 4);
  }
  close(report[1]);
  std::string found;
  char buffer[256];
  for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) found.append(buffer, got);
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  if (found == "unlimited") GTEST_SKIP() << "the descriptor limit is not enforced here";
  EXPECT_EQ(found, c.after);
}

}  // namespace
