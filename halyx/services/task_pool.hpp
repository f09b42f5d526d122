#pragma once
// The task pool: command bodies (by default) and the content scheme run here, never on the main
// thread.
#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <thread>

#include "halyx/core/call_counts.hpp"

namespace halyx {

class TaskPool {
 public:
  TaskPool() : pool_(std::max(2u, std::thread::hardware_concurrency())) {}
  ~TaskPool() { pool_.join(); }
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void spawn(std::function<void()> task) {
    counts::add(counts::Counter::Hops);
    boost::asio::post(pool_, std::move(task));
  }
  // Runs `task` on the pool after every task spawned in order before it has finished: one at a time,
  // in the order they came, on whichever pool thread is free.
  void spawn_in_order(std::function<void()> task) {
    counts::add(counts::Counter::Hops);
    boost::asio::post(in_order_, std::move(task));
  }

 private:
  boost::asio::thread_pool pool_;
  boost::asio::strand<boost::asio::thread_pool::executor_type> in_order_{pool_.get_executor()};
};

}  // namespace halyx
