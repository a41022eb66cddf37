/*
 * Keeps the offset that turns local time into server time, taken from a sliding window of round
 * trips.
 */
#include "net/client/time_estimate.h"

namespace net {

namespace {
constexpr size_t kWindow = 16;
}

void TimeEstimate::seed(double serverTime, double receivedLocal) {
  if (!samples_.empty()) return;
  offset_ = serverTime - receivedLocal;
  valid_ = true;
}

void TimeEstimate::addSample(double sentLocal, double serverTime, double receivedLocal) {
  const double rtt = receivedLocal - sentLocal;
  if (rtt < 0) return;
  // Sent at 10.0, server time 50.0, received at 10.2: rtt 0.2, offset 50.0 + 0.1 - 10.2 = 39.9.
  samples_.push_back({rtt, serverTime + rtt / 2 - receivedLocal});
  if (samples_.size() > kWindow) samples_.pop_front();
  const Sample* best = &samples_.front();
  for (const Sample& s : samples_)
    if (s.rtt < best->rtt) best = &s;
  offset_ = best->offset;
  bestRtt_ = best->rtt;
  valid_ = true;
}

}  // namespace net
