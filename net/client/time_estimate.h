#pragma once
// Network time from round trips: each sample is (local send time, server time,
// local receive time); the estimate trusts the sample with the shortest round
// trip among the recent ones and assumes the server answered half-way.
#include <cstddef>
#include <deque>

namespace net {

class TimeEstimate {
 public:
  void addSample(double sentLocal, double serverTime, double receivedLocal);
  // A first guess without a round trip (the handshake's server time).
  void seed(double serverTime, double receivedLocal);
  bool valid() const { return valid_; }
  double serverTime(double local) const { return local + offset_; }
  double roundTrip() const { return bestRtt_; }
  size_t samples() const { return samples_.size(); }

 private:
  struct Sample {
    double rtt, offset;
  };
  std::deque<Sample> samples_;
  double offset_ = 0;
  double bestRtt_ = 0;
  bool valid_ = false;
};

}  // namespace net
