/*
 * Initializes glog at most once, as kelvra, logging to stderr unless glog was already initialized.
 */
#include "kelvra/kelvra_log.h"

#include <glog/logging.h>

#include <mutex>

namespace kelvra {

void init_logging() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!google::IsGoogleLoggingInitialized()) {
      google::InitGoogleLogging("kelvra");
      FLAGS_logtostderr = true;
    }
  });
}

}  // namespace kelvra
