// Application services: which addresses are opened and how, analytics lines, network
// reachability overrides.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "app/KerbsideProcess.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace {

using kb::Application;

// Checks the application services against real files, child processes and network interfaces as
// well as in memory. Addresses go through open_url, which refuses other schemes, records each
// request, and hands accepted ones to an opener program when the last constructor argument is
// true. Analytics events are kept in memory and appended to the file named by the first argument.
// Reachability comes from an override when one is set and otherwise from the machine's interfaces,
// which are tested in child processes so that the test's own network stays as it was.
struct UrlCase {
  const char* url;
  bool opened;
};

TEST(Application, OpensOnlyWebAndMailAddresses) {
  const std::vector<UrlCase> cases = {
      {"http://example.com", true},
      {"https://play.example.com/store/apps/details?id=com.studio.game", true},
      {"mailto:studio@example.com?subject=com.studio.game&body=Regarding%20Game%0a", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"MailTo:someone@example.com", true},
      {"hTTp://example.com", true},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"", false},
      {"example.com", false},
      {"://example.com", false},
      {" http://example.com", false},
      {"ht tp://example.com", false},
      {"-http://example.com", false},
      {"httpx://example.com", false},
      {"http", false},
      {"https://example.com/\n--help", false},
  };
  // The warnings are counted below, so entries from earlier tests have to go.
  kb::log::clear_captured();
  Application app("", false, false);
  for (auto& c : cases) EXPECT_EQ(app.open_url(c.url).ok(), c.opened) << '"' << c.url << '"';

  // Refused addresses are recorded too, which keeps entry i in step with case i. The ASSERT stops
  // the test before the loop could index past a shorter list.
  ASSERT_EQ(app.urls().size(), cases.size()) << "every request is recorded";
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(app.urls()[i].url, cases[i].url);
    EXPECT_EQ(app.urls()[i].opened, cases[i].opened) << cases[i].url;
  }
  size_t refused = 0, warnings = 0;
  // Adds one for each false entry: 12 of the 18 cases, so exactly 12 warnings must mention a
  // refusal.
  for (auto& c : cases) refused += !c.opened;
  for (auto& l : kb::log::captured())
    if (l.level == kb::log::Level::warning && l.text.find("Refused") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, refused);
}

// A stand-in opener on PATH that records the arguments it was given.
struct FakeOpener {
  kbtest::TempDir dir;
  // getenv gives null for an unset variable, and a std::string cannot be built from null.
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::filesystem::path record = dir.path / "record";

