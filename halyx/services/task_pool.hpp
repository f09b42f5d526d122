#pragma once
// The task pool: command bodies (by default) and the content scheme run here, never on the main
// thread.
#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <thread>

namespace halyx {

class TaskPool {
 public:
  TaskPool() : pool_(std::max(2u, std::thread::hardware_concurrency())) {}
  ~TaskPool() { pool_.join(); }
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void spawn(std::function<void()> task) { boost::asio::post(pool_, std::move(task)); }

 private:
  boost::asio::thread_pool pool_;
};

}  // namespace halyx
