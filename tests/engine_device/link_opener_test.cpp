/*
 * Checks which texts count as web links and how a link is handed to an external program.
 * LinkOpener first refuses whatever is not a web link, then starts the program with the link as
 * one argument. open() returns without reporting how the program ended; a bad exit status shows up
 * in the log after finish().
 */
#include "engine/device/link_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/core/log.h"
#include "engine/device/web_link.h"
#include "tests/engine_settings/temp_folder.h"

namespace fs = std::filesystem;

TEST(WebLink, OnlyHttpAndHttpsLinksWithAHostAndNoBlanks) {
  const char* accepted[] = {
      "http://example.com",
      "https://example.com/store?id=1&ref=menu#top",
      "HTTPS://Example.com",
      "https://127.0.0.1:8080/",
      "https://a.test/x?q=$(id);`id`|&y",  // shell characters are plain characters here
  };
  // Refused for another scheme, a missing host, or a blank or control character anywhere,
  // including a leading space and 0x7f.
  const char* refused[] = {
      "",           "example.com",           "ftp://example.com", "file:///etc/passwd", "javascript:alert(1)",
      "mailto:a@b", "http://",               "https:///path",     "https://?q",         "http//example.com",
      "-h",         "https://a b",           "https://a\tb",      "https://a\nb",       "https://a\x7f",
      " https://a", "httpx://example.com",
  };
  for (const char* url : accepted) EXPECT_TRUE(engine::isWebLink(url)) << url;
  for (const char* url : refused) EXPECT_FALSE(engine::isWebLink(url)) << url;
}

// The opener is a script standing in for xdg-open: it records its arguments
// next to itself and exits with the status it was written with.
TEST(LinkOpener, StartsTheOpenerWithTheLinkAsItsOnlyArgumentOrRefuses) {
  // If a shell ever read this text, it would create a file named "pwned"; ${IFS} stands for a
  // blank there, as a real blank would be refused earlier. The last check of each case looks for
  // that file.
  const std::string oddLink = "https://a.test/x?q=$(touch${IFS}pwned);`id`|&y='1'";
  struct Case {
    const char* name;
    std::string url;
    int exitStatus;     // of the opener script; -1: no such program
    // True once the program has started, even if it then exits with status 4.
    bool returns;       // what open() returns
    bool ran;           // the opener ran with the link
    const char* logHas;  // empty: nothing logged
  };
  const Case cases[] = {
      {"web link", "https://example.com/page", 0, true, true, ""},
      {"shell characters stay in the one argument", oddLink, 0, true, true, ""},
      {"not a web link", "file:///etc/passwd", 0, false, false, "refused"},
      {"option-like text", "--help", 0, false, false, "refused"},
      {"opener missing", "https://example.com", -1, false, false, "cannot start"},
      {"opener fails", "https://example.com", 4, true, true, "exited with status 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempFolder dir;
    const fs::path script = dir.path() / "opener";
    const fs::path record = dir.path() / "opener.args";
    // With -1 no script is written, so the path names nothing that can be started.
    if (c.exitStatus >= 0) {
      // Writes the number of arguments and then each one on its own line to "$0.args", which is
      // the record path above.
      testutil::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\nexit " +
                                      std::to_string(c.exitStatus) + "\n");
      chmod(script.c_str(), 0700);
    }
    engine::LogCapture log;
    engine::LinkOpener opener(script.string());
    EXPECT_EQ(opener.open(c.url), c.returns);
    // The opener has to be over before its record and log line are read; after this, reap() finds
    // nothing left to collect.
    opener.finish();
    EXPECT_EQ(opener.reap(), 0u);
    if (c.ran) {
      // The leading 1 is the argument count, so a link split in two would show.
      EXPECT_EQ(testutil::readFile(record), "1\n" + c.url + "\n");
    } else {
      EXPECT_FALSE(fs::exists(record));
    }
    if (*c.logHas) {
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find(c.logHas), std::string::npos) << log.lines()[0];
    } else {
      // The streamed part is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    EXPECT_FALSE(fs::exists("pwned"));
  }
}