  // With install false, PATH leads to a folder without an opener, which is how a missing one is
  // simulated.
  explicit FakeOpener(bool install = true) {
    if (install) {
      auto script = dir.path / "xdg-open";
      // Records its arguments and whether it inherited the descriptor named by
      // KB_PROBE_FD.
      std::ofstream(script)
          << "#!/bin/sh\n"
             "{ echo \"argc=$#\"; for a in \"$@\"; do echo \"arg=$a\"; done;\n"
             "  if [ -e /proc/$$/fd/$KB_PROBE_FD ]; then echo inherited; fi; echo end; } >> '"
          << record.string() << "'\n";
      // A newly written file is not executable, and the opener could not be started without this.
      std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    // PATH is replaced, not extended, so a real opener on the machine cannot be picked up. The
    // script still runs, as its interpreter has an absolute path and its commands are shell
    // built-ins.
    setenv("PATH", dir.path.c_str(), 1);
  }
  // The environment belongs to the whole process, so later tests would otherwise look for programs
  // in a temporary folder.
  ~FakeOpener() { setenv("PATH", old_path.c_str(), 1); }

  // The record once the opener has finished (it runs on its own).
  std::string wait_for_record() const {
    std::string text;
    // Polls for up to 500 × 10 ms, or 5 s. The script writes "end" last, so its presence means the
    // record is complete; after a timeout the partial text is returned and fails the caller's
    // comparison.
    for (int i = 0; i < 500; ++i) {
      text = kbtest::read_text(record);
      if (text.ends_with("end\n")) break;
      usleep(10000);
    }
    return text;
  }
};

TEST(Application, HandsTheAddressToTheOpenerAsOneArgumentWithoutAShell) {
  FakeOpener opener;
  // A descriptor without close-on-exec, like one a library might leave open.
  int probe = open("/dev/null", O_RDONLY);
  ASSERT_GE(probe, 0);
  // The opener inherits the environment, and this tells the script which descriptor to look for.
  // It must be set before the address is opened.
  setenv("KB_PROBE_FD", std::to_string(probe).c_str(), 1);
  Application app("", false, true);
  // Shell metacharacters must arrive as they are, in one argument.
  const std::string tricky = "https://example.com/a b?x=$(touch pwned)&y=`id`;echo 'q'|cat";
  // Goes first, so that if it did reach the opener, its block would stand ahead of the expected
  // one in the appended record.
  EXPECT_FALSE(app.open_url("javascript:alert(1)").ok());
  EXPECT_TRUE(app.open_url(tricky).ok());
  std::string text = opener.wait_for_record();
  close(probe);
  unsetenv("KB_PROBE_FD");
  // Exact equality does three jobs: a split argument would change argc, a leaked descriptor would
  // add an "inherited" line, and a second start would add another block.
  EXPECT_EQ(text, "argc=1\narg=" + tricky + "\nend\n")
      << "one argument, nothing inherited, and the refused address never reached it";
  EXPECT_FALSE(std::filesystem::exists(opener.dir.path / "pwned"));
  EXPECT_TRUE(app.urls().back().opened);
}

TEST(Application, AMissingOpenerIsNotReportedAsOpened) {
  FakeOpener no_opener(false);
  kb::log::clear_captured();
  Application app("", false, true);
  // The address itself is acceptable; it is starting the opener that fails. The request is still
  // recorded, but as not opened.
  kb::Status opened = app.open_url("https://example.com");
  EXPECT_FALSE(opened.ok());
  EXPECT_NE(opened.message().find("xdg-open"), std::string::npos) << "the failure says why";
  ASSERT_EQ(app.urls().size(), 1u);
  EXPECT_FALSE(app.urls()[0].opened);
  bool warned = false;
  for (auto& l : kb::log::captured())
    warned |= l.level == kb::log::Level::warning && l.text.find("xdg-open") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST(Application, HeadlessRecordsAddressesWithoutStartingAnything) {
  FakeOpener opener;
  Application app("", false, false);
  EXPECT_TRUE(app.open_url("https://example.com").ok());
  // Nothing signals that a program was not started, so a fixed 200 ms gives a wrongly started one
  // time to leave its record.
  usleep(200000);
  EXPECT_FALSE(std::filesystem::exists(opener.record));
}

TEST(Application, AnalyticsEventsAreAppendedAsJsonLines) {
  kbtest::TempDir dir;
  auto path = dir.path / "analytics.jsonl";
  // Stands for a previous run, whose line must survive both of the Applications below.
  std::ofstream(path) << "{\"event\":\"earlier run\",\"time\":\"2026-01-01T00:00:00.000Z\"}\n";
  const std::vector<std::string> names = {"iOS Admob Inerstital : Shown",
                                          "quote \" backslash \\ line\nfeed", "Ünïcödé"};
  {
    // The inner block destroys this Application before the next one opens the same file, as in two
    // separate runs.
    Application app(path.string(), false, false);
    app.analytics_event(names[0]);
    app.analytics_event(names[1]);
    // The list in memory holds this instance's events, not the line already in the file.
    EXPECT_EQ(app.analytics_events(), std::vector<std::string>(names.begin(), names.begin() + 2));
  }
  {
    Application again(path.string(), false, false);
    again.analytics_event(names[2]);
  }
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  // One of the names contains a line feed. Written unescaped, it would split its record in two and
  // parse would throw here.
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  // One earlier line, two events from the first Application and one from the second.
  ASSERT_EQ(lines.size(), 4u) << "appended, never truncated";
  EXPECT_EQ(lines[0]["event"], "earlier run");
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (size_t i = 0; i < names.size(); ++i) {
    // Offset by one for the earlier run's line.
    EXPECT_EQ(lines[i + 1]["event"], names[i]);
    EXPECT_TRUE(std::regex_match(lines[i + 1]["time"].get<std::string>(), iso))
        << lines[i + 1].dump();
    EXPECT_EQ(lines[i + 1].size(), 2u);
  }
}

TEST(Application, AnUnwritableAnalyticsFileKeepsEventsInMemory) {
  kbtest::TempDir dir;
  kb::log::clear_captured();
  // The parent folder does not exist, so the file cannot be opened. The event must still be kept,
  // with a warning.
  Application app((dir.path / "missing-folder" / "analytics.jsonl").string(), false, false);
  app.analytics_event("Shown");
  EXPECT_EQ(app.analytics_events(), std::vector<std::string>{"Shown"});
  bool warned = false;
  for (auto& l : kb::log::captured()) warned |= l.level == kb::log::Level::warning;
  EXPECT_TRUE(warned);
}

TEST(Application, ReachabilityFollowsTheOverride) {
  Application offline("", true, false);
  EXPECT_EQ(offline.reachability(), Application::Reachability::NotReachable);
  EXPECT_FALSE(offline.network_reachable());
  // The override can be changed at any time and works both ways; a forced connection is reported
  // as a local network.
  offline.set_network_override(true);
  EXPECT_EQ(offline.reachability(), Application::Reachability::ViaLocalAreaNetwork);
  offline.set_network_override(false);
  EXPECT_FALSE(offline.network_reachable());
}

// Runs fn in a child process with a network namespace of its own (only a loopback
// interface, down). Returns the child's exit code; 77 means it could not be set up.
template <class F>
int in_own_network(F fn) {
  // Leaving a network namespace affects the calling process, so a child does it and the test
  // process keeps its own network.
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (unshare(CLONE_NEWNET) != 0) _exit(77);
    // Ends the child without running the exit handlers or flushing the buffers it copied from the
    // test process. The outcome travels as the exit code, since a failed expectation in the child
    // would not reach the parent.
    _exit(fn());
  }
  int status = 0;
  // A child killed by a signal gives -1, which is neither 0 nor 77, so a crash fails the test
  // instead of skipping it.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool set_up(int sock, const char* name) {
  ifreq ifr{};
  // The struct is zeroed and the last byte is left alone, so the name stays terminated even when
  // it is cut short.
  std::strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
  // The present flags are read first because the later call writes the whole set; setting IFF_UP
  // alone would clear the others.
  if (ioctl(sock, SIOCGIFFLAGS, &ifr) != 0) return false;
  ifr.ifr_flags |= IFF_UP;
  return ioctl(sock, SIOCSIFFLAGS, &ifr) == 0;
}

bool set_address(int sock, const char* name, const char* ip) {
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
  // The request carries a generic socket address, which is filled in here in its IPv4 form.
  auto* sin = reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr);
  sin->sin_family = AF_INET;
  inet_pton(AF_INET, ip, &sin->sin_addr);
  return ioctl(sock, SIOCSIFADDR, &ifr) == 0;
}

