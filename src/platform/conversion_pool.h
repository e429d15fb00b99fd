// Threads that share a large conversion with the caller. One core cannot move
// a full screen's pixels as fast as memory takes them: with the frame cut into
// bands, each core streams its own and the frame is done in a fraction of the
// time, for a little more CPU time.
#pragma once

#include <functional>

namespace auralith::platform {

class ConversionPool {
 public:
  // The pool for the process, made at first use with one helper thread when
  // there is a second core (AURALITH_CONVERSION_THREADS sets another number). Never destroyed: its thread sleeps
  // until the process ends.
  static ConversionPool& shared();

  // How many bands run() can run at once: the helpers and the caller.
  int width() const { return helpers_ + 1; }

  // Runs band(0) .. band(bands - 1), band 0 on the calling thread, and returns
  // when all are done. Bands beyond width() are not run: ask for at most that
  // many. A caller that finds the pool busy (another thread is in run) runs
  // every band itself.
  void run(int bands, const std::function<void(int)>& band);

 private:
  explicit ConversionPool(int helpers);
  struct State;
  State* state_;
  int helpers_;
};

}  // namespace auralith::platform
