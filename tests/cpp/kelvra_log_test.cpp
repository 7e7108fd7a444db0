/*
 * Checks how glog gets started through the kelvra logging entry points. The first KELVRA_LOG line
 * initialises glog and sends its output to stderr. Concurrent init_logging calls end with glog
 * initialised. init_logging leaves a host's own glog setup alone. Two tests skip unless glog is
 * still uninitialised in the process.
 */
#include "kelvra/kelvra_log.h"

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "log_sites.h"
#include "test_support.h"

namespace kelvra {
namespace {

// ctest runs every test in its own process, so each starts with glog untouched.
TEST(Logging, FirstLogLineStartsGlogOnStderr) {
  if (google::IsGoogleLoggingInitialized()) GTEST_SKIP() << "needs a fresh process";
  const auto log = testing::captured_stderr([] { KELVRA_LOG(WARNING) << "first line"; });
  EXPECT_TRUE(google::IsGoogleLoggingInitialized());
  EXPECT_TRUE(FLAGS_logtostderr);
  EXPECT_EQ(testing::log_lines(log, 'W'), 1);
  EXPECT_NE(log.find("kelvra_log_test.cpp"), std::string::npos);  // names the calling unit
  EXPECT_NE(log.find("first line"), std::string::npos);
}

TEST(Logging, ConcurrentStartsInitialiseOnce) {
  std::vector<std::thread> threads;
  // Eight threads call init_logging at once, and glog must end up initialised without a failure.
  for (int i = 0; i < 8; ++i) threads.emplace_back([] { init_logging(); });
  for (auto& t : threads) t.join();
  EXPECT_TRUE(google::IsGoogleLoggingInitialized());
}

TEST(Logging, LeavesAHostsOwnSetupAlone) {
  if (google::IsGoogleLoggingInitialized()) GTEST_SKIP() << "needs a fresh process";
  google::InitGoogleLogging("host");
  // The host turns stderr logging off, and init_logging must not turn it back on.
  FLAGS_logtostderr = false;
  init_logging();
  EXPECT_FALSE(FLAGS_logtostderr);
  google::ShutdownGoogleLogging();
}

}  // namespace
}  // namespace kelvra