TEST(Application, TheRealCheckLooksAtTheInterfaces) {
  // Loopback alone, even up, is not a network.
  int code = in_own_network([] {
    // Sends nothing; the interface calls need some socket to act through.
    int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0 || !set_up(sock, "lo")) return 77;
    Application app("", false, false);
    return app.reachability() == Application::Reachability::NotReachable ? 0 : 1;
  });
  // Skips the tunnel case as well, since it needs the same permission.
  if (code == 77) GTEST_SKIP() << "no permission for a network namespace";
  EXPECT_EQ(code, 0) << "loopback counted as a network";

  // A tunnel interface that is up, running and has an address counts; and the
  // override still wins over it.
  code = in_own_network([] {
    // Stays open until the child exits. The interface exists while this descriptor is held, so
    // closing it early would remove the network being tested.
    int tun = open("/dev/net/tun", O_RDWR);
    if (tun < 0) return 77;
    ifreq ifr{};
    ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(ifr.ifr_name, "kbtest0", IFNAMSIZ - 1);
    if (ioctl(tun, TUNSETIFF, &ifr) != 0) return 77;
    int sock = socket(AF_INET, SOCK_DGRAM, 0);
    // The new namespace keeps this private address away from the machine's real interfaces.
    if (sock < 0 || !set_address(sock, "kbtest0", "10.11.12.13") || !set_up(sock, "kbtest0"))
      return 77;
    Application app("", false, false);
    // Separate codes tell the failures apart: 1 means the tunnel was not counted, 2 that the
    // override did not win.
    if (app.reachability() != Application::Reachability::ViaLocalAreaNetwork) return 1;
    app.set_network_override(false);
    return app.network_reachable() ? 2 : 0;
  });
  if (code == 77) GTEST_SKIP() << "no tunnel device for the reachable case";
  EXPECT_EQ(code, 0);
}

}  // namespace
